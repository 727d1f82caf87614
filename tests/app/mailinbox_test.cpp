// The mail inbox against a real IMAP server (dovecot on loopback) and the e-invoice service's
// HTTPS peer: the account's plain-login consent, the provider list, equal UIDs in two folders,
// the inbox page's fetch with the progress dialog, the labels of real hybrid PDFs, XRechnung
// files and rule-matched PDFs, a second fill that reads no PDF, the take-over of all mails
// with the payment question, a copy that fails, remove and restore, and the message dialog.
#include "documents/pdfdocumentservices.h"
#include "documents/pdfregel.h"
#include "tests/intake/fetchjson.h"
#include "intake/imapaccount.h"
#include "intake/imapprogressdlg.h"
#include "views/imapdlg.h"
#include "intake/mailmerge.h"
#include "intake/mailproviders.h"
#include "intake/mailrecognition.h"
#include "views/mailsdlg.h"
#include "intake/mailtakeover.h"
#include "intake/mymail.h"
#include "views/nachrichtdlg.h"
#include "intake/xrechnungclient.h"
#include "entry/rechnungdlg.h"
#include "platform/win/menu.h"
#include "platform/win/waitcursor.h"
#include "ui/htmltextctrl.h"
#include "peers/httptestpeer.h"
#include "tests/app/einvoicesamples.h"
#include "platform/mail/imapclient.h"
#include "platform/net/httpclient.h"
#include "store/documentservices.h"
#include "tests/store/countingservices.h"
#include "tests/store/storetest.h"
#include "store/stammdaten.h"
#include "store/zulauf.h"
#include "tests/app/mainframepage.h"
#include "tests/documents/pdfmaker.h"
#include "tests/entry/documentchooser.h"
#include "tests/entry/entryfixture.h"
#include "tests/intake/dovecotpeer.h"
#include "tests/intake/scriptedserver.h"
#include "tests/intake/testmails.h"
#include "core/programfolders.h"
#include "ui/columnwnd.h"
#include "ui/desktopshellui.h"

#include <QCursor>
#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testpeer::DovecotPeer;
using testpeer::HttpTestPeer;
using testpeer::MailFile;
using testpeer::ParseReply;

using einvoice::Bytes;
using einvoice::kAnswer;
using einvoice::Sample;

// A supplier's two-page invoice that the rule "Muster" recognises.
std::string RulePdf(const std::string& number) {
    PdfMaker maker;
    maker.pages.push_back({595,
                           842,
                           {{60, 780, "Muster Lieferant GmbH"},
                            {60, 740, "Rechnung Nr. " + number},
                            {60, 720, "Datum 31.01.2024"},
                            {60, 700, "Summe 1.190,00 EUR"}}});
    maker.pages.push_back({595, 842, {{60, 780, "Seite 2 mit Bedingungen"}}});
    return maker.Build();
}

std::string PlainPdf() {
    PdfMaker maker;
    maker.pages.push_back({595, 842, {{60, 780, "Ein Prospekt ohne Rechnung"}}});
    return maker.Build();
}

MailFile Mail(const std::string& folder, const std::string& subject, const std::string& name,
              const std::string& type, const std::string& bytes) {
    return {folder, testmail::Make(subject, "Hallo,=0D=0Aanbei <b>die</b> Rechnung.",
                                   {{"filename=\"" + name + "\"", type, bytes}})};
}

class MailTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (Sample("pdf/EN16931_Einfach.pdf").empty()) GTEST_SKIP() << "no e-invoice samples";
        GetMailStore().Close();
        RegisterPdfDocumentServices();
        counting = std::make_unique<CountingDocumentServices>(GetDocumentServices());
        SetDocumentServices(counting.get());
        m_trust.emplace();
        SetXRechnungServiceHost(HttpTestPeer::Instance().HttpsUrl("").c_str());
        SetXRechnungClientFactory([] { return std::make_unique<XRechnungClient>(); });
        HttpTestPeer::Instance().SetParseHandler([](const std::string&, bool pdf) {
            std::string body = kAnswer;
            if (pdf) body.insert(body.size() - 1, R"(,"pdf":"JVBERi0xLjQK")");
            return ParseReply{200, body};
        });
        platform::ImapOptions options;
        options.caFile = DovecotPeer::Instance().CaFile();
        options.ioTimeoutMs = 20000;
        platform::SetDefaultImapOptions(options);
        company = StoreCompany(10001, "Muster Lieferant GmbH");
        CPdfRegel rule;
        rule.m_name = "Muster";
        rule.m_erkennung = "Muster Lieferant";
        rule.m_firmaId = int32_t(company);
        rule.m_autoBezahlt = 1;
        rule.m_zahlart = 1;
        ASSERT_TRUE(GetMainStore().Insert(rule, TRUE));
        ruleId = rule.m_id;
        CStammdaten().SetGlobal("RulesChanged", "2000-01-01 00:00:00");
    }
    void TearDown() override {
        SetDocumentServices(nullptr);
        RegisterPdfDocumentServices();
        HttpTestPeer::Instance().SetParseHandler(nullptr);
        SetXRechnungClientFactory(nullptr);
        SetXRechnungServiceHost("");
        m_trust.reset();
        GetMailStore().Close();
        EntryTest::TearDown();
    }
    CImapAccount Account(const std::string& user, bool ssl = true) {
        CImapAccount a;
        a.m_mail = "re@firma.de";
        a.m_url = "127.0.0.1";
        a.m_ssl = ssl;
        a.m_port = ssl ? DovecotPeer::Instance().TlsPort() : DovecotPeer::Instance().PlainPort();
        a.m_user = user.c_str();
        a.m_pw = testpeer::kImapPassword;
        return a;
    }
    // Fetches a folder of the account and merges it, as the inbox does.
    void FetchAndMerge(CImapAccount& account, const char* folder) {
        ASSERT_TRUE(account.SelectFolder(folder));
        XJsonValue result;
        ASSERT_TRUE(FetchAsJson(account, result, nullptr, nullptr));
        MergeFetchResult(result, folder, account.IsListingComplete());
        account.Disconnect();
    }
    std::vector<uint32_t> MailIds() {
        std::vector<uint32_t> out;
        CMyMail mail;
        while (mail.GetNext()) out.push_back(mail.m_id);
        return out;
    }
    static void Load(CMyMail& mail, uint32_t id) { ASSERT_TRUE(GetMailStore().LoadById(mail, id)); }

    std::optional<testpeer::TrustedPeerLimits> m_trust;
    std::unique_ptr<CountingDocumentServices> counting;
    uint32_t company = 0, ruleId = 0;
};

