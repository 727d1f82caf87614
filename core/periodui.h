// What the period code needs of the user interface: the choice menu under a page's period
// heading and the period dialog. Invariants:
// 1. The period code never opens a window itself; the dialog framework registers these two
//    calls at start-up. Without a registration the menu counts as dismissed and the dialog
//    as cancelled, so the period stays as it is.
// 2. A menu item with the value kPeriodMenuSeparator is a separator and cannot be chosen.
#pragma once

#include "core/date.h"

#include <vector>

class CWnd;

constexpr int kPeriodMenuSeparator = 0xFFFFFE;

struct PeriodMenuItem {
    CString text;
    int value = 0;
    int image = 0; // index in the image strip
};

// The fields of the period dialog: start and end date, whether the dialog offers its check
// box "Alles bis heute anzeigen" (until-today option) and the box's state (until-today state;
// while it is ticked the end date cannot be edited).
struct PeriodDialogFields {
    CDate from;
    CDate to;
    int untilTodayOption = 1;
    int untilTodayState = 0;
};

class IPeriodUi {
public:
    virtual ~IPeriodUi() = default;
    // Tracks a choice menu of the items at the screen point, with the preselected value (-1 =
    // none), the menu flags and the image strip; true and the chosen value, false when dismissed.
    virtual bool TrackChoiceMenu(CWnd* parent, const std::vector<PeriodMenuItem>& items, int x, int y,
                                 int preselected, UINT flags, int imageStrip, int& chosen) = 0;
    // Runs the period dialog modally; true on OK, when the fields hold the user's choice.
    virtual bool RunPeriodDialog(CWnd* parent, PeriodDialogFields& fields) = 0;
};

// Registers the period UI (null removes it); returns the previous one.
IPeriodUi* SetPeriodUi(IPeriodUi* ui);
IPeriodUi* GetPeriodUi();
