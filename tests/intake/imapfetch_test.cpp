/*
 * Runs the account's fetch against a Dovecot server on loopback, from the connect to the files
 * left in the temporary folder. A test adds a user with the mails it needs, builds an account for
 * that user and fetches, then compares the entries with the mails put in and, where files matter,
 * with the disk. UIDs follow the order in which mails are added to a folder, so the expected ids
 * are plain numbers from 1. The client's options are process-wide, and m_boxes collects the
 * messages a user would see, so silence can be checked as well as a failure.
 */
#include "dovecotpeer.h"
#include "fetchjson.h"
#include "intake/imapaccount.h"
#include "intake/imapfetchjob.h"
#include "mailfolder.h"
#include "platform/mail/imapclient.h"
#include "platform/sys/codepage.h"
#include "testmails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using testpeer::DovecotPeer;
using testpeer::MailFile;

namespace {
// The file of a program path (program texts are 1252, file names on disk UTF-8).
std::string ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, so comparing it with an attachment's
    // content fails.
    std::ifstream in(cp1252::ToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kPdf = "%PDF-1.4\n" + testmail::Blob('p', 60000);
const std::string kXml = "<Invoice>" + testmail::Blob('x', 30000) + "</Invoice>";

// INBOX: 1 a PDF with an RFC 2231 umlaut name, 2 an XML with an RFC 2047 name, 3 a plain
// mail, 4 a PDF, an XML and a text file.
std::vector<MailFile> InvoiceMails() {
    using testmail::Make;
    using testmail::Part;
    // The position in this list becomes the UID, 1 to 4, which the tests below expect; a mail
    // inserted in front shifts them. Mail 3 and the text file of mail 4 are there to be passed
    // over.
    return {
        {"", Make("Rechnung", "Anbei die Rechnung f=C3=BCr Dezember.",
                  {{"filename*=utf-8''Rechnung%20M%C3%BCller.pdf", "application/pdf", kPdf}})},
        {"", Make("=?utf-8?Q?E-Rechnung_f=C3=BCr_Sie?=", "XML anbei",
                  {{"filename=\"=?utf-8?B?R3LDtsOfZS54bWw=?=\"", "application/xml", kXml}})},
        {"", Make("Nur Text", "Hallo", {})},
        {"", Make("Beides", "Zwei Anh=C3=A4nge",
                  {{"filename=\"a.pdf\"", "application/pdf", kPdf},
                   {"filename=\"b.xml\"", "text/xml", kXml},
                   {"filename=\"c.txt\"", "text/plain", "text"}})},
    };
}

class ImapFetch : public MailFolder {
protected:
    // The options are set anew before each test, so whatever the certificate test leaves in them
    // does not reach the next one.
    void SetUp() override {
        MailFolder::SetUp();
        platform::ImapOptions options;
        options.caFile = DovecotPeer::Instance().CaFile();
        options.ioTimeoutMs = 20000;
        platform::SetDefaultImapOptions(options);
    }
    CImapAccount Account(const std::string& user, bool ssl = true, bool tls = false) {
        CImapAccount a;
        a.m_url = "127.0.0.1";
        a.m_ssl = ssl;
        a.m_tls = tls;
        // STARTTLS begins on the plain port, so the port follows ssl alone.
        a.m_port = ssl ? DovecotPeer::Instance().TlsPort() : DovecotPeer::Instance().PlainPort();
        a.m_user = user.c_str();
        a.m_pw = testpeer::kImapPassword;
        if (!ssl && !tls) a.GrantPlainConsent();
        return a;
    }
};

// One pair of UID and attachment name for each entry, in the order of the result. An entry stands
// for an attachment, not a mail, so a UID can repeat: mail 4 gives 4 with a.pdf and 4 with b.xml.
std::vector<std::pair<std::string, std::string>> Entries(const XJsonValue& result) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < result.GetCount(); ++i)
        out.emplace_back(result.GetAt(i).GetName().str(), result.GetAt(i).Get("filename").ToString().str());
    return out;
}
} // namespace

