/*
 * Keeps a table of columns under fixed ids and shows only the visible ones, so a display position
 * and a column id are different numbers. LoadColumnDefs fills the table and hides the columns,
 * SetListDefinition or Customize chooses visibility, widths and colours, and ApplyColumns then
 * builds the real list columns. SetRow takes texts by id and stores them by position. Drawing
 * reads the markup at the start of each stored cell, and the row's background comes from a state
 * found through the row source or the item data.
 */
#include "views/newlistctrl4.h"

#include "core/translationtable.h"
#include "ui/columnwnd.h"
#include "ui/contrast.h"
#include "ui/csvwriter.h"
#include "ui/listmarkup.h"
#include "ui/listsortkey.h"
#include "core/markupescape.h"
#include "ui/theme.h"
#include "views/listdefinitiondlg.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr COLORREF kGrayText = RGB(110, 110, 110);
constexpr COLORREF kRedText = RGB(164, 0, 0);
constexpr COLORREF kGreenText = RGB(0, 144, 32);
constexpr COLORREF kBarColour = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The comma-separated integers of `list`, at most `limit` of them; "abc" reads as 0 (atoi).
std::vector<int> ParseNumbers(const CString& list, size_t limit) {
    std::vector<int> out;
    if (list.IsEmpty()) return out;
    int start = 0;
    while (out.size() < limit) {
        const int comma = list.Find(',', start);
        const CString part = comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
        // An empty part counts as 0, so later numbers keep their place: "3,,5" gives 3, 0, 5.
        out.push_back(std::atoi(part));
        if (comma < 0) break;
        start = comma + 1;
    }
    return out;
}

CString JoinNumbers(const std::vector<int>& numbers) {
    CString out, one;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ',';
        one.Format("%d", numbers[i]);
        out += one;
    }
    return out;
}

