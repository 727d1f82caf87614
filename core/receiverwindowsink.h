// CReceiverWindowSink: the window sink of the one window that takes its messages through a
// receiver on the user-interface thread (the main frame, or its stand-in before the frame
// exists). Invariants:
// 1. The main window is the receiver; it is alive while the receiver's link is.
// 2. The only window it knows by handle is `window`; a post to any other handle is refused
//    and the message is dropped by the drop rule.
// 3. The drop rule frees what a message's lParam owns: message 0x33 deletes its heap
//    XJsonValue; other messages own nothing.
#pragma once

#include "core/windowsink.h"
#include "platform/sys/messagereceiver.h"

#include <memory>

class CReceiverWindowSink : public IWindowSink {
public:
    CReceiverWindowSink(std::shared_ptr<platform::MessageReceiver::Link> link, HANDLE window);

    bool HasMainWindow() override;
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool IsWindow(HANDLE window) override;
    bool PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The drop rule (rule 3), also the receiver's drop function.
    static void DropMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::shared_ptr<platform::MessageReceiver::Link> m_link;
    HANDLE m_window;
};
