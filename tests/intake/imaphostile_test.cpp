// The fetch against servers that lie or never stop answering: a message count far beyond what
// they list, a listing or a message that trickles or flows without end, and a message announced
// longer than what comes. Each server is a script on loopback.
#include "fetchjson.h"
#include "intake/imapaccount.h"
#include "intake/imapfetchjob.h"
#include "intake/mymail.h"
#include "mailfolder.h"
#include "platform/mail/imapclient.h"
#include "scriptedserver.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <memory>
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
        CMailFetchResult result;
        BOOL complete = TRUE;
        EXPECT_FALSE(job.TakeResult(result, complete));
        const auto boxes = m_boxes.Texts();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].find("<h1>Abruf abgebrochen</h1>")) << boxes[0];
        EXPECT_NE(std::string::npos, boxes[0].find(says)) << boxes[0];
    }
    // Bounds of a few seconds: a second of silence, three for the connect (and a folder list),
    // the given least pace; and no message yet.
    void ShortBounds(int minBytesPerSecond) {
        platform::ImapOptions options;
        options.ioTimeoutMs = 1000;
        options.connectLimitMs = 3000;
        options.minBytesPerSecond = minBytesPerSecond;
        platform::SetDefaultImapOptions(options);
        m_boxes.texts.clear();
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
        const BOOL fetched = FetchAsJson(account, result, nullptr, nullptr);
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
    ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr)) << account.GetLastError().str();
    ASSERT_EQ(1, result.GetCount());
    // The mail keeps the first 10,000 characters of its text.
    EXPECT_EQ(text.substr(0, CMyMail::kMaxMessageChars), result.GetAt(0).Get("message").ToString().str());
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
    CMailFetchResult result;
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
    ASSERT_TRUE(FetchAsJson(account, result, &waits, nullptr)) << account.GetLastError().str();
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
        ShortBounds(c.minBytesPerSecond);
        testpeer::TrickledHandshakeServer peer(c.startTls, 200);
        CImapAccount account = ScriptedServerAccount(peer.server.Port());
        account.m_ssl = !c.startTls;
        account.m_tls = c.startTls;
        ASSERT_NO_FATAL_FAILURE(ExpectGivenUp(account, c.says));
        EXPECT_GE(peer.pieces.load(), 3u); // the handshake was under way
        EXPECT_TRUE(peer.server.WaitForClientGone(10000));
    }
}

namespace {
// This process's resident memory at its peak since the last ResetPeak, in megabytes.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One hostile server of the table below, whichever class plays it.
struct HostilePeer {
    std::unique_ptr<testpeer::TrickledHandshakeServer> handshake;
    std::unique_ptr<testpeer::TrickledAnswerServer> answer;
    std::unique_ptr<EndlessServer> endless;
    ScriptedImapServer& Server() {
        return handshake ? handshake->server : answer ? answer->server : endless->server;
    }
};

enum class Hostile { Handshake, Capability, List, HugeFolderNames, HugeSubjects };

HostilePeer MakePeer(Hostile kind) {
    HostilePeer peer;
    switch (kind) {
    case Hostile::Handshake:
        peer.handshake = std::make_unique<testpeer::TrickledHandshakeServer>(false, 200);
        break;
    case Hostile::Capability:
    case Hostile::List:
        peer.answer = std::make_unique<testpeer::TrickledAnswerServer>(
            kind == Hostile::List ? "LIST" : "CAPABILITY", 200);
        break;
    case Hostile::HugeFolderNames:
        peer.endless = std::make_unique<EndlessServer>(Endless::HugeFolderNames);
        break;
    case Hostile::HugeSubjects:
        peer.endless = std::make_unique<EndlessServer>(Endless::HugeSubjects);
        break;
    }
    return peer;
}
} // namespace

