/*
 * Connects the global window sink to the frame window for the lifetime of the object.
 */
#include "frame/framewindowsink.h"

#include "core/receiverwindowsink.h"
#include "platform/win/winuser.h"

CFrameWindowSink::CFrameWindowSink(HWND frame) : m_hFrame(frame) {
    m_receiver = std::make_unique<platform::MessageReceiver>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (!::IsWindow(m_hFrame)) {
                CReceiverWindowSink::DropMessage(message, wParam, lParam);
                return 0;
            }
            return ::SendMessage(m_hFrame, message, wParam, lParam);
        },
        CReceiverWindowSink::DropMessage);
    // Needs the receiver's link, so the receiver is made first.
    m_sink = std::make_shared<CReceiverWindowSink>(m_receiver->GetLink(), HANDLE(frame));
    SetWindowSink(m_sink);
}

CFrameWindowSink::~CFrameWindowSink() {
    // A sink registered later by someone else stays. Unregistering comes before the receiver ends,
    // so new senders no longer find this sink.
    if (GetWindowSink() == m_sink) SetWindowSink(nullptr);
    m_receiver.reset();
}
