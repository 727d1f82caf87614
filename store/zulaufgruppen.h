// CZulaufgruppen: the invoice groups ("regruppen.txt"); the defaults are the one group
// "Standardgruppe" with symbol 7; the entry dialog carries the three booking accounts.
#pragma once

#include "store/gruppen.h"

class CZulaufgruppen : public CGruppen {
public:
    CZulaufgruppen();
    void SetDefaults() override;
    bool EditEntry(int index, bool newEntry, CWnd* parent) override;
};

// The process-wide invoice groups, made and loaded at the first call.
CZulaufgruppen& GetZulaufgruppen();
