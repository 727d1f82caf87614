/*
 * Draws a report list whose cell texts carry leading markup tags for bold, colours, icon counts,
 * percentage bars and heading rows. DrawItem gathers the state of one row in a RowPaint, lets the
 * tag of the first column choose a heading, a line or a normal row, and for a normal row passes
 * the RowPaint on to DrawCell for each column. Fonts, check box pictures and the check box flag
 * are made or read on first use, so whatever needs them calls the matching Ensure or Read method
 * first. Mouse clicks and header drags are taken before the base class and handed on where the
 * list view still needs them.
 */
#include "ui/newlistctrl3.h"

#include "platform/mfc/windowdcs.h"
#include "platform/win/resources.h"
#include "core/markupescape.h"
#include "ui/columnwnd.h"
#include "ui/contrast.h"
#include "ui/listmarkup.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kCheckStrip = 24694;
// A COLORREF holds blue, green and red from the high byte down: 0x0000C0 is red 192, and 0x64E032
// is red 50, green 224, blue 100.
constexpr COLORREF kGreen = 0x008100;
constexpr COLORREF kRed = 0x0000C0;
constexpr COLORREF kBarPositive = 0x64E032;
constexpr COLORREF kBarNegative = 0x5050E0;
constexpr int kTabIndent = 20;

// What a cell's leading markup asks for.
struct CellMarkup {
    bool bold = false;
    bool tab = false;
    bool hasColour = false;
    COLORREF colour = 0;
    int icons = -1; // "<icon>N": N, else -1
    // A bar cell: value is then a percentage whose sign picks the bar's colour, and no text is
    // drawn.
    bool proz = false;
    int value = 0;
    CString text;
};

// The tags are tried in one fixed order, bold, tab, then a single colour or icon count, so a tag
// out of that order stays in the text. "<b><red>-12" gives bold, kRed and the text "-12".
CellMarkup ReadCellMarkup(const CString& raw) {
    CellMarkup m;
    m.text = raw;
    m.bold = CNewListCtrl3::TakeTag(m.text, "<b>");
    m.tab = CNewListCtrl3::TakeTag(m.text, "<tab>");
    if (CNewListCtrl3::TakeTag(m.text, "<green>")) {
        m.hasColour = true;
        m.colour = kGreen;
    } else if (CNewListCtrl3::TakeTag(m.text, "<red>")) {
        m.hasColour = true;
        m.colour = kRed;
    } else if (CNewListCtrl3::TakeTag(m.text, "<blue>")) {
        m.hasColour = true;
        m.colour = GetThemeColor(ThemeColor::Blue);
    } else if (CNewListCtrl3::StartsWithTag(m.text, "<icon>")) {
        // 6 is the length of "<icon>", so "<icon>3" gives 3; without digits after the tag the
        // count is 0.
        m.icons = std::atoi(m.text.Mid(6));
    }
    if (m.icons < 0 && CNewListCtrl3::TakeTag(m.text, "<proz>")) {
        m.proz = true;
        m.value = std::atoi(m.text);
    }
    // Unescaping comes last, so that an escaped character in the data cannot be read as the start
    // of a tag.
    m.text = UnescapeMarkup(m.text);
    return m;
}

} // namespace

// What one DrawItem call works with.
struct CNewListCtrl3::RowPaint {
    // Borrowed from the DRAWITEMSTRUCT for one call; a RowPaint owns neither this nor the image
    // list, which may be null.
    CDC* dc;
    int item;
    bool selected;
    RECT bounds;
    RECT row; // column 0's label to the last column's label
    COLORREF back;
    COLORREF text;
    CImageList* images;
    UINT imageStyle;
};

// The colours are read once here and kept in the object; printing takes the two group colours from
// the same members.
CNewListCtrl3::CNewListCtrl3()
    : m_groupBack(GetThemeColor(ThemeColor::ListGroupBack)),
      m_groupText(GetThemeColor(ThemeColor::ListGroupText)),
      m_selectionBack(GetThemeColor(ThemeColor::SelectionBack)),
      m_selectionText(GetThemeColor(ThemeColor::SelectionText)) {}

