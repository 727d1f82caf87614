// The percent-encoding of the cloud's web addresses: ASCII letters, digits and ". / : _" stay,
// every other byte becomes "%" and two lowercase hex digits.
#pragma once

#include "platform/mfc/cstring.h"

CString UrlEncode(const CString& text);
