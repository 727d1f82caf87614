// CPeriodDialogUi: the period code's menu and dialog, given by the dialog framework: the
// period menu is the owner-drawn choice menu, the dialog the period dialog. Invariants:
// 1. While registered it is the one period UI; Unregister (or destruction) removes it only
//    when it is still the registered one.
// 2. The menu's separators (value 0xFFFFFE) can't be chosen; a dismissed menu and a cancelled
//    dialog leave the caller's values as they were.
#pragma once

#include "core/periodui.h"

class CPeriodDialogUi : public IPeriodUi {
public:
    CPeriodDialogUi() = default;
    ~CPeriodDialogUi() override;
    CPeriodDialogUi(const CPeriodDialogUi&) = delete;
    CPeriodDialogUi& operator=(const CPeriodDialogUi&) = delete;

    void Register();
    void Unregister();

    bool TrackChoiceMenu(CWnd* parent, const std::vector<PeriodMenuItem>& items, int x, int y,
                         int preselected, UINT flags, int imageStrip, int& chosen) override;
    bool RunPeriodDialog(CWnd* parent, PeriodDialogFields& fields) override;
};
