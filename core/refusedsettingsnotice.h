// RefusedSettingsNotice: the message that the settings file is refused (message 1976). A link,
// a FIFO, a device node or a socket under the settings file's name is neither read nor written
// (below the data folder no such entry is followed or opened), so the program works without the
// stored settings until the file is replaced. Invariants:
// 1. The message names the file and what it is, and is told once while the file stays refused:
//    by the start that finds it so, or by the first write of a setting that meets it while the
//    program runs; every later write that fails for it says nothing.
// 2. A write that goes through again (the file replaced by a regular one) lets the next refusal
//    be told again.
// 3. The message is the box of its cause in the command that runs: the file-error box of the same
//    file and reason is not shown on top of it in that command (fileerrorbox.h, invariant 3).
// 4. Nothing here opens a window: the box goes through the message-box sink.
#pragma once

#include "platform/mfc/afx.h"

class RefusedSettingsNotice {
public:
    // After a failed access of the settings file at `path` with the last error `why`: tells the
    // message when `why` is a refusal not told yet (invariant 1); whether `why` is a refusal.
    static bool Tell(const CString& path, DWORD why);
    // A write of the settings went through (invariant 2).
    static void Written();
};
