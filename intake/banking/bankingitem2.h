// CBankingItem2: one bank transaction of the banking product, whatever its data variant: its
// own CBankingItem part serves variant 2, the embedded CBankingItem3 variant 3 and the embedded
// CUmsatz variant 1; every operation works on the member of the process-wide BankingVariant.
// Invariants:
// 1. The first object built while BankingVariant is -1 detects the variant and, for variants 2
//    and 3, reads the account list (names with parallel account ids).
// 2. A source that cannot be opened yields no transactions: Next is false at once and Find
//    fails; nothing is created or repaired on disk by reading.
// 3. Find succeeds only for a transaction that exists (a variant-1 slot in use, a variant-2/3
//    record with that id); Save writes back the whole current record, unchanged apart from the
//    fields set through this object.
// 4. A variant-1 walk through the process-wide record file is ended when its object is
//    destroyed, so the next walk starts at the beginning.
#pragma once

#include "core/nameidlist.h"
#include "intake/banking/bankingitem.h"
#include "intake/banking/umsatz.h"

class CBankingItem2 : public CBankingItem {
public:
    CBankingItem2();
    ~CBankingItem2() override;

    BOOL Find(DWORD id);
    BOOL Save();
    BOOL Next();
    DWORD GetId() const;

    CDate GetDatum() const;
    int GetBetrag() const;
    CString GetName() const;
    CString GetZweck() const;
    CString GetZweckAlt() const;
    CString GetZusatz() const;
    CString GetKontoName() const;
    DWORD GetRechnungId() const;
    void SetRechnungId(DWORD id);
    bool IsErledigt() const;
    void SetErledigt(bool done);

    // The file of the current variant (for messages); empty without a folder.
    static CString GetSourcePath();
    // The current member of variant 2 or 3 (null for variant 1).
    CBankingItem* GetItem();
    const CBankingItem* GetItem() const;

    CBankingItem3 m_item3;
    CUmsatz m_umsatz;

private:
    bool m_walking = false;
    bool m_loaded = false;
};

// The accounts of variants 2 and 3: names with parallel account ids.
CNameIdList& GetBankingAccounts();
// Detects the variant and reads the account list (what the first CBankingItem2 does while
// BankingVariant is -1).
void DetectBankingVariant();
