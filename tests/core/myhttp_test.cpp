// MyHttp against the loopback peer: wire behaviour, status rule, redirects, limits, TLS checks.
#include "core/myhttp.h"
#include "platform/net/httpclient.h"
#include "peers/httptestpeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

using testpeer::HttpTestPeer;

// The default limits outlive a single test, so they are saved before each one and put back
// afterwards. Tests may therefore change them freely, as long as they do it through this fixture.
class MyHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = platform::GetDefaultHttpLimits();
        platform::HttpLimits limits = m_saved;
        limits.caFile = HttpTestPeer::Instance().CaFile();
        // A short limit lets the case that expects ERROR_WINHTTP_TIMEOUT finish quickly.
        limits.lowSpeedSeconds = 1;
        platform::SetDefaultHttpLimits(limits);
    }
    void TearDown() override { platform::SetDefaultHttpLimits(m_saved); }

    // Starts from the current defaults, not from m_saved, so the peer's CA file and the short time
    // limit set in SetUp stay in force. TearDown undoes the cap.
    static void SetCap(size_t bytes) {
        platform::HttpLimits limits = platform::GetDefaultHttpLimits();
        limits.maxAnswerBytes = bytes;
        platform::SetDefaultHttpLimits(limits);
    }

    platform::HttpLimits m_saved;
};

// A port on loopback that nobody listens on.
int ClosedPort() {
    // The address is zeroed, so the port is 0 and bind lets the system pick a free one;
    // getsockname then writes the chosen port back into addr. The socket never listens and is
    // closed before the number is returned.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// One request and what must be seen afterwards: result is the return value of Request, status the
// HTTP status and error the WinHTTP-style code. A null response skips the comparison of the body.
struct Case {
    const char* name;
    bool secure;
    const char* path;
    BOOL result;
    DWORD status;
    DWORD error;
    const char* response;
};

TEST_F(MyHttpTest, AnswersOfTheLoopbackServer) {
    // The rows show that the return value, the status and the error are separate. A 404 returns
    // FALSE but has error 0 and keeps its body, because the exchange itself worked. A refused
    // redirect keeps status 302, sets an error and leaves the text empty. A timeout has no status
    // at all, so it stays 0.
    const Case cases[] = {
        {"plain 200", false, "/ok", TRUE, 200, 0, "hello"},
        {"tls 200", true, "/ok", TRUE, 200, 0, "hello"},
        {"404 keeps the body", false, "/notfound", FALSE, 404, 0, "nicht gefunden"},
        {"chunked", false, "/chunked", TRUE, 200, 0, nullptr},
        {"text ends at NUL", false, "/nul", TRUE, 200, 0, "abc"},
        {"slow answer times out", false, "/slow", FALSE, 0, ERROR_WINHTTP_TIMEOUT, ""},
        {"redirect to same host", false, "/redirect/same", TRUE, 200, 0, "hello"},
        {"tls redirect to same host", true, "/redirect/same", TRUE, 200, 0, "hello"},
        {"redirect to other host", false, "/redirect/other", FALSE, 302, ERROR_WINHTTP_REDIRECT_FAILED, ""},
        {"redirect https to http", true, "/redirect/tohttp", FALSE, 302, ERROR_WINHTTP_REDIRECT_FAILED, ""},
        {"endless redirects", false, "/redirect/loop", FALSE, 302, ERROR_WINHTTP_REDIRECT_FAILED, ""},
    };
    auto& peer = HttpTestPeer::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that no status, error or text of the row before can
        // satisfy a check.
        MyHttp http;
        ASSERT_TRUE(http.Open(c.secure));
        std::string url = c.secure ? peer.HttpsUrl(c.path) : peer.HttpUrl(c.path);
        EXPECT_EQ(c.result, http.Request(url.c_str(), "", "GET", nullptr, nullptr));
        EXPECT_EQ(c.status, http.GetStatus());
        EXPECT_EQ(c.error, http.GetLastErrorCode());
        if (c.response) {
            EXPECT_EQ(CString(c.response), http.GetResponseText());
        }
    }
}

