#include "platform/ws/websocketconnection.h"

#include "platform/net/httpclient.h"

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

struct WebSocketConnection::Impl {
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
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            loop.processEvents(QEventLoop::AllEvents, 5);
            if (done() || std::chrono::steady_clock::now() >= end) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

WebSocketConnection::WebSocketConnection() : m_impl(std::make_unique<Impl>()) {}

WebSocketConnection::~WebSocketConnection() {
    if (m_impl->socket) {
        m_impl->socket->disconnect();
        m_impl->socket->abort();
    }
}

bool WebSocketConnection::Open(const WebSocketTarget& target, int timeoutMs,
                               const std::atomic<bool>* cancel) {
    Impl& d = *m_impl;
    d.socket = std::make_unique<QWebSocket>();
    d.inbox.clear();
    d.error.clear();
    d.connected = d.failed = d.closeReceived = false;

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const std::string caFile = GetDefaultHttpLimits().caFile;
    if (!caFile.empty()) config.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
    d.socket->setSslConfiguration(config);

    QWebSocket* socket = d.socket.get();
    QObject::connect(socket, &QWebSocket::connected, [&d] { d.connected = true; });
    QObject::connect(socket, &QWebSocket::disconnected, [&d] {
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
    d.PumpUntil(timeoutMs, [&d, cancel] { return d.connected || d.failed || (cancel && cancel->load()); });
    if (!d.connected) {
        if (d.error.empty()) d.error = "handshake timed out";
        socket->abort();
        return false;
    }
    return true;
}

bool WebSocketConnection::IsConnected() const {
    return m_impl->socket && m_impl->connected && m_impl->socket->state() == QAbstractSocket::ConnectedState;
}

std::string WebSocketConnection::LastError() const {
    return m_impl->error;
}

bool WebSocketConnection::PollDataAvailable(int waitMs) {
    Impl& d = *m_impl;
    if (!d.socket) return false;
    d.PumpUntil(waitMs, [&d] { return !d.inbox.empty() || !d.connected; });
    return !d.inbox.empty();
}

bool WebSocketConnection::ReadText(std::string& text) {
    Impl& d = *m_impl;
    if (d.inbox.empty()) return false;
    text = std::move(d.inbox.front());
    d.inbox.pop_front();
    return true;
}

bool WebSocketConnection::SendText(const std::string& text) {
    Impl& d = *m_impl;
    if (!IsConnected()) return false;
    const qint64 sent = d.socket->sendTextMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
    d.socket->flush();
    d.PumpUntil(0, [] { return true; });
    return sent >= 0;
}

bool WebSocketConnection::SendPing(const std::string& payload) {
    Impl& d = *m_impl;
    if (!IsConnected()) return false;
    d.socket->ping(QByteArray::fromStdString(payload));
    d.PumpUntil(0, [] { return true; });
    return true;
}

bool WebSocketConnection::Close(int status, const std::string& reason, int waitMs) {
    Impl& d = *m_impl;
    if (!d.socket) return false;
    if (d.socket->state() != QAbstractSocket::ConnectedState) return d.closeReceived;
    d.socket->close(QWebSocketProtocol::CloseCode(status), QString::fromStdString(reason));
    d.PumpUntil(waitMs, [&d] { return d.closeReceived; });
    const bool done = d.closeReceived;
    if (!done) d.socket->abort();
    d.connected = false;
    return done;
}

} // namespace platform
