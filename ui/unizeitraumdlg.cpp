/*
 * Edits m_from, m_to and m_untilToday, which the data exchange carries to and from the controls.
 * OnCommand directs the clicks: the check box updates the state of the to field, a calendar button
 * opens a nested dialog, and the month link or picture opens a popup menu. The menu's choice comes
 * back to OnCommand as an ordinary command, where ApplyMonth turns it into dates.
 */
#include "ui/unizeitraumdlg.h"

#include "resources/resource.h"
#include "ui/ddxhelpers.h"
#include "ui/newcheckbox.h"
#include "ui/unikalenderdlg.h"

namespace {

// The month `offset` months after the month of `date` (negative: before).
void ShiftMonth(const CDate& date, int offset, int& month, int& year) {
    // Counts months from year 0 with January as 0, so a change of year needs no special case.
    // January 2026 with offset -1 gives 24312 - 1 = 24311, which is year 2025, remainder 11, month
    // 12. The index must not be negative, because C++ division rounds towards zero.
    const int index = date.GetYear() * 12 + date.GetMonth() - 1 + offset;
    year = index / 12;
    month = index % 12 + 1;
}

} // namespace

CUniZeitraumDlg::CUniZeitraumDlg(CWnd* parent) : CNewDialog(IDD_UNIZEITRAUM, parent) {
    m_today.SetToday();
}

BOOL CUniZeitraumDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (!m_offerUntilToday)
        if (CWnd* box = GetDlgItem(IDC_ZEITRAUM_UNTILTODAY)) box->ShowWindow(SW_HIDE);
    UpdateToState();
    return TRUE;
}

void CUniZeitraumDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_DateEdit(pDX, IDC_ZEITRAUM_FROM, m_from);
    DDX_DateEdit(pDX, IDC_ZEITRAUM_TO, m_to);
    DDX_NewCheckBox(pDX, IDC_ZEITRAUM_UNTILTODAY, m_untilToday);
}

void CUniZeitraumDlg::UpdateToState() {
    // Reads the member and not the control, so after a click UpdateData(TRUE) has to run first.
    if (CWnd* to = GetDlgItem(IDC_ZEITRAUM_TO)) to->EnableWindow(!(m_offerUntilToday && m_untilToday));
}

std::vector<CUniZeitraumDlg::MonthEntry> CUniZeitraumDlg::MonthMenuEntries() const {
    std::vector<MonthEntry> entries;
    for (int i = 0; i < 12; ++i) {
        int month = 0, year = 0;
        ShiftMonth(m_today, i - 11, month, year);
        // The test for i keeps a separator off the top of the menu: when m_today is in December,
        // the first entry is already a January.
        if (i > 0 && month == 1) entries.push_back({0, CString()});
        CString text;
        text.Format("%s %04d", GetMonthName(month - 1), year);
        // The id carries i, and ApplyMonth recovers the offset i - 11 from it; the two must change
        // together.
        entries.push_back({ID_ZEITRAUM_FIRSTMONTH + UINT(i), text});
    }
    return entries;
}

bool CUniZeitraumDlg::ApplyMonth(UINT command) {
    // OnCommand tries ids here that it doesn't handle itself, so the range check lets the others
    // go on to the base class.
    if (command < ID_ZEITRAUM_FIRSTMONTH || command > ID_ZEITRAUM_LASTMONTH) return false;
    int month = 0, year = 0;
    ShiftMonth(m_today, int(command - ID_ZEITRAUM_FIRSTMONTH) - 11, month, year);
    m_from.Set(1, month, year);
    m_to.Set(CDate::MonthLength(month, year), month, year);
    m_untilToday = 0;
    return true;
}

void CUniZeitraumDlg::OpenCalendar(CDate& date, UINT editId) {
    // Takes in what the user has typed, including the field behind date, so the calendar starts
    // there and the later UpdateData(FALSE) doesn't undo edits in the other controls.
    UpdateData(TRUE);
    CUniKalenderDlg calendar(this);
    calendar.m_date = date;
    if (calendar.DoModal() != IDOK) return;
    date = calendar.m_date;
    if (CWnd* edit = GetDlgItem(editId)) GotoDlgCtrl(edit);
    UpdateData(FALSE);
}

void CUniZeitraumDlg::ShowMonthMenu() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const MonthEntry& e : MonthMenuEntries())
        menu.AppendMenu(e.command ? MF_STRING : MF_SEPARATOR, e.command,
                        e.command ? static_cast<const char*>(e.text) : nullptr);
    CRect anchor;
    if (CWnd* picture = GetDlgItem(IDC_ZEITRAUM_MONTHPICTURE)) picture->GetWindowRect(&anchor);
    // Without TPM_RETURNCMD the choice is sent to this window as WM_COMMAND.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, anchor.left, anchor.bottom + 4, this);
}

BOOL CUniZeitraumDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_ZEITRAUM_UNTILTODAY:
        UpdateData(TRUE);
        UpdateToState();
        return TRUE;
    case IDC_ZEITRAUM_FROMCALENDAR:
        OpenCalendar(m_from, IDC_ZEITRAUM_FROM);
        return TRUE;
    case IDC_ZEITRAUM_TOCALENDAR:
        OpenCalendar(m_to, IDC_ZEITRAUM_TO);
        return TRUE;
    case IDC_ZEITRAUM_MONTHLINK:
    case IDC_ZEITRAUM_MONTHPICTURE:
        ShowMonthMenu();
        return TRUE;
    default:
        break;
    }
    if (ApplyMonth(id)) {
        UpdateData(FALSE);
        // Ends the dialog without going through OnOK, so the dates just set are returned as they
        // are.
        EndDialog(IDOK);
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}
