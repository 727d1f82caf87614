// The program's message-box calls. Every message, warning and question goes through them.
// Invariants:
// 1. On the user-interface thread the box runs modally at once; on any other thread the
//    request travels to the main window as a JSON object (message 0x33, wParam 53357) and the
//    caller waits for the user's answer there.
// 2. A box that cannot be shown (a worker's request without a main window, a main window that
//    goes away before answering, a template that cannot be made) answers 2 (IDCANCEL).
// 3. Only HtmlMessageBox turns a bold first line ("<strong>...</strong>" before the first
//    "<br>") into a heading; the question calls show their text as given.
// 4. Style words follow the message-box bits (ui/uniboxdlg.h); a request without a style
//    gets 48 (exclamation icon, one OK button).
#pragma once

#include "platform/mfc/afx.h"

class XJsonValue;

int HtmlMessageBox(const char* text, UINT style = 0, int seconds = 0);
int HtmlMessageBoxId(UINT textId, UINT style = 0, int seconds = 0);
// `captions` holds up to three button captions separated by "|" (empty parts keep the
// standard caption).
int HtmlQuestionBox(const char* text, const char* captions, UINT style = 0, int seconds = 0);
int HtmlQuestionBoxId(const char* text, UINT captionsId, UINT style = 0, int seconds = 0);
int HtmlQuestionBoxIds(UINT textId, UINT captionsId, UINT style = 0);
// The user-interface thread's side of a request from another thread.
int ShowHtmlMessageFromJson(const XJsonValue& request);
// The heading rule of HtmlMessageBox (exposed for its test).
CString MakeFirstLineHeading(const CString& text);
