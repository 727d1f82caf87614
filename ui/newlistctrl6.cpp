/*
 * Runs a virtual report list whose rows live in m_data, while the list view knows only their
 * number and asks OnGetDispInfo for texts, images and check marks. Callers pass display rows, and
 * m_data.DataRow turns them into stored rows before flags or images are read. SetColumnWidths and
 * AutoSizeColumns record natural widths; LayoutColumns fits them to the window, and OnSize posts a
 * message to repeat that until the user drags a column divider. Changes of selection and state,
 * and key commands, are posted to the parent, so it handles them after the list has finished its
 * own work. While m_redraw is 0, the row methods change the data without repainting the rows.
 */
#include "ui/newlistctrl6.h"

#include "platform/mfc/cheaderctrl.h"
#include "ui/columnwnd.h"
#include "ui/listcontextmenu.h"
#include "ui/newbitmapx.h"
#include "ui/newdialog.h"
#include "ui/theme.h"

#include <algorithm>
#include <cstring>

// The reflected entries of the message map handle notifications that Windows sends to the parent,
// so the list answers them itself and a dialog needs no code for them. WM_MEASUREITEM comes back
// the same way, offset by WM_REFLECT_BASE.
IMPLEMENT_DYNAMIC(CNewListCtrl6, CListCtrl)

BEGIN_MESSAGE_MAP(CNewListCtrl6, CListCtrl)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(LVN_ODFINDITEMA, OnFindItem)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
AFX_WM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM,
             self->OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
             return TRUE;)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_LIST_RELAYOUT, OnRelayout)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

CNewListCtrl6::CNewListCtrl6()
    : m_defaultRowBitmap(GetThemeValue(ThemeValue::SmallImages)),
      m_rowBitmap(GetThemeValue(ThemeValue::Symbols)) {
    // A negative size means that none has been chosen; it has to be settled before the metrics
    // below are read.
    if (g_virtualListFontSize < 0) g_virtualListFontSize = 90;
    m_symbolImages = new CNewImageList;
    m_secondImages = new CNewImageList;
    m_rowImages = new CNewImageList;
    m_stateImages = new CImageList;

    // The check-box pictures grow with the list font (never below 16 pixels).
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, g_virtualListFontSize);
    // Four fifths of the text height: a height of 25 gives 20 pixels, while a height of 16 would
    // give 12 and is raised to 16.
    m_stateImageSize = std::max(16, 4 * int(tm.tmHeight) / 5);
    CNewBitmapX bitmap;
    // Without the bitmap the state image list stays empty, but m_stateImageSize is already set, so
    // the click test in OnLButtonDown still has its size.
    if (!bitmap.LoadBitmap(kListCheckBitmap)) return;
    SIZE size = bitmap.GetSize();
    if (size.cy <= 0) return;
    if (m_stateImageSize > 16) {
        // The strip keeps its proportions: 96 x 16 becomes 120 x 20 for a picture size of 20.
        bitmap.Resize(kKeyColor, size.cx * m_stateImageSize / size.cy, m_stateImageSize);
        size = bitmap.GetSize();
    }
    if (m_stateImages->Create(m_stateImageSize, m_stateImageSize, ILC_COLOR24 | ILC_MASK, size.cx / 16, 1))
        m_stateImages->Add(&bitmap, kKeyColor);
}

// The list owns these image lists and its font. The totals window, the command target and the
// frame menu are not deleted here, so whoever made them must release them.
CNewListCtrl6::~CNewListCtrl6() {
    delete m_symbolImages;
    delete m_secondImages;
    delete m_rowImages;
    delete m_stateImages;
    delete m_listFont;
}

