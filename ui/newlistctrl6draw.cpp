// Drawing of the virtual list: every row column by column (background, check box, images,
// symbols, text), and the background around the rows. Invariants:
// 1. Only the rows the list view asks for are drawn, and only for ODA_DRAWENTIRE/ODA_SELECT.
// 2. A highlighted row (selected, or with a background of its own that is not the list's)
//    ignores its colour index and the cell tags: the highlight text colour wins.
// 3. Image lists without a handle are simply not drawn.
#include "ui/newlistctrl6.h"

#include "platform/mfc/cheaderctrl.h"
#include "ui/newdialog.h"
#include "ui/theme.h"

#include <algorithm>

namespace {

// The text colours of a row's colour index (1-6; above 6 reads as 6) and of the cell tags.
constexpr COLORREF kRowTextColors[7] = {0x141414, 0x0000A4, 0x209000, 0x6E6E6E, 0x902000, 0x830E5D, 0xC8C8C8};
// These values double as indexes into kRowTextColors, so kTagGray picks entry 3, 0x6E6E6E;
// renumbering a tag also changes its colour.
constexpr int kTagRed = 1, kTagGreen = 2, kTagGray = 3;

// Removes every `tag` from `text`; true when there was one.
bool TakeTag(CString& text, const char* tag) {
    if (text.Find(tag) < 0) return false;
    text.Replace(tag, "");
    return true;
}

// The first of "<red>", "<gray>", "<green>" that the text holds, removed everywhere; 0 when none.
int TakeColorTag(CString& text) {
    // The search stops at the first kind found: a text holding both "<red>" and "<green>" turns
    // red and still shows "<green>" as plain characters.
    if (TakeTag(text, "<red>")) return kTagRed;
    if (TakeTag(text, "<gray>")) return kTagGray;
    if (TakeTag(text, "<green>")) return kTagGreen;
    return 0;
}

UINT AlignmentOf(int format) {
    // The format can carry other bits besides the alignment, so only the justify bits are
    // compared; anything that is neither right nor centred counts as left.
    if ((format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) return DT_RIGHT;
    if ((format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) return DT_CENTER;
    return DT_LEFT;
}

// y of a picture of `size` centred in the cell, not above its top.
int CentredTop(const RECT& cell, int size) {
    // A 16-pixel picture in a 20-pixel cell starts 2 below the top; a 24-pixel one would start at
    // -2 and is held at the top instead.
    return cell.top + std::max(0, int(cell.bottom - cell.top - size) / 2);
}

bool HasImages(const CImageList* list) {
    return list && list->GetSafeHandle();
}

} // namespace

// What one row looks like, decided once per row.
struct RowLook {
    int item = 0;
    // Index into m_flags and the image arrays, whereas item is the display position that the list
    // view calls and GetCellText take.
    int dataRow = 0;
    DWORD flags = 0;
    bool highlighted = false;
    COLORREF highlightBack = 0, highlightText = 0;
    UINT imageStyle = ILD_TRANSPARENT;
    // Stays true when a bitmap id is set but the load gave no images, so column 0 still reserves
    // the space.
    bool rowImagesWanted = false;
    int gap = 0;
    // Points at fonts local to DrawItem, so a RowLook must not outlive that call.
    CXFont* fonts[2][2] = {}; // [bold][struck]
};

int CNewListCtrl6::UpdateImageSize() {
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, g_virtualListFontSize);
    // Font sizes up to 90 need at least 16 pixels, up to 100 at least 20, larger ones 24; a taller
    // text height wins over the minimum.
    const int minimum = g_virtualListFontSize <= 90 ? 16 : g_virtualListFontSize <= 100 ? 20 : 24;
    m_rowImageSize = std::max(int(tm.tmHeight), minimum);
    return m_rowImageSize;
}

// Empties both lists before reloading, so it can be called again after a bitmap id or the list
// background changes. The size is updated first because both loads use it.
void CNewListCtrl6::LoadRowImageLists() {
    m_rowImages->DeleteImageList();
    m_secondImages->DeleteImageList();
    UpdateImageSize();
    const int rowBitmap = m_rowBitmap ? m_rowBitmap : m_defaultRowBitmap;
    if (rowBitmap) m_rowImages->LoadBitmapColored(UINT(rowBitmap), m_listBack, m_rowImageSize);
    if (m_secondBitmap) m_secondImages->LoadBitmapColored(UINT(m_secondBitmap), m_listBack, m_rowImageSize);
}

BOOL CNewListCtrl6::OnEraseBkgnd(CDC* dc) {
    const int saved = dc->SaveDC();
    CRect area;
    GetClientRect(&area);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header && header->GetSafeHwnd() && header->IsWindowVisible()) {
        CRect h;
        header->GetWindowRect(&h);
        area.top += h.Height();
    }
    bool strips = false;
    // One column that differs from the list background is enough to paint strips for all columns.
    for (INT_PTR i = 0; i < m_columnBacks.GetSize(); ++i) strips |= m_columnBacks[i] != m_listBack;
    if (strips) {
        // Starting at minus the scroll position makes the strips follow the columns: scrolled by
        // 30, a first column 100 wide covers -30 to 70.
        int x = -::GetScrollPos(m_hWnd, SB_HORZ);
        for (int i = 0; i < m_columnCount && i < m_columnBacks.GetSize(); ++i) {
            const CRect strip(x, area.top, x + GetColumnWidth(i), area.bottom);
            dc->FillSolidRect(&strip, m_columnBacks[i]);
            // Cuts the painted strip out of the clip region so the final fill covers only what is
            // left; RestoreDC brings the old clipping back.
            dc->ExcludeClipRect(&strip);
            x = strip.right;
        }
    }
    dc->FillSolidRect(&area, m_listBack);
    dc->RestoreDC(saved);
    return TRUE;
}

