#include "frame/framewindowsink.h"

#include "core/jsonhandover.h"
#include "core/xjsonvalue.h"
#include "platform/sys/messagereceiver.h"
#include "platform/win/winuser.h"

namespace {

class FrameSink : public IWindowSink {
public:
    FrameSink(std::shared_ptr<platform::MessageReceiver::Link> link, HWND frame)
        : m_link(std::move(link)), m_frame(frame) {}
    bool HasMainWindow() override { return m_link->IsAlive(); }
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_link->Post(message, wParam, lParam);
    }
    bool SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        return m_link->Send(message, wParam, lParam, result);
    }
    bool IsWindow(HANDLE window) override { return window == HANDLE(m_frame) && m_link->IsAlive(); }
    bool PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (window != HANDLE(m_frame)) {
            CFrameWindowSink::DropMessage(message, wParam, lParam);
            return false;
        }
        return m_link->Post(message, wParam, lParam);
    }

private:
    std::shared_ptr<platform::MessageReceiver::Link> m_link;
    HWND m_frame;
};

} // namespace

void CFrameWindowSink::DropMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message == kDeliverObjectMessage) XJsonValue::Delete(reinterpret_cast<XJsonValue*>(lParam));
}

CFrameWindowSink::CFrameWindowSink(HWND frame) : m_hFrame(frame) {
    m_receiver = std::make_unique<platform::MessageReceiver>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (!::IsWindow(m_hFrame)) {
                DropMessage(message, wParam, lParam);
                return 0;
            }
            return ::SendMessage(m_hFrame, message, wParam, lParam);
        },
        DropMessage);
    m_sink = std::make_shared<FrameSink>(m_receiver->GetLink(), frame);
    SetWindowSink(m_sink);
}

CFrameWindowSink::~CFrameWindowSink() {
    if (GetWindowSink() == m_sink) SetWindowSink(nullptr);
    m_receiver.reset();
}
