// What the button and the static have in common: the font and text messages, the picture they
// show in place of text (BM_/STM_SETIMAGE), the background in the brush the parent answers, and
// painting with the control's font selected.
#pragma once

#include "platform/win/controls/paint3d.h"
#include "platform/win/resources.h"
#include "platform/win/winuser.h"

namespace platform::win::controls {

// The picture a control shows; the control does not own it unless it says so itself.
struct LabelPicture {
    HANDLE image = nullptr;
    UINT type = IMAGE_BITMAP;
};
// Puts `image` of `type` in place; the previous handle, which goes back to the caller.
HANDLE SwapPicture(LabelPicture& picture, UINT type, HANDLE image);
// The answer to a get-image message for `type`: the picture when it is of that type, else 0.
LRESULT PictureOfType(const LabelPicture& picture, UINT type);

// Fills `rc` with the brush the parent answers to `message` and returns that brush.
HBRUSH FillParentBrush(HWND hwnd, HDC dc, const RECT& rc, UINT message);

// WM_SETFONT, WM_GETFONT and WM_SETTEXT as a label answers them: the font kept in `font`, a
// redraw after a new text (and after a new font when asked). False for any other message.
bool LabelTextMessage(HWND hwnd, HFONT& font, UINT m, WPARAM w, LPARAM l, LRESULT* result);

// Paints the client area between BeginPaint and EndPaint with `font` (or the default control
// font) selected: paint(dc, clientRect). Without a DC nothing is painted; the old font is put
// back unless painting destroyed the window.
template <class Paint> void PaintWithFont(HWND hwnd, HFONT font, Paint&& paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(font));
        paint(dc, rc);
        if (IsWindow(hwnd)) SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
}

} // namespace platform::win::controls
