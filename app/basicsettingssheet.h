// CBasicSettingsSheet: the four pages of the basic settings (currency, print margins, options,
// banking product) over the values read from the settings file. Invariants:
// 1. The pages start with the values read; a page the user never opened gives them back
//    unchanged.
// 2. OK writes every value (BasicSettings::Write) only after the active page accepted its
//    entries; a write the file refuses is reported and the sheet stays open. Cancel writes
//    nothing.
// 3. After OK the process-wide copies follow the file (BasicSettings::ApplyToProcess).
#pragma once

#include "app/basicsettings.h"
#include "app/optiondruckenpage.h"
#include "app/optionfundixpage.h"
#include "app/optionpage.h"
#include "app/optionwaehrungpage.h"
#include "frame/newpropertysheet.h"

class CBasicSettingsSheet : public CNewPropertySheet {
public:
    CBasicSettingsSheet(CWnd* parent, const BasicSettings& values);

    void OnOK() override;
    // The pages' values as they stand.
    BasicSettings Collect() const;

    BasicSettings m_values;
    COptionWaehrungPage m_waehrung;
    COptionDruckenPage m_drucken;
    COptionPage m_optionen;
    COptionFundixPage m_fundix;
};

// The options page's command "Grundeinstellungen": reads the settings, runs the sheet and,
// after OK, makes the program follow the new values. True after OK.
bool RunBasicSettings(CWnd* parent);
