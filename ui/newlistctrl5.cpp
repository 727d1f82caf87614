/*
 * Draws a check-box report list cell by cell and keeps its check states, either as the list view's
 * own two states or as a three-state value per item data. DrawItem first gets the check pictures,
 * the check-box flag and the row images ready, because the cell layout depends on their sizes, and
 * then draws column by column. ReadCell splits a cell's text into markup and plain text, and
 * TextRect works out where that text goes; DrawCell and IsCellTextCut share both, so they agree on
 * what fits. A click on the check square runs from OnLButtonDown through GetCheckSquare5 to
 * SetCheck, which makes the list view report the change.
 */
#include "ui/newlistctrl5.h"

#include "core/markupescape.h"

#include "platform/mfc/windowdcs.h"
#include "platform/win/resources.h"
#include "ui/listmarkup.h"
#include "ui/newbitmapx.h"
#include "ui/newdialog.h"
#include "ui/theme.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF kGray = 0x6E6E6E;
constexpr int kCheckSquare = 14;

} // namespace

// A cell's markup as this list reads it.
struct CNewListCtrl5::Cell {
    // Set when the cell is indented by one picture width plus a quarter of it.
    bool tab = false;
    bool strike = false;
    bool bold = false;
    bool hasColour = false;
    COLORREF colour = 0;
    bool proz = false;
    int value = 0;
    CString text;
};

// The fonts of one row, made as the list font size says: the list face once per row, and each
// bold or struck variant when a cell of the row first asks for it.
struct CNewListCtrl5::RowFonts {
    LOGFONT base{};
    CXFont made[2][2]; // [bold][struck]

    explicit RowFonts(CDC* dc) {
        CXFont font;
        // Only the description of this font is kept; the font itself goes when the constructor
        // ends. If it cannot be made, base stays zeroed and Get builds its variants from that.
        if (font.CreateLangPointFont(g_listFontSize, GetUiFontName(), dc)) font.GetLogFont(&base);
    }
    CXFont* Get(bool bold, bool strike) {
        // The two flags index the table directly: a bold cell that is not struck uses made[1][0],
        // which gets weight 700 at the first request and is reused for the rest of the row.
        CXFont& font = made[bold][strike];
        if (!font.GetSafeHandle()) {
            LOGFONT lf = base;
            if (strike) lf.lfStrikeOut = TRUE;
            if (bold) lf.lfWeight = 700;
            font.CreateLangFontIndirect(&lf);
        }
        return &font;
    }
};

CNewListCtrl5::CNewListCtrl5()
    : m_smallStripId(GetThemeValue(ThemeValue::SmallImages)),
      m_largeStripId(GetThemeValue(ThemeValue::Symbols)), m_blue(GetThemeColor(ThemeColor::Blue)) {
    // White in every column also tells OnEraseBkgnd that no column is coloured, so it takes the
    // plain fill until a caller sets a colour.
    std::fill(std::begin(m_columnBack), std::end(m_columnBack), COLORREF(0xFFFFFF));
    std::fill(std::begin(m_columnText), std::end(m_columnText), COLORREF(0x1E1E1E));
}

// ---- Check states ------------------------------------------------------------------------------

int CNewListCtrl5::GetCheck(int item) const {
    if (!m_threeState) return CListCtrl::GetCheck(item);
    const int key = int(GetItemData(item));
    // The loop stops at the shorter vector, so a key without a value is never read past the end. A
    // key that is not found counts as state 0, and rows with equal item data share one value.
    for (size_t i = 0; i < m_threeStateKeys.size() && i < m_threeStateValues.size(); ++i)
        if (m_threeStateKeys[i] == key) return m_threeStateValues[i];
    return 0;
}

void CNewListCtrl5::SetCheck(int item, int state) {
    if (!m_threeState) {
        CListCtrl::SetCheck(item, state);
        return;
    }
    const int key = int(GetItemData(item));
    auto at = std::find(m_threeStateKeys.begin(), m_threeStateKeys.end(), key);
    const size_t i = size_t(at - m_threeStateKeys.begin());
    // A key that is absent, or that has no value at its index, is appended after both vectors are
    // brought to one length. With keys 7, 8, 9 and a single value, setting 9 cuts the keys to 7,
    // adds 9 again, and leaves two keys with two values.
    if (at == m_threeStateKeys.end() || i >= m_threeStateValues.size()) {
        m_threeStateKeys.resize(std::min(m_threeStateKeys.size(), m_threeStateValues.size()));
        m_threeStateKeys.push_back(key);
        m_threeStateValues.resize(m_threeStateKeys.size() - 1);
        m_threeStateValues.push_back(state);
    } else {
        m_threeStateValues[i] = state;
    }
    // The list view's own flag flips so that it reports the change and repaints the row.
    CListCtrl::SetCheck(item, CListCtrl::GetCheck(item) != 1);
}

