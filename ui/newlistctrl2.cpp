/*
 * Runs a report-style list view whose cells come from the control itself or, when m_source is set,
 * from a row table and the source's texts; the methods that read rows branch on that. The width
 * setters fill m_naturalWidths and end in LayoutColumns, which turns them into real widths and
 * runs again, by a posted message, after the window changes size. The list's own notifications
 * come back to OnChildNotify, the header's arrive in WindowProc. SetColumnCount has to come before
 * SetColumn, and the sort kinds before a sort.
 */
#include "ui/newlistctrl2.h"

#include "core/markupescape.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "platform/win/resources.h"
#include "ui/columnwnd.h"
#include "ui/listcontextmenu.h"
#include "ui/listrowsource.h"
#include "ui/listsortkey.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"

#include <algorithm>
#include <climits>
#include <new>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kCaptionBuffer = 80;
// A COLORREF is 0x00BBGGRR, so this is red 0x14, green 0x50, blue 0xA0: a blue.
constexpr COLORREF kDropLine = 0xA05014;

// The band's alignment code of a column format: 0 left, 1 centre, 2 right.
int BandAlignment(int format) {
    // The list view's own values are 1 for right and 2 for centre, the reverse of the band's
    // codes, so a format can't be handed to the band as it stands.
    if (format & LVCFMT_RIGHT) return 2;
    if (format & LVCFMT_CENTER) return 1;
    return 0;
}

bool KeyDown(int key) {
    // The top bit means held. GetKeyState answers as of the message being handled, so a key
    // released after that message was queued still counts as down.
    return (::GetKeyState(key) & 0x8000) != 0;
}

} // namespace

CNewListCtrl2::CNewListCtrl2() = default;

CNewListCtrl2::~CNewListCtrl2() = default;

// ---- Slots -------------------------------------------------------------------------------------

CString CNewListCtrl2::GetItemText(int item, int column) const {
    // Sorting, measuring and sums call this virtual slot, so a derived list that changes the text
    // here changes all three together.
    return GetCellText(item, column);
}

int CNewListCtrl2::GetTextWidth(int item, int column) {
    return GetStringWidth(GetItemText(item, column));
}

// Callers check m_totals first. Columns from kMaxCells on have no cell in the band, which is why
// the other band accesses test the column against that limit.
void CNewListCtrl2::EmptyBandCells(int count) {
    m_totals->m_cellCount = std::min(count, CColumnWnd::kMaxCells);
    for (int i = 0; i < m_totals->m_cellCount; ++i) m_totals->m_cellText[i].Empty();
}

// Both arrays are replaced by zeroed ones even when the count stays the same, so sort kinds and
// natural widths have to be set again after every call.
void CNewListCtrl2::SetColumnCount(int count) {
    count = std::max(count, 0);
    TextsChanged();
    if (m_totals && count >= m_columnCount) EmptyBandCells(count);
    m_sortKinds.reset(count ? new int[size_t(count)]() : nullptr);
    m_naturalWidths.reset(count ? new int[size_t(count)]() : nullptr);
    if (count == m_columnCount) return;
    // Columns leave and join at the right end: going from 5 to 3 deletes column 4, then 3, so the
    // indexes of the columns that stay don't shift.
    const int old = m_columnCount;
    while (m_columnCount > count) DeleteColumn(--m_columnCount);
    if (m_totals && count < old) EmptyBandCells(count);
    while (m_columnCount < count) {
        InsertColumn(m_columnCount, "", LVCFMT_LEFT, -1, m_columnCount);
        ++m_columnCount;
    }
}

// ---- Columns -----------------------------------------------------------------------------------

BOOL CNewListCtrl2::SetColumn(int column, const char* caption, int format, int sortKind) {
    // Besides refusing unknown columns, this keeps the write to m_sortKinds inside its array,
    // which has exactly m_columnCount entries.
    if (column < 0 || column >= m_columnCount) return FALSE;
    m_sortKinds[size_t(column)] = sortKind;
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(caption ? caption : "");
    c.fmt = format;
    CListCtrl::SetColumn(column, &c);
    if (m_totals && column < CColumnWnd::kMaxCells) m_totals->m_cellAlign[column] = BandAlignment(format);
    return TRUE;
}

