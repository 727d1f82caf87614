// A receiver of window-style messages (message, wParam, lParam) on the thread that creates
// it, reachable from every thread; it carries the main window's hand-over until the window
// layer takes over. Invariants:
// 1. The receiver is made and destroyed on one thread (the user-interface thread), whose Qt
//    event loop delivers its messages in the order they were posted.
// 2. Post queues and returns; Send on the receiver's thread calls the handler at once, from
//    another thread it waits until the handler has run there (a blocking queued call).
// 3. Post and Send take over the message: one that is never handled (the receiver is gone
//    or goes away before handling it) goes to the drop function, so whatever lParam owns
//    is freed exactly once; senders still waiting then fail.
// 4. Links are shared pointers: a thread that holds one may call it after the receiver is gone.
// 5. A message sent from another thread is handled exactly once: in its queued turn, or earlier
//    when the receiver's thread serves waiting sends (ServePendingSends) while it waits.
#pragma once

#include "platform/win/basetypes.h"

#include <functional>
#include <memory>

namespace platform {

class MessageReceiver {
public:
    using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
    using Dropper = std::function<void(UINT, WPARAM, LPARAM)>;

    class Link {
    public:
        virtual ~Link() = default;
        // False when the message could not be queued (it has been dropped).
        virtual bool Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
        // False when the receiver is gone or went away before answering (the message was dropped).
        virtual bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
        virtual bool IsAlive() const = 0;
    };

    MessageReceiver(Handler handler, Dropper dropper);
    ~MessageReceiver();
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;

    std::shared_ptr<Link> GetLink() const;

    // On the calling thread, handles the messages other threads are sending to its receivers
    // and waiting for, ahead of their queued turn (each is handled once).
    static void ServePendingSends();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform
