// CFirma: one supplier company, record type 22 of the main store. Invariants:
// 1. Stored layout (after the optional change stamp): Angelegt, Nummer, reserved int32,
//    Zahlart, reserved int32, string list (count and texts). The reserved fields and the
//    string list are carried unchanged.
// 2. Company numbers are unique and above 0: a new number is one more than the highest one in
//    the cache and in the store, taken while the store's header is locked, so two program copies
//    never hand out the same number.
// 3. The company caches (firmencache.h) change only after the store has taken the change.
#pragma once

#include "core/date.h"
#include "store/vardata.h"

class CWnd;

class CFirma : public CVarData {
public:
    static constexpr int kType = 22;

    CFirma() : CVarData(kType) { CFirma::Clear(); }
    ~CFirma() override = default;

    void Clear() override;
    void Serialize(CVarArchive& ar) override;

    CString GetName() const { return m_name; }
    CDate GetCreated() const { return m_angelegt; }
    // True when the number (as "%lu") contains the term, or the lower-cased name contains the
    // lower-cased term.
    bool MatchesSearch(const char* term) const;
    // The company dialog; true when confirmed (the caller stores and updates the caches).
    bool Edit(CWnd* parent);
    // Deletes every invoice of this company with its document, then the company record, then
    // its cache entries. Stops at the first invoice that cannot be deleted (false, the company
    // stays); false for a record without id.
    bool DeleteWithInvoices();

    // The id of the company of that name (case ignored); else a new company with the next free
    // number is inserted and cached. 0 when the insert fails (caches unchanged).
    static uint32_t FindOrCreate(const char* name);
    // The next free number: one more than the highest in the cache and in the store.
    static uint32_t NextFreeNumberFromStore();

    CDate m_angelegt;
    int32_t m_nummer = 0;
    CString m_name;
    int32_t m_reserved1 = 0;
    int32_t m_zahlart = 1;
    int32_t m_reserved2 = 0;
    CStringArray m_strings;
};
