/*
 * Keeps a WebSocket connection open on a worker thread and reconnects until told to stop. Connect
 * starts the worker, whose Run opens the connection, calls OnConnected and then reads, sends
 * queued texts and pings in turn. Send may be called from other threads, as it only adds to the
 * locked queue. The On events run on the worker, so a derived class must disconnect before its own
 * members go.
 */
#include "cloud/xwebsocket.h"

#include "cloud/wsurl.h"
#include "core/datetime.h"
#include "core/programfolders.h"
#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"
#include "platform/ws/websocketconnection.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include "platform/sys/fileops.h"

DWORD XWebSocket::s_retryMs = 10000;
DWORD XWebSocket::s_pingMs = 60000;

namespace {

constexpr DWORD kStopWaitMs = 5000;
constexpr int kQueueWaitMs = 500;
constexpr int kHandshakeTimeoutMs = 10000;
constexpr int kCloseWaitMs = 3000;
constexpr int kIdleMs = 100;

std::mutex g_logMutex;
// Shared by all sockets of the process: the first line any of them writes removes the old log,
// later lines are appended.
bool g_firstLogLine = true;

void SleepMs(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

void ResetWebSocketLogForTest() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_firstLogLine = true;
}

XWebSocket::XWebSocket() = default;

XWebSocket::~XWebSocket() {
    Disconnect();
}

bool XWebSocket::Connect(const CString& url) {
    if (m_connected) Disconnect();
    if (m_logPath.IsEmpty()) m_logPath = GetBasePath("ws-log.txt");
    // Tested apart from m_connected, since a worker waiting for its next attempt is busy without
    // being connected.
    if (m_worker.busy) {
        m_worker.CancelAndWait(kStopWaitMs);
        if (m_worker.busy) {
            Log("-- Connect failed - worker is already running");
            return false;
        }
    }
    {
        std::unique_lock<std::timed_mutex> lock(m_queueMutex, std::chrono::milliseconds(kQueueWaitMs));
        // Texts meant for an earlier connection are dropped, so a text must be queued after
        // Connect, for example in OnConnected.
        if (lock) m_queue.clear();
    }
    m_url = url;
    return m_worker.Start(&XWebSocket::WorkerProc, this) != FALSE;
}

bool XWebSocket::Disconnect() {
    if (!m_worker.busy) return true;
    m_worker.CancelAndWait(kStopWaitMs);
    // False tells the caller that the worker still runs after the wait and may read the object's
    // members; XLiveSocket::Start then leaves its token alone.
    if (m_worker.busy) {
        Log("-- Worker not abortet");
        return false;
    }
    return true;
}

// True means queued, not sent. A text queued while the worker is between connections waits for the
// next one.
bool XWebSocket::Send(const CString& text) {
    std::unique_lock<std::timed_mutex> lock(m_queueMutex, std::chrono::milliseconds(kQueueWaitMs));
    if (!lock) return false;
    m_queue.push_back(text);
    return true;
}

int XWebSocket::GetQueuedCount() {
    std::unique_lock<std::timed_mutex> lock(m_queueMutex, std::chrono::milliseconds(kQueueWaitMs));
    return lock ? int(m_queue.size()) : 0;
}

bool XWebSocket::TakeQueued(CString& text) {
    std::unique_lock<std::timed_mutex> lock(m_queueMutex, std::chrono::milliseconds(kQueueWaitMs));
    if (!lock || m_queue.empty()) return false;
    text = m_queue.front();
    m_queue.pop_front();
    return true;
}

void XWebSocket::Log(const CString& text) {
    const CString path = m_logPath.IsEmpty() ? GetBasePath("ws-log.txt") : m_logPath;
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_firstLogLine) {
        platform::RemoveFile(path.str());
        g_firstLogLine = false;
    }
    platform::AppendToFile(path.str(), text.str() + "\n");
}

int XWebSocket::WorkerProc(void* argument, const std::atomic<bool>* stop) {
    return static_cast<XWebSocket*>(argument)->Run(*stop);
}

int XWebSocket::Run(const std::atomic<bool>& stop) {
    Log("-- WebSocket-Service startet");
    WsUrl url;
    url.Parse(m_url);
    platform::WebSocketTarget target;
    target.host = url.host.str();
    target.port = unsigned(url.port);
    target.path = url.path.str();
    while (!stop) {
        platform::WebSocketConnection connection;
        for (;;) {
            if (stop) {
                Log("-- WebSocket-Service abortet");
                return 0;
            }
            if (connection.Open(target, kHandshakeTimeoutMs, &stop)) break;
            // An attempt cut short by the stop is no failed connect; the top of the loop logs the
            // abort and returns.
            if (stop) continue;
            Log("-- Connect failed: " + m_url);
            Log(CString(connection.LastError().c_str()) + "\n");
            // Slept in pieces of at most 500 ms so that a stop is noticed soon: a wait of 1200 ms
            // becomes 500, 500 and 200.
            for (DWORD waited = 0; waited < s_retryMs && !stop; waited += 500)
                SleepMs(s_retryMs - waited < 500 ? s_retryMs - waited : 500);
        }
        CDateTime now;
        now.SetNow();
        Log("-- WebSocket connected " + now.FormatDisplay());
        m_connected = true;
        OnConnected();

        unsigned pingCounter = 0;
        // Due at once, so the first ping goes out as soon as there is nothing to read or send.
        auto nextPing = std::chrono::steady_clock::now();
        while (!stop && connection.IsConnected()) {
            CString outgoing;
            // Received data goes first, then one queued text, then a due ping. Only a round with
            // none of these waits, for up to kIdleMs, so queued texts and a stop are seen soon.
            if (connection.PollDataAvailable(0)) {
                std::string utf8;
                while (connection.ReadText(utf8)) {
                    // Texts that arrive during a bulk transfer are dropped unseen.
                    if (m_paused) continue;
                    const CString text(cp1252::FromUtf8(utf8).c_str());
                    Log(">> " + text);
                    if (!stop) OnMessage(text);
                }
            } else if (TakeQueued(outgoing)) {
                // Only the log line is masked; the text itself is sent unchanged.
                Log("<< " + MaskOutgoing(outgoing));
                connection.SendText(cp1252::ToUtf8(outgoing.str()));
            } else if (std::chrono::steady_clock::now() >= nextPing) {
                connection.SendPing(std::to_string(++pingCounter));
                nextPing = std::chrono::steady_clock::now() + std::chrono::milliseconds(s_pingMs);
            } else {
                connection.PollDataAvailable(kIdleMs);
            }
        }
        m_connected = false;
        // Still connected here means that the stop ended the loop, so this side closes, with 1000,
        // the protocol's code for a normal end. After a lost connection only OnClosed is called,
        // and the outer loop connects again.
        if (connection.IsConnected()) {
            OnClosing();
            if (!connection.Close(1000, "Closing this websocket", kCloseWaitMs))
                Log("-- no data available, closing aborted");
        }
        Log("-- WebSocket closed");
        OnClosed();
    }
    Log("-- WebSocket-Service stopped");
    return 0;
}
