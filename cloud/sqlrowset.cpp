/*
 * Turns lines of a reply into rows and keeps them in arrival order, or unique by id when the index
 * is on. The methods that parse text build an item inside the set's text store and pass it to
 * AddRow, which decides between appending and replacing. Running out of memory ends as -1 in these
 * methods and is not thrown on.
 */
#include "cloud/sqlrowset.h"

#include "cloud/sqltextstore.h"

#include <new>

CSqlRowSet::CSqlRowSet(int idIndex) : m_idIndex(idIndex), m_store(std::make_shared<CSqlTextStore>()) {}

CSqlRowSet::~CSqlRowSet() = default;

int CSqlRowSet::AddRow(CSqlItem* item) {
    std::unique_ptr<CSqlItem> owned(item);
    if (!item) return -1;
    try {
        if (!m_idIndex) return m_rows.Add(owned.release());
        const int id = item->GetId();
        auto found = m_rowOfId.find(id);
        if (found != m_rowOfId.end()) {
            // The new row takes the old one's index, so neither the ids list nor the map changes:
            // after ids 7 and 9, a second 7 returns 0 and the count stays 2. Pointers to the old
            // row become invalid.
            m_rows.Items()[size_t(found->second)] = std::move(owned);
            return found->second;
        }
        // Room for the row is made before the ids list grows, so a failed allocation here leaves
        // both lists as they were, and owned still frees the item.
        m_rows.Items().reserve(m_rows.Items().size() + 1);
        m_ids.Add(DWORD(id));
        const int index = m_rows.Add(owned.release());
        m_rowOfId.emplace(id, index);
        return index;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

std::string_view CSqlRowSet::KeepText(CString&& text) {
    return m_store->Keep(std::move(text));
}

int CSqlRowSet::AddLine(std::string_view text) {
    try {
        std::unique_ptr<CSqlItem> item(new (*m_store) CSqlItem(m_store.get()));
        item->ParseLine(text);
        return AddRow(item.release());
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int CSqlRowSet::AddFirstLine(std::string_view text, size_t& length) {
    length = text.size();
    try {
        std::unique_ptr<CSqlItem> item(new (*m_store) CSqlItem(m_store.get()));
        length = item->ParseFirstLine(text);
        return AddRow(item.release());
    } catch (const std::bad_alloc&) {
        // The line's length, for the reader to go on after it.
        const size_t lineFeed = text.find('\n');
        length = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        return -1;
    }
}

void CSqlRowSet::PrepareFieldNames(const CStringArray& names) {
    bool same = m_fieldNames.size() == size_t(names.GetSize());
    for (int i = 0; same && i < names.GetSize(); ++i) same = m_fieldNames[size_t(i)] == names[i].view();
    if (same) return;
    m_fieldNames.clear();
    m_fieldViews.clear();
    for (int i = 0; i < names.GetSize(); ++i) {
        m_fieldNames.emplace_back(names[i].view());
        m_fieldViews.push_back(m_store->Intern(names[i].view()));
    }
}

int CSqlRowSet::AddFields(const CStringArray& names, std::string_view text) {
    try {
        std::unique_ptr<CSqlItem> item(new (*m_store) CSqlItem(m_store.get()));
        PrepareFieldNames(names);
        item->ParseFields(m_fieldViews, text);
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
    m_store = std::make_shared<CSqlTextStore>();
    // The views point into the old store; with the old list left in place, PrepareFieldNames would
    // take the same names as known and AddFields would use those views again.
    m_fieldNames.clear();
    m_fieldViews.clear();
}

CSqlItem* CSqlRowSet::GetRow(int index) const {
    if (CSqlItem* row = m_rows.GetAt(index)) return row;
    m_spare->Clear();
    return m_spare.get();
}