TEST_F(MailTest, EMailAddressesAreCheckedByTheirForm) {
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        {"re@firma.de", true},
        {"a.b+c@mail.example.com", true},
        {"re@firma", false},
        {"re@@firma.de", false},
        {"r e@firma.de", false},
        {"re@fir_ma.de", false},
        {"", false},
        {"a@b@c.de", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
}

TEST_F(MailTest, APlainLoginNeedsTheConsentForThatServerAndUser) {
    std::string user = DovecotPeer::Instance().AddUser({});
    CImapAccount account = Account(user, false);
    EXPECT_FALSE(account.Connect());
    EXPECT_TRUE(Shown("Anmeldung abgelehnt"));
    account.GrantPlainConsent();
    EXPECT_TRUE(account.Connect());
    account.Disconnect();
    // The consent is stored with the account and holds only for that user.
    CImapAccount back;
    back.FromJsonText(account.ToJsonText());
    EXPECT_TRUE(back.HasPlainConsent());
    back.m_user = "jemand";
    EXPECT_FALSE(back.HasPlainConsent());
}

TEST_F(MailTest, TheProviderListComesWithAGetOverHttps) {
    CStammdaten().SetGlobal("MailProviderHost", HttpTestPeer::Instance().HttpsUrl("").c_str());
    HttpTestPeer::Instance().SetProviderList(
        R"([{"name":"Post & Co","imap":{"url":"imap.post.de","port":"993","ssl":"1","tls":0}},)"
        R"({"name":"Netz","imap":{"url":"mail.netz.de","port":143,"ssl":0,"tls":1}}])");
    XJsonValue list;
    ASSERT_TRUE(FetchMailProviders(list));
    ASSERT_EQ(list.GetCount(), 2);
    CString url;
    int port = 0, ssl = 0, tls = 0;
    ApplyMailProvider(list.GetAt(0), url, port, ssl, tls);
    EXPECT_EQ(url, "imap.post.de");
    EXPECT_EQ(port, 993);
    EXPECT_EQ(ssl, 1); // the text "1" switches SSL on
    EXPECT_EQ(tls, 0);
    EXPECT_EQ(HttpTestPeer::Instance().ProviderMethods().back(), "GET");
    HttpTestPeer::Instance().SetProviderList("kein JSON");
    EXPECT_FALSE(FetchMailProviders(list));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MailTest, EqualUidsOfTwoFoldersKeepTheirOwnAttachments) {
    const std::string a = RulePdf("A-1"), b = RulePdf("B-2");
    std::string user =
        DovecotPeer::Instance().AddUser({Mail("", "Eins", "rechnung.pdf", "application/pdf", a),
                                         Mail("Archiv", "Zwei", "rechnung.pdf", "application/pdf", b)});
    CImapAccount account = Account(user);
    FetchAndMerge(account, "INBOX");
    FetchAndMerge(account, "Archiv");
    std::vector<uint32_t> ids = MailIds();
    ASSERT_EQ(ids.size(), 2u);
    CMyMail first, second;
    Load(first, ids[0]);
    Load(second, ids[1]);
    EXPECT_EQ(first.m_uid, second.m_uid); // both UID 1
    EXPECT_NE(first.GetAttachmentPath(), second.GetAttachmentPath());
    EXPECT_EQ(first.m_fileKey.GetLength(), kMailFileKeyLength);
    for (const CMyMail* m : {&first, &second})
        EXPECT_EQ(Bytes(m->GetAttachmentPath().str()), m->m_folder == "INBOX" ? a : b) << m->m_folder.str();
    // A record of an earlier version (no key) keeps the old file name.
    CMyMail old;
    old.m_uid = "1";
    old.m_fileName = "rechnung.pdf";
    EXPECT_EQ(old.GetAttachmentPath(), GetTempFolderPath("1_rechnung.pdf"));
}

TEST_F(MailTest, TakeOverDecisions) {
    const std::string hybrid = Sample("pdf/EN16931_Einfach.pdf");
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "Regel", "muster.pdf", "application/pdf", RulePdf("R-1")),
        Mail("", "Hybrid", "zugferd.pdf", "application/pdf", Bytes(hybrid)),
    });
    CImapAccount account = Account(user);
    FetchAndMerge(account, "INBOX");
    CDateTime rules;
    CStammdaten().GetRulesChanged(rules);
    std::vector<uint32_t> ids = MailIds();
    ASSERT_EQ(ids.size(), 2u);
    for (uint32_t id : ids) {
        CMyMail m;
        Load(m, id);
        EXPECT_TRUE(RecognizeMail(m, rules));
        EXPECT_EQ(m.m_label, id == ids[0] ? "Muster" : kLabelZugferd);
        EXPECT_FALSE(RecognizeMail(m, rules)) << "examined once per rules change";
    }

    // The rule's payment is booked only after the user's yes.
    struct Case {
        bool confirm;
        int payments;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        CMyMail mail;
        Load(mail, ids[0]);
        int asked = 0;
        CMailTakeOver takeOver([&](const CMyMail& m, const CString& rule, const CZulauf&) {
            ++asked;
            EXPECT_EQ(m.m_from, "rechnung@lieferant.de");
            EXPECT_EQ(rule, "Muster");
            return c.confirm;
        });
        if (!c.confirm) {
            // The attachment stays for the second case: the copy is made to fail once.
            fs::remove_all("pdf");
            std::ofstream("pdf") << "kein Ordner";
        }
        ASSERT_TRUE(takeOver.Prepare(mail) && takeOver.Commit() == 1);
        EXPECT_EQ(asked, 1);
        CZulauf invoice;
        ASSERT_TRUE(GetMainStore().LoadById(invoice, takeOver.m_invoiceId));
        EXPECT_EQ(invoice.m_zahlungen.GetCount(), c.payments);
        EXPECT_EQ(uint32_t(invoice.m_firmaId), company);
        EXPECT_EQ(invoice.m_dokument.IsEmpty(), !c.confirm);
        // A failed copy keeps the attachment and says so; a good one removes it.
        EXPECT_EQ(fs::exists(mail.GetAttachmentPath().str()), !c.confirm);
        EXPECT_EQ(Shown("Dokument nicht"), true);
        if (!c.confirm) {
            fs::remove("pdf");
            fs::create_directories("pdf");
        } else {
            EXPECT_EQ(Bytes(invoice.GetDocumentPath().str()).substr(0, 5), "%PDF-");
        }
        CMyMail stored;
        ASSERT_TRUE(GetMailStore().LoadById(stored, mail.m_id));
        EXPECT_EQ(stored.m_deleted, 1);
    }

    // A rule that no longer loads makes nothing.
    CPdfRegel rule;
    ASSERT_TRUE(GetMainStore().LoadById(rule, ruleId));
    ASSERT_TRUE(rule.Delete());
    CMyMail ruleMail;
    Load(ruleMail, ids[0]);
    ruleMail.m_deleted = 0;
    std::ofstream(ruleMail.GetAttachmentPath().str(), std::ios::binary) << RulePdf("R-1");
    CMailTakeOver noRule([](const CMyMail&, const CString&, const CZulauf&) { return true; });
    EXPECT_FALSE(noRule.Prepare(ruleMail));
    EXPECT_EQ(noRule.Commit(), 0);
    EXPECT_EQ(ruleMail.m_deleted, 0);

    // The hybrid PDF goes through the service and keeps its bytes as the document.
    CMyMail zugferd;
    Load(zugferd, ids[1]);
    CMailTakeOver hybridTake(nullptr);
    ASSERT_TRUE(hybridTake.Prepare(zugferd) && hybridTake.Commit() == 1);
    CZulauf invoice;
    ASSERT_TRUE(GetMainStore().LoadById(invoice, hybridTake.m_invoiceId));
    EXPECT_EQ(invoice.m_nummer, "471102");
    EXPECT_EQ(Bytes(invoice.GetDocumentPath().str()), Bytes(hybrid));
    EXPECT_EQ(invoice.m_dokument, "zugferd.pdf");
}

