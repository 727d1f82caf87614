/*
 * Extends the base record with a name, a type and a symbol. Serialize calls CData first, so the 9
 * base bytes lead and 40 + 2 + 2 follow.
 */
#include "store/dataset.h"

#include "store/fielddictionary.h"
#include "store/recordfilter.h"

#include <cstring>

CDataSet::CDataSet() {
    Clear();
}

void CDataSet::Clear() {
    CData::Clear();
    std::memset(m_name, 0, sizeof m_name);
    m_typ = 0;
    m_symbol = -1;
}

void CDataSet::Serialize(CRecordBuffer& buffer) {
    CData::Serialize(buffer);
    buffer.PackText(m_name, sizeof m_name);
    buffer.PackInt16(m_typ);
    buffer.PackInt16(m_symbol);
}

BOOL CDataSet::IsValid() {
    return CData::IsValid() && std::memchr(m_name, 0, sizeof m_name) && m_typ >= 0 && m_symbol >= -1 &&
           m_symbol <= 999;
}

BOOL CDataSet::Repair() {
    CData::Repair();
    // A name without a zero byte loses its last character and keeps 39.
    if (!std::memchr(m_name, 0, sizeof m_name)) m_name[sizeof m_name - 1] = 0;
    if (m_typ < 0) m_typ = 0;
    if (m_symbol < -1 || m_symbol > 999) m_symbol = -1;
    return TRUE;
}

BOOL CDataSet::MatchesFilter(const CRecordFilter& filter) {
    // Position 4 of Describe, the name, is not filtered. GetSymbol is virtual, so a derived type
    // can filter by a symbol other than the stored one.
    return CData::MatchesFilter(filter) && filter.FieldPasses(5, m_typ) && filter.FieldPasses(6, GetSymbol());
}

void CDataSet::Describe(CFieldDictionary& fields) {
    CData::Describe(fields);
    fields.Text("Name", m_name, sizeof m_name);
    fields.Int("Typ", m_typ);
    fields.Int("Symbol", m_symbol);
}