void CNewListCtrl6::DrawItem(LPDRAWITEMSTRUCT dis) {
    // A negative value means the metrics are not set yet. They must be ready before the gap and
    // the fonts below are worked out from them.
    if (g_virtualListFontSize < 0 || g_virtualListAvgCharWidth < 0) {
        if (g_virtualListFontSize < 0) g_virtualListFontSize = 90;
        CalcListRowHeight();
    }
    const int item = int(dis->itemID);
    // A row the data does not hold is never drawn (a stale item count must not bring the
    // window procedure down).
    if (item < 0 || item >= m_data.GetRowCount()) return;
    if (dis->itemAction != ODA_DRAWENTIRE && dis->itemAction != ODA_SELECT) return;

    RowLook look;
    look.item = item;
    look.dataRow = m_data.DataRow(item);
    look.flags = m_data.m_flags[look.dataRow];
    look.rowImagesWanted = m_defaultRowBitmap != 0 || m_rowBitmap != 0;
    const bool dropTarget = (GetItemState(item, LVIS_DROPHILITED) & LVIS_DROPHILITED) != 0;
    // Images are loaded by the first row that needs them and kept for later rows.
    if (!HasImages(m_rowImages) && look.rowImagesWanted) {
        UpdateImageSize();
        LoadRowImageLists();
    }
    if (m_symbolColumn >= 0 && !HasImages(m_symbolImages))
        m_symbolImages->LoadBitmapColored(kListSymbolBitmap, m_listBack, UpdateImageSize());
    // Must follow the loads above, which may change m_rowImageSize. An image size of 16 and an
    // average character width of 6 give max(4, 3) = 4.
    look.gap = std::max(m_rowImageSize / 4, g_virtualListAvgCharWidth / 2);

    // These fonts get selected into the DC, so RestoreDC has to run before they go out of scope at
    // the end of the function.
    CXFont fonts[2][2];
    fonts[0][0].CreateLangPointFont(g_virtualListFontSize, GetUiFontName());
    fonts[1][0].CreateLangBoldPointFont(g_virtualListFontSize, GetUiFontName());
    for (int bold = 0; bold < 2; ++bold) {
        LOGFONT lf{};
        fonts[bold][0].GetLogFont(&lf);
        lf.lfStrikeOut = 1;
        fonts[bold][1].CreateLangFontIndirect(&lf);
        look.fonts[bold][0] = &fonts[bold][0];
        look.fonts[bold][1] = &fonts[bold][1];
    }

    CDC* dc = CDC::FromHandle(dis->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    // Zero stands for no background of its own, so a row cannot ask for pure black this way.
    const COLORREF rowBack = m_data.GetRowBackground(item);
    // Selection is tested first and hides a row's own background; only selected rows get the
    // ILD_SELECTED image style.
    if (dis->itemState & ODS_SELECTED) {
        look.highlighted = true;
        look.highlightBack = GetThemeColor(ThemeColor::SelectionBack);
        look.highlightText = GetThemeColor(ThemeColor::SelectionText);
        look.imageStyle = ILD_SELECTED;
    } else if (rowBack != 0 && rowBack != m_listBack) {
        look.highlighted = true;
        look.highlightBack = rowBack;
        look.highlightText = GetContrastTextColor(rowBack);
    }
    for (int i = 0; i < m_columnCount; ++i) DrawCell(dc, i, look);

    // Drawn after the cells, whose background fills would otherwise cover the line.
    if (dropTarget && m_columnCount > 0) {
        CRect bounds, last;
        GetItemRect(item, &bounds, LVIR_BOUNDS);
        GetSubItemRect(item, m_columnCount - 1, LVIR_LABEL, last);
        DrawListDropLine(dc, bounds, last.right);
    }
    dc->RestoreDC(saved);
}

// Works from left to right: r.left is the running position, and each part drawn moves it on, so
// the text gets what remains. Reordering the parts changes the layout.
void CNewListCtrl6::DrawCell(CDC* dc, int i, const RowLook& look) {
    const auto columnValue = [](const CDWordArray& values, int i, COLORREF fallback) {
        return i < values.GetSize() ? COLORREF(values[i]) : fallback;
    };
    COLORREF text = look.highlighted ? look.highlightText : columnValue(m_columnTexts, i, m_listText);
    const COLORREF back = look.highlighted ? look.highlightBack : columnValue(m_columnBacks, i, m_listBack);

    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    GetColumn(i, &col);
    const UINT align = AlignmentOf(col.fmt);
    // A column the data does not have yields an empty text, but its background is still filled.
    CString cell = i < m_data.GetColumnCount() ? m_data.GetCellText(look.item, i) : CString();

    // A negative m_strikeColumn strikes the whole row, otherwise just that one column.
    const bool struck = (look.flags & kRowStruck) && (m_strikeColumn < 0 || m_strikeColumn == i);
    dc->SelectObject(look.fonts[(look.flags & kRowBold) ? 1 : 0][struck ? 1 : 0]);
    // Taken even for highlighted rows: their colour ignores the tag, but it must still vanish from
    // the text.
    const int tag = m_markup ? TakeColorTag(cell) : 0;
    const int colorIndex = int((look.flags & kRowColorMask) >> kRowColorShift);
    if (!look.highlighted) {
        if (colorIndex != 0)
            text = kRowTextColors[std::min(colorIndex, 6)];
        else if (tag != 0)
            text = kRowTextColors[tag];
    }
    dc->SetTextColor(text);

    CRect r;
    GetSubItemRect(look.item, i, LVIR_LABEL, r);
    // The label rectangle of column 0 leaves out the area before the text, so the left edge is
    // moved back to the row bounds or the icon for the fill to cover it.
    if (i == 0) {
        CRect edge;
        if (m_checkBoxes)
            GetItemRect(look.item, &edge, LVIR_BOUNDS);
        else
            GetSubItemRect(look.item, 0, LVIR_ICON, edge);
        r.left = edge.left;
    }
    // Filled before the indent is applied, so the indented strip gets the cell colour too.
    dc->FillSolidRect(&r, back);
    if (look.flags & kRowIndent) r.left += m_rowImageSize + look.gap;

    if (i == 0 && m_checkBoxes) {
        if (HasImages(m_stateImages))
            m_stateImages->Draw(dc, GetCheckState(look.item) + 6,
                                CPoint(r.left + m_stateImageSize / 6, CentredTop(r, m_stateImageSize)),
                                ILD_NORMAL);
        // Reserves one and a half image widths, 24 pixels for a size of 16, even when there are no
        // state images to draw.
        r.left += 3 * m_stateImageSize / 2;
    }

    if (i == m_symbolColumn && !cell.IsEmpty()) {
        // The first character is a symbol count and is never shown: "3abc" draws three symbols and
        // then "abc", while "0abc" and "xabc" draw just "abc".
        const char first = cell[0];
        const int n = (first >= '0' && first <= '9') ? first - '0' : 0;
        cell = cell.Mid(1);
        if (n > 0) {
            const int image = (colorIndex == kTagGray || tag == kTagGray) ? 1 : 0;
            r.left += look.gap;
            if (HasImages(m_symbolImages)) {
                m_symbolImages->SetBkColor(back);
                r.left += m_symbolImages->Draw(dc, image, look.imageStyle, n, r.left,
                                               CentredTop(r, m_rowImageSize));
            }
            r.left += look.gap;
        }
    } else if (i == 0 || i == m_imageColumn) {
        // Stored image numbers start at 1, so 0 becomes -1 and means no image.
        const int index =
            int(i == 0 ? m_data.m_images[look.dataRow] : m_data.m_secondImages[look.dataRow]) - 1;
        CNewImageList* list = (i != 0 && HasImages(m_secondImages)) ? m_secondImages : m_rowImages;
        if (index >= 0 && HasImages(list)) {
            list->SetBkColor(back);
            list->Draw(dc, index, CPoint(r.left, CentredTop(r, m_rowImageSize)), look.imageStyle);
        }
        // Column 0 keeps the image space for rows without an image so that their texts line up;
        // the image column moves its text only past a real image.
        if (i == 0)
            r.left += look.rowImagesWanted ? m_rowImageSize + look.gap : look.gap;
        else if (index >= 0)
            r.left += m_rowImageSize + look.gap;
    }

    if (i != 0 && i == m_imageColumn) {
        r.right -= 5;
    } else if (i != 0) {
        r.left += 5;
        r.right -= 5;
    }
    // DT_NOPREFIX makes an ampersand in the data appear as itself instead of underlining the next
    // letter.
    dc->DrawText(cell, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
