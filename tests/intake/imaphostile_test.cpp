// The fetch against servers that lie: a message count far beyond what they list, and a message
// announced longer than what comes. Each server is a script on loopback.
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

// One listed mail with a PDF attachment, as "* <n> FETCH (...)".
std::string Listed(int sequence, int uid) {
    return "* " + std::to_string(sequence) + " FETCH (UID " + std::to_string(uid) +
           " BODYSTRUCTURE ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 1 1 NIL NIL NIL NIL)"
           "(\"application\" \"pdf\" (\"name\" \"r" +
           std::to_string(uid) + ".pdf\") NIL NIL \"base64\" 8 NIL (\"attachment\" (\"filename\" \"r" +
           std::to_string(uid) +
           ".pdf\")) NIL NIL) \"mixed\" NIL NIL NIL NIL) "
           "BODY[HEADER.FIELDS (DATE FROM SUBJECT)] {15}\r\nSubject: Re\r\n\r\n)\r\n";
}

std::string WholeMail(int uid) {
    const std::string mail = "Subject: Re\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                             "--b\r\nContent-Type: text/plain\r\n\r\nHallo\r\n"
                             "--b\r\nContent-Type: application/pdf; name=\"r" +
                             std::to_string(uid) + ".pdf\"\r\nContent-Disposition: attachment; filename=\"r" +
                             std::to_string(uid) +
                             ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n--b--\r\n";
    return "* 1 FETCH (UID " + std::to_string(uid) + " BODY[] {" + std::to_string(mail.size()) + "}\r\n" +
           mail + ")\r\n";
}

// The commands a script saw, for the test to count.
struct Seen {
    std::vector<std::string> commands;
    std::mutex mutex;
    void Add(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex);
        commands.push_back(command);
    }
    size_t Count(const char* start) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const std::string& c : commands) n += c.rfind(start, 0) == 0;
        return n;
    }
};

std::string Common(const std::string& tag, const std::string& command) {
    if (command.rfind("CAPABILITY", 0) == 0) return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
    if (command.rfind("LOGIN", 0) == 0) return tag + " OK logged in\r\n";
    if (command.rfind("LOGOUT", 0) == 0) return "* BYE\r\n" + tag + " OK\r\n";
    return std::string();
}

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
    platform::ImapOptions m_previousOptions;
};

} // namespace

// A count the server does not hold costs one FETCH that lists nothing; without that stop
// the fetch would walk the whole count in steps of 500 (the script says BYE after 20).
TEST_F(ImapHostile, AnExistsCountBeyondTheListingEndsAtTheFirstEmptyRange) {
    for (const char* exists : {"4000000000", "4294967295"}) {
        SCOPED_TRACE(exists);
        auto seen = std::make_shared<Seen>();
        ScriptedImapServer server(
            "* OK ready\r\n", [seen, exists](const std::string& tag, const std::string& command) {
                seen->Add(command);
                if (std::string common = Common(tag, command); !common.empty()) return common;
                if (command.rfind("EXAMINE", 0) == 0)
                    return "* " + std::string(exists) + " EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag +
                           " OK [READ-ONLY] ok\r\n";
                if (command.rfind("FETCH 1:500 ", 0) == 0)
                    return Listed(1, 7) + Listed(2, 8) + tag + " OK done\r\n";
                if (command.rfind("FETCH", 0) == 0)
                    return seen->Count("FETCH") > 20 ? "* BYE enough\r\n" : tag + " OK done\r\n";
                if (command.rfind("UID FETCH 7 ", 0) == 0) return WholeMail(7) + tag + " OK done\r\n";
                if (command.rfind("UID FETCH 8 ", 0) == 0) return WholeMail(8) + tag + " OK done\r\n";
                return tag + " BAD what\r\n";
            });
        CImapAccount account = ScriptedServerAccount(server.Port());
        XJsonValue result;
        ASSERT_TRUE(account.FetchMessages(result, nullptr, nullptr)) << account.GetLastError().str();
        EXPECT_EQ(2u, seen->Count("FETCH "));
        EXPECT_EQ(2, result.GetCount());
        EXPECT_FALSE(account.IsListingComplete()); // the count was not listed: nothing vanished
        for (int i = 0; i < result.GetCount(); ++i) {
            const XJsonValue& entry = result.GetAt(i);
            const CString path =
                GetMailAttachmentPath(uint32_t(entry.Get("id").GetInt()), entry.Get("key").ToString(),
                                      entry.Get("filename").ToString());
            EXPECT_TRUE(std::filesystem::exists(path.str())) << path.str();
        }
        EXPECT_TRUE(m_boxes.Texts().empty());
        account.Disconnect();
    }
}

// A message announced with more bytes than the server sends: the fetch gives up once the server
// has been silent for the connection's time-out, tells the user why, reports the wait while it
// lasts, and tries no further download on the dead connection.
TEST_F(ImapHostile, AMessageShorterThanAnnouncedIsGivenUpAfterTheTimeoutWithAMessage) {
    auto seen = std::make_shared<Seen>();
    ScriptedImapServer server("* OK ready\r\n", [seen](const std::string& tag, const std::string& command) {
        seen->Add(command);
        if (std::string common = Common(tag, command); !common.empty()) return common;
        if (command.rfind("EXAMINE", 0) == 0)
            return "* 2 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
        if (command.rfind("FETCH", 0) == 0) return Listed(1, 7) + Listed(2, 8) + tag + " OK done\r\n";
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
        if (std::string common = Common(tag, command); !common.empty()) return common;
        if (command.rfind("EXAMINE", 0) == 0)
            return "* 1 EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag + " OK [READ-ONLY] ok\r\n";
        if (command.rfind("FETCH", 0) == 0) {
            // The behaviour under test: an answer that takes longer than a slice.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            return Listed(1, 7) + tag + " OK done\r\n";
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