TEST_F(ImapFetch, ConnectsOverImplicitTlsStartTlsAndPlain) {
    std::string user = DovecotPeer::Instance().AddUser({});
    struct Case {
        bool ssl, tls;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ssl ? "implicit TLS" : c.tls ? "STARTTLS" : "plain");
        CImapAccount account = Account(user, c.ssl, c.tls);
        CStringArray names;
        // There is no Connect before this, so ListFolders has to open the connection itself. A
        // user without mails still has an INBOX.
        ASSERT_TRUE(account.ListFolders(names)) << c.ssl << c.tls << account.GetLastError().str();
        ASSERT_EQ(1, names.GetSize());
        EXPECT_EQ("INBOX", names[0].str());
        EXPECT_TRUE(account.Disconnect());
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ImapFetch, RefusesServersThatFailTheCertificateCheck) {
    std::string user = DovecotPeer::Instance().AddUser({});
    struct Case {
        const char* host;
        bool otherCa, ssl, tls;
    } cases[] = {
        {"127.0.0.1", true, true, false}, // a CA we do not trust
        {"127.0.0.1", true, false, true},
        {"127.0.0.2", false, true, false}, // an address the certificate does not name
        {"127.0.0.2", false, false, true},
    };
    for (const Case& c : cases) {
        platform::ImapOptions options;
        options.caFile = c.otherCa ? DovecotPeer::Instance().OtherCaFile() : DovecotPeer::Instance().CaFile();
        platform::SetDefaultImapOptions(options);
        CImapAccount account = Account(user, c.ssl, c.tls);
        account.m_url = c.host;
        EXPECT_FALSE(account.Connect()) << c.host << c.ssl;
        // Looking for the certificate in the error keeps a refused connection or a failed login
        // from passing as the expected failure.
        EXPECT_NE(std::string::npos, account.GetLastError().str().find("Zertifikat"))
            << account.GetLastError().str();
    }
    EXPECT_EQ(4u, m_boxes.Texts().size());
}

TEST_F(ImapFetch, WrongPasswordFailsWithoutShowingIt) {
    std::string user = DovecotPeer::Instance().AddUser({});
    CImapAccount account = Account(user);
    // The quote and the backslash need escaping in an IMAP quoted string. The searches below look
    // only for the part before them, so they find the password escaped or not.
    account.m_pw = "geheim-\"falsch\\";
    EXPECT_FALSE(account.Connect());
    ASSERT_EQ(1u, m_boxes.Texts().size());
    EXPECT_EQ(std::string::npos, m_boxes.Texts()[0].find("geheim"));
    EXPECT_EQ(std::string::npos, account.GetLastError().str().find("geheim"));
}

TEST_F(ImapFetch, FetchesInvoiceAttachmentsOnceAndLeavesSeenFlagsAlone) {
    auto& peer = DovecotPeer::Instance();
    std::string user = peer.AddUser(InvoiceMails());
    CImapAccount account = Account(user);
    ASSERT_TRUE(account.SelectFolder("INBOX")) << account.GetLastError().str();
    XJsonValue result;
    ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr));
    EXPECT_TRUE(account.IsListingComplete());
    // UID 3 is absent because the plain mail has no attachment, and c.txt because a text file does
    // not qualify. The names are expected as 1252 text, whichever RFC encoded them in the mail.
    const std::vector<std::pair<std::string, std::string>> expected = {{"1", "Rechnung M\xFCller.pdf"},
                                                                       {"2", "Gr\xF6\xDF"
                                                                             "e.xml"},
                                                                       {"4", "a.pdf"},
                                                                       {"4", "b.xml"}};
    EXPECT_EQ(expected, Entries(result));
    const XJsonValue& first = result.GetAt(0);
    EXPECT_EQ(1, first.Get("id").GetInt());
    EXPECT_EQ("rechnung@lieferant.de", first.Get("from").ToString().str());
    EXPECT_EQ("Rechnung", first.Get("subject").ToString().str());
    EXPECT_EQ("Anbei die Rechnung f\xFCr Dezember.", first.Get("message").ToString().str());
    EXPECT_EQ("INBOX", first.Get("folder").ToString().str());
    EXPECT_EQ(10, first.Get("date").ToString().GetLength());
    EXPECT_EQ(5, first.Get("time").ToString().GetLength());
    EXPECT_EQ("E-Rechnung f\xFCr Sie", result.GetAt(1).Get("subject").ToString().str());
    // Files are named by UID, the mailbox's key and the attachment's name.
    const std::string key = first.Get("key").ToString().str();
    EXPECT_EQ(size_t(kMailFileKeyLength), key.size());
    EXPECT_TRUE(kPdf == ReadFile(Tmp("1_" + key + "_Rechnung M\xFCller.pdf")));
    EXPECT_TRUE(kXml == ReadFile(Tmp("2_" + key +
                                     "_Gr\xF6\xDF"
                                     "e.xml")));
    EXPECT_TRUE(kPdf == ReadFile(Tmp("4_" + key + "_a.pdf")));
    EXPECT_TRUE(kXml == ReadFile(Tmp("4_" + key + "_b.xml")));
    EXPECT_FALSE(std::filesystem::exists(Tmp("4_" + key + "_c.txt")));

    // A second fetch finds every file in place: no message is downloaded again.
    uint64_t before = account.GetBytesReceived();
    XJsonValue again;
    ASSERT_TRUE(FetchAsJson(account, again, nullptr, nullptr));
    EXPECT_EQ(expected, Entries(again));
    // Each of the three mails with an invoice carries the PDF, the XML or both, so downloading
    // even one again would bring at least the XML's size. Staying below it leaves room for the
    // listing alone.
    EXPECT_LT(account.GetBytesReceived() - before, kXml.size());
    // The message text comes with the download of a mail, so an entry whose file was already in
    // place has none.
    for (int i = 0; i < again.GetCount(); ++i)
        EXPECT_TRUE(again.GetAt(i).Get("message").ToString().IsEmpty());
    account.Disconnect();

    // The server itself is asked for the flags. Finding uid 4 shows that the output does list the
    // mails, so the missing \Seen is not just an empty answer.
    std::string flags = peer.Doveadm("fetch -u " + user + " 'uid flags' mailbox INBOX all");
    EXPECT_EQ(std::string::npos, flags.find("\\Seen")) << flags;
    EXPECT_NE(std::string::npos, flags.find("uid: 4")) << flags;
}

