/*
 * Moves a record between the members of the object, its JSON form, and a row of either the local
 * store or the cached remote table. A cloud write goes through PrepareWrite, WriteJson and the
 * table call; Save and Insert then read the record back with ReadJson. The queue methods keep JSON
 * copies instead, which Flush sends as deletions, then saves, then inserts. Iterations load each
 * row into the object itself and share m_cursor, so one object can run only one cached loop at a
 * time.
 */
#include "cloud/vardata3.h"

#include "cloud/xcloudclient.h"
#include "cloud/xcloudstore.h"
#include "cloud/xprogress.h"
#include "cloud/xtablearray.h"
#include "core/md5.h"
#include "core/texthelpers.h"
#include "platform/mfc/ctime.h"
#include "platform/sys/process.h"
#include "store/varbase.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

// The queues must be arrays from the start, because the queue methods append without checking. For
// the same reason Flush and DiscardQueued make the container again after each Clear.
VarData3::VarData3() : CVarData(0) {
    m_queuedSaves.MakeContainer(JSON_ARRAY);
    m_queuedInserts.MakeContainer(JSON_ARRAY);
}

VarData3::~VarData3() = default;

bool VarData3::CloudOn() {
    return IsCloudEnabled();
}

XTable& VarData3::Table() {
    return *GetCloudTables().Get(GetTableName());
}

// Resets the cursor too, so a call inside a cached loop makes the next step start again at the
// first item. The queues and m_insertedIds are not touched here.
void VarData3::Clear() {
    CVarData::Clear();
    _uuid.Empty();
    m_stamp.Clear();
    m_cursor = -1;
}

void VarData3::Serialize(CVarArchive& ar) {
    CVarData::Serialize(ar);
}

// ---- JSON form ----

