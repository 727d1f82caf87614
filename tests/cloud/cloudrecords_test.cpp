// Records that synchronise through the cloud drive, against the loopback REST service: a
// registered record class logs in, announces its table, inserts, queries, takes live changes,
// goes offline and back; the queues flush at their batch sizes; the table cache refreshes,
// reloads and loads whole as the counts demand; the cache file and the connect-time status.
#include "cloud/cloudnote.h"
#include "cloud/jsontext.h"
#include "cloud/xcloudstore.h"
#include "cloud/xlivesocket.h"
#include "core/filehelpers.h"
#include "core/jsonhandover.h"
#include "core/messageboxsink.h"
#include "core/windowsink.h"
#include "peers/cloudrestpeer.h"
#include "peers/livetestpeer.h"
#include "store/invoicefixture.h"

#include <QCoreApplication>

#include <fstream>

using testpeer::CloudRestPeer;
using testpeer::ParseReply;

namespace {

class NoBoxes : public IMessageBoxSink {
public:
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        texts.push_back(markup.str());
        return IDCANCEL;
    }
    std::vector<std::string> texts;
};

// The binary JSON form of a value, as the cache files hold it.
void AppendBinary(std::string& out, const XJsonValue& value) {
    auto int32 = [&out](int v) {
        for (int i = 0; i < 4; ++i) out += char((unsigned(v) >> (8 * i)) & 0xFF);
    };
    out += char(value.GetType());
    switch (value.GetType()) {
    case JSON_INT:
    case JSON_DECIMAL:
        int32(value.GetValue());
        break;
    case JSON_BOOL:
        out += char(value.GetValue());
        break;
    case JSON_STRING:
        out += value.GetText().str() + '\0';
        break;
    case JSON_ARRAY:
    case JSON_OBJECT:
        int32(value.GetCount());
        for (int i = 0; i < value.GetCount(); ++i) {
            if (value.GetType() == JSON_OBJECT) out += value.GetAt(i).GetName().str() + '\0';
            AppendBinary(out, value.GetAt(i));
        }
        break;
    default:
        break;
    }
}

// A main window that keeps the live messages posted to it, for the test thread to hand over as
// the frame does.
class LiveMessageWindow : public IWindowSink {
public:
    bool HasMainWindow() override { return true; }
    bool PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        std::unique_ptr<XJsonValue> value(reinterpret_cast<XJsonValue*>(lParam));
        std::lock_guard<std::mutex> lock(mutex);
        if (message == WM_DELIVEROBJECT && wParam == kDeliverPosted) posted.push_back(*value);
        return true;
    }
    bool SendToMainWindow(UINT, WPARAM, LPARAM, LRESULT*) override { return false; }
    bool IsWindow(HANDLE) override { return false; }
    bool PostToWindow(HANDLE, UINT, WPARAM, LPARAM) override { return false; }
    // Hands every message posted so far to the tables; how many there were.
    size_t Deliver() {
        std::lock_guard<std::mutex> lock(mutex);
        for (const XJsonValue& value : posted) TakeCloudLiveMessage(value);
        size_t count = posted.size();
        posted.clear();
        return count;
    }
    std::mutex mutex;
    std::vector<XJsonValue> posted;
};

