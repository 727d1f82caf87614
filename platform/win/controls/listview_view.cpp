// Geometry, scrolling and painting of the list view's report view (invariants in listview.h).
//
// Row i occupies y = HeaderHeight() + (i - top) * RowHeight() and x from -scrollX across all
// columns. Column 0 is laid out as [state image][indent][small icon][label]; other columns as
// [sub-item image, with LVS_EX_SUBITEMIMAGES][label].
#include "platform/win/controls/listview.h"
#include "platform/win/gdi/imagelist.h"

#include <algorithm>
#include <cstring>

namespace platform::win::lv {
namespace {

constexpr int kStateSize = 16;
constexpr int kTextMargin = 6;

// A missing list measures 0 by 0, so the layout code can add its width without testing for null.
SIZE ImageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    if (list) ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

bool HasStateArea(const ListView& lv) {
    return lv.CheckBoxes() || lv.images[LVSIL_STATE];
}

// Without a state image list the built-in check box gets kStateSize, giving 16 + 2 = 18 pixels;
// the 2 is a gap before the indent. With neither check boxes nor a list the area vanishes.
int StateWidth(const ListView& lv) {
    if (!HasStateArea(lv)) return 0;
    SIZE s = ImageSize(lv.images[LVSIL_STATE]);
    return (s.cx ? int(s.cx) : kStateSize) + 2;
}

// Indent is counted in small-image widths: indent 2 with 16-pixel images gives 32 pixels, and
// without a small image list it is 0. The early return keeps owner-data lists from indexing items,
// and negative indents count as 0.
int IndentOf(const ListView& lv, int i) {
    if (lv.OwnerData() || !lv.Valid(i)) return 0;
    return std::max(0, lv.items[size_t(i)]->indent) * int(ImageSize(lv.images[LVSIL_SMALL]).cx);
}

// Only CLR_DEFAULT is replaced. CLR_NONE passes through, so ColoursOf tests for it before calling.
COLORREF Resolve(COLORREF c, int sysIndex) {
    return c == CLR_DEFAULT ? GetSysColor(sysIndex) : c;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawCheckBox(HDC dc, const RECT& area, bool checked) {
    int size = 13;
    int x = area.left + (area.right - area.left - size) / 2,
        y = area.top + (area.bottom - area.top - size) / 2;
    RECT box{x, y, x + size, y + size};
    Fill(dc, box, GetSysColor(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush makes Rectangle draw just the frame, leaving the window colour filled above.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (!checked) return;
    HPEN mark = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
    oldPen = SelectObject(dc, mark);
    MoveToEx(dc, x + 3, y + 6, nullptr);
    LineTo(dc, x + 5, y + 9);
    LineTo(dc, x + 10, y + 3);
    SelectObject(dc, oldPen);
    DeleteObject(mark);
}

struct RowColours {
    COLORREF text, back;
    bool highlighted;
};

// The order of the tests matters. A drop target is highlighted even without the focus, a selected
// row needs the focus, and an unfocused selection turns grey only with LVS_SHOWSELALWAYS;
// otherwise it looks like a plain row. Passing state 0 yields the plain colours, which PaintCell
// relies on.
RowColours ColoursOf(ListView& lv, UINT state) {
    bool focused = GetFocus() == lv.hwnd;
    bool selected = state & (LVIS_SELECTED | LVIS_DROPHILITED);
    if ((state & LVIS_DROPHILITED) || (selected && focused))
        return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT), true};
    if (selected && (lv.Style() & LVS_SHOWSELALWAYS))
        return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE), true};
    COLORREF back = lv.textBkColor == CLR_NONE ? Resolve(lv.bkColor, COLOR_WINDOW)
                                               : Resolve(lv.textBkColor, COLOR_WINDOW);
    return {Resolve(lv.textColor, COLOR_WINDOWTEXT), back, false};
}

// The mask drops the other format bits first, so a column with extra flags still matches its
// alignment.
UINT AlignOf(int fmt) {
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    }
    return DT_LEFT;
}

