#include "cloud/xwebsocket.h"

DWORD XWebSocket::s_retryMs = 10000;
DWORD XWebSocket::s_pingMs = 60000;

XWebSocket::XWebSocket() = default;
XWebSocket::~XWebSocket() = default;
bool XWebSocket::Connect(const CString& url) {
    m_url = url;
    return false;
}
bool XWebSocket::Disconnect() {
    return true;
}
bool XWebSocket::Send(const CString&) {
    return false;
}
void XWebSocket::Log(const CString&) {}
int XWebSocket::GetQueuedCount() {
    return 0;
}
int XWebSocket::WorkerProc(void*, const std::atomic<bool>*) {
    return 0;
}
int XWebSocket::Run(const std::atomic<bool>&) {
    return 0;
}
bool XWebSocket::TakeQueued(CString&) {
    return false;
}
void ResetWebSocketLogForTest() {}
