// CSqlRowSet: the rows of one reply of the online data service or of one table. Invariants:
// 1. The set owns its rows; GetRow outside 0..count-1 gives a spare empty item (reset on each
//    such call, so a write to it never shows later).
// 2. With the id index, rows are unique by their "id" column (GetId, 0 when missing): a row
//    with an id already present replaces the old row in place; the ids list holds each row's
//    id in row order.
// 3. Without the index, rows are appended in the order they arrive.
// 4. The rows the set parses live with their texts in the set's one text store, which outlives
//    them: the rows go first, then the store. Empty starts a new store (rows copied elsewhere
//    keep their own).
#pragma once

#include "cloud/sqlitem.h"
#include "core/datetime.h"
#include "core/mydwordarray.h"
#include "core/uniarray.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSqlTextStore;

class CSqlRowSet {
public:
    explicit CSqlRowSet(int idIndex = 0);
    ~CSqlRowSet();
    CSqlRowSet(const CSqlRowSet&) = delete;
    CSqlRowSet& operator=(const CSqlRowSet&) = delete;

    // Takes ownership of the item; returns its index (-1 when memory runs out).
    int AddRow(CSqlItem* item);
    // Takes over a reply's text for the rows parsed from it: lines of it given to AddLine and
    // AddFields become rows whose values are views into it (see CSqlTextStore::Keep).
    std::string_view KeepText(CString&& text);
    int AddLine(std::string_view text);
    // A row from the first line of `text` (up to its first line feed); `length` gets the line's
    // length without the line feed.
    int AddFirstLine(std::string_view text, size_t& length);
    int AddFields(const CStringArray& names, std::string_view text);
    // Ids, server time and rows cleared.
    void Empty();

    int GetCount() const { return m_rows.GetCount(); }
    CSqlItem* GetRow(int index) const;
    bool HasIdIndex() const { return m_idIndex != 0; }
    const CMyDWordArray& GetIds() const { return m_ids; }

    CDateTime m_serverTime;

private:
    // Makes the store's names of a "names" list when it differs from the last one.
    void PrepareFieldNames(const CStringArray& names);

    int m_idIndex;
    std::shared_ptr<CSqlTextStore> m_store;
    // The last "names" list: as given, and as the store's names.
    std::vector<std::string> m_fieldNames;
    std::vector<std::string_view> m_fieldViews;
    CMyDWordArray m_ids;
    Uni::BasicClassArrayT<CSqlItem> m_rows;
    std::unordered_map<int, int> m_rowOfId;
    std::unique_ptr<CSqlItem> m_spare = std::make_unique<CSqlItem>();
    CSqlItem m_current;
};
