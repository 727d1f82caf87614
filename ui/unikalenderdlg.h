// CUniKalenderDlg: a month calendar that returns the day the user picks. Invariants:
// 1. The calendar opens on the member date, or on today when the date is empty or one the
//    calendar can't show (a month out of range, a year before 1900); a stored day of 29 or more
//    opens on the month's last day.
// 2. Only a pick (MCN_SELECT) takes a day and closes with IDOK; browsing months changes
//    nothing. Cancel and Escape close with IDCANCEL and leave the date as it was.
#pragma once

#include "core/date.h"
#include "resources/resource.h"
#include "ui/newdialog.h"

class CUniKalenderDlg : public CNewDialog {
public:
    explicit CUniKalenderDlg(CWnd* parent);

    BOOL OnInitDialog() override;

    CDate m_date;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