BOOL CNewListCtrl6::SubclassList(int controlId, CWnd* parent) {
    if (!SubclassDlgItem(UINT(controlId), parent)) return FALSE;
    ModifyStyle(WS_BORDER, LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    const DWORD ex = GetExtendedStyle();
    // The check-box flag comes from the style the control was given in its dialog and is read
    // once, so a later change of that style does not reach m_checkBoxes.
    m_checkBoxes = (ex & LVS_EX_CHECKBOXES) ? 1 : 0;
    SetExtendedStyle(ex | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    m_thumbDragRepaint = 1;
    delete m_listFont;
    m_listFont = new CXFont;
    m_listFont->CreateLangPointFont(g_virtualListFontSize, GetUiFontName());
    // The control keeps using this handle, so m_listFont has to live as long as the window does.
    // The message also passes through OnSetFont, which makes the list measure its rows for the new
    // font.
    SendMessage(WM_SETFONT, WPARAM(m_listFont->GetSafeHandle()), FALSE);
    return TRUE;
}

// ---- Rows and columns -------------------------------------------------------------------------

void CNewListCtrl6::RedrawAllRows() {
    const int count = m_data.GetRowCount();
    // The flag stops the list view from repainting everything because of the count; the rows are
    // then invalidated explicitly.
    SetItemCountEx(count, LVSICF_NOINVALIDATEALL);
    RedrawItems(0, count);
}

void CNewListCtrl6::Clear() {
    m_data.ClearRows();
    // The count drops to 0 straight after the rows are gone, so the list view does not ask for
    // rows that no longer exist.
    SetItemCountEx(0, LVSICF_NOINVALIDATEALL);
    if (m_redraw) RedrawAllRows();
    const int savedRedraw = m_redraw;
    m_redraw = 0;
    if (m_totals) {
        m_totals->m_cellCount = 1;
        m_totals->m_cellText[0].Empty();
    }
    // Columns go from the last one down, so the indexes of those still waiting do not shift.
    // Column 0 stays.
    while (m_columnCount > 1) {
        --m_columnCount;
        DeleteColumn(m_columnCount);
        if (m_columnCount < m_data.m_columns.GetSize()) {
            // The column array holds plain pointers, and RemoveAt drops only the pointer, so the
            // texts are deleted first.
            delete static_cast<CStringArray*>(m_data.m_columns[m_columnCount]);
            m_data.m_columns.RemoveAt(m_columnCount);
        }
    }
    // A list that had no column yet gets one, in the list view and in m_data alike, so that both
    // agree on the single column set below.
    while (m_columnCount <= 0) {
        InsertColumn(m_columnCount, "", LVCFMT_LEFT, -1, m_columnCount);
        m_data.AddColumn();
        ++m_columnCount;
    }
    m_columnCount = 1;
    // The arrays per column are parallel; each restarts with exactly one entry, for column 0.
    m_sortKinds.RemoveAll();
    m_columnBacks.RemoveAll();
    m_columnTexts.RemoveAll();
    m_naturalWidths.RemoveAll();
    m_sortKinds.Add(0);
    m_columnBacks.Add(m_listBack);
    m_columnTexts.Add(m_listText);
    m_naturalWidths.Add(0);
    m_stretchColumn = -1;
    if (m_sortColumn < 0 || m_sortColumn >= m_columnCount) m_sortColumn = 0;
    // The caller's redraw setting returns only after columns and arrays match again.
    m_redraw = savedRedraw;
    Invalidate(TRUE);
}

BOOL CNewListCtrl6::SetColumnText(int column, const char* caption, int, int) {
    m_sortKinds.SetAt(column, 0); // the column must have its entries
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    // The list view only reads the caption here, so the cast does not let it be changed; a null
    // caption becomes an empty one.
    col.pszText = const_cast<char*>(caption ? caption : "");
    col.iSubItem = column;
    SetColumn(column, &col);
    if (m_totals && column < CColumnWnd::kMaxCells) m_totals->m_cellAlign[column] = 0;
    return TRUE;
}

int CNewListCtrl6::AppendRow(const char* text, int image, DWORD itemData) {
    const int row = m_data.AddRow(text, image, itemData);
    // The count is updated even when redrawing is off, so a caller can add many rows with m_redraw
    // at 0 and repaint once at the end.
    SetItemCountEx(m_data.GetRowCount(), LVSICF_NOINVALIDATEALL);
    if (m_redraw && Visible()) RedrawItems(row, row);
    return row;
}

// The row is not checked here or in HasIndent; callers must pass a valid display row, as
// ToggleCheck ensures before it calls this.
int CNewListCtrl6::GetCheckState(int displayRow) const {
    return int((m_data.m_flags[m_data.DataRow(displayRow)] & kRowCheckMask) >> kRowCheckShift);
}

BOOL CNewListCtrl6::HasIndent(int displayRow) const {
    return (m_data.m_flags[m_data.DataRow(displayRow)] & kRowIndent) ? TRUE : FALSE;
}

// Replaces the whole flag word, so a caller that means to change one part must merge it with the
// old flags first, as SetCheckState does.
void CNewListCtrl6::SetRowFlags(int displayRow, DWORD flags) {
    const int row = m_data.DataRow(displayRow);
    if (row < m_data.m_flags.GetCount()) m_data.m_flags[row] = flags;
    if (m_redraw && Visible()) RedrawItems(displayRow, displayRow);
}

void CNewListCtrl6::SetCheckState(int displayRow, int state) {
    state = std::clamp(state, 0, 2);
    const DWORD flags = m_data.m_flags[m_data.DataRow(displayRow)];
    // Only the check bits are cleared and set; the indent flag and the rest of the word survive. A
    // state of 5 has been limited to 2 by now and cannot spill into other bits.
    SetRowFlags(displayRow, (flags & ~DWORD(kRowCheckMask)) | DWORD(state) << kRowCheckShift);
}

void CNewListCtrl6::ToggleCheck(int displayRow) {
    if (displayRow < 0 || displayRow >= m_data.GetRowCount()) return;
    const int state = GetCheckState(displayRow);
    // Three states run 0, 1, 2 and back to 0. With two states any state other than 0 goes back to
    // 0, so a stored 2 is cleared as well.
    const int next = m_threeState ? (state + 1) % 3 : (state == 0 ? 1 : 0);
    SetCheckState(displayRow, next);
    if (m_redraw && Visible()) RedrawItems(displayRow, displayRow);
}

// A negative row clears the selection and the focus; a row past the end changes nothing.
void CNewListCtrl6::SelectOnly(int displayRow) {
    if (displayRow >= m_data.GetRowCount()) return;
    // One change for all rows (the list view reports it as row -1), then the row itself; the
    // focus is not part of the all-rows change, so the focused row loses it separately.
    if (GetNextItem(-1, LVNI_SELECTED) >= 0) SetItemState(-1, 0, LVIS_SELECTED);
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0 && focused != displayRow) SetItemState(focused, 0, LVIS_FOCUSED);
    if (displayRow >= 0) SetItemState(displayRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (m_redraw) RedrawItems(0, m_data.GetRowCount());
}

void CNewListCtrl6::EnsureVisibleRow(int displayRow) {
    if (displayRow < 0 || displayRow >= m_data.GetRowCount()) return;
    const int top = GetTopIndex();
    // Scrolls only when the row is outside the full rows shown: with top row 10 and 20 rows per
    // page, rows 10 to 29 stay where they are. The row is selected in either case.
    if (displayRow < top || displayRow >= top + GetCountPerPage()) EnsureVisible(displayRow, FALSE);
    SelectOnly(displayRow);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Returns the first selected display row, or -1 when none is selected.
int CNewListCtrl6::GetSelectedRow() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

// ---- Column widths ----------------------------------------------------------------------------

void CNewListCtrl6::SetColumnWidths(int, const int* characterCounts) {
    if (g_virtualListAvgCharWidth < 0) CalcListRowHeight();
    if (!characterCounts) {
        AutoSizeColumns();
        return;
    }
    const int a = g_virtualListAvgCharWidth;
    for (int i = 0; i < m_columnCount; ++i) {
        // With an average character width of 7, a count of 10 gives 100 pixels in column 0 and 84
        // in the others; check boxes add another 20 to column 0.
        int width = a * characterCounts[i] + (i == 0 ? 30 : 14);
        if (i == 0 && m_checkBoxes) width += 20;
        m_naturalWidths.SetAtGrow(i, UINT(width));
    }
    m_stretchColumn = 0;
    LayoutColumns(-1, -1);
    Update(0);
}

void CNewListCtrl6::AutoSizeColumns() {
    if (g_virtualListAvgCharWidth < 0) CalcListRowHeight();
    const int a = g_virtualListAvgCharWidth;
    // Column 0 takes whatever width is left over when the list is wider than its columns.
    m_stretchColumn = 0;
    for (int i = 0; i < m_columnCount; ++i) {
        char caption[256] = {};
        LVCOLUMN col{};
        col.mask = LVCF_TEXT;
        col.pszText = caption;
        col.cchTextMax = sizeof caption - 1;
        GetColumn(i, &col);
        int width = int(std::strlen(caption)) * a + 25;
        if (i < m_data.GetColumnCount()) {
            int longest = 0;
            // Widths are estimated from character counts, not measured. At 7 pixels a character,
            // the caption "Name" asks for 53 and a longest text of 12 characters for 89; the
            // larger one wins.
            for (const CString& text : m_data.Column(i)) longest = std::max(longest, text.GetLength());
            if (m_data.GetRowCount() > 0) width = std::max(width, longest * a + 5);
        }
        if (m_totals && i < CColumnWnd::kMaxCells)
            width = std::max(width, (m_totals->m_cellText[i].GetLength() + 2) * a + 5);
        if (i == 0 && m_checkBoxes) width += 20;
        m_naturalWidths.SetAtGrow(i, UINT(width));
    }
    LayoutColumns(-1, -1);
    Update(0);
}

void CNewListCtrl6::SetWidthIfChanged(int column, int width) {
    // The totals cell takes the width even when the list's column already has it, so the two stay
    // in step.
    if (m_totals && column < CColumnWnd::kMaxCells) m_totals->m_cellWidth[column] = width;
    if (GetColumnWidth(column) != width) SetColumnWidth(column, width);
}

void CNewListCtrl6::LayoutColumns(int cx, int cy) {
    const int count = std::min<int>(m_columnCount, int(m_naturalWidths.GetSize()));
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += m_naturalWidths[i];
    // Once the user has dragged a divider, the widths are left alone.
    if (m_columnCount == 0 || sum == 0 || m_userResized) return;
    CRect r(0, 0, cx, cy);
    // Negative sizes, as the width setters pass them, mean the current client area.
    if (cx < 0 || cy < 0) GetClientRect(&r);
    if (r.Width() == 0) return;
    // Room for a vertical scroll bar is kept free, so the columns still fit when one appears.
    r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_totals) m_totals->m_scrollOffset = 0;
    const long long w = r.Width();

    CHeaderCtrl* header = GetHeaderCtrl();
    // Turning redraw back on makes a window visible, so this is done only to a header that is
    // visible already; a hidden one would otherwise show up.
    const bool headerOff = header && header->GetSafeHwnd() && header->IsWindowVisible();
    const bool listOff = Visible();
    if (headerOff) header->SetRedraw(FALSE);
    if (listOff) SetRedraw(FALSE);
    if (sum >= w) {
        // Columns that do not fit keep their natural widths, and the list scrolls sideways.
        for (int i = 0; i < count; ++i) SetWidthIfChanged(i, int(m_naturalWidths[i]));
    } else {
        const double factor = double(w) / double(sum);
        for (int i = 0; i < count; ++i) {
            const long long natural = m_naturalWidths[i];
            // Natural widths of 100, 60 and 40 in a room of 300: without a stretch column all grow
            // by 1.5 to 150, 90 and 60. With column 0 stretched it takes the spare 100 less 2 and
            // becomes 198, while the others stay.
            long long width = m_stretchColumn < 0 ? (long long)(double(natural) * factor) : natural;
            if (i == m_stretchColumn) width = std::max(0LL, natural + (w - sum) - 2);
            SetWidthIfChanged(i, int(width));
        }
        if (m_totals && m_totals->GetSafeHwnd()) {
            m_totals->Invalidate(TRUE);
            m_totals->UpdateWindow();
        }
    }
    if (headerOff) {
        header->SetRedraw(TRUE);
        header->Invalidate(FALSE);
    }
    if (listOff) {
        SetRedraw(TRUE);
        Invalidate(FALSE);
    }
}

// ---- Notifications ----------------------------------------------------------------------------

void CNewListCtrl6::OnGetDispInfo(NMHDR* hdr, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    LVITEM& item = info->item;
    *result = 0;
    const bool known = item.iItem >= 0 && item.iItem < m_data.GetRowCount();
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        CString text;
        if (item.iSubItem >= 0 && item.iSubItem < m_data.GetColumnCount())
            text = m_data.GetCellText(item.iItem, item.iSubItem);
        // The text is cut to leave room for the closing zero: a buffer of 260 takes at most 259
        // characters.
        const size_t n = std::min<size_t>(size_t(text.GetLength()), size_t(item.cchTextMax - 1));
        std::memcpy(item.pszText, text.GetString(), n);
        item.pszText[n] = 0;
    }
    if ((item.mask & LVIF_IMAGE) && known) {
        // Image numbers are stored one higher than the list view's index: a stored 3 gives picture
        // 2, and 0 gives -1.
        item.iImage = int(m_data.m_images[m_data.DataRow(item.iItem)]) - 1;
        if (m_checkBoxes) {
            item.mask |= LVIF_STATE;
            item.stateMask = LVIS_STATEIMAGEMASK;
            // State image 1 is the unchecked box and 2 the checked one, so both check states 1 and
            // 2 are reported as checked.
            item.state = INDEXTOSTATEIMAGEMASK(GetCheckState(item.iItem) ? 2 : 1);
        }
    }
}

void CNewListCtrl6::OnColumnClick(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    *result = 0;
    const int column = nm->iSubItem;
    const unsigned kind = m_sortKinds.GetAt(column); // the column must have its entry
    // OnFindItem searches this column, so typing looks in the column the rows were last sorted by.
    m_sortColumn = column;
    m_data.SortByColumn(column, kind, m_keyedSort);
    if (m_redraw) RedrawAllRows();
}

void CNewListCtrl6::OnFindItem(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLVFINDITEM*>(hdr);
    *result = -1;
    // A search that is not for text keeps the result -1, which means not found. The start may
    // arrive as -1 and is raised to 0.
    if (nm->lvfi.flags & LVFI_STRING)
        *result = m_data.FindPrefix(nm->lvfi.psz, m_sortColumn, std::max(0, nm->iStart));
}

void CNewListCtrl6::OnItemChanged(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    *result = 0;
    CWnd* parent = GetParent();
    if (!parent) return;
    const LPARAM id = LPARAM(GetDlgCtrlID());
    // The two states differ in the selected bit only when a row gained or lost the selection.
    // Selecting row 4 posts 4 and deselecting it posts -1, while a change of focus alone posts
    // just the state message with the row.
    const bool selectionChanged = ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) != 0;
    const int value = selectionChanged && !(nm->uNewState & LVIS_SELECTED) ? -1 : nm->iItem;
    if (selectionChanged) parent->PostMessage(WM_LIST_SELCHANGED, WPARAM(value), id);
    if (nm->uChanged & LVIF_STATE) parent->PostMessage(WM_LIST_STATECHANGED, WPARAM(value), id);
}

