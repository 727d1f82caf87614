// The online data service client against the loopback HTTPS peer: the request framing, the
// reply grammar, the repeat rules, the failure path with its question, and what reaches files.
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"
#include "core/messageboxsink.h"
#include "core/webaddresses.h"
#include "peers/httptestpeer.h"
#include "platform/net/httpclient.h"
#include "store/invoicefixture.h"

#include <fstream>
#include <mutex>

namespace {
using testpeer::HttpTestPeer;
using testpeer::ParseReply;

// Records every box and answers with a fixed button.
class RecordingBoxes : public IMessageBoxSink {
public:
    // Question boxes pass through here too, so texts counts both kinds of box, while captions
    // grows with questions only.
    int ShowMessageBox(const CString& markup, UINT style, UINT autoClose) override {
        texts.push_back(markup.str());
        styles.push_back(style);
        autoCloses.push_back(autoClose);
        return answer;
    }
    int ShowQuestionBox(const CString& markup, const CString& buttons, UINT style, UINT autoClose) override {
        captions.push_back(buttons.str());
        return ShowMessageBox(markup, style, autoClose);
    }
    // The default 2 is "Abbrechen" in a question box, so a client that asks unexpectedly gives up
    // instead of repeating.
    int answer = 2;
    std::vector<std::string> texts, captions;
    std::vector<UINT> styles, autoCloses;
};

class SqlOnline : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        m_trust.emplace();
        // The client remembers the error it showed last and holds back a repeat for a while;
        // without this reset an earlier test could suppress a box expected here.
        ResetSqlErrorMemory();
        m_previousSink = SetMessageBoxSink(&m_boxes);
        Peer().SetServiceHandler([this](const std::string& path, const std::string& body) {
            // Guards the recorded requests and the replies while the peer calls in. The tests use
            // these vectors without the lock, so they must do so only between requests.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bodies.push_back(body);
            m_paths.push_back(path);
            if (m_replies.empty()) return ParseReply{200, "result==1"};
            ParseReply reply = m_replies.front();
            // Replies are used up in order, but the last one stays and answers all further
            // requests. With "pong" and "result==508", the first request gets "pong" and each
            // later one 508.
            if (m_replies.size() > 1) m_replies.erase(m_replies.begin());
            return reply;
        });
    }
    void TearDown() override {
        // The handler captures this fixture and the sink points into it, so both are detached
        // before the fixture goes away.
        Peer().SetServiceHandler(nullptr);
        SetMessageBoxSink(m_previousSink);
        m_trust.reset();
        InvoiceFolder::TearDown();
    }
    static HttpTestPeer& Peer() { return HttpTestPeer::Instance(); }
    // The address as the program keeps it: without a scheme (opened secure).
    static CString Address() {
        return CString(("127.0.0.1:" + std::to_string(Peer().HttpsPort()) + "/service/sql.php").c_str());
    }
    void Answer(std::vector<ParseReply> replies) { m_replies = std::move(replies); }
    std::string ReadFile(const std::string& path) const {
        // Binary mode keeps "\r\n" as it stands in the file, which the checks on line ends rely
        // on.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::optional<testpeer::TrustedPeerLimits> m_trust;
    RecordingBoxes m_boxes;
    IMessageBoxSink* m_previousSink = nullptr;
    std::mutex m_mutex;
    std::vector<ParseReply> m_replies;
    std::vector<std::string> m_bodies, m_paths;
};
} // namespace

TEST(SqlFraming, CountLineEscapingAndResultTable) {
    // The count covers the whole request including its own line: 7 characters of "count==", 10
    // digits and the line feed make 18, plus 20 of content gives 38.
    EXPECT_EQ("count==0000000038\n12345678901234567890", FrameSqlRequest("12345678901234567890").str());
    EXPECT_EQ("count==0000000018\n", FrameSqlRequest("").str());
    // An equals sign, line feed, tab or backslash inside a value is escaped, so a value cannot end
    // its line or pass for another key.
    EXPECT_EQ("a&#61;b\\nc\\td\\\\", SqlEscapeValue("a=b\nc\td\\").str());
    // The codes do not simply follow the results: 505 maps to 14 and 507 to 8. 506 and numbers
    // outside the known range, such as 2, -1 and 512, give 0.
    const std::pair<int, int> results[] = {{1, 1},    {0, 0},    {506, 0}, {501, 4},  {502, 5},  {503, 6},
                                           {504, 7},  {505, 14}, {507, 8}, {508, 10}, {509, 11}, {510, 12},
                                           {511, 13}, {2, 0},    {-1, 0},  {512, 0}};
    for (auto [result, code] : results) EXPECT_EQ(code, MapSqlServiceResult(result)) << result;
    EXPECT_EQ("www.quandor.de/sqlphp/sqlphplogin.php", MakeSqlLoginAddress(0).str());
    EXPECT_EQ("www.quandor.de/sqlphp/sqlphplogin.php", MakeSqlLoginAddress(1).str());
    const std::string partner = MakeSqlLoginAddress(2).str();
    EXPECT_EQ(GetEditionDomain().str() + "/sqlphp_m1/sqlphplogin.php", partner);
    // Values are taken from the end, so the list holds the later wait first; an empty list gives
    // 0.
    std::vector<int> waits = {180, 60};
    EXPECT_EQ(60, PopBackInt(waits));
    EXPECT_EQ(180, PopBackInt(waits));
    EXPECT_EQ(0, PopBackInt(waits));
}

