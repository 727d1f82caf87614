// The start password prompt that the start-up runs when a start password is set. Invariants:
// 1. It runs application-modal without a parent, before the main window and any page exist
//    and before anything goes to the network.
// 2. IDOK only for the right password (checked against the stored hash; a legacy value is
//    migrated by the check); five wrong entries end it with IDCANCEL, as does Cancel.
// 3. The prompt is one switchable call (tests put a scripted prompt in its place).
#pragma once

using StartPasswordPrompt = int (*)();

// The prompt in use (null: the program's password dialog).
StartPasswordPrompt& StartPasswordPromptHook();
int RunStartPasswordPrompt();
// The program's password dialog: IDOK for the right password, else IDCANCEL.
int RunProgramPasswordPrompt();
