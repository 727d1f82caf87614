// AfxMessageBox: the class library's message box. The program installs its own box through
// AfxSetMessageBoxHandler; without one a plain box of the window layer's toolkit is shown, owned
// by the active window. Tests install a handler that records the texts.
#pragma once

#include "platform/win/types.h"

#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#endif

// Shows `text` (1252) with the MB_ flags and answers the button (IDOK, IDCANCEL, IDYES, IDNO).
using AfxMessageBoxHandler = int (*)(LPCTSTR text, UINT type);
// Installs a handler; null restores the default box. Returns the previous handler.
AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The string-table text of the id.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
