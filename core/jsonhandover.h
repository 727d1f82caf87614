// Handing a JSON value from any thread to the main window as message 0x33. Invariants:
// 1. The main window receives a heap copy and owns it from then on: its handler deletes it
//    in every case, and a message that is never handled is deleted by the sink's drop rule.
// 2. Without a main window nothing is allocated and the result is 0.
// 3. Posting returns at once; sending waits for the user-interface thread's answer and gives
//    0 when the window is gone or goes away before answering.
#pragma once

#include "core/privatemessages.h"
#include "platform/win/types.h"

class XJsonValue;

// The two wParam values of the hand-over message WM_DELIVEROBJECT.
constexpr WPARAM kDeliverPosted = 53355;
constexpr WPARAM kDeliverMessageBox = 53357;

// Posts a copy with wParam 53355; TRUE when it was queued.
BOOL PostJsonToMainWnd(const XJsonValue& value);
// Sends a copy with wParam 53357 and returns the handler's answer.
int SendJsonToMainWnd(const XJsonValue& value);