// The invoices of many mails are stored in one transaction: when it fails, no invoice is
// stored, the documents copied for it are gone again and every mail stays new with its file.
TEST_F(MailTest, ATakeOverOfManyMailsStoresAllOrNone) {
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "Regel 1", "muster1.pdf", "application/pdf", RulePdf("R-1")),
        Mail("", "Regel 2", "muster2.pdf", "application/pdf", RulePdf("R-2")),
        Mail("", "Prospekt", "prospekt.pdf", "application/pdf", PlainPdf()),
    });
    CImapAccount account = Account(user);
    FetchAndMerge(account, "INBOX");
    const std::vector<uint32_t> ids = MailIds();
    ASSERT_EQ(ids.size(), 3u);
    auto invoices = [] {
        int n = 0;
        CZulauf z;
        while (z.GetNext()) ++n;
        return n;
    };
    fs::create_directories("pdf");
    auto files = [] { return std::distance(fs::directory_iterator("pdf"), fs::directory_iterator()); };
    const auto before = files();
    auto documents = [&] { return files() - before; };
    auto prepareAll = [&](CMailTakeOver& takeOver) {
        int prepared = 0;
        for (uint32_t id : ids) {
            CMyMail mail;
            Load(mail, id);
            prepared += takeOver.Prepare(mail);
        }
        return prepared;
    };
    CMailTakeOver takeOver([](const CMyMail&, const CString&, const CZulauf&) { return false; });
    ASSERT_EQ(prepareAll(takeOver), 2) << "the leaflet gives no invoice";
    EXPECT_EQ(documents(), 2) << "the documents are copied before the commit";
    {
        GetMainStore().ReleaseFile();
        FailingWrites failing("zulauf3.vdt-journal");
        EXPECT_EQ(takeOver.Commit(), -1);
        GetMainStore().ReleaseFile();
    }
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(Shown("zulauf3.vdt"));
    for (uint32_t id : ids) {
        CMyMail mail;
        Load(mail, id);
        EXPECT_EQ(mail.m_new, 1);
        EXPECT_EQ(mail.m_deleted, 0);
        EXPECT_TRUE(fs::exists(mail.GetAttachmentPath().str()));
    }

    // Again without the fault: both are stored with their documents, their mails taken.
    ASSERT_EQ(prepareAll(takeOver), 2);
    EXPECT_EQ(takeOver.Commit(), 2);
    ASSERT_EQ(takeOver.m_invoiceIds.size(), 2u);
    EXPECT_EQ(invoices(), 2);
    EXPECT_EQ(documents(), 2);
    for (uint32_t id : takeOver.m_invoiceIds) {
        CZulauf z;
        ASSERT_TRUE(GetMainStore().LoadById(z, id));
        EXPECT_TRUE(fs::exists(z.GetDocumentPath().str()));
    }
    for (uint32_t id : ids) {
        CMyMail mail;
        Load(mail, id);
        const bool leaflet = mail.m_fileName == "prospekt.pdf";
        EXPECT_EQ(mail.m_deleted, leaflet ? 0 : 1) << mail.m_fileName.str();
        EXPECT_EQ(fs::exists(mail.GetAttachmentPath().str()), leaflet) << mail.m_fileName.str();
    }
}