int CNewListCtrl2::SetColumnsFromStrings(int baseId) {
    for (int i = 0; i < m_columnCount; ++i) {
        CString caption;
        // A caption that loads also resets the column to left-aligned and sort kind 0, so call
        // this before giving columns their own format or kind. An id without text leaves its
        // column alone.
        if (LoadText(caption, UINT(baseId + i))) SetColumn(i, caption, LVCFMT_LEFT, 0);
    }
    return 1;
}

CString CNewListCtrl2::GetColumnCaption(int column) const {
    char buffer[kCaptionBuffer] = {};
    LVCOLUMN c{};
    c.mask = LVCF_TEXT;
    c.pszText = buffer;
    // The closing zero takes one place, so a caption longer than 79 characters comes back cut.
    c.cchTextMax = kCaptionBuffer;
    if (!GetColumn(column, &c)) return CString();
    return CString(buffer);
}

int CNewListCtrl2::GetColumnFormat(int column) const {
    LVCOLUMN c{};
    c.mask = LVCF_FMT;
    if (!GetColumn(column, &c)) return LVCFMT_LEFT;
    // The format word can carry other bits, such as those for header images; only the
    // justification is kept, so callers may compare the result directly.
    return c.fmt & LVCFMT_JUSTIFYMASK;
}

int CNewListCtrl2::GetSortKind(int column) const {
    return column >= 0 && column < m_columnCount ? m_sortKinds[size_t(column)] : 0;
}

// ---- Rows and cells ----------------------------------------------------------------------------

int CNewListCtrl2::AddItem(const char* text, int image, int position) {
    // Null needs no escaping; AddMarkupItem turns it into an empty text.
    if (!HasEscapedCells() || !text) return AddMarkupItem(text, image, position);
    return AddMarkupItem(EscapeMarkup(text), image, position);
}

BOOL CNewListCtrl2::SetCellText(int item, int column, const char* text) {
    if (!HasEscapedCells() || !text) return SetCellMarkup(item, column, text);
    return SetCellMarkup(item, column, EscapeMarkup(text));
}

int CNewListCtrl2::AddMarkupItem(const char* text, int image, int position) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // A negative position appends: with 7 rows the new one gets index 7.
    item.iItem = position < 0 ? GetItemCount() : position;
    item.pszText = const_cast<LPSTR>(text ? text : "");
    item.iImage = image;
    return InsertItem(&item);
}

BOOL CNewListCtrl2::SetCellMarkup(int item, int column, const char* text) {
    if (m_source) {
        if (item < 0 || size_t(item) >= m_rows.size() || column < 0) return FALSE;
        // The key is the row's item data, not its index, so the entry still belongs to the same
        // row after a sort. Rows with equal item data share one entry.
        m_cellOverrides[{m_rows[size_t(item)].data, column}] = text ? text : "";
        // This has to come before Update, or the repaint could still use the texts kept for this
        // row.
        TextsChanged();
        Update(item);
        return TRUE;
    }
    return SetItemText(item, column, text ? text : "");
}

CString CNewListCtrl2::GetCellText(int item, int column) const {
    if (m_source) {
        const CStringArray& texts = RowTexts(item);
        return column >= 0 && column < texts.GetSize() ? texts[column] : CString();
    }
    // Most cells fit the stack buffer; longer ones are read whole, so an export or a sort sees
    // the text the user typed, however long.
    char buffer[512];
    buffer[0] = 0;
    LVITEM lv{};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = int(sizeof buffer);
    const int n = int(::SendMessage(m_hWnd, LVM_GETITEMTEXT, WPARAM(item), reinterpret_cast<LPARAM>(&lv)));
    // A result of 511 characters fills the buffer and may be a cut text, so it is read again
    // whole; up to 510 the text is known to be complete.
    if (n >= 0 && n < int(sizeof buffer) - 1) return CString(buffer, n);
    return CListCtrl::GetItemText(item, column);
}

int CNewListCtrl2::GetItemImage(int item) const {
    return GetCellImage(item, 0);
}