// Takes a position in lv.columns and uses that column's subItem to fetch text and rectangles.
// Layers go down in order: plain background, state image, icon, highlight, text; moving a fill
// later would cover what was drawn before it.
void PaintCell(ListView& lv, HDC dc, int i, int column, const RowColours& colours, bool fullRow) {
    const Column& col = lv.columns[size_t(column)];
    Cell cell = GetCell(lv, i, col.subItem);
    RECT label{}, icon{};
    SubItemRect(lv, i, col.subItem, LVIR_LABEL, &label);
    SubItemRect(lv, i, col.subItem, LVIR_ICON, &icon);
    bool highlight = colours.highlighted && (fullRow || column == 0);
    RowColours plain = ColoursOf(lv, 0);
    // With CLR_NONE nothing is filled and the erased background shows through. Column 0 starts at
    // the column edge rather than at the icon, so that the state area and indent are filled too.
    if (!highlight && lv.textBkColor != CLR_NONE) {
        RECT whole{column == 0 ? ColumnLeft(lv, 0) : icon.left, label.top, label.right, label.bottom};
        Fill(dc, whole, plain.back);
    }
    if (column == 0 && HasStateArea(lv)) {
        RECT state{ColumnLeft(lv, 0), label.top, ColumnLeft(lv, 0) + StateWidth(lv), label.bottom};
        // The state image number sits from bit 12 up and counts from 1: 0x2000 gives 2, drawn as
        // image 1 of the list or as a ticked box. 0 means no state image, so even a check box list
        // draws nothing there.
        int index = int(cell.stateImage >> 12);
        if (lv.images[LVSIL_STATE] && index > 0) {
            SIZE s = ImageSize(lv.images[LVSIL_STATE]);
            ImageList_Draw(lv.images[LVSIL_STATE], index - 1, dc, state.left,
                           state.top + (state.bottom - state.top - s.cy) / 2, ILD_NORMAL);
        } else if (lv.CheckBoxes() && index > 0) {
            DrawCheckBox(dc, state, index == 2);
        }
    }
    HIMAGELIST small = lv.images[LVSIL_SMALL];
    bool showImage = column == 0 || (lv.exStyle & LVS_EX_SUBITEMIMAGES);
    // An icon rectangle of no width means the column is too narrow to reach the icon, so it is
    // skipped.
    if (showImage && small && cell.image >= 0 && icon.right > icon.left) {
        SIZE s = ImageSize(small);
        ImageList_Draw(small, cell.image, dc, icon.left, icon.top + (icon.bottom - icon.top - s.cy) / 2,
                       colours.highlighted && highlight ? ILD_SELECTED : ILD_TRANSPARENT);
    }
    // The label rectangle begins where the icon ends, so this fill does not cover the icon.
    // Without full-row select it is the whole highlight.
    if (highlight) Fill(dc, label, colours.back);
    RECT text = label;
    text.left += column == 0 ? 2 : kTextMargin;
    text.right -= column == 0 ? 2 : kTextMargin;
    SetTextColor(dc, highlight ? colours.text : plain.text);
    // DT_NOPREFIX keeps an ampersand in the text as a plain character instead of underlining the
    // next one.
    DrawText(dc, cell.text.c_str(), int(cell.text.size()), &text,
             AlignOf(col.fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The parent draws the whole row in one WM_DRAWITEM, whatever the columns. The saved DC state
// undoes its changes to font, colours or clipping before the next row. Nothing touches lv after
// the message, because the handler may destroy the control; Paint looks it up again.
void PaintOwnerDrawRow(ListView& lv, HDC dc, int i) {
    UINT state = GetState(lv, i);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = UINT(GetDlgCtrlID(lv.hwnd));
    dis.itemID = UINT(i);
    dis.itemAction = ODA_DRAWENTIRE;
    if (state & LVIS_SELECTED) dis.itemState |= ODS_SELECTED;
    if ((state & LVIS_FOCUSED) && GetFocus() == lv.hwnd) dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(lv.hwnd)) dis.itemState |= ODS_DISABLED;
    dis.hwndItem = lv.hwnd;
    dis.hDC = dc;
    ItemRect(lv, i, LVIR_BOUNDS, &dis.rcItem);
    // Owner-data lists keep no item objects to read lParam from, so their parent gets 0 and must
    // go by itemID.
    dis.itemData = ULONG_PTR(lv.OwnerData() ? 0 : lv.items[size_t(i)]->lParam);
    int saved = SaveDC(dc);
    SendMessage(GetParent(lv.hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

void PaintRow(ListView& lv, HDC dc, int i) {
    UINT state = GetState(lv, i);
    RowColours colours = ColoursOf(lv, state);
    bool fullRow = lv.exStyle & LVS_EX_FULLROWSELECT;
    RECT bounds{};
    ItemRect(lv, i, LVIR_BOUNDS, &bounds);
    // The full-row highlight goes down before the cells, which draw over it. It starts right of
    // the state area, so check boxes keep the normal background.
    if (colours.highlighted && fullRow) {
        RECT r = bounds;
        r.left = ColumnLeft(lv, 0) + StateWidth(lv);
        Fill(dc, r, colours.back);
    }
    for (size_t c = 0; c < lv.columns.size(); ++c) PaintCell(lv, dc, i, int(c), colours, fullRow);
    // Drawn last, since DrawFocusRect inverts the pixels already there and a later fill would wipe
    // it out.
    if ((state & LVIS_FOCUSED) && GetFocus() == lv.hwnd) {
        RECT focus{};
        if (fullRow) {
            focus = bounds;
            focus.left = ColumnLeft(lv, 0) + StateWidth(lv);
        } else {
            SubItemRect(lv, i, 0, LVIR_LABEL, &focus);
        }
        DrawFocusRect(dc, &focus);
    }
}

// Each horizontal line is the last pixel line of the row above it. With rowsTop 20, h 18 and top
// 5, i = 6 gives y = 37, the bottom of row 5. The loop runs to last + 1 so that the last row gets
// its lower line too.
void PaintGridLines(ListView& lv, HDC dc, int first, int last) {
    RECT client = ClientRect(lv);
    int rowsTop = HeaderHeight(lv), h = RowHeight(lv);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    int right = ColumnLeft(lv, int(lv.columns.size()));
    int bottom = client.bottom;
    for (int i = first; i <= last + 1 && i <= lv.Count(); ++i) {
        int y = rowsTop + (i - lv.top) * h - 1;
        // The first visible row would put its line one pixel up, inside the header.
        if (y < rowsTop) continue;
        MoveToEx(dc, ColumnLeft(lv, 0), y, nullptr);
        LineTo(dc, right, y);
    }
    // Starting at 1 draws each column's right edge. These lines run to the bottom of the client
    // area, past the last row.
    for (size_t c = 1; c <= lv.columns.size(); ++c) {
        int x = ColumnLeft(lv, int(c)) - 1;
        MoveToEx(dc, x, rowsTop, nullptr);
        LineTo(dc, x, bottom);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// The fallback is a stock object, so the result must not be deleted by callers.
HFONT FontOf(const ListView& lv) {
    return lv.font ? lv.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures the bare text in the control's font. The cell margins PaintCell applies are not
// included, and null text is 0 wide.
int StringWidth(ListView& lv, const char* text) {
    if (!text) return 0;
    HDC dc = GetDC(lv.hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(lv));
    SIZE size{};
    GetTextExtentPoint32(dc, text, int(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(lv.hwnd, dc);
    return size.cx;
}

// The height is cached in lv.rowHeight, and a value of 0 or less means it must be measured again.
// The tallest part wins: text of 13 gives 15, 16-pixel icons give 17, so the row is 17. The result
// is at least 1, which lets callers divide by it.
int RowHeight(ListView& lv) {
    if (lv.rowHeight > 0) return lv.rowHeight;
    HDC dc = GetDC(lv.hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(lv));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(lv.hwnd, dc);
    int h = tm.tmHeight + 2;
    h = std::max(h, int(ImageSize(lv.images[LVSIL_SMALL]).cy) + 1);
    if (HasStateArea(lv))
        h = std::max(
            h, int(ImageSize(lv.images[LVSIL_STATE]).cy ? ImageSize(lv.images[LVSIL_STATE]).cy : kStateSize) +
                   1);
    // Must be stored before the owner-draw call: MeasureOwnerDrawRows offers this value as the
    // default, and calls back here while it is unset.
    lv.rowHeight = std::max(h, 1);
    if (lv.OwnerDraw()) MeasureOwnerDrawRows(lv);
    return lv.rowHeight;
}

void MeasureOwnerDrawRows(ListView& lv) {
    if (!lv.OwnerDraw()) return;
    if (lv.rowHeight <= 0) {
        RowHeight(lv); // measures through here once the default is known
        return;
    }
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = UINT(GetDlgCtrlID(lv.hwnd));
    // Prefilled so that a parent which ignores the message keeps the default height.
    mis.itemHeight = UINT(lv.rowHeight);
    HWND hwnd = lv.hwnd;
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The handler may have destroyed the control, so it is looked up again. Heights of 0 or from
    // 10000 up are ignored.
    if (ListView* now = Alive(hwnd); now && mis.itemHeight > 0 && mis.itemHeight < 10000)
        now->rowHeight = int(mis.itemHeight);
}

// Taken from the header window's actual size, so the rows follow whatever Layout last gave it. A
// hidden header takes no space.
int HeaderHeight(const ListView& lv) {
    if (!lv.header || (lv.Style() & LVS_NOCOLUMNHEADER)) return 0;
    RECT r{};
    GetWindowRect(lv.header, &r);
    return r.bottom - r.top;
}

RECT ClientRect(const ListView& lv) {
    RECT r{};
    GetClientRect(lv.hwnd, &r);
    return r;
}

// Counts whole rows only: a client height of 200 less a header of 20, with rows of 17, gives 10.
// It can be 0 in a very small window, so callers that step by a page raise it to 1.
int PageRows(ListView& lv) {
    RECT client = ClientRect(lv);
    return std::max(0, int(client.bottom - HeaderHeight(lv)) / RowHeight(lv));
}

int TotalWidth(const ListView& lv) {
    int w = 0;
    for (const Column& c : lv.columns) w += c.width;
    return w;
}

// Passing the number of columns gives the right edge of the last one. With widths 100 and 50 and
// scrollX 30, column 2 gives 120. Columns scrolled off to the left have negative positions.
int ColumnLeft(const ListView& lv, int column) {
    int x = -lv.scrollX;
    for (int c = 0; c < column && size_t(c) < lv.columns.size(); ++c) x += lv.columns[size_t(c)].width;
    return x;
}

// The rectangle is not clipped, so a row out of view gets one outside the client area. An unknown
// code returns false and leaves out untouched.
bool ItemRect(ListView& lv, int i, int code, RECT* out) {
    if (!out || !lv.Valid(i)) return false;
    int top = HeaderHeight(lv) + (i - lv.top) * RowHeight(lv);
    RECT row{ColumnLeft(lv, 0), top, ColumnLeft(lv, 0) + TotalWidth(lv), top + RowHeight(lv)};
    switch (code) {
    case LVIR_BOUNDS:
        *out = row;
        return true;
    case LVIR_ICON:
    case LVIR_LABEL:
        if (lv.columns.empty()) {
            *out = RECT{row.left, row.top, row.left, row.bottom};
            return true;
        }
        // SubItemRect looks columns up by sub-item, so the first column's own subItem is passed,
        // not its position.
        return SubItemRect(lv, i, lv.columns[0].subItem, code, out);
    case LVIR_SELECTBOUNDS: {
        RECT icon{}, label{};
        SubItemRect(lv, i, 0, LVIR_ICON, &icon);
        SubItemRect(lv, i, 0, LVIR_LABEL, &label);
        *out = RECT{icon.left, row.top, (lv.exStyle & LVS_EX_FULLROWSELECT) ? row.right : label.right,
                    row.bottom};
        return true;
    }
    }
    return false;
}

// Fails when no column shows the sub-item. For sub-item 0, LVIR_BOUNDS means the entire row, not
// just its column.
bool SubItemRect(ListView& lv, int i, int subItem, int code, RECT* out) {
    if (!out || !lv.Valid(i)) return false;
    int column = ColumnOfSubItem(lv, subItem);
    if (column < 0) return false;
    if (subItem == 0 && code == LVIR_BOUNDS) return ItemRect(lv, i, LVIR_BOUNDS, out);
    int top = HeaderHeight(lv) + (i - lv.top) * RowHeight(lv), bottom = top + RowHeight(lv);
    int left = ColumnLeft(lv, column), right = left + lv.columns[size_t(column)].width;
    int iconLeft = left, iconWidth = 0;
    int smallWidth = int(ImageSize(lv.images[LVSIL_SMALL]).cx);
    if (column == 0) {
        iconLeft = left + StateWidth(lv) + IndentOf(lv, i);
        iconWidth = smallWidth;
    } else if (lv.exStyle & LVS_EX_SUBITEMIMAGES) {
        iconWidth = smallWidth;
    }
    // Both icon edges stop at the column's right edge. In a column 30 wide with an 18-pixel state
    // area and an indent of 16, the icon would start at 34; it becomes 30 to 30 and the label is
    // empty as well.
    iconLeft = std::min(iconLeft, right);
    int iconRight = std::min(iconLeft + iconWidth, right);
    switch (code) {
    case LVIR_BOUNDS:
        *out = RECT{left, top, right, bottom};
        return true;
    case LVIR_ICON:
        *out = RECT{iconLeft, top, iconRight, bottom};
        return true;
    case LVIR_LABEL:
    case LVIR_SELECTBOUNDS:
        *out = RECT{code == LVIR_LABEL ? iconRight : iconLeft, top, right, bottom};
        return true;
    }
    return false;
}

// Returns the row or -1 and fills info to match. A point outside the client area gets direction
// flags, which may combine, such as above and to the left.
int HitTest(ListView& lv, LVHITTESTINFO& info, bool subItems) {
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = -1;
    RECT client = ClientRect(lv);
    POINT pt = info.pt;
    if (pt.y < 0) info.flags |= LVHT_ABOVE;
    if (pt.y >= client.bottom) info.flags |= LVHT_BELOW;
    if (pt.x < 0) info.flags |= LVHT_TOLEFT;
    if (pt.x >= client.right) info.flags |= LVHT_TORIGHT;
    if (info.flags) return -1;
    int rowsTop = HeaderHeight(lv);
    // Rounds down to the row holding the point: with top 5, rowsTop 20 and rows of 17, y = 60
    // gives 5 + 40 / 17 = 7. A point on the header gets -1 instead of a row.
    int i = pt.y < rowsTop ? -1 : lv.top + (pt.y - rowsTop) / RowHeight(lv);
    int column = -1;
    for (size_t c = 0; c < lv.columns.size(); ++c)
        if (pt.x >= ColumnLeft(lv, int(c)) && pt.x < ColumnLeft(lv, int(c) + 1)) column = int(c);
    if (!lv.Valid(i) || column < 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    // Set before the part is known, so it stays filled even when the tests below end in
    // LVHT_NOWHERE.
    info.iSubItem = lv.columns[size_t(column)].subItem;
    RECT icon{}, label{};
    SubItemRect(lv, i, 0, LVIR_ICON, &icon);
    SubItemRect(lv, i, 0, LVIR_LABEL, &label);
    // Taking the indent off icon.left gives the end of the state area. With the icon at 50 and an
    // indent of 32, x below 18 hits the state image; 18 to 49 is the indent and hits nothing.
    if (column == 0 && pt.x < icon.left - IndentOf(lv, i) && HasStateArea(lv))
        info.flags = LVHT_ONITEMSTATEICON;
    else if (column == 0 && pt.x >= icon.left && pt.x < icon.right)
        info.flags = LVHT_ONITEMICON;
    else if (column == 0 && pt.x >= label.left)
        info.flags = LVHT_ONITEMLABEL;
    else if (column != 0 && (subItems || (lv.exStyle & LVS_EX_FULLROWSELECT)))
        info.flags = LVHT_ONITEMLABEL;
    // Reached for the indent, and for other columns when neither subItems nor full-row select lets
    // them count.
    if (!info.flags) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    info.iItem = i;
    return i;
}

// ---- Scrolling --------------------------------------------------------------------------------

void Layout(ListView& lv) {
    if (!lv.header) return;
    RECT client = ClientRect(lv);
    if (lv.Style() & LVS_NOCOLUMNHEADER) {
        ShowWindow(lv.header, SW_HIDE);
        return;
    }
    RECT area = client;
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    SendMessage(lv.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The header moves left with the columns and grows by the same amount, so its right end stays
    // put: scrollX 40 and a width of 300 give x = -40 and width 340.
    SetWindowPos(lv.header, nullptr, -lv.scrollX, pos.y, pos.cx + lv.scrollX, pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void UpdateScrollBars(ListView& lv) {
    // Showing or hiding a bar resizes the client area and can send WM_SIZE before the call
    // returns; the flag stops a nested run.
    if (lv.scrollBarsBusy) return;
    lv.scrollBarsBusy = true;
    HWND hwnd = lv.hwnd;
    DWORD style = lv.Style();
    if (style & LVS_NOSCROLL) {
        ShowScrollBar(hwnd, SB_BOTH, FALSE);
    } else {
        // Decide both bars on the area without bars, then once more for the space they take;
        // the bars show themselves exactly when their page does not cover their range.
        RECT client = ClientRect(lv);
        // Adds back the bars now shown, so the decision doesn't depend on the current state.
        int width = client.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        int height = client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
        int rowH = std::max(1, RowHeight(lv)), head = HeaderHeight(lv), total = TotalWidth(lv);
        bool needH = total > width, needV = false;
        int rows = 0, w = width;
        // One bar can force the other. With 300 by 200, columns of 290, head 20, rows of 18 and 11
        // items, 10 rows fit, so a vertical bar is needed. At 17 pixels it leaves 283, which calls
        // for a horizontal bar, and the second pass corrects the rows to 9.
        for (int pass = 0; pass < 2; ++pass) {
            int h = height - (needH ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            rows = std::max(0, h - head) / rowH;
            needV = lv.Count() > rows;
            w = width - (needV ? GetSystemMetrics(SM_CXVSCROLL) : 0);
            needH = total > w;
        }
        // When no bar is needed the page is made to cover the range, which hides it. Otherwise the
        // furthest position is Count() - rows, the same limit SetTop uses.
        SCROLLINFO v{sizeof(SCROLLINFO),
                     SIF_RANGE | SIF_PAGE | SIF_POS,
                     0,
                     std::max(0, lv.Count() - 1),
                     UINT(needV ? rows : std::max(lv.Count(), 1)),
                     lv.top,
                     0};
        SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
        // Changing the vertical bar may have run other handlers, so the control is looked up again
        // before its scrollX is read.
        if (ListView* now = Alive(hwnd)) {
            SCROLLINFO h{sizeof(SCROLLINFO),
                         SIF_RANGE | SIF_PAGE | SIF_POS,
                         0,
                         std::max(0, total - 1),
                         UINT(needH ? std::max(w, 0) : std::max(total, 1)),
                         now->scrollX,
                         0};
            SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
        }
    }
    ListView* now = Alive(hwnd);
    if (!now) return;
    now->scrollBarsBusy = false;
    // Keep the view inside the rows and columns (invariant 4).
    RECT client = ClientRect(*now);
    // Measured afresh, since the bars may have changed the client area. If 30 rows shrink to 15
    // with 10 to a page, a top of 20 comes back to 5.
    int maxTop = std::max(0, now->Count() - PageRows(*now));
    int maxX = std::max(0, TotalWidth(*now) - int(client.right));
    if (now->top > maxTop) SetTop(*now, maxTop);
    if (now->scrollX > maxX) SetScrollX(*now, maxX);
}

// Accepts any value and clamps it, so callers needn't check: 25 rows at 10 to a page allow 0 to
// 15. An unchanged position returns early and causes no repaint.
void SetTop(ListView& lv, int top) {
    top = std::clamp(top, 0, std::max(0, lv.Count() - PageRows(lv)));
    if (top == lv.top) return;
    lv.top = top;
    SetScrollPos(lv.hwnd, SB_VERT, top, TRUE);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
}

void SetScrollX(ListView& lv, int x) {
    RECT client = ClientRect(lv);
    x = std::clamp(x, 0, std::max(0, TotalWidth(lv) - int(client.right)));
    if (x == lv.scrollX) return;
    lv.scrollX = x;
    SetScrollPos(lv.hwnd, SB_HORZ, x, TRUE);
    // Needs the new scrollX stored first, because Layout places the header by it.
    Layout(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
}

// Scrolls as little as possible: a row above becomes the top one, a row below the last whole one.
// For i = 20 and a page of 10, top becomes 11. With partialOk the row just after the last whole
// one is left alone. True means the index was valid, not that anything moved.
bool EnsureVisible(ListView& lv, int i, bool partialOk) {
    if (!lv.Valid(i)) return false;
    // With a page of 0, i - page + 1 would scroll past the row itself.
    int page = std::max(1, PageRows(lv));
    if (i < lv.top)
        SetTop(lv, i);
    else if (i >= lv.top + page && !(partialOk && i == lv.top + page))
        SetTop(lv, i - page + 1);
    return true;
}

void OnScroll(ListView& lv, bool vertical, int code) {
    int page = std::max(1, PageRows(lv));
    RECT client = ClientRect(lv);
    // Vertical steps count rows, horizontal ones pixels. A horizontal page keeps 16 pixels of the
    // old view in sight.
    int line = vertical ? 1 : 16, pageStep = vertical ? page : std::max(16, int(client.right) - 16);
    int pos = vertical ? lv.top : lv.scrollX;
    SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(lv.hwnd, vertical ? SB_VERT : SB_HORZ, &track);
    // The horizontal codes share these values, so one switch serves both bars.
    switch (code & 0xFFFF) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= pageStep;
        break;
    case SB_PAGEDOWN:
        pos += pageStep;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = track.nTrackPos; // the full position: the message's high word holds only 16 bits
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Beyond any real position; the clamp in SetTop or SetScrollX turns it into the last one.
        pos = 0x7FFFFFFF;
        break;
    default:
        return;
    }
    if (vertical)
        SetTop(lv, pos);
    else
        SetScrollX(lv, pos);
}

// While redrawing is off this just records that work is due, and SettleLayout later does it once
// for any number of changes. Pass count as true when the scroll range may have changed.
void RowsChanged(ListView& lv, int first, int last, bool count) {
    if (lv.redrawOff) {
        lv.layoutPending = true;
        return;
    }
    if (count) UpdateScrollBars(lv);
    if (count && first <= 0)
        InvalidateRect(lv.hwnd, nullptr, TRUE);
    else
        InvalidateRows(lv, first, last);
}

void SettleLayout(ListView& lv) {
    if (!lv.layoutPending) return;
    lv.layoutPending = false;
    UpdateScrollBars(lv);
    InvalidateRect(lv.hwnd, nullptr, TRUE);
}

void InvalidateRow(ListView& lv, int i) {
    InvalidateRows(lv, i, i);
}

// Rows above the view are cut off at the top row and the header is never included. An empty range,
// or one wholly out of view, invalidates nothing.
void InvalidateRows(ListView& lv, int first, int last) {
    if (last < first) return;
    RECT client = ClientRect(lv);
    int h = RowHeight(lv), head = HeaderHeight(lv);
    int top = head + (std::max(first, lv.top) - lv.top) * h;
    // Widened because last may be a huge "to the end" index: 0x7FFFFFFF times a row height
    // overflows an int.
    long long bottom = head + ((long long)last - lv.top + 1) * h;
    if (bottom <= head || top >= client.bottom) return;
    RECT r{0, std::max(top, head), client.right, LONG(std::min<long long>(bottom, client.bottom))};
    InvalidateRect(lv.hwnd, &r, TRUE);
}

// ---- Painting ---------------------------------------------------------------------------------

void EraseBackground(ListView& lv, HDC dc) {
    // This colour stays visible below the rows, and behind cells whose textBkColor is CLR_NONE.
    RECT client = ClientRect(lv);
    Fill(dc, client, Resolve(lv.bkColor, COLOR_WINDOW));
}

void Paint(ListView& lv, HDC dc, const RECT& update) {
    HWND hwnd = lv.hwnd;
    RECT client = ClientRect(lv);
    int head = HeaderHeight(lv), h = RowHeight(lv);
    // Only rows touching the update area are drawn. With head 20, rows of 17 and top 5, an update
    // from 60 to 71 gives row 7 for both ends. The - 1 below is there because the bottom edge is
    // exclusive; without it row 8 would be drawn for nothing.
    int first = lv.top + std::max(0, int(update.top) - head) / h;
    int last = std::min(lv.Count() - 1,
                        lv.top + std::max(0, int(std::min(update.bottom, client.bottom)) - head - 1) / h);
    if (lv.Count() == 0 || last < first) return;
    int saved = SaveDC(dc);
    // Keeps a partly visible row from painting over the header.
    IntersectClipRect(dc, 0, head, client.right, client.bottom);
    SelectObject(dc, FontOf(lv));
    SetBkMode(dc, TRANSPARENT);
    if (lv.OwnerData()) {
        // Tells the parent which rows are coming before any is drawn, so it can fetch them
        // together.
        NMLVCACHEHINT hint{};
        hint.iFrom = first;
        hint.iTo = last;
        SendNotify(lv, LVN_ODCACHEHINT, &hint.hdr);
    }
    ListView* now = Alive(hwnd);
    if (now && now->OwnerDraw()) {
        // The parent's drawing code may delete rows or destroy the control, so both the control
        // and the count are checked again before each row.
        for (int i = first; (now = Alive(hwnd)) && i <= last && i < now->Count(); ++i)
            PaintOwnerDrawRow(*now, dc, i);
    } else if (now) {
        now->inPaint = true;
        // Emptied before and after the rows, so nothing cached in one paint carries over to the
        // next.
        now->paintCache.clear();
        for (int i = first; (now = Alive(hwnd)) && i <= last && i < now->Count(); ++i) PaintRow(*now, dc, i);
        if ((now = Alive(hwnd))) {
            now->inPaint = false;
            now->paintCache.clear();
            // Grid lines come after the rows, whose background fills would cover them.
            if (now->exStyle & LVS_EX_GRIDLINES) PaintGridLines(*now, dc, first, last);
        }
    }
    // The DC belongs to the caller, so it is restored even if the control has gone.
    RestoreDC(dc, saved);
}

} // namespace platform::win::lv