// Splits at "|" into at most `limit` parts.
std::vector<CString> SplitBars(const CString& text, size_t limit) {
    std::vector<CString> parts;
    int start = 0;
    // The last part keeps any further bars: "a|b|c|d" with limit 3 gives "a", "b" and "c|d". An
    // empty text still gives one empty part, so callers can read the first part without a check.
    while (parts.size() + 1 < limit) {
        const int bar = text.Find('|', start);
        if (bar < 0) break;
        parts.push_back(text.Mid(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(text.Mid(start));
    return parts;
}

} // namespace

// Spreadsheets can take a cell that begins with one of these characters as a formula; the
// apostrophe in front marks it as text. "-12,50" stays as it is in a numeric column and becomes
// "'-12,50" in a text column.
CString GuardCsvText(const CString& text, bool numeric) {
    if (text.IsEmpty()) return text;
    switch (text[0]) {
    case '-':
        // A negative amount stays a number; a numeric column holds nothing else with a "-".
        if (numeric && text.GetLength() > 1 && text[1] >= '0' && text[1] <= '9') return text;
        return "'" + text;
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
        return "'" + text;
    default:
        return text;
    }
}

CNewListCtrl4::CNewListCtrl4() = default;

// ---- Column table -----------------------------------------------------------------------------

void CNewListCtrl4::ParseColumnDef(const CString& entry, ColumnDef& def) {
    // "Betrag|V|R|0" is an amount column, aligned right. Its width 0 is not above 4, so the name
    // decides: 6 letters plus 2 gives 8. A missing sort kind or alignment leaves the field as it
    // was, which is why LoadColumnDefs resets both first.
    const std::vector<CString> f = SplitBars(entry, 5);
    def.name = f[0];
    if (f.size() > 1)
        def.sortKind = f[1] == "D" ? kListSortDate : (f[1] == "V" ? kListSortAmount : kListSortText);
    if (f.size() > 2)
        def.alignment = f[2] == "R" ? LVCFMT_RIGHT : (f[2] == "C" ? LVCFMT_CENTER : LVCFMT_LEFT);
    const int width = f.size() > 3 ? std::atoi(f[3]) : 0;
    def.width = width > 4 ? width : std::max(def.name.GetLength() + 2, 4);
    const int colour = f.size() > 4 ? std::atoi(f[4]) : 0;
    def.colour = colour > 0 ? colour : 0;
}

// The texts have consecutive ids from firstId on, and a text's offset becomes its column id. All
// columns are hidden afterwards, so ApplyColumns shows none until a definition makes some visible.
int CNewListCtrl4::LoadColumnDefs(UINT firstId, int count) {
    for (ColumnDef& c : m_columns)
        c.name.Empty(), c.sortKind = 0, c.alignment = 0, c.width = 10, c.visible = 0;
    m_nColumnCount = std::clamp(count, 0, kMaxColumns);
    for (int i = 0; i < m_nColumnCount; ++i) {
        CString entry;
        LoadText(entry, firstId + UINT(i));
        ParseColumnDef(entry, m_columns[i]);
    }
    return 1;
}

// Reads what GetListDefinition writes: the visible ids, then widths and colours in id order.
// "0,2|10,5,20|0,0,255" shows columns 0 and 2 with widths 10 and 20; hidden column 1 keeps its
// width 5 for later. A text that is empty or has no bar returns false before anything is changed.
bool CNewListCtrl4::SetListDefinition(const char* text) {
    const CString whole(text ? text : "");
    if (whole.IsEmpty()) return false;
    const std::vector<CString> lists = SplitBars(whole, 3);
    if (lists.size() < 2) return false;
    for (ColumnDef& c : m_columns) c.visible = 0;
    for (int id : ParseNumbers(lists[0], size_t(-1)))
        if (id >= 0 && id < kMaxColumns) m_columns[id].visible = 1;
    const std::vector<int> widths = ParseNumbers(lists[1], kMaxColumns);
    // A list shorter than the table leaves the remaining columns with the widths they had; the
    // colours below work the same way.
    for (size_t i = 0; i < widths.size(); ++i) m_columns[i].width = widths[i];
    if (lists.size() > 2) {
        const std::vector<int> colours = ParseNumbers(lists[2], kMaxColumns);
        for (size_t i = 0; i < colours.size(); ++i) m_columns[i].colour = colours[i];
    }
    return true;
}

// Widths and colours are written for hidden columns too, because SetListDefinition assigns them by
// id and a gap would shift the later ones.
CString CNewListCtrl4::GetListDefinition() const {
    std::vector<int> visible, widths, colours;
    for (int i = 0; i < m_nColumnCount; ++i) {
        if (m_columns[i].visible) visible.push_back(i);
        widths.push_back(m_columns[i].width);
        colours.push_back(m_columns[i].colour);
    }
    CString out;
    out.Format("%s|%s|%s", LPCTSTR(JoinNumbers(visible)), LPCTSTR(JoinNumbers(widths)),
               LPCTSTR(JoinNumbers(colours)));
    return out;
}

// Changes only the table, so the list looks the same until ApplyColumns runs. Names, alignments
// and sort kinds are only lent to the dialog. The result is true only after OK with a reported
// change.
bool CNewListCtrl4::Customize(CWnd* parent) {
    CListDefinitionDlg dlg(parent);
    for (int i = 0; i < kMaxColumns; ++i) {
        dlg.m_names[i] = m_columns[i].name;
        dlg.m_widths[i] = m_columns[i].width;
        dlg.m_alignments[i] = m_columns[i].alignment;
        dlg.m_sortKinds[i] = m_columns[i].sortKind;
        dlg.m_colours[i] = m_columns[i].colour;
        dlg.m_visible[i] = m_columns[i].visible;
    }
    dlg.m_nCount = m_nColumnCount;
    // Once rows have states, their background shows the state, so column colours are not offered.
    dlg.m_bOfferColour = m_bRowStates ? 0 : 1;
    if (dlg.DoModal() != IDOK) return false;
    for (int i = 0; i < kMaxColumns; ++i) {
        m_columns[i].visible = dlg.m_visible[i];
        m_columns[i].width = dlg.m_widths[i];
        m_columns[i].colour = dlg.m_colours[i];
    }
    return dlg.m_bChanged != 0;
}

void CNewListCtrl4::ApplyColumns() {
    int shown = 0;
    for (int i = 0; i < m_nColumnCount; ++i) shown += m_columns[i].visible ? 1 : 0;
    SetColumnCount(shown);
    std::vector<int> widths;
    for (int i = 0; i < m_nColumnCount; ++i) {
        const ColumnDef& c = m_columns[i];
        if (!c.visible) continue;
        // The number of widths collected so far is the next display position, so hidden columns
        // leave no gap.
        SetColumn(int(widths.size()), c.name, c.alignment, c.sortKind);
        widths.push_back(c.width);
    }
    if (!widths.empty()) SetColumnWidthsInChars(-1, widths.data());
}

void CNewListCtrl4::SetUpOnPage(CWnd* page, int totalsId, UINT imageStrip, UINT enterCommand,
                                UINT deleteCommand, UINT contextMenu) {
    if (!m_hWnd) return;
    SetFullRowSelect(this);
    LoadImageList(int(imageStrip), 24);
    m_enterCommand = enterCommand;
    m_deleteCommand = deleteCommand;
    m_contextMenuId = int(contextMenu);
    m_frameMenu = 1;
    m_thumbDragRepaint = 1;
    // If the page has no such control, or it is of another class, the list keeps the totals band
    // it had.
    if (auto* band = page ? dynamic_cast<CColumnWnd*>(page->GetDlgItem(totalsId)) : nullptr) {
        m_totals = band;
        band->PlaceBelow(this);
    }
    // SWP_FRAMECHANGED makes Windows recalculate the frame; without it the removed border could
    // stay on screen.
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
}

uint32_t CNewListCtrl4::GetVisibleIdMask() const {
    uint32_t mask = 0;
    // Shifting a 32-bit value by 32 or more is undefined, so ids from 32 on are left out. Columns
    // 0 and 2 visible give 5.
    for (int id = 0; id < m_nColumnCount && id < 32; ++id)
        if (m_columns[id].visible) mask |= 1u << id;
    return mask;
}

// Counts the visible columns before the id: with column 1 hidden, id 2 is at position 1. A hidden
// or unknown id gives -1.
int CNewListCtrl4::GetColumnPosition(int id) const {
    if (id < 0 || id >= m_nColumnCount || !m_columns[id].visible) return -1;
    int position = 0;
    for (int i = 0; i < id; ++i) position += m_columns[i].visible ? 1 : 0;
    return position;
}

int CNewListCtrl4::GetColumnId(int position) const {
    for (int id = 0; id < m_nColumnCount; ++id)
        if (m_columns[id].visible && position-- == 0) return id;
    return -1;
}

// A column without a text in byId gets an empty one, so the result has exactly one entry for each
// visible column.
void CNewListCtrl4::ToDisplayColumns(const CStringArray& byId, CStringArray& shown) const {
    int count = 0;
    for (int id = 0; id < m_nColumnCount; ++id) count += m_columns[id].visible ? 1 : 0;
    if (shown.GetSize() != count) shown.SetSize(count);
    int position = 0;
    for (int id = 0; id < m_nColumnCount; ++id)
        if (m_columns[id].visible) shown[position++] = id < byId.GetSize() ? byId[id] : CString();
}

// ---- Rows ---------------------------------------------------------------------------------

int CNewListCtrl4::SetRow(const CStringArray& texts, int image, DWORD itemData, int row) {
    // The visible columns' texts in display order (invariant 1).
    LPCTSTR shown[kMaxColumns];
    int count = 0;
    for (int id = 0; id < m_nColumnCount; ++id)
        if (m_columns[id].visible) shown[count++] = id < texts.GetSize() ? LPCTSTR(texts[id]) : "";
    // With no visible column there is no cell to write: an existing row still gets its item data,
    // but a new row is not added and the result stays negative.
    if (count == 0) {
        if (row >= 0) SetItemData(row, itemData);
        return row;
    }
    // Text, image and item data of the first cell in one message, the other cells in one more:
    // a fill of many rows spends its time on messages otherwise.
    if (row < 0) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = GetItemCount();
        item.pszText = const_cast<LPSTR>(shown[0]);
        item.iImage = image;
        item.lParam = LPARAM(itemData);
        row = InsertItem(&item);
        if (row < 0) return row;
    } else {
        SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, shown[0], image, 0, 0, LPARAM(itemData));
    }
    if (count > 1) SetRowTexts(row, 1, shown + 1, count - 1);
    return row;
}

