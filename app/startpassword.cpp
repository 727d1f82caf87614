#include "app/startpassword.h"

#include "app/kennwortabfragedlg.h"
#include "store/stammdaten.h"

namespace {

constexpr int kMaxTries = 5;

} // namespace

int CheckStartPasswordEntry(const char* typed, int& failedTries) {
    CStammdaten settings;
    if (settings.CheckAccessPassword(typed ? typed : "")) return 1;
    return ++failedTries >= kMaxTries ? -1 : 0;
}

StartPasswordPrompt& StartPasswordPromptHook() {
    static StartPasswordPrompt prompt = nullptr;
    return prompt;
}

int RunProgramPasswordPrompt() {
    CStammdaten settings;
    return AskStartPassword(settings) ? IDOK : IDCANCEL;
}

int RunStartPasswordPrompt() {
    StartPasswordPrompt prompt = StartPasswordPromptHook();
    return prompt ? prompt() : RunProgramPasswordPrompt();
}