class CloudNotes : public InvoiceFolder {
protected:
    static void SetUpTestSuite() {
        // The live channel's socket serves its events on its own thread under an application object.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_cloud";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    static CloudRestPeer& Rest() {
        static CloudRestPeer peer;
        return peer;
    }
    void SetUp() override {
        InvoiceFolder::SetUp();
        CloudNote::UseDataFolder();
        m_trust.emplace();
        m_previousSink = SetMessageBoxSink(&m_boxes);
        Rest().Reset();
        ASSERT_TRUE(SetCloudApiBaseAddress(Rest().BaseUrl().c_str()));
        XCloudStore& store = GetCloudStore();
        store.Add(new CloudNote);
        store.m_user = CloudRestPeer::kUser;
        store.m_password = CloudRestPeer::kPassword;
        store.m_enabled = true;
    }
    void TearDown() override {
        XCloudStore& store = GetCloudStore();
        store.Stop();
        store.m_enabled = false;
        store.clear();
        SetMessageBoxSink(m_previousSink);
        m_trust.reset();
        CloudNote::Store().Close();
        InvoiceFolder::TearDown();
    }
    static XTable& Notes() { return *GetCloudTables().Get("notizen"); }
    // Connects with the service reporting this status of the table (the login answered as the
    // service does).
    static bool ConnectWithStatus(const std::string& status) {
        Rest().Script({ParseReply{200, R"({"token":"tok-5f3a9c","drive":{"id":7,"url":")" +
                                           Rest().DriveUrl() + R"("}})"},
                       ParseReply{200, R"({"notizen":{"status":)" + status + "}}"}});
        return GetCloudStore().Connect();
    }
    // "id:text" of every note the iteration hands out.
    static std::string Walk(const std::function<BOOL(CloudNote&)>& step) {
        std::string text;
        CloudNote note;
        while (step(note)) text += std::to_string(note.m_id) + ":" + note.m_text.str() + " ";
        return text;
    }
    static size_t Count(const char* method, const std::string& path) {
        size_t n = 0;
        for (const auto& seen : Rest().Requests()) n += seen.method == method && seen.path == path;
        return n;
    }
    void WriteCache(const std::string& bytes) {
        std::ofstream(GetDataFilePath("notizen.bson").str(), std::ios::binary | std::ios::trunc) << bytes;
    }

    std::optional<testpeer::TrustedPeerLimits> m_trust;
    NoBoxes m_boxes;
    IMessageBoxSink* m_previousSink = nullptr;
};

} // namespace

TEST_F(CloudNotes, RoundTripThroughTheCloud) {
    Rest().PutItem("notizen", 5,
                   QJsonObject{{"text", "vom Server"}, {"betrag", 7}, {"stamp", "2026-12-14 09:00:00"}});
    ASSERT_TRUE(ConnectWithStatus(R"({"rows":1})"));
    ASSERT_EQ(1, GetCloudTables().GetCount());
    EXPECT_TRUE(Notes().m_active);
    // The table went out with its schema.
    bool announced = false;
    for (const auto& seen : Rest().Requests())
        announced |=
            seen.method == "POST" && seen.path == "/d7/tables" &&
            seen.body.find(R"("notizen":{"id":"id","stamp":"timestamp","_uuid":"text","text":"text",)"
                           R"("betrag":"int"})") != std::string::npos;
    EXPECT_TRUE(announced);

    CloudNote added;
    added.m_text = "neu";
    added.m_betrag = 12;
    ASSERT_TRUE(added.Insert());
    const uint32_t id = added.m_id;
    EXPECT_GT(id, 5u);
    EXPECT_EQ("2026-12-15 12:00:01", added.m_stamp.Format().str());
    ASSERT_EQ(1, added.m_insertedIds.GetCount());
    EXPECT_EQ(id, added.m_insertedIds[0]);
    const std::string neu = std::to_string(id) + ":neu ";
    EXPECT_EQ("neu", Rest().Items("notizen")[int(id)].value("text").toString().toStdString());
    EXPECT_EQ(24, Rest().Items("notizen")[int(id)].value("_uuid").toString().size());

    // The first read refreshes the cache from the server (the insert came first); the next
    // ones read the cache.
    EXPECT_EQ(neu + "5:vom Server ", Walk([](CloudNote& n) { return n.GetNext(); }));
    const size_t queries = Count("GET", "/d7/items/notizen");
    EXPECT_EQ(
        neu, Walk([](CloudNote& n) { return n.GetNextMatching(Json(R"({"betrag":{"op":4,"value":10}})")); }));
    EXPECT_EQ(queries, Count("GET", "/d7/items/notizen"));

    // Live changes of another installation reach the cache through the frame's hand-over.
    TakeCloudLiveMessage(Json(R"({"from":"andere.1","class":"notizen","op":"update","items":[)"
                              R"({"id":5,"text":"geändert","betrag":8}]})"));
    TakeCloudLiveMessage(Json(R"({"from":"andere.1","class":"notizen","op":"insert","items":[)"
                              R"({"id":9,"text":"live","betrag":1}]})"));
    EXPECT_EQ(neu + "5:geändert 9:live ", Walk([](CloudNote& n) { return n.GetNext(); }));
    TakeCloudLiveMessage(Json(R"({"from":"andere.1","class":"notizen","op":"delete","ids":[9]})"));
    EXPECT_EQ(2, Notes().GetItemCount());

    // Offline: writes fail and change nothing, reads answer from the cache.
    GetCloudClient().GoOffline();
    const size_t before = Rest().RequestCount();
    CloudNote offline;
    offline.m_text = "offline";
    EXPECT_FALSE(offline.Insert());
    EXPECT_EQ(0u, offline.m_id);
    EXPECT_EQ(0, offline.m_insertedIds.GetCount());
    ASSERT_TRUE(offline.LoadById(5));
    EXPECT_EQ("geändert", offline.m_text.str());
    EXPECT_FALSE(offline.Save());
    EXPECT_FALSE(offline.Delete());
    EXPECT_EQ(neu + "5:geändert ", Walk([](CloudNote& n) { return n.GetNext(); }));
    EXPECT_EQ(before, Rest().RequestCount());

    // Back online: a new connect logs in again and the writes go through.
    ASSERT_TRUE(GetCloudStore().Connect());
    EXPECT_FALSE(GetCloudClient().IsOffline());
    ASSERT_TRUE(offline.Insert());
    EXPECT_GT(offline.m_id, id);
    ASSERT_TRUE(offline.LoadByIdFromServer(5));
    EXPECT_EQ("vom Server", offline.m_text.str()); // the server never had the live change
    offline.m_text = "gespeichert";
    EXPECT_TRUE(offline.Save());
    EXPECT_EQ("gespeichert", Rest().Items("notizen")[5].value("text").toString().toStdString());
    EXPECT_TRUE(offline.Delete());
    EXPECT_EQ(0u, Rest().Items("notizen").count(5));
    EXPECT_TRUE(m_boxes.texts.empty());
}

