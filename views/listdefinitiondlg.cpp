/*
 * Shows a list's columns as rows with a tick for visibility and a width, and lets one column at a
 * time be edited in a second dialog. The member arrays are the working copy: OnInitDialog writes
 * them into the rows, EditColumn changes them at once, and OnOK collects the ticks. The caller
 * must therefore fill the arrays and m_nCount before the dialog opens.
 */
#include "views/listdefinitiondlg.h"

#include "core/privatemessages.h"
#include "core/translationtable.h"
#include "entry/spalteanpassendlg.h"

#include <algorithm>

namespace {
constexpr UINT kColumnCaption = 1280; // "Spalte"
constexpr UINT kWidthCaption = 1281;  // "Breite"
constexpr UINT kWidthFormat = 157;    // "%d Zeichen"
} // namespace

CListDefinitionDlg::CListDefinitionDlg(CWnd* parent) : CNewDialog(kListDefinitionTemplate, parent) {}

BOOL CListDefinitionDlg::OnInitDialog() {
    // The list is ours before the converter looks at it, so it stays a plain check-box list.
    m_list.m_smallStripId = 0;
    m_list.m_largeStripId = 0;
    m_list.SubclassDlgItem(kListDefinitionList, this);
    CNewDialog::OnInitDialog();
    if (!m_list.m_hWnd) return TRUE;
    SetFullRowSelect(&m_list);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_list.m_checkBoxColumn = 1;
    m_list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    m_list.SetColumnCount(2);
    CString column, width;
    LoadText(column, kColumnCaption);
    LoadText(width, kWidthCaption);
    m_list.SetColumn(0, column, LVCFMT_LEFT, 0);
    m_list.SetColumn(1, width, LVCFMT_LEFT, 0);
    const int chars[] = {15, 15};
    m_list.SetColumnWidthsInChars(-1, chars);
    // The arrays hold kSlots entries, so a larger count shows just the first 100 columns.
    for (int i = 0; i < std::min(m_nCount, kSlots); ++i) {
        m_list.AddItem("", m_colours[i]);
        WriteRow(i);
    }
    UpdateEditButton();
    return TRUE;
}

void CListDefinitionDlg::WriteRow(int row) {
    const CString width = FormatTextNew(kWidthFormat, m_widths[row]);
    m_list.SetCellText(row, 0, m_names[row]);
    m_list.SetCellText(row, 1, width);
    m_list.SetItemData(row, DWORD(row));
    m_list.SetCheck(row, m_visible[row] ? 1 : 0);
}

void CListDefinitionDlg::UpdateEditButton() {
    int position = -1;
    const bool selected = m_list.m_hWnd && m_list.GetNextSelected(&position) >= 0;
    if (CWnd* edit = GetDlgItem(kListDefinitionEdit)) edit->EnableWindow(selected);
}

// Changes go into the arrays as soon as the column dialog is confirmed, before this dialog's own
// OK; cancelling the column dialog changes nothing.
void CListDefinitionDlg::EditColumn() {
    int position = -1;
    const int row = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    if (row < 0 || row >= m_nCount) return;
    CSpalteAnpassenDlg dlg(this);
    dlg.Name = m_names[row];
    // A tick made in the list counts as the column's state.
    dlg.Zeigen = m_list.GetCheck(row) == 1;
    dlg.Breite = m_widths[row];
    dlg.Farbe = m_colours[row];
    dlg.Farben = m_bOfferColour;
    if (dlg.DoModal() != IDOK) return;
    // Brought to 0 or 1 so that it compares with the stored flag. A tick made in the list but not
    // yet stored also shows up here as a difference and sets m_bChanged.
    const int shown = dlg.Zeigen ? 1 : 0;
    if (shown != m_visible[row]) m_visible[row] = shown, m_bChanged = 1;
    if (dlg.Farbe != m_colours[row]) m_colours[row] = dlg.Farbe, m_bChanged = 1;
    if (dlg.Breite != m_widths[row]) m_widths[row] = dlg.Breite, m_bChanged = 1;
    WriteRow(row);
}

void CListDefinitionDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    for (int i = 0; i < std::min(m_nCount, kSlots) && m_list.m_hWnd; ++i) {
        // Ticks made directly in the list reach m_visible here. One set and taken back before OK
        // equals the stored flag and leaves m_bChanged alone.
        const int checked = m_list.GetCheck(i) == 1 ? 1 : 0;
        if (checked != m_visible[i]) m_visible[i] = checked, m_bChanged = 1;
    }
    EndDialog(IDOK);
}

BOOL CListDefinitionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kListDefinitionEdit && HIWORD(wParam) == BN_CLICKED) {
        EditColumn();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

BOOL CListDefinitionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kListDefinitionList) && header->code == UINT(NM_DBLCLK)) {
        // Posted rather than called, so the modal column dialog opens after the list has finished
        // handling the double click. The message takes the same path as the button, through
        // OnCommand.
        PostMessage(WM_COMMAND, MAKEWPARAM(kListDefinitionEdit, BN_CLICKED), 0);
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CListDefinitionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SELCHANGED) {
        UpdateEditButton();
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
