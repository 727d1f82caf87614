// The mail fetch over loopback against a dovecot mailbox of 2,000 mails, 500 of them with a
// PDF attachment: the first fetch (headers first, then the 500 messages), a second fetch
// that finds every file in place (counter bytes_second: it must not download any message
// again: it receives no more than the header listing alone plus less than one message), and
// as the reference the naive download of every message whole in the same run (counter
// vs_whole: first fetch time divided by the reference's).
// The fetch of a folder of 1,000,000 messages (the most a folder may hold) whose ranges each
// bring back half of their numbers, every listed message with a PDF attachment and everyday
// header fields, from a scripted server on loopback, through what the fetch job runs
// (CImapAccount::SelectFolder and FetchMessages): the peak of the whole fetch (peak_mb), what
// its result keeps once it is done (result_mb) and its time (fetch_s). The server answers each
// download without the message (it went meanwhile): half a million attachment files would
// measure the disk, and a download's memory is gone when the next begins.
#include "bench/benchmemory.h"
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "intake/imapaccount.h"
#include "intake/mailfetchresult.h"
#include "intake/scriptedserver.h"
#include "intake/dovecotpeer.h"
#include "intake/testmails.h"
#include "platform/mail/imapclient.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kMails = 2000;
constexpr int kWithAttachment = 500;
constexpr size_t kPdfBytes = 20000;

struct Mailbox {
    Mailbox() {
        char pattern[] = "/tmp/zulauf-bench-mail-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::create_directories(folder + "/tmp");
        std::filesystem::create_directories(folder + "/daten");
        if (::chdir(folder.c_str()) != 0) return;
        ResetProgramFoldersForTest();
        auto& peer = testpeer::DovecotPeer::Instance();
        platform::ImapOptions options;
        options.caFile = peer.CaFile();
        platform::SetDefaultImapOptions(options);
        std::vector<testpeer::MailFile> mails;
        for (int i = 0; i < kMails; ++i) {
            std::vector<testmail::Part> parts;
            if (i % (kMails / kWithAttachment) == 0)
                parts.push_back({"filename=\"r" + std::to_string(i) + ".pdf\"", "application/pdf",
                                 "%PDF" + testmail::Blob(char(i), kPdfBytes)});
            mails.push_back(
                {"", testmail::Make("Mail " + std::to_string(i), "Text " + std::to_string(i), parts)});
        }
        user = peer.AddUser(mails);
    }
    ~Mailbox() { std::filesystem::remove_all(folder); }
    CImapAccount Account() const {
        CImapAccount a;
        a.m_url = "127.0.0.1";
        a.m_port = testpeer::DovecotPeer::Instance().TlsPort();
        a.m_user = user.c_str();
        a.m_pw = testpeer::kImapPassword;
        return a;
    }
    std::string folder, user;
};

void BM_FetchMailbox2000(benchmark::State& state) {
    static Mailbox box;
    uint64_t bytesFirst = 0, bytesSecond = 0;
    int entries = 0;
    auto fetch = [&](bool clean, uint64_t& bytes) {
        if (clean) {
            std::filesystem::remove_all(box.folder + "/tmp");
            std::filesystem::create_directories(box.folder + "/tmp");
        }
        CImapAccount account = box.Account();
        CMailFetchResult result;
        if (!account.SelectFolder("INBOX") || !account.FetchMessages(result, nullptr, nullptr))
            state.SkipWithError("fetch failed");
        bytes = account.GetBytesReceived();
        entries = result.GetCount();
    };
    for (auto _ : state) fetch(true, bytesFirst);
    double first = bench::MinMs(3, [&] { fetch(true, bytesFirst); });
    double second = bench::MinMs(3, [&] { fetch(false, bytesSecond); });
    // The references: every message downloaded whole, and the header listing alone (what a
    // fetch that finds every file in place cannot avoid).
    auto reference = [&](const std::string& items, platform::ImapClient::Kept kept, uint64_t& bytes) {
        platform::ImapClient client;
        platform::ImapMailboxInfo info;
        size_t listed = 0;
        const auto count = [&](platform::ImapFetched&) { return ++listed > 0; };
        if (!client.Connect("127.0.0.1", unsigned(testpeer::DovecotPeer::Instance().TlsPort()),
                            platform::ImapSecurity::ImplicitTls) ||
            !client.Login(box.user, testpeer::kImapPassword) || !client.Examine("INBOX", info) ||
            !client.Fetch("1:*", false, items, kMails, kept, count) || listed != size_t(kMails))
            state.SkipWithError("reference failed");
        bytes = client.BytesReceived();
    };
    uint64_t bytesWhole = 0, bytesHeaders = 0;
    double whole = bench::MinMs(
        3, [&] { reference("(UID BODY.PEEK[])", platform::ImapClient::Kept::WholeMessages, bytesWhole); });
    reference("(UID BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])",
              platform::ImapClient::Kept::Fields, bytesHeaders);
    if (entries != kWithAttachment) state.SkipWithError("wrong number of entries");
    // One message with its attachment is larger than kPdfBytes: anything below the header
    // listing plus that means no message came again.
    if (bytesSecond >= bytesHeaders + kPdfBytes)
        state.SkipWithError("the second fetch downloaded messages again");
    state.counters["ms_first"] = first;
    state.counters["ms_second"] = second;
    state.counters["ms_whole_reference"] = whole;
    state.counters["vs_whole"] = first / whole;
    state.counters["bytes_first"] = double(bytesFirst);
    state.counters["bytes_second"] = double(bytesSecond);
    state.counters["bytes_headers_reference"] = double(bytesHeaders);
    state.counters["bytes_whole_reference"] = double(bytesWhole);
}
BENCHMARK(BM_FetchMailbox2000)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr uint32_t kListed = 1000000;