TEST_F(SqlOnline, ReplyGrammarOverTheWire) {
    const std::string big(3 * 1024 * 1024, 'Z');
    // The cases fix these rules: the result line may stand before or after the rows, and its key
    // ignores case. data lines need a names line before them, or they yield no row. filedata runs
    // to the end of the reply, so a "result==9" behind it belongs to the value, and it needs an
    // existing row to be kept. A reply without a result line counts as code 0, though rows already
    // read remain.
    struct Case {
        std::string reply;
        bool ok;
        int code;
        int requests; // a reply mapping to 0 or 10 is asked once more
        int rows;
        const char* column; // "name=value" of the first row, or empty
    } cases[] = {
        {"result==1\nitem==id:=7\tname:=a&#61;b", true, 1, 1, 1, "name=a=b"},
        {"item==id:=7\nRESULT==1\nItem==id:=8\tx:=\\x41", true, 1, 1, 2, "id=7"},
        {"names==id,name\ndata==1\tx\ndata==2\ty\nresult==1", true, 1, 1, 2, "name=x"},
        {"data==1\tx\nresult==1", true, 1, 1, 0, ""},
        {"result==1\nids==4,5,6", true, 1, 1, 1, "ids=4,5,6"},
        {"result==1\nitem==id:=3\nfiledata==PK\x01\nresult==9", true, 1, 1, 1, "filedata=PK\x01\nresult==9"},
        {"result==1\nfiledata==lost without a row", true, 1, 1, 0, ""},
        {"result==503\nerrormsg==falsch", false, 6, 1, 0, ""},
        {"result==506", false, 0, 2, 0, ""},
        {"result==508", false, 10, 2, 0, ""},
        {"item==id:=1", false, 0, 2, 1, "id=1"},
        {"", false, 0, 2, 0, ""},
        // Cut replies: a line cut inside a value, inside a key, before the result.
        {"result==1\nitem==id:=3\tna", true, 1, 1, 1, "na="},
        {"item==id:=3\nresu", false, 0, 2, 1, "id=3"},
        {"==1\nresult=1\nresult==1", true, 1, 1, 0, ""},
        // An oversized field travels whole.
        {"result==1\nitem==id:=1\tblob:=" + big, true, 1, 1, 1, "blob"},
    };
    for (const Case& c : cases) {
        // As the only reply it also answers the repeated request, so both attempts see the same
        // text.
        Answer({{200, c.reply}});
        m_bodies.clear();
        CSqlOnlineClient client;
        CSqlRowSet rows;
        EXPECT_EQ(c.ok, client.Execute(Address(), "cmd==select\ntable==files", rows, false))
            << c.reply.substr(0, 60);
        EXPECT_EQ(c.code, client.m_resultCode) << c.reply.substr(0, 60);
        EXPECT_EQ(size_t(c.requests), m_bodies.size()) << c.reply.substr(0, 60);
        // Must stop the test on a mismatch, because the checks below read row 0.
        ASSERT_EQ(c.rows, rows.GetCount()) << c.reply.substr(0, 60);
        if (std::string(c.column) == "blob") {
            EXPECT_EQ(big, rows.GetRow(0)->GetValue("blob").str());
        } else if (*c.column) {
            std::string column = c.column;
            // Only the first equals sign separates name and value: "name=a=b" expects "a=b", and
            // "na=" expects an empty value.
            size_t eq = column.find('=');
            EXPECT_EQ(column.substr(eq + 1), rows.GetRow(0)->GetValue(column.substr(0, eq).c_str()).str())
                << c.reply.substr(0, 60);
        }
    }
    // 18 for the count line plus 24 for the two command lines. The list is cleared for each case,
    // so this is the last case's request.
    EXPECT_EQ("count==0000000042\ncmd==select\ntable==files", m_bodies.at(0));
}

