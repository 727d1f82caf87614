/*
 * Keeps a subscription to the live change service. Start ends the previous worker, stores drive id
 * and token and connects; the base class's worker thread then calls OnConnected, which queues the
 * subscribe message, OnMessage for the texts received and OnClosed when the connection has ended.
 * Foreign changes leave this thread as JSON posted to the main window.
 */
#include "cloud/xlivesocket.h"

#include "cloud/cloudlogmask.h"
#include "cloud/xcloudstore.h"
#include "core/jsonhandover.h"
#include "core/webaddresses.h"
#include "core/xjsonvalue.h"

namespace {
CString g_liveAddress = CString("wss://live.") + WebHostNames::kMakerLabel + ".de";
}

CString GetLiveServiceAddress() {
    return g_liveAddress;
}

void SetLiveServiceAddress(const CString& address) {
    g_liveAddress = address;
}

XLiveSocket::~XLiveSocket() {
    // The worker calls this object's events: it ends before the object does.
    Disconnect();
}

bool XLiveSocket::Start(int32_t driveId, const CString& token) {
    // The worker reads the token: it is changed only while no worker runs.
    if (!Disconnect()) return false;
    m_driveId = driveId;
    m_token = token;
    const CString address = GetLiveServiceAddress();
    return !address.IsEmpty() && Connect(address);
}

void XLiveSocket::OnConnected() {
    if (m_token.IsEmpty()) return;
    XJsonValue message;
    message.MakeContainer(JSON_OBJECT);
    message.AddString("op", "subscribe");
    message.AddString("token", m_token);
    const CString text = message.ToJson();
    // Send only queues the text; the worker sends it once this event has returned to its loop.
    if (!text.IsEmpty() && IsConnected()) Send(text);
}

void XLiveSocket::OnMessage(const CString& text) {
    XJsonValue message;
    if (!message.Parse(text)) return;
    // A text with both members is an announcement and ends here, passed on or not. Other texts are
    // read as the answer to an operation, which sets m_subscribed.
    if (message.Has("channelName") && message.Has("data")) {
        if (message.Get("channelName").GetInt() != m_driveId.load()) return;
        const XJsonValue& data = message.Get("data");
        // This installation's own changes are in its tables already.
        if (data.Get("from").ToString() != GetClientInstanceId()) PostJsonToMainWnd(data);
        return;
    }
    const CString operation = message.Get("operation").ToString();
    if (operation.CompareNoCase("subscribe") == 0)
        m_subscribed = true;
    else if (operation.CompareNoCase("unsubscribe") == 0)
        m_subscribed = false;
}

void XLiveSocket::OnClosed() {
    m_subscribed = false;
}

CString XLiveSocket::MaskOutgoing(const CString& text) const {
    return MaskSecretMembers(text);
}
