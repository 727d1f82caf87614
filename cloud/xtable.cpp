#include "cloud/xtable.h"

#include "core/numbertext.h"

#include <algorithm>

namespace {

std::vector<uint32_t> SortedIds(const Uni::ArrayT<unsigned long>& ids) {
    std::vector<uint32_t> sorted;
    sorted.reserve(size_t(ids.GetCount()));
    for (unsigned long id : ids) sorted.push_back(uint32_t(id));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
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

void XTable::MergeLocked(const XJsonValue& record) {
    uint32_t id = RecordId(record);
    int at = FindLocked(id);
    if (at >= 0) {
        XJsonValue& item = m_items.GetAt(at);
        CString name = item.GetName();
        item = record;
        item.SetName(name);
    } else {
        XJsonValue& added = m_items.AddMember(record.Get("id").ToString(), record);
        if (added.GetType() != JSON_INVALID) m_index.emplace(id, m_items.GetCount() - 1);
    }
    m_changed = true;
}

void XTable::MergeItem(const XJsonValue& record) {
    if (record.GetCount() == 0) return;
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    MergeLocked(record);
}

void XTable::MergeItems(const XJsonValue& records) {
    int count = records.GetCount();
    if (count == 0) return;
    CMutexLock lock(m_lock, kLockMs);
    if (!lock) return;
    // A record object (it has an "id") is one record, whatever its member count; a list of
    // records with one element is that element.
    if (records.GetType() == JSON_OBJECT && records.Has("id")) {
        MergeItem(records);
        return;
    }
    if (count == 1) {
        MergeItem(records.GetAt(0));
        return;
    }
    for (int i = 0; i < count; ++i) MergeLocked(records.GetAt(i));
}

void XTable::RemoveItems(const XJsonValue& ids) {
    Uni::ArrayT<unsigned long> list;
    for (int i = 0; i < ids.GetCount(); ++i)
        list.Add(static_cast<unsigned long>(uint32_t(ids.GetAt(i).GetInt())));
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
        m_indexStale = true;
        m_changed = true;
    }
}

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

// ---- remote (the REST client is wired in below) ----

BOOL XTable::LoadLocalFile() {
    return FALSE;
}
BOOL XTable::Refresh(BOOL) {
    return FALSE;
}
BOOL XTable::Reload() {
    return FALSE;
}
BOOL XTable::LoadAll() {
    return FALSE;
}
BOOL XTable::GetItem(unsigned long, XJsonValue&, BOOL) {
    return FALSE;
}
BOOL XTable::Insert(XJsonValue&) {
    return FALSE;
}
BOOL XTable::InsertMany(XJsonValue&) {
    return FALSE;
}
BOOL XTable::Update(XJsonValue&) {
    return FALSE;
}
BOOL XTable::UpdateMany(XJsonValue&) {
    return FALSE;
}
BOOL XTable::UpdateChanged(XJsonValue&) {
    return FALSE;
}
BOOL XTable::UpdateChangedMany(XJsonValue&) {
    return FALSE;
}
BOOL XTable::DeleteByIds(const Uni::ArrayT<unsigned long>&) {
    return FALSE;
}
BOOL XTable::DeleteById(unsigned long) {
    return FALSE;
}
BOOL XTable::DeleteAll() {
    return FALSE;
}
BOOL XTable::SendWrites(XJsonValue&, bool) {
    return FALSE;
}
BOOL XTable::SendWrite(XJsonValue&, bool) {
    return FALSE;
}
