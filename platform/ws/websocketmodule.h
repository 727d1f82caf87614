// The WebSocket module: the connection over Qt WebSockets and Qt Network, built as a library of
// its own ("libzulauf3-ws.so") and loaded when the first connection opens
// (websocketconnection.cpp), so that the start maps neither library nor the dozen they bring.
// This header is all the program and the module share. Invariants:
// 1. The module exports one entry point, kWebSocketModuleEntry; called with kWebSocketModuleVersion
//    it gives a new session (the caller deletes it), with any other version null.
// 2. The module knows nothing of the program's platform layer: what it needs of the program (the
//    CA file of the default HTTP limits) comes with the call.
// 3. A session behaves as WebSocketConnection describes (websocketconnection.h).
#pragma once

#include "platform/ws/websocketconnection.h"

#include <atomic>
#include <string>

namespace platform {

constexpr int kWebSocketModuleVersion = 1;
constexpr char kWebSocketModuleEntry[] = "zulauf3_ws_module";
constexpr char kWebSocketModuleFile[] = "libzulauf3-ws.so";

class WebSocketSession {
public:
    virtual ~WebSocketSession() = default;
    // caFile: the CAs to trust besides the system's ("" for the system's alone).
    virtual bool Open(const WebSocketTarget& target, const std::string& caFile, int timeoutMs,
                      const std::atomic<bool>* cancel) = 0;
    virtual bool IsConnected() const = 0;
    virtual std::string LastError() const = 0;
    virtual bool PollDataAvailable(int waitMs) = 0;
    virtual bool ReadText(std::string& text) = 0;
    virtual bool SendText(const std::string& text) = 0;
    virtual bool SendPing(const std::string& payload) = 0;
    virtual bool Close(int status, const std::string& reason, int waitMs) = 0;
};

using WebSocketModuleEntry = WebSocketSession* (*)(int version);

} // namespace platform