TEST_F(CloudNotes, QueuesFlushAtTheirBatchSizesAndAFailedStepDropsTheRest) {
    ASSERT_TRUE(GetCloudStore().Connect());
    CloudNote note;
    for (int i = 1; i <= 250; ++i) {
        note.m_id = 0;
        note.m_betrag = i;
        EXPECT_TRUE(note.QueueSave());
        EXPECT_EQ(i == 250 ? 1u : 0u, Count("PUT", "/d7/items/notizen")) << i;
    }
    const auto saved = Rest().Items("notizen");
    ASSERT_EQ(250u, saved.size());
    std::vector<int> ids;
    for (const auto& [id, item] : saved) ids.push_back(id);
    ids.push_back(ids.back() + 1000); // one the service does not have
    for (size_t i = 0; i < ids.size(); ++i) {
        note.m_id = uint32_t(ids[i]);
        EXPECT_TRUE(note.QueueDelete());
        EXPECT_EQ(i == 250 ? 1u : 0u, Count("DELETE", "/d7/items/notizen")) << i;
    }
    EXPECT_EQ(0u, Rest().Items("notizen").size());

    // A deletion the service refuses: the saves and inserts queued behind it are dropped unsent.
    note.m_id = 3;
    note.QueueDelete();
    note.m_id = 0;
    note.QueueSave();
    note.QueueInsert();
    Rest().Script({ParseReply{404, R"({"error":"weg"})"}});
    const size_t before = Rest().RequestCount();
    EXPECT_FALSE(note.Flush());
    EXPECT_EQ(before + 1, Rest().RequestCount());
    EXPECT_EQ(0, note.m_queuedSaves.GetCount() + note.m_queuedInserts.GetCount() +
                     note.m_queuedDeletions.GetCount());
    EXPECT_EQ(0, note.m_insertedIds.GetCount());

    // Queued inserts flush with their ids remembered in order.
    note.QueueInsert();
    note.QueueInsert();
    EXPECT_TRUE(note.Flush());
    ASSERT_EQ(2, note.m_insertedIds.GetCount());
    EXPECT_LT(note.m_insertedIds[0], note.m_insertedIds[1]);
}

