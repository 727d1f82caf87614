/*
 * Turns object hand-over messages into calls on the message box or the page slot. The constructor
 * publishes a window sink built on the receiver's link; the receiver calls back into Handle, which
 * passes WM_DELIVEROBJECT on to OnDeliverObject and answers 0 to other messages.
 */
#include "core/mainwndstandin.h"

#include "core/jsonhandover.h"
#include "core/receiverwindowsink.h"
#include "core/xjsonvalue.h"

namespace {

const int kIdCancel = 2;

} // namespace

CMainWndStandIn::CMainWndStandIn(IJsonMessageBox* box, IPageSlot* page) : m_box(box), m_page(page) {
    m_receiver = std::make_unique<platform::MessageReceiver>(
        [this](UINT message, WPARAM wParam, LPARAM lParam) { return Handle(message, wParam, lParam); },
        CReceiverWindowSink::DropMessage);
    m_sink = std::make_shared<CReceiverWindowSink>(m_receiver->GetLink(), GetHandle());
    SetWindowSink(m_sink);
}

CMainWndStandIn::~CMainWndStandIn() {
    // A sink registered by someone else in the meantime stays in place. The own one goes before
    // the receiver it depends on.
    if (GetWindowSink() == m_sink) SetWindowSink(nullptr);
    m_receiver.reset();
}

LRESULT CMainWndStandIn::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DELIVEROBJECT) return OnDeliverObject(wParam, lParam);
    return 0;
}

LRESULT CMainWndStandIn::OnDeliverObject(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    // Its destructor deletes the value on each return below, also when no box or page is set.
    struct Owner {
        XJsonValue* value;
        ~Owner() { XJsonValue::Delete(value); }
    } owner{reinterpret_cast<XJsonValue*>(lParam)};
    if (wParam == kDeliverMessageBox) return m_box ? m_box->ShowHtmlMessageFromJson(*owner.value) : kIdCancel;
    return m_page && m_page->RouteToOwnedDialogs(int(wParam), owner.value) ? 1 : 0;
}