// ---- Row images ---------------------------------------------------------------------------------

void CNewListCtrl5::BuildRowImages(CDC* dc) {
    if (g_listFontSize < 0) g_listFontSize = 90;
    // An existing image list ends the build here, so the strip is loaded and scaled once. Without
    // any strip id the method also leaves before m_imageSize is set, and the indents based on it
    // stay 0.
    if (m_rowImages.GetSafeHandle() || (!m_smallStripId && !m_largeStripId && !m_ownStripId)) return;
    const int base = g_listFontSize <= 90 ? 16 : (g_listFontSize <= 100 ? 20 : 24);
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, g_listFontSize);
    // The pictures are at least as high as a text line: font size 100 gives a base of 20, but a
    // text height of 23 makes them 23 pixels.
    m_imageSize = std::max<int>(base, tm.tmHeight);
    int id = m_ownStripId;
    bool small = false;
    if (m_imageSize == 16 && !m_largeStripId && m_smallStripId)
        id = m_smallStripId, small = true;
    else if (m_largeStripId)
        id = m_largeStripId;
    CNewBitmapX strip;
    strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(id)));
    if (!id || !strip.GetSafeHandle()) return;
    // Pictures in the small strip are 16 pixels wide, those in the other strips 32, so a 320 pixel
    // wide large strip holds 10. At an image size of 20 it is stretched to 200 x 20.
    const int count = std::max<int>(1, strip.GetSize().cx / (small ? 16 : 32));
    const RECT area{0, 0, count * m_imageSize, m_imageSize};
    // The strip is drawn once per list, with the matte colour of the background it will stand on;
    // DrawCell picks the list that matches the row's selection state.
    auto build = [&](CImageList& list, COLORREF matte) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap picture;
        picture.CreateCompatibleBitmap(dc, area.right, area.bottom);
        CBitmap* old = memory.SelectObject(&picture);
        strip.DrawStretchedTransparent(&memory, matte, area);
        // The bitmap has to leave the memory DC before Add, since an image list cannot take a
        // bitmap that is still selected into a DC.
        memory.SelectObject(old);
        if (list.Create(m_imageSize, m_imageSize, ILC_COLOR24 | ILC_MASK, count, 1))
            list.Add(&picture, kKeyColor);
    };
    build(m_rowImages, m_background);
    build(m_selectedRowImages, GetThemeColor(ThemeColor::SelectionBack));
}

// ---- Drawing ------------------------------------------------------------------------------------

void CNewListCtrl5::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An item id of -1 stands for an empty list, and a pure focus change needs no drawing because
    // no focus mark is drawn here.
    if (int(dis->itemID) < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    // These three calls come before any cell is drawn: m_stateIconSize, m_checkBoxes and
    // m_imageSize feed CellRect and TextRect.
    EnsureStateIcons();
    ReadCheckBoxesFlag();
    BuildRowImages(dc);
    const int item = int(dis->itemID);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    RECT bounds{};
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 1;
    RowFonts fonts(dc);
    for (int c = 0; c < std::max(columns, 1); ++c) DrawCell(dc, item, c, selected, bounds, fonts);
    if (GetItemState(item, LVIS_DROPHILITED) & LVIS_DROPHILITED) {
        CRect last;
        GetSubItemRect(item, std::max(columns - 1, 0), LVIR_LABEL, last);
        DrawListDropLine(dc, bounds, last.right);
    }
    // The saved state returns while the row's fonts still exist, so none of them is selected in
    // the DC when they are destroyed.
    dc->RestoreDC(saved);
}

// Tags are removed from the front one after the other, so each test sees what the previous one
// left. Only one colour tag is taken, the first that matches in table order; a second one after it
// stays in the text.
CNewListCtrl5::Cell CNewListCtrl5::ReadCell(int item, int column) const {
    Cell cell;
    cell.text = GetCellText(item, column);
    cell.tab = TakeTag(cell.text, "<tab>");
    cell.strike = TakeTag(cell.text, "<strike>");
    if (!cell.strike) cell.bold = TakeTag(cell.text, "<b>");
    const struct {
        const char* tag;
        COLORREF colour;
    } colours[] = {{"<gray>", kGray}, {"<red>", m_red}, {"<green>", m_green}, {"<blue>", m_blue}};
    for (const auto& c : colours)
        if (TakeTag(cell.text, c.tag)) {
            cell.hasColour = true;
            cell.colour = c.colour;
            break;
        }
    // A list of escaped outside texts shows them as they came in.
    if (HasEscapedCells()) cell.text = UnescapeMarkup(cell.text);
    // The blanks keep the text off the cell's edges and count in its measured width.
    cell.text = " " + cell.text + " ";
    if (StartsWithTag(cell.text, " <proz>")) {
        cell.proz = true;
        // The tag with its leading blank is 7 characters long, so " <proz>45 " leaves "45 ", which
        // atoi reads as 45. Text that is no number gives 0.
        cell.value = std::atoi(cell.text.Mid(7));
    }
    return cell;
}

