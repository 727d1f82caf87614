// AfxMessageBox: the class library's message box. A handler installed through
// AfxSetMessageBoxHandler shows it; without one the window layer's MessageBox is shown, owned by
// the active window and run in the layer's modal loop. Tests install a handler that records the
// texts.
#pragma once

#include "platform/win/types.h"

// Shows `text` (1252) with the MB_ flags and answers the button (IDOK, IDCANCEL, IDYES, IDNO).
using AfxMessageBoxHandler = int (*)(LPCTSTR text, UINT type);
// Installs a handler; null restores the default box. Returns the previous handler.
AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The string-table text of the id.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
