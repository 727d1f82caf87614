// The wait cursor: the sign that the program is busy with something the user waits for (a
// server being asked, a list being fetched), shown over every window of the program.
#pragma once

namespace platform::win {

// Begins and ends one wait; waits nest. On any thread but the user interface's they do nothing.
void BeginWaitCursor();
void EndWaitCursor();
// The waits begun and not yet ended; readable from any thread.
int WaitCursorCount();

// Kept by a modal loop for its run (queue.cpp): the waits begun before it do not show over
// the dialog or box that asks the user something; waits begun inside it do.
class WaitCursorPause {
public:
    WaitCursorPause();
    ~WaitCursorPause();
    WaitCursorPause(const WaitCursorPause&) = delete;
    WaitCursorPause& operator=(const WaitCursorPause&) = delete;
};

} // namespace platform::win
