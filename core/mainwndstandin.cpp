#include "core/mainwndstandin.h"

#include "core/jsonhandover.h"
#include "core/xjsonvalue.h"
#include "platform/sys/messagereceiver.h"

namespace {

const int kIdCancel = 2;

void DropMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message == kDeliverObjectMessage) XJsonValue::Delete(reinterpret_cast<XJsonValue*>(lParam));
}

// The window sink over the receiver's link; it outlives the stand-in in the hands of
// threads that are still calling it, and then fails.
class StandInSink : public IWindowSink {
public:
    StandInSink(std::shared_ptr<platform::MessageReceiver::Link> link, HANDLE handle)
        : m_link(std::move(link)), m_handle(handle) {}
    bool HasMainWindow() override { return m_link->IsAlive(); }
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_link->Post(message, wParam, lParam);
    }
    bool SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        return m_link->Send(message, wParam, lParam, result);
    }
    bool IsWindow(HANDLE window) override { return window == m_handle && m_link->IsAlive(); }
    bool PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (window != m_handle) {
            DropMessage(message, wParam, lParam);
            return false;
        }
        return m_link->Post(message, wParam, lParam);
    }

private:
    std::shared_ptr<platform::MessageReceiver::Link> m_link;
    HANDLE m_handle;
};

} // namespace

CMainWndStandIn::CMainWndStandIn(IJsonMessageBox* box, IPageSlot* page) : m_box(box), m_page(page) {
    m_receiver = std::make_unique<platform::MessageReceiver>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { return Handle(message, wParam, lParam); },
        DropMessage);
    m_sink = std::make_shared<StandInSink>(m_receiver->GetLink(), GetHandle());
    SetWindowSink(m_sink);
}

CMainWndStandIn::~CMainWndStandIn() {
    if (GetWindowSink() == m_sink) SetWindowSink(nullptr);
    m_receiver.reset();
}

LRESULT CMainWndStandIn::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeliverObjectMessage) return OnDeliverObject(wParam, lParam);
    return 0;
}

LRESULT CMainWndStandIn::OnDeliverObject(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    struct Owner {
        XJsonValue* value;
        ~Owner() { XJsonValue::Delete(value); }
    } owner{reinterpret_cast<XJsonValue*>(lParam)};
    if (wParam == kDeliverMessageBox) return m_box ? m_box->ShowHtmlMessageFromJson(*owner.value) : kIdCancel;
    return m_page && m_page->RouteToOwnedDialogs(int(wParam), owner.value) ? 1 : 0;
}
