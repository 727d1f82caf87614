/*
 * Routes message boxes to one process-wide handler or, without one, to the window layer.
 */
#include "platform/mfc/afxmessagebox.h"

#include "platform/mfc/cstring.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/winuser.h"

namespace {

AfxMessageBoxHandler g_handler = nullptr;

} // namespace

// Returning the old handler lets a caller put it back afterwards.
AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler) {
    AfxMessageBoxHandler old = g_handler;
    g_handler = handler;
    return old;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    if (g_handler) return g_handler(lpszText, nType);
    return MessageBox(GetActiveWindow(), lpszText, AfxGetAppName(), nType);
}

// Loads the text, then takes the same path, handler included.
int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}