// The folder list (the folder pickers) and the fetch, through the job the program runs them on,
// against servers that would hold them: a TLS handshake, a CAPABILITY or a LIST answer trickled
// a byte every 200 ms (a pace the least pace lets through), folder names sent as literals of
// 50 MB, subjects of 8 MB. Cancelled at once, each ends at once without a message. Left alone,
// the folder list ends as a whole at the connect's deadline (3 s here), also inside the login
// or the LIST; the fetch's login counts to its connect; a flood ends as soon as it passes what
// the answer may bring. Each ends with its message, and no more than a few MB are kept meanwhile:
// a literal is read and dropped, never held.
TEST_F(ImapHostile, TheFolderListAndTheFetchEndAtTheirBoundOrAtOnceOnCancel) {
    const char* folderDeadline =
        "Die Verbindung zum Server und die Liste seiner Ordner kamen in 3 Sekunden nicht zustande";
    const struct {
        Hostile kind;
        bool folders; // the folder list, else the fetch
        int minBytesPerSecond;
        const char* says;
        int atLeastMs, atMostMs; // when it ends, left alone
    } cases[] = {
        {Hostile::Handshake, true, 0, folderDeadline, 3000, 5000},
        {Hostile::Capability, true, 0, folderDeadline, 3000, 5000},
        {Hostile::List, true, 0, folderDeadline, 3000, 5000},
        {Hostile::List, true, 1024,
         "die Liste der Ordner nicht zu Ende k\xE4me (im Mittel weniger als 1024 Byte", 1000, 3000},
        {Hostile::HugeFolderNames, true, 0, "weit mehr gesendet, als ein Postfach an Ordnern hat", 0, 3000},
        {Hostile::Capability, false, 0, "Die Verbindung zum Server kam in 3 Sekunden nicht zustande", 3000,
         5000},
        {Hostile::HugeSubjects, false, 0, "weit mehr gesendet, als erfragt war", 0, 3000},
    };
    for (const auto& c : cases) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(c.says) + (cancel ? ", cancelled" : ", left alone"));
            ShortBounds(c.minBytesPerSecond);
            HostilePeer peer = MakePeer(c.kind);
            CImapAccount account = ScriptedServerAccount(peer.Server().Port());
            if (c.kind == Hostile::Handshake) account.m_ssl = TRUE;
            ResetPeak();
            const double before = PeakMb();
            CImapFetchJob job;
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(c.folders ? job.StartFolderList(account, nullptr) : job.Start(account, nullptr));
            // A trickling server is cancelled once it has begun; a flood, which would end by itself
            // within that time, at once.
            const bool trickled = c.atLeastMs > 0;
            if (cancel) {
                if (trickled) ::usleep(300000);
                job.Cancel();
            }
            ASSERT_TRUE(job.Wait(20000));
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            EXPECT_LT(PeakMb() - before, 64.0);
            CStringArray names;
            CMailFetchResult result;
            BOOL complete = FALSE;
            EXPECT_FALSE(c.folders ? job.TakeFolders(names) : job.TakeResult(result, complete));
            const auto boxes = m_boxes.Texts();
            if (cancel) {
                EXPECT_LT(ms, 1500);
                EXPECT_TRUE(boxes.empty()) << boxes[0];
            } else {
                EXPECT_GE(ms, c.atLeastMs);
                EXPECT_LE(ms, c.atMostMs);
                ASSERT_EQ(1u, boxes.size());
                EXPECT_NE(std::string::npos, boxes[0].find(c.folders ? "<h1>Ordner nicht abgerufen</h1>"
                                                                     : "<h1>Abruf abgebrochen</h1>"))
                    << boxes[0];
                EXPECT_NE(std::string::npos, boxes[0].find(c.says)) << boxes[0];
            }
            if (trickled || !cancel) {
                EXPECT_TRUE(peer.Server().WaitForClientGone(10000));
            }
        }
    }
}

// What an answer keeps of a field is what the program shows or stores of it: a folder name of
// 2,000 bytes is no folder (left out, the others listed); a subject of 100 KB keeps 1,000 bytes,
// a sender's address of 5 KB 320, the mail's text 10,000 characters, as the mail keeps them.
TEST_F(ImapHostile, LongFieldsAreHeldToWhatTheProgramKeeps) {
    const std::string longName(2000, 'N');
    const std::string subject(100000, 's'), sender = std::string(5000, 'a') + "@firma.de", text(50000, 't');
    const std::string header = "From: " + sender + "\r\nSubject: " + subject + "\r\n\r\n";
    const auto answer = [&](const std::string& tag, const std::string& command) {
        if (std::string login = LoginAnswers(tag, command); !login.empty()) return login;
        if (command.rfind("LIST", 0) == 0)
            return "* LIST () \"/\" INBOX\r\n* LIST () \"/\" \"" + longName +
                   "\"\r\n* LIST () \"/\" {6}\r\nArchiv\r\n" + tag + " OK done\r\n";
        if (command.rfind("EXAMINE", 0) == 0)
            return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
        if (command.rfind("FETCH 1:1 ", 0) == 0) {
            const std::string listed = ListedMail(1, 7);
            return listed.substr(0, listed.rfind('{')) + "{" + std::to_string(header.size()) + "}\r\n" +
                   header + ")\r\n" + tag + " OK done\r\n";
        }
        if (command.rfind("UID FETCH 7 ", 0) == 0) return WholeMail(7, text) + tag + " OK done\r\n";
        return tag + " BAD what\r\n";
    };
    {
        ScriptedImapServer server("* OK ready\r\n", answer);
        CImapAccount account = ScriptedServerAccount(server.Port());
        CStringArray names;
        ASSERT_TRUE(account.ListFolders(names)) << account.GetLastError().str();
        ASSERT_EQ(2, names.GetSize());
        EXPECT_EQ("INBOX", names[0]);
        EXPECT_EQ("Archiv", names[1]);
        EXPECT_TRUE(server.WaitForClientGone(10000)); // the list closes its connection
    }
    ScriptedImapServer server("* OK ready\r\n", answer);
    CImapAccount account = ScriptedServerAccount(server.Port());
    XJsonValue result;
    ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr)) << account.GetLastError().str();
    ASSERT_EQ(1, result.GetCount());
    const XJsonValue& entry = result.GetAt(0);
    EXPECT_EQ(subject.substr(0, 1000), entry.Get("subject").ToString().str());
    EXPECT_EQ(sender.substr(0, 320), entry.Get("from").ToString().str());
    EXPECT_EQ(text.substr(0, 10000), entry.Get("message").ToString().str());
    EXPECT_TRUE(m_boxes.Texts().empty());
    account.Disconnect();
}

