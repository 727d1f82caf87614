// The program's message box as the code below the user interface reaches it. Invariants:
// 1. Code in core/ and store/ never opens a window itself: it hands the box's markup text
//    and style word to the sink that the user interface registers at start-up.
// 2. The sink decides how the box reaches the user-interface thread (a call from a worker
//    thread is handed to the main window there).
// 3. Without a sink (a run without windows, a test that registers none) the text goes to the
//    error output and the box counts as answered with its first button.
#pragma once

#include "platform/mfc/afx.h"

class IMessageBoxSink {
public:
    virtual ~IMessageBoxSink() = default;
    // Shows a markup text with a MessageBox style word (buttons and icon) and an auto-close
    // time in seconds (0 = none); returns the id of the button pressed (IDOK = 1 ...).
    virtual int ShowMessageBox(const CString& markup, UINT style, UINT autoCloseSeconds) = 0;
    // The same with own button captions, up to three separated by "|" (an empty part keeps the
    // standard caption); a sink without own captions shows the standard ones.
    virtual int ShowQuestionBox(const CString& markup, const CString& captions, UINT style,
                                UINT autoCloseSeconds) {
        (void)captions;
        return ShowMessageBox(markup, style, autoCloseSeconds);
    }
};

// Registers the sink (null removes it); returns the previous one.
IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink);
// Shows the box through the registered sink.
int ShowMessageBoxThroughSink(const CString& markup, UINT style, UINT autoCloseSeconds = 0);
// Shows a box with own button captions through the registered sink.
int ShowQuestionBoxThroughSink(const CString& markup, const CString& captions, UINT style,
                               UINT autoCloseSeconds = 0);