// Turns the sort column's id into a position. If that column is hidden, the next visible one takes
// its place: id 1 with columns 0 and 2 visible gives position 1, which is column 2. With none
// after it, the first column is sorted.
void CNewListCtrl4::Sort() {
    int position = 0;
    for (int i = 0; i < m_nSortColumnId && i < m_nColumnCount; ++i) position += m_columns[i].visible ? 1 : 0;
    if (position >= GetColumnCount()) position = 0;
    SortByColumn(position);
}

// The way back from Sort: m_sortColumn is a display position, while the result is an id that stays
// valid when other columns are shown or hidden.
int CNewListCtrl4::GetSortColumnId() const {
    int position = 0;
    for (int id = 0; id < m_nColumnCount; ++id) {
        if (!m_columns[id].visible) continue;
        if (position == m_sortColumn) return id;
        ++position;
    }
    return 0;
}

long long CNewListCtrl4::GetColumnSum(int position) const {
    return SumColumn(position);
}

// States are kept under the item data, not the row number, so they follow their rows through
// sorting. The first call switches the whole list to row states.
void CNewListCtrl4::SetRowState(DWORD itemData, int state) {
    m_bRowStates = 1;
    m_rowStates[itemData] = state;
}

// A row source answers for its own rows; the stored states count only without one. A row with no
// stored state has state 0.
int CNewListCtrl4::LookupRowValue(DWORD itemData) const {
    if (GetRowSource()) return GetRowState(FindItemData(itemData));
    const auto it = m_rowStates.find(itemData);
    return it == m_rowStates.end() ? 0 : it->second;
}