// In column 0 the label rectangle leaves out the picture, so the left edge is moved back to the
// row's start (with check boxes) or to the icon. The background fill then covers those areas too.
CRect CNewListCtrl5::CellRect(int item, int column, const RECT& bounds) {
    CRect r;
    GetSubItemRect(item, column, LVIR_LABEL, r);
    if (column == 0) {
        CRect icon;
        GetSubItemRect(item, 0, LVIR_ICON, icon);
        r.left = m_checkBoxes == 1 ? bounds.left : icon.left;
    }
    return r;
}

// The cell's rectangle after the indent, the check box and the pictures: where its text goes.
CRect CNewListCtrl5::TextRect(int item, int column, const Cell& cell, const RECT& bounds) {
    CRect r = CellRect(item, column, bounds);
    const int gap = m_imageSize / 4;
    // Worked example for column 0: with an image size of 16 the gap is 4, so the tab takes 20
    // pixels, a check box of size 16 takes 24 and the picture 20. The text starts 64 pixels in.
    if (cell.tab) r.left += m_imageSize + gap;
    if (column == 0) {
        if (m_checkBoxes == 1) r.left += m_stateIconSize * 3 / 2;
        // The picture's room is kept even for a row without a picture, so the texts of column 0
        // stay aligned.
        if (m_smallStripId || m_largeStripId) r.left += m_imageSize + gap;
    } else {
        if (GetCellImage(item, column) >= 0) r.left += m_imageSize + gap;
        r.DeflateRect(3, 0);
    }
    return r;
}

bool CNewListCtrl5::IsCellTextCut(int item, int column) {
    if (!m_hWnd || item < 0 || item >= GetItemCount() || column < 0 || column >= m_columnCount) return false;
    const Cell cell = ReadCell(item, column);
    // A bar has no text that could be cut.
    if (cell.proz) return false;
    CRect bounds;
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    CClientDC dc(this);
    RowFonts fonts(&dc);
    CFont* old = dc.SelectObject(fonts.Get(cell.bold, cell.strike));
    const bool cut = dc.GetTextExtent(cell.text).cx > TextRect(item, column, cell, bounds).Width();
    // The old font goes back first, because a font that is still selected into a DC cannot be
    // deleted when fonts goes out of scope.
    dc.SelectObject(old);
    return cut;
}

