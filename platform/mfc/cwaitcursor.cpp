/*
 * Ties the platform's wait cursor to an object's construction and destruction.
 */
#include "platform/mfc/cwaitcursor.h"

#include "platform/win/waitcursor.h"

CWaitCursor::CWaitCursor() {
    platform::win::BeginWaitCursor();
}

CWaitCursor::~CWaitCursor() {
    platform::win::EndWaitCursor();
}
