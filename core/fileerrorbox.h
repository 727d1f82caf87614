// The one box in which every part of the program reports a failed file access: the system's
// text for the failure, then the file's name. Invariants:
// 1. The error text is taken first, before anything else can change the calling thread's
//    last error code.
// 2. The box is the program's message box with the exclamation icon and one OK button
//    (style 48), shown through the message-box sink (core/messageboxsink.h); nothing here
//    opens a window.
#pragma once

#include "platform/mfc/afx.h"

// Reports the calling thread's last error for the file; call it right after the failure.
void ShowFileError(const char* fileName);
// The markup text of the box for an error text and a file name.
CString FormatFileErrorText(const CString& errorText, const CString& fileName);
