// The fetch against servers that lie or never stop answering: a message count far beyond what
// they list, a listing or a message that trickles or flows without end, and a message announced
// longer than what comes. Each server is a script on loopback.
#include "intake/imapaccount.h"
#include "intake/imapfetchjob.h"
#include "intake/mymail.h"
#include "mailfolder.h"
#include "platform/mail/imapclient.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using testpeer::ScriptedImapServer;

namespace {

constexpr int kTimeoutMs = 2000;

using testpeer::Endless;
using testpeer::EndlessServer;
using testpeer::ListedMail;
using testpeer::LoginAnswers;
using testpeer::SeenCommands;
using testpeer::WholeMail;

struct Waits : IFetchProgress {
    void SetRange(int) override {}
    void SetPos(int) override {}
    void SetWaiting(int seconds, int limit) override {
        std::lock_guard<std::mutex> lock(mutex);
        reports.emplace_back(seconds, limit);
    }
    std::vector<std::pair<int, int>> Reports() {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> reports;
};

class ImapHostile : public MailFolder {
protected:
    void SetUp() override {
        MailFolder::SetUp();
        m_previousOptions = platform::GetDefaultImapOptions();
        platform::ImapOptions options;
        options.ioTimeoutMs = kTimeoutMs;
        platform::SetDefaultImapOptions(options);
    }
    void TearDown() override {
        platform::SetDefaultImapOptions(m_previousOptions);
        MailFolder::TearDown();
    }
    // Fetches from the account and expects the fetch given up: nothing to merge and one box,
    // the fetch's heading with `says`.
    void ExpectGivenUp(CImapAccount& account, const std::string& says) {
        CImapFetchJob job;
        ASSERT_TRUE(job.Start(account, nullptr));
        ASSERT_TRUE(job.Wait(60000));
        XJsonValue result;
        BOOL complete = TRUE;
        EXPECT_FALSE(job.TakeResult(result, complete));
        const auto boxes = m_boxes.Texts();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].find("<h1>Abruf abgebrochen</h1>")) << boxes[0];
        EXPECT_NE(std::string::npos, boxes[0].find(says)) << boxes[0];
    }
    platform::ImapOptions m_previousOptions;
};

} // namespace

