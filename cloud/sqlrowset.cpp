#include "cloud/sqlrowset.h"

#include <new>

CSqlRowSet::CSqlRowSet(int idIndex) : m_idIndex(idIndex) {}

CSqlRowSet::~CSqlRowSet() {
    Empty();
}

int CSqlRowSet::AddRow(CSqlItem* item) {
    std::unique_ptr<CSqlItem> owned(item);
    if (!item) return -1;
    try {
        if (!m_idIndex) return m_rows.Add(owned.release());
        const int id = item->GetId();
        auto found = m_rowOfId.find(id);
        if (found != m_rowOfId.end()) {
            m_rows.Items()[size_t(found->second)] = std::move(owned);
            return found->second;
        }
        m_rows.Items().reserve(m_rows.Items().size() + 1);
        m_ids.Add(DWORD(id));
        const int index = m_rows.Add(owned.release());
        m_rowOfId.emplace(id, index);
        return index;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int CSqlRowSet::AddLine(std::string_view text) {
    try {
        auto item = std::make_unique<CSqlItem>();
        item->ParseLine(text);
        return AddRow(item.release());
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int CSqlRowSet::AddFields(const CStringArray& names, std::string_view text) {
    try {
        auto item = std::make_unique<CSqlItem>();
        item->ParseFields(names, text);
        return AddRow(item.release());
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void CSqlRowSet::Empty() {
    m_ids.RemoveAll();
    m_rowOfId.clear();
    m_serverTime.Clear();
    m_rows.RemoveAll();
}

CSqlItem* CSqlRowSet::GetRow(int index) const {
    if (CSqlItem* row = m_rows.GetAt(index)) return row;
    m_spare->Clear();
    return m_spare.get();
}
