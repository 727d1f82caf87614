/*
 * Holds a company's defaults and stored field order, matches it against a search term and puts it
 * into the main store. Both ways into the store keep one order: store write, company cache, then
 * the note of the own write, so a refused write leaves the cache's companies unchanged.
 */
#include "store/firma.h"

#include "store/firmencache.h"
#include "store/storestatewatch.h"
#include "store/storeos.h"
#include "store/varbase.h"

#include <cstdio>
#include <cstring>

void CFirma::Clear() {
    CVarData::Clear();
    m_angelegt.SetToday();
    m_nummer = 0;
    m_name.Empty();
    m_reserved1 = 0;
    m_zahlart = 1;
    m_reserved2 = 0;
    m_strings.RemoveAll();
}

void CFirma::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
    ar.SerializeDate(m_angelegt);
    ar.SerializeInt(m_nummer);
    ar.SerializeString(m_name);
    ar.SerializeInt(m_reserved1);
    ar.SerializeInt(m_zahlart);
    ar.SerializeInt(m_reserved2);
    ar.SerializeStringArray(m_strings);
}

bool CFirma::MatchesSearch(const char* term) const {
    return Matches(uint32_t(m_nummer), m_name, term);
}

bool CFirma::Matches(uint32_t number, const CString& name, const char* term) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", (unsigned long)number);
    CString t(term ? term : "");
    // An empty or null term matches every company; number 1042 is found by "04".
    if (std::strstr(digits, t) != nullptr) return true;
    CString lower = name;
    return lower.MakeLower().Find(t.MakeLower()) >= 0;
}

uint32_t CFirma::FindOrCreate(const char* name) {
    CFirmenCache::CatchUp(); // a company another copy added is found, not made twice
    if (uint32_t id = CFirmenCache::FindIdByName(name)) return id;
    CFirma firma;
    firma.m_name = name;
    firma.m_nummer = int32_t(CFirmenCache::NextFreeNumber());
    if (!GetMainStore().Insert(firma, TRUE)) return 0;
    CFirmenCache::AddCompany(firma.m_id, firma.m_name, uint32_t(firma.m_nummer));
    CStoreStateWatch::NoteOwnWrite(true, firma.m_id);
    return firma.m_id;
}

bool CFirma::Store() {
    CVarBase& store = GetMainStore();
    // Remembered now, because a successful Insert gives the record its id.
    const bool isNew = m_id == 0;
    // Read before the write, so that comparing after a failure tells whether the store already
    // showed its own box.
    const uint32_t shown = StoreFileErrorsShown();
    if (!(isNew ? store.Insert(*this, TRUE) : store.Save(*this))) {
        ShowFileErrorUnlessShown(shown, store.GetPath()); // unless the store told it
        // With the id back at 0, a retry inserts the record instead of saving one that was never
        // stored.
        if (isNew) m_id = 0;
        return false;
    }
    if (isNew)
        CFirmenCache::AddCompany(m_id, m_name, uint32_t(m_nummer));
    else
        CFirmenCache::UpdateCompany(m_id, m_name, uint32_t(m_nummer));
    // The caches now hold the change; the next question to them reads no store again.
    CStoreStateWatch::NoteOwnWrite(isNew, m_id);
    return true;
}
