// The live change channel against a loopback WebSocket server over TLS: the address parts, the
// handshake and subscription, which announcements reach the main window, the socket log, the
// queue across a lost connection, and the certificate check.
#include "cloud/wsurl.h"
#include "cloud/xcloudstore.h"
#include "cloud/xlivesocket.h"
#include "core/programfolders.h"
#include "peers/livetestpeer.h"
#include "store/invoicefixture.h"

#include <fstream>

namespace {
using testpeer::LiveTestPeer;
using testpeer::RecordingMainWindow;

// Reads the file byte for byte. A file that can't be opened gives an empty string, so searching a
// log that doesn't exist yet finds nothing and a waiting test can keep polling.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own peer, recording window and log state. The socket stays empty until a
// test creates it, usually through Started().
class LiveChannel : public InvoiceFolder {
protected:
    static void SetUpTestSuite() { testpeer::EnsureCoreApplication(); }
    void SetUp() override {
        InvoiceFolder::SetUp();
        // While this object exists, the peer's certificate is accepted. The certificate test
        // resets it to provoke a refusal.
        m_trust.emplace();
        m_peer = std::make_unique<LiveTestPeer>();
        m_window = std::make_shared<RecordingMainWindow>();
        SetWindowSink(m_window);
        SetLiveServiceAddress(m_peer->Url().c_str());
        ResetWebSocketLogForTest();
        // The retry delay is static and so shared by all sockets. 300 ms lets several attempts fit
        // into the 5000 ms waits; TearDown puts 10000 back.
        XWebSocket::s_retryMs = 300;
    }
    void TearDown() override {
        // The socket goes first, while the window sink and the peer it talks to still exist.
        m_socket.reset();
        SetWindowSink(nullptr);
        m_peer.reset();
        XWebSocket::s_retryMs = 10000;
        m_trust.reset();
        InvoiceFolder::TearDown();
    }
    // Starts the socket for drive 7 and waits for the connection. The reference is valid only
    // until m_socket is reset or replaced.
    XLiveSocket& Started(const char* token = "tok-5f3a9c") {
        m_socket = std::make_unique<XLiveSocket>();
        EXPECT_TRUE(m_socket->Start(7, token));
        EXPECT_TRUE(LiveTestPeer::WaitFor([this] { return m_socket->IsConnected(); }, 5000));
        return *m_socket;
    }
    // The channel is inserted unquoted, so the caller picks its JSON type: 7 gives
    // "channelName":7, while "7" with its own quotes gives a text.
    static std::string Announcement(const std::string& channel, const std::string& from) {
        return R"({"channelName":)" + channel + R"(,"data":{"from":")" + from +
               R"(","class":"firma","op":"delete","ids":[3]}})";
    }
    std::string Log() { return ReadAll(GetBasePath("ws-log.txt").str()); }

    std::optional<testpeer::TrustedPeerLimits> m_trust;
    std::unique_ptr<LiveTestPeer> m_peer;
    std::shared_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<XLiveSocket> m_socket;
};
} // namespace

TEST(WsAddress, PartsOfTheAddress) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
    };
    // Scheme and host compare in lower case, outer spaces vanish, and of /path/x only x remains.
    // Without a port, or with a bare colon, 443 applies.
    const Case cases[] = {
        {"WS://Host:8080/path/x", "host", 8080, "x"},
        {" wss://live.example.de ", "live.example.de", 443, ""},
        {"wss://live.example.de/", "live.example.de", 443, ""},
        {"wss://127.0.0.1:9/live", "127.0.0.1", 9, "live"},
        {"live.example.de:", "live.example.de", 443, ""},
    };
    for (const Case& c : cases) {
        WsUrl url;
        url.Parse(c.url);
        EXPECT_EQ(c.host, url.host.str()) << c.url;
        EXPECT_EQ(c.port, url.port) << c.url;
        EXPECT_EQ(c.path, url.path.str()) << c.url;
    }
}

