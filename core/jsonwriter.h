// The JSON text writer's steps. The writer emits compact text without any white space;
// XJsonValue::ToJson drives it. Invariants:
// 1. Decimals always keep a fraction ("1.0", "0.5", "1.05"), so they read back as decimals.
// 2. Strings keep printable ASCII, "/" and the German umlauts as they are; the quote and the
//    backslash get a backslash; every other byte becomes "\u" and four upper-case hex digits of
//    its UTF-16 code unit.
#pragma once

#include "platform/mfc/afx.h"

CString JsonQuoteString(const char* text);
// Appends the quoted text to out (the writer's way, without an intermediate string).
void JsonQuoteStringTo(CString& out, const char* text, int length);
CString JsonEscapeChar(char c);
CString JsonFormatDecimal(int hundredths);