bool CNewListCtrl3::StartsWithTag(const CString& text, const char* tag) {
    return StartsWithMarkupTag(text, tag);
}

bool CNewListCtrl3::TakeTag(CString& text, const char* tag) {
    return TakeMarkupTag(text, tag);
}

// ---- Data --------------------------------------------------------------------------------------

CString CNewListCtrl3::GetItemText(int item, int column) const {
    // Gives the plain text behind the markup. It knows more tags than ReadCellMarkup, because
    // heading rows and tags with no drawing of their own must be stripped here too.
    CString text = GetCellText(item, column);
    if (text.IsEmpty()) return text;
    if (text[0] != '<') return text.Find('&') < 0 ? text : UnescapeMarkup(text); // every tag begins with "<"
    TakeTag(text, "<b>");
    TakeTag(text, "<strike>");
    TakeTag(text, "<tab>");
    // Only the tag goes and the count stays: "<icon>3" reads as "3".
    TakeTag(text, "<icon>");
    for (const char* colour : {"<green>", "<red>", "<gray>", "<blue>"})
        if (TakeTag(text, colour)) break;
    if (TakeTag(text, "<group>") || TakeTag(text, "<subgroup>")) return UnescapeMarkup(text);
    // Separator lines and bars show no words, so their text is empty, and the number behind a bar
    // is not returned either.
    if (StartsWithTag(text, "<line>") || StartsWithTag(text, "<proz>")) return CString();
    return UnescapeMarkup(text);
}

int CNewListCtrl3::GetTextWidth(int item, int column) {
    const CString raw = GetCellText(item, column);
    // Heading and line rows run across the columns, so they report a width of 1 and do not widen
    // the column they start in.
    for (const char* row : {"<group>", "<subgroup>", "<line>"})
        if (StartsWithTag(raw, row)) return 1;
    EnsureFonts();
    CClientDC dc(this);
    HFONT listFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Measures with the bold font where the cell is bold, else with the list's own font. With
    // neither, old stays null and nothing has to be put back.
    CFont* old = StartsWithTag(raw, "<b>")
                     ? dc.SelectObject(&m_boldFont)
                     : (listFont ? dc.SelectObject(CFont::FromHandle(listFont)) : nullptr);
    const CString text = GetItemText(item, column);
    const int width = dc.GetTextExtent(text, text.GetLength()).cx;
    if (old) dc.SelectObject(old);
    return width + 1;
}

// The two vectors run in parallel and the first matching key wins. A row without an entry gets 0,
// the same answer as a row given index 0.
int CNewListCtrl3::LookupRowColour(int itemData) const {
    for (size_t i = 0; i < m_rowColourKeys.size() && i < m_rowColourIndexes.size(); ++i)
        if (m_rowColourKeys[i] == itemData) return m_rowColourIndexes[i];
    return 0;
}

COLORREF CNewListCtrl3::RowColour(int item) const {
    if (!m_rowColours) return 0xFFFFFF;
    const int index = LookupRowColour(int(GetItemData(item)));
    if (m_paletteColours) return index < 0 ? 0xFFFFFF : GetPaletteColor(index);
    // Marker colours exist for indexes 0 to 7 only; others fall back to white, as a negative
    // palette index does above.
    return index >= 0 && index < 8 ? GetMarkerColor(unsigned(index)) : 0xFFFFFF;
}

// ---- Resources made on first use -------------------------------------------------------------

void CNewListCtrl3::EnsureFonts() {
    // The handle of m_font stands for both fonts, which are made together; the bold one is a copy
    // of its LOGFONT with weight 700, so face and height agree.
    if (m_font.GetSafeHandle()) return;
    m_font.CreateLangPointFont(90, GetUiFontName());
    LOGFONT lf{};
    m_font.GetLogFont(&lf);
    lf.lfWeight = 700;
    m_boldFont.CreateLangFontIndirect(&lf);
}

