// XWebSocket: a WebSocket client with a worker thread and an outgoing queue; derived classes
// react to the connection's events. Invariants:
// 1. Only wss is spoken, with the server certificate checked; "ws://" addresses are opened
//    secure as well, never in the clear.
// 2. The worker reconnects every 10 seconds after a failed attempt or a lost connection until
//    its stop flag is raised; Connect and Disconnect raise it and wait at most 5 seconds.
// 3. The outgoing queue is the only structure both threads touch; it is guarded by its mutex,
//    always taken with a 500 ms wait; texts leave it first in, first out, one per turn.
// 4. Events run on the worker thread; nothing here touches a window.
// 5. The first line logged in a process replaces the previous run's socket log.
#pragma once

#include "core/backgroundcall.h"
#include "platform/mfc/afx.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

class XWebSocket {
public:
    XWebSocket();
    virtual ~XWebSocket();
    XWebSocket(const XWebSocket&) = delete;
    XWebSocket& operator=(const XWebSocket&) = delete;

    virtual bool Connect(const CString& url);
    virtual bool Disconnect();
    virtual void OnConnected() {}
    virtual void OnMessage(const CString& text) { (void)text; }
    virtual void OnClosing() {}
    virtual void OnClosed() {}

    // Queues a text for sending; false (text dropped) when the queue's mutex cannot be had.
    bool Send(const CString& text);
    void Log(const CString& text);
    bool IsConnected() const { return m_connected.load(); }
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused.load(); }
    // Texts waiting in the queue (tests).
    int GetQueuedCount();

    // Milliseconds between connection attempts and between pings (tests shorten them).
    static DWORD s_retryMs;
    static DWORD s_pingMs;

    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_paused{false};
    std::timed_mutex m_queueMutex;
    std::deque<CString> m_queue;
    CString m_url;
    CString m_logPath;
    // Declared last: its destructor waits for the worker, which uses everything above.
    CBackgroundCall m_worker;

protected:
    // What the log shows of an outgoing text (the live channel masks its token).
    virtual CString MaskOutgoing(const CString& text) const { return text; }

private:
    static int WorkerProc(void* argument, const std::atomic<bool>* stop);
    int Run(const std::atomic<bool>& stop);
    bool TakeQueued(CString& text);
};

// Forgets that the socket log was already started in this process (tests).
void ResetWebSocketLogForTest();