TEST_F(MailTest, TheMessageDialogShowsTheBodyAsTextAndRecordsItsButton) {
    struct BodyCase {
        const char* body;
        const char* markup;
    } bodies[] = {
        {"a<br>b", "a<br>b"},
        {"a\r\nb", "a<br>b"},
        {"<script>x</script> & mehr", "scriptx/script &amp; mehr"},
    };
    for (const BodyCase& c : bodies) EXPECT_EQ(CNachrichtDlg::BodyMarkup(c.body), c.markup) << c.body;

    struct Case {
        int button;
        int deleted;
        int remove, takeOver, newRule;
        INT_PTR result;
    } cases[] = {
        {CNachrichtDlg::kRemove, 0, 1, 0, 0, IDOK},
        {IDOK, 0, 0, 1, 0, IDOK},
        {CNachrichtDlg::kNewRule, 1, 0, 0, 1, IDOK},
        {IDCANCEL, 1, 0, 0, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        CMyMail mail;
        mail.m_from = "a@b.de";
        mail.m_subject = "<Rechnung>";
        mail.m_deleted = c.deleted;
        bool takeOverEnabled = false;
        Inside([&] {
            auto* dlg = OpenDialog<CNachrichtDlg>();
            ASSERT_NE(dlg, nullptr);
            takeOverEnabled = dlg->GetDlgItem(IDOK)->IsWindowEnabled();
            if (c.button == IDCANCEL)
                QTest::keyClick(platform::win::FrameWidgetOf(dlg->m_hWnd), Qt::Key_Escape);
            else
                Click(dlg, c.button);
        });
        CNachrichtDlg dlg(mail, &mainWnd);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(takeOverEnabled, c.deleted == 0);
        EXPECT_EQ(dlg.m_remove, c.remove);
        EXPECT_EQ(dlg.m_takeOver, c.takeOver);
        EXPECT_EQ(dlg.m_newRule, c.newRule);
    }
}

TEST_F(MailTest, TheAccountDialogChecksItsFieldsAndWarnsBeforeAPlainLogin) {
    struct Case {
        const char* what;
        const char* mail;
        const char* port;
        bool ssl;
        int plainAnswer; // the warning's answer, 0 when none is expected
        bool ok;
    } cases[] = {
        {"port 1143 is a port", "re@firma.de", "1143", true, 0, true},
        {"port 0 is refused", "re@firma.de", "0", true, 0, false},
        {"an address without a dot", "re@firma", "993", true, 0, false},
        {"plain, refused", "re@firma.de", "143", false, IDCANCEL, false},
        {"plain, agreed", "re@firma.de", "143", false, IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        if (c.plainAnswer) answers.push_back(c.plainAnswer);
        Inside([&] {
            auto* dlg = OpenDialog<ImapDlg>();
            ASSERT_NE(dlg, nullptr);
            Type(dlg, ImapDlg::kMail, c.mail);
            Type(dlg, ImapDlg::kUrl, "imap.firma.de");
            Type(dlg, ImapDlg::kPort, c.port);
            if (!c.ssl) Click(dlg, ImapDlg::kSsl);
            Type(dlg, ImapDlg::kUser, "re");
            Click(dlg, IDOK);
            QTimer::singleShot(300, [dlg] {
                if (::IsWindow(dlg->m_hWnd)) dlg->EndDialog(IDABORT);
            });
        });
        CImapAccount account;
        account.Reset();
        const BOOL ok = account.EditDialog(&mainWnd);
        EXPECT_EQ(ok != FALSE, c.ok);
        EXPECT_EQ(Shown("Unverschl"), c.plainAnswer != 0);
        if (c.ok) {
            EXPECT_EQ(account.m_port, std::atoi(c.port));
            EXPECT_EQ(account.m_url, "imap.firma.de");
            EXPECT_EQ(account.HasPlainConsent() != FALSE, !c.ssl);
        }
    }
}

// Runs `keys` in the next menu that opens (a menu left open ends after a few seconds); `opened`
// first, when given.
void KeysInNextMenu(std::vector<Qt::Key> keys, std::function<void()> opened = nullptr) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [keys, tries, poll, opened] {
        if (platform::win::OpenMenuWindows().empty()) {
            if (++*tries < 200) QTimer::singleShot(20, *poll);
            return;
        }
        if (opened) opened();
        for (Qt::Key k : keys)
            QTest::keyClick(platform::win::FrameWidgetOf(platform::win::OpenMenuWindows().back()), k);
    };
    QTimer::singleShot(0, *poll);
    QTimer::singleShot(6000, [] { ::EndMenu(); });
}

// A click on the link of a markup control.
void ClickLink(CWnd* dlg, int id) {
    auto* link = dynamic_cast<CHtmlTextCtrl*>(dlg->GetDlgItem(id));
    ASSERT_NE(link, nullptr);
    link->UpdateWindow(); // the link's place is known once it was painted
    for (int i = 0; i < 50 && link->GetLinkAreas().GetSize() == 0; ++i) QTest::qWait(20);
    ASSERT_GT(link->GetLinkAreas().GetSize(), 0);
    const RECT& r = link->GetLinkAreas().GetRect(link->GetLinkAreas().GetSize() - 1);
    Click(dlg, id, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

TEST_F(MailTest, TheAccountDialogsProviderListAndFolderPicker) {
    CStammdaten().SetGlobal("MailProviderHost", HttpTestPeer::Instance().HttpsUrl("").c_str());
    HttpTestPeer::Instance().SetProviderList(
        R"([{"name":"Post","imap":{"url":"imap.post.de","port":143,"ssl":0,"tls":1}},)"
        R"({"name":"Test","imap":{"url":"127.0.0.1","port":)" +
        std::to_string(DovecotPeer::Instance().TlsPort()) + R"(,"ssl":"1","tls":0}}])");
    std::string user =
        DovecotPeer::Instance().AddUser({Mail("Archiv", "Alt", "a.pdf", "application/pdf", PlainPdf())});
    const size_t requests = HttpTestPeer::Instance().ProviderMethods().size();
    CImapAccount account;
    account.m_mail = "re@firma.de";
    account.m_user = user.c_str();
    account.m_pw = testpeer::kImapPassword;
    std::vector<std::string> shownFolders;
    Inside([&] {
        auto* dlg = OpenDialog<ImapDlg>();
        ASSERT_NE(dlg, nullptr);
        // The second provider (after the separator) sets server, port, SSL and TLS.
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        ClickLink(dlg, ImapDlg::kHint);
        QTest::qWait(50);
        // The folders of the server; the second entry is chosen.
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        ClickLink(dlg, ImapDlg::kFolderLink);
        QTest::qWait(50);
        for (INT_PTR i = 0; i < dlg->m_folders.GetSize(); ++i)
            shownFolders.push_back(dlg->m_folders[i].str());
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(account.EditDialog(&mainWnd));
    EXPECT_EQ(account.m_url, "127.0.0.1");
    EXPECT_EQ(account.m_port, DovecotPeer::Instance().TlsPort());
    EXPECT_TRUE(account.m_ssl);
    EXPECT_FALSE(account.m_tls);
    EXPECT_EQ(account.m_mail, "re@firma.de"); // the rest stays as it was
    EXPECT_EQ(HttpTestPeer::Instance().ProviderMethods().size(), requests + 1);
    ASSERT_EQ(shownFolders.size(), 2u);
    EXPECT_EQ(std::string(account.m_folder.str()), shownFolders[1]);
    EXPECT_EQ(GetFolderDisplayName("INBOX"), "Postzulauf");
}

// A server that lists two folders, for the folder pickers; `listing` runs when it is asked.
std::string ListingServer(const std::string& tag, const std::string& command,
                          const std::function<void()>& listing) {
    if (command.rfind("CAPABILITY", 0) == 0) return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
    if (command.rfind("LIST", 0) == 0) {
        listing();
        return "* LIST () \"/\" INBOX\r\n* LIST () \"/\" Archiv\r\n" + tag + " OK done\r\n";
    }
    if (command.rfind("LOGOUT", 0) == 0) return "* BYE\r\n" + tag + " OK done\r\n";
    return tag + " OK done\r\n";
}

// The cursor over the program's windows: the wait cursor, or -1 when the windows' own show.
int ShownCursor() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

// A listing server whose answer takes a while; `waitsAtList` gets the wait cursors standing then.
auto SlowListing(std::atomic<int>& waitsAtList) {
    return [&waitsAtList](const std::string& tag, const std::string& command) {
        return ListingServer(tag, command, [&waitsAtList] {
            waitsAtList = platform::win::WaitCursorCount();
            ::usleep(300000);
        });
    };
}

// Looks every 20 ms for the progress dialog until `stop` and notes the heading it shows.
void WatchProgressHeading(std::shared_ptr<std::string> heading, std::shared_ptr<bool> stop) {
    if (*stop) return;
    if (auto* dlg = OpenDialog<ImapProgressDlg>()) {
        CString text;
        dlg->GetDlgItemText(ImapProgressDlg::kHeading, text);
        *heading = text.str();
    }
    QTimer::singleShot(20, [heading, stop] { WatchProgressHeading(heading, stop); });
}

// While the provider list is fetched the wait cursor stands; the server lists its folders on a
// worker under the progress dialog (its own heading, no wait cursor: the window goes on). The
// plain-login warning before and the menus after show the ordinary cursor.
TEST_F(MailTest, TheAccountDialogAsksTheServersUnderTheWaitCursorAndTheProgressDialog) {
    std::atomic<int> waitsAtProviders{-1}, waitsAtList{-1};
    testpeer::ScriptedImapServer server("* OK ready\r\n", SlowListing(waitsAtList));
    auto heading = std::make_shared<std::string>();
    auto stop = std::make_shared<bool>(false);
    WatchProgressHeading(heading, stop);
    CStammdaten().SetGlobal("MailProviderHost", HttpTestPeer::Instance().HttpsUrl("").c_str());
    HttpTestPeer::Instance().SetProviderList(R"([{"name":"Test","imap":{"url":"127.0.0.1","port":)" +
                                             std::to_string(server.Port()) + R"(,"ssl":0,"tls":0}}])");
    HttpTestPeer::Instance().OnProviderRequest([&] { waitsAtProviders = platform::win::WaitCursorCount(); });
    std::vector<int> cursorAtMenus;
    int cursorAtWarning = 0;
    const auto answer = CUniBoxDlg::InitHook();
    CUniBoxDlg::InitHook() = [&, answer](CUniBoxDlg* box) {
        cursorAtWarning = ShownCursor();
        answer(box);
    };
    answers = {IDOK}; // the plain login is agreed to
    CImapAccount account;
    account.m_mail = "re@firma.de";
    account.m_user = "re";
    account.m_pw = "pw";
    std::vector<std::string> folders;
    Inside([&] {
        auto* dlg = OpenDialog<ImapDlg>();
        ASSERT_NE(dlg, nullptr);
        const auto note = [&] { cursorAtMenus.push_back(ShownCursor()); };
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Return}, note);
        ClickLink(dlg, ImapDlg::kHint);
        QTest::qWait(50);
        KeysInNextMenu({Qt::Key_Escape}, note);
        ClickLink(dlg, ImapDlg::kFolderLink);
        QTest::qWait(50);
        for (INT_PTR i = 0; i < dlg->m_folders.GetSize(); ++i) folders.push_back(dlg->m_folders[i].str());
        Click(dlg, IDCANCEL);
    });
    account.EditDialog(&mainWnd);
    *stop = true;
    HttpTestPeer::Instance().OnProviderRequest(nullptr);
    CUniBoxDlg::InitHook() = answer;
    EXPECT_EQ(waitsAtProviders.load(), 1);
    EXPECT_EQ(waitsAtList.load(), 0);
    EXPECT_NE(heading->find("Ordner des Postfachs abrufen"), std::string::npos) << *heading;
    EXPECT_EQ(cursorAtWarning, -1);
    EXPECT_EQ(cursorAtMenus, (std::vector<int>{-1, -1}));
    EXPECT_EQ(folders, (std::vector<std::string>{"INBOX", "Archiv"}));
    EXPECT_EQ(platform::win::WaitCursorCount(), 0);
}

// ---- The inbox page in the main window -----------------------------------------------------------

class MailPageTest : public MainFramePageTest<MailTest> {
protected:
    void SetUp() override {
        MailTest::SetUp();
        if (IsSkipped()) return;
        MailsTab() = 0;
        OpenFrame(1100, 700);
        Pump();
    }
    void TearDown() override {
        CloseFrame();
        MailTest::TearDown();
    }
    CMailsDlg* OpenInbox() {
        frame->ShowPage(10, FALSE);
        Pump();
        return Shown<CMailsDlg>();
    }
    // Saves the plain account of "re" on the local server at `port`, its folder INBOX and the
    // plain login agreed to, and opens the inbox; nullptr (the failure reported) when either fails.
    CMailsDlg* OpenInboxAt(int port) {
        CImapAccount account = Account("re", false);
        account.m_port = port;
        account.m_folder = "INBOX";
        account.GrantPlainConsent();
        const bool saved = account.Save();
        EXPECT_TRUE(saved);
        return saved ? OpenInbox() : nullptr;
    }
    // A click on the page's folder link.
    void ClickFolderLink(CMailsDlg* page) {
        auto* link = dynamic_cast<CHtmlTextCtrl*>(page->GetDlgItem(CMailsDlg::kFolderLink));
        ASSERT_NE(link, nullptr);
        link->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        ASSERT_GT(link->GetLinkAreas().GetSize(), 0);
        const RECT r = link->GetLinkAreas().GetRect(0);
        Click(link->m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Each message box from now on goes into `boxes` and is pictured under the name `picture`
    // holds at that moment before it is answered with OK; RestoreBoxes ends that.
    void PictureEachBox(const std::string& picture) {
        m_boxAnswer = CUniBoxDlg::InitHook();
        CUniBoxDlg::InitHook() = [this, &picture](CUniBoxDlg* box) {
            boxes.push_back(box->m_text.GetString());
            HWND window = box->m_hWnd;
            const std::string path = TestBuildFolder() + "/" + picture;
            QTimer::singleShot(0, [box, window, path] {
                box->RedrawWindow(nullptr, nullptr,
                                  RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                QCoreApplication::processEvents();
                platform::win::SaveWindowPicture(window, path.c_str());
                box->EndDialog(IDOK);
            });
        };
    }
    void RestoreBoxes() { CUniBoxDlg::InitHook() = m_boxAnswer; }
    std::remove_reference_t<decltype(CUniBoxDlg::InitHook())> m_boxAnswer;
    // The connection's silence time-out and the folder list's deadline, without a least pace.
    static void UseFolderListBounds(int ioTimeoutMs, int connectLimitMs) {
        platform::ImapOptions options = platform::GetDefaultImapOptions();
        options.ioTimeoutMs = ioTimeoutMs;
        options.connectLimitMs = connectLimitMs;
        options.minBytesPerSecond = 0;
        platform::SetDefaultImapOptions(options);
    }
    // Looks at the progress dialog from now on until its waiting line shows; then keeps that
    // line and the dialog's caption and takes its picture under `picture`.
    void WatchWaitingLine(std::string& waiting, std::string& caption, const std::string& picture) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&waiting, &caption, picture, poll] {
            if (auto* dlg = OpenDialog<ImapProgressDlg>()) {
                CString text;
                dlg->GetDlgItemText(ImapProgressDlg::kWaiting, text);
                if (!text.IsEmpty()) {
                    waiting = text.str();
                    CString title;
                    dlg->GetWindowText(title);
                    caption = title.str();
                    dlg->RedrawWindow(nullptr, nullptr,
                                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    QCoreApplication::processEvents();
                    platform::win::SaveWindowPicture(dlg->m_hWnd,
                                                     (TestBuildFolder() + "/" + picture).c_str());
                    return;
                }
            }
            QTimer::singleShot(50, *poll);
        };
        QTimer::singleShot(0, *poll);
    }
    // Runs the page's fetch; the progress dialog ends by itself.
    void Fetch(CMailsDlg* page) {
        page->SendMessage(WM_COMMAND, 32938, 0);
        for (int i = 0; i < 20; ++i) Pump();
    }
    std::vector<std::string> Column(CMailsDlg* page, int column) {
        std::vector<std::string> out;
        for (int r = 0; r < page->m_list.GetItemCount(); ++r)
            out.push_back(page->m_list.GetCellText(r, column).str());
        return out;
    }
};

TEST_F(MailPageTest, FetchLabelsTakeOverRemoveAndRestore) {
    const std::string hybrid = Sample("pdf/EN16931_Einfach.pdf");
    const std::string xml = Sample("xrechnung/01.01a-INVOICE_ubl.xml");
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "Regel <1>", "muster.pdf", "application/pdf", RulePdf("R-1")),
        Mail("", "Hybrid", "zugferd.pdf", "application/pdf", Bytes(hybrid)),
        Mail("", "XML", "x.xml", "application/xml", Bytes(xml)),
        Mail("", "Prospekt", "prospekt.pdf", "application/pdf", PlainPdf()),
    });
    CImapAccount account = Account(user);
    account.m_folder = "INBOX";
    ASSERT_TRUE(account.Save());
    CMailsDlg* page = OpenInbox();
    ASSERT_NE(page, nullptr);
    Fetch(page);
    ASSERT_EQ(page->m_list.GetItemCount(), 4);
    std::vector<std::string> labels = Column(page, 4);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"<b>", "<b><green>Muster", "<b><green>XRechnung",
                                                "<b><green>Zugferd"}));
    EXPECT_NE(Column(page, 1)[0].find("&lt;"), std::string::npos) << "subjects are escaped";
    EXPECT_EQ(page->m_list.m_totals->GetCellText(4), "3 erkannt");

    // A second fill reads no PDF.
    const int reads = counting->reads;
    EXPECT_EQ(reads, 3);
    page->FillList();
    EXPECT_EQ(counting->reads, reads);
    EXPECT_TRUE(SavePicture("postzulauf.png"));
    // The selected XRechnung row, its label readable on the selection colour.
    for (int r = 0; r < page->m_list.GetItemCount(); ++r)
        if (page->m_list.GetCellText(r, 4).Find("XRechnung") >= 0) page->m_list.SelectOnly(r);
    Pump();
    EXPECT_TRUE(SavePicture("postzulauf-selected.png"));

    // A file that stands where the XML's rendering would go is never written over.
    std::string beside;
    {
        CMyMail mail;
        while (mail.GetNext())
            if (mail.m_fileName == "x.xml") beside = mail.GetAttachmentPath().str();
        mail.EndIteration();
    }
    ASSERT_FALSE(beside.empty());
    beside = beside.substr(0, beside.size() - 4) + ".pdf";
    std::ofstream(beside) << "Anhang";

    // All recognised mails become invoices; the rule's payment is refused in the question.
    answers.push_back(IDNO);
    page->SendMessage(WM_COMMAND, 32942, 0);
    Pump();
    EXPECT_EQ(Bytes(beside), "Anhang");
    EXPECT_TRUE(EntryTest::Shown("Es wurden 3 neue Rechnungen"));
    EXPECT_TRUE(EntryTest::Shown("Automatische Zahlung"));
    ASSERT_EQ(page->m_list.GetItemCount(), 1);
    int invoices = 0, payments = 0;
    CZulauf z;
    while (z.GetNext()) {
        ++invoices;
        payments += z.m_zahlungen.GetCount();
        EXPECT_FALSE(z.m_dokument.IsEmpty());
    }
    EXPECT_EQ(invoices, 3);
    EXPECT_EQ(payments, 0);

    // Remove the last one, restore it from the second tab.
    page->m_list.SelectOnly(0);
    page->SendMessage(WM_COMMAND, 32936, 0);
    EXPECT_EQ(page->m_list.GetItemCount(), 0);
    MailsTab() = 1;
    page->FillList();
    EXPECT_EQ(page->m_list.GetItemCount(), 4);
    for (int r = 0; r < page->m_list.GetItemCount(); ++r)
        if (page->m_list.GetCellText(r, 3).Find("prospekt") >= 0) page->m_list.SelectOnly(r);
    page->SendMessage(WM_COMMAND, 32946, 0);
    EXPECT_EQ(page->m_list.GetItemCount(), 3);
    MailsTab() = 0;
    page->FillList();
    EXPECT_EQ(page->m_list.GetItemCount(), 1);

    // A second fetch adds nothing: every UID is known.
    Fetch(page);
    EXPECT_EQ(page->m_list.GetItemCount(), 1);
}

