// Outside text inside markup. Invariants:
// 1. EscapeMarkup is the one way that text from outside the program (file names, service
//    error texts, mail subjects, company names) enters a markup text: its "<" can never start
//    a tag and its "&" can never start an escape.
// 2. The markup controls run UnescapeMarkup over every text run they draw, so an escaped text
//    shows exactly as it came in: UnescapeMarkup(EscapeMarkup(t)) == t.
// 3. Only "&lt;" and "&amp;" are escapes; any other "&" stays as it stands.
// 4. PlainToMarkup and FileListMarkup are the escape for a plain text of lines and a list of
//    names: every message of the program that shows them takes them from here.
#pragma once

#include "platform/mfc/cstring.h"

class CStringArray;

CString EscapeMarkup(const CString& text);
CString UnescapeMarkup(const CString& text);
// The text escaped, its lines as lines of markup.
CString PlainToMarkup(const CString& text);
// The escaped file names, one per line of markup.
CString FileListMarkup(const CStringArray& files);