void CNewListCtrl6::OnRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    if (m_contextMenuId == 0) return;
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint client = screen;
    ScreenToClient(&client);
    const int row = HitTest(client);
    // The mark moves to the clicked row without selecting it; a click below the rows leaves it as
    // it was.
    if (row >= 0) SetSelectionMark(row);
    ShowContextMenu(screen);
}

void CNewListCtrl6::ShowContextMenu(CPoint screen) {
    if (m_contextMenuId == kListMenuNotifyParent) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_LIST_RIGHTCLICK, WPARAM(GetDlgCtrlID()),
                                LPARAM(DWORD(WORD(screen.x)) | DWORD(WORD(screen.y)) << 16));
        return;
    }
    // The commands go to the command target; without one the parent takes them.
    ListContextMenu menu;
    menu.menuId = UINT(m_contextMenuId);
    menu.owner = m_commandTarget ? m_commandTarget : GetParent();
    menu.commandTarget = m_commandTarget;
    menu.frameMenu = m_frameMenu != 0;
    TrackListContextMenu(menu, screen);
}

void CNewListCtrl6::OnMeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = UINT(CalcListRowHeight());
}

BOOL CNewListCtrl6::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The header reports to the list, its parent. Either form of the message marks the widths as
    // the user's own, which stops LayoutColumns from overwriting them; the message still goes on
    // to the base class.
    if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW)) m_userResized = 1;
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CNewListCtrl6::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return CListCtrl::PreTranslateMessage(pMsg);
    const UINT key = UINT(pMsg->wParam);
    CWnd* parent = GetParent();
    // Returns false for command 0 or without a parent; the key then goes on to the base class
    // instead of being swallowed.
    auto post = [&](int command) {
        if (command == 0 || !parent) return false;
        parent->PostMessage(WM_COMMAND, WPARAM(command), 0);
        return true;
    };
    // With Ctrl held only copy and paste are looked up, so the key map does not apply to Ctrl
    // combinations.
    if (::GetKeyState(VK_CONTROL) < 0) {
        const int command = (key == VK_INSERT || key == 'C') ? m_copyCommand
                            : key == 'V'                     ? m_pasteCommand
                                                             : 0;
        if (post(command)) return TRUE;
        return CListCtrl::PreTranslateMessage(pMsg);
    }
    if (key == VK_INSERT && ::GetKeyState(VK_SHIFT) < 0) {
        if (post(m_pasteCommand)) return TRUE;
        return CListCtrl::PreTranslateMessage(pMsg);
    }
    const int index = m_keyMap.FindKey(DWORD(key));
    if (index >= 0 && post(int(m_keyMap.GetDWordOrZero(index)))) return TRUE;
    return CListCtrl::PreTranslateMessage(pMsg);
}