CString CNewListCtrl4::GetItemText(int item, int column) const {
    return CNewListCtrl3::GetItemText(item, column); // the markup list unescapes its cells
}

// Writes the visible columns in display order, captions first. False means that opening or closing
// the file failed.
bool CNewListCtrl4::SaveAsCsv(const char* path) {
    CCsvWriter csv;
    if (!csv.Open(path)) return false;
    const int columns = GetColumnCount();
    for (int c = 0; c < columns; ++c) csv.AddField(GetColumnCaption(c));
    csv.EndLine();
    const int rows = GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The check needs the text as GetItemText returns it, since the first character of a
            // stored cell may belong to markup. Date columns count as numeric here too.
            csv.AddField(GuardCsvText(GetItemText(r, c), GetSortKind(c) != kListSortText));
        }
        csv.EndLine();
    }
    return csv.Close();
}

// ---- Drawing ------------------------------------------------------------------------------

struct CNewListCtrl4::Paint {
    CDC* dc;
    int item;
    RECT bounds;
    COLORREF back;
    COLORREF text;
    CImageList* images;
    UINT imageStyle;
    // Both fonts are made once per row and shared by its cells.
    CXFont normal;
    CXFont bold;
};

void CNewListCtrl4::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An item id of -1 stands for no row, and a change of focus alone needs no drawing.
    if (int(dis->itemID) < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    BuildRowImages(dc);
    Paint p;
    p.dc = dc;
    p.item = int(dis->itemID);
    GetItemRect(p.item, &p.bounds, LVIR_BOUNDS);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    if (selected) {
        p.back = GetThemeColor(ThemeColor::SelectionBack);
        p.text = GetThemeColor(ThemeColor::SelectionText);
    } else {
        const int state = GetRowSource() ? GetRowState(p.item)
                          : m_bRowStates ? LookupRowValue(DWORD(GetItemData(p.item)))
                                         : 0;
        // Only states 0 to 7 have a marker colour; others get a white background.
        p.back = state >= 0 && state < 8 ? GetMarkerColor(unsigned(state)) : kWhite;
        p.text = kBlack;
    }
    p.images = selected ? &m_selectedRowImages : &m_rowImages;
    p.imageStyle = selected ? ILD_BLEND50 : ILD_TRANSPARENT;
    p.normal.CreateLangPointFont(g_listFontSize, GetUiFontName(), dc);
    p.bold.CreateLangBoldPointFont(g_listFontSize, GetUiFontName(), dc);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 1;
    for (int c = 0; c < columns; ++c) DrawCell(p, c);
    dc->RestoreDC(saved);
}

