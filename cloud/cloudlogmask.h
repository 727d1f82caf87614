// What the cloud's logs show of a JSON text: the string values of the members "password" and
// "token" become "****", a "data64" value becomes "...(<n> Bytes)..." with its length. Every
// occurrence is masked, escapes inside a value are honoured, and a value cut off by the end of
// the text is masked to the end.
#pragma once

#include "platform/mfc/afx.h"

CString MaskSecretMembers(const CString& text);