int CNewListCtrl2::GetCellImage(int item, int column) const {
    if (m_source) {
        // Called for its side effect: it brings m_cachedImage to this row, so it must run before
        // the next line reads it. With a source only column 0 has a picture.
        RowTexts(item);
        return column == 0 && item >= 0 && size_t(item) < m_rows.size() ? m_cachedImage : -1;
    }
    LVITEM lv{};
    lv.mask = LVIF_IMAGE;
    lv.iItem = item;
    lv.iSubItem = column;
    return GetItem(&lv) ? lv.iImage : -1;
}

long long CNewListCtrl2::SumColumn(int column) const {
    if (column < 0 || column >= m_columnCount) return 0;
    long long sum = 0;
    // A source that knows the total spares the list from fetching every row's text.
    if (m_source && m_source->GetColumnSum(column, sum)) return sum;
    for (int i = 0, n = GetItemCount(); i < n; ++i) {
        long long v = ListAmountKey(GetItemText(i, column));
        // Held at the limits: a sum of amounts never wraps into a plausible small one.
        if (__builtin_add_overflow(sum, v, &sum)) sum = v < 0 ? LLONG_MIN : LLONG_MAX;
    }
    return sum;
}

// ---- Images ------------------------------------------------------------------------------------

void CNewListCtrl2::ReleaseOwnImages() {
    // The list view must not keep a handle of a list that is about to be deleted.
    HIMAGELIST own = m_ownImages.GetSafeHandle();
    if (!own) return;
    // Both slots are checked because LoadImageList uses the small one and LoadImageListSized the
    // normal one. A list set by someone else stays in place.
    for (int slot : {LVSIL_NORMAL, LVSIL_SMALL})
        if (CImageList* held = GetImageList(slot); held && held->GetSafeHandle() == own)
            SetImageList(nullptr, slot);
    m_ownImages.DeleteImageList();
}

CImageList* CNewListCtrl2::LoadImageList(int bitmapId, int colourDepth) {
    // Id 0 loads nothing and only reports the small image list now in use, which may be null.
    if (bitmapId == 0) return GetImageList(LVSIL_SMALL);
    CBitmap bitmap;
    // A bitmap that can't be loaded leaves the images as they were.
    if (!bitmap.Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId)))) return nullptr;
    ReleaseOwnImages();
    BITMAP info{};
    bitmap.GetBitmap(&info);
    // The default depth of 24 gives ILC_COLOR24 whatever the bitmap is. With 256 an 8-bit bitmap
    // gets ILC_COLOR8, while one of 24 bits or more still gets ILC_COLOR24.
    UINT flags = ILC_COLOR4;
    if (colourDepth == 24 || info.bmBitsPixel >= 24 || info.bmPlanes == 3)
        flags = ILC_COLOR24;
    else if (colourDepth == 256)
        flags = ILC_COLOR8;
    if (!m_ownImages.Create(16, 16, flags | ILC_MASK, 4, 4)) return nullptr;
    m_ownImages.Add(&bitmap, kKeyColor);
    SetImageList(&m_ownImages, LVSIL_SMALL);
    return &m_ownImages;
}

void CNewListCtrl2::LoadImageListSized(int bitmapId, int cx, int cy) {
    CNewBitmapX bitmap;
    bitmap.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId)));
    if (!bitmap.GetSafeHandle()) return;
    ReleaseOwnImages();
    if (!m_ownImages.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 4, 4)) return;
    SIZE size = bitmap.GetSize();
    // The width is scaled in proportion so the pictures stay whole: a 64 x 16 strip for cy = 32
    // becomes 128 x 32, four pictures at cx = 32.
    if (size.cy != cy && size.cy > 0) bitmap.ScaleTo(MulDiv(size.cx, cy, size.cy), cy);
    m_ownImages.Add(&bitmap, kKeyColor);
    SetImageList(&m_ownImages, LVSIL_NORMAL);
}

void SetFullRowSelect(CListCtrl* list) {
    list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    // AutoSizeColumns reads LVS_EX_SUBITEMIMAGES to reserve picture room in every column, so set
    // this style before measuring.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
}

