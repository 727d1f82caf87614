// The library's process-wide start-up values. Invariants:
// 1. ProductInfo is filled once by the application's start-up from the string table (version
//    number: the string the library settings name as version text; program id: the string
//    named as program id) and only read afterwards.
// 2. The restart flag is set by the restart command and read once, at exit; it is never
//    cleared.
// 3. The exit message number is the one "MSG_QUANDOR" was registered under (0 until then).
#pragma once

#include "platform/win/types.h"

struct ProductInfo {
    int version = 0;
    int programId = 0;
};

ProductInfo& GetProductInfo();

extern bool g_bRestartFlag;
extern UINT g_nQuandorMessage;
