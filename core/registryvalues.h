// Registry values addressed by one path text: "HKEY_CURRENT_USER/Software/quandor/zulauf3"
// and a value name. Invariants:
// 1. Part 1 names the root: "HKEY_CURRENT_USER" (any case), anything else is the local
//    machine; the further parts are the keys from the root down, empty parts skipped. A path
//    with fewer than two parts is refused.
// 2. Reading never fails loudly: anything missing gives the empty text, and so does a value
//    of 4,096 bytes or more (the reader's limit).
// 3. Only the current user's keys are written; missing keys on the way are created.
#pragma once

#include "platform/mfc/afx.h"

CString ReadRegistryValue(const char* path, const char* valueName);
bool WriteRegistryValue(const char* path, const char* valueName, const char* text);
