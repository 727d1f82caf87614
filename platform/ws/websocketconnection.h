// One WebSocket connection, driven synchronously from the thread that made it (the live change
// channel's worker). Invariants:
// 1. The connection is always TLS with the peer certificate and host name checked against the
//    system's CAs, or the CA file of the process's default HTTP limits (tests trust their own
//    CA there, never by switching checks off).
// 2. All calls run on the creating thread; they pump that thread's events while they wait.
// 3. Ping frames are answered and pong frames consumed by the connection itself; a message
//    is handed out only whole (all its frames read).
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace platform {

struct WebSocketTarget {
    std::string host;
    unsigned port = 443;
    // Resource path without the leading "/".
    std::string path;
};

class WebSocketConnection {
public:
    WebSocketConnection();
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Connects and runs the upgrade handshake; true once the server accepted it (101). A
    // raised cancel flag ends the wait early (false).
    bool Open(const WebSocketTarget& target, int timeoutMs, const std::atomic<bool>* cancel = nullptr);
    bool IsConnected() const;
    // The reason of the last failure, as a text for the log.
    std::string LastError() const;

    // Waits at most waitMs for a received text message; true when one is waiting.
    bool PollDataAvailable(int waitMs);
    // Takes the oldest received text message; false when none is waiting.
    bool ReadText(std::string& text);
    bool SendText(const std::string& text);
    bool SendPing(const std::string& payload);
    // The close handshake with status and reason; true when the server's close frame came
    // within waitMs.
    bool Close(int status, const std::string& reason, int waitMs);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