TEST_F(SqlOnline, ServerTimeAndErrorTextAreKeptAndTheErrorIsShownOnce) {
    Answer({{200, "result==503\nnow==2026-12-15 21:30:05\nerrormsg==<b>Kennwort</b>"}});
    CSqlOnlineClient client;
    client.m_online = 1;
    // Boxes appear only when the client is not quiet; tests that leave this field alone expect
    // none.
    client.m_quiet = 0;
    CSqlRowSet rows;
    EXPECT_FALSE(client.Execute(Address(), "cmd==login", rows, false));
    // The server's time is taken over even though the reply reports an error.
    EXPECT_EQ(2026, rows.m_serverTime.m_year);
    EXPECT_EQ(5, rows.m_serverTime.m_second);
    EXPECT_EQ("<b>Kennwort</b>", client.m_errorText.str());
    // The program's own sentence for code 6 comes first, then the service's text with each "<"
    // escaped, so that it cannot act as markup in the box.
    EXPECT_EQ(client.GetErrorText(true).str(),
              "Der angegebene Username oder das Kennwort ist nicht korrekt. Bitte korrigieren Sie Ihre "
              "Angaben.<br><br>&lt;b>Kennwort&lt;/b>");
    ASSERT_EQ(1u, m_boxes.texts.size());
    EXPECT_NE(m_boxes.texts[0].find("<h1><red>Quandor-Clouddrive Fehler</red></h1>"), std::string::npos);
    EXPECT_EQ(64u, m_boxes.styles[0]);
    // The same code again within 15 seconds is not shown again.
    EXPECT_FALSE(client.Execute(Address(), "cmd==login", rows, false));
    EXPECT_EQ(1u, m_boxes.texts.size());
}

TEST_F(SqlOnline, LoginSendsTheAccountAndCopiesTheFirstRow) {
    Answer({{200, "result==1\nitem==id:=12\tuser:=anna\tlimit:=500"}});
    // Login takes no address argument, so the peer's address has to be set before the call.
    SetSqlLoginAddress(Address());
    CSqlOnlineClient client;
    CSqlItem account;
    // An old value that must be gone afterwards, as Login replaces the item's content instead of
    // adding to it.
    account.SetValue("alt", "x");
    ASSERT_TRUE(client.Login("anna=b", "0123abcd", account));
    // The count is taken after escaping: the "=" in the name has become five characters, which
    // gives 47 for the four lines and 65 with the count line.
    EXPECT_EQ("count==0000000065\nuser==anna&#61;b\npw==0123abcd\nver==2\ncmd==login", m_bodies.at(0));
    EXPECT_EQ(12, account.GetId());
    EXPECT_FALSE(account.Has("alt"));
    // Set by hand so that the fall to 0 after the refused login can be seen.
    client.m_online = 1;
    Answer({{200, "result==502"}});
    EXPECT_FALSE(client.Login("bert", "ffff", account));
    EXPECT_EQ(5, client.m_resultCode);
    EXPECT_EQ(0, client.m_online);
    // A failed login also empties the account, so the id 12 of the earlier login does not linger.
    EXPECT_EQ(0, account.GetCount());
    SetSqlLoginAddress("");
}

TEST_F(SqlOnline, InsertGoesAfterAPingAndIsNeverRepeatedOnItsOwn) {
    // The first reply answers the ping, the second the insert. A select with result 508 is asked
    // once more, but a repeated insert could create the row twice.
    Answer({{200, "pong"}, {200, "result==508"}});
    CSqlOnlineClient client;
    CSqlRowSet rows;
    EXPECT_FALSE(client.Execute(Address(), "cmd==insert\ntable==files", rows, false));
    ASSERT_EQ(2u, m_bodies.size());
    // The ping goes out bare, without the count line of other commands.
    EXPECT_EQ("cmd==ping\n", m_bodies[0]);
    EXPECT_EQ(10, client.m_resultCode);
    // A failed insert exchange is not sent again without asking, even when quiet.
    m_bodies.clear();
    Answer({{200, "pong"}, {500, "kaputt"}});
    EXPECT_FALSE(client.Execute(Address(), "cmd==insert\ntable==files", rows, false));
    // The ping and one insert. A select would have used its immediate retry after such an HTTP
    // error.
    EXPECT_EQ(2u, m_bodies.size());
    EXPECT_TRUE(m_boxes.texts.empty());
}

TEST_F(SqlOnline, FailureIsRetriedOnceAndTheLastReplyKeepsNoPassword) {
    Answer({{500, "interner Fehler"}});
    SetSqlLoginAddress(Address());
    CSqlOnlineClient client;
    CSqlItem account;
    EXPECT_FALSE(client.Login("anna", "0123abcd", account));
    EXPECT_EQ(2u, m_bodies.size()); // one immediate retry, then quiet: no question
    EXPECT_TRUE(m_boxes.texts.empty());
    const std::string last = ReadFile(GetDataFilePath("lastreply.txt").str());
    EXPECT_EQ(std::string::npos, last.find("0123abcd")) << last;
    // The mask is five letters for a password of eight, so the file does not give away the length
    // either. Only this copy is masked; the service receives the real value.
    EXPECT_NE(std::string::npos, last.find("\r\npw==ppppp\r\n")) << last;
    EXPECT_NE(std::string::npos, last.find("<< 500\r\ninterner Fehler\r\n")) << last;
    // Position 0 means that the file opens with the request's address, followed by its count line.
    EXPECT_EQ(0u, last.find(">> " + Address().str() + "\r\ncount==")) << last;
    SetSqlLoginAddress("");
}

