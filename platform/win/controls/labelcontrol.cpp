/*
 * Holds what label-like controls share: a picture slot, a background fill and the font and text
 * messages. State stays with the caller and comes in by reference, so nothing is kept between
 * calls; a false answer from LabelTextMessage leaves the message to the caller.
 */
#include "platform/win/controls/labelcontrol.h"

namespace platform::win::controls {

HANDLE SwapPicture(LabelPicture& picture, UINT type, HANDLE image) {
    HANDLE old = picture.image;
    picture.image = image;
    picture.type = type;
    return old;
}

LRESULT PictureOfType(const LabelPicture& picture, UINT type) {
    return type == picture.type ? reinterpret_cast<LRESULT>(picture.image) : 0;
}

HBRUSH FillParentBrush(HWND hwnd, HDC dc, const RECT& rc, UINT message) {
    HBRUSH brush = ControlColour(hwnd, message, dc);
    FillRect(dc, &rc, brush);
    return brush;
}

bool LabelTextMessage(HWND hwnd, HFONT& font, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
    switch (m) {
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(w);
        if (l) InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(font);
        return true;
    case WM_SETTEXT:
        *result = DefWindowProc(hwnd, m, w, l);
        // DefWindowProc has already run, so the repaint follows the text change.
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

} // namespace platform::win::controls
