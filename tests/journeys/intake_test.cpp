// Intake: the mail account set on the options page ("E-Mail Konto"), the inbox fetched from a
// real IMAP server (dovecot on loopback, over TLS) with two supplier PDFs that a recognition rule
// knows and one real hybrid e-invoice PDF that the e-invoice service (the loopback HTTPS peer)
// reads, all three taken over as invoices at once; then the bank transactions page over the
// banking product's transaction file, whose payments of two of them are recognised and booked.
// The rule, the company and the bank file are written beforehand with the program's own classes.
#include "journey.h"

#include "core/programfolders.h"
#include "documents/pdfdocumentservices.h"
#include "intake/banking/fundixpaths.h"
#include "intake/banking/umsatz.h"
#include "intake/banking/umsatzbase.h"
#include "peers/httptestpeer.h"
#include "store/documentservices.h"
#include "store/pdftextresult.h"
#include "store/stammdaten.h"
#include "tests/app/einvoicesamples.h"
#include "intake/imapaccount.h"
#include "tests/intake/dovecotpeer.h"
#include "tests/intake/scriptedserver.h"
#include "tests/intake/testmails.h"
#include "tests/intake/umsatztext.h"

#include <QImage>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testpeer::DovecotPeer;
using testpeer::HttpTestPeer;

constexpr journey::Point kSideOptions{83, 562};      // "Einstellungen"
constexpr journey::Point kMailTile{354, 430};        // "E-Mail Konto" on the options page
constexpr journey::Point kAccountServer{914, 484};   // the account dialog's "Postzulauf URL (IMAP)"
constexpr journey::Point kAccountPort{836, 518};     // its "Port"
constexpr journey::Point kAccountUser{914, 554};     // its "Benutzername"
constexpr journey::Point kAccountPassword{914, 588}; // its "Kennwort"
constexpr journey::Point kAccountOk{1110, 686};
constexpr journey::Point kAccountFolderLink{837, 624}; // its folder link ("Postzulauf")
constexpr journey::Point kSideMail{75, 323};           // "Postzulauf"
constexpr journey::Point kFetch{90, 34};               // "Aktualisieren" in the inbox's command bar
constexpr journey::Point kFolderLink{1389, 76};        // the inbox's folder link ("Postzulauf")
constexpr journey::Point kTakeOver{339, 34};           // "Autom. übernehmen"
constexpr journey::Point kSideBank{85, 352};           // "Kontoauszüge"
constexpr journey::Point kAutoBook{228, 34};           // "Autom. buchen" in the bank page's command bar

const char* const kSupplier = "Muster Lieferant GmbH";

std::string SupplierPdf(const std::string& number, const std::string& sum) {
    PdfMaker pdf;
    PageSpec page;
    const std::string lines[] = {kSupplier, "Rechnung Nr.", number, "Datum 10.12.2026",
                                 "Summe " + sum + " EUR"};
    for (size_t i = 0; i < std::size(lines); ++i)
        page.items.push_back({60, 780 - 20.0 * double(i), lines[i], 12});
    pdf.pages.push_back(page);
    return pdf.Build();
}

testpeer::MailFile Mail(const std::string& subject, const std::string& name, const std::string& bytes) {
    return {"", testmail::Make(subject, "Guten Tag,=0D=0Aanbei die Rechnung.",
                               {{"filename=\"" + name + "\"", "application/pdf", bytes}})};
}