TEST_F(SqlOnline, NotQuietAsksWithAutoCloseAndGivesUpOnCancel) {
    Answer({{503, "weg"}});
    int saved = 0;
    CSqlOnlineClient client;
    client.m_quiet = 0;
    client.m_saveCacheOnGiveUp = 1;
    // Counts the calls and reports success each time.
    client.m_saveCaches = [&saved] { return ++saved > 0; };
    m_boxes.answer = 1; // "Wiederholen" once ...
    CSqlRowSet rows;
    struct Flip : IMessageBoxSink {
        RecordingBoxes* boxes;
        int ShowMessageBox(const CString& m, UINT s, UINT a) override {
            return boxes->ShowMessageBox(m, s, a);
        }
        int ShowQuestionBox(const CString& m, const CString& c, UINT s, UINT a) override {
            boxes->ShowQuestionBox(m, c, s, a);
            // The box is recorded first, so the size already includes the current one: 1 for the
            // first question, 2 for the second.
            return boxes->texts.size() == 1 ? 1 : 2; // ... then "Abbrechen"
        }
    } flip;
    flip.boxes = &m_boxes;
    SetMessageBoxSink(&flip);
    EXPECT_FALSE(client.Execute(Address(), "cmd==select", rows, false));
    // The first attempt, its immediate retry, and one more after "Wiederholen".
    EXPECT_EQ(3u, m_bodies.size());
    ASSERT_EQ(2u, m_boxes.texts.size());
    // The second question stays open longer than the first, the order in which PopBackInt empties
    // {180, 60}.
    EXPECT_EQ(60u, m_boxes.autoCloses[0]);
    EXPECT_EQ(180u, m_boxes.autoCloses[1]);
    EXPECT_EQ(49u, m_boxes.styles[0]);
    EXPECT_EQ(m_boxes.captions, (std::vector<std::string>{"Wiederholen|Abbrechen", "Wiederholen|Abbrechen"}));
    EXPECT_NE(m_boxes.texts[0].find("Keine Verbindung zum Clouddrive"), std::string::npos);
    EXPECT_EQ(2, client.m_resultCode);
    // The caches are saved once, on giving up, and not after each failed attempt.
    EXPECT_EQ(1, saved);
    // After giving up, the next failure does not ask again (last code 2).
    m_bodies.clear();
    EXPECT_FALSE(client.Execute(Address(), "cmd==select", rows, false));
    // The immediate retry still takes place; only the question is left out.
    EXPECT_EQ(2u, m_bodies.size());
    EXPECT_EQ(2u, m_boxes.texts.size());
}

TEST_F(SqlOnline, OnlyHttpsWithACheckedCertificateReachesTheService) {
    CSqlOnlineClient client;
    CSqlRowSet rows;
    const int before = Peer().RequestCount();
    const std::string plain = "http://127.0.0.1:" + std::to_string(Peer().HttpPort()) + "/service/sql.php";
    EXPECT_FALSE(client.Execute(plain.c_str(), "cmd==select", rows, false));
    EXPECT_EQ(2, client.m_resultCode);
    // Counted at the peer itself, which shows that the plain address is refused before a request
    // goes out.
    EXPECT_EQ(before, Peer().RequestCount());
    const std::string foreign =
        "https://127.0.0.1:" + std::to_string(Peer().ForeignHttpsPort()) + "/service/sql.php";
    // The certificate on this port is not accepted, so the connection fails before the handler
    // receives a body.
    EXPECT_FALSE(client.Execute(foreign.c_str(), "cmd==select", rows, false));
    EXPECT_TRUE(m_bodies.empty());
    const std::string secure = "https://127.0.0.1:" + std::to_string(Peer().HttpsPort()) + "/service/sql.php";
    // The same client succeeds here, so the two refusals came from the addresses and left nothing
    // behind that blocks later calls.
    EXPECT_TRUE(client.Execute(secure.c_str(), "cmd==select", rows, false));
    client.m_disabled = 1;
    EXPECT_FALSE(client.Execute(secure.c_str(), "cmd==select", rows, false));
    // Still the one request from the successful call: a disabled client fails without contacting
    // the service.
    EXPECT_EQ(1u, m_bodies.size());
}
