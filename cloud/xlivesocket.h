// XLiveSocket: the live change channel of the cloud drive: subscribes with the login token and
// hands the changes announced for the user's drive by other installations to the main window.
// Invariants:
// 1. An announcement is passed on only when its "channelName" is the drive id and its
//    "data"."from" is not this installation's client instance id.
// 2. The token leaves only in the subscribe message; the socket log shows it as "****".
#pragma once

#include "cloud/xwebsocket.h"

#include <cstdint>

// The live-update service's address (wss, certificate checked); tests point it elsewhere, and
// an empty address starts no channel.
CString GetLiveServiceAddress();
void SetLiveServiceAddress(const CString& address);

class XLiveSocket : public XWebSocket {
public:
    XLiveSocket() = default;
    ~XLiveSocket() override;

    bool Start(int32_t driveId, const CString& token);
    void OnConnected() override;
    void OnMessage(const CString& text) override;
    void OnClosed() override;

    std::atomic<int32_t> m_driveId{0};
    CString m_token;
    std::atomic<bool> m_subscribed{false};

protected:
    CString MaskOutgoing(const CString& text) const override;
};
