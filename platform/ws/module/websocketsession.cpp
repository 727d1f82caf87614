// The WebSocket module's session over Qt WebSockets (websocketmodule.h): TLS with the peer checked
// against the system's CAs or the caller's CA file, driven synchronously from the creating thread.
#include "platform/ws/websocketmodule.h"

#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <deque>
#include <thread>

namespace platform {
namespace {

// The signal handlers set up in Open() fill the fields, and they run inside processEvents() on the
// thread driving the session. That is why the fields need no lock, and why received data and
// disconnects show up only after a call that pumps.
class QtWebSocketSession final : public WebSocketSession {
public:
    ~QtWebSocketSession() override {
        if (socket) {
            // The handlers hold a reference to this session, and inbox and error are destroyed
            // before socket (reverse order of declaration). Cutting the signals first keeps
            // abort() or the socket's own destruction from writing into them.
            socket->disconnect();
            socket->abort();
        }
    }
    bool Open(const WebSocketTarget& target, const std::string& caFile, int timeoutMs,
              const std::atomic<bool>* cancel) override;
    bool IsConnected() const override;
    std::string LastError() const override { return error; }
    bool PollDataAvailable(int waitMs) override;
    bool ReadText(std::string& text) override;
    bool SendText(const std::string& text) override;
    bool SendPing(const std::string& payload) override;
    bool Close(int status, const std::string& reason, int waitMs) override;

private:
    // Made first so that the thread has an event dispatcher before the socket exists.
    QEventLoop loop;
    std::unique_ptr<QWebSocket> socket;
    std::deque<std::string> inbox;
    std::string error;
    bool connected = false;
    bool failed = false;
    bool closeReceived = false;

    // Serves the thread's events for at most ms milliseconds, or until done() holds.
    template <typename Done> void PumpUntil(int ms, Done done) {
        // Callers must look at the state themselves afterwards, as nothing tells a met condition
        // from a passed deadline. The deadline is tested after a pass, so ms = 0 still serves the
        // pending events once.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            loop.processEvents(QEventLoop::AllEvents, 5);
            if (done() || std::chrono::steady_clock::now() >= end) return;
            // processEvents() returns at once when nothing is pending; without this pause the wait
            // would spin on the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

bool QtWebSocketSession::Open(const WebSocketTarget& target, const std::string& caFile, int timeoutMs,
                              const std::atomic<bool>* cancel) {
    QtWebSocketSession& d = *this;
    // Opening again destroys the previous socket here, before the fields are reset, so whatever
    // its handlers still write is wiped below.
    d.socket = std::make_unique<QWebSocket>();
    d.inbox.clear();
    d.error.clear();
    d.connected = d.failed = d.closeReceived = false;

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.empty()) config.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
    d.socket->setSslConfiguration(config);

    QWebSocket* socket = d.socket.get();
    QObject::connect(socket, &QWebSocket::connected, [&d] { d.connected = true; });
    QObject::connect(socket, &QWebSocket::disconnected, [&d] {
        // Only a fallback for a handshake that ends without a reason: a text already stored by
        // another handler stays.
        if (!d.connected && d.error.empty()) d.error = "connection closed";
        d.connected = false;
        d.failed = true;
        d.closeReceived = true;
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived,
                     [&d](const QString& text) { d.inbox.push_back(text.toUtf8().toStdString()); });
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     [&d, socket](QAbstractSocket::SocketError) {
                         if (d.error.empty()) d.error = socket->errorString().toStdString();
                         d.failed = true;
                     });
    QObject::connect(socket, &QWebSocket::sslErrors, [&d](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails on any of them.
        if (!errors.isEmpty()) d.error = errors.first().errorString().toStdString();
        d.failed = true;
    });

    QUrl url;
    url.setScheme("wss");
    url.setHost(QString::fromStdString(target.host));
    url.setPort(int(target.port));
    url.setPath("/" + QString::fromStdString(target.path));
    if (!url.isValid()) {
        d.error = "invalid address";
        return false;
    }
    socket->open(url);
    // Any of the three conditions ends the wait, so connected alone decides below. A disconnect in
    // the same pass clears it again and counts as failure.
    d.PumpUntil(timeoutMs, [&d, cancel] { return d.connected || d.failed || (cancel && cancel->load()); });
    if (!d.connected) {
        // Set before abort(), since a disconnected signal from there would otherwise store
        // "connection closed".
        if (d.error.empty()) d.error = "handshake timed out";
        socket->abort();
        return false;
    }
    return true;
}

bool QtWebSocketSession::IsConnected() const {
    // Does not pump: a connection the server has dropped may still look open until the next call
    // that serves events.
    return socket && connected && socket->state() == QAbstractSocket::ConnectedState;
}

bool QtWebSocketSession::PollDataAvailable(int waitMs) {
    QtWebSocketSession& d = *this;
    if (!d.socket) return false;
    // A lost connection ends the wait early, but messages queued before the loss still count and
    // can be read.
    d.PumpUntil(waitMs, [&d] { return !d.inbox.empty() || !d.connected; });
    return !d.inbox.empty();
}

bool QtWebSocketSession::ReadText(std::string& text) {
    QtWebSocketSession& d = *this;
    // Takes only what an earlier pump has queued, and leaves text untouched when there is nothing.
    if (d.inbox.empty()) return false;
    text = std::move(d.inbox.front());
    d.inbox.pop_front();
    return true;
}

bool QtWebSocketSession::SendText(const std::string& text) {
    QtWebSocketSession& d = *this;
    if (!IsConnected()) return false;
    const qint64 sent = d.socket->sendTextMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
    d.socket->flush();
    // One pass over the pending events, without waiting; it may also queue incoming messages or
    // notice a disconnect.
    d.PumpUntil(0, [] { return true; });
    return sent >= 0;
}

bool QtWebSocketSession::SendPing(const std::string& payload) {
    QtWebSocketSession& d = *this;
    if (!IsConnected()) return false;
    // Qt clips a ping's payload to 125 bytes, the limit for control frames. The pong is not waited
    // for, so true does not mean that the server answered.
    d.socket->ping(QByteArray::fromStdString(payload));
    d.PumpUntil(0, [] { return true; });
    return true;
}

bool QtWebSocketSession::Close(int status, const std::string& reason, int waitMs) {
    QtWebSocketSession& d = *this;
    if (!d.socket) return false;
    // With no open connection there is nothing to send; the answer is whether a disconnect has
    // been seen since Open().
    if (d.socket->state() != QAbstractSocket::ConnectedState) return d.closeReceived;
    d.socket->close(QWebSocketProtocol::CloseCode(status), QString::fromStdString(reason));
    d.PumpUntil(waitMs, [&d] { return d.closeReceived; });
    // Taken before abort(), whose disconnected signal would set closeReceived and make a timeout
    // look like a finished close.
    const bool done = d.closeReceived;
    if (!done) d.socket->abort();
    d.connected = false;
    return done;
}

} // namespace
} // namespace platform

// The module's one entry point (invariant 1).
extern "C" __attribute__((visibility("default"))) platform::WebSocketSession* zulauf3_ws_module(int version) {
    // The caller uses the object through its virtual functions, so both sides must be built with
    // the same WebSocketSession; a differing version gets no object at all.
    return version == platform::kWebSocketModuleVersion ? new platform::QtWebSocketSession : nullptr;
}
