// CUmsatzBase: the banking product's record file of variant 1, "umsatz.dat" below the
// variant-1 folder: 512-byte CUmsatz records, scrambled, without a number index, appended only.
// Invariants:
// 1. The file is never created: without a folder or without the file there is nothing to open,
//    and that yields no transactions (no message).
// 2. Reading never writes: banking records are not repaired (CUmsatz), so the only writes are
//    the ones a booking asks for.
#pragma once

#include "store/base.h"

class CUmsatzBase : public CBase {
public:
    CUmsatzBase();
    CString GetFilePath() const override;
    BOOL Open() override;
};

// The process-wide file object of variant 1.
CUmsatzBase& GetUmsatzBase();