// ---- Window messages --------------------------------------------------------------------------

void CNewListCtrl6::OnDestroy() {
    const int autoDelete = m_autoDelete;
    m_autoDelete = 0;
    Default();
    // The object goes once the window is detached from it (PostNcDestroy).
    if (autoDelete) m_deleteOnDestroy = true;
}

void CNewListCtrl6::PostNcDestroy() {
    CListCtrl::PostNcDestroy();
    // Nothing may touch the object after this line. The auto-delete flag therefore suits only
    // lists made with new.
    if (m_deleteOnDestroy) delete this;
}

void CNewListCtrl6::OnLButtonDown(UINT, CPoint point) {
    if (m_checkBoxes) {
        const int row = HitTest(point);
        if (row >= 0 && row < m_data.GetRowCount()) {
            CRect bounds;
            GetItemRect(row, &bounds, LVIR_BOUNDS);
            int left = bounds.left;
            // Moves the box right by the row's indent: 20 pixels for an image size of 16.
            if (HasIndent(row)) left += m_rowImageSize + m_rowImageSize / 4;
            const int top = bounds.top + (bounds.Height() - m_stateImageSize) / 2;
            const CRect box(left, top, left + m_stateImageSize, top + m_stateImageSize);
            if (box.PtInRect(point)) ToggleCheck(row);
        }
    }
    // The click goes on to the list view even after a toggle, so it also selects the row.
    Default();
}

