// What the language settings need of the user interface: the language and date-format
// dialog. Invariants:
// 1. The language code never opens a window itself; the dialog framework registers the call
//    at start-up. Without a registration the dialog counts as cancelled and nothing changes.
#pragma once

#include "core/translationtable.h"

class CWnd;

// The dialog's fields: which languages it offers, the language and the date format chosen.
struct LanguageDialogFields {
    int available[kLanguageCount] = {1, 1, 1, 1, 1, 1, 1};
    int language = 0;
    int dateFormat = 0;
};

class ILanguageUi {
public:
    virtual ~ILanguageUi() = default;
    // Runs the dialog modally; true on OK, when the fields hold the user's choice.
    virtual bool RunLanguageDialog(CWnd* parent, LanguageDialogFields& fields) = 0;
};

// Registers the language UI (null removes it); returns the previous one.
ILanguageUi* SetLanguageUi(ILanguageUi* ui);
ILanguageUi* GetLanguageUi();