void CNewListCtrl3::EnsureStateIcons() {
    // The size is set before the pictures are loaded, so a failed load is not tried again at each
    // paint and hit testing still has a size to work with.
    if (m_stateIconSize > 0) return;
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, 90);
    m_stateIconSize = std::max<int>(16, tm.tmHeight);
    CNewBitmapX strip;
    strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(kCheckStrip)));
    // Without the strip no boxes are drawn; clicks still toggle the state.
    if (!strip.GetSafeHandle()) return;
    if (m_stateIconSize != 16 && !strip.Resize(kKeyColor, -1, m_stateIconSize)) return;
    // One picture per square of the strip: a strip 32 wide with pictures of 16 gives 2.
    const int count = std::max<int>(1, strip.GetSize().cx / m_stateIconSize);
    if (m_stateIcons.Create(m_stateIconSize, m_stateIconSize, ILC_COLOR24 | ILC_MASK, count, 1))
        m_stateIcons.Add(&strip, kKeyColor);
}

int CNewListCtrl3::GetStateIconSize() {
    EnsureStateIcons();
    return m_stateIconSize;
}

void CNewListCtrl3::ReadCheckBoxesFlag() {
    // A negative value means not read yet; after the first read the stored 0 or 1 is used and the
    // style is not asked again.
    if (m_checkBoxes < 0) m_checkBoxes = (GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
}

void CNewListCtrl3::PreSubclassWindow() {
    CNewListCtrl2::PreSubclassWindow();
    // The rows are ours to draw, whatever style the template gave the list.
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
}

// ---- Drawing -----------------------------------------------------------------------------------

void CNewListCtrl3::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (int(dis->itemID) < 0) return;
    // A change of focus alone needs no repaint, since no focus rectangle is drawn.
    if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    EnsureFonts();
    EnsureStateIcons();
    ReadCheckBoxesFlag();
    RowPaint p{};
    p.dc = CDC::FromHandle(dis->hDC);
    p.item = int(dis->itemID);
    p.selected = (dis->itemState & ODS_SELECTED) != 0;
    GetItemRect(p.item, &p.bounds, LVIR_BOUNDS);
    CRect first, last;
    GetSubItemRect(p.item, 0, LVIR_LABEL, first);
    // The label of the last column marks the right end of the row; without a header, column 0
    // serves as both ends.
    GetSubItemRect(p.item, std::max(0, GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() - 1 : 0), LVIR_LABEL,
                   last);
    p.row = RECT{first.left, p.bounds.top, std::max(last.right, first.right), p.bounds.bottom};
    p.images = GetImageList(LVSIL_SMALL);
    p.imageStyle = p.selected ? ILD_BLEND50 : ILD_TRANSPARENT;
    const bool enabled = IsWindowEnabled();
    p.back = p.selected ? m_selectionBack : RowColour(p.item);
    p.text = p.selected ? m_selectionText : (enabled ? m_textColour : m_disabledTextColour);

    // Restoring the saved state at the end undoes the font, text colour and background mode set
    // while drawing.
    const int saved = p.dc->SaveDC();
    p.dc->SelectObject(&m_font);
    p.dc->SetBkMode(TRANSPARENT);
    CString raw = GetCellText(p.item, 0);
    if (TakeTag(raw, "<group>"))
        DrawHeadingRow(p, raw, true);
    else if (TakeTag(raw, "<subgroup>"))
        DrawHeadingRow(p, raw, false);
    else if (StartsWithTag(raw, "<line>"))
        DrawLineRow(p);
    else
        DrawNormalRow(p);
    if (GetItemState(p.item, LVIS_DROPHILITED) & LVIS_DROPHILITED)
        DrawListDropLine(p.dc, p.bounds, p.row.right);
    p.dc->RestoreDC(saved);
}