TEST_F(CloudNotes, RefreshReloadsAndLoadsWholeOnlyWhenTheCountsDisagree) {
    ASSERT_TRUE(GetCloudStore().Connect());
    XTable& table = Notes();
    // found: the items of this answer (no further page); rows: what the table holds.
    auto page = [](const char* rows, const char* items) {
        const std::string list = items;
        const long found = std::count(list.begin(), list.end(), '{');
        return ParseReply{200, R"({"found":)" + std::to_string(found) + R"(,"rows":)" + rows +
                                   R"(,"now":"2026-12-15 12:00:00","items":)" + list + "}"};
    };
    struct Case {
        std::vector<ParseReply> replies;
        size_t gets;       // requests the refresh made
        const char* items; // ids cached afterwards
    } cases[] = {
        // The answer's rows equal the cache count: no reload.
        {{page("2", R"([{"id":1},{"id":2}])")}, 1, "1 2"},
        // The server lost item 2: the id-only query prunes it and the counts agree.
        {{page("1", R"([{"id":1}])"), page("1", R"([{"id":1}])")}, 2, "1"},
        // Pruning cannot explain the count: the whole table is loaded.
        {{page("3", R"([{"id":1}])"), page("3", R"([{"id":1},{"id":3},{"id":4}])"),
          page("3", R"([{"id":1},{"id":3},{"id":4}])")},
         3,
         "1 3 4"},
    };
    for (const Case& c : cases) {
        Rest().Script(c.replies);
        const size_t before = Count("GET", "/d7/items/notizen");
        EXPECT_TRUE(table.Refresh(TRUE));
        EXPECT_EQ(c.gets, Count("GET", "/d7/items/notizen") - before) << c.items;
        std::string ids;
        for (int i = 0; i < table.GetItemCount(); ++i) {
            XJsonValue item;
            table.GetItemAt(i, item);
            ids += (ids.empty() ? "" : " ") + item.GetName().str();
        }
        EXPECT_EQ(c.items, ids);
    }
    // A refresh of a filled cache asks only for what changed since the server's last time; the
    // id-only query asks for ids.
    const auto seen = Rest().Requests();
    EXPECT_NE(std::string::npos, seen.back().query.find("limit=0,1000"));
    bool since = false, idsOnly = false;
    for (const auto& s : seen) {
        since |=
            s.query == "q=%7b%22stamp%22:%7b%22gte%22:%222026%2d12%2d15%2012:00:00%22%7d%7d&limit=0,1000";
        idsOnly |= s.query == "fields=id";
    }
    EXPECT_TRUE(since);
    EXPECT_TRUE(idsOnly);
    // Not forced, nothing happens before the interval has passed.
    const size_t before = Rest().RequestCount();
    EXPECT_TRUE(table.Refresh(FALSE));
    EXPECT_EQ(before, Rest().RequestCount());
}

TEST_F(CloudNotes, CacheFileAndConnectTimeStatus) {
    XJsonValue document = Json(R"({"time":"2026-12-15 11:00:00","items":{"1":{"id":1,"text":"a"},)"
                               R"("2":{"id":2,"text":"b"}}})");
    std::string valid;
    AppendBinary(valid, document);
    struct Case {
        std::string file;
        const char* status; // what the service reports for the table
        bool kept;          // the file is still there afterwards
        int items;
        bool current; // not refreshed before the interval
    } cases[] = {
        {"", R"({"rows":0})", true, 0, true},
        {"\x07\x05", R"({"rows":0})", false, 0, true},
        {valid, R"({"rows":2,"time":"2026-12-15 10:00:00"})", true, 2, true},
        {valid, R"({"rows":2,"time":"2026-12-15 11:30:00"})", true, 2, false},
        {valid, R"({"rows":"3"})", true, 2, false},
        {"", R"({"rows":1})", true, 0, false},
    };
    for (const Case& c : cases) {
        WriteCache(c.file);
        ASSERT_TRUE(ConnectWithStatus(c.status)) << c.status;
        XTable& table = Notes();
        EXPECT_TRUE(table.m_active);
        EXPECT_EQ(c.items, table.GetItemCount()) << c.status;
        EXPECT_EQ(c.kept, FileExists(GetDataFilePath("notizen.bson"))) << c.status;
        EXPECT_EQ(c.current, table.m_nextRefresh != 0) << c.status;
        if (!c.kept) {
            std::ifstream log(GetCloudClient().GetLogPath().str());
            std::string text((std::istreambuf_iterator<char>(log)), {});
            EXPECT_NE(std::string::npos, text.find("-- notizen.bson deleted / invalid json format"));
        }
        EXPECT_EQ(c.items ? "2026-12-15 11:00:00" : "0000-00-00 00:00:00", table.m_lastNow.Format().str());
    }
}