namespace {
// Runs `body` in a child process with a network and mount namespace of its own, where
// /etc/resolv.conf names a name server on loopback that takes every question and never answers
// (`silent`, its socket). The child's exit code, or -1 when this machine cannot make the
// namespaces (no user namespaces for an unprivileged user).
int WithASilentNameServer(const std::string& folder, const std::function<int(int silent)>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        int flags = CLONE_NEWNS | CLONE_NEWNET;
        if (uid != 0) flags |= CLONE_NEWUSER;
        if (::unshare(flags) != 0) ::_exit(77);
        if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        const std::string resolv = folder + "/resolv.conf";
        std::ofstream(resolv) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
        ifreq lo{};
        std::strcpy(lo.ifr_name, "lo");
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0 ||
            ::ioctl(s, SIOCGIFFLAGS, &lo) != 0 ||
            (lo.ifr_flags |= IFF_UP, ::ioctl(s, SIOCSIFFLAGS, &lo)) != 0)
            ::_exit(77);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(53);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) ::_exit(77);
        ::_exit(body(silent));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status) == 77 ? -1 : WEXITSTATUS(status);
}
} // namespace

// A name server that never answers: the folder list and the fetch look the server's name up on
// their worker, so Cancel ends them at once, and left alone the lookup ends at the connect's
// deadline (3 s here) with its message, where the resolver itself would wait its 30 s.
TEST_F(ImapHostile, ANameServerThatNeverAnswersHoldsNeitherTheFolderListNorTheFetch) {
    const int outcome = WithASilentNameServer(m_dir.path(), [this](int silent) {
        platform::ImapOptions options;
        options.connectLimitMs = 3000;
        platform::SetDefaultImapOptions(options);
        for (const bool folders : {true, false}) {
            for (const bool cancel : {true, false}) {
                SCOPED_TRACE(std::string(folders ? "folder list" : "fetch") + (cancel ? ", cancelled" : ""));
                m_boxes.texts.clear();
                CImapAccount account = ScriptedServerAccount(993);
                account.m_url = "imap.postfach-test.example";
                account.m_ssl = TRUE;
                CImapFetchJob job;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_TRUE(folders ? job.StartFolderList(account, nullptr) : job.Start(account, nullptr));
                if (cancel) {
                    ::usleep(300000);
                    job.Cancel();
                }
                EXPECT_TRUE(job.Wait(60000));
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
                const auto boxes = m_boxes.Texts();
                if (cancel) {
                    EXPECT_LT(ms, 1500);
                    EXPECT_TRUE(boxes.empty());
                    continue;
                }
                EXPECT_GE(ms, 3000);
                EXPECT_LT(ms, 6000);
                EXPECT_EQ(1u, boxes.size());
                if (!boxes.empty())
                    EXPECT_NE(
                        std::string::npos,
                        boxes[0].find(folders ? "Die Verbindung zum Server und die Liste seiner Ordner kamen "
                                                "in 3 Sekunden nicht zustande"
                                              : "Die Verbindung zum Server kam in 3 Sekunden nicht zustande"))
                        << boxes[0];
            }
        }
        char question[512];
        EXPECT_GT(::recv(silent, question, sizeof question, MSG_DONTWAIT), 0)
            << "no question reached the name server";
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (outcome < 0) GTEST_SKIP() << "no namespaces for a name server of the test's own";
    EXPECT_EQ(0, outcome);
}
