/*
 * Forwards boxes to one process-wide sink, or prints their markup to the error output when none is
 * registered.
 */
#include "core/messageboxsink.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<IMessageBoxSink*> g_sink{nullptr};
}

IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink) {
    // Swaps in one atomic step, so the caller gets exactly the sink it replaced.
    return g_sink.exchange(sink);
}

int ShowMessageBoxThroughSink(const CString& markup, UINT style, UINT autoCloseSeconds) {
    // Loaded once, so a concurrent removal cannot make it null between test and call; the sink
    // object must outlive the call.
    if (IMessageBoxSink* sink = g_sink.load()) return sink->ShowMessageBox(markup, style, autoCloseSeconds);
    std::fprintf(stderr, "%s\n", markup.GetString());
    return 1;
}

int ShowQuestionBoxThroughSink(const CString& markup, const CString& captions, UINT style,
                               UINT autoCloseSeconds) {
    if (IMessageBoxSink* sink = g_sink.load())
        return sink->ShowQuestionBox(markup, captions, style, autoCloseSeconds);
    std::fprintf(stderr, "%s\n", markup.GetString());
    return 1;
}
