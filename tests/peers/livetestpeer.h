// A loopback WebSocket server over TLS for the live change channel's tests, with the server
// certificate of HttpTestPeer (trust it with TrustedPeerLimits). It runs on a thread of its
// own with its own event loop, records the texts it receives and the paths asked for, and
// sends texts to or closes its clients on request. The process needs a QCoreApplication.
//
// Link with Qt6::WebSockets and Qt6::Network.
#pragma once

#include "core/jsonhandover.h"
#include "core/windowsink.h"
#include "core/xjsonvalue.h"
#include "peers/httptestpeer.h"

#include <QCoreApplication>

#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>

#include <deque>
#include <functional>

namespace testpeer {

// The channel's thread serves its own events; Qt wants an application object for that. Call it
// on the test's main thread.
inline void EnsureCoreApplication() {
    // Qt allows one application object per process, so an existing one is kept and repeated calls
    // change nothing.
    if (QCoreApplication::instance()) return;
    // QCoreApplication takes argc by reference and keeps using argc and argv, so they must live as
    // long as it does, hence the statics.
    static int argc = 1;
    static char name[] = "zulauf-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// A main window that keeps the JSON texts posted to it (message 0x33, wParam 53355).
class RecordingMainWindow : public IWindowSink {
public:
    bool HasMainWindow() override { return true; }
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The lParam carries ownership: whatever the message, it is taken as a heap-allocated
        // XJsonValue and freed here, also when it isn't recorded.
        std::unique_ptr<XJsonValue> value(reinterpret_cast<XJsonValue*>(lParam));
        std::lock_guard<std::mutex> lock(m_mutex);
        if (message == WM_DELIVEROBJECT && wParam == kDeliverPosted) m_posted.push_back(value->ToJson().str());
        return true;
    }
    bool SendToMainWindow(UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
    bool IsWindow(HANDLE) override { return false; }
    bool PostToWindow(HANDLE, UINT, WPARAM, LPARAM) override { return false; }
    // Hands out a copy made under the lock, so a test can look through it while another thread
    // posts.
    std::vector<std::string> Posted() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_posted;
};

class LiveTestPeer {
public:
    LiveTestPeer() {
        // Serve() calls HttpTestPeer::Instance(), so on first use the wait below also covers
        // making the certificates.
        m_thread = std::thread([this] { Serve(); });
        WaitFor([this] { return m_port.load() != 0; }, 5000);
        if (m_port.load() <= 0) throw std::runtime_error("live peer did not start");
    }
    ~LiveTestPeer() {
        // Set before the join, because Serve() leaves its loop only when it sees this flag.
        m_stop = true;
        m_thread.join();
    }

    // The path is given without a leading slash, while Paths() reports it with one: Url("live") is
    // seen as "/live".
    std::string Url(const std::string& path = "live") const {
        return "wss://127.0.0.1:" + std::to_string(m_port.load()) + "/" + path;
    }
    int Port() const { return m_port.load(); }
    std::vector<std::string> Received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paths;
    }
    int OpenConnections() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_clients.size());
    }
    // Counts only connections that had been accepted; refused ones get no disconnected handler.
    int ClosedConnections() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }
    void SendToAll(const std::string& text) {
        // Returns before anything is sent. The text is captured by value, since the job runs later
        // on the server's thread.
        Do([this, text] {
            for (QWebSocket* client : m_clients) client->sendTextMessage(QString::fromStdString(text));
        });
    }
    // The server ends every connection (the clients see the connection drop).
    void DropAll() {
        Do([this] {
            for (QWebSocket* client : m_clients) client->abort();
        });
    }
    // Refuses (true) or accepts new connections.
    void SetRefusing(bool refuse) { m_refuse = refuse; }

    // Polls on the calling thread without serving its Qt events. The condition is checked before
    // the deadline, so it runs at least once even with 0 ms.
    static bool WaitFor(const std::function<bool()>& condition, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    // The sockets belong to the server's thread and may only be used there, so other threads queue
    // their work for the loop in Serve().
    void Do(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }

    void Serve() {
        QEventLoop loop;
        const std::string ca = HttpTestPeer::Instance().CaFile();
        // HttpTestPeer puts server.pem and server.key beside its CA file: "/tmp/x/ca.pem" gives
        // "/tmp/x".
        const QString dir = QString::fromStdString(ca.substr(0, ca.rfind('/')));
        QFile certFile(dir + "/server.pem"), keyFile(dir + "/server.key");
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration config;
        config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        // The key type must match the one HttpTestPeer generates, an elliptic curve key.
        config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        // Concerns the client's side only: no client certificate is asked for.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        QWebSocketServer server("live", QWebSocketServer::SecureMode);
        server.setSslConfiguration(config);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this, &server] {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QWebSocket* client = server.nextPendingConnection()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the refusal check, so Paths() lists refused attempts too.
                m_paths.push_back(client->requestUrl().path().toStdString());
                if (m_refuse) {
                    // No disconnected handler is attached yet, so aborting under the lock can't
                    // come back to lock m_mutex again.
                    client->abort();
                    client->deleteLater();
                    continue;
                }
                m_clients.push_back(client);
                QObject::connect(client, &QWebSocket::textMessageReceived, [this](const QString& text) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.push_back(text.toStdString());
                });
                QObject::connect(client, &QWebSocket::disconnected, [this, client] {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Taken out of the list before the deletion, so that later jobs don't reach a
                    // dead socket.
                    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
                    ++m_closed;
                    client->deleteLater();
                });
            }
        });
        // Port 0 lets the system choose a free one. On failure, -1 ends the constructor's wait at
        // once.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            m_port = -1;
            return;
        }
        m_port = server.serverPort();
        while (!m_stop) {
            std::deque<std::function<void()>> jobs;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Swapping empties the queue under a short lock; jobs added meanwhile run in the
                // next round.
                jobs.swap(m_jobs);
            }
            // Run without the lock: a job can set off a handler that locks the non-recursive
            // m_mutex itself.
            for (auto& job : jobs) job();
            loop.processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        server.close();
        loop.processEvents(QEventLoop::AllEvents, 50);
    }

    std::thread m_thread;
    // 0 until the server listens, -1 if listening failed, otherwise the port.
    std::atomic<int> m_port{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refuse{false};
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    std::vector<QWebSocket*> m_clients;
    std::vector<std::string> m_received, m_paths;
    int m_closed = 0;
};

} // namespace testpeer
