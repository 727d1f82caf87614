#include "platform/sys/messagereceiver.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// What a waiting sender learns: the answer, or that the message was dropped.
struct SendState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    LRESULT result = 0;

    void Finish(bool handled, LRESULT value) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ok = handled;
        result = value;
        done.notify_all();
    }
};

} // namespace

struct MessageReceiver::Impl : public MessageReceiver::Link, public std::enable_shared_from_this<Impl> {
    mutable std::mutex mutex;
    QObject* context = nullptr; // null once the receiver is gone
    QThread* thread = nullptr;
    Handler handler;
    Dropper dropper;

    // One queued message. Its destructor drops it when it was never delivered, which is
    // what happens to queued calls of a context object that is deleted.
    struct Delivery {
        std::shared_ptr<Impl> impl;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::shared_ptr<SendState> send;
        bool delivered = false;

        Delivery() = default;
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

        ~Delivery() {
            if (delivered) return;
            if (send) send->Finish(false, 0);
            if (impl->dropper) impl->dropper(message, wParam, lParam);
        }

        // Runs the handler once: a waiting sender may have it served before its queued call.
        void Deliver() {
            if (delivered) return;
            delivered = true;
            LRESULT value = impl->handler(message, wParam, lParam);
            if (send) send->Finish(true, value);
        }
    };

    // The sends of every receiver that wait for their receiver's thread, so that thread can
    // serve them while it waits for a worker (ServePendingSends).
    static std::mutex& PendingLock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::shared_ptr<Delivery>>& Pending() {
        static std::vector<std::shared_ptr<Delivery>> pending;
        return pending;
    }
    static void Forget(const std::shared_ptr<Delivery>& delivery) {
        std::lock_guard<std::mutex> lock(PendingLock());
        std::erase(Pending(), delivery);
    }

    // Queues the message; when that is not possible it is dropped at once (so whatever lParam
    // owns is freed either way) and the result is false.
    bool Queue(UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<SendState> send) {
        auto delivery = std::make_shared<Delivery>(); // made in place: a copy would drop on destruction
        delivery->impl = shared_from_this();
        delivery->message = message;
        delivery->wParam = wParam;
        delivery->lParam = lParam;
        delivery->send = std::move(send);
        std::lock_guard<std::mutex> lock(mutex);
        if (!context) return false; // delivery drops the message when it goes out of scope
        if (delivery->send) {
            std::lock_guard<std::mutex> pendingLock(PendingLock());
            Pending().push_back(delivery);
        }
        bool queued = QMetaObject::invokeMethod(
            context,
            [delivery] {
                Forget(delivery);
                delivery->Deliver();
            },
            Qt::QueuedConnection);
        if (!queued) Forget(delivery);
        return queued;
    }

    bool Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        return Queue(message, wParam, lParam, nullptr);
    }

    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (QThread::currentThread() == thread) {
            bool alive = IsAlive();
            if (!alive) {
                if (dropper) dropper(message, wParam, lParam);
                return false;
            }
            LRESULT value = handler(message, wParam, lParam);
            if (result) *result = value;
            return true;
        }
        auto state = std::make_shared<SendState>();
        if (!Queue(message, wParam, lParam, state)) return false;
        std::unique_lock<std::mutex> lock(state->mutex);
        state->done.wait(lock, [&state] { return state->finished; });
        if (result) *result = state->result;
        return state->ok;
    }

    bool IsAlive() const override {
        std::lock_guard<std::mutex> lock(mutex);
        return context != nullptr;
    }
};

MessageReceiver::MessageReceiver(Handler handler, Dropper dropper) : m_impl(std::make_shared<Impl>()) {
    m_impl->context = new QObject();
    m_impl->thread = QThread::currentThread();
    m_impl->handler = std::move(handler);
    m_impl->dropper = std::move(dropper);
}

MessageReceiver::~MessageReceiver() {
    QObject* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        std::swap(context, m_impl->context);
    }
    // Deleting the context drops its queued deliveries: waiting senders fail, posted
    // messages go to the drop function.
    {
        std::lock_guard<std::mutex> lock(Impl::PendingLock());
        std::erase_if(Impl::Pending(), [this](const auto& d) { return d->impl == m_impl; });
    }
    delete context;
}

void MessageReceiver::ServePendingSends() {
    for (;;) {
        std::shared_ptr<Impl::Delivery> next;
        {
            std::lock_guard<std::mutex> lock(Impl::PendingLock());
            auto& pending = Impl::Pending();
            auto it = std::find_if(pending.begin(), pending.end(),
                                   [](const auto& d) { return d->impl->thread == QThread::currentThread(); });
            if (it == pending.end()) return;
            next = *it;
            pending.erase(it);
        }
        next->Deliver();
    }
}

std::shared_ptr<MessageReceiver::Link> MessageReceiver::GetLink() const {
    return m_impl;
}

} // namespace platform