class Intake : public Journey {
protected:
    // The supplier, its rule (its number taken from where the sample shows it) and the banking
    // product's variant 1 in `bank`, written in the data folder `home`.
    void Seed(const std::string& home, const std::string& bank, const std::string& sample) {
        ASSERT_TRUE(journey::WriteBook(home, {kSupplier}, {}));
        RegisterPdfDocumentServices();
        PdfTextResult text;
        ASSERT_TRUE(GetDocumentServices()->PdfReadAllText(sample.c_str(), text));
        CPdfRegel rule;
        for (int i = 0; i < text.GetCount(); ++i)
            if (text.GetRun(i) == "MU-2026-17") rule.m_nummerPos = text.GetPosition(i);
        ASSERT_NE(rule.m_nummerPos, 0u);
        rule.m_name = "Muster";
        rule.m_erkennung = "Muster Lieferant";
        rule.m_text = "Wareneingang";
        CVarBase& store = GetMainStore();
        store.Close();
        store.SetPath((home + "/daten/zulauf3.vdt").c_str());
        CFirma firma;
        ASSERT_TRUE(firma.GetNext());
        rule.m_firmaId = int32_t(firma.m_id);
        firma.EndIteration();
        ASSERT_TRUE(store.Insert(rule, TRUE));
        store.Close();

        // The banking product's files are found through the settings of the data folder.
        const std::string here = fs::current_path();
        ASSERT_EQ(::chdir(home.c_str()), 0);
        ResetProgramFoldersForTest();
        fs::create_directories(bank + "/daten/000001");
        std::ofstream(bank + "/daten/000001/umsatz.dat");
        {
            CStammdaten settings;
            settings.SetGlobalInt("UseFundixVersion", 1);
            settings.SetProgramManuell(1, 1);
            settings.SetProgramPath(1, bank.c_str());
            settings.SetGlobal("XRechnungService", HttpTestPeer::Instance().HttpsUrl("").c_str());
        }
        ResetFundixFolders();
        GetUmsatzBase().Reset();
        for (const auto& [amount, purpose] :
             std::vector<std::pair<int, const char*>>{{-119000, "Rechnung MU-2026-17 vom 10.12."},
                                                      {-52987, "RE 471102"},
                                                      {-4200, "Kontofuehrung"}}) {
            CUmsatz u;
            CDate date;
            date.SetToday();
            date.SubtractDays(1);
            u.SetDatum(date);
            u.m_betrag = amount;
            FillUmsatzText(u.m_zweck, purpose);
            FillUmsatzText(u.m_konto, "4711");
            FillUmsatzText(u.m_auftraggeber, kSupplier);
            ASSERT_TRUE(u.Append());
        }
        GetUmsatzBase().Reset();
        ResetFundixFolders();
        ASSERT_EQ(::chdir(here.c_str()), 0);
        ResetProgramFoldersForTest();
    }
};

