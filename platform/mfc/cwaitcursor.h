// CWaitCursor: the wait cursor for the life of one object on the stack, around work the user
// waits for (a server asked, a list fetched). Objects nest; a dialog or message box opened
// meanwhile shows its own cursor.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
