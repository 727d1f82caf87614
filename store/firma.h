// CFirma: one supplier company, record type 22 of the main store. Invariants:
// 1. Stored layout (after the optional change stamp): Angelegt, Nummer, reserved int32,
//    Zahlart, reserved int32, string list (count and texts). The reserved fields and the
//    string list are carried unchanged.
// 2. Company numbers are above 0: a new number is one more than the highest one in the company
//    number cache, so taking it reads nothing from the store. The company dialog checks a typed
//    number against every stored company before it accepts it.
// 3. The company caches (firmencache.h) change only after the store has taken the change.
// 4. EditAndStore writes the record while the company dialog is still open: a failed write is
//    reported there and the dialog stays open with the typed values.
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
    // The same rule for a number and a name (the chooser searches the company caches with it).
    static bool Matches(uint32_t number, const CString& name, const char* term);
    // The company dialog; true when confirmed (the caller stores and updates the caches).
    bool Edit(CWnd* parent);
    // The company dialog whose OK also stores the record (insert with a new id when it has
    // none, else save) and updates the caches; true when stored.
    bool EditAndStore(CWnd* parent);
    // Inserts or saves the record and updates the caches; a failure is reported with the
    // store's error text and changes neither.
    bool Store();
    // Deletes every invoice of this company with its document, then the company record, then
    // its cache entries. Stops at the first invoice that cannot be deleted (false, the company
    // stays); false for a record without id.
    bool DeleteWithInvoices();

    // The id of the company of that name (case ignored); else a new company with the next free
    // number of the cache is inserted and cached. 0 when the insert fails (caches unchanged).
    static uint32_t FindOrCreate(const char* name);

    CDate m_angelegt;
    int32_t m_nummer = 0;
    CString m_name;
    int32_t m_reserved1 = 0;
    int32_t m_zahlart = 1;
    int32_t m_reserved2 = 0;
    CStringArray m_strings;
};
