// How code below the window layer reaches windows, from any thread. Invariants:
// 1. Exactly one sink is registered at a time (or none); the window layer (or a stand-in on
//    the user-interface thread) registers it and removes it before its windows go away.
// 2. A caller holds the sink through a shared pointer for the length of one call, so a sink
//    removed meanwhile stays valid; it then refuses further messages instead of hanging.
// 3. Post queues and returns at once; Send waits until the user-interface thread answered
//    (or runs at once on that thread) and fails when there is no main window or it goes away
//    before answering.
// 4. Posting and sending take over the message: one that is never handled (no window, or the
//    window goes away first) is dropped by the sink's rule, which frees what its lParam owns
//    (message 0x33: the heap XJsonValue is deleted).
#pragma once

#include "platform/win/types.h"

#include <memory>

class IWindowSink {
public:
    virtual ~IWindowSink() = default;
    // The application's main window.
    virtual bool HasMainWindow() = 0;
    virtual bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    // Any window by its handle.
    virtual bool IsWindow(HANDLE window) = 0;
    virtual bool PostToWindow(HANDLE window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

void SetWindowSink(std::shared_ptr<IWindowSink> sink);
std::shared_ptr<IWindowSink> GetWindowSink();
