/*
 * Adapts the framework's menu and dialog to the interface the period code calls. Both calls work
 * on local objects and copy results back only after the user accepts.
 */
#include "ui/perioddialogui.h"

#include "ui/choicemenu.h"
#include "ui/unizeitraumdlg.h"

CPeriodDialogUi::~CPeriodDialogUi() {
    Unregister();
}

void CPeriodDialogUi::Register() {
    SetPeriodUi(this);
}

void CPeriodDialogUi::Unregister() {
    // Another object may have registered in the meantime, and clearing without this test would
    // remove it.
    if (GetPeriodUi() == this) SetPeriodUi(nullptr);
}

bool CPeriodDialogUi::TrackChoiceMenu(CWnd* parent, const std::vector<PeriodMenuItem>& items, int x, int y,
                                      int preselected, UINT flags, int imageStrip, int& chosen) {
    CChoiceMenu menu;
    for (const PeriodMenuItem& item : items) menu.AddItem(item.text, item.image, item.value);
    // The menu gets a copy, so chosen is written only after a selection.
    int value = preselected;
    if (!menu.Track(&value, parent, flags, imageStrip, 0, x, y)) return false;
    chosen = value;
    return true;
}

bool CPeriodDialogUi::RunPeriodDialog(CWnd* parent, PeriodDialogFields& fields) {
    CUniZeitraumDlg dialog(parent);
    dialog.m_from = fields.from;
    dialog.m_to = fields.to;
    dialog.m_offerUntilToday = fields.untilTodayOption;
    dialog.m_untilToday = fields.untilTodayState;
    if (dialog.DoModal() != IDOK) return false;
    fields.from = dialog.m_from;
    fields.to = dialog.m_to;
    fields.untilTodayState = dialog.m_untilToday;
    return true;
}