TEST_F(CloudNotes, LiveChangesOfOtherInstallationsReachTheCache) {
    testpeer::LiveTestPeer live;
    SetLiveServiceAddress(live.Url().c_str());
    auto window = std::make_shared<LiveMessageWindow>();
    SetWindowSink(window);
    Rest().PutItem("notizen", 5, QJsonObject{{"text", "vom Server"}, {"betrag", 7}});
    ASSERT_TRUE(ConnectWithStatus(R"({"rows":1})"));
    const XLiveSocket& socket = GetCloudClient().m_socket;
    ASSERT_TRUE(testpeer::LiveTestPeer::WaitFor([&] { return socket.IsConnected(); }, 5000));
    EXPECT_EQ("5:vom Server ", Walk([](CloudNote& n) { return n.GetNext(); }));

    auto announce = [&](const char* channel, const std::string& from, const char* text) {
        live.SendToAll(std::string(R"({"channelName":)") + channel + R"(,"data":{"from":")" + from +
                       R"(","class":"notizen","op":"update","items":[{"id":5,"text":")" + text +
                       R"(","betrag":3}]}})");
    };
    announce("8", "andere.1", "anderes Laufwerk");
    announce("7", GetClientInstanceId().str(), "eigene");
    announce("7", "andere.1", "live");
    size_t delivered = 0;
    ASSERT_TRUE(testpeer::LiveTestPeer::WaitFor([&] { return (delivered += window->Deliver()) > 0; }, 5000));
    EXPECT_EQ(1u, delivered + window->Deliver());

    // While the channel is connected a load by id answers from the cache, without a request.
    const size_t before = Rest().RequestCount();
    CloudNote note;
    ASSERT_TRUE(note.LoadById(5));
    EXPECT_EQ("live", note.m_text.str());
    EXPECT_EQ(before, Rest().RequestCount());
    GetCloudStore().Stop();
    SetWindowSink(nullptr);
}

TEST_F(CloudNotes, TransfersMoveTheRecordsBothWaysAndKeepTheCloudIds) {
    XCloudStore& store = GetCloudStore();
    store.m_enabled = false;
    for (const char* text : {"eins", "zwei", "drei"}) {
        CloudNote note;
        note.m_text = text;
        ASSERT_TRUE(note.Insert());
    }
    store.m_enabled = true;
    ASSERT_TRUE(ConnectWithStatus(R"({"rows":0})"));
    Rest().PutItem("notizen", 900, QJsonObject{{"text", "alt"}});

    CloudNote transfer;
    EXPECT_TRUE(transfer.DeleteAllRemote());
    EXPECT_TRUE(Rest().Items("notizen").empty());
    EXPECT_TRUE(transfer.UploadTable(nullptr));
    const auto uploaded = Rest().Items("notizen");
    ASSERT_EQ(3u, uploaded.size());
    std::string remote;
    for (const auto& [id, item] : uploaded)
        remote += std::to_string(id) + ":" + item.value("text").toString().toStdString() + " ";

    EXPECT_TRUE(transfer.DeleteAllLocal());
    EXPECT_FALSE(FileExists(CloudNote::Store().GetPath()));
    EXPECT_TRUE(transfer.DownloadTable(nullptr));
    store.m_enabled = false;
    EXPECT_EQ(remote, Walk([](CloudNote& n) { return n.GetNext(); }));
}

