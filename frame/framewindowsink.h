// CFrameWindowSink: the main frame's door for messages from any thread (message 0x33 from
// workers). Invariants:
// 1. While registered it is the window sink; messages go through a receiver on the
//    user-interface thread, which hands each one to the frame window with SendMessage, so
//    the frame's message map answers it; posts keep their order.
// 2. A message the frame can no longer take (its window is gone, or the sink was removed
//    before the message's turn) is dropped by the sink's rule: message 0x33 deletes its
//    heap JSON value, so every delivered object is deleted exactly once.
// 3. Senders waiting when the sink goes away fail instead of hanging.
#pragma once

#include "core/windowsink.h"

#include <memory>

namespace platform {
class MessageReceiver;
}

class CFrameWindowSink {
public:
    explicit CFrameWindowSink(HWND frame);
    ~CFrameWindowSink();
    CFrameWindowSink(const CFrameWindowSink&) = delete;
    CFrameWindowSink& operator=(const CFrameWindowSink&) = delete;

private:
    HWND m_hFrame;
    std::unique_ptr<platform::MessageReceiver> m_receiver;
    std::shared_ptr<IWindowSink> m_sink;
};
