#include "cloud/xlivesocket.h"

namespace {
CString g_liveAddress;
}
CString GetLiveServiceAddress() {
    return g_liveAddress;
}
void SetLiveServiceAddress(const CString& address) {
    g_liveAddress = address;
}
XLiveSocket::~XLiveSocket() {
    Disconnect();
}
bool XLiveSocket::Start(int32_t driveId, const CString& token) {
    m_driveId = driveId;
    m_token = token;
    return Connect(GetLiveServiceAddress());
}
void XLiveSocket::OnConnected() {}
void XLiveSocket::OnMessage(const CString&) {}
void XLiveSocket::OnClosed() {
    m_subscribed = false;
}
CString XLiveSocket::MaskOutgoing(const CString& text) const {
    return text;
}
