// The cloud drive's REST client against a loopback stand-in of the service: login, the table
// and file calls, the retry rules with their status boxes, offline mode, what the request log
// shows, and the file names the service may choose.
#include "cloud/cloudlogmask.h"
#include "cloud/xcloudclient.h"
#include "cloud/xcloudstore.h"
#include "core/datetime.h"
#include "core/messageboxsink.h"
#include "peers/cloudrestpeer.h"
#include "store/invoicefixture.h"

#include <sys/stat.h>

#include <fstream>

namespace {
using testpeer::CloudRestPeer;
using testpeer::ParseReply;

// Records every box with its captions and answers with the next scripted button (then 2).
class ScriptedBoxes : public IMessageBoxSink {
public:
    struct Box {
        std::string markup, captions;
        UINT style, seconds;
    };
    // Installs itself for its lifetime and keeps the sink it replaced; the destructor puts that
    // one back, so objects of this type must end in reverse order of their creation.
    ScriptedBoxes() { m_previous = SetMessageBoxSink(this); }
    ~ScriptedBoxes() override { SetMessageBoxSink(m_previous); }
    // A plain box is recorded like a question without captions, so tests look in one list for
    // both.
    int ShowMessageBox(const CString& markup, UINT style, UINT seconds) override {
        return ShowQuestionBox(markup, "", style, seconds);
    }
    int ShowQuestionBox(const CString& markup, const CString& captions, UINT style, UINT seconds) override {
        boxes.push_back({markup.str(), captions.str(), style, seconds});
        // 2 is the cancel answer, so a box nobody scripted ends the retries instead of looping. 6
        // repeats the request and 7 goes offline, as the cases of RetriesAndStatusBoxes show.
        if (answers.empty()) return 2;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<Box> boxes;
    std::vector<int> answers;

private:
    IMessageBoxSink* m_previous = nullptr;
};

// Global because the banner hook takes a plain function, which cannot carry a counter of its own.
// SetUp and each retry case set it back to 0.
int g_bannerShown = 0;
bool CountBanner() {
    ++g_bannerShown;
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One peer serves the whole suite and is reset before each test, while the client is made anew:
// Client() builds it on first use, after SetUp has set the address, the trust and the banner hook.
// Within a test each call returns that same client, so token, offline flag and m_silent carry over
// from one step to the next. Boxes the client raises land in m_boxes.
class CloudClient : public InvoiceFolder {
protected:
    static void SetUpTestSuite() { s_peer = new CloudRestPeer; }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override {
        InvoiceFolder::SetUp();
        m_trust.emplace();
        s_peer->Reset();
        // A failing ASSERT in SetUp keeps the test body from running, so no test goes on with
        // another address than the peer's.
        ASSERT_TRUE(SetCloudApiBaseAddress(s_peer->BaseUrl().c_str()));
        // No live channel here (its own tests serve one).
        SetLiveServiceAddress("");
        g_bannerShown = 0;
        SetCloudBannerShowFunction(&CountBanner);
    }
    void TearDown() override {
        // The client goes first, while the banner hook, the trust and the folder it works with are
        // still there.
        m_client.reset();
        SetCloudBannerShowFunction(nullptr);
        m_trust.reset();
        InvoiceFolder::TearDown();
    }
    XCloudClient& Client() {
        if (!m_client) m_client = std::make_unique<XCloudClient>();
        return *m_client;
    }
    // The login itself is a request, so tests that count a difference take their starting number
    // after this call. It also clears an offline flag left by an earlier step.
    XCloudClient& LoggedIn() {
        EXPECT_TRUE(Client().Login(CloudRestPeer::kUser, CloudRestPeer::kPassword));
        return Client();
    }
    std::string LogText() { return ReadAll(Client().GetLogPath().str()); }

    static CloudRestPeer* s_peer;
    std::optional<testpeer::TrustedPeerLimits> m_trust;
    std::unique_ptr<XCloudClient> m_client;
    ScriptedBoxes m_boxes;
};
CloudRestPeer* CloudClient::s_peer = nullptr;

// The "now()" stamp is sent as text; after an insert the item holds the service's time in its
// place.
XJsonValue Items(std::initializer_list<const char*> names) {
    XJsonValue items;
    items.MakeContainer(JSON_ARRAY);
    for (const char* name : names) {
        XJsonValue item;
        item.MakeContainer(JSON_OBJECT);
        item.AddString("name", name);
        item.AddString("stamp", "now()");
        items.Append(item);
    }
    return items;
}
} // namespace

TEST_F(CloudClient, LoginKeepsTokenAndDriveAndSendsTheTokenAfterwards) {
    XCloudClient& client = LoggedIn();
    EXPECT_EQ(CloudRestPeer::kToken, client.m_token.str());
    EXPECT_EQ(s_peer->DriveUrl(), client.m_driveUrl.str());
    EXPECT_EQ(7, client.m_driveId);
    EXPECT_EQ(150, client.m_capacity);
    EXPECT_EQ(31, client.m_endDate.m_day);
    EXPECT_EQ(3, client.m_endDate.m_month);
    EXPECT_EQ(2027, client.m_endDate.m_year);
    EXPECT_TRUE(client.CheckHealth());

    const auto seen = s_peer->Requests();
    // Two requests: the login, sent without a token since there is none yet, and the health call,
    // whose path is added to the drive address from the login reply.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("", seen[0].apikey);
    EXPECT_NE(std::string::npos, seen[0].body.find("\"from\":\"" + GetClientInstanceId().str() + "\""));
    EXPECT_EQ(CloudRestPeer::kToken, seen[1].apikey);
    EXPECT_EQ("/d7/health", seen[1].path);
}

TEST_F(CloudClient, FailedLoginsLeaveNoToken) {
    struct Case {
        const char* name;
        const char* password;
        std::vector<ParseReply> script;
        int status;
        const char* error;
    };
    // Scripted replies come before the peer's own answers; with an empty script the peer checks
    // the password itself. A 200 without a token is turned into 403. After a first 404 the login
    // is tried again, and status and text come from the second reply.
    const Case cases[] = {
        {"wrong password", "falsch", {}, 401, "Benutzer unbekannt"},
        {"200 without token", CloudRestPeer::kPassword, {{200, R"({"drive":{"id":7}})"}}, 403, ""},
        {"not found twice", CloudRestPeer::kPassword, {{404, "{}"}, {404, R"({"error":"weg"})"}}, 404, "weg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_peer->Script(c.script);
        EXPECT_FALSE(Client().Login(CloudRestPeer::kUser, c.password));
        EXPECT_EQ(c.status, Client().m_status);
        EXPECT_EQ(c.error, Client().m_errorText.str());
        EXPECT_TRUE(Client().m_token.IsEmpty());
    }
    // A login never asks the user anything.
    EXPECT_TRUE(m_boxes.boxes.empty());
    // Without user or password no request goes out.
    const size_t before = s_peer->RequestCount();
    EXPECT_FALSE(Client().Login("", CloudRestPeer::kPassword));
    EXPECT_EQ(before, s_peer->RequestCount());
}

TEST_F(CloudClient, NoServiceGivesNoConnectionAndOnlyHttpsIsSpoken) {
    ASSERT_TRUE(SetCloudApiBaseAddress("https://127.0.0.1:1"));
    EXPECT_FALSE(Client().Login(CloudRestPeer::kUser, CloudRestPeer::kPassword));
    EXPECT_EQ(XCloudClient::kNoConnection, Client().m_status);

    // A plain-text address is refused before anything is sent.
    const std::string plain = "http" + s_peer->BaseUrl().substr(5);
    XJsonValue json;
    // substr(5) dropped the five letters of "https", so plain is the peer's own address with the
    // scheme "http".
    EXPECT_EQ(XCloudClient::kOpenFailed, Client().Request(plain.c_str(), "GET", json, true, false));
    EXPECT_EQ(0u, s_peer->RequestCount());
    // The scheme is found in any case.
    const std::string upper = "HTTPS" + s_peer->BaseUrl().substr(5) + "/d7/health";
    // No one has logged in, so the 401 is the peer's answer and proves that the request went out.
    EXPECT_EQ(401, Client().Request(upper.c_str(), "GET", json, false, false));
}

TEST_F(CloudClient, TableCallsStoreIdsAndStampsAndPageThroughQueries) {
    XCloudClient& client = LoggedIn();
    XJsonValue items = Items({"eins", "zwei", "drei"});
    ASSERT_TRUE(client.InsertItem("firma", items));
    ASSERT_EQ(3, items.GetCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, items.GetAt(i).Get("id").GetInt());
        EXPECT_EQ("2026-12-15 12:00:01", items.GetAt(i).Get("stamp").ToString().str());
    }
    XJsonValue more = Items({"vier", "fünf"});
    ASSERT_TRUE(client.InsertItem("firma", more));
    XJsonValue changed = Items({"eins neu"});
    // An update finds its row by id, so the item needs one; the row is then read back under the
    // key 1.
    changed.GetAt(0).AddInt("id", 1);
    ASSERT_TRUE(client.UpdateItem("firma", changed));
    EXPECT_EQ("eins neu", s_peer->Items("firma")[1].value("name").toString().toStdString());

    XJsonValue item;
    EXPECT_TRUE(client.GetItem("firma", 4, item));
    EXPECT_EQ("vier", item.Get("name").ToString().str());
    EXPECT_FALSE(client.GetItem("firma", 99, item));

    // Five items in pages of two: three requests, every item once.
    XJsonValue query;
    query.MakeContainer(JSON_OBJECT);
    XJsonValue q;
    q.MakeContainer(JSON_OBJECT);
    q.AddString("name", "a b");
    query.AddMember("q", q);
    const size_t before = s_peer->RequestCount();
    ASSERT_TRUE(client.QueryItems("firma", query, 2, "id,name"));
    // The answers go into the object that held the query: items gathers the pages, rows is the
    // total.
    EXPECT_EQ(5, query.Get("items").GetCount());
    EXPECT_EQ(5, query.Get("rows").GetInt());
    EXPECT_EQ("2026-12-15 12:00:00", query.Get("now").ToString().str());
    const auto seen = s_peer->Requests();
    ASSERT_EQ(before + 3, seen.size());
    // The limit is start and count: 0,2 then 2,2 then 4,2, where the last page brings one item. In
    // q the quotes, braces and blank are encoded and the colon stays; the comma in fields becomes
    // %2c.
    EXPECT_EQ("q=%7b%22name%22:%22a%20b%22%7d&limit=0,2&fields=id%2cname", seen[before].query);
    EXPECT_EQ("q=%7b%22name%22:%22a%20b%22%7d&limit=4,2&fields=id%2cname", seen[before + 2].query);

    // Deleting: an empty id list sends nothing; a list deletes those items.
    XJsonValue ids;
    ids.MakeContainer(JSON_ARRAY);
    const size_t beforeDelete = s_peer->RequestCount();
    EXPECT_TRUE(client.DeleteItems("firma", ids));
    EXPECT_EQ(beforeDelete, s_peer->RequestCount());
    ids.AppendInt(2);
    ids.AppendInt(3);
    EXPECT_TRUE(client.DeleteItems("firma", ids));
    EXPECT_EQ(3u, s_peer->Items("firma").size());
    // Called without an id, DeleteItem empties the whole table; ids 1, 4 and 5 were still in it.
    EXPECT_TRUE(client.DeleteItem("firma"));
    EXPECT_TRUE(s_peer->Items("firma").empty());
}

TEST_F(CloudClient, RetriesAndStatusBoxes) {
    // The fields requests and boxes count what CheckHealth alone causes. Retrying a 500 takes two
    // requests, the second answered by the peer itself. A 408 takes three: the refused one, the
    // login and the repeat. The style is compared only where a box is expected.
    struct Case {
        const char* name;
        std::vector<ParseReply> script;
        std::vector<int> answers;
        bool silent;
        size_t requests;
        int status;
        size_t boxes;
        UINT style;
        bool offline;
    };
    const Case cases[] = {
        // 201 is no success, but a status below 400 is never sent again.
        {"201", {{201, R"({"error":"angelegt"})"}}, {2}, false, 1, 201, 1, 51, false},
        {"404 without box", {{404, "{}"}}, {}, false, 1, 404, 0, 0, false},
        {"500, user retries", {{500, R"({"error":"kaputt"})"}}, {6}, false, 2, 200, 1, 51, false},
        {"500, user cancels", {{500, "{}"}, {500, "{}"}}, {2}, false, 1, 500, 1, 51, false},
        {"500, user goes offline", {{500, "{}"}}, {7}, false, 1, 500, 1, 51, true},
        {"500 silent", {{500, "{}"}}, {}, true, 1, 500, 0, 0, false},
        {"429 storage full", {{429, "{}"}}, {2}, false, 1, 429, 1, 49, false},
        // 408: a new login, then the request again with the new token.
        {"408 logs in again", {{408, "{}"}}, {}, false, 3, 200, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh login per case clears the offline flag the case before may have set; the boxes
        // pile up in the recorder and are emptied by hand.
        XCloudClient& client = LoggedIn();
        client.m_silent = c.silent;
        m_boxes.boxes.clear();
        m_boxes.answers = c.answers;
        g_bannerShown = 0;
        s_peer->Script(c.script);
        const size_t before = s_peer->RequestCount();
        EXPECT_EQ(c.status == 200, client.CheckHealth());
        EXPECT_EQ(c.requests, s_peer->RequestCount() - before);
        EXPECT_EQ(c.status, client.m_status);
        ASSERT_EQ(c.boxes, m_boxes.boxes.size());
        if (c.boxes) {
            EXPECT_EQ(c.style, m_boxes.boxes[0].style);
        }
        EXPECT_EQ(c.offline, client.IsOffline());
        EXPECT_EQ(c.offline ? 1 : 0, g_bannerShown);
    }
}

TEST_F(CloudClient, ErrorBoxNamesTheStatusAndEscapesTheServiceText) {
    XCloudClient& client = LoggedIn();
    m_boxes.answers = {2};
    s_peer->Script({{503, R"({"error":"<b>Wartung</b>"})"}});
    EXPECT_FALSE(client.CheckHealth());
    ASSERT_EQ(1u, m_boxes.boxes.size());
    const std::string& box = m_boxes.boxes[0].markup;
    EXPECT_NE(std::string::npos, box.find("Clouddrive Fehler 503"));
    EXPECT_NE(std::string::npos, box.find("den Fehler 503 zur"));
    // The service's text goes into markup, so its tags must arrive escaped; a raw "<b>" would
    // format the box.
    EXPECT_EQ(std::string::npos, box.find("<b>Wartung"));
    // The captions stand in the order of the answers 6, 7 and 2 used by the scripts.
    EXPECT_EQ("Wiederholen|Offline starten|Abbrechen", m_boxes.boxes[0].captions);
}

TEST_F(CloudClient, NoConnectionRetriesOnceThenAsksAndCanGoOffline) {
    XCloudClient& client = LoggedIn();
    // Kept to restore the peer's address later: the calls made offline are then refused by the
    // flag, not by a dead port.
    const CString live = client.m_driveUrl;
    client.m_driveUrl = "https://127.0.0.1:1/d7/";
    m_boxes.answers = {7};
    EXPECT_FALSE(client.CheckHealth());
    EXPECT_EQ(XCloudClient::kNoConnection, client.m_status);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_NE(std::string::npos, m_boxes.boxes[0].markup.find("Keine Verbindung zum Clouddrive"));
    EXPECT_TRUE(client.IsOffline());
    EXPECT_EQ(1, g_bannerShown);

    // Offline every file and table call fails at once; only GetItem still asks.
    client.m_driveUrl = live;
    const size_t before = s_peer->RequestCount();
    XJsonValue json = Items({"x"});
    CStringArray names;
    EXPECT_FALSE(client.InsertItem("firma", json));
    EXPECT_FALSE(client.UpdateItem("firma", json));
    EXPECT_FALSE(client.QueryItems("firma", json, 10, ""));
    EXPECT_FALSE(client.ListFiles("zulauf", names));
    EXPECT_EQ(before, s_peer->RequestCount());
    // This fails too, but after a request: nothing was inserted, so the peer has no item 1.
    EXPECT_FALSE(client.GetItem("firma", 1, json));
    EXPECT_EQ(before + 1, s_peer->RequestCount());
    // A new login clears the offline flag.
    EXPECT_TRUE(client.DoLogin());
    EXPECT_FALSE(client.IsOffline());
}

TEST_F(CloudClient, AnUntrustedCertificateIsNoAnswerAndAsksWithACountdown) {
    XCloudClient& client = LoggedIn();
    // This port answers with a certificate outside the trust set up by the fixture. The connection
    // is made but no reply can be used, hence kNoAnswer rather than kNoConnection.
    client.m_driveUrl =
        ("https://127.0.0.1:" + std::to_string(testpeer::HttpTestPeer::Instance().ForeignHttpsPort()) +
         "/d7/")
            .c_str();
    m_boxes.answers = {2};
    EXPECT_FALSE(client.CheckHealth());
    EXPECT_EQ(XCloudClient::kNoAnswer, client.m_status);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ(563u, m_boxes.boxes[0].style);
    EXPECT_EQ(10u, m_boxes.boxes[0].seconds);
    EXPECT_NE(std::string::npos, m_boxes.boxes[0].markup.find("Clouddrive Fehler 0"));
    EXPECT_NE(std::string::npos, LogText().find("-- WinErrorCode: 12175"));
    EXPECT_FALSE(client.IsOffline());
}

TEST_F(CloudClient, FilesTravelBothWaysAndAMissingFileIsAskedForOnce) {
    XCloudClient& client = LoggedIn();
    m_dir.Write("beleg 1.pdf", "%PDF-1.4 Inhalt");
    // The name goes out file-name safe.
    EXPECT_EQ("beleg_1.pdf", client.UploadFile("zulauf", Path("beleg 1.pdf").c_str()).str());
    EXPECT_EQ("%PDF-1.4 Inhalt", s_peer->Files("zulauf")["beleg_1.pdf"]);
    // The local copy in the files folder carries the service's stamp.
    const std::string copy = Path("files/beleg_1.pdf");
    EXPECT_EQ("%PDF-1.4 Inhalt", ReadAll(copy));
    struct stat info {};
    ASSERT_EQ(0, ::stat(copy.c_str(), &info));
    CDateTime stamp;
    // The file time goes through CDateTime and is compared with the stamp the peer reports, so the
    // copy must not keep the time of writing.
    stamp.FromTime(info.st_mtime);
    EXPECT_EQ("2026-05-04 10:11:12", stamp.Format().str());

    CStringArray names;
    ASSERT_TRUE(client.ListFiles("zulauf", names));
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ("beleg_1.pdf", names[0].str());

    s_peer->PutFile("zulauf", "alt.pdf", "alte Daten");
    EXPECT_TRUE(client.DownloadFile("zulauf", "alt.pdf", Path("alt.pdf").c_str()));
    EXPECT_EQ("alte Daten", ReadAll(Path("alt.pdf")));

    // 404: remembered, and the next download of the name makes no request.
    EXPECT_FALSE(client.DownloadFile("zulauf", "fehlt.pdf", Path("fehlt.pdf").c_str()));
    // Taken after the first failure, which did ask the peer; the second one must add no request.
    const size_t before = s_peer->RequestCount();
    EXPECT_FALSE(client.DownloadFile("zulauf", "fehlt.pdf", Path("fehlt.pdf").c_str()));
    EXPECT_EQ(before, s_peer->RequestCount());
    EXPECT_NE(std::string::npos, LogText().find("-- 404 zulauf/fehlt.pdf"));

    EXPECT_TRUE(client.DeleteFile("zulauf"));
    EXPECT_TRUE(s_peer->Files("zulauf").empty());
    // A missing local file is never sent.
    EXPECT_TRUE(client.UploadFile("zulauf", Path("nichtda.pdf").c_str()).IsEmpty());
}

TEST_F(CloudClient, HostileFileNamesNeverLeaveTheFilesFolder) {
    const char* hostile[] = {"../boese.txt", "a/b.txt", "a\\b.txt", ".", "..", "", "/etc/passwd"};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsSafeCloudFileName(name));
        // An empty path is the refusal, so callers must test for it before opening a file.
        EXPECT_TRUE(CloudFilePathForName(name).IsEmpty());
    }
    EXPECT_TRUE(IsSafeCloudFileName("..beleg.pdf"));
    EXPECT_EQ(Path("files/..beleg.pdf"), CloudFilePathForName("..beleg.pdf").str());