void DrawListDropLine(CDC* dc, const RECT& bounds, int right) {
    CPen dotted(PS_DOT, 1, kDropLine);
    CPen* old = dc->SelectObject(&dotted);
    dc->MoveTo(bounds.left + 5, bounds.top);
    dc->LineTo(right - 5, bounds.top);
    // The pen is destroyed when the function ends and must not be selected in the device context
    // then.
    dc->SelectObject(old);
}

int AddItemFromStringId(CNewListCtrl2* list, int stringId) {
    CString text;
    // The result isn't looked at, so a row is added even when the text can't be loaded. AddItem
    // then escapes the text if the list reads markup.
    LoadText(text, UINT(stringId));
    return list->AddItem(text);
}

// ---- Widths ------------------------------------------------------------------------------------

int CNewListCtrl2::GetNaturalWidth(int column) const {
    return m_naturalWidths && column >= 0 && column < m_columnCount ? m_naturalWidths[size_t(column)] : 0;
}

void CNewListCtrl2::FinishNaturalWidths(int stretchColumn) {
    // Room for the check box. The callers have just computed the widths anew, so the 20 pixels
    // don't add up over repeated calls.
    if (m_checkBoxColumn && m_columnCount > 0) m_naturalWidths[0] += 20;
    m_stretchColumn = stretchColumn;
    // Negative sizes make LayoutColumns ask the window for its client area.
    LayoutColumns(-1, -1);
    if (m_hWnd) UpdateWindow();
}

void CNewListCtrl2::AutoSizeColumns(int stretchColumn) {
    if (!m_naturalWidths) return;
    const int rows = GetItemCount();
    // The first column's texts stand right of the row's picture; with pictures in the cells every
    // column keeps room for one, drawn or not.
    const bool cellPictures = (GetExtendedStyle() & LVS_EX_SUBITEMIMAGES) != 0;
    int picture = 0;
    if (CImageList* images = GetImageList(LVSIL_SMALL); images && images->GetSafeHandle()) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
        // 16-pixel pictures reserve 20 pixels.
        picture = cx + 4;
    }
    for (int c = 0; c < m_columnCount; ++c) {
        // The widest of caption, cells and total wins. With 16-pixel pictures, a 40-pixel caption
        // asks for 60 and a 100-pixel text in column 0 for 100 + 20 + 20 = 140. Every cell is
        // measured, so the time grows with rows times columns.
        int width = GetStringWidth(GetColumnCaption(c)) + 20;
        for (int r = 0; r < rows; ++r)
            width = std::max(width, GetTextWidth(r, c) + 20 + (c == 0 || cellPictures ? picture : 0));
        if (m_totals && c < CColumnWnd::kMaxCells)
            width = std::max(width, GetStringWidth(m_totals->m_cellText[c] + "XX"));
        m_naturalWidths[size_t(c)] = width;
    }
    FinishNaturalWidths(stretchColumn);
}

void CNewListCtrl2::SetColumnWidthsFromTexts(int stretchColumn, const char** texts) {
    if (!texts) return AutoSizeColumns(stretchColumn);
    // No columns, nothing to size. Otherwise the array must have an entry for each column; a null
    // entry counts as an empty text.
    if (!m_naturalWidths) return;
    for (int c = 0; c < m_columnCount; ++c)
        m_naturalWidths[size_t(c)] = GetStringWidth(texts[c] ? texts[c] : "") + (c == 0 ? 30 : 14);
    FinishNaturalWidths(stretchColumn);
}

void CNewListCtrl2::SetColumnWidthsInChars(int stretchColumn, const int* characterCounts) {
    if (!characterCounts) return AutoSizeColumns(stretchColumn);
    if (!m_naturalWidths) return;
    // Four digits are measured and divided to get one character's width: 28 pixels give 7, so 10
    // characters ask for 84 pixels, or 100 in the first column. The array needs one count per
    // column.
    const int perChar = GetStringWidth("0000") / 4;
    for (int c = 0; c < m_columnCount; ++c)
        m_naturalWidths[size_t(c)] = perChar * characterCounts[c] + (c == 0 ? 30 : 14);
    FinishNaturalWidths(stretchColumn);
}