// E-invoices with the e-invoice service set and without it (as the program ships), by both
// roads into the invoice dialog: a double click on the mail, and "Datei wählen" in the dialog
// with the mail's file. With the service an e-invoice fills the fields; without it the dialog
// keeps the document for typing, its note says nothing was recognised and a message says why
// and where the address is set. A PDF that a rule recognises is filled by the rule either way.
// Without the service "Autom. übernehmen" leaves the e-invoice mails and says why, and a kept
// document is stored with the invoice typed by hand; with the service the rest is taken over.
TEST_F(MailPageTest, EInvoicesWithAndWithoutTheServiceByEveryRoad) {
    const std::string hybrid = Sample("pdf/EN16931_Einfach.pdf");
    const std::string xml = Sample("xrechnung/01.01a-INVOICE_ubl.xml");
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "XML", "x.xml", "application/xml", Bytes(xml)),
        Mail("", "Hybrid", "zugferd.pdf", "application/pdf", Bytes(hybrid)),
        Mail("", "Regel", "muster.pdf", "application/pdf", RulePdf("R-1")),
    });
    CImapAccount account = Account(user);
    account.m_folder = "INBOX";
    ASSERT_TRUE(account.Save());
    int asked = 0; // requests the service answered
    HttpTestPeer::Instance().SetParseHandler([&asked](const std::string&, bool pdf) {
        ++asked;
        std::string body = kAnswer;
        if (pdf) body.insert(body.size() - 1, R"(,"pdf":"JVBERi0xLjQK")");
        return ParseReply{200, body};
    });
    const std::string serviceUrl = HttpTestPeer::Instance().HttpsUrl("");
    CMailsDlg* page = OpenInbox();
    ASSERT_NE(page, nullptr);
    Fetch(page);
    ASSERT_EQ(page->m_list.GetItemCount(), 3);
    // The same files where the file dialog starts.
    const std::string documents = dir / "home/Documents";
    fs::create_directories(documents);
    std::map<std::string, std::string> attachment; // the mail's file by its name
    for (int r = 0; r < page->m_list.GetItemCount(); ++r) {
        CMyMail mail;
        Load(mail, uint32_t(page->m_list.GetItemData(r)));
        attachment[mail.m_fileName.str()] = mail.GetAttachmentPath().str();
        fs::copy_file(mail.GetAttachmentPath().str(), documents + "/" + mail.m_fileName.str());
    }
    HomeFolder home(dir / "home");
    CDesktopShellUi shell;
    shell.Register();

    const auto rowOf = [page](const std::string& file) {
        for (int r = 0; r < page->m_list.GetItemCount(); ++r)
            if (page->m_list.GetCellText(r, 3).str().find(file) != std::string::npos) return r;
        return -1;
    };
    const auto doubleClick = [page](int row) {
        RECT r{};
        page->m_list.GetItemRect(row, &r, LVIR_BOUNDS);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* list = platform::win::ClientWidgetOf(page->m_list.m_hWnd);
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, at);
    };
    // What the dialog shows once its analysis is done and the message it posts (if any) was
    // answered: the boxes shown since `before`.
    struct Seen {
        std::string company, pending, note;
        bool noteShown = false, xmlKept = false;
        std::vector<std::string> said;
    };
    const auto look = [&](CRechnungDlg* dlg, size_t before, bool wantsBox) {
        if (wantsBox) PumpUntil([&] { return boxes.size() > before; }, 10000);
        Pump();
        Seen seen;
        seen.company = dlg->FirmaId ? CFirmenCache::GetName(dlg->FirmaId).str() : "";
        seen.pending = dlg->PendingSource.str();
        seen.note = dlg->RecognitionText().str();
        seen.noteShown = dlg->GetDlgItem(CRechnungDlg::kRecognition)->IsWindowVisible();
        seen.xmlKept = !dlg->XmlText.IsEmpty();
        seen.said.assign(boxes.begin() + long(before), boxes.end());
        return seen;
    };

    struct Case {
        const char* file;
        bool service;
        const char* company; // "" = none: left for typing
        bool rendered;       // the pending document is the service's rendering, else the file
        const char* note;    // "" = the note is hidden
        bool xmlKept;
        bool said; // the message why the e-invoice was not read
    };
    const Case cases[] = {
        {"x.xml", true, "Lieferant GmbH", true, "", true, false},
        {"zugferd.pdf", true, "Lieferant GmbH", false, "", true, false},
        {"muster.pdf", true, "Muster Lieferant GmbH", false, "Muster", false, false},
        {"x.xml", false, "", false, "nicht automatisch erkannt", true, true},
        {"zugferd.pdf", false, "", false, "nicht automatisch erkannt", true, true},
        {"muster.pdf", false, "Muster Lieferant GmbH", false, "Muster", false, false},
    };
    for (const Case& c : cases) {
        SetXRechnungServiceHost(c.service ? serviceUrl.c_str() : "");
        const std::string picture =
            std::string("rechnung-") + (c.service ? "mit" : "ohne") + "-dienst-" + c.file;
        for (const bool chooser : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (c.service ? " with" : " without") + " the service" +
                         (chooser ? ", Datei wählen" : ", double click"));
            const std::string source = chooser ? documents + "/" + c.file : attachment[c.file];
            const int askedBefore = asked;
            const size_t before = boxes.size();
            Seen seen;
            bool opened = false;
            WhenDialogOpens<CRechnungDlg>([&](CRechnungDlg* dlg) {
                ASSERT_NE(dlg, nullptr);
                opened = true;
                if (chooser) {
                    EXPECT_TRUE(ChooseThroughDocumentMenu(dlg, source));
                    PumpUntil([&] { return !dlg->PendingSource.IsEmpty(); }, 30000);
                }
                seen = look(dlg, before, c.said);
                if (!chooser)
                    EXPECT_TRUE(platform::win::ClientWidgetOf(dlg->m_hWnd)
                                    ->grab()
                                    .toImage()
                                    .save(PicturePath((picture + ".png").c_str())));
                dlg->EndDialog(IDCANCEL);
            });
            if (chooser) {
                CZulauf fresh;
                EXPECT_FALSE(fresh.CreateNew(page));
            } else {
                const int row = rowOf(c.file);
                ASSERT_GE(row, 0);
                doubleClick(row);
                PumpUntil([&] { return opened; }, 30000);
                Pump();
            }
            ASSERT_TRUE(opened);
            EXPECT_EQ(seen.company, c.company);
            if (c.rendered)
                EXPECT_TRUE(seen.pending != source && seen.pending.size() > 4 &&
                            seen.pending.substr(seen.pending.size() - 4) == ".pdf")
                    << seen.pending;
            else
                EXPECT_EQ(seen.pending, source) << "the document is kept";
            EXPECT_EQ(seen.noteShown, *c.note != '\0');
            if (*c.note) EXPECT_NE(seen.note.find(c.note), std::string::npos) << seen.note;
            EXPECT_EQ(seen.xmlKept, c.xmlKept);
            ASSERT_EQ(seen.said.size(), c.said ? 1u : 0u) << (seen.said.empty() ? "" : seen.said[0]);
            if (c.said) {
                EXPECT_NE(seen.said[0].find("<h1>E-Rechnung nicht gelesen</h1>"), std::string::npos);
                EXPECT_NE(seen.said[0].find("<b>Einstellungen</b>, <b>E-Rechnungen</b>"), std::string::npos);
            }
            EXPECT_EQ(asked > askedBefore, c.service && c.xmlKept) << "the service is asked only when set";
        }
    }
    EXPECT_EQ(page->m_list.GetItemCount(), 3) << "a cancelled dialog takes no mail";

    // "Autom. übernehmen" without the service: the rule's mail becomes an invoice, the two
    // e-invoice mails stay and the user learns why.
    SetXRechnungServiceHost("");
    boxes.clear();
    page->SendMessage(WM_COMMAND, 32942, 0);
    Pump();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes[boxes.size() - 2].find("Es wurde 1 neue Rechnung"), std::string::npos);
    EXPECT_NE(boxes.back().find("<h1>E-Rechnungen nicht \xFC"
                                "bernommen</h1>"),
              std::string::npos);
    EXPECT_NE(boxes.back().find("<b>Einstellungen</b>, <b>E-Rechnungen</b>"), std::string::npos);
    EXPECT_EQ(page->m_list.GetItemCount(), 2);
    EXPECT_EQ(rowOf("muster.pdf"), -1);

    // The kept hybrid PDF is stored with the invoice the user typed.
    boxes.clear();
    WhenDialogOpens<CRechnungDlg>([&](CRechnungDlg* dlg) {
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(boxes.size(), 1u) << "the message why comes first";
        Type(dlg, CRechnungDlg::kCompany, "10001");
        Type(dlg, CRechnungDlg::kNumber, "471102");
        Type(dlg, CRechnungDlg::kDate, "05.03.2018");
        Type(dlg, CRechnungDlg::kGross, "529,87");
        ::Click(dlg, IDOK);
        if (!PumpUntil([dlg] { return !dlg->IsWindowVisible(); }, 10000)) {
            ADD_FAILURE() << "OK left the dialog open: " << (boxes.empty() ? "" : boxes.back());
            dlg->EndDialog(IDCANCEL);
        }
    });
    doubleClick(rowOf("zugferd.pdf"));
    PumpUntil([&] { return page->m_list.GetItemCount() == 1; }, 10000);
    EXPECT_EQ(rowOf("zugferd.pdf"), -1) << (boxes.empty() ? "" : boxes.back());
    bool typedStored = false;
    CZulauf z;
    while (z.GetNext())
        if (z.m_nummer == "471102") {
            typedStored = true;
            EXPECT_EQ(z.GetBrutto(), 52987);
            EXPECT_EQ(Bytes(z.GetDocumentPath().str()), Bytes(hybrid)) << "the mail's PDF is its document";
        }
    z.EndIteration();
    EXPECT_TRUE(typedStored);

    // With the address set the XML mail becomes an invoice.
    SetXRechnungServiceHost(serviceUrl.c_str());
    boxes.clear();
    page->SendMessage(WM_COMMAND, 32942, 0);
    Pump();
    EXPECT_TRUE(EntryTest::Shown("Es wurde 1 neue Rechnung")) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(page->m_list.GetItemCount(), 0);
    shell.Unregister();
}

