// The mail fetch over loopback against a dovecot mailbox of 2,000 mails, 500 of them with a
// PDF attachment: the first fetch (headers first, then the 500 messages), a second fetch
// that finds every file in place (counter bytes_second: it must not download any message
// again: it receives no more than the header listing alone plus less than one message), and
// as the reference the naive download of every message whole in the same run (counter
// vs_whole: first fetch time divided by the reference's).
#include "bench/benchtiming.h"
#include "core/programfolders.h"
#include "intake/imapaccount.h"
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
        XJsonValue result;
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
    auto reference = [&](const std::string& items, uint64_t& bytes) {
        platform::ImapClient client;
        platform::ImapMailboxInfo info;
        std::vector<platform::ImapFetched> all;
        if (!client.Connect("127.0.0.1", unsigned(testpeer::DovecotPeer::Instance().TlsPort()),
                            platform::ImapSecurity::ImplicitTls) ||
            !client.Login(box.user, testpeer::kImapPassword) || !client.Examine("INBOX", info) ||
            !client.Fetch("1:*", false, items, all) || all.size() != size_t(kMails))
            state.SkipWithError("reference failed");
        bytes = client.BytesReceived();
    };
    uint64_t bytesWhole = 0, bytesHeaders = 0;
    double whole = bench::MinMs(3, [&] { reference("(UID BODY.PEEK[])", bytesWhole); });
    reference("(UID BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])", bytesHeaders);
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

} // namespace

BENCHMARK_MAIN();
