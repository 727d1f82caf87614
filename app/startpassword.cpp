/*
 * Turns the answer of AskStartPassword into IDOK or IDCANCEL; a prompt stored through the hook's
 * reference replaces that dialog from the next run on.
 */
#include "app/startpassword.h"

#include "app/kennwortabfragedlg.h"
#include "store/stammdaten.h"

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