TEST_F(Intake, MailsFetchedAndTakenOverTheirPaymentsBookedFromTheBank) {
    const std::string hybrid = einvoice::Sample("pdf/EN16931_Einfach.pdf");
    if (hybrid.empty()) GTEST_SKIP() << "no e-invoice samples";
    const std::string home = m_dir / "home", bank = m_dir / "bank";
    const std::string first = SupplierPdf("MU-2026-17", "1.190,00"),
                      second = SupplierPdf("MU-2026-18", "595,00");
    const std::string sample = m_dir / "sample.pdf";
    std::ofstream(sample, std::ios::binary) << first;
    Seed(home, bank, sample);
    if (HasFatalFailure()) return;
    const std::string user =
        DovecotPeer::Instance().AddUser({Mail("Rechnung MU-2026-17", "MU-2026-17.pdf", first),
                                         Mail("Rechnung MU-2026-18", "MU-2026-18.pdf", second),
                                         Mail("E-Rechnung 471102", "471102.pdf", einvoice::Bytes(hybrid))});
    HttpTestPeer::Instance().SetParseHandler([](const std::string&, bool) {
        return testpeer::ParseReply{200, einvoice::kAnswer};
    });
    // The program trusts the IMAP server's and the service's certificates through the system's
    // store that SSL_CERT_FILE names. Both test CAs are called "ca" and the service's certificate
    // names its CA by that name alone, so the service's CA comes first.
    const std::string cas = m_dir / "cas.pem";
    std::ofstream(cas) << einvoice::Bytes(HttpTestPeer::Instance().CaFile()) << "\n"
                       << einvoice::Bytes(DovecotPeer::Instance().CaFile());
    Open(home, {"SSL_CERT_FILE=" + cas});

    ClickAt(kSideOptions);
    ::usleep(1500000);
    Picture("journey-intake-options.png");
    ClickAt(kMailTile);
    const std::string account = Dialog("the mail account dialog");
    Type("re@firma.de"); // the address has the keys
    const std::pair<journey::Point, std::string> fields[] = {
        {kAccountServer, "127.0.0.1"},
        {kAccountPort, std::to_string(DovecotPeer::Instance().TlsPort())},
        {kAccountUser, user},
        {kAccountPassword, testpeer::kImapPassword}};
    for (const auto& [field, text] : fields) {
        ClickAt(field);
        Keys({"ctrl+a"});
        Type(text);
    }
    Picture("journey-intake-account.png");
    ClickAt(kAccountOk);
    ASSERT_TRUE(Closed(account)) << "the account was not taken";

    ClickAt(kSideMail);
    ::usleep(1500000);
    ClickAt(kFetch);
    const std::string progress = WaitForActiveOtherThan(m_main, 5000);
    if (!progress.empty()) {
        EXPECT_TRUE(Closed(progress, m_main, 30000)) << "the fetch did not end";
    }
    ::usleep(1500000);
    Picture("journey-intake-inbox.png");
    ClickAt(kTakeOver);
    ASSERT_TRUE(Answer("the take-over's message", "journey-intake-taken.png"));
    ::usleep(800000);
    Picture("journey-intake-inbox-after.png");

    ClickAt(kSideBank);
    ::usleep(2000000);
    Picture("journey-intake-bank.png");
    ClickAt(kAutoBook);
    ASSERT_TRUE(Answer("the booking question", "journey-intake-book-question.png"));
    ::usleep(1000000);
    Picture("journey-intake-booked.png");
    Close();

    // Three invoices with their documents; the two paid by the bank have their payments.
    struct Expected {
        const char* number;
        const char* company;
        int gross;
        std::vector<int> payments;
        const char* title; // the rule's invoice text; nullptr: not checked
    };
    const Expected expected[] = {{"MU-2026-17", kSupplier, 119000, {119000}, "Wareneingang"},
                                 {"MU-2026-18", kSupplier, 59500, {}, "Wareneingang"},
                                 {"471102", "Lieferant GmbH", 52987, {52987}, nullptr}};
    const journey::StoredBook book = journey::ReadBook(home);
    EXPECT_EQ(book.invoices.size(), std::size(expected));
    for (const Expected& e : expected) {
        const journey::StoredInvoice* z = journey::FindInvoice(book, e.number);
        if (!z) continue;
        EXPECT_EQ(z->company, e.company) << e.number;
        EXPECT_EQ(z->gross, e.gross) << e.number;
        EXPECT_EQ(z->payments, e.payments) << e.number;
        EXPECT_FALSE(z->document.empty()) << e.number;
        EXPECT_TRUE(fs::exists(home + "/pdf/" + z->document)) << e.number;
        if (e.title) {
            EXPECT_EQ(z->title, e.title) << e.number;
        }
    }
}