void CNewListCtrl4::DrawCell(Paint& p, int position) {
    CString text = GetCellText(p.item, position);
    // The order is fixed: indent, bold, then at most one colour. Tags written in another order are
    // not all recognised.
    const bool tab = TakeMarkupTag(text, "<tab>");
    const bool bold = TakeMarkupTag(text, "<b>");
    COLORREF colour = p.text;
    if (TakeMarkupTag(text, "<gray>"))
        colour = kGrayText;
    else if (TakeMarkupTag(text, "<red>"))
        colour = kRedText;
    else if (TakeMarkupTag(text, "<green>"))
        colour = kGreenText;
    // A coloured amount stays readable on the dark selection (a lighter red there).
    if (colour != p.text) colour = WithContrast(colour, p.back, kNormalTextContrast);
    const bool bar = StartsWithMarkupTag(text, "<proz>");
    // Unescaping comes after the tag tests, so an escaped bracket in the text cannot be taken for
    // a tag.
    text = " " + UnescapeMarkup(text) + " ";

    // The whole cell: a later column's label rectangle would leave out the room of a cell image.
    CRect r;
    // For column 0, LVIR_BOUNDS would return the whole row, so the label rectangle is taken and
    // its left edge moved to the row's start to include the image.
    GetSubItemRect(p.item, position, position == 0 ? LVIR_LABEL : LVIR_BOUNDS, r);
    const int step = m_imageSize + m_imageSize / 4;
    if (position == 0) r.left = p.bounds.left;
    if (tab) r.left += step;
    p.dc->FillSolidRect(&r, p.back);
    if (position == 0 && (m_smallStripId || m_largeStripId)) {
        const int image = GetItemImage(p.item);
        if (image >= 0 && p.images->GetSafeHandle()) {
            const int top = r.Height() < m_imageSize ? r.top : r.top + (r.Height() - m_imageSize) / 2;
            p.images->Draw(p.dc, image, POINT{r.left, top}, p.imageStyle);
        }
        // The room is kept even when a row has no image, so that the texts line up. With 16-pixel
        // images the step is 16 + 4 = 20.
        r.left += step;
    }
    if (position > 0) r.DeflateRect(3, 0);
    if (bar) {
        // The added blank and the six characters of the tag come before the number, hence 7. At 50
        // percent a cell 200 pixels wide gets a bar of 100; small values still get 5.
        const int percent = std::atoi(text.Mid(7));
        const int width = std::max(5, percent * r.Width() / 100);
        CRect filled(r.left, r.top + 2, r.left + width, r.bottom - 2);
        p.dc->FillSolidRect(&filled, kBarColour);
        return;
    }
    CFont* old = p.dc->SelectObject(bold ? &p.bold : &p.normal);
    p.dc->SetTextColor(colour);
    p.dc->DrawText(text, &r,
                   ListTextAlignment(GetColumnFormat(position)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                       DT_END_ELLIPSIS);
    // The font must leave the device context before DrawItem's fonts are destroyed.
    p.dc->SelectObject(old);
}

BOOL CNewListCtrl4::OnEraseBkgnd(CDC* dc) {
    CNewListCtrl5::OnEraseBkgnd(dc);
    RECT client{}, header{};
    GetClientRect(&client);
    if (CHeaderCtrl* h = GetHeaderCtrl(); h && h->IsWindowVisible()) {
        h->GetWindowRect(&header);
        ScreenToClient(&header);
    }
    // The strips follow the horizontal scrolling: scrolled by 30, a first column 100 wide is
    // filled from -30 to 70. Without a visible header they begin at the top, as header.bottom is
    // still 0.
    int x = -::GetScrollPos(m_hWnd, SB_HORZ);
    for (int c = 0; c < GetColumnCount(); ++c) {
        const RECT strip{x, header.bottom, x + GetColumnWidth(c), client.bottom};
        dc->FillSolidRect(&strip, kWhite);
        x = strip.right;
    }
    return TRUE;
}