TEST_F(MailPageTest, OneMailBecomesAnInvoiceThroughTheInvoiceDialog) {
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "Regel", "muster.pdf", "application/pdf", RulePdf("R-7")),
    });
    CImapAccount account = Account(user);
    account.m_folder = "INBOX";
    ASSERT_TRUE(account.Save());
    CMailsDlg* page = OpenInbox();
    ASSERT_NE(page, nullptr);
    Fetch(page);
    ASSERT_EQ(page->m_list.GetItemCount(), 1);
    page->m_list.SelectOnly(0);
    CString company;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        company = CFirmenCache::GetName(dlg->FirmaId);
        Type(dlg, 1013, "R-7");
        ::Click(dlg, IDOK);
    });
    page->SendMessage(WM_COMMAND, 32783, 0);
    Pump();
    EXPECT_EQ(company, "Muster Lieferant GmbH");
    EXPECT_EQ(page->m_list.GetItemCount(), 0);
    CZulauf z;
    ASSERT_TRUE(z.GetNext()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(z.m_nummer, "R-7");
    EXPECT_FALSE(z.m_dokument.IsEmpty());
    z.EndIteration();
}

TEST_F(MailPageTest, TheFolderPickerSwitchesTheInboxToAnotherFolder) {
    std::string user = DovecotPeer::Instance().AddUser({
        Mail("", "Eingang", "e.pdf", "application/pdf", PlainPdf()),
        Mail("Archiv", "Archiviert", "a.pdf", "application/pdf", PlainPdf()),
    });
    CImapAccount account = Account(user);
    account.m_folder = "INBOX";
    ASSERT_TRUE(account.Save());
    CMailsDlg* page = OpenInbox();
    ASSERT_NE(page, nullptr);
    Fetch(page);
    ASSERT_EQ(Column(page, 1), std::vector<std::string>{"<b>Eingang"});
    // The menu lists the server's folders ("Postzulauf" for the inbox); "Archiv" is chosen.
    std::vector<std::string> listed;
    {
        CImapAccount probe = Account(user);
        CStringArray names;
        ASSERT_TRUE(probe.ListFolders(names));
        for (INT_PTR i = 0; i < names.GetSize(); ++i) listed.push_back(names[i].str());
    }
    const auto archiv = std::find(listed.begin(), listed.end(), "Archiv");
    ASSERT_NE(archiv, listed.end());
    std::vector<Qt::Key> keys(size_t(archiv - listed.begin()) + 1, Qt::Key_Down);
    keys.push_back(Qt::Key_Return);
    KeysInNextMenu(keys);
    ClickFolderLink(page);
    ASSERT_EQ(page->m_folders.GetSize(), INT_PTR(listed.size()));
    EXPECT_EQ(page->m_folder, "Archiv");
    CImapAccount stored;
    stored.Load();
    EXPECT_EQ(stored.m_folder, "Archiv");
    EXPECT_EQ(page->m_list.GetItemCount(), 0); // nothing fetched from there yet
    Fetch(page);
    EXPECT_EQ(Column(page, 1), std::vector<std::string>{"<b>Archiviert"});
}

