/*
 * Passes messages on to one window through the link of its receiver, which also tells whether that
 * window is still alive. A post to a foreign handle never reaches the link, so the sink itself
 * frees what the message carries.
 */
#include "core/receiverwindowsink.h"

#include "core/jsonhandover.h"
#include "core/xjsonvalue.h"

CReceiverWindowSink::CReceiverWindowSink(std::shared_ptr<platform::MessageReceiver::Link> link, HANDLE window)
    : m_link(std::move(link)), m_window(window) {}

bool CReceiverWindowSink::HasMainWindow() {
    return m_link->IsAlive();
}

bool CReceiverWindowSink::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_link->Post(message, wParam, lParam);
}

bool CReceiverWindowSink::SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return m_link->Send(message, wParam, lParam, result);
}

bool CReceiverWindowSink::IsWindow(HANDLE window) {
    return window == m_window && m_link->IsAlive();
}

bool CReceiverWindowSink::PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != m_window) {
        // The message counts as consumed although false is returned: the caller must not delete a
        // handed-over value again.
        DropMessage(message, wParam, lParam);
        return false;
    }
    return m_link->Post(message, wParam, lParam);
}

void CReceiverWindowSink::DropMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_DELIVEROBJECT) XJsonValue::Delete(reinterpret_cast<XJsonValue*>(lParam));
}
