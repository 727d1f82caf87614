// The one box in which every part of the program reports a failed file access: the system's
// text for the failure, then the file's name. Invariants:
// 1. The error text is taken first, before anything else can change the calling thread's
//    last error code.
// 2. The box is the program's message box with the exclamation icon and one OK button
//    (style 48), shown through the message-box sink (core/messageboxsink.h); nothing here
//    opens a window.
// 3. One box for one cause in one command: the same file with the same error is shown once
//    until the command the user gave has ended (EndFileErrorCommand, which the user interface
//    calls when the program waits for the user's next command), so a page whose every read of
//    a refused file fails says so once, and the start, one command up to the first wait, once.
#pragma once

#include "platform/mfc/afx.h"

// Reports the calling thread's last error for the file; call it right after the failure.
void ShowFileError(const char* fileName);
// The user's command has ended: a cause shown in it is shown again when it comes back (see 3).
void EndFileErrorCommand();
// A cause told in a box of its own (the refused settings file's message) counts as shown in the
// command that runs (see 3).
void NoteFileErrorShown(const char* fileName, DWORD code);
// The same, but only for a file that is there and could not be read (a link below the data
// folder, a file without permission): nothing when there was no error or the file is missing
// (a document removed by hand shows as none, as before). Gives the reason the box gives (also
// when invariant 3 keeps the box back), empty for none.
CString ShowFileErrorUnlessMissing(const char* fileName);
// The markup text of the box for an error text and a file name.
CString FormatFileErrorText(const CString& errorText, const CString& fileName);
