/*
 * Holds the one process-wide sink behind a mutex, so registering and fetching may happen on
 * different threads.
 */
#include "core/windowsink.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::shared_ptr<IWindowSink> g_sink;
} // namespace

void SetWindowSink(std::shared_ptr<IWindowSink> sink) {
    // Declared before the lock because locals are destroyed in reverse order.
    std::shared_ptr<IWindowSink> old;
    std::lock_guard<std::mutex> lock(g_mutex);
    old.swap(g_sink); // the old sink dies outside the lock
    g_sink = std::move(sink);
}

std::shared_ptr<IWindowSink> GetWindowSink() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sink;
}
