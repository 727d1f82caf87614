/*
 * Walks a table of register functions once per process, so the listed window classes exist before
 * controls are created from them. RegisterControlClass builds the window class for a register
 * function and reserves room for the control's state pointer.
 */
#include "platform/win/controls/controls.h"

#include "platform/win/controls/button.h"
#include "platform/win/controls/monthcal.h"
#include "platform/win/controls/progress.h"
#include "platform/win/controls/scrollbar.h"
#include "platform/win/controls/static.h"
#include "platform/win/controls/tabcontrol.h"
#include "platform/win/controls/tooltip.h"
#include "platform/win/controls/updown.h"

namespace platform::win {

namespace {

// One entry per standard class file; each register function registers its class by name.
using RegisterFn = void (*)();
const RegisterFn kRegisterFunctions[] = {
    RegisterButtonClass,
    RegisterStaticClass,
    RegisterScrollBarClass,
    RegisterProgressClass,
    RegisterUpDownClass,
    RegisterMonthCalClass,
    RegisterToolTipClass,
    RegisterDialogClass,
    nullptr, // placeholder so the table is never empty
    controls::RegisterEditClass,
    controls::RegisterListBoxClass,
    controls::RegisterComboBoxClass,
    RegisterHeaderClass,
    RegisterListViewClass,
    RegisterTabControlClass,
};

} // namespace

void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    // One zeroed pointer at offset 0, where StateOf looks; it reads null until the window
    // procedure stores its state.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void RegisterStandardControls() {
    static bool done = false;
    if (done) return;
    // Set before the loop, so a register function that leads back here returns at once instead of
    // recursing.
    done = true;
    for (RegisterFn fn : kRegisterFunctions)
        if (fn) fn();
}

} // namespace platform::win