void CNewListCtrl2::LayoutColumns(int cx, int cy) {
    // Asked from the system once, on the first layout, then kept.
    if (m_scrollBarWidth < 0) m_scrollBarWidth = ::GetSystemMetrics(SM_CXHSCROLL);
    // Once the user has dragged a divider, m_userResized ends every layout here, including those
    // asked for by the width setters.
    if (!m_naturalWidths || m_userResized || !m_hWnd) return;
    long long sum = 0;
    for (int c = 0; c < m_columnCount; ++c) sum += m_naturalWidths[size_t(c)];
    // All widths zero means nothing was measured yet; it would also be the divisor below.
    if (sum == 0) return;
    RECT client{0, 0, cx, cy};
    if (cx < 0 || cy < 0) GetClientRect(&client);
    if (client.right - client.left == 0) return;
    // Room for a vertical scroll bar is kept whether one is showing or not, so rows added later
    // don't push the columns into horizontal scrolling.
    if (client.right - m_scrollBarWidth > client.left) client.right -= m_scrollBarWidth;
    if (m_totals) m_totals->m_scrollOffset = 0;
    const int available = client.right - client.left;
    const bool spread = sum < available;
    const double factor = double(available) / double(sum);
    for (int c = 0; c < m_columnCount; ++c) {
        // Natural widths 100, 200 and 100 in 600 available pixels: without a stretch column the
        // factor 1.5 gives 150, 300 and 150; with column 1 stretched it gets 200 + 200 - 2 = 398
        // and the others stay. When the sum doesn't fit, every column keeps its natural width and
        // the list scrolls sideways.
        int width = m_naturalWidths[size_t(c)];
        if (spread && m_stretchColumn < 0)
            width = int(width * factor);
        else if (spread && c == m_stretchColumn)
            width = std::max(0, int(width + (available - sum) - 2));
        if (m_totals && c < CColumnWnd::kMaxCells) m_totals->m_cellWidth[c] = width;
        if (GetColumnWidth(c) != width) SetColumnWidth(c, width);
    }
    if (spread && m_totals && m_totals->m_hWnd) {
        m_totals->Invalidate(TRUE);
        m_totals->UpdateWindow();
    }
}

LRESULT CNewListCtrl2::OnRelayout(WPARAM wParam, LPARAM lParam) {
    if (m_columnCount > 0 && m_naturalWidths) LayoutColumns(int(wParam), int(lParam));
    return 0;
}

// ---- Selection ---------------------------------------------------------------------------------

int CNewListCtrl2::GetNextSelected(int* position) const {
    if (m_source) { // the list view keeps only the states that are set: no walk over every row
        // The search starts after the given row, so -1 begins at the top.
        const int found = GetNextItem(position ? *position : -1, LVNI_SELECTED);
        if (position) *position = found;
        return found;
    }
    const int count = GetItemCount();
    int from = (position && *position != -1) ? *position + 1 : 0;
    // Past the last row -1 is returned but *position keeps its value, so a loop should test the
    // returned row, not *position. Start with *position = -1; a null pointer always finds the
    // first selected row.
    if (position && *position >= count - 1 && *position != -1) return -1;
    int found = -1;
    for (int i = std::max(from, 0); i < count; ++i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            found = i;
            break;
        }
    if (position) *position = found;
    return found;
}

int CNewListCtrl2::FindItemData(DWORD data) const {
    if (m_source) {
        // A walk from the top in both cases: with duplicate item data the first row wins, and the
        // cost grows with the row count.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].data == data) return int(i);
        return -1;
    }
    for (int i = 0, n = GetItemCount(); i < n; ++i)
        if (DWORD(GetItemData(i)) == data) return i;
    return -1;
}