// A server that announces a message longer than it sends: the progress dialog counts the
// seconds of silence under its bar, the fetch gives up after the connection's time-out with a
// message, and nothing is merged.
TEST_F(MailPageTest, TheFetchShowsItWaitsForASilentServerAndGivesUpWithAMessage) {
    testpeer::ScriptedImapServer server("* OK ready\r\n", testpeer::StopsInTheMiddleOfAMail);
    platform::ImapOptions options = platform::GetDefaultImapOptions();
    options.ioTimeoutMs = 4000;
    platform::SetDefaultImapOptions(options);
    CMailsDlg* page = OpenInboxAt(server.Port());
    ASSERT_NE(page, nullptr);

    std::string waiting, caption;
    WatchWaitingLine(waiting, caption, "imap-warten.png");
    const auto start = std::chrono::steady_clock::now();
    Fetch(page);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(options.ioTimeoutMs));
    EXPECT_NE(waiting.find("Warten auf den Server... ("), std::string::npos) << waiting;
    EXPECT_NE(waiting.find(" von 4 Sekunden)"), std::string::npos) << waiting;
    EXPECT_EQ(caption, "E-Mails abrufen");
    EXPECT_TRUE(EntryTest::Shown("Abruf abgebrochen"));
    EXPECT_TRUE(EntryTest::Shown("4 Sekunden lang nichts mehr gesendet"));
    EXPECT_EQ(page->m_list.GetItemCount(), 0);
    EXPECT_TRUE(server.WaitForClientGone(10000));
}