TEST_F(ImapFetch, FileOfAnotherFolderIsNeverHandedToANewMail) {
    const std::string archived = "%PDF-archiv" + testmail::Blob('a', 2000);
    // Both mails get UID 1 in their folders and carry the same attachment name, so only the
    // mailbox's key keeps their files apart. Without it the visit to Archiv would find the file of
    // the INBOX and return the wrong content.
    std::vector<MailFile> mails = {
        {"", testmail::Make("Eingang", "x", {{"filename=\"r.pdf\"", "application/pdf", kPdf}})},
        {"Archiv", testmail::Make("Archiv", "y", {{"filename=\"r.pdf\"", "application/pdf", archived}})},
    };
    std::string user = DovecotPeer::Instance().AddUser(mails);
    CImapAccount account = Account(user);
    int visit = 0;
    for (const char* folder : {"INBOX", "Archiv", "INBOX"}) {
        ASSERT_TRUE(account.SelectFolder(folder)) << folder << account.GetLastError().str();
        XJsonValue result;
        ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr));
        ASSERT_EQ(1, result.GetCount());
        const std::string file = "1_" + result.GetAt(0).Get("key").ToString().str() + "_r.pdf";
        // visit runs 0, 1, 2: the first two fetches download and so carry a message text, the
        // third finds the INBOX file again and has none.
        EXPECT_TRUE((std::string(folder) == "INBOX" ? kPdf : archived) == ReadFile(Tmp(file))) << folder;
        // Only the first visit of a folder downloads: the other folder's file has a name of its own.
        EXPECT_EQ(visit++ < 2, !result.GetAt(0).Get("message").ToString().IsEmpty()) << folder;
    }
}

TEST_F(ImapFetch, EmptyMailboxGivesAnEmptyCompleteResult) {
    std::string user = DovecotPeer::Instance().AddUser({});
    CImapAccount account = Account(user, false, false);
    XJsonValue result;
    // No folder is selected first: the fetch connects and opens the account's folder by itself. An
    // empty folder is a complete listing, not a failure.
    ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr));
    EXPECT_EQ(0, result.GetCount());
    EXPECT_TRUE(account.IsListingComplete());
}