void CNewListCtrl2::SelectOnly(int item) {
    const int count = GetItemCount();
    // A row past the end changes nothing, while a negative one clears the whole selection.
    if (item >= count) return;
    if (m_source) {
        // Index -1 addresses all rows in one call, which avoids a walk over a large row table.
        SetItemState(-1, 0, LVIS_SELECTED);
        if (item >= 0) SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        UpdateWindow();
        return;
    }
    for (int i = 0; i < count; ++i) {
        UINT state = i == item ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        // Rows already in the wanted state are skipped, so they cause no change notifications and
        // no messages to the parent.
        if ((GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED) & (LVIS_SELECTED | LVIS_FOCUSED)) != state)
            SetItemState(i, state, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UpdateWindow();
}

void CNewListCtrl2::SelectAndShow(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    const int top = GetTopIndex();
    // Scrolls only when the row is out of view: with top row 10 and 20 rows per page, rows 10 to
    // 29 stay where they are.
    if (item < top || item >= top + GetCountPerPage()) EnsureVisible(item, FALSE);
    SelectOnly(item);
}

// ---- Sorting -----------------------------------------------------------------------------------

int CALLBACK CompareListItems(LPARAM index1, LPARAM index2, LPARAM list) {
    // SortItemsEx passes row indexes, not item data, so the texts can be read directly. Both are
    // fetched anew at each comparison, which is why SortByColumn prefers keys made beforehand.
    auto* self = reinterpret_cast<CNewListCtrl2*>(list);
    const int column = self->m_sortColumn;
    CString a = self->GetItemText(int(index1), column);
    CString b = self->GetItemText(int(index2), column);
    // A list without columns has no sort kinds; its texts are compared without regard to case.
    if (self->GetColumnCount() == 0) {
        int c = a.CompareNoCase(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int kind = self->GetSortKind(column);
    return CompareListSortKeys(kind, MakeListSortKey(kind, a), MakeListSortKey(kind, b), index1, index2,
                               self->m_stableTies != 0);
}

namespace {

int CALLBACK CompareKeyed(LPARAM index1, LPARAM index2, LPARAM param) {
    // The indexes are positions in the key table, which works because SortByColumn adds the keys
    // in row order.
    return reinterpret_cast<const ListSortColumn*>(param)->Compare(index1, index2);
}

} // namespace

bool CNewListCtrl2::SortByColumn(int column) {
    if (column < 0 || (m_columnCount > 0 && column >= m_columnCount)) return false;
    // Set before the sort starts, as CompareListItems reads the column from here.
    m_sortColumn = column;
    if (m_source) return SortSourceRows(column);
    const int kind = GetSortKind(column);
    // Kinds outside this range, and lists without columns, take the slower comparator.
    if (m_columnCount == 0 || kind < kListSortText || kind > kListSortTimeDesc)
        return SortItemsEx(CompareListItems, DWORD_PTR(this)) != FALSE;
    // The keys are taken once per row instead of twice per comparison; the order is the same.
    ListSortColumn keys(kind, m_stableTies != 0);
    try {
        const int n = GetItemCount();
        keys.Reserve(size_t(n));
        for (int i = 0; i < n; ++i) keys.Add(GetItemText(i, column));
    } catch (const std::bad_alloc&) {
        // Without memory for the keys the sort still runs, reading texts at each comparison.
        return SortItemsEx(CompareListItems, DWORD_PTR(this)) != FALSE;
    }
    return SortItemsEx(CompareKeyed, DWORD_PTR(&keys)) != FALSE;
}

void CNewListCtrl2::OnColumnClick(NMLISTVIEW* notify) {
    // No direction toggle: every click sorts the column's own way.
    SortByColumn(notify->iSubItem);
    // The page stores the user's sort now, before a page made next can read it.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_LIST_SORTED, 0, LPARAM(GetDlgCtrlID()));
}

// ---- Notifications -----------------------------------------------------------------------------

void CNewListCtrl2::OnItemChanged(const NMLISTVIEW* nm) {
    // While m_quietStates is set, state changes go unreported.
    if (!(nm->uChanged & LVIF_STATE) || m_quietStates) return;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    const LPARAM id = LPARAM(GetDlgCtrlID());
    // The exclusive or leaves the bits that changed. If only the focus moves, the selection
    // message is left out and just the state message is posted; a row losing its selection posts
    // -1.
    if ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED)
        ::PostMessage(parent, WM_LIST_SELCHANGED, WPARAM((nm->uNewState & LVIS_SELECTED) ? nm->iItem : -1),
                      id);
    if (nm->uNewState != nm->uOldState) ::PostMessage(parent, WM_LIST_STATECHANGED, WPARAM(nm->iItem), id);
}

BOOL CNewListCtrl2::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // Only notifications from this very window are taken. TRUE ends the handling, FALSE leaves
        // the notification to the parent.
        if (nm && nm->hwndFrom == m_hWnd) {
            // The source answers first, so what it takes doesn't reach the cases below.
            if (m_source && AnswerSourceNotify(nm, pResult)) return TRUE;
            switch (nm->code) {
            case LVN_ITEMCHANGED:
                OnItemChanged(reinterpret_cast<NMLISTVIEW*>(lParam));
                return FALSE; // the parent may watch it too
            case LVN_DELETEALLITEMS:
                // No LVN_DELETEITEM per row: emptying a list of 100,000 rows would send as many.
                if (pResult) *pResult = TRUE;
                return TRUE;
            case LVN_INSERTITEM:
                // Taken here: no page watches it, and a fill would search the parent's maps per row.
                if (pResult) *pResult = 0;
                return TRUE;
            case LVN_COLUMNCLICK:
                OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam));
                if (pResult) *pResult = 0;
                return TRUE;
            case NM_RCLICK:
                if (pResult) *pResult = 0;
                // Without a menu of its own the list leaves the right click to the parent.
                if (!m_contextMenuId) return FALSE;
                OnContextMenu();
                return TRUE;
            default:
                break;
            }
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

bool CNewListCtrl2::OnHeaderNotify(NMHDR* header, LRESULT*) {
    // Both the ANSI and the Unicode code are tested, as the header may send either. Returning
    // false lets WindowProc pass the notification on, so the drag itself still works.
    if (header->code == UINT(HDN_BEGINTRACKA) || header->code == UINT(HDN_BEGINTRACKW)) m_userResized = 1;
    return false;
}

// ---- Context menu ------------------------------------------------------------------------------

void CNewListCtrl2::OnContextMenu() {
    POINT screen{};
    ::GetCursorPos(&screen);
    POINT client = screen;
    ScreenToClient(&client);
    int hit = HitTest(CPoint(client));
    // A right click marks the row without changing the selection.
    if (hit >= 0) SetSelectionMark(hit);
    ShowContextMenu(screen);
}

void CNewListCtrl2::ShowContextMenu(POINT screen) {
    ListContextMenu menu;
    menu.menuId = UINT(m_contextMenuId);
    // Without a command target the parent window owns the menu, while commandTarget stays null.
    menu.owner = m_commandTarget ? m_commandTarget : GetParent();
    menu.commandTarget = m_commandTarget;
    menu.frameMenu = m_frameMenu != 0;
    TrackListContextMenu(menu, screen);
}

// ---- Keys --------------------------------------------------------------------------------------

bool CNewListCtrl2::PostKeyCommand(UINT command) {
    // Command 0 means not configured; false lets the caller try the next meaning of the key or
    // pass it on.
    if (!command) return false;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, WPARAM(command), 0);
    return true;
}

