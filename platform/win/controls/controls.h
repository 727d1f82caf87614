// The standard window classes ("Button", "Static", "Edit", ...). Each lives in its own file in
// this folder with a state struct, one window procedure and a register function; this table
// registers them all once, the first time any class name is looked up, so code that creates a
// control never has to remember to register it.
#pragma once

#include "platform/win/winuser.h"

namespace platform::win {

// Registers every standard class that is not registered yet. Safe to call more than once.
void RegisterStandardControls();

// Registers one standard class: `proc` keeps its state pointer in the window's first extra bytes.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor = nullptr);

// The dialog class "#32770" (dialog.cpp).
void RegisterDialogClass();
namespace controls {
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
} // namespace controls
// The register functions of the classes (one per file in this folder).
void RegisterHeaderClass();
void RegisterListViewClass();

} // namespace platform::win
