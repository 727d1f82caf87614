// The "SysTabControl32" class.
//
// 1. Items are texts in insertion order; the first inserted item becomes the selection, an
//    empty control has none (-1). TCM_SETCURSEL selects without notifying; a selection outside
//    the items is refused (-1 answered, nothing changes).
// 2. The tabs stand in one row along the top, two pixels in from the left, each as wide as its
//    text plus 12 pixels and as high as a text row plus 6; the display area below them is the
//    client area less the row and 4 pixels on each side (TCM_ADJUSTRECT converts both ways).
// 3. A left click on another tab sends TCN_SELCHANGING to the parent; a non-zero answer keeps
//    the selection, else the tab is selected and TCN_SELCHANGE follows.
// 4. Painting: the button face, a one-pixel frame round the display area, every tab framed,
//    the selected one two pixels taller and open towards the display area.
#include "platform/win/controls/tabcontrol.h"

#include "platform/win/controls/controls.h"
#include "platform/win/tabcontrol_types.h"

#include "platform/win/controls/paint3d.h"
#include "platform/win/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::win {
namespace {

struct TabState {
    std::vector<std::string> texts;
    int selected = -1;
    HFONT font = nullptr;
};

TabState* State(HWND hwnd) {
    return controls::StateOf<TabState>(hwnd);
}

int RowHeight(const TabState* st) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, controls::ControlFont(st->font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return int(tm.tmHeight) + 6;
}

RECT ItemRect(const TabState* st, int index) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, controls::ControlFont(st->font));
    int x = 2;
    RECT r{0, 0, 0, 0};
    const int height = RowHeight(st);
    for (int i = 0; i <= index && i < int(st->texts.size()); ++i) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, st->texts[size_t(i)].c_str(), int(st->texts[size_t(i)].size()), &size);
        r = RECT{x, 2, x + size.cx + 12, 2 + height};
        x = r.right;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r;
}

int HitTest(HWND, const TabState* st, POINT pt) {
    for (int i = 0; i < int(st->texts.size()); ++i) {
        RECT r = ItemRect(st, i);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

LRESULT Notify(HWND hwnd, UINT code) {
    NMHDR nm{hwnd, UINT_PTR(GetDlgCtrlID(hwnd)), code};
    return SendMessage(GetParent(hwnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void AdjustRect(const TabState* st, BOOL larger, RECT* r) {
    const int top = 2 + RowHeight(st);
    if (larger) {
        r->left -= 4, r->right += 4, r->bottom += 4, r->top -= top + 4;
    } else {
        r->left += 4, r->right -= 4, r->bottom -= 4, r->top += top + 4;
    }
}

void Paint(HWND hwnd, TabState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    controls::FillSys(dc, client, COLOR_3DFACE);
    RECT area = client;
    area.top = 2 + RowHeight(st);
    controls::Edge1(dc, area, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    HGDIOBJ old = SelectObject(dc, controls::ControlFont(st->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < int(st->texts.size()); ++i) {
        RECT r = ItemRect(st, i);
        if (i == st->selected) r.top -= 2, r.bottom += 1;
        controls::FillSys(dc, r, COLOR_3DFACE);
        RECT frame = r;
        if (i == st->selected) frame.bottom += 1;
        controls::Edge1(dc, frame, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        const std::string& text = st->texts[size_t(i)];
        DrawText(dc, text.c_str(), int(text.size()), &r,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT GetItem(const TabState* st, int index, TCITEMA* item) {
    if (!item || index < 0 || index >= int(st->texts.size())) return FALSE;
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const std::string& text = st->texts[size_t(index)];
        size_t n = std::min(text.size(), size_t(item->cchTextMax - 1));
        std::memcpy(item->pszText, text.data(), n);
        item->pszText[n] = 0;
    }
    return TRUE;
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new TabState));
    TabState* st = State(hwnd);
    if (!st) return DefWindowProc(hwnd, m, w, l);
    const int count = int(st->texts.size());
    switch (m) {
    case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        delete st;
        return DefWindowProc(hwnd, m, w, l);
    case WM_SETFONT:
        st->font = HFONT(w);
        if (l) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(st->font);
    case WM_PAINT:
        Paint(hwnd, st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        int hit = HitTest(hwnd, st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        if (hit < 0 || hit == st->selected) return 0;
        if (Notify(hwnd, TCN_SELCHANGING)) return 0;
        st->selected = hit;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, TCN_SELCHANGE);
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_INSERTITEMA: {
        auto* item = reinterpret_cast<const TCITEMA*>(l);
        int at = std::clamp(int(w), 0, count);
        std::string text = item && (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "";
        st->texts.insert(st->texts.begin() + at, text);
        if (st->selected < 0)
            st->selected = 0;
        else if (at <= st->selected && count > 0)
            ++st->selected;
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMA: {
        auto* item = reinterpret_cast<const TCITEMA*>(l);
        if (!item || int(w) < 0 || int(w) >= count) return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText) st->texts[size_t(w)] = item->pszText;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETITEMA:
        return GetItem(st, int(w), reinterpret_cast<TCITEMA*>(l));
    case TCM_DELETEALLITEMS:
        st->texts.clear();
        st->selected = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMRECT:
        if (int(w) < 0 || int(w) >= count || !l) return FALSE;
        *reinterpret_cast<RECT*>(l) = ItemRect(st, int(w));
        return TRUE;
    case TCM_GETCURSEL:
        return st->selected;
    case TCM_SETCURSEL: {
        if (int(w) < 0 || int(w) >= count) return -1;
        int old = st->selected;
        st->selected = int(w);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(l);
        return info ? HitTest(hwnd, st, info->pt) : -1;
    }
    case TCM_ADJUSTRECT:
        if (l) AdjustRect(st, BOOL(w), reinterpret_cast<RECT*>(l));
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

} // namespace

void RegisterTabControlClass() {
    RegisterControlClass(WC_TABCONTROL, TabProc, CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace platform::win
