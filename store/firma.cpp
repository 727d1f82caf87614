#include "store/firma.h"

#include "store/firmencache.h"
#include "store/varbase.h"

#include <algorithm>
#include <cstdio>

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
    char number[16];
    std::snprintf(number, sizeof number, "%lu", (unsigned long)uint32_t(m_nummer));
    CString t(term ? term : "");
    if (CString(number).Find(t) >= 0) return true;
    CString name = m_name;
    return name.MakeLower().Find(t.MakeLower()) >= 0;
}

uint32_t CFirma::NextFreeNumberFromStore() {
    uint32_t highest = CFirmenCache::GetNumberMap().GetHighestNumber();
    CFirma firma;
    while (firma.GetNext()) highest = std::max(highest, uint32_t(firma.m_nummer));
    return highest + 1;
}

uint32_t CFirma::FindOrCreate(const char* name) {
    if (uint32_t id = CFirmenCache::FindIdByName(name)) return id;
    CFirma firma;
    firma.m_name = name;
    CVarBase* store = firma.GetStore();
    if (!store || !store->Open()) return 0;
    uint8_t header[CVarBase::kBlock];
    // Holding the header keeps another program copy from inserting between the number scan
    // and our insert.
    BOOL held = store->AcquireHeader(header);
    firma.m_nummer = int32_t(NextFreeNumberFromStore());
    BOOL inserted = store->Insert(firma, TRUE);
    if (held) store->ReleaseHeader(header, FALSE);
    store->Close();
    if (!inserted) return 0;
    CFirmenCache::AddCompany(firma.m_id, firma.m_name, uint32_t(firma.m_nummer));
    return firma.m_id;
}