LRESULT CNewListCtrl6::OnRelayout(WPARAM wParam, LPARAM lParam) {
    // The message was posted with the client size, so the columns may have been cleared since;
    // without columns or recorded widths there is nothing to lay out.
    if (m_columnCount > 0 && m_naturalWidths.GetSize() > 0) LayoutColumns(int(wParam), int(lParam));
    return 0;
}

void CNewListCtrl6::OnSize(UINT, int, int) {
    Default();
    CRect window;
    GetWindowRect(&window);
    // A scroll bar that comes or goes also sends a size message but leaves the window rectangle
    // unchanged. Skipping it keeps a new layout from setting off the next one.
    if (CRect(m_lastWindowRect) == window) return;
    m_lastWindowRect = window;
    CRect client;
    GetClientRect(&client);
    PostMessage(WM_LIST_RELAYOUT, WPARAM(client.Width()), LPARAM(client.Height()));
}

void CNewListCtrl6::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
    if (!m_totals || !m_totals->GetSafeHwnd()) return;
    // Read after the default handling, so this is the new position and the totals move with the
    // columns.
    m_totals->m_scrollOffset = ::GetScrollPos(m_hWnd, SB_HORZ);
    m_totals->Invalidate(TRUE);
    m_totals->UpdateWindow();
}

void CNewListCtrl6::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
    // Dragging the thumb scrolls in jumps; repainting everything keeps the rows whole.
    if (m_thumbDragRepaint && ::GetKeyState(VK_LBUTTON) < 0)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CNewListCtrl6::OnSetFont(WPARAM, LPARAM) {
    const LRESULT result = Default();
    // A changed font changes the row height: the list view measures its rows again when its
    // size is reported as changed.
    CRect window;
    GetWindowRect(&window);
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = window.Width();
    pos.cy = window.Height();
    // SWP_NOSIZE is left out on purpose: the list view has to take this as a size change, although
    // width and height are the same. OnMeasureItem then supplies the new row height.
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return result;
}