// Servers that never stop answering. The listing is bounded by what a folder can hold: a count
// beyond a million is not listed at all, and a range that lists less than half of its sequence
// numbers (a message listed 500 times counts once) ends the listing after one FETCH, where
// walking the whole count would take millions. An answer that trickles a byte every 200 ms
// (never silent for the time-out) falls behind the least pace once the time-out has passed, and
// one that comes fast but without end stops at the longest time an answer may take. Replies
// nobody asked for are dropped as they come, and an answer stops once it brings more than that
// (10,000 status updates to EXAMINE or to the listing, bytes beside a download beyond the largest
// message we accept). Each ends the fetch with its message, tries nothing more and leaves no
// file and nothing to merge.
TEST_F(ImapHostile, AServerThatNeverStopsAnsweringIsGivenUpWithAMessage) {
    platform::ImapOptions options = platform::GetDefaultImapOptions();
    options.ioTimeoutMs = 1000;
    options.answerLimitMs = 2000;
    const char* tooMuch = "Der Server hat auf eine Anfrage weit mehr gesendet, als erfragt war.";
    const struct {
        Endless kind;
        size_t listings, downloads;
        const char* says;
        size_t largestMail = platform::ImapOptions().maxLiteralBytes;
    } cases[] = {
        {Endless::HugeCount, 0, 0,
         "Der Server meldet 4000000000 Nachrichten im Ordner inbox. Mehr als 1000000 "},
        {Endless::OnePerRange, 1, 0,
         "meldet 1000000 Nachrichten, hat von den Nachrichten 1 bis 500 aber nur 1 "},
        {Endless::OneMailRepeated, 1, 0,
         "meldet 100000 Nachrichten, hat von den Nachrichten 1 bis 500 aber nur 1 "},
        {Endless::TrickledListing, 1, 0, "im Mittel weniger als 1024 Byte je Sekunde"},
        {Endless::TrickledMail, 1, 1, "im Mittel weniger als 1024 Byte je Sekunde"},
        {Endless::EndlessMail, 1, 1, "Eine Antwort des Servers hat l\xE4nger als 2 Sekunden gedauert"},
        {Endless::FloodedExamine, 0, 0, tooMuch},
        {Endless::FloodedListing, 1, 0, tooMuch},
        {Endless::FloodedMail, 1, 1, tooMuch, size_t(4) << 20}, // passed well within the 2 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        options.maxLiteralBytes = c.largestMail;
        platform::SetDefaultImapOptions(options);
        m_boxes.texts.clear();
        EndlessServer peer(c.kind);
        CImapAccount account = ScriptedServerAccount(peer.server.Port());
        ASSERT_NO_FATAL_FAILURE(ExpectGivenUp(account, c.says));
        EXPECT_EQ(c.listings, peer.Count("FETCH "));
        EXPECT_EQ(c.downloads, peer.Count("UID FETCH"));
        EXPECT_TRUE(peer.server.WaitForClientGone(10000));
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp"));
}

// A real folder may lose messages to another client between its count and its listing: a
// range that misses no more than a handful, or less than half, is listed and fetched, only
// incomplete (nothing vanishes), down to a one-message folder emptied meanwhile; a range that
// misses more than a handful and brings less than half is a count the server does not hold.
TEST_F(ImapHostile, ARangeIsShortOnlyWhenItMissesMoreThanAHandfulAndHalfOfItsMessages) {
    const struct {
        int exists;
        std::vector<int> listed; // the sequence numbers the listing brings (UID = number + 6)
        const char* says;        // the message of a short range, or nullptr
    } cases[] = {
        {3, {1, 3}, nullptr},
        {3, {3}, nullptr},
        {1, {}, nullptr},
        {11, {1}, nullptr},
        {12, {1}, "meldet 12 Nachrichten, hat von den Nachrichten 1 bis 12 aber nur 1 geliefert"},
        {40, {}, "meldet 40 Nachrichten, hat von den Nachrichten 1 bis 40 aber nur 0 geliefert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exists);
        m_boxes.texts.clear();
        ScriptedImapServer server("* OK ready\r\n", [&c](const std::string& tag, const std::string& command) {
            if (std::string login = LoginAnswers(tag, command); !login.empty()) return login;
            if (command.rfind("EXAMINE", 0) == 0)
                return "* " + std::to_string(c.exists) + " EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag +
                       " OK [READ-ONLY] ok\r\n";
            if (command.rfind("FETCH 1:" + std::to_string(c.exists) + " ", 0) == 0) {
                std::string listing;
                for (int n : c.listed) listing += ListedMail(uint64_t(n), n + 6);
                return listing + tag + " OK done\r\n";
            }
            if (command.rfind("UID FETCH ", 0) == 0)
                return WholeMail(std::stoi(command.substr(10))) + tag + " OK done\r\n";
            return tag + " BAD what\r\n";
        });
        CImapAccount account = ScriptedServerAccount(server.Port());
        XJsonValue result;
        const BOOL fetched = account.FetchMessages(result, nullptr, nullptr);
        EXPECT_FALSE(account.IsListingComplete());
        const auto boxes = m_boxes.Texts();
        if (c.says) {
            EXPECT_FALSE(fetched);
            ASSERT_EQ(1u, boxes.size());
            EXPECT_NE(std::string::npos, boxes[0].find(c.says)) << boxes[0];
            continue;
        }
        ASSERT_TRUE(fetched) << account.GetLastError().str();
        std::vector<int> ids;
        for (int i = 0; i < result.GetCount(); ++i) ids.push_back(result.GetAt(i).Get("id").GetInt() - 6);
        EXPECT_EQ(c.listed, ids);
        EXPECT_TRUE(boxes.empty());
        account.Disconnect();
    }
}

// A slow but steady server keeps the pace: a mail sent in pieces over more than the silence
// time-out, at twice the least pace, arrives whole.
TEST_F(ImapHostile, ASlowButSteadyDownloadArrivesWhole) {
    platform::ImapOptions options = platform::GetDefaultImapOptions();
    options.ioTimeoutMs = 1000;
    options.minBytesPerSecond = 4096;
    platform::SetDefaultImapOptions(options);
    // A mail of 16 KB in pieces of 2 KB every 250 ms (8 KB/s): two seconds in all.
    std::string text = "Hallo";
    for (int i = 0; i < 200; ++i) text += "\r\n" + std::string(78, 'x');
    const std::string mail = WholeMail(7, text);
    const std::string head = mail.substr(0, mail.find('\n') + 1);
    const std::string rest = mail.substr(head.size());
    auto tag = std::make_shared<std::string>();
    ScriptedImapServer server(
        "* OK ready\r\n", [tag, head](const std::string& t, const std::string& command) {
            if (std::string login = LoginAnswers(t, command); !login.empty()) return login;
            if (command.rfind("EXAMINE", 0) == 0)
                return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + t + " OK [READ-ONLY] ok\r\n";
            if (command.rfind("FETCH 1:1 ", 0) == 0) return ListedMail(1, 7) + t + " OK done\r\n";
            if (command.rfind("UID FETCH 7 ", 0) == 0) {
                *tag = t;
                return head + "\x02";
            }
            return t + " BAD what\r\n";
        });
    server.SetPaced(250, [rest, tag](size_t step) {
        const size_t piece = 2048, at = step * piece;
        if (at >= rest.size()) return std::string();
        std::string out = rest.substr(at, piece);
        if (at + piece >= rest.size()) out += *tag + " OK done\r\n";
        return out;
    });
    CImapAccount account = ScriptedServerAccount(server.Port());
    XJsonValue result;
    ASSERT_TRUE(account.FetchMessages(result, nullptr, nullptr)) << account.GetLastError().str();
    ASSERT_EQ(1, result.GetCount());
    EXPECT_EQ(text, result.GetAt(0).Get("message").ToString().str());
    EXPECT_TRUE(account.IsListingComplete());
    EXPECT_TRUE(m_boxes.Texts().empty());
    account.Disconnect();
}

// A message announced with more bytes than the server sends: the fetch gives up once the server
// has been silent for the connection's time-out, tells the user why, reports the wait while it
// lasts, and tries no further download on the dead connection.
TEST_F(ImapHostile, AMessageShorterThanAnnouncedIsGivenUpAfterTheTimeoutWithAMessage) {
    auto seen = std::make_shared<SeenCommands>();
    ScriptedImapServer server("* OK ready\r\n", [seen](const std::string& tag, const std::string& command) {
        seen->Add(command);
        if (std::string common = LoginAnswers(tag, command); !common.empty()) return common;
        if (command.rfind("EXAMINE", 0) == 0)
            return "* 2 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
        if (command.rfind("FETCH", 0) == 0) return ListedMail(1, 7) + ListedMail(2, 8) + tag + " OK done\r\n";
        if (command.rfind("UID FETCH", 0) == 0)
            return "* 1 FETCH (UID 7 BODY[] {40000}\r\n" + std::string(3000, 'A') + "\x01";
        return tag + " BAD what\r\n";
    });
    CImapAccount account = ScriptedServerAccount(server.Port());
    auto waits = std::make_shared<Waits>();
    CImapFetchJob job;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(job.Start(account, waits));
    ASSERT_TRUE(job.Wait(60000));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(kTimeoutMs));
    XJsonValue result;
    BOOL complete = TRUE;
    EXPECT_FALSE(job.TakeResult(result, complete));
    EXPECT_FALSE(complete);
    EXPECT_EQ(1u, seen->Count("UID FETCH"));
    const auto boxes = m_boxes.Texts();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("Abruf abgebrochen")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find(" 2 Sekunden")) << boxes[0];
    // Every second of silence was told with the limit; no wait was told before it began.
    const auto reports = waits->Reports();
    ASSERT_FALSE(reports.empty());
    for (const auto& [seconds, limit] : reports) {
        EXPECT_EQ(kTimeoutMs / 1000, limit);
        EXPECT_LE(seconds, kTimeoutMs / 1000);
    }
    EXPECT_GE(reports.back().first, 1);
    EXPECT_TRUE(server.WaitForClientGone(10000));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp"));
}

