// The mail fetch over loopback against a dovecot mailbox of 2,000 mails, 500 of them with a
// PDF attachment: the first fetch (headers first, then the 500 messages), a second fetch
// that finds every file in place (counter bytes_second: it must not download any message
// again), and as the reference the naive download of every message whole in the same run
// (counter vs_whole: first fetch time divided by the reference's).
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
    double whole = bench::MinMs(3, [&] {
        platform::ImapClient client;
        platform::ImapMailboxInfo info;
        std::vector<platform::ImapFetched> all;
        if (!client.Connect("127.0.0.1", unsigned(testpeer::DovecotPeer::Instance().TlsPort()),
                            platform::ImapSecurity::ImplicitTls) ||
            !client.Login(box.user, testpeer::kImapPassword) || !client.Examine("INBOX", info) ||
            !client.Fetch("1:*", false, "(UID BODY.PEEK[])", all) || all.size() != size_t(kMails))
            state.SkipWithError("reference failed");
    });
    if (entries != kWithAttachment) state.SkipWithError("wrong number of entries");
    if (bytesSecond >= kPdfBytes * 10) state.SkipWithError("the second fetch downloaded messages again");
    state.counters["ms_first"] = first;
    state.counters["ms_second"] = second;
    state.counters["ms_whole_reference"] = whole;
    state.counters["vs_whole"] = first / whole;
    state.counters["bytes_first"] = double(bytesFirst);
    state.counters["bytes_second"] = double(bytesSecond);
}
BENCHMARK(BM_FetchMailbox2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