void CNewListCtrl5::DrawCell(CDC* dc, int item, int column, bool selected, const RECT& bounds,
                             RowFonts& fonts) {
    const bool colourPair = column < kMaxColourColumns;
    // The selection colour wins over the row colour, and the row colour over the column's own;
    // columns from 100 on fall back to white with dark text.
    COLORREF back =
        selected ? GetThemeColor(ThemeColor::SelectionBack) : (colourPair ? m_columnBack[column] : 0xFFFFFF);
    COLORREF text =
        selected ? GetThemeColor(ThemeColor::SelectionText) : (colourPair ? m_columnText[column] : 0x1E1E1E);
    if (!selected && m_rowColours) back = RowColour(item);
    CImageList& images = selected ? m_selectedRowImages : m_rowImages;
    const UINT imageStyle = selected ? ILD_BLEND50 : ILD_TRANSPARENT;

    const Cell cell = ReadCell(item, column);
    CFont* oldFont = dc->SelectObject(fonts.Get(cell.bold, cell.strike));
    // A selected row shows every cell in the selection's text colour: a tag's colour (the green
    // "XRechnung" label) could not be read on the selection background.
    dc->SetTextColor(cell.hasColour && !selected ? cell.colour : text);

    CRect r = CellRect(item, column, bounds);
    const int gap = m_imageSize / 4;
    dc->FillSolidRect(&r, back);
    if (cell.tab) r.left += m_imageSize + gap;
    if (column == 0) {
        if (m_checkBoxes == 1) {
            const int size = m_stateIconSize;
            // The check pictures used start at index 6, so states 0, 1 and 2 show pictures 6, 7
            // and 8.
            if (m_stateIcons.GetSafeHandle())
                m_stateIcons.Draw(dc, GetCheck(item) + 6, POINT{r.left + 2, r.top + (r.Height() - size) / 2},
                                  ILD_TRANSPARENT);
            r.left += size * 3 / 2;
        }
        const int image = GetItemImage(item);
        if ((m_smallStripId || m_largeStripId) && image >= 0 && images.GetSafeHandle())
            images.Draw(dc, image, POINT{r.left, r.top + (r.Height() - m_imageSize) / 2}, imageStyle);
    } else if (const int image = GetCellImage(item, column); image >= 0 && images.GetSafeHandle()) {
        images.Draw(dc, image, POINT{r.left + gap / 2, r.top + (r.Height() - m_imageSize) / 2}, imageStyle);
    }
    r = TextRect(item, column, cell, bounds);
    if (cell.proz) {
        const int width = r.Width();
        // The magnitude sets the length and the sign the colour. In a 200 pixel wide cell -30
        // gives a 60 pixel bar in marker colour 4; 0 counts as 1 and gives 2 pixels, raised to the
        // minimum of 5, in marker colour 2.
        const int v = std::clamp(std::abs(cell.value), 1, 100);
        const int bar = std::max(5, v * width / 100);
        CRect filled(r.left, r.top + 2, r.left + bar, r.bottom - 2);
        dc->FillSolidRect(&filled, GetMarkerColor(cell.value >= 0 ? 2 : 4));
    } else {
        dc->DrawText(cell.text, &r,
                     ListTextAlignment(GetColumnFormat(column)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                         DT_END_ELLIPSIS);
    }
    dc->SelectObject(oldFont);
}

// ---- Messages -----------------------------------------------------------------------------------

BOOL CNewListCtrl5::OnEraseBkgnd(CDC* dc) {
    const int columns = std::min(m_columnCount, kMaxColourColumns);
    bool coloured = false;
    for (int c = 0; c < columns; ++c) coloured = coloured || m_columnBack[c] != 0xFFFFFF;
    RECT client{};
    GetClientRect(&client);
    if (coloured) {
        RECT header{};
        if (CHeaderCtrl* h = GetHeaderCtrl(); h && h->IsWindowVisible()) {
            h->GetWindowRect(&header);
            ScreenToClient(&header);
        }
        const int saved = dc->SaveDC();
        // The strips start left of the window by the scrolled distance, so they stay under their
        // columns.
        int x = -::GetScrollPos(m_hWnd, SB_HORZ);
        for (int c = 0; c < columns; ++c) {
            RECT strip{x, header.bottom, x + GetColumnWidth(c), client.bottom};
            dc->FillSolidRect(&strip, m_columnBack[c]);
            // Each painted strip leaves the clip region, so the final fill reaches only the header
            // area and the space beside the columns and does not flicker over them. RestoreDC
            // brings the old clip back.
            dc->ExcludeClipRect(&strip);
            x = strip.right;
        }
        dc->FillSolidRect(&client, m_background);
        dc->RestoreDC(saved);
        return TRUE;
    }
    dc->FillSolidRect(&client, m_background);
    return TRUE;
}

bool CNewListCtrl5::GetCheckSquare5(int item, RECT* square) {
    if (item < 0 || item >= GetItemCount()) return false;
    RECT bounds{};
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    // The indent equals the one DrawCell gives a tabbed cell, so the square moves with the drawn
    // box.
    if (GetCellText(item, 0).MakeLower().Find("<tab>") >= 0) left += m_imageSize + m_imageSize / 4;
    const int top = bounds.top + (bounds.bottom - bounds.top - 13) / 2;
    *square = RECT{left, top, left + kCheckSquare, top + kCheckSquare};
    return true;
}

bool CNewListCtrl5::OnLButtonDown(POINT point) {
    ReadCheckBoxesFlag();
    if (m_checkBoxes != 1) return CNewListCtrl3::OnLButtonDown(point);
    RECT square{};
    const int item = HitTest(CPoint(point));
    // HitTest gives -1 outside the rows; GetCheckSquare5 rejects it, so square is not tested
    // unfilled. Clicks beside the square go to the base class.
    if (!GetCheckSquare5(item, &square) || !::PtInRect(&square, point))
        return CNewListCtrl3::OnLButtonDown(point);
    const int state = GetCheck(item);
    SetCheck(item, m_threeState ? (state + 1) % 3 : (state == 1 ? 0 : 1));
    return true;
}
