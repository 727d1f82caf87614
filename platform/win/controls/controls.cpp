#include "platform/win/controls/controls.h"

namespace platform::win {

namespace {

// One entry per standard class file; each register function registers its class by name.
using RegisterFn = void (*)();
const RegisterFn kRegisterFunctions[] = {
    nullptr, // placeholder so the table is never empty
};

} // namespace

void RegisterStandardControls() {
    static bool done = false;
    if (done) return;
    done = true;
    for (RegisterFn fn : kRegisterFunctions)
        if (fn) fn();
}

} // namespace platform::win
