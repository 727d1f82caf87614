// CSqlTableDef: one table of the online data service (name and columns with type, size and
// default) with its rows and its local cache file. Invariants:
// 1. The four column lists (names, types, sizes, defaults) always have the same length.
// 2. The cache file "<name>v2.cache" in the data folder is written whole or not at all: a
//    reader never sees a half-written cache.
// 3. Cache file layout, integers little-endian 32-bit: the cache time as two packed words
//    (day | month << 8 | year << 16, hour | minute << 8 | second << 16; both 0 without a time);
//    then length-prefixed records: the count of names and the names of the first row (map
//    order), then each row's values in that order, all texts zero-terminated. A record is
//    below 60,000 bytes; a row that does not fit is left out.
// 4. LoadCache accepts only a whole, well-formed file: on any fault it returns false and the
//    rows stay as they were.
#pragma once

#include "cloud/sqlfilteritem.h"
#include "cloud/sqlrowset.h"
#include "core/mystringarray.h"

class CSqlTableDef {
public:
    enum ColumnType { kInteger = 0, kText = 1, kTimeStamp = 4 };

    CSqlTableDef();
    CSqlTableDef(const CSqlTableDef&) = delete;
    CSqlTableDef& operator=(const CSqlTableDef&) = delete;

    void Reset();
    // Name, columns, the further list, time stamps and counters; not rows, cache time or filters.
    void CopyFrom(const CSqlTableDef& other);
    void AddColumn(const CString& name, UINT type, UINT size, const CString& defaultValue);
    int GetColumnCount() const { return int(m_names.GetSize()); }

    // The cache file's path for this table ("%sv2.cache" in the data folder).
    CString GetCachePath() const;
    // Writes the rows to the cache file; false only when the file cannot be written.
    bool SaveCache();
    // Reads the cache file into the rows and the cache time (invariant 4).
    bool LoadCache();
    // The cache file's bytes for the rows (empty when there is nothing to write).
    std::string BuildCacheBytes() const;
    // Reads cache bytes into a fresh row set; false on any fault (the set is then empty).
    static bool ParseCacheBytes(std::string_view bytes, CSqlRowSet& rows, CDateTime& cacheTime);

    CString m_name;
    CMyStringArray m_names;
    CUIntArray m_types;
    CUIntArray m_sizes;
    CStringArray m_defaults;
    CStringArray m_further;
    CDateTime m_changed;
    CDateTime m_synced;
    int m_counterA = -1;
    int m_counterB = 1;
    int m_counterC = 0;
    int m_counterD = 0;
    CMyDWordArray m_furtherIds;
    CDateTime m_cacheTime;
    CSqlRowSet m_rows{1};
    int m_filterMode = 0;
    int m_filterFrom = 0;
    int m_filterTo = 0;
    Uni::BasicClassArrayT<SqlFilterItem> m_filters;
};
