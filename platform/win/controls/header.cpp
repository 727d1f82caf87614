// "SysHeader32": the column header of report lists, painted through our DC.
//
// 1. Items lie side by side from x = 0 in index order; item i spans the sum of the widths before
//    it to that sum plus its own width (never negative).
// 2. Every width change, by HDM_SETITEM or by dragging, is offered to the parent first
//    (HDN_ITEMCHANGING; a non-zero answer keeps the old item) and reported after
//    (HDN_ITEMCHANGED).
// 3. Dragging a divider: HDN_BEGINTRACK (a non-zero answer refuses the drag), then per mouse
//    move HDN_TRACK and, the header being full-drag, the width change of 2.; the release ends
//    with HDN_ENDTRACK. Losing the capture ends the drag the same way.
// 4. With HDS_BUTTONS a press and release on the same item is HDN_ITEMCLICK; a double click on
//    a divider is HDN_DIVIDERDBLCLICK, on an item HDN_ITEMDBLCLICK.
// 5. The divider grip reaches kGrip pixels either side of an item's right edge; where zero-width
//    items share an edge the grip takes the last of them, so they can be pulled open again.
#include "platform/win/controls/common.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/imagelist.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform::win {
namespace {

// Counted on both sides with the edge included: an item edge at 100 is gripped from x = 96 to x =
// 104.
constexpr int kGrip = 4;
constexpr int kTextMargin = 6;

// Text is an owned copy, while bitmap is the handle as the caller passed it and is not deleted
// here. The defaults are what an insert leaves in place for fields its mask does not name. An
// image of -1 draws none, even with HDF_IMAGE set.
struct HeaderItem {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int image = -1;
    HBITMAP bitmap = nullptr;
};

// One per window, created at WM_NCCREATE and deleted at WM_NCDESTROY. The font and image list are
// borrowed handles: nothing here destroys them, so they must outlive their use by the header.
struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    // Divider drag.
    int trackItem = -1;
    // Pointer position and item width at the press. Each move computes the width from these two
    // rather than from the last width, so a pointer that runs past zero width and comes back still
    // lines up with the divider.
    int trackStartX = 0;
    int trackStartWidth = 0;
    // Button press on an item.
    int pressItem = -1;
    // Whether the pointer is still over the pressed item. It has meaning only while pressItem is
    // not -1, and decides both the pressed look and whether the release counts as a click.
    bool pressInside = false;
};

HeaderState* StateOf(HWND hwnd) {
    return controls::StateOf<HeaderState>(hwnd);
}

// Positions are not stored but summed from the widths on demand, so a width change needs no other
// bookkeeping. With index equal to the item count this gives the right end of the last item.
int ItemLeft(const HeaderState& s, int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) x += s.items[size_t(i)].width;
    return x;
}

// The index must already be checked by the caller. The rectangle spans the full client height and
// may reach past the client's right edge.
RECT ItemRect(HWND hwnd, const HeaderState& s, int index) {
    RECT client;
    GetClientRect(hwnd, &client);
    int left = ItemLeft(s, index);
    return RECT{left, 0, left + s.items[size_t(index)].width, client.bottom};
}

