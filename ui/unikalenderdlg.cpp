/*
 * Carries one date into a month calendar and back out. Initialisation sends a checked copy of
 * m_date to the control, and the selection notification writes the picked day to m_date and ends
 * the dialog.
 */
#include "ui/unikalenderdlg.h"

#include "platform/mfc/cmonthcalctrl.h"

CUniKalenderDlg::CUniKalenderDlg(CWnd* parent) : CNewDialog(IDD_UNIKALENDER, parent) {}

BOOL CUniKalenderDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CWnd* calendar = GetDlgItem(IDC_KALENDER_CALENDAR);
    if (!calendar) return TRUE;
    calendar->ModifyStyle(WS_BORDER, 0);
    // Works on a copy, so replacing an unusable date by today never changes m_date itself.
    CDate shown = m_date;
    // A date the calendar can't show (empty, a month out of range, before 1900) opens on today.
    if (shown.GetDay() <= 0 || shown.GetMonth() < 1 || shown.GetMonth() > 12 || shown.GetYear() < 1900)
        shown.SetToday();
    // The calendar can't show a day the month doesn't have.
    SYSTEMTIME day{};
    day.wYear = WORD(shown.GetYear());
    day.wMonth = WORD(shown.GetMonth());
    // Day 29 of January is thus sent as 31, and day 31 of February as 28 or 29.
    day.wDay = WORD(shown.GetDay() >= 29 ? shown.DaysInMonth() : shown.GetDay());
    calendar->SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    return TRUE;
}

BOOL CUniKalenderDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_KALENDER_CALENDAR && header->code == UINT(MCN_SELECT)) {
        // NMSELCHANGE starts with an NMHDR, so this cast is valid only once the code is known to
        // be MCN_SELECT.
        const auto* select = reinterpret_cast<const NMSELCHANGE*>(lParam);
        m_date.Set(select->stSelStart.wDay, select->stSelStart.wMonth, select->stSelStart.wYear);
        EndDialog(IDOK);
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}