// One message as a listing brings it: an invoice from a supplier with its PDF.
std::string ListedInvoice(uint64_t sequence) {
    const std::string n = std::to_string(sequence);
    const std::string header = "Date: Mon, 14 Dec 2026 09:15:00 +0100\r\n"
                               "From: Buchhaltung Muster GmbH <rechnung@muster-gmbh.de>\r\n"
                               "Subject: Ihre Rechnung Nr. 2026-" +
                               n + " vom 14.12.2026\r\n\r\n";
    const std::string name = "Rechnung_2026-" + n + ".pdf";
    return "* " + n + " FETCH (UID " + n +
           " BODYSTRUCTURE ((\"text\" \"plain\" (\"charset\" \"utf-8\") NIL NIL \"quoted-printable\" 812 "
           "21 NIL NIL NIL NIL)(\"application\" \"pdf\" (\"name\" \"" +
           name + "\") NIL NIL \"base64\" 84210 NIL (\"attachment\" (\"filename\" \"" + name +
           "\")) NIL NIL) \"mixed\" (\"boundary\" \"b1\") NIL NIL NIL) BODY[HEADER.FIELDS (DATE FROM "
           "SUBJECT)] {" +
           std::to_string(header.size()) + "}\r\n" + header + ")\r\n";
}

void BM_ListingOfAMillion(benchmark::State& state) {
    testpeer::ScriptedImapServer server(
        "* OK ready\r\n", [](const std::string& tag, const std::string& command) {
            if (std::string login = testpeer::LoginAnswers(tag, command); !login.empty()) return login;
            if (command.rfind("EXAMINE", 0) == 0)
                return "* " + std::to_string(kListed) + " EXISTS\r\n* OK [UIDVALIDITY 9] ok\r\n" + tag +
                       " OK [READ-ONLY] ok\r\n";
            if (command.rfind("UID FETCH ", 0) == 0) return tag + " OK done\r\n";
            if (command.rfind("FETCH ", 0) != 0) return tag + " BAD what\r\n";
            const uint64_t first = std::stoull(command.substr(6));
            const uint64_t last = std::stoull(command.substr(command.find(':') + 1));
            std::string answer;
            for (uint64_t n = first; n <= last; n += 2) answer += ListedInvoice(n);
            return answer + tag + " OK done\r\n";
        });
    char pattern[] = "/tmp/zulauf-bench-million-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::filesystem::create_directories(folder + "/tmp");
    std::filesystem::create_directories(folder + "/daten");
    if (::chdir(folder.c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    ResetProgramFoldersForTest();
    platform::SetDefaultImapOptions(platform::ImapOptions());
    double seconds = 0, kept = 0, peak = 0;
    int entries = 0;
    for (auto _ : state) {
        bench::ResetPeakMemory();
        const double before = bench::StatusMb("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        CImapAccount account;
        account.m_url = "127.0.0.1";
        account.m_port = server.Port();
        account.m_ssl = account.m_tls = FALSE;
        account.m_user = "re";
        account.m_pw = "pw";
        account.GrantPlainConsent();
        CMailFetchResult result;
        if (!account.SelectFolder("INBOX") || !account.FetchMessages(result, nullptr, nullptr))
            state.SkipWithError("fetch failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kept = bench::StatusMb("VmRSS:") - before;
        peak = bench::StatusMb("VmHWM:") - before;
        entries = result.GetCount();
    }
    std::filesystem::remove_all(folder);
    if (entries != int(kListed / 2)) state.SkipWithError("not every listed message fetched");
    state.counters["peak_mb"] = peak;
    state.counters["result_mb"] = kept;
    state.counters["fetch_s"] = seconds;
}
BENCHMARK(BM_ListingOfAMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
