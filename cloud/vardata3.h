// VarData3: a record that lives in the block record store while the cloud drive is off and in
// a remote table of the cloud drive while it is on. Invariants:
// 1. Every operation looks at the cloud store's enabled flag when it is called: off, it does
//    the record store's own operation; on, it works on the table cache of GetTableName
//    (XTable), which talks to the REST client.
// 2. The JSON record form is {"id": integer, "stamp": "YYYY-MM-DD hh:mm:ss", "_uuid": text}
//    followed by a derived class's members; reading accepts "id" as decimal text, and the used
//    flag is set exactly when the id is not 0.
// 3. The local stored form of the base class is empty (only the store's change stamp, when
//    the store keeps one): stamp and _uuid exist only in the JSON form.
// 4. Queued saves, inserts and deletions wait in the object until Flush, a queue reaching the
//    batch size, or the end of the object (which drops them). A failed flush step drops the
//    later queues unsent; a queueing call whose record started a flush returns the flush's
//    result, so a record dropped that way is never reported as queued.
// 6. DownloadTable succeeds only when the table came down whole: a refresh that failed (or an
//    offline client, whose refresh asks nothing) and a record the store did not take fail it,
//    so the caller never takes a failed read for an empty table.
// 5. An iteration over the table cache runs while m_cursor is not -1; each step copies the
//    item at the cursor under the cache's lock, so a worker changing the cache meanwhile never
//    hands out a torn item.
#pragma once

#include "cloud/xtableinfo.h"
#include "core/datetime.h"
#include "core/uniarray.h"
#include "core/xjsonvalue.h"
#include "store/vardata.h"

class XProgress;
class XTable;

class VarData3 : public CVarData {
public:
    VarData3();
    ~VarData3() override;

    void Clear() override;
    void Serialize(CVarArchive& ar) override;

    virtual CString MakeUniqueId();
    virtual CString GetColumnType(const XJsonValue& member);
    virtual CString GetTableName();
    virtual BOOL ReadJson(const XJsonValue& object);
    virtual BOOL WriteJson(XJsonValue& object);
    virtual int SpareHookA() { return 0; }
    virtual BOOL CanInsert() { return TRUE; }
    virtual BOOL CanSave() { return TRUE; }
    virtual BOOL CanDelete() { return TRUE; }
    virtual BOOL LoadById(unsigned long id);
    virtual BOOL LoadByIdFromServer(unsigned long id);
    virtual BOOL GetNext();
    virtual BOOL GetNextLocal();
    virtual int SpareHookB() { return 0; }
    virtual BOOL GetNextInList(Uni::ArrayT<unsigned long>& ids);
    virtual BOOL GetNextMatching(const XJsonValue& filter);
    virtual void EndIteration();
    virtual void EndIterationLocal();
    virtual BOOL Save();
    virtual BOOL InsertAsNew();
    virtual BOOL Insert();
    virtual BOOL QueueInsert();
    virtual BOOL Delete();
    virtual BOOL QueueDelete();
    virtual BOOL QueueSave();
    virtual BOOL Flush();
    virtual void DiscardQueued();
    virtual BOOL DeleteAll();
    virtual BOOL DeleteAllRemote();
    virtual BOOL DeleteAllLocal();
    virtual BOOL DeleteIds(Uni::ArrayT<unsigned long>& ids);
    virtual BOOL UploadTable(XProgress* progress);
    virtual BOOL DownloadTable(XProgress* progress);

    // A new table cache for this record class; the caller owns it.
    XTable* CreateTable();
    void GetLocalStatus(XTableInfo& info);

    bool m_sendChangesOnly = false;
    XJsonValue m_queuedSaves;
    XJsonValue m_queuedInserts;
    Uni::ArrayT<unsigned long> m_insertedIds;
    Uni::ArrayT<unsigned long> m_queuedDeletions;
    CString _uuid;
    CDateTime m_stamp;
    CString m_tableName;
    int m_refreshInterval = 60000;
    int m_pageSize = 1000;
    int m_batchSize = 250;
    bool m_noTableAnnouncement = false;
    int m_cursor = -1;

protected:
    // Whether the cloud store's enabled flag is set, and the table cache of this class.
    static bool CloudOn();
    XTable& Table();

private:
    // The next cached item into this record; FALSE (cursor back to -1) at the end.
    BOOL StepCached(XJsonValue& item);
    void PrepareWrite();
};

// Whether an item satisfies every condition {"op": n, "value": v} of the filter's members.
BOOL JsonMatchesFilter(const XJsonValue& filter, const XJsonValue& item);
