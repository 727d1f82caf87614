// CUniZeitraumDlg: edits a period: from and to dates with a calendar for each, the check box
// "Alles bis heute anzeigen" and a menu of the last twelve months. Invariants:
// 1. The to date can't be edited while the check box is offered and ticked; without the offer
//    the box is hidden and the to date always editable.
// 2. A calendar takes the date from its field (an empty or unreadable text opens on today)
//    and gives the picked day back to the field; cancelling it changes nothing.
// 3. The month menu lists the eleven months before "today"'s month and that month, oldest
//    first, with a separator where the year changes. Choosing one sets from to its first day
//    and to to its last (February by the Gregorian calendar), clears the until-today flag and
//    closes the dialog with IDOK at once.
#pragma once

#include "core/date.h"
#include "resources/resource.h"
#include "ui/newdialog.h"

class CUniZeitraumDlg : public CNewDialog {
public:
    explicit CUniZeitraumDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The month menu's entries: command id and text, with 0 for a separator.
    struct MonthEntry {
        UINT command;
        CString text;
    };
    std::vector<MonthEntry> MonthMenuEntries() const;
    // Sets from and to for a month-menu command; false for another id.
    bool ApplyMonth(UINT command);

    CDate m_from;
    CDate m_to;
    int m_offerUntilToday = 1;
    int m_untilToday = 0;
    // The day the month menu counts from; today unless a caller fixes it.
    CDate m_today;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateToState();
    void OpenCalendar(CDate& date, UINT editId);
    void ShowMonthMenu();
};
