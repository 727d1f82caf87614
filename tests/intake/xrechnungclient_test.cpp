// The e-invoice service client against the loopback HTTPS peer: the "/parse" contract, the
// answers it must tell apart, the refusal of addresses that are not https, and the request log.
#include "intake/xrechnungclient.h"
#include "peers/httptestpeer.h"
#include "platform/net/httpclient.h"
#include "store/invoicefixture.h"

#include <fstream>

namespace {
using testpeer::HttpTestPeer;
using testpeer::ParseReply;

// Each test gets its own invoice folder, which also holds the request log, while the peer is one
// shared instance. The service host and the parse handler are set outside the fixture object, so a
// test that changes them relies on TearDown to undo it.
class XRechnungService : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        m_trust.emplace();
        SetXRechnungServiceHost(Peer().HttpsUrl("").c_str());
    }
    void TearDown() override {
        Peer().SetParseHandler(nullptr);
        SetXRechnungServiceHost("");
        m_trust.reset();
        InvoiceFolder::TearDown();
    }
    static HttpTestPeer& Peer() { return HttpTestPeer::Instance(); }
    // Reads the log anew at each call. If the file does not exist the stream yields nothing and
    // the result is empty, which is what the refusal test relies on.
    std::string Log() const {
        std::ifstream in(Path("xrechnung.log.txt"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Optional, so that it begins after the base SetUp and ends before the base TearDown rather
    // than living as long as the fixture object.
    std::optional<testpeer::TrustedPeerLimits> m_trust;
};
} // namespace

TEST_F(XRechnungService, PostsToRestParseAndTellsTheAnswersApart) {
    EXPECT_EQ(Peer().HttpsUrl("/rest/parse"), GetParseUrl().str());
    std::string seenPath;
    // Only status 200 counts as success: an empty or non-JSON body still passes with it, while 201
    // fails. The error text comes from the JSON member "error", so the plain-text 500 leaves it
    // empty.
    struct Case {
        int status;
        std::string body;
        bool ok;
        const char* error;
        const char* id;
    } cases[] = {
        {200, testpeer::DefaultParseAnswer(true), true, "", "RE-2024-017"},
        {200, R"({"xrechnung":{}})", true, "", ""},
        {200, "", true, "", ""},
        {200, "kein JSON", true, "", ""},
        {400, R"({"error":"Datei ist keine E-Rechnung"})", false, "Datei ist keine E-Rechnung", ""},
        {500, "Interner Fehler", false, "", ""},
        {201, "{}", false, "", ""},
    };
    for (const Case& c : cases) {
        // The handler holds c by reference and is good for this pass only; the next pass replaces
        // it before sending, and TearDown drops the last one.
        Peer().SetParseHandler([&](const std::string&, bool) { return ParseReply{c.status, c.body}; });
        XRechnungClient client;
        EXPECT_EQ(c.ok, client.ParseXmlText("<Invoice/>")) << c.status << c.body;
        EXPECT_EQ(c.status, client.GetStatus());
        EXPECT_EQ(c.error, client.GetErrorText().str());
        // Looking up members that the answer lacks must end in an empty string, so the rows
        // without an id need no case of their own.
        EXPECT_EQ(c.id, client.GetAnswer().Get("xrechnung").Get("id").ToString().str());
    }
}

TEST_F(XRechnungService, SendsFilesWithPdfAndXmlTextWithoutAndKeepsALargeRendering) {
    std::string seen;
    bool seenPdf = false;
    // 10 * 1024 * 1024 is 10485760, the length the log must show in place of the rendering.
    const std::string big(10 * 1024 * 1024, 'Q');
    Peer().SetParseHandler([&](const std::string& data, bool pdf) {
        seen = data, seenPdf = pdf;
        return ParseReply{200, R"({"xrechnung":{"id":7},"pdf":")" + big + "\"}"};
    });
    std::ofstream(Path("r.xml"), std::ios::binary) << "<x>";
    XRechnungClient client;
    ASSERT_TRUE(client.ParseFile(Path("r.xml").c_str()));
    EXPECT_EQ("<x>", seen);
    EXPECT_TRUE(seenPdf);
    EXPECT_EQ(big.size(), size_t(client.GetAnswer().Get("pdf").ToString().GetLength()));
    // The id arrives as the JSON number 7 and is read as text.
    EXPECT_EQ("7", client.GetAnswer().Get("xrechnung").Get("id").ToString().str());
    ASSERT_TRUE(client.ParseXmlText("<y/>"));
    EXPECT_FALSE(seenPdf);

    // The log names the request and the answer but keeps only the payloads' lengths.
    std::string log = Log();
    EXPECT_LT(log.size(), 2000u);
    // The masked length counts Base64 characters, not file bytes: the 3 bytes of "<x>" become 4.
    EXPECT_NE(std::string::npos, log.find(">> POST " + Peer().HttpsUrl("/rest/parse") +
                                          "\n   {\"data64\":\"...(4 Bytes)...\",\"pdf\":true}\n"));
    EXPECT_NE(std::string::npos,
              log.find("<< 200 {\"xrechnung\":{\"id\":7},\"pdf\":\"...(10485760 Bytes)...\"}\n\n"));
    EXPECT_EQ(std::string::npos, log.find("PHg+")); // Base64 of "<x>"

    EXPECT_FALSE(client.ParseFile(Path("missing.xml").c_str()));
    EXPECT_EQ(log, Log()); // no request, no entry
}