// Servers that never stop answering, through the inbox's fetch: a count no folder holds, a
// listing of one mail a range, a download that trickles, one that flows without end and a listing
// flooded with flag updates nobody asked for each end the fetch with their message in the inbox's
// message box; the stored mail is as before (not removed as vanished, still marked new) and no
// attachment file is left.
TEST_F(MailPageTest, TheFetchGivesUpOnAServerThatNeverStopsAnswering) {
    platform::ImapOptions options = platform::GetDefaultImapOptions();
    options.ioTimeoutMs = 2000;
    options.answerLimitMs = 3000;
    platform::SetDefaultImapOptions(options);
    CMyMail known;
    known.m_uid = "5";
    known.m_folder = "INBOX";
    known.m_new = 1;
    known.m_subject = "Bekannt";
    ASSERT_TRUE(GetMailStore().Insert(known, TRUE));
    std::string picture;
    PictureEachBox(picture);
    const struct {
        testpeer::Endless kind;
        const char* picture;
        const char* says;
    } cases[] = {
        {testpeer::Endless::HugeCount, "imap-zu-viele.png",
         "Der Server meldet 4000000000 Nachrichten im Ordner INBOX. Mehr als 1000000 Nachrichten "
         "in einem Ordner kann das Programm nicht abrufen"},
        {testpeer::Endless::OnePerRange, "imap-luecke.png",
         "Der Server meldet 1000000 Nachrichten, hat von den Nachrichten 1 bis 500 aber nur 1 geliefert."},
        {testpeer::Endless::TrickledMail, "imap-zu-langsam.png",
         "Der Server sendet so langsam, dass der Abruf nicht zu Ende k\xE4me "
         "(im Mittel weniger als 1024 Byte je Sekunde)."},
        {testpeer::Endless::EndlessMail, "imap-zu-lange.png",
         "Eine Antwort des Servers hat l\xE4nger als 3 Sekunden gedauert."},
        {testpeer::Endless::FloodedListing, "imap-zu-viel.png",
         "Der Server hat auf eine Anfrage weit mehr gesendet, als erfragt war."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        boxes.clear();
        picture = c.picture;
        testpeer::EndlessServer peer(c.kind);
        CMailsDlg* page = OpenInboxAt(peer.server.Port());
        ASSERT_NE(page, nullptr);
        Fetch(page);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(EntryTest::Shown("<h1>Abruf abgebrochen</h1>"));
        EXPECT_TRUE(EntryTest::Shown(c.says)) << boxes[0];
        // Each but the first, which asks for another folder, says the fetch took nothing over.
        const bool saysNothingTaken = EntryTest::Shown("es wurde nichts \xFC"
                                                       "bernommen");
        EXPECT_EQ(saysNothingTaken, c.kind != testpeer::Endless::HugeCount);
        EXPECT_TRUE(peer.server.WaitForClientGone(10000));
        EXPECT_EQ(MailIds(), std::vector<uint32_t>{known.m_id});
        CMyMail after;
        Load(after, known.m_id);
        EXPECT_EQ(after.m_new, 1);
        EXPECT_EQ(Column(page, 1), std::vector<std::string>{"<b>Bekannt"});
        const fs::path tmp = GetTempFolderPath("").str();
        std::error_code error;
        for (fs::directory_iterator it(tmp, error), end; !error && it != end; it.increment(error))
            EXPECT_NE(it->path().extension(), ".pdf") << it->path();
    }
    RestoreBoxes();
}

// The folder picker's progress dialog says what it does, and its waiting line counts against the
// bound that ends the list: a LIST answer that falls silent after its first bytes, the folder
// list's deadline (3 s) shorter than the silence time-out (4 s), ends at the deadline.
TEST_F(MailPageTest, TheFolderListSaysWhatItDoesAndTheLimitThatEndsIt) {
    UseFolderListBounds(4000, 3000);
    std::string picture = "imap-ordner-abgebrochen.png";
    PictureEachBox(picture);
    testpeer::TrickledAnswerServer server("LIST", 5000);
    CMailsDlg* page = OpenInboxAt(server.server.Port());
    ASSERT_NE(page, nullptr);
    std::string waiting, caption;
    WatchWaitingLine(waiting, caption, "imap-ordner-warten.png");
    ClickFolderLink(page);
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(caption, "Ordner des Postfachs abrufen");
    // The limit is what is left of the deadline when the silence began: 3 s, or less on a slow
    // machine; never the silence time-out.
    const size_t von = waiting.find(" von ");
    ASSERT_NE(von, std::string::npos) << waiting;
    const int limit = std::atoi(waiting.c_str() + von + 5);
    EXPECT_GE(limit, 1) << waiting;
    EXPECT_LE(limit, 3) << waiting;
    EXPECT_NE(waiting.find(" Sekunden)"), std::string::npos) << waiting;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(EntryTest::Shown("Die Verbindung zum Server und die Liste seiner Ordner kamen in 3 Sekunden "
                                 "nicht zustande."))
        << boxes[0];
    EXPECT_EQ(page->m_folders.GetSize(), 0);
    EXPECT_TRUE(server.server.WaitForClientGone(10000));
    RestoreBoxes();
}

// The inbox's folder picker against servers that would hold it: a LIST answer trickled a byte
// every 200 ms (a pace the least pace lets through) ends at the folder list's deadline, folder
// names sent as literals of 50 MB end once the list brings more than any mailbox's; each with its
// message in the inbox's message box, the page's folder and list as before.
TEST_F(MailPageTest, TheFolderPickerGivesUpOnAServerThatHoldsIt) {
    UseFolderListBounds(1000, 3000);
    std::string picture;
    PictureEachBox(picture);
    const struct {
        bool trickled; // else the names of 50 MB
        const char* picture;
        const char* says;
    } cases[] = {
        {true, "imap-ordner-zu-lange.png",
         "Die Verbindung zum Server und die Liste seiner Ordner kamen in 3 Sekunden nicht zustande."},
        {false, "imap-ordner-zu-viel.png",
         "Der Server hat auf die Frage nach seinen Ordnern weit mehr gesendet, als ein Postfach an Ordnern "
         "hat."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        boxes.clear();
        picture = c.picture;
        std::unique_ptr<testpeer::TrickledAnswerServer> trickled;
        std::unique_ptr<testpeer::EndlessServer> endless;
        if (c.trickled)
            trickled = std::make_unique<testpeer::TrickledAnswerServer>("LIST", 200);
        else
            endless = std::make_unique<testpeer::EndlessServer>(testpeer::Endless::HugeFolderNames);
        testpeer::ScriptedImapServer& server = c.trickled ? trickled->server : endless->server;
        CMailsDlg* page = OpenInboxAt(server.Port());
        ASSERT_NE(page, nullptr);
        ClickFolderLink(page);
        for (int i = 0; i < 20; ++i) Pump();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(EntryTest::Shown("<h1>Ordner nicht abgerufen</h1>"));
        EXPECT_TRUE(EntryTest::Shown(c.says)) << boxes[0];
        EXPECT_EQ(page->m_folders.GetSize(), 0);
        EXPECT_EQ(page->m_folder, "INBOX");
        EXPECT_TRUE(server.WaitForClientGone(10000));
    }
    RestoreBoxes();
}

// The inbox's folder picker asks the server on a worker under the progress dialog, without a
// wait cursor; its menu shows the ordinary one.
TEST_F(MailPageTest, TheFolderPickerAsksTheServerUnderTheProgressDialog) {
    std::atomic<int> waitsAtList{-1};
    testpeer::ScriptedImapServer server("* OK ready\r\n", SlowListing(waitsAtList));
    auto heading = std::make_shared<std::string>();
    auto stop = std::make_shared<bool>(false);
    WatchProgressHeading(heading, stop);
    CMailsDlg* page = OpenInboxAt(server.Port());
    ASSERT_NE(page, nullptr);
    int cursorAtMenu = 0;
    KeysInNextMenu({Qt::Key_Escape}, [&] { cursorAtMenu = ShownCursor(); });
    ClickFolderLink(page);
    *stop = true;
    EXPECT_EQ(waitsAtList.load(), 0);
    EXPECT_NE(heading->find("Ordner des Postfachs abrufen"), std::string::npos) << *heading;
    EXPECT_EQ(cursorAtMenu, -1);
    EXPECT_EQ(page->m_folders.GetSize(), 2);
    EXPECT_EQ(platform::win::WaitCursorCount(), 0);
    EXPECT_EQ(ShownCursor(), -1);
}

} // namespace