    XCloudClient& client = LoggedIn();
    m_dir.Write("beleg.pdf", "Inhalt");
    for (const char* name : {"../../boese.pdf", "x/../../boese.pdf", ".."}) {
        SCOPED_TRACE(name);
        // Makes the peer name the stored file in its upload reply. Seen from the files folder,
        // "../../boese.pdf" would land beside the test folder and "x/../../boese.pdf" in the test
        // folder itself; the two checks below look in just these places.
        s_peer->SetStoredName(name);
        client.UploadFile("zulauf", Path("beleg.pdf").c_str());
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/../boese.pdf"));
        EXPECT_FALSE(std::filesystem::exists(Path("boese.pdf")));
    }
    // Nothing but the files folder's own copies were written.
    EXPECT_FALSE(std::filesystem::exists(Path("files")) && !std::filesystem::is_empty(Path("files")));
    // The list hands out only the plain names.
    s_peer->PutFile("zulauf", "gut.pdf", "x");
    CStringArray names;
    ASSERT_TRUE(client.ListFiles("zulauf", names));
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ("gut.pdf", names[0].str());
}

TEST_F(CloudClient, RequestLogHidesPasswordTokenAndFileData) {
    XCloudClient& client = LoggedIn();
    // 300 bytes become 400 characters in base64, the number the log shows. Three x encode as
    // "eHh4", so finding "eHh4eHh4" would mean that file data reached the log.
    m_dir.Write("beleg.pdf", std::string(300, 'x'));
    client.UploadFile("zulauf", Path("beleg.pdf").c_str());
    XJsonValue items = Items({"mit token"});
    items.GetAt(0).AddString("token", "geheimer-wert");
    items.GetAt(0).AddString("password", CloudRestPeer::kPassword);
    client.InsertItem("firma", items);

    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find(">> POST " + s_peer->BaseUrl() + "/drive/login"));
    EXPECT_EQ(std::string::npos, log.find("geheim")) << log;
    EXPECT_EQ(std::string::npos, log.find(CloudRestPeer::kToken)) << log;
    EXPECT_EQ(std::string::npos, log.find("\"user\"")) << "the login body is not logged";
    EXPECT_NE(std::string::npos, log.find("\"data64\":\"...(400 Bytes)...\"")) << log;
    EXPECT_EQ(std::string::npos, log.find("eHh4eHh4")) << log;

    // A new login starts a new log.
    client.Login(CloudRestPeer::kUser, CloudRestPeer::kPassword);
    // The entry of the upload is gone, so the login began the file afresh rather than appending to
    // it.
    EXPECT_EQ(std::string::npos, LogText().find("data64"));
}

TEST(CloudLogMask, MasksEveryMemberWithItsEscapes) {
    // An escaped quote does not end a value, and a text cut off inside one is masked to its end
    // without adding a quote. For data64 the length of the text is shown, 4 for "QUJD", not that
    // of the decoded bytes. The word "token" as a value and the longer name password_hint stay
    // readable.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"password":"a\"b\\c","x":1})", R"({"password":"****","x":1})"},
        {R"({"token" : "t1"},{"token":"t2"})", R"({"token" : "****"},{"token":"****"})"},
        {R"({"data64":"QUJD"})", R"({"data64":"...(4 Bytes)..."})"},
        {R"({"password":""})", R"({"password":""})"},
        {R"({"token":"abgeschnitten)", R"({"token":"****)"},
        {R"({"name":"token","password_hint":"frei"})", R"({"name":"token","password_hint":"frei"})"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(masked, MaskSecretMembers(text).str()) << text;
}