TEST_F(MyHttpTest, ChunkedAnswerArrivesWhole) {
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    ASSERT_TRUE(http.Request(HttpTestPeer::Instance().HttpUrl("/chunked").c_str(), "", "GET", "", ""));
    // Three different letters make a lost, repeated or swapped part visible, which a bare length
    // check of 3000 would miss in part.
    EXPECT_EQ(CString(std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c')),
              http.GetResponseText());
}

TEST_F(MyHttpTest, SendsUserAgentContentTypeHeadersMethodAndBody) {
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    // The query holds a second "://", which must reach the server as part of the target and not be
    // taken for a scheme.
    std::string url = HttpTestPeer::Instance().HttpUrl("/echo/x?u=http://y");
    ASSERT_TRUE(
        http.Request(url.c_str(), "{\"a\":1}", "PUT", "application/json", "apikey: geheim\r\nX-B: 2\r\n"));
    // The body {"a":1} is 7 bytes, hence Content-Length=7. Accept and Expect must come back empty,
    // so a header added by the transport on its own would fail the test. The exact comparison also
    // fixes the caller's two header lines and the unchanged target.
    EXPECT_EQ(CString("method=PUT\nUser-Agent=VelHttp/100\nContent-type=application/json\nContent-Length=7\n"
                      "Accept=\nExpect=\napikey=geheim\nX-B=2\ntarget=/echo/x?u=http://y\nbody={\"a\":1}"),
              http.GetResponseText());

    // The defaults: POST, "text/html charset=utf-8", and an empty body sends a zero length.
    MyHttp plain;
    ASSERT_TRUE(plain.Open(FALSE));
    ASSERT_TRUE(plain.Connect(HttpTestPeer::Instance().HttpUrl("/echo").c_str()));
    CString answer;
    // SendRequest is given no method, type or headers here, unlike Request, so what the server
    // echoes is the defaults. Connect has to come first, as it supplies the host and the path.
    ASSERT_TRUE(plain.SendRequest("", answer));
    EXPECT_NE(-1, answer.Find("method=POST\n"));
    EXPECT_NE(-1, answer.Find("Content-type=text/html charset=utf-8\n"));
    EXPECT_NE(-1, answer.Find("Content-Length=0\n"));
}

TEST_F(MyHttpTest, PostRedirectedBy303FetchesWithGet) {
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    ASSERT_TRUE(http.Request(HttpTestPeer::Instance().HttpUrl("/redirect/post").c_str(), "x=1", "POST",
                             nullptr, nullptr));
    // The position must be 0, not merely found: the echo begins with the method line. The POST was
    // answered by a redirect, and the request that follows it has to be a GET.
    EXPECT_EQ(0, http.GetResponseText().Find("method=GET\n"));
}

TEST_F(MyHttpTest, HeaderLinesWithCrOrLfAreRefusedBeforeSending) {
    // Each pair is a content type and a header block. The rows try a line break inside the content
    // type, a bare LF between headers, a stray CR after a proper CRLF, and a line without a colon.
    // Lines separated by CRLF are the accepted form, as the echo test shows.
    const char* bad[][2] = {
        {"text/plain\r\nX-Evil: 1", ""},
        {"text/plain", "X-A: 1\nX-Evil: 2"},
        {"text/plain", "X-A: 1\r\n\rX-Evil: 2"},
        {"text/plain", "no colon here"},
    };
    auto& peer = HttpTestPeer::Instance();
    for (auto& b : bad) {
        SCOPED_TRACE(b[1]);
        // An error code alone would not prove that nothing was sent; an unchanged request count at
        // the peer does.
        int before = peer.RequestCount();
        MyHttp http;
        ASSERT_TRUE(http.Open(FALSE));
        EXPECT_FALSE(http.Request(peer.HttpUrl("/echo").c_str(), "", "POST", b[0], b[1]));
        EXPECT_EQ(DWORD(ERROR_WINHTTP_INVALID_HEADER), http.GetLastErrorCode());
        EXPECT_EQ(before, peer.RequestCount());
    }
}

TEST_F(MyHttpTest, OversizedAnswerFails) {
    // The cap is inclusive: 1000 bytes pass and 1001 fail. The same object serves both requests,
    // so the empty text after the second also shows that the 1000 bytes of the first answer are
    // not left behind.
    SetCap(1000);
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    auto& peer = HttpTestPeer::Instance();
    EXPECT_TRUE(http.Request(peer.HttpUrl("/big?bytes=1000").c_str(), "", "GET", "", ""));
    EXPECT_EQ(1000, http.GetResponseText().GetLength());
    EXPECT_FALSE(http.Request(peer.HttpUrl("/big?bytes=1001").c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), http.GetLastErrorCode());
    EXPECT_TRUE(http.GetResponseText().IsEmpty());
    // A chunked answer has no length to check in advance: the cap stops it while it arrives.
    SetCap(2500);
    // The chunked answer has 3000 bytes in all, so it passes the cap of 2500 only within its last
    // thousand.
    MyHttp chunked;
    ASSERT_TRUE(chunked.Open(FALSE));
    EXPECT_FALSE(chunked.Request(peer.HttpUrl("/chunked").c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), chunked.GetLastErrorCode());
}

TEST_F(MyHttpTest, CertificatesAreChecked) {
    auto& peer = HttpTestPeer::Instance();
    // This server's certificate is expected to fail against the CA file set in SetUp, even though
    // the address is the usual 127.0.0.1.
    std::string foreign = "https://127.0.0.1:" + std::to_string(peer.ForeignHttpsPort()) + "/ok";
    MyHttp http;
    ASSERT_TRUE(http.Open(TRUE));
    EXPECT_FALSE(http.Request(foreign.c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_WINHTTP_SECURE_FAILURE), http.GetLastErrorCode());
    // The host name must match the certificate too ("127.0.0.2" is not in it).
    std::string otherName = "https://127.0.0.2:" + std::to_string(peer.HttpsPort()) + "/ok";
    EXPECT_FALSE(http.Request(otherName.c_str(), "", "GET", "", ""));
    // Only some error is required here, not a particular code.
    EXPECT_NE(0u, http.GetLastErrorCode());
    // Without the test CA the system's store does not know the server.
    platform::SetDefaultHttpLimits(m_saved);
    // m_saved holds the limits from before SetUp, so the peer's CA file is no longer named. The
    // URL is one that succeeds with that file, which leaves the missing CA as the reason for the
    // failure.
    MyHttp system;
    ASSERT_TRUE(system.Open(TRUE));
    EXPECT_FALSE(system.Request(peer.HttpsUrl("/ok").c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_WINHTTP_SECURE_FAILURE), system.GetLastErrorCode());
    // The system's store is the bundle SSL_CERT_FILE names, as for OpenSSL's own connections;
    // the host name is still checked.
    ::setenv("SSL_CERT_FILE", peer.CaFile().c_str(), 1);
    MyHttp named;
    ASSERT_TRUE(named.Open(TRUE));
    EXPECT_TRUE(named.Request(peer.HttpsUrl("/ok").c_str(), "", "GET", "", ""));
    EXPECT_FALSE(named.Request(otherName.c_str(), "", "GET", "", ""));
    ::unsetenv("SSL_CERT_FILE");
}

TEST_F(MyHttpTest, ConnectionFailuresCarryWinHttpCodes) {
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    EXPECT_FALSE(http.Request(refused.c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_WINHTTP_CANNOT_CONNECT), http.GetLastErrorCode());
    // The top-level name "invalid" is reserved and never resolves, so the test does not depend on
    // which hosts exist.
    EXPECT_FALSE(http.Request("http://no-such-host.invalid/", "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_WINHTTP_NAME_NOT_RESOLVED), http.GetLastErrorCode());
    // The scheme decides TLS: a plain server spoken to over TLS fails, not silently in clear.
    std::string tlsToPlain =
        "https://127.0.0.1:" + std::to_string(HttpTestPeer::Instance().HttpPort()) + "/ok";
    // The plain server cannot complete a TLS handshake. The object was opened with FALSE, yet the
    // https scheme wins, and there must be no fallback to plain HTTP.
    EXPECT_FALSE(http.Request(tlsToPlain.c_str(), "", "GET", "", ""));
    EXPECT_EQ(DWORD(ERROR_WINHTTP_SECURE_FAILURE), http.GetLastErrorCode());
}

TEST_F(MyHttpTest, UnreadableStatusIsAFailure) {
    // A one-shot server on a bare socket, since the reply has to start with a line that is no HTTP
    // status line. Binding and listening happen before the thread starts, so the client can
    // connect even if accept has not been reached yet.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(fd, 1);
    std::thread server([fd] {
        int c = ::accept(fd, nullptr, nullptr);
        // The request is read before the reply is written: closing a TCP socket with unread input
        // can reset the connection and lose the reply.
        char buf[4096];
        (void)::read(c, buf, sizeof buf);
        // The array includes the terminating NUL, which is left out when sending.
        const char reply[] = "NONSENSE\r\n\r\nbody";
        (void)::write(c, reply, sizeof reply - 1);
        ::close(c);
    });
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    EXPECT_FALSE(http.Request(url.c_str(), "", "GET", "", ""));
    EXPECT_EQ(0u, http.GetStatus());
    EXPECT_NE(0u, http.GetLastErrorCode());
    // The thread uses fd, so it must have finished before the socket is closed, and a std::thread
    // that is still joinable when destroyed ends the program.
    server.join();
    ::close(fd);
}

// A scheme in the URL overrides the flag given to Open, in either direction and in any letter
// case. Without a scheme the flag decides: "example.com" gives port 443 after Open(TRUE), and
// "example.com/" gives 80 after Open(FALSE). An explicit port wins over both defaults. The path is
// returned without its leading slash, and a "://" inside the query does not count as a scheme.
TEST(MyHttpConnect, SplitsTheUrl) {
    struct {
        const char* url;
        BOOL openSecure;
        BOOL ok;
        const char* host;
        WORD port;
        const char* path;
        BOOL secure;
    } cases[] = {
        {"https://example.com:8443/a/b?c=1", FALSE, TRUE, "example.com", 8443, "a/b?c=1", TRUE},
        {"https://example.com/a", FALSE, TRUE, "example.com", 443, "a", TRUE},
        {"http://example.com/a", TRUE, TRUE, "example.com", 80, "a", FALSE},
        {"HTTPS://Example.com", FALSE, TRUE, "Example.com", 443, "", TRUE},
        {"example.com", TRUE, TRUE, "example.com", 443, "", TRUE},
        {"example.com/", FALSE, TRUE, "example.com", 80, "", FALSE},
        {"example.com:81/x", FALSE, TRUE, "example.com", 81, "x", FALSE},
        {"h.de/x?next=http://other.de/", FALSE, TRUE, "h.de", 80, "x?next=http://other.de/", FALSE},
        {"ftp://example.com/x", FALSE, FALSE, "", 0, "", FALSE},
        {"http://user@evil.com/x", FALSE, FALSE, "user@evil.com", 0, "x", FALSE},
        {"", FALSE, FALSE, "", 0, "", FALSE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        MyHttp http;
        ASSERT_TRUE(http.Open(c.openSecure));
        EXPECT_EQ(c.ok, http.Connect(c.url));
        EXPECT_EQ(CString(c.host), http.GetHost());
        EXPECT_EQ(CString(c.path), http.GetPath());
        // Port and security are compared only for accepted URLs. Host and path are compared for
        // refused ones too: a user name before the host is refused but still leaves both parts
        // readable, while an unsupported scheme leaves them empty.
        if (c.ok) {
            EXPECT_EQ(c.port, http.GetPort());
            EXPECT_EQ(c.secure, http.IsConnectionSecure());
        }
    }
}

TEST(MyHttpConnect, NothingWorksBeforeOpen) {
    MyHttp http;
    // Filled beforehand, so that the check below proves SendRequest empties the answer even when
    // it fails.
    CString answer = "old";
    EXPECT_FALSE(http.Connect("http://127.0.0.1/"));
    EXPECT_FALSE(http.SendRequest("", answer));
    EXPECT_TRUE(answer.IsEmpty());
    EXPECT_FALSE(http.Request("http://127.0.0.1/", "", "GET", "", ""));
    // A call refused for want of Open returns FALSE without setting an error code.
    EXPECT_EQ(0u, http.GetLastErrorCode());
}

// Keeps the loopback peer honest for e-invoice requests: "pdf" appears in the answer only when it
// was asked for, and "*" is not Base64, so it gives status 400.
TEST_F(MyHttpTest, EInvoicePeerParsesOnlyWellFormedRequests) {
    MyHttp http;
    ASSERT_TRUE(http.Open(FALSE));
    std::string url = HttpTestPeer::Instance().HttpUrl("/parse");
    // "<x/>" in Base64.
    EXPECT_TRUE(
        http.Request(url.c_str(), R"({"data64":"PHgvPg==","pdf":true})", "POST", "application/json", ""));
    EXPECT_NE(-1, http.GetResponseText().Find("\"xrechnung\""));
    EXPECT_NE(-1, http.GetResponseText().Find("\"pdf\""));
    EXPECT_TRUE(
        http.Request(url.c_str(), R"({"data64":"PHgvPg==","pdf":false})", "POST", "application/json", ""));
    EXPECT_EQ(-1, http.GetResponseText().Find("\"pdf\""));
    EXPECT_FALSE(http.Request(url.c_str(), R"({"data64":"*"})", "POST", "application/json", ""));
    EXPECT_EQ(400u, http.GetStatus());
}

} // namespace
