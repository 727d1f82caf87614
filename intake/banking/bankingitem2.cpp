/*
 * Serves transactions from three kinds of source behind one object. Construction settles the
 * process-wide variant; after that GetItem returns the record member to work on, or null when
 * m_umsatz is the one, and the getters, setters, Find, Save and Next branch on that. Find or Next
 * must succeed before Save will write. Setters change the record in memory, so a change reaches
 * the file through Save.
 */
#include "intake/banking/bankingitem2.h"

#include "intake/banking/bankingbase.h"
#include "intake/banking/bankingkonto.h"
#include "intake/banking/fundixpaths.h"
#include "intake/banking/umsatzbase.h"

namespace {
// Both lists are emptied first and filled in the same pass, so equal indexes belong to one account
// and a second detection adds no duplicates.
template <class Konto> void ReadAccounts() {
    CNameIdList& accounts = GetBankingAccounts();
    accounts.m_names.RemoveAll();
    accounts.m_ids.Clear();
    Konto konto;
    while (konto.GetNext()) {
        accounts.m_ids.Add(konto.m_id);
        accounts.m_names.Add(konto.GetName());
    }
}
} // namespace

CNameIdList& GetBankingAccounts() {
    static CNameIdList accounts;
    return accounts;
}

void DetectBankingVariant() {
    int v = GetFundixVersion(GetUseFundixVersion());
    if (v == 1) {
        BankingVariant = 0;
    } else if (v == 2) {
        BankingVariant = 1;
        ReadAccounts<CBankingKonto>();
    } else {
        // A version number other than 1 or 2 ends up here, as GetFundixVersion passes a non-zero
        // override through unchecked.
        BankingVariant = 2;
        ReadAccounts<CBankingKonto3>();
    }
}

CBankingItem2::CBankingItem2() {
    if (BankingVariant == -1) DetectBankingVariant();
}

CBankingItem2::~CBankingItem2() {
    // Only a variant-1 walk left before its end has m_walking set; a walk that ran out has cleared
    // it in Next. The extra IterateNext into a throwaway record follows StopIteration to finish
    // the walk in the shared base.
    if (!m_walking) return;
    CUmsatzBase& base = GetUmsatzBase();
    base.StopIteration();
    CUmsatz rest;
    base.IterateNext(rest, nullptr, FALSE);
}

CString CBankingItem2::GetSourcePath() {
    switch (BankingVariant) {
    case 0:
        return GetFundixUmsatzFile();
    case 1:
        return GetFundix2File();
    default:
        return GetFundix3File();
    }
}

CBankingItem* CBankingItem2::GetItem() {
    if (BankingVariant == 0) return nullptr;
    // The global is read at each call, so a live object changes member when it changes: 1 gives
    // this object's own base part, 2 (and -1 after a reset) gives m_item3, whose GetStore names
    // the variant-3 store.
    return BankingVariant == 1 ? static_cast<CBankingItem*>(this) : &m_item3;
}

const CBankingItem* CBankingItem2::GetItem() const {
    return const_cast<CBankingItem2*>(this)->GetItem();
}

BOOL CBankingItem2::Find(DWORD id) {
    if (CBankingItem* item = GetItem()) {
        CVarBase* store = item->GetStore();
        m_loaded = store && store->LoadById(*item, id);
    } else {
        // A slot number beyond int is no slot; a free slot is no transaction.
        m_loaded =
            id <= DWORD(INT32_MAX) && GetUmsatzBase().ReadRecord(int(id), m_umsatz) && m_umsatz.m_belegt != 0;
    }
    return m_loaded;
}

BOOL CBankingItem2::Save() {
    if (!m_loaded) return FALSE; // never a record that was not read
    if (CBankingItem* item = GetItem()) {
        CVarBase* store = item->GetStore();
        return store && store->Save(*item);
    }
    return GetUmsatzBase().WriteRecord(m_umsatz);
}

BOOL CBankingItem2::Next() {
    if (CBankingItem* item = GetItem()) {
        m_loaded = item->GetNext() != FALSE;
        return m_loaded;
    }
    // A failed call clears both flags: Save then refuses the stale record and the destructor has
    // no walk to end.
    m_walking = m_loaded = GetUmsatzBase().IterateNext(m_umsatz, nullptr, FALSE) != FALSE;
    return m_walking;
}

DWORD CBankingItem2::GetId() const {
    const CBankingItem* item = GetItem();
    return item ? item->m_id : DWORD(m_umsatz.m_recordNumber);
}

CDate CBankingItem2::GetDatum() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetDatum() : m_umsatz.GetDatum();
}
int CBankingItem2::GetBetrag() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetBetrag() : m_umsatz.GetBetrag();
}
CString CBankingItem2::GetName() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetName() : m_umsatz.GetName();
}
CString CBankingItem2::GetZweck() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetZweck() : m_umsatz.GetZweck();
}
CString CBankingItem2::GetZweckAlt() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetZweckAlt() : m_umsatz.GetZweckAlt();
}
CString CBankingItem2::GetZusatz() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::GetZusatz() : m_umsatz.GetZusatz();
}

CString CBankingItem2::GetKontoName() const {
    const CBankingItem* item = GetItem();
    if (!item) return m_umsatz.GetKontoName();
    // Account ids are resolved in the list read at detection, so an account added later is found
    // only after detection runs again.
    return GetBankingAccounts().GetNameById(DWORD(item->m_kontoId));
}

DWORD CBankingItem2::GetRechnungId() const {
    const CBankingItem* item = GetItem();
    return DWORD(item ? item->m_rechnungId : m_umsatz.m_rechnungId);
}

void CBankingItem2::SetRechnungId(DWORD id) {
    if (CBankingItem* item = GetItem())
        item->m_rechnungId = int32_t(id);
    else
        m_umsatz.m_rechnungId = int(id);
}

bool CBankingItem2::IsErledigt() const {
    const CBankingItem* item = GetItem();
    return item ? item->CBankingItem::IsErledigt() : m_umsatz.IsErledigt();
}

void CBankingItem2::SetErledigt(bool done) {
    if (CBankingItem* item = GetItem())
        item->CBankingItem::SetErledigt(done);
    else
        m_umsatz.SetErledigt(done);
}