void CNewListCtrl3::DrawHeadingRow(RowPaint& p, const CString& text, bool group) {
    COLORREF back = p.back, colour = p.text;
    // Only an unselected group takes the heading colours; a subgroup keeps those of an ordinary
    // row and is not bold.
    if (!p.selected && group) back = m_groupBack, colour = m_groupText;
    CRect icon;
    GetSubItemRect(p.item, 0, LVIR_ICON, icon);
    p.dc->FillSolidRect(&icon, back);
    const int image = GetItemImage(p.item);
    if (p.images && image >= 0) p.images->Draw(p.dc, image, icon.TopLeft(), p.imageStyle);
    p.dc->FillSolidRect(&p.row, back);
    if (group) p.dc->SelectObject(&m_boldFont);
    p.dc->SetTextColor(colour);
    CString shown = " " + UnescapeMarkup(text) + " ";
    RECT r = p.row;
    p.dc->DrawText(shown, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    p.dc->SelectObject(&m_font);
}

void CNewListCtrl3::DrawLineRow(RowPaint& p) {
    CRect icon;
    GetSubItemRect(p.item, 0, LVIR_ICON, icon);
    CPen pen(PS_SOLID, 1, p.selected ? m_selectionBack : m_groupBack);
    CPen* old = p.dc->SelectObject(&pen);
    const int y = (icon.top + icon.bottom) / 2;
    p.dc->MoveTo(icon.left + 1, y);
    p.dc->LineTo(p.row.right, y);
    // The pen must leave the device context before it is destroyed at the end of the method, as
    // GDI does not delete a selected object.
    p.dc->SelectObject(old);
}

void CNewListCtrl3::DrawNormalRow(RowPaint& p) {
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 1;
    for (int c = 0; c < std::max(columns, 1); ++c) DrawCell(p, c);
}

void CNewListCtrl3::DrawCell(RowPaint& p, int column) {
    const int align = ListTextAlignment(GetColumnFormat(column));
    CellMarkup m = ReadCellMarkup(GetCellText(p.item, column));
    CRect label;
    GetSubItemRect(p.item, column, LVIR_LABEL, label);
    if (column == 0) {
        CRect icon;
        GetSubItemRect(p.item, 0, LVIR_ICON, icon);
        if (m_checkBoxes == 1 && m_stateIcons.GetSafeHandle()) {
            // Without "<tab>" the box stands at the left edge of the row, otherwise where the row
            // image would be. GetCheckSquare follows the same choice for clicks.
            const POINT corner = m.tab ? icon.TopLeft() : CPoint(p.bounds.left, p.bounds.top);
            const int image = GetCheck(p.item) == 1 ? 1 : 0;
            m_stateIcons.Draw(p.dc, image, POINT{corner.x + 2, corner.y + 1}, ILD_TRANSPARENT);
        }
        // With "<tab>" the row image moves into the label and the check box takes its place.
        const CRect imageArea = m.tab ? label : icon;
        p.dc->FillSolidRect(&imageArea, p.back);
        const int image = GetItemImage(p.item);
        if (p.images && image >= 0) p.images->Draw(p.dc, image, imageArea.TopLeft(), p.imageStyle);
    }
    // The indent leaves room for the row image just drawn at the label's left, and comes before
    // the fill so that the fill does not paint over it.
    if (m.tab) label.left += kTabIndent;
    p.dc->FillSolidRect(&label, p.back);
    CRect text = label;
    if (column > 0) text.DeflateRect(3, 0);
    if (m.icons >= 0) {
        const int image = GetCellImage(p.item, column);
        if (image >= 0 && p.images) {
            // The pictures stand 16 pixels apart: a count of 3 puts them 0, 16 and 32 pixels from
            // the left of the text area.
            for (int i = 0; i < m.icons; ++i)
                p.images->Draw(p.dc, image, POINT{text.left + 16 * i, text.top}, p.imageStyle);
            return;
        }
    }
    if (m.proz) {
        const int width = text.Width();
        // The bar is that percentage of the cell's width, at least 5 pixels and at most the width
        // less 2. In a cell 200 wide, -35 gives 70 pixels in kBarNegative, and 150 gives 300, cut
        // to 198.
        int bar = std::max(5, int(std::abs(long(m.value)) * width / 100));
        bar = std::min(bar, width - 2);
        CRect filled(text.left, text.top + 2, text.left + bar, text.bottom - 2);
        p.dc->FillSolidRect(&filled, m.value >= 0 ? kBarPositive : kBarNegative);
        return;
    }
    if (m.bold) p.dc->SelectObject(&m_boldFont);
    // A coloured amount stays readable on the dark selection (a lighter red there).
    p.dc->SetTextColor(m.hasColour ? WithContrast(m.colour, p.back, kNormalTextContrast) : p.text);
    CString shown = " " + m.text + " ";
    p.dc->DrawText(shown, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The cells of a row share one device context, so the normal font must be back before the next
    // cell.
    if (m.bold) p.dc->SelectObject(&m_font);
}

// ---- Messages ----------------------------------------------------------------------------------

BOOL CNewListCtrl3::OnEraseBkgnd(CDC* dc) {
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    // TRUE tells Windows that the background is done, so no default erase follows.
    return TRUE;
}

bool CNewListCtrl3::GetCheckSquare(int item, RECT* square) {
    if (item < 0 || item >= GetItemCount()) return false;
    const int size = GetStateIconSize();
    CRect area;
    if (GetCellText(item, 0).MakeLower().Find("<tab>") >= 0)
        GetSubItemRect(item, 0, LVIR_ICON, area);
    else
        GetItemRect(item, &area, LVIR_BOUNDS);
    // Centres the square in the row: a height of 20 and a size of 16 move it down 2. In a row
    // lower than the square it starts at the top.
    const int down = std::max(0, (area.Height() - size) / 2);
    *square = RECT{area.left + 2, area.top + down, area.left + 2 + size, area.top + down + size};
    return true;
}

bool CNewListCtrl3::OnLButtonDown(POINT point) {
    ReadCheckBoxesFlag();
    if (m_checkBoxes != 1) return false;
    RECT square{};
    const int item = HitTest(CPoint(point));
    // A click beside the rows gives item -1, which GetCheckSquare turns down before the square is
    // looked at.
    if (!GetCheckSquare(item, &square) || !::PtInRect(&square, point)) return false;
    SetCheck(item, GetCheck(item) != 1);
    return true;
}

bool CNewListCtrl3::OnHeaderNotify(NMHDR* header, LRESULT* result) {
    if (header->code != UINT(HDN_ENDTRACKA) && header->code != UINT(HDN_ENDTRACKW))
        return CNewListCtrl2::OnHeaderNotify(header, result);
    if (!m_totals || !m_totals->m_hWnd) return false;
    auto* hd = reinterpret_cast<NMHEADER*>(header);
    // The totals band keeps its cells under the columns, so all widths are copied again, as far as
    // its fixed array reaches.
    for (int c = 0; c < m_columnCount && c < CColumnWnd::kMaxCells; ++c)
        m_totals->m_cellWidth[c] = GetColumnWidth(c);
    // The dragged column's new width comes with the notification, before the list has it.
    if (hd->pitem && (hd->pitem->mask & HDI_WIDTH) && hd->iItem >= 0 && hd->iItem < CColumnWnd::kMaxCells)
        m_totals->m_cellWidth[hd->iItem] = hd->pitem->cxy;
    m_totals->Invalidate(TRUE);
    m_totals->UpdateWindow();
    *result = 0;
    return false; // the list view still takes the drag's end
}

LRESULT CNewListCtrl3::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_LBUTTONDOWN:
        // A click that toggled a box ends here; the base class does not see it, so it does not
        // select the row.
        if (OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        break;
    default:
        break;
    }
    return CNewListCtrl2::WindowProc(message, wParam, lParam);
}

void CNewListCtrl3::PostNcDestroy() {
    CNewListCtrl2::PostNcDestroy();
    if (m_autoDelete) {
        m_autoDelete = 0;
        // Must stay the last step, since no member may be touched afterwards; an object with
        // m_autoDelete set therefore has to come from new.
        delete this;
    }
}
