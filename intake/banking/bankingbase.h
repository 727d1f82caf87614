// CBankingBase and CBankingBase3: the banking product's block record files of variants 2 and 3,
// "daten/fundix2.vdt" and "daten/fundix3.vdt" below the variant's folder, with its accounts
// (type 101) and transactions (type 102). Invariants:
// 1. The files are never created: without a folder or without the file there is nothing to
//    open, and that yields no records (no message).
// 2. A changed folder is followed: the handle of the old file is let go before the new path
//    is opened.
// 3. Nothing is written into them but the records a booking saves: damaged blocks are not
//    repaired on disk and no journal is kept beside them.
#pragma once

#include "store/varbase.h"

class CBankingBase : public CVarBase {
public:
    CString GetPath() const override;
    BOOL Open() override;
    BOOL AllowsRepairWrites() const override { return FALSE; }
    BOOL UsesJournal() const override { return FALSE; }

private:
    CString m_openedPath;
};

class CBankingBase3 : public CBankingBase {
public:
    CString GetPath() const override;
};

// The process-wide stores of variants 2 and 3.
CBankingBase& GetBankingBase();
CBankingBase3& GetBankingBase3();