TEST_F(LiveChannel, SubscribesWithTheTokenAndPassesOnlyForeignChangesOfItsDrive) {
    XLiveSocket& socket = Started();
    ASSERT_TRUE(LiveTestPeer::WaitFor([this] { return !m_peer->Received().empty(); }, 3000));
    EXPECT_EQ(R"({"op":"subscribe","token":"tok-5f3a9c"})", m_peer->Received()[0]);
    EXPECT_EQ(std::vector<std::string>{"/live"}, m_peer->Paths());

    m_peer->SendToAll(R"({"operation":"SUBSCRIBE","channel":7})");
    // The flag follows the server's reply, not the sending of the request.
    EXPECT_TRUE(LiveTestPeer::WaitFor([&socket] { return socket.m_subscribed.load(); }, 3000));

    const std::string own = GetClientInstanceId().str();
    m_peer->SendToAll(Announcement("8", "fremd.42"));     // another drive
    m_peer->SendToAll(Announcement("7", own));            // this installation's own change
    m_peer->SendToAll("kein JSON");                       // dropped
    // The one acceptable announcement goes last. Texts on a connection arrive in order, so once it
    // is posted the three before it have been handled, and a count of 1 proves they were dropped.
    m_peer->SendToAll(Announcement("\"7\"", "fremd.42")); // the drive id as a text
    ASSERT_TRUE(LiveTestPeer::WaitFor([this] { return !m_window->Posted().empty(); }, 3000));
    m_peer->SendToAll(R"({"operation":"unsubscribe"})");
    EXPECT_TRUE(LiveTestPeer::WaitFor([&socket] { return !socket.m_subscribed.load(); }, 3000));
    const auto posted = m_window->Posted();
    ASSERT_EQ(1u, posted.size());
    // The window gets just the "data" object, without the channel around it.
    EXPECT_EQ(R"({"from":"fremd.42","class":"firma","op":"delete","ids":[3]})", posted[0]);

    // The log has the exchange, the token masked.
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("-- WebSocket-Service startet"));
    EXPECT_NE(std::string::npos, log.find("-- WebSocket connected"));
    EXPECT_NE(std::string::npos, log.find(R"(<< {"op":"subscribe","token":"****"})"));
    EXPECT_EQ(std::string::npos, log.find("tok-5f3a9c"));

    EXPECT_TRUE(socket.Disconnect());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.m_subscribed.load());
    // The peer notices the close in its own time, hence the wait.
    EXPECT_TRUE(LiveTestPeer::WaitFor([this] { return m_peer->ClosedConnections() == 1; }, 3000));
    EXPECT_NE(std::string::npos, Log().find("-- WebSocket closed\n-- WebSocket-Service stopped"));
}

TEST_F(LiveChannel, PausedTextsAreDroppedAndQueuedTextsWaitForTheNextConnection) {
    // With an empty token no subscription is sent, so Received() later holds exactly the two
    // queued texts.
    XLiveSocket& socket = Started("");
    socket.SetPaused(true);
    m_peer->SendToAll(Announcement("7", "fremd.1"));
    // Time for the text to arrive (on a loaded machine too) while the pause lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    socket.SetPaused(false);
    EXPECT_TRUE(m_window->Posted().empty());

    // The connection drops; texts queued meanwhile go out after the next connection.
    m_peer->SetRefusing(true);
    // Refusal is already on when the connection drops; otherwise a retry after 300 ms could
    // reconnect before the texts are queued.
    m_peer->DropAll();
    ASSERT_TRUE(LiveTestPeer::WaitFor([&socket] { return !socket.IsConnected(); }, 3000));
    // Send also succeeds without a connection, because the text is queued.
    EXPECT_TRUE(socket.Send("erst"));
    EXPECT_TRUE(socket.Send("zweit"));
    m_peer->SetRefusing(false);
    ASSERT_TRUE(LiveTestPeer::WaitFor([this] { return m_peer->Received().size() == 2; }, 5000));
    EXPECT_EQ((std::vector<std::string>{"erst", "zweit"}), m_peer->Received());
    EXPECT_NE(std::string::npos, Log().find("-- WebSocket closed"));

    // A new start empties the queue.
    socket.Disconnect();
    // Queued after Disconnect, so it is still waiting when Start clears the queue.
    socket.Send("alt");
    EXPECT_TRUE(socket.Start(7, ""));
    EXPECT_EQ(0, socket.GetQueuedCount());
}

TEST_F(LiveChannel, AnUntrustedServerIsNeverSpokenTo) {
    m_trust.reset();
    // Started() is no use here, as it expects a connection.
    m_socket = std::make_unique<XLiveSocket>();
    ASSERT_TRUE(m_socket->Start(7, "tok-5f3a9c"));
    EXPECT_TRUE(
        LiveTestPeer::WaitFor([this] { return Log().find("-- Connect failed") != std::string::npos; }, 5000));
    EXPECT_FALSE(m_socket->IsConnected());
    // Nothing arrived, so the token did not leave before the certificate was checked.
    EXPECT_TRUE(m_peer->Received().empty());
    EXPECT_TRUE(m_socket->Disconnect());
}

TEST_F(LiveChannel, TheFirstLineOfARunReplacesTheOldLog) {
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the first Log call.
    std::ofstream(GetBasePath("ws-log.txt").str()) << "voriger Lauf\n";
    XWebSocket socket;
    socket.Log("-- eins");
    // The first line replaced the file; this one is appended.
    socket.Log("-- zwei");
    EXPECT_EQ("-- eins\n-- zwei\n", Log());
}
