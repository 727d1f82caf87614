// CDarkWndStack: the process-wide stack of dimming overlays, one per open dialog. Invariants:
// 1. The last element is the top; at most the top overlay is visible.
// 2. The stack owns its overlays: Pop and RemoveAll destroy their windows and delete them.
// 3. Push appends only an overlay whose Create answered 1 (an overlay without a window
//    included), so every dialog that pushed pops exactly its own entry.
// 4. Pop brings the popped overlay's owner to the top, so the dialog below comes back in front.
// User-interface thread only; no lock.
#pragma once

#include "ui/darkwnd.h"

#include <vector>

class CDarkWndStack {
public:
    // The stack, built on first use.
    static CDarkWndStack& Get();

    static int Push(CWnd* owner);
    static int Pop();
    static void RemoveAll();

    const std::vector<CDarkWnd*>& Overlays() const { return m_overlays; }

private:
    std::vector<CDarkWnd*> m_overlays;
};