// Sends synchronously and returns the parent's answer. The parent may delete items or destroy the
// header while handling it, so a caller that goes on using the state must fetch it again with
// StateOf and recheck its index. The parent gets pitem itself, so what it writes there is visible
// to the caller afterwards.
LRESULT Notify(HWND hwnd, UINT code, int item, HDITEMA* pitem, int button = 0) {
    NMHEADERA nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = pitem;
    return SendMessage(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

HFONT FontOf(const HeaderState& s) {
    return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The height follows the current font: a font 13 pixels high gives 21. A hidden header keeps its
// window but asks for no room. The old font goes back into the DC before the release, since a font
// should not stay selected there.
int HeaderHeight(HWND hwnd, const HeaderState& s) {
    if (GetWindowLong(hwnd, GWL_STYLE) & HDS_HIDDEN) return 0;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + 8;
}

// ---- Hit testing ------------------------------------------------------------------------------

// The item whose divider grip holds x, or -1.
int DividerAt(const HeaderState& s, int x) {
    // Widths are never negative, so the edges never decrease, and the scan can stop once an edge
    // lies beyond x + kGrip. Until then a later match replaces an earlier one: widths 100, 0, 50
    // give edges 100, 100, 150, and x = 98 matches items 0 and 1, stops at 150 and returns 1.
    int found = -1, edge = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        edge += s.items[i].width;
        if (x >= edge - kGrip && x <= edge + kGrip)
            found = int(i);
        else if (found >= 0 && edge > x + kGrip)
            break;
    }
    return found;
}

// Fills both iItem and flags and returns the same index as iItem. A point outside the client gets
// direction flags, which may combine, and no item.
int HitTest(HWND hwnd, const HeaderState& s, HDHITTESTINFO* info) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT pt = info->pt;
    info->iItem = -1;
    info->flags = 0;
    if (pt.y < 0) info->flags |= HHT_ABOVE;
    if (pt.y >= client.bottom) info->flags |= HHT_BELOW;
    if (pt.x < 0) info->flags |= HHT_TOLEFT;
    if (pt.x >= client.right) info->flags |= HHT_TORIGHT;
    if (info->flags) return -1;
    // Dividers are tested before item bodies, so the grips eat into narrow items. An item from 100
    // to 109 that follows another is all grip: 100 to 104 belongs to its neighbour's edge and 105
    // to 108 to its own.
    int div = DividerAt(s, pt.x);
    if (div >= 0) {
        info->iItem = div;
        info->flags = HHT_ONDIVIDER;
        return div;
    }
    int x = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (pt.x >= x && pt.x < x + s.items[i].width) {
            info->iItem = int(i);
            info->flags = HHT_ONHEADER;
            return int(i);
        }
        x += s.items[i].width;
    }
    info->flags = HHT_NOWHERE;
    return -1;
}

// ---- Items ------------------------------------------------------------------------------------

void CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return;
    size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Copies just the fields named in the mask, so a partial update leaves the rest alone. Both insert
// and set come through here, which makes the clamp below the one place that keeps widths from
// going negative; ItemLeft and DividerAt depend on that.
void Apply(HeaderItem& item, const HDITEMA& in) {
    if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
    if (in.mask & HDI_TEXT) item.text = in.pszText ? in.pszText : "";
    if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) item.lParam = in.lParam;
    if (in.mask & HDI_IMAGE) item.image = in.iImage;
    if (in.mask & HDI_BITMAP) item.bitmap = in.hbm;
}

// The caller's mask selects what is filled in, and for text the caller also supplies the buffer
// and its size. The order reported is the index itself, because items are laid out in index order.
BOOL GetItem(const HeaderState& s, int index, HDITEMA* out) {
    if (!out || index < 0 || size_t(index) >= s.items.size()) return FALSE;
    const HeaderItem& item = s.items[size_t(index)];
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    if (out->mask & HDI_TEXT) CopyOut(item.text, out->pszText, out->cchTextMax);
    if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if (out->mask & HDI_BITMAP) out->hbm = item.bitmap;
    if (out->mask & HDI_ORDER) out->iOrder = index;
    return TRUE;
}

// The common path for HDM_SETITEM and for dragging. FALSE means a bad index, a null argument, a
// refusal by the parent or a header that changed too much while the parent was asked.
BOOL SetItem(HWND hwnd, int index, const HDITEMA* in) {
    HeaderState* s = StateOf(hwnd);
    if (!s || !in || index < 0 || size_t(index) >= s->items.size()) return FALSE;
    // The parent is shown a copy, while Apply reads the caller's struct, so fields the parent
    // overwrites in the copy do not reach the item.
    HDITEMA copy = *in;
    if (Notify(hwnd, HDN_ITEMCHANGINGA, index, &copy)) return FALSE;
    // The parent's handler may have destroyed the window or removed items, so the state pointer
    // and the index are both checked afresh before the write.
    if (!(s = StateOf(hwnd)) || size_t(index) >= s->items.size()) return FALSE;
    Apply(s->items[size_t(index)], *in);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, HDN_ITEMCHANGEDA, index, &copy);
    return TRUE;
}