UINT CNewListCtrl2::LookupKey(DWORD key) {
    // The last hit is remembered, so a key held down is looked up once. A miss is searched again
    // each time, so a key added later is found; entries already used must not change places,
    // because the kept index would point at another command.
    if (key != m_keyMap.lastKey || m_keyMap.lastIndex < 0) {
        m_keyMap.lastKey = key;
        m_keyMap.lastIndex = -1;
        for (INT_PTR i = 0; i < m_keyMap.keys.GetSize(); ++i)
            if (m_keyMap.keys[i] == key) {
                m_keyMap.lastIndex = int(i);
                break;
            }
    }
    const int i = m_keyMap.lastIndex;
    // The bounds check covers a command array shorter than the key array.
    return i >= 0 && i < m_keyMap.commands.GetSize() ? UINT(m_keyMap.commands[i]) : 0;
}

BOOL CNewListCtrl2::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN || msg->hwnd != m_hWnd) return CListCtrl::PreTranslateMessage(msg);
    const int key = int(msg->wParam);
    // Delete and Enter are tested before the modifiers, so they post their commands with Ctrl or
    // Shift held too.
    if (key == VK_DELETE && m_deleteCommand) return PostKeyCommand(m_deleteCommand);
    if (key == VK_RETURN && m_enterCommand) return PostKeyCommand(m_enterCommand);
    if (KeyDown(VK_CONTROL)) {
        if ((key == VK_INSERT || key == 'C') && PostKeyCommand(m_copyCommand)) return TRUE;
        if (key == 'V' && PostKeyCommand(m_pasteCommand)) return TRUE;
        // With Ctrl held the key map is not consulted, so Ctrl with a mapped key doesn't fire its
        // command.
        return CListCtrl::PreTranslateMessage(msg);
    }
    if (key == VK_INSERT && KeyDown(VK_SHIFT) && PostKeyCommand(m_pasteCommand)) return TRUE;
    // Shift+Insert without a paste command also ends up here and may be mapped as plain Insert.
    if (PostKeyCommand(LookupKey(DWORD(key)))) return TRUE;
    return CListCtrl::PreTranslateMessage(msg);
}