TEST_F(XRechnungService, RefusesAddressesThatAreNotHttps) {
    for (std::string host : {Peer().HttpUrl(""), std::string()}) {
        SetXRechnungServiceHost(host.c_str());
        // The peer's counter runs on across tests, so only the difference within this pass means
        // anything.
        int before = Peer().RequestCount();
        XRechnungClient client;
        EXPECT_FALSE(client.ParseXmlText("<Invoice/>"));
        EXPECT_FALSE(client.GetErrorText().IsEmpty());
        EXPECT_EQ(before, Peer().RequestCount());
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(XRechnungService, UnreachableServiceIsStatus500) {
    SetXRechnungServiceHost("https://127.0.0.1:1");
    XRechnungClient client;
    EXPECT_FALSE(client.ParseXmlText("<Invoice/>"));
    // No answer came, so the client supplies the 500 itself; the error text tells it from a 500
    // sent by the service, which left the text empty in the table above.
    EXPECT_EQ(500, client.GetStatus());
    EXPECT_EQ("open http failed", client.GetErrorText().str());
    EXPECT_NE(std::string::npos, Log().find("-- http-service: failed to open http-service\n"));
}

TEST_F(XRechnungService, ApiKeyHeaderOnlyWhenSet) {
    for (const char* key : {"", "k-123"}) {
        XRechnungClient client;
        client.SetApiKey(key);
        XJsonValue request("x");
        client.PostJson(Peer().HttpsUrl("/echo").c_str(), request);
        EXPECT_NE(std::string::npos, Log().find(std::string("apikey=") + key + "\n")) << key;
        // Without this the second pass would also search the first pass's entry.
        std::remove(Path("xrechnung.log.txt").c_str());
    }
}

TEST_F(XRechnungService, LogPastOneMegabyteStartsANewFileAndKeepsOneOld) {
    std::ofstream(Path("xrechnung.log.old.txt")) << "older";
    // One byte over the limit, so the first WriteLog moves this file aside and the second finds a
    // short one and appends.
    std::ofstream(Path("xrechnung.log.txt")) << std::string(XRechnungClient::kLogLimit + 1, 'L');
    XRechnungClient client;
    client.WriteLog("eins");
    client.WriteLog("zwei");
    EXPECT_EQ("eins\nzwei\n", Log());
    std::ifstream old(Path("xrechnung.log.old.txt"), std::ios::binary);
    // The exact size shows that the earlier old file was replaced: had the log been appended to
    // "older", it would be 5 bytes longer.
    EXPECT_EQ(XRechnungClient::kLogLimit + 1, std::string(std::istreambuf_iterator<char>(old), {}).size());
}

TEST(XRechnungLog, MasksPayloadValues) {
    // Only quoted values of the two payload names are masked, also in nested objects; false stays,
    // and so do the bare words without quotes. A value with no closing quote is counted to the end
    // of the entry, so "open" gives 4.
    struct Case {
        const char* entry;
        const char* logged;
    } cases[] = {
        {R"({"data64":"QUJD","pdf":false})", R"({"data64":"...(4 Bytes)...","pdf":false})"},
        {R"({"data64" : "","x":1})", R"({"data64" : "...(0 Bytes)...","x":1})"},
        {R"({"pdf":"JVBER","a":{"pdf":"xx"}})", R"({"pdf":"...(5 Bytes)...","a":{"pdf":"...(2 Bytes)..."}})"},
        {R"({"data64":"open)", R"({"data64":"...(4 Bytes)...)"},
        {"<< 200 data64 pdf", "<< 200 data64 pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.logged, MaskXRechnungLogEntry(c.entry).str()) << c.entry;
}