// "Aktualisieren" in the inbox against a server that trickles its TLS handshake, and the folder
// links of the inbox and of the account dialog against one that trickles its LIST answer, a byte
// every five seconds (never silent for the time-out): the progress dialog opens at once over the
// window and counts the seconds the server is silent, the program answers meanwhile, and
// "Abbrechen" (Escape) ends the fetch or the folder list: the connection is closed and no message
// follows.
TEST_F(Intake, AFetchOrFolderListStuckOnTheServerShowsItsProgressAndEndsOnCancel) {
    struct Peer {
        std::unique_ptr<testpeer::TrickledHandshakeServer> handshake;
        std::unique_ptr<testpeer::TrickledAnswerServer> list;
        testpeer::ScriptedImapServer& Server() { return handshake ? handshake->server : list->server; }
        size_t Pieces() const { return handshake ? handshake->pieces.load() : list->pieces.load(); }
    };
    const struct {
        const char* what;
        journey::Point click;
        bool folders;
        bool inAccountDialog; // else in the inbox
        const char* picture;  // its name's stem
    } cases[] = {
        {"the fetch", kFetch, false, false, "journey-intake-handshake"},
        {"the inbox's folder list", kFolderLink, true, false, "journey-intake-folders"},
        {"the account dialog's folder list", kAccountFolderLink, true, true,
         "journey-intake-account-folders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer;
        if (c.folders)
            peer.list = std::make_unique<testpeer::TrickledAnswerServer>("LIST", 5000);
        else
            peer.handshake = std::make_unique<testpeer::TrickledHandshakeServer>(false, 5000);
        const std::string home = m_dir / (std::string("home-") + c.picture);
        ASSERT_TRUE(journey::WriteBook(home, {}, {}));
        const std::string here = fs::current_path();
        ASSERT_EQ(::chdir(home.c_str()), 0);
        ResetProgramFoldersForTest();
        CImapAccount account;
        account.m_mail = "re@firma.de";
        account.m_url = "127.0.0.1";
        account.m_port = peer.Server().Port();
        account.m_user = "re";
        account.m_pw = "pw";
        account.m_folder = "INBOX";
        if (c.folders) {
            account.m_ssl = FALSE;
            account.GrantPlainConsent();
        }
        const BOOL saved = account.Save();
        ASSERT_EQ(::chdir(here.c_str()), 0);
        ResetProgramFoldersForTest();
        ASSERT_TRUE(saved);
        Open(home);

        std::string window = m_main; // what the progress dialog stands over
        if (c.inAccountDialog) {
            ClickAt(kSideOptions);
            ::usleep(1500000);
            ClickAt(kMailTile);
            window = Dialog("the mail account dialog");
            ASSERT_FALSE(window.empty());
        } else {
            ClickAt(kSideMail);
            ::usleep(1500000);
        }
        ClickAt(c.click);
        const std::string progress = Dialog("the progress dialog", window, 5000);
        ASSERT_FALSE(progress.empty());
        // Two pictures one and three seconds after a byte from the server: the line under the bar
        // has counted on between them, so the program went on painting.
        const size_t before = peer.Pieces();
        for (int i = 0; i < 100 && peer.Pieces() == before; ++i) ::usleep(100000);
        ASSERT_GT(peer.Pieces(), before) << "the server's answer did not go on";
        ::usleep(1500000);
        const QImage first(QString::fromStdString(Picture(std::string(c.picture) + "-1s.png")));
        ::usleep(2000000);
        const QImage later(QString::fromStdString(Picture(std::string(c.picture) + ".png")));
        const QRect dialog = Place(progress) & first.rect();
        ASSERT_FALSE(dialog.isEmpty());
        int changed = 0;
        for (int y = dialog.top(); y <= dialog.bottom(); ++y)
            for (int x = dialog.left(); x <= dialog.right(); ++x)
                changed += first.pixel(x, y) != later.pixel(x, y);
        EXPECT_GT(changed, 0) << "the progress dialog did not change";
        EXPECT_EQ(ActiveWindow(), progress);
        Keys({"Escape"});
        EXPECT_TRUE(Closed(progress, window, 5000)) << "Cancel did not end it";
        // The server sees it at its next byte or the one after (a send to a closed peer fails late).
        EXPECT_TRUE(peer.Server().WaitForClientGone(20000));
        EXPECT_EQ(ActiveWindow(), window) << "a message followed the cancel";
        Picture(std::string(c.picture) + "-cancelled.png");
        if (c.inAccountDialog) {
            Keys({"Escape"});
            EXPECT_TRUE(Closed(window)) << "the account dialog did not close";
        }
        Close();
    }
}

} // namespace
