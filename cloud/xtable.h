// XTable: the cache of one remote table of the cloud drive: its items keyed by object id, kept
// fresh by interval refreshes and live changes, and the table's remote reads and writes, each
// answer merged into the cache. Invariants:
// 1. The items are an object whose members are the records in arrival order, each named by
//    its "id" as decimal text. One id names at most one item: a record whose id is cached
//    replaces that item where it stands, any other record is appended (so the order is the
//    order of first appearance, also inside one answer page).
// 2. m_index maps every cached id to its item's position. Appends and replacements keep it
//    current; a removal marks it stale and the next lookup rebuilds it, so a merge costs one
//    lookup per record, not a search of the cache.
// 3. Every access to the items and the index, reads included, holds m_lock (a recursive
//    CMutex, waited for at most kLockMs): the transfer worker changes items while the
//    user-interface thread reads them. Nothing waits for another lock while holding it; remote
//    calls run without it. When the lock is not obtained a change does nothing and a read
//    finds nothing.
// 4. Remote calls go through the cloud store's REST client for this table's name; while the
//    client is offline every write fails, reads answer from the cache, and refresh, reload
//    and full load succeed without doing anything. An inactive table (no cache file loaded
//    since the last reset) refuses refresh, reload and full load. A refresh whose counts call
//    for a reload fails when the reload does.
#pragma once

#include "cloud/xtableinfo.h"
#include "core/datetime.h"
#include "core/uniarray.h"
#include "core/xjsonvalue.h"
#include "platform/mfc/cmutex.h"

#include <cstdint>
#include <unordered_map>

class XTable {
public:
    static constexpr DWORD kLockMs = 2000;

    XTable();
    ~XTable();
    XTable(const XTable&) = delete;
    XTable& operator=(const XTable&) = delete;

    void Reset();

    // Cache changes.
    void MergeItem(const XJsonValue& record);
    void MergeItems(const XJsonValue& records);
    // The same, taking the records over instead of copying them (an answer that is not needed
    // afterwards).
    void MergeItems(XJsonValue&& records);
    void RemoveItems(const XJsonValue& ids);
    void KeepOnly(Uni::ArrayT<unsigned long> ids);
    void ClearItems();

    // Cache reads (each under the lock; a copy goes out).
    int GetItemCount();
    BOOL GetItemAt(int index, XJsonValue& out);
    BOOL FindCachedItem(unsigned long id, XJsonValue& out);

    BOOL LoadLocalFile();
    BOOL Refresh(BOOL force);
    BOOL Reload();
    BOOL LoadAll();

    BOOL GetItem(unsigned long id, XJsonValue& out, BOOL cache);
    BOOL Insert(XJsonValue& record);
    BOOL InsertMany(XJsonValue& records);
    BOOL Update(XJsonValue& record);
    BOOL UpdateMany(XJsonValue& records);
    BOOL UpdateChanged(XJsonValue& record);
    BOOL UpdateChangedMany(XJsonValue& records);
    BOOL DeleteByIds(const Uni::ArrayT<unsigned long>& ids);
    BOOL DeleteById(unsigned long id);
    BOOL DeleteAll();
    BOOL ApplyLiveOp(const XJsonValue& message);

    // The id a record or cached item is keyed by: its "id" as integer or decimal text.
    static uint32_t RecordId(const XJsonValue& record);

    bool m_changed = false;
    bool m_active = false;
    DWORD m_nextRefresh = 0;
    CMutex m_lock;
    XTableInfo m_status;
    CString m_name;
    int m_pageSize = 0;
    bool m_noTableAnnouncement = false;
    int m_refreshInterval = 60000;
    XJsonValue m_schema;
    CDateTime m_lastNow;

private:
    // Called with the lock held.
    void MergeLocked(XJsonValue&& record);
    int FindLocked(uint32_t id);
    void RebuildIndexLocked();
    BOOL SendWrites(XJsonValue& records, bool update);
    BOOL SendWrite(XJsonValue& record, bool update);

    XJsonValue m_items;
    std::unordered_map<uint32_t, int> m_index;
    bool m_indexStale = false;
};