// A server slower than one wait slice but within the time-out is waited for: the wait is told
// and ends with 0 when its answer comes, and the fetch goes on to a whole result.
TEST_F(ImapHostile, ASlowServerWithinTheTimeoutIsWaitedFor) {
    platform::ImapOptions options;
    options.ioTimeoutMs = 20000;
    platform::SetDefaultImapOptions(options);
    ScriptedImapServer server("* OK ready\r\n", [](const std::string& tag, const std::string& command) {
        if (std::string common = LoginAnswers(tag, command); !common.empty()) return common;
        if (command.rfind("EXAMINE", 0) == 0)
            return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
        if (command.rfind("FETCH", 0) == 0) {
            // The behaviour under test: an answer that takes longer than a slice.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            return ListedMail(1, 7) + tag + " OK done\r\n";
        }
        if (command.rfind("UID FETCH 7 ", 0) == 0) return WholeMail(7) + tag + " OK done\r\n";
        return tag + " BAD what\r\n";
    });
    CImapAccount account = ScriptedServerAccount(server.Port());
    Waits waits;
    XJsonValue result;
    ASSERT_TRUE(account.FetchMessages(result, &waits, nullptr)) << account.GetLastError().str();
    EXPECT_EQ(1, result.GetCount());
    EXPECT_TRUE(account.IsListingComplete());
    const auto reports = waits.Reports();
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(1, reports[0].first);
    EXPECT_EQ(2, reports[1].first);
    EXPECT_EQ(0, reports.back().first);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// A TLS handshake trickled a byte every 200 ms (never silent for the time-out), with TLS from the
// first byte and after STARTTLS: the connect falls behind the least pace once the time-out has
// passed, and without a least pace it stops at the time the whole connect may take. The fetch
// ends with its message, and the server sees the client go.
TEST_F(ImapHostile, ATrickledTlsHandshakeIsGivenUpWithAMessage) {
    const struct {
        bool startTls;
        int minBytesPerSecond;
        const char* says;
    } cases[] = {
        {false, 1024, "im Mittel weniger als 1024 Byte je Sekunde"},
        {false, 0, "Die Verbindung zum Server kam in 3 Sekunden nicht zustande"},
        {true, 1024, "im Mittel weniger als 1024 Byte je Sekunde"},
        {true, 0, "Die Verbindung zum Server kam in 3 Sekunden nicht zustande"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.startTls ? "STARTTLS: " : "implicit TLS: ") + c.says);
        platform::ImapOptions options;
        options.ioTimeoutMs = 1000;
        options.connectLimitMs = 3000;
        options.minBytesPerSecond = c.minBytesPerSecond;
        platform::SetDefaultImapOptions(options);
        m_boxes.texts.clear();
        testpeer::TrickledHandshakeServer peer(c.startTls, 200);
        CImapAccount account = ScriptedServerAccount(peer.server.Port());
        account.m_ssl = !c.startTls;
        account.m_tls = c.startTls;
        ASSERT_NO_FATAL_FAILURE(ExpectGivenUp(account, c.says));
        EXPECT_GE(peer.pieces.load(), 3u); // the handshake was under way
        EXPECT_TRUE(peer.server.WaitForClientGone(10000));
    }
}
