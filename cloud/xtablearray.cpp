/*
 * Finds table caches by name, hands live messages to them and compares them with the service.
 * RefreshStatus collects the schemas, loads the cache files, posts the schemas and uses the
 * returned status to postpone the refresh of tables that are already current.
 */
#include "cloud/xtablearray.h"

#include "cloud/xcloudclient.h"
#include "cloud/xcloudstore.h"
#include "platform/win/winuser.h"

int XTableArray::IndexOf(const char* name) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAt(i)->m_name == name) return i;
    return -1;
}

XTable* XTableArray::Get(const char* name) const {
    return GetAt(IndexOf(name));
}

BOOL XTableArray::OnLiveMessage(const XJsonValue& message) {
    CString name = message.Get("class").ToString();
    if (name.IsEmpty()) return FALSE;
    int at = IndexOf(name);
    // Tested here because GetAt would turn -1 into the spare table.
    if (at < 0) return FALSE;
    return GetAt(at)->ApplyLiveOp(message);
}

BOOL XTableArray::RefreshStatus() {
    XJsonValue request;
    request.MakeContainer(JSON_OBJECT);
    for (int i = 0; i < GetCount(); ++i) {
        XTable* table = GetAt(i);
        if (!table->m_noTableAnnouncement) request.AddMember(table->m_name, table->m_schema);
    }
    // Loaded before the offline test, so the cached items are available without a connection.
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->LoadLocalFile();
    XCloudClient& client = GetCloudClient();
    if (client.IsOffline()) return TRUE;
    if (request.GetCount() > 0 && !client.PostTables(request)) return FALSE;
    for (int i = 0; i < GetCount(); ++i) {
        XTable* table = GetAt(i);
        table->m_status.Clear();
        // PostTables leaves its answer in request, where each table's status stands under the
        // table's name.
        const XJsonValue& status = request.Get(table->m_name).Get("status");
        if (status.GetType() == JSON_OBJECT) table->m_status.Read(status);
        const XTableInfo& info = table->m_status;
        // A cache that already holds what the server has is not asked again before its interval.
        const bool current =
            table->GetItemCount() == info.rows &&
            (info.rows == 0 || (!info.time.IsEmpty() && !info.time.IsGreater(table->m_lastNow)));
        // Other tables keep their due time; where it is 0, as after a reset, the next Refresh
        // queries at once.
        if (current) table->m_nextRefresh = GetTickCount() + DWORD(table->m_refreshInterval);
    }
    return TRUE;
}

XTableArray& GetCloudTables() {
    return GetCloudStore().m_tables;
}
