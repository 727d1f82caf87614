/*
 * Caches the records of one remote table and carries changes between it and the service.
 * LoadLocalFile fills the cache and makes the table active; Refresh then asks for records stamped
 * since the last answer and merges them, falling back to Reload and LoadAll when the counts
 * disagree. Writes go to the service first and reach the cache only when it has accepted them.
 * Methods with Locked in their names need m_lock held by the caller, while remote calls run with
 * it released.
 */
#include "cloud/xtable.h"

#include "cloud/xcloudclient.h"
#include "core/bytearray.h"
#include "core/numbertext.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "platform/win/winuser.h"

#include <algorithm>

namespace {

// Sorted so that the removals can use a binary search for each cached item. The ids are narrowed
// to 32 bits, the width of the index keys.
std::vector<uint32_t> SortedIds(const Uni::ArrayT<unsigned long>& ids) {
    std::vector<uint32_t> sorted;
    sorted.reserve(size_t(ids.GetCount()));
    for (unsigned long id : ids) sorted.push_back(uint32_t(id));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Sets a member, replacing the last one of that name or adding it.
void SetMember(XJsonValue& object, const char* name, const char* text) {
    if (object.Has(name)) {
        XJsonValue& member = object.Get(name);
        member = XJsonValue(text);
        // The assigned value was built without a name, so the member gets its name back.
        member.SetName(name);
    } else {
        object.AddString(name, text);
    }
}

// Whether the tick counter has reached due (also across its wrap after 49 days).
bool TickReached(DWORD due) {
    // The unsigned difference is read as signed: a due of 0xFFFFFF00 and a count of 0x100 give
    // 0x200, which is reached although the count is the smaller number. This holds while due lies
    // less than about 24 days ahead. Zero means due at once.
    return due == 0 || int32_t(GetTickCount() - due) >= 0;
}

} // namespace

XTable::XTable() {
    m_status.Clear();
    Reset();
}

XTable::~XTable() = default;

uint32_t XTable::RecordId(const XJsonValue& record) {
    return uint32_t(record.Get("id").GetInt());
}

// Empties the table but keeps its name, so that LoadLocalFile can fill it again. The table stays
// inactive until then, and a due time of 0 makes the first refresh after loading query the
// service.
void XTable::Reset() {
    m_changed = false;
    m_active = false;
    m_nextRefresh = 0;
    m_pageSize = 0;
    m_noTableAnnouncement = false;
    m_refreshInterval = 60000;
    m_status.Clear();
    m_schema.Clear();
    m_schema.MakeContainer(JSON_OBJECT);
    m_lastNow.Clear();
    CMutexLock lock(m_lock, kLockMs);
    if (lock) {
        m_items.Clear();
        m_items.MakeContainer(JSON_OBJECT);
        m_index.clear();
        m_indexStale = false;
    }
}

// ---- cache ----

void XTable::RebuildIndexLocked() {
    m_index.clear();
    int count = m_items.GetCount();
    m_index.reserve(size_t(count));
    // Should a loaded file name one id twice, the first item keeps the place (invariant 1).
    for (int i = 0; i < count; ++i) m_index.emplace(RecordId(m_items.GetAt(i)), i);
    m_indexStale = false;
}

int XTable::FindLocked(uint32_t id) {
    if (m_indexStale) RebuildIndexLocked();
    auto found = m_index.find(id);
    return found == m_index.end() ? -1 : found->second;
}

void XTable::MergeLocked(XJsonValue&& record) {
    uint32_t id = RecordId(record);
    int at = FindLocked(id);
    if (at >= 0) {
        XJsonValue& item = m_items.GetAt(at);
        // Kept aside because the assignment brings the record's own name along. The member must
        // stay named by its id, since RemoveItems finds items by that name.
        CString name = item.GetName();
        item = std::move(record);
        item.SetName(name);
    } else {
        CString name = record.Get("id").ToString();
        XJsonValue& added = m_items.AddMember(name, std::move(record));
        // FindLocked has just left the index current, so the appended item takes the last place:
        // with 3 items cached before, the new one is at 3. Nothing is indexed when the append gave
        // an invalid value.
        if (added.GetType() != JSON_INVALID) m_index.emplace(id, m_items.GetCount() - 1);
    }
    m_changed = true;
}

void XTable::MergeItem(const XJsonValue& record) {
    if (record.GetCount() == 0) return;
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    // MergeLocked moves its argument into the cache, so it gets a copy and the caller's record
    // stays whole.
    MergeLocked(XJsonValue(record));
}

void XTable::MergeItems(const XJsonValue& records) {
    if (records.GetCount() == 0) return;
    // The unnamed copy selects the overload that takes the records over; passing records itself
    // would call this method again.
    MergeItems(XJsonValue(records));
}

void XTable::MergeItems(XJsonValue&& records) {
    int count = records.GetCount();
    if (count == 0) return;
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    // A record object (it has an "id") is one record, whatever its member count; a list of
    // records with one element is that element.
    if (records.GetType() == JSON_OBJECT && records.Has("id")) {
        MergeLocked(std::move(records));
        return;
    }
    for (int i = 0; i < count; ++i) {
        XJsonValue& record = records.GetAt(i);
        // The lock is held over the whole list, so readers see none or all of one answer's
        // records.
        if (record.GetCount() > 0) MergeLocked(std::move(record));
    }
}

void XTable::RemoveItems(const XJsonValue& ids) {
    Uni::ArrayT<unsigned long> list;
    for (int i = 0; i < ids.GetCount(); ++i)
        list.Add(static_cast<unsigned long>(uint32_t(ids.GetAt(i).GetInt())));
    // The ids are read and sorted before the lock is taken, which keeps the time under it short.
    // An empty list removes nothing here; the wish to empty the table is handled by ApplyLiveOp.
    std::vector<uint32_t> sorted = SortedIds(list);
    CMutexLock lock(m_lock, kLockMs);
    if (!lock || sorted.empty()) return;
    XJsonArray* items = m_items.GetChildren();
    if (!items) return;
    size_t before = items->size();
    std::erase_if(*items, [&](const std::unique_ptr<XJsonValue>& item) {
        return std::binary_search(sorted.begin(), sorted.end(), uint32_t(LeadingInt(item->GetName().view())));
    });
    if (items->size() != before) {
        // Items behind a removed one have moved up, so the stored positions no longer fit. One
        // rebuild at the next lookup serves however many were removed.
        m_indexStale = true;
        m_changed = true;
    }
}

// The counterpart of RemoveItems: ids names what stays, so an empty list removes every item.
void XTable::KeepOnly(Uni::ArrayT<unsigned long> ids) {
    std::vector<uint32_t> sorted = SortedIds(ids);
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    XJsonArray* items = m_items.GetChildren();
    if (!items) return;
    size_t before = items->size();
    std::erase_if(*items, [&](const std::unique_ptr<XJsonValue>& item) {
        return !std::binary_search(sorted.begin(), sorted.end(), RecordId(*item));
    });
    if (items->size() != before) {
        m_indexStale = true;
        m_changed = true;
    }
}

void XTable::ClearItems() {
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    m_items.Clear();
    m_items.MakeContainer(JSON_OBJECT);
    m_index.clear();
    m_indexStale = false;
}

int XTable::GetItemCount() {
    CMutexLock lock(m_lock, kLockMs);
    return lock ? m_items.GetCount() : 0;
}

BOOL XTable::GetItemAt(int index, XJsonValue& out) {
    CMutexLock lock(m_lock, kLockMs);
    // The range is checked under the lock because another thread may have removed items since the
    // caller asked for the count.
    if (!lock || index < 0 || index >= m_items.GetCount()) return FALSE;
    out = m_items.GetAt(index);
    return TRUE;
}

BOOL XTable::FindCachedItem(unsigned long id, XJsonValue& out) {
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return FALSE;
    int at = FindLocked(uint32_t(id));
    if (at < 0) return FALSE;
    out = m_items.GetAt(at);
    return TRUE;
}

// Applies a change made elsewhere to the cache alone, without a remote call. A delete with ids 4
// and 9 drops those two items, one without ids empties the cache. An unknown op changes nothing
// and gives FALSE.
BOOL XTable::ApplyLiveOp(const XJsonValue& message) {
    CString op = message.Get("op").ToString();
    if (op == "delete") {
        const XJsonValue& ids = message.Get("ids");
        if (ids.GetCount() == 0)
            ClearItems();
        else
            RemoveItems(ids);
        return TRUE;
    }
    if (op == "update" || op == "insert") {
        MergeItems(message.Get("items"));
        return TRUE;
    }
    return FALSE;
}

// ---- local cache file ----

BOOL XTable::LoadLocalFile() {
    ClearItems();
    m_changed = false;
    // Active even if no file is found below, so that a table without a cache file can still be
    // filled by a refresh. For the same reason a missing, unreadable or empty file counts as
    // success.
    m_active = true;
    m_lastNow.Clear();
    const CString fileName = m_name + ".bson";
    const CString path = GetDataFilePath(fileName);
    ByteArray bytes;
    {
        // The inner block closes the file before the path may have to be deleted below.
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return TRUE;
        try {
            if (!bytes.ReadFile(file)) return TRUE;
        } catch (CFileException* error) {
            error->Delete();
            return TRUE;
        }
    }
    if (bytes.GetCount() == 0) return TRUE;
    XJsonValue document;
    const BYTE* cursor = bytes.GetData();
    if (!document.ReadBinary(cursor, cursor + bytes.GetCount()) || document.GetType() != JSON_OBJECT) {
        DeleteFileQuiet(path);
        GetCloudClient().Log("-- " + fileName + " deleted / invalid json format");
        return FALSE;
    }
    // The time saved with the items becomes the lower bound of the next refresh, so only later
    // changes need fetching.
    m_lastNow.Parse(document.Get("time").ToString());
    const XJsonValue& items = document.Get("items");
    CMutexLock lock(m_lock, kLockMs);
    if (lock && items.GetType() == JSON_OBJECT) {
        m_items = items;
        // The copied value brings its member name "items" along; the root of the cache has none.
        m_items.SetName("");
        RebuildIndexLocked();
    }
    return TRUE;
}

// ---- refresh ----

BOOL XTable::Refresh(BOOL force) {
    if (!m_active) return FALSE;
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return TRUE;
    if (!force && !TickReached(m_nextRefresh)) return TRUE;
    XJsonValue json;
    json.MakeContainer(JSON_OBJECT);
    // The query is limited only when both a time and items are at hand; an empty cache asks for
    // everything. "gte" includes the boundary itself, so records stamped exactly then come again
    // and replace their cached copies.
    if (!m_lastNow.IsEmpty() && GetItemCount() > 0) {
        XJsonValue since;
        since.AddString("gte", m_lastNow.Format());
        XJsonValue stamp;
        stamp.AddMember("stamp", std::move(since));
        json.AddMember("q", std::move(stamp));
    }
    if (!client.QueryItems(m_name, json, m_pageSize, "")) return FALSE;
    // The next lower bound is taken from the answer and not from this computer's clock, so a
    // difference between the two clocks loses no changes.
    m_lastNow.Parse(json.Get("now").ToString());
    MergeItems(std::move(json.Get("items")));
    // Changed records do not tell of deleted ones, but the count does: 10 items cached against 9
    // rows reported leads to Reload.
    if (GetItemCount() != json.Get("rows").GetInt() && !Reload()) return FALSE;
    // Reached only on success; after a failure the old due time stays and the next call tries
    // again.
    m_nextRefresh = GetTickCount() + DWORD(m_refreshInterval);
    return TRUE;
}

// Repairs the cache with a list of ids alone. Items not listed are dropped; if the counts then
// agree, as with 10 cached and 9 of them listed, nothing more is fetched. With fewer items than
// ids some records are missing, and LoadAll fetches the whole table.
BOOL XTable::Reload() {
    if (!m_active) return FALSE;
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return TRUE;
    XJsonValue json;
    if (!client.QueryItems(m_name, json, 0, "id")) return FALSE;
    const XJsonValue& listed = json.Get("items");
    Uni::ArrayT<unsigned long> ids;
    for (int i = 0; i < listed.GetCount(); ++i) ids.Add(RecordId(listed.GetAt(i)));
    KeepOnly(ids);
    if (GetItemCount() == listed.GetCount()) return TRUE;
    return LoadAll();
}

BOOL XTable::LoadAll() {
    if (!m_active) return FALSE;
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return TRUE;
    XJsonValue json;
    if (!client.QueryItems(m_name, json, m_pageSize, "")) return FALSE;
    m_lastNow.Parse(json.Get("now").ToString());
    // Emptied only after the query has succeeded, so a failed one leaves the old items in place.
    ClearItems();
    MergeItems(std::move(json.Get("items")));
    return TRUE;
}

// ---- remote reads and writes ----

BOOL XTable::GetItem(unsigned long id, XJsonValue& out, BOOL cache) {
    XCloudClient& client = GetCloudClient();
    // Offline the cached copy is given even to a caller that asked for a fresh one.
    if ((cache || client.IsOffline()) && FindCachedItem(id, out)) return TRUE;
    if (client.IsOffline()) return FALSE;
    XJsonValue answer;
    if (!client.GetItem(m_name, id, answer)) return FALSE;
    MergeItem(answer);
    out = answer;
    return TRUE;
}

BOOL XTable::SendWrites(XJsonValue& records, bool update) {
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return FALSE;
    // Counted before the call because records comes back holding the service's answer.
    const int sent = records.GetCount();
    // The stamp goes out as the text "now()" and not as a local time, whatever the caller had set.
    for (int i = 0; i < sent; ++i) SetMember(records.GetAt(i), "stamp", "now()");
    const bool ok = update ? client.UpdateItem(m_name, records) : client.InsertItem(m_name, records);
    // An answer with fewer records than were sent counts as a failure, and the cache stays as it
    // was.
    if (!ok || records.GetCount() < sent) return FALSE;
    MergeItems(records);
    return TRUE;
}

// Wraps the record in an array of one for SendWrites. The caller's record is replaced by the
// answered one only on success.
BOOL XTable::SendWrite(XJsonValue& record, bool update) {
    XJsonValue one;
    one.MakeContainer(JSON_ARRAY);
    one.Append(record);
    if (!SendWrites(one, update) || one.GetCount() < 1) return FALSE;
    record = one.GetAt(0);
    return TRUE;
}

BOOL XTable::Insert(XJsonValue& record) {
    return SendWrite(record, false);
}

BOOL XTable::InsertMany(XJsonValue& records) {
    return SendWrites(records, false);
}

BOOL XTable::Update(XJsonValue& record) {
    return SendWrite(record, true);
}

BOOL XTable::UpdateMany(XJsonValue& records) {
    return SendWrites(records, true);
}

// Sends reduced copies of the records and completes the caller's records from the answer. The lock
// covers only the comparison with the cache and is released before the remote call.
BOOL XTable::UpdateChangedMany(XJsonValue& records) {
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return FALSE;
    XJsonValue send;
    send.MakeContainer(JSON_ARRAY);
    {
        CMutexLock lock(m_lock, kLockMs);
        if (!lock) return FALSE;
        for (int i = 0; i < records.GetCount(); ++i) {
            XJsonValue copy = records.GetAt(i);
            SetMember(copy, "stamp", "now()");
            int at = FindLocked(RecordId(copy));
            if (at >= 0) {
                // Only what differs from the cached copy goes out, with the id and the stamp.
                Uni::StringArray same;
                // With id 5, name A, size 1 cached and id 5, name B, size 1 given, size is equal
                // and removed; id, name and stamp go out. A record that is not cached goes out
                // whole.
                copy.CollectEqualMembers(m_items.GetAt(at), same);
                Uni::StringArray unchanged;
                for (const CString& name : same)
                    if (name != "id" && name != "stamp") unchanged.Add(name);
                copy.RemoveMembers(unchanged);
            }
            send.Append(std::move(copy));
        }
    }
    const int given = records.GetCount();
    if (!client.UpdateItem(m_name, send) || send.GetCount() < given) return FALSE;
    // The answers are matched by position, as send was built in the order of records. The merge is
    // made into the full records because MergeLocked replaces a cached item entirely; a reduced
    // one would lose its unchanged members.
    for (int i = 0; i < given; ++i) records.GetAt(i).MergeFrom(send.GetAt(i));
    MergeItems(records);
    return TRUE;
}

BOOL XTable::UpdateChanged(XJsonValue& record) {
    if (GetCloudClient().IsOffline()) return FALSE;
    XJsonValue one;
    one.MakeContainer(JSON_ARRAY);
    one.Append(record);
    if (!UpdateChangedMany(one)) return FALSE;
    record = one.GetAt(0);
    return TRUE;
}

BOOL XTable::DeleteByIds(const Uni::ArrayT<unsigned long>& ids) {
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return FALSE;
    XJsonValue list;
    list.MakeContainer(JSON_ARRAY);
    for (unsigned long id : ids) list.AppendInt(int(uint32_t(id)));
    // The cache drops the items only after the service has accepted the deletion.
    if (!client.DeleteItems(m_name, list)) return FALSE;
    RemoveItems(list);
    return TRUE;
}

BOOL XTable::DeleteById(unsigned long id) {
    if (GetCloudClient().IsOffline()) return FALSE;
    Uni::ArrayT<unsigned long> ids;
    ids.Add(id);
    return DeleteByIds(ids);
}

BOOL XTable::DeleteAll() {
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return FALSE;
    if (!client.DeleteItem(m_name)) return FALSE;
    ClearItems();
    return TRUE;
}