CString VarData3::MakeUniqueId() {
    // The lock covers the machine text and the counter, which all objects and threads share.
    // Without it two threads could take the same counter value within one second and produce equal
    // ids.
    static std::mutex lock;
    static CString machine;
    static uint32_t counter = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (machine.IsEmpty()) machine = GetMd5Hex(GetComputerNameCached());
    if (counter == 0) {
        srand(unsigned(GetTickCount()));
        // The start lies between 0x100000 and 0xF00000 whatever range rand has here.
        const long long r = rand() % 0x8000;
        // The product needs 64 bits: 0x7FFF * 0xE00000 is far above the 32-bit range. r = 0 gives
        // 0x100000 and r = 0x7FFF gives 0xF00000.
        counter = uint32_t(0x100000 + r * 0xE00000 / 0x7FFF);
    }
    // The wrap goes to 0x100000 and not to 0, because 0 means "not seeded yet" above. The value
    // also stays within the three bytes used below.
    counter = counter < 0xFFFFFF ? counter + 1 : 0x100000;
    CDateTime now;
    now.SetNowUtc();
    const uint32_t time =
        uint32_t(CTime(now.m_year, now.m_month, now.m_day, now.m_hour, now.m_minute, now.m_second).GetTime());
    const uint32_t pid = uint32_t(platform::CurrentProcessId()) & 0xFFFF;
    // Four bytes of time, three of machine, two of process id and three of counter, high byte
    // first, give 24 hex digits. The machine bytes are the character codes of the first three MD5
    // digits, so a leading "a" appears as "61".
    const unsigned char bytes[12] = {BYTE(time >> 24),    BYTE(time >> 16),   BYTE(time >> 8),
                                     BYTE(time),          BYTE(machine[0]),   BYTE(machine[1]),
                                     BYTE(machine[2]),    BYTE(pid >> 8),     BYTE(pid),
                                     BYTE(counter >> 16), BYTE(counter >> 8), BYTE(counter)};
    static const char digits[] = "0123456789ABCDEF";
    CString text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Maps a JSON member to a column type by value type and name. Any text member whose name begins
// with "stamp" in any case becomes a timestamp column, so a derived class has to choose its member
// names with that in mind.
CString VarData3::GetColumnType(const XJsonValue& member) {
    switch (member.GetType()) {
    case JSON_INT:
        return member.GetName().CompareNoCase("id") == 0 ? "id" : "int";
    case JSON_BOOL:
    case JSON_DECIMAL:
        return "int";
    case JSON_STRING:
        return member.GetName().Left(5).CompareNoCase("stamp") == 0 ? "timestamp" : "text";
    default:
        return "text";
    }
}

CString VarData3::GetTableName() {
    return m_tableName;
}

// An empty stamp text leaves m_stamp as it was, while id, used flag and _uuid are overwritten.
// Reuse of one object for several records therefore needs Clear first, as DownloadTable does.
BOOL VarData3::ReadJson(const XJsonValue& object) {
    m_id = uint32_t(object.Get("id").GetInt());
    m_used = m_id != 0 ? 1 : 0;
    const CString stamp = object.Get("stamp").ToString();
    if (!stamp.IsEmpty()) m_stamp.ParseFixed(stamp);
    _uuid = object.Get("_uuid").ToString();
    return TRUE;
}

BOOL VarData3::WriteJson(XJsonValue& object) {
    object.AddInt("id", int(m_id));
    object.AddString("stamp", m_stamp.Format());
    object.AddString("_uuid", _uuid);
    return TRUE;
}

// Derives the schema from a record this object writes itself, so the columns follow the order of
// WriteJson. A derived WriteJson that leaves out a member depending on its value would leave out
// the column as well.
XTable* VarData3::CreateTable() {
    XTable* table = new XTable;
    table->Reset();
    table->m_name = GetTableName();
    table->m_pageSize = m_pageSize;
    table->m_noTableAnnouncement = m_noTableAnnouncement;
    table->m_refreshInterval = m_refreshInterval;
    XJsonValue record;
    record.MakeContainer(JSON_OBJECT);
    WriteJson(record);
    for (int i = 0; i < record.GetCount(); ++i) {
        const XJsonValue& member = record.GetAt(i);
        table->m_schema.AddString(member.GetName(), GetColumnType(member));
    }
    return table;
}

// ---- reading ----

BOOL VarData3::LoadById(unsigned long id) {
    if (!CloudOn()) return GetStore()->LoadById(*this, uint32_t(id));
    XTable& table = Table();
    table.Refresh(FALSE);
    const XLiveSocket& socket = GetCloudClient().m_socket;
    // While live changes arrive the cache is current; otherwise the server is asked.
    const BOOL cache = socket.IsConnected() && !socket.IsPaused();
    XJsonValue item;
    if (!table.GetItem(id, item, cache)) return FALSE;
    return ReadJson(item);
}

// Bypasses the cache even while live changes arrive, unlike LoadById.
BOOL VarData3::LoadByIdFromServer(unsigned long id) {
    if (!CloudOn()) return GetStore()->LoadById(*this, uint32_t(id));
    XJsonValue item;
    if (!Table().GetItem(id, item, FALSE)) return FALSE;
    return ReadJson(item);
}

// Advances before reading, so the idle value -1 leads to item 0. Past the last item the cursor
// returns to -1, and the next call begins a new iteration.
BOOL VarData3::StepCached(XJsonValue& item) {
    ++m_cursor;
    if (Table().GetItemAt(m_cursor, item)) {
        ReadJson(item);
        return TRUE;
    }
    m_cursor = -1;
    return FALSE;
}

BOOL VarData3::GetNext() {
    if (!CloudOn()) return CVarData::GetNext();
    if (m_cursor == -1) Table().Refresh(FALSE);
    XJsonValue item;
    return StepCached(item);
}

BOOL VarData3::GetNextLocal() {
    return CVarData::GetNext();
}

// Sorts the caller's list in place when an iteration starts and then looks up each record by
// binary search, so the list must not change during the loop. Records come in the order of the
// iteration, not of the list, and an id listed twice does not return its record twice.
BOOL VarData3::GetNextInList(Uni::ArrayT<unsigned long>& ids) {
    auto listed = [&ids](uint32_t id) {
        return std::binary_search(ids.begin(), ids.end(), static_cast<unsigned long>(id));
    };
    if (!CloudOn()) {
        if (!m_iterStore) std::stable_sort(ids.begin(), ids.end());
        while (CVarData::GetNext())
            if (listed(m_id)) return TRUE;
        return FALSE;
    }
    if (m_cursor == -1) {
        Table().Refresh(FALSE);
        std::stable_sort(ids.begin(), ids.end());
    }
    XJsonValue item;
    while (StepCached(item))
        if (listed(m_id)) return TRUE;
    return FALSE;
}

BOOL VarData3::GetNextMatching(const XJsonValue& filter) {
    if (!CloudOn()) return VarData3::GetNext();
    if (m_cursor == -1) Table().Refresh(FALSE);
    XJsonValue item;
    // StepCached has already loaded the item when the filter is tested, so rejected items
    // overwrite the members too. After the last match the object holds whatever item was read
    // last.
    while (StepCached(item))
        if (JsonMatchesFilter(filter, item)) return TRUE;
    return FALSE;
}

// Moves the cursor to the end so that the loop's next step fails and resets it to -1. With 5 items
// the cursor becomes 5, and the next step tries 6 and ends. A caller that leaves with break
// instead keeps the cursor there, and its next loop ends at the first call.
void VarData3::EndIteration() {
    if (!CloudOn()) {
        EndIterationLocal();
        return;
    }
    if (m_cursor != -1) m_cursor = Table().GetItemCount();
}

void VarData3::EndIterationLocal() {
    CVarData::EndIteration();
}

// ---- writing ----

void VarData3::PrepareWrite() {
    // An existing _uuid is kept, so a record keeps its identity over repeated saves, while the
    // stamp is renewed with each write.
    if (_uuid.IsEmpty()) _uuid = MakeUniqueId();
    m_stamp.SetNowUtc();
}

BOOL VarData3::Save() {
    PrepareWrite();
    if (!CanSave()) return FALSE;
    // An id of 0 marks a record not stored yet, which the store inserts under a new id.
    if (!CloudOn()) return m_id == 0 ? GetStore()->Insert(*this, TRUE) : GetStore()->Save(*this);
    XJsonValue record;
    WriteJson(record);
    XTable& table = Table();
    if (!(m_sendChangesOnly ? table.UpdateChanged(record) : table.Update(record))) return FALSE;
    return ReadJson(record);
}

BOOL VarData3::Insert() {
    PrepareWrite();
    if (!CanInsert()) return FALSE;
    if (!CloudOn()) {
        // A record that already has an id keeps it; only id 0 asks the store for a new one.
        if (!GetStore()->Insert(*this, m_id == 0)) return FALSE;
    } else {
        XJsonValue record;
        WriteJson(record);
        if (!Table().Insert(record)) return FALSE;
        ReadJson(record);
    }
    // Collects over several inserts. Nothing in this class empties the list, so a caller that
    // wants the ids of one run clears it beforehand.
    m_insertedIds.Add(m_id);
    return TRUE;
}

// Drops id and _uuid together, so that a copy of a loaded record gets an identity of its own in
// PrepareWrite.
BOOL VarData3::InsertAsNew() {
    m_id = 0;
    _uuid.Empty();
    return Insert();
}

BOOL VarData3::QueueInsert() {
    if (!CloudOn()) return m_id != 0 ? Insert() : InsertAsNew();
    if (!CanInsert()) return FALSE;
    PrepareWrite();
    XJsonValue record;
    WriteJson(record);
    // The queue holds a JSON copy, so the object can be filled with the next record at once. The
    // id given at the flush reaches m_insertedIds but not this object.
    m_queuedInserts.Append(std::move(record));
    // A flush that fails dropped this record with the rest of the queue.
    return m_queuedInserts.GetCount() >= m_batchSize ? Flush() : TRUE;
}

BOOL VarData3::QueueSave() {
    if (!CanSave()) return FALSE;
    if (!CloudOn()) return Save();
    PrepareWrite();
    XJsonValue record;
    WriteJson(record);
    m_queuedSaves.Append(std::move(record));
    return m_queuedSaves.GetCount() >= m_batchSize ? Flush() : TRUE;
}

BOOL VarData3::Delete() {
    if (!CanDelete() || m_id == 0) return FALSE;
    if (CloudOn()) return Table().DeleteById(m_id);
    // A local deletion only marks the record unused and saves it, so the object must hold the full
    // record at this point.
    m_used = 0;
    return GetStore()->Save(*this);
}

BOOL VarData3::QueueDelete() {
    if (!CanDelete() || m_id == 0) return FALSE;
    if (!CloudOn()) return Delete();
    m_queuedDeletions.Add(m_id);
    return m_queuedDeletions.GetCount() > m_batchSize ? Flush() : TRUE;
}

BOOL VarData3::Flush() {
    if (!CloudOn()) {
        // With the cloud off the queue methods write at once, so anything still waiting was queued
        // while it was on and is dropped.
        DiscardQueued();
        return TRUE;
    }
    XTable& table = Table();
    // Carries the failure from step to step: a later queue is sent only while this is TRUE but is
    // emptied in either case. If 3 deletions fail while 10 saves wait, the saves are dropped and
    // FALSE is returned.
    BOOL result = TRUE;
    if (m_queuedDeletions.GetCount() > 0) {
        result = table.DeleteByIds(m_queuedDeletions) && result;
        m_queuedDeletions.RemoveAll();
    }
    if (m_queuedSaves.GetCount() > 0) {
        if (result)
            result =
                m_sendChangesOnly ? table.UpdateChangedMany(m_queuedSaves) : table.UpdateMany(m_queuedSaves);
        m_queuedSaves.Clear();
        m_queuedSaves.MakeContainer(JSON_ARRAY);
    }
    if (m_queuedInserts.GetCount() > 0) {
        if (result) {
            // Gets the queue itself, not a copy, because the new ids are read from its items
            // below, before the queue is emptied.
            result = table.InsertMany(m_queuedInserts);
            if (result)
                for (int i = 0; i < m_queuedInserts.GetCount(); ++i)
                    m_insertedIds.Add(uint32_t(m_queuedInserts.GetAt(i).Get("id").GetInt()));
        }
        m_queuedInserts.Clear();
        m_queuedInserts.MakeContainer(JSON_ARRAY);
    }
    return result;
}

void VarData3::DiscardQueued() {
    m_queuedSaves.Clear();
    m_queuedSaves.MakeContainer(JSON_ARRAY);
    m_queuedInserts.Clear();
    m_queuedInserts.MakeContainer(JSON_ARRAY);
    m_queuedDeletions.RemoveAll();
}

BOOL VarData3::DeleteAll() {
    if (!CloudOn()) return GetStore()->DeleteFile();
    return DeleteAllRemote();
}

BOOL VarData3::DeleteAllRemote() {
    if (!CloudOn()) return FALSE;
    return Table().DeleteAll();
}

// Deletes the local file whatever the cloud flag says, unlike DeleteAll, which picks one side by
// it.
BOOL VarData3::DeleteAllLocal() {
    return GetStore()->DeleteFile();
}

BOOL VarData3::DeleteIds(Uni::ArrayT<unsigned long>& ids) {
    if (CloudOn()) return Table().DeleteByIds(ids);
    // Without the cloud each record is loaded into this object first, because Delete saves the
    // whole record back. The object's former content is lost, and ids that are not found are
    // skipped.
    for (unsigned long id : ids)
        if (LoadById(id)) Delete();
    return TRUE;
}

// ---- transfers ----

void VarData3::GetLocalStatus(XTableInfo& info) {
    info.Clear();
    info.present = true;
    long long bytes = 0;
    // The qualified call reads the local store even while the cloud is on. The loop overwrites
    // this object's members.
    while (CVarData::GetNext()) {
        ++info.rows;
        // Counts whole blocks: a record of 3 blocks adds 768 bytes.
        bytes += (long long)m_blockCount * 256;
        if (m_stamp.IsGreater(info.time)) {
            info.time = m_stamp;
            // An invalid stamp that compared as greater is cleared, so that it does not stand as
            // the newest time.
            if (!info.time.IsValid()) info.time.Clear();
        }
    }
    // Summed in 64 bits and capped, because the size member is filled as an int and a larger sum
    // would not fit.
    info.size = int(std::min<long long>(bytes, 0x7FFFFFFF));
    info.next = int(GetStore()->GetNextId());
}

BOOL VarData3::UploadTable(XProgress* progress) {
    if (!CloudOn()) return FALSE;
    // A first pass over the local records only to get the row count for the progress display; the
    // loop below reads them again.
    XTableInfo local;
    GetLocalStatus(local);
    if (progress) {
        progress->SetText(GetTableName());
        progress->SetPos(local.rows);
    }
    int count = 0;
    while (GetNextLocal()) {
        ++count;
        if (progress && progress->IsCancelled()) {
            // A cancelled upload sends nothing more.
            EndIterationLocal();
            DiscardQueued();
            break;
        }
        if (progress) progress->SetBarPos(count);
        QueueInsert();
    }
    // Sends what the last full batch left over. With 600 records and a batch size of 250,
    // QueueInsert flushes twice inside the loop and the last 100 go out here. After a cancel the
    // queues are empty, but batches already sent stay on the service.
    Flush();
    return TRUE;
}

BOOL VarData3::DownloadTable(XProgress* progress) {
    if (!CloudOn()) return FALSE;
    XTable& table = Table();
    // An offline client's refresh succeeds without asking: nothing came down then either.
    if (GetCloudClient().IsOffline() || !table.Refresh(TRUE)) return FALSE;
    const int n = table.GetItemCount();
    if (progress) {
        progress->SetText(GetTableName());
        progress->SetPos(n);
    }
    for (int i = 0; i < n; ++i) {
        if (progress && progress->IsCancelled()) break;
        if (progress) progress->SetBarPos(i + 1);
        XJsonValue item;
        // The count was read once before the loop, so a cache that shrinks meanwhile ends up here
        // and fails the transfer. Records inserted so far stay in the local store.
        if (!table.GetItemAt(i, item)) return FALSE;
        Clear();
        ReadJson(item);
        // Records keep their cloud ids; only a record without one takes a new id.
        if (!GetStore()->Insert(*this, m_id == 0)) return FALSE;
    }
    return TRUE;
}

// ---- filters ----

BOOL JsonMatchesFilter(const XJsonValue& filter, const XJsonValue& item) {
    // All conditions must hold, so an empty filter accepts every item. A missing member fails even
    // the "not equal" test, and an unknown operator rejects the item. With op 3 and value 10, a
    // member of 10 passes and 11 does not.
    for (int i = 0; i < filter.GetCount(); ++i) {
        const XJsonValue& condition = filter.GetAt(i);
        const CString& name = condition.GetName();
        if (!item.Has(name)) return FALSE;
        const XJsonValue& member = item.Get(name);
        const XJsonValue& value = condition.Get("value");
        BOOL holds;
        switch (condition.Get("op").GetInt()) {
        case 0:
            holds = member.IsEqual(value);
            break;
        case 1:
            holds = member.IsLess(value);
            break;
        case 2:
            holds = member.IsGreater(value);
            break;
        case 3:
            holds = !member.IsGreater(value);
            break;
        case 4:
            holds = !member.IsLess(value);
            break;
        case 5:
            holds = !member.IsEqual(value);
            break;
        default:
            return FALSE;
        }
        if (!holds) return FALSE;
    }
    return TRUE;
}
