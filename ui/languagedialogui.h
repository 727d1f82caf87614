// The language settings' way to the language and date-format dialog: the application installs
// it once at start-up, after which ChooseLanguage shows the real dialog.
#pragma once

#include "core/languageui.h"

class CLanguageDialogUi : public ILanguageUi {
public:
    bool RunLanguageDialog(CWnd* parent, LanguageDialogFields& fields) override;
};

// Registers the process-wide CLanguageDialogUi with the language settings.
void InstallLanguageDialog();
