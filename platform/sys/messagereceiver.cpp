#include "platform/sys/messagereceiver.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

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
    };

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
        return QMetaObject::invokeMethod(
            context,
            [delivery] {
                delivery->delivered = true;
                LRESULT value =
                    delivery->impl->handler(delivery->message, delivery->wParam, delivery->lParam);
                if (delivery->send) delivery->send->Finish(true, value);
            },
            Qt::QueuedConnection);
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
    delete context;
}

std::shared_ptr<MessageReceiver::Link> MessageReceiver::GetLink() const {
    return m_impl;
}

} // namespace platform