// An index past the end appends: 10 with three items becomes 3, and 3 is what the caller gets
// back. Later items move up by one index. Unlike SetItem, this sends the parent no notification.
int InsertItem(HWND hwnd, HeaderState& s, int index, const HDITEMA* in) {
    if (!in || index < 0) return -1;
    index = std::min(index, int(s.items.size()));
    HeaderItem item;
    Apply(item, *in);
    s.items.insert(s.items.begin() + index, item);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

// ---- Painting ---------------------------------------------------------------------------------

void PaintSortArrow(HDC dc, const RECT& r, bool up) {
    // For an item ending at x = 100 and running from y = 0 to 20, the centre is (90, 10), and an
    // up arrow has its base from (86, 12) to (94, 12) and its tip at (90, 8). Down negates d,
    // which flips the triangle about the same centre.
    int cx = r.right - kTextMargin - 4, cy = (r.top + r.bottom) / 2;
    int d = up ? 2 : -2;
    POINT pts[3] = {{cx - 4, cy + d}, {cx + 4, cy + d}, {cx, cy - d}};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, pts, 3);
    // The old objects go back first, because GDI objects must not be deleted while selected into a
    // DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Relies on Paint having already set the font, text colour and transparent background mode in the
// DC. An owner-drawn item is handed to the parent whole, so neither the background nor the divider
// line is drawn for it here.
void PaintItem(HWND hwnd, HDC dc, const HeaderState& s, int index, RECT r, bool pressed) {
    const HeaderItem& item = s.items[size_t(index)];
    if (item.fmt & HDF_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_HEADER;
        dis.CtlID = UINT(GetDlgCtrlID(hwnd));
        dis.itemID = UINT(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = pressed ? ODS_SELECTED : 0;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = ULONG_PTR(item.lParam);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    RECT fill = r;
    FillRect(dc, &fill, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, r.right - 1, r.top + 3, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 3);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RECT text{r.left + kTextMargin, r.top, r.right - kTextMargin, r.bottom};
    if ((item.fmt & HDF_IMAGE) && s.images && item.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.images, &cx, &cy);
        ImageList_Draw(s.images, item.image, dc, text.left, r.top + (r.bottom - r.top - cy) / 2,
                       ILD_TRANSPARENT);
        // The text starts after the image: a 16 pixel icon in an item at x = 0 moves it from 6 to
        // 25.
        text.left += cx + 3;
    }
    bool sorted = item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    if (sorted) {
        PaintSortArrow(dc, r, item.fmt & HDF_SORTUP);
        // Keeps the text clear of the arrow. With the item ending at 100 the text now stops at 80,
        // and the arrow begins at 86.
        text.right -= 14;
    }
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                              : DT_LEFT;
    DrawText(dc, item.text.c_str(), int(item.text.size()), &text,
             align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Paint(HWND hwnd, HDC dc) {
    HeaderState* s = StateOf(hwnd);
    if (!s) return;
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(*s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int x = 0;
    for (size_t i = 0; i < s->items.size(); ++i) {
        RECT r{x, 0, x + s->items[i].width, client.bottom};
        x = r.right;
        // Zero-width items are skipped; their divider line, drawn at right - 1, would otherwise
        // land inside the item to the left.
        if (r.right > r.left) PaintItem(hwnd, dc, *s, int(i), r, s->pressItem == int(i) && s->pressInside);
    }
    // When the items reach past the client's right edge, the max makes this rectangle empty
    // instead of inverted.
    RECT rest{x, 0, std::max(x, int(client.right)), client.bottom};
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Drawn after the items and the filler so that their fills do not cover the bottom line.
    MoveToEx(dc, 0, client.bottom - 1, nullptr);
    LineTo(dc, client.right, client.bottom - 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
}

// ---- Mouse ------------------------------------------------------------------------------------

void ChangeWidth(HWND hwnd, int index, int width) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    SetItem(hwnd, index, &item);
}

// Shared by the button release, a drag stopped by the parent and the loss of capture. The width
// reported is the item's current one, since the moves have already applied their changes.
void EndTrack(HWND hwnd, HeaderState* s) {
    int index = s->trackItem;
    // Cleared before the notification and before callers release the capture, so the
    // WM_CAPTURECHANGED that follows finds no drag and HDN_ENDTRACK is not sent twice.
    s->trackItem = -1;
    // The dragged item may have been deleted during the drag; then the drag ends without a
    // notification.
    if (index < 0 || size_t(index) >= s->items.size()) return;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = s->items[size_t(index)].width;
    Notify(hwnd, HDN_ENDTRACKA, index, &item);
}

void OnButtonDown(HWND hwnd, HeaderState* s, POINT pt) {
    HDHITTESTINFO info{pt, 0, -1};
    HitTest(hwnd, *s, &info);
    if (info.flags & HHT_ONDIVIDER) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = s->items[size_t(info.iItem)].width;
        if (Notify(hwnd, HDN_BEGINTRACKA, info.iItem, &item)) return;
        // The parent has just run its handler and may have destroyed the header. The drag state is
        // set after its consent, so a refusal leaves nothing to undo.
        if (!(s = StateOf(hwnd))) return;
        s->trackItem = info.iItem;
        s->trackStartX = pt.x;
        s->trackStartWidth = item.cxy;
        // With the capture, moves and the release keep arriving when the pointer leaves the
        // header.
        SetCapture(hwnd);
    } else if ((info.flags & HHT_ONHEADER) && (GetWindowLong(hwnd, GWL_STYLE) & HDS_BUTTONS)) {
        s->pressItem = info.iItem;
        s->pressInside = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void OnMouseMove(HWND hwnd, HeaderState* s, POINT pt) {
    if (s->trackItem >= 0) {
        int index = s->trackItem;
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        // A drag begun at x = 120 on an 80 pixel item gives 110 at x = 150; at x = 20 the sum is
        // -20 and the width becomes 0.
        item.cxy = std::max(0, s->trackStartWidth + pt.x - s->trackStartX);
        // A non-zero answer here stops the whole drag, not just this step. Otherwise the width is
        // read back from item.cxy below, so a parent can limit it by writing there.
        if (Notify(hwnd, HDN_TRACKA, index, &item)) {
            if ((s = StateOf(hwnd))) EndTrack(hwnd, s);
            ReleaseCapture();
            return;
        }
        ChangeWidth(hwnd, index, item.cxy);
    } else if (s->pressItem >= 0) {
        RECT r = ItemRect(hwnd, *s, s->pressItem);
        bool inside = PtInRect(&r, pt);
        // Repaints just when the pointer crosses the item's border, not on each move.
        if (inside != s->pressInside) {
            s->pressInside = inside;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
}

void OnButtonUp(HWND hwnd, HeaderState* s) {
    if (s->trackItem >= 0) {
        EndTrack(hwnd, s);
        ReleaseCapture();
    } else if (s->pressItem >= 0) {
        // The press is copied and cleared before the capture is released, because the release
        // brings a WM_CAPTURECHANGED that cancels any press still recorded. The click goes out
        // last, as the parent may destroy the header in response and the state is not touched
        // after it.
        int index = s->pressItem;
        bool inside = s->pressInside;
        s->pressItem = -1;
        s->pressInside = false;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (inside) Notify(hwnd, HDN_ITEMCLICKA, index, nullptr);
    }
}

// The second press of a double click arrives here instead of in OnButtonDown, so it starts neither
// a drag nor a press, and the release after it finds nothing to finish. Dividers report with or
// without HDS_BUTTONS; items need that style.
void OnDoubleClick(HWND hwnd, HeaderState* s, POINT pt) {
    HDHITTESTINFO info{pt, 0, -1};
    HitTest(hwnd, *s, &info);
    if (info.flags & HHT_ONDIVIDER)
        Notify(hwnd, HDN_DIVIDERDBLCLICKA, info.iItem, nullptr);
    else if ((info.flags & HHT_ONHEADER) && (GetWindowLong(hwnd, GWL_STYLE) & HDS_BUTTONS))
        Notify(hwnd, HDN_ITEMDBLCLICKA, info.iItem, nullptr);
}

// The coordinates are signed: while the mouse is captured, a pointer left of or above the header
// gives negative values.
POINT PointOf(LPARAM l) {
    return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

LRESULT OnHeaderMessage(HWND hwnd, HeaderState* s, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case HDM_GETITEMCOUNT:
        return LRESULT(s->items.size());
    case HDM_INSERTITEMA:
        return InsertItem(hwnd, *s, int(w), reinterpret_cast<const HDITEMA*>(l));
    case HDM_DELETEITEM:
        if (int(w) < 0 || size_t(w) >= s->items.size()) return FALSE;
        s->items.erase(s->items.begin() + int(w));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMA:
        return GetItem(*s, int(w), reinterpret_cast<HDITEMA*>(l));
    case HDM_SETITEMA:
        return SetItem(hwnd, int(w), reinterpret_cast<const HDITEMA*>(l));
    // Computes a placement without moving the window. For a rectangle of 300 by 200 at the origin
    // and a height of 21, the position is 300 by 21 at the top, and the rectangle's top becomes
    // 21, leaving the caller the area below the header.
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(l);
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        int height = HeaderHeight(hwnd, *s);
        *layout->pwpos = WINDOWPOS{hwnd,
                                   nullptr,
                                   layout->prc->left,
                                   layout->prc->top,
                                   layout->prc->right - layout->prc->left,
                                   height,
                                   SWP_NOZORDER | SWP_NOACTIVATE};
        layout->prc->top += height;
        return TRUE;
    }
    case HDM_HITTEST:
        return l ? HitTest(hwnd, *s, reinterpret_cast<HDHITTESTINFO*>(l)) : -1;
    case HDM_GETITEMRECT:
        if (!l || int(w) < 0 || size_t(w) >= s->items.size()) return FALSE;
        *reinterpret_cast<RECT*>(l) = ItemRect(hwnd, *s, int(w));
        return TRUE;
    // The previous list is returned and not destroyed, so it stays the caller's to manage.
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(l);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    }
    return DefWindowProc(hwnd, m, w, l);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // The state is stored first so that the lookup below finds it. WM_NCCREATE then falls through
    // to DefWindowProc, whose non-zero result lets the creation go on.
    if (m == WM_NCCREATE) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new HeaderState));
    HeaderState* s = StateOf(hwnd);
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when there is no state
    // yet.
    if (!s) return DefWindowProc(hwnd, m, w, l);
    switch (m) {
    case WM_NCDESTROY:
        // The slot is emptied before the delete, so it does not hold a dangling pointer for a
        // later message to pick up.
        SetWindowLongPtr(hwnd, 0, 0);
        delete s;
        return DefWindowProc(hwnd, m, w, l);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(w);
        if (l) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        // Claims the erase as done, because Paint fills the item areas and the rest of the client;
        // erasing as well would flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps{};
        // A DC passed in wParam is drawn on directly and belongs to the sender. BeginPaint is used
        // when WM_PAINT comes without one, and the comparison after painting pairs EndPaint with
        // just that case.
        HDC dc = (m == WM_PRINTCLIENT || w) ? reinterpret_cast<HDC>(w) : BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        if (dc != reinterpret_cast<HDC>(w)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd, s, PointOf(l));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hwnd, s, PointOf(l));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hwnd, s);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(hwnd, s, PointOf(l));
        return 0;
    case WM_CAPTURECHANGED:
        // Also reached through the header's own ReleaseCapture, but by then the drag or press has
        // been cleared, so this acts on captures lost from outside. A cancelled press sends no
        // click.
        if (reinterpret_cast<HWND>(l) != hwnd) {
            if (s->trackItem >= 0) EndTrack(hwnd, s);
            if (s->pressItem >= 0) {
                s->pressItem = -1;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    }
    return OnHeaderMessage(hwnd, s, m, w, l);
}

} // namespace

void RegisterHeaderClass() {
    // Without CS_DBLCLKS Windows would send a second WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK,
    // and OnDoubleClick would not run.
    RegisterControlClass(WC_HEADER, HeaderProc, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace platform::win