// Switching off puts the cloud's records in place of the local ones only when every table came
// down: a table that did not come down leaves the local record file as it was.
TEST_F(CloudNotes, SwitchingOffReplacesTheLocalRecordsOnlyAfterACompleteDownload) {
    XCloudStore& store = GetCloudStore();
    store.m_enabled = false;
    for (const char* text : {"lokal1", "lokal2"}) {
        CloudNote note;
        note.m_text = text;
        ASSERT_TRUE(note.Insert());
    }
    const std::string local = Walk([](CloudNote& n) { return n.GetNext(); });
    store.m_enabled = true;
    ASSERT_TRUE(ConnectWithStatus(R"({"rows":0})"));
    Rest().PutItem("notizen", 41, QJsonObject{{"text", "wolke"}});

    // With the cloud switched off under it, the table cannot come down.
    store.m_enabled = false;
    EXPECT_TRUE(XCloudStore::DownloadAllWorker(&store, nullptr));
    EXPECT_EQ(local, Walk([](CloudNote& n) { return n.GetNext(); }));
    EXPECT_FALSE(FileExists(CloudNote::Store().GetPath() + ".download"));

    store.m_enabled = true;
    EXPECT_TRUE(XCloudStore::DownloadAllWorker(&store, nullptr));
    store.m_enabled = false;
    EXPECT_EQ("41:wolke ", Walk([](CloudNote& n) { return n.GetNext(); }));
    EXPECT_EQ(GetDataFilePath("notizen.vdt").str(), CloudNote::Store().GetPath().str());
}

// A queueing call whose record starts a flush the service refuses reports the failure, and a
// download that did not come down whole never passes for an empty table.
TEST_F(CloudNotes, FailuresOfQueuedWritesAndDownloadsAreReportedAsSuch) {
    ASSERT_TRUE(ConnectWithStatus(R"({"rows":0})"));
    const ParseReply refused{500, R"({"error":"voll"})"};
    struct Queued {
        const char* what;
        int before; // calls that only queue
        std::function<BOOL(CloudNote&)> queue;
    } queued[] = {
        {"save", 1, [](CloudNote& n) { return n.QueueSave(); }},
        {"insert", 1, [](CloudNote& n) { return n.QueueInsert(); }},
        {"delete", 2, [](CloudNote& n) { return n.QueueDelete(); }}, // flushes beyond the batch size
    };
    for (const Queued& q : queued) {
        CloudNote note;
        note.m_batchSize = 2;
        note.m_id = 7;
        for (int i = 0; i < q.before; ++i) EXPECT_TRUE(q.queue(note)) << q.what;
        Rest().Script({refused});
        EXPECT_FALSE(q.queue(note)) << q.what;
        EXPECT_EQ(0, note.m_queuedSaves.GetCount() + note.m_queuedInserts.GetCount() +
                         note.m_queuedDeletions.GetCount())
            << q.what;
    }

    Rest().PutItem("notizen", 41, QJsonObject{{"text", "wolke"}});
    const ParseReply listed{200, R"({"found":1,"rows":2,"now":"2026-12-15 12:00:00","items":[{"id":41}]})"};
    struct Download {
        const char* what;
        std::vector<ParseReply> replies;
        bool offline;
    } downloads[] = {
        {"the query refused", {refused}, false},
        {"the reload the counts call for refused", {listed, refused}, false},
        {"offline", {}, true},
    };
    for (const Download& d : downloads) {
        Notes().ClearItems();
        if (d.offline) GetCloudClient().GoOffline();
        Rest().Script(d.replies);
        CloudNote note;
        EXPECT_FALSE(note.DownloadTable(nullptr)) << d.what;
        if (d.offline) {
            ASSERT_TRUE(GetCloudStore().Connect());
        }
    }
    CloudNote note;
    Notes().ClearItems();
    EXPECT_TRUE(note.DownloadTable(nullptr));
}