// Another client (a phone, a web mail) expunges mails between the folder's count and the
// listing (the server answers their numbers as empty mails): the fetch takes what is left,
// without a message; a folder of one mail emptied meanwhile gives nothing.
TEST_F(ImapFetch, MailsExpungedByAnotherClientAfterTheCountAreLeftOut) {
    const struct {
        int mails;
        const char* expunge; // UIDs
        std::vector<int> left;
    } cases[] = {{3, "3", {1, 2}}, {3, "1:2", {3}}, {1, "1", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expunge);
        std::vector<MailFile> mails;
        for (int i = 1; i <= c.mails; ++i)
            mails.push_back({"", testmail::Make("Mail", "Text",
                                                {{"filename=\"r" + std::to_string(i) + ".pdf\"",
                                                  "application/pdf", "%PDF-" + std::to_string(i)}})});
        std::string user = DovecotPeer::Instance().AddUser(mails);
        CImapAccount account = Account(user);
        // Selecting first creates the gap: the folder's count is taken here, and the expunge that
        // follows comes from outside this connection.
        ASSERT_TRUE(account.SelectFolder("INBOX")) << account.GetLastError().str();
        DovecotPeer::Instance().Doveadm("expunge -u " + user + " mailbox INBOX uid " + c.expunge);
        const std::string kept = DovecotPeer::Instance().Doveadm("search -u " + user + " mailbox INBOX all");
        // The search prints a line for each mail left, which tells a failed expunge from a failed
        // fetch. With 1:2 expunged of three mails that is one line, and the fetch must return UID
        // 3, since UIDs do not move up as sequence numbers do.
        ASSERT_EQ(c.left.size(), size_t(std::count(kept.begin(), kept.end(), '\n'))) << kept;
        XJsonValue result;
        ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr)) << account.GetLastError().str();
        std::vector<int> ids;
        for (int i = 0; i < result.GetCount(); ++i) ids.push_back(result.GetAt(i).Get("id").GetInt());
        EXPECT_EQ(c.left, ids);
        account.Disconnect();
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ImapFetch, WorkerDeliversTheResultAndProgress) {
    struct Progress : IFetchProgress {
        void SetRange(int count) override { range = count; }
        void SetPos(int position) override { last = position; }
        // Atomic because the worker sets them and the test thread reads them; -1 tells a bar that
        // was never set from one at 0.
        std::atomic<int> range{-1}, last{-1};
    };
    std::string user = DovecotPeer::Instance().AddUser(InvoiceMails());
    CImapAccount account = Account(user);
    ASSERT_TRUE(account.SelectFolder("INBOX")) << account.GetLastError().str();
    auto progress = std::make_shared<Progress>();
    CImapFetchJob job;
    auto done = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(job.Start(account, progress, [done](BOOL ok) { *done = ok ? 1 : 2; }));
    ASSERT_TRUE(job.Wait(30000));
    CMailFetchResult result;
    BOOL complete = FALSE;
    ASSERT_TRUE(job.TakeResult(result, complete));
    EXPECT_TRUE(complete);
    // Four entries from three mails, since mail 4 brings two. The bar counts mails from 0, so a
    // range of 3 ends at position 2.
    EXPECT_EQ(4, result.GetCount());
    // The bar runs over the three mails with an invoice attachment (the plain mail needs no work).
    EXPECT_EQ(3, progress->range.load());
    EXPECT_EQ(2, progress->last.load());
    EXPECT_FALSE(account.GetBytesReceived()); // the caller's account kept no connection
}

// The bounds of a listing and of an answer never touch a real folder: 1,201 mails (three ranges
// of sequence numbers, the last one short) are all listed under the program's own bounds and
// every attachment is fetched.
TEST_F(ImapFetch, AFolderOfManyMailsIsListedAndFetchedWhole) {
    constexpr int kMails = 1201;
    std::vector<MailFile> mails;
    std::vector<int> withPdf;
    for (int i = 0; i < kMails; ++i) {
        std::vector<testmail::Part> parts;
        // Every 40th mail from 0 to 1200 gets a PDF, 31 in all, so the ranges 1 to 500, 501 to
        // 1000 and 1001 to 1201 each hold some, and the very last mail is one of them. The UID is
        // the index plus 1.
        if (i % 40 == 0) {
            parts.push_back({"filename=\"r" + std::to_string(i) + ".pdf\"", "application/pdf",
                             "%PDF-" + std::to_string(i)});
            withPdf.push_back(i + 1);
        }
        mails.push_back({"", testmail::Make("Mail " + std::to_string(i), "Text", parts)});
    }
    std::string user = DovecotPeer::Instance().AddUser(mails);
    CImapAccount account = Account(user);
    ASSERT_TRUE(account.SelectFolder("INBOX")) << account.GetLastError().str();
    XJsonValue result;
    ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr)) << account.GetLastError().str();
    EXPECT_TRUE(account.IsListingComplete());
    std::vector<int> ids;
    for (int i = 0; i < result.GetCount(); ++i) {
        const XJsonValue& entry = result.GetAt(i);
        ids.push_back(entry.Get("id").GetInt());
        const std::string file = Tmp(std::to_string(ids.back()) + "_" + entry.Get("key").ToString().str() +
                                     "_" + entry.Get("filename").ToString().str());
        // The content names the mail's index, which ties the file to its mail: UID 41 must hold
        // %PDF-40, so a file stored under a wrong UID shows.
        EXPECT_EQ("%PDF-" + std::to_string(ids.back() - 1), ReadFile(file)) << file;
    }
    // Sorting leaves the order of the entries out of this check, while a missing or doubled UID
    // still fails it.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(withPdf, ids);
    EXPECT_TRUE(m_boxes.Texts().empty());
    account.Disconnect();
}