// ---- Window messages ---------------------------------------------------------------------------

void CNewListCtrl2::OnDestroy() {
    ReleaseOwnImages();
}

void CNewListCtrl2::ShowCutTextTips(int column) {
    // One column at a time: a second call replaces the earlier tips.
    m_cutTextTips = std::make_unique<CCutTextTips>(this, column);
}

bool CNewListCtrl2::IsCellTextCut(int item, int column) {
    // The 12 pixels stand for the cell's margins: a 90-pixel text in a 100-pixel column counts as
    // cut, since 102 > 100.
    return m_hWnd && item >= 0 && item < GetItemCount() &&
           GetStringWidth(GetItemText(item, column)) + 12 > GetColumnWidth(column);
}

LRESULT CNewListCtrl2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_cutTextTips && (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE || message == WM_LBUTTONDOWN ||
                          message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK))
        m_cutTextTips->Relay(message, wParam, lParam);
    switch (message) {
    case WM_LIST_RELAYOUT:
        return OnRelayout(wParam, lParam);
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        CHeaderCtrl* header = GetHeaderCtrl();
        LRESULT result = 0;
        // The header is a child of the list, so its notifications arrive here. When the hook
        // returns true, the list view never sees them.
        if (nm && header && nm->hwndFrom == header->m_hWnd && OnHeaderNotify(nm, &result)) return result;
        break;
    }
    case WM_SIZE: {
        LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        RECT now{};
        GetWindowRect(&now);
        // A scroll bar that appears or goes changes the client size but not the window rectangle.
        // Such a WM_SIZE posts no layout, so a layout can't keep triggering the next one.
        if (!::EqualRect(&now, &m_lastWindowRect)) {
            m_lastWindowRect = now;
            RECT client{};
            GetClientRect(&client);
            // Posted, so the widths change only after the current size handling has finished.
            PostMessage(WM_LIST_RELAYOUT, WPARAM(client.right), LPARAM(client.bottom));
        }
        return r;
    }
    case WM_HSCROLL: {
        LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        if (m_totals && m_totals->m_hWnd) {
            // Read after the base class has scrolled, so the band gets the new position and moves
            // with the columns.
            m_totals->m_scrollOffset = ::GetScrollPos(m_hWnd, SB_HORZ);
            m_totals->Invalidate(TRUE);
            m_totals->UpdateWindow();
        }
        return r;
    }
    case WM_VSCROLL: {
        LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        // The left button being down stands for a thumb drag; only then is the whole list
        // repainted at each step.
        if (m_thumbDragRepaint && GetWindowsVersionCode() > 4 && KeyDown(VK_LBUTTON)) {
            Invalidate(TRUE);
            UpdateWindow();
        }
        return r;
    }
    case WM_MOUSEWHEEL: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Wheel messages carry screen coordinates, unlike other mouse messages, so they are
        // converted before the test.
        ScreenToClient(&p);
        RECT client{};
        GetClientRect(&client);
        // A wheel turned over another window is not this list's to scroll.
        if (!::PtInRect(&client, p)) return 0;
        break;
    }
    case WM_DESTROY: {
        // The tips go first, while the window they were made for still exists; the images follow
        // once the base class has handled the message.
        m_cutTextTips.reset();
        LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        OnDestroy();
        return r;
    }
    default:
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
