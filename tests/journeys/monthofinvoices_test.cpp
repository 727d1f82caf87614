// A month of invoices on a fresh data folder: five suppliers made from the invoice dialog by
// typing their names, ten invoices typed at one rate and at several rates, with discount and due
// dates; a supplier's PDF that no rule knows, on which a rule is made in the rule editor (the
// company chosen in the chooser that its OK opens), so that the rule fills that invoice and the
// supplier's next PDF; a real hybrid e-invoice PDF whose attached XML the e-invoice service
// (played by the loopback HTTP peer) reads; then the open-invoices list sorted by a click on a
// header and searched from the side bar.
#include "journey.h"
#include "peers/httptestpeer.h"
#include "store/stammdaten.h"
#include "tests/app/einvoicesamples.h"

#include <set>

namespace {

using journey::TypedInvoice;

const char* const kSommer = "Druckerei Sommer KG";
const char* const kKlein = "B\xC3\xBCrobedarf Klein GmbH"; // typed as UTF-8, stored in the code page
const char* const kWagner = "Elektro Wagner OHG";
const char* const kHansen = "Spedition Hansen";
const char* const kStadtwerke = "Stadtwerke Nordheim";

// The hand-typed invoices of the month, in the order they are entered.
const TypedInvoice kTyped[] = {
    {kSommer, "Flyer", "DS-1001", "01.12.2026", "15.12.2026", "238,00", {}, false},
    {kKlein, "Papier und Toner", "BK-501", "02.12.2026", "", "119,00", {}, true},
    {kWagner, "Leuchten", "EW-77", "03.12.2026", "", nullptr, {"10,00", "100,00", "200,00"}, false},
    {kHansen, "Fracht", "SH-2026-12", "04.12.2026", "18.12.2026", "595,00", {}, false},
    {kStadtwerke, "Strom Dezember", "SW-4711", "05.12.2026", "20.12.2026", "178,50", {}, false},
    {kKlein, "Ordner", "BK-502", "06.12.2026", "", "47,60", {}, true},
    {kWagner, "Kabel", "EW-78", "07.12.2026", "", "89,25", {}, false},
    {kHansen, "Lagerung", "SH-2026-13", "08.12.2026", "", nullptr, {"", "50,00", "100,00"}, false},
    {kStadtwerke, "Wasser", "SW-4712", "09.12.2026", "23.12.2026", "64,20", {}, false},
    {kWagner, "Reparatur", "EW-79", "10.12.2026", "", "1190,00", {}, false},
};

// Expected after storing: gross in cents, due day (0: not checked), discount in hundredths,
// title (nullptr: not checked).
struct Expected {
    const char* number;
    const char* company;
    int gross;
    int dueDay;
    int discount;
    const char* title = nullptr;
};
const Expected kExpected[] = {
    {"DS-1001", "Druckerei Sommer KG", 23800, 15, 0},
    {"BK-501", "B\xFCrobedarf Klein GmbH", 11900, 0, 200},
    {"EW-77", "Elektro Wagner OHG", 35500, 0, 0},
    {"SH-2026-12", "Spedition Hansen", 59500, 18, 0},
    {"SW-4711", "Stadtwerke Nordheim", 17850, 20, 0},
    {"BK-502", "B\xFCrobedarf Klein GmbH", 4760, 0, 200},
    {"EW-78", "Elektro Wagner OHG", 8925, 0, 0},
    {"SH-2026-13", "Spedition Hansen", 17250, 0, 0},
    {"SW-4712", "Stadtwerke Nordheim", 6420, 23, 0},
    {"EW-79", "Elektro Wagner OHG", 119000, 0, 0},
    // From the rule: its invoice text, 7 days to pay; from the service's reading of the e-invoice.
    {"DS-1002", "Druckerei Sommer KG", 35700, 18, 0, "Drucksachen"},
    {"DS-1003", "Druckerei Sommer KG", 47600, 19, 0, "Drucksachen"},
    {"471102", "Lieferant GmbH", 52987, 4, 0},
};

constexpr journey::Point kRuleNumber{1200, 512}; // the rule editor's "Rechnungs-Nr."

class MonthOfInvoices : public Journey {};

TEST_F(MonthOfInvoices, TypedInvoicesARuleMadeOnASampleAnEInvoiceTheListSortedAndSearched) {
    const std::string home = m_dir / "home";
    const std::string pdfs = m_dir / "post";
    std::filesystem::create_directories(pdfs);
    const std::string first =
        journey::WriteInvoicePdf(pdfs + "/sommer-1002.pdf", {"Druckerei Sommer KG", "Rechnung Nr.", "DS-1002",
                                                             "Datum 11.12.2026", "Summe 357,00 EUR"});
    const std::string second =
        journey::WriteInvoicePdf(pdfs + "/sommer-1003.pdf", {"Druckerei Sommer KG", "Rechnung Nr.", "DS-1003",
                                                             "Datum 12.12.2026", "Summe 476,00 EUR"});
    // The e-invoice service's address as its settings key holds it; the program trusts the
    // peer's certificate through the system's store that SSL_CERT_FILE names.
    const std::string hybrid = einvoice::Sample("pdf/EN16931_Einfach.pdf");
    ASSERT_FALSE(hybrid.empty()) << "no e-invoice samples";
    testpeer::HttpTestPeer::Instance().SetParseHandler([](const std::string&, bool) {
        return testpeer::ParseReply{200, einvoice::kAnswer};
    });
    std::filesystem::create_directories(home + "/daten");
    CStammdaten((home + "/daten/data.ini").c_str())
        .SetGlobal("XRechnungService", testpeer::HttpTestPeer::Instance().HttpsUrl("").c_str());
    Open(home, {"SSL_CERT_FILE=" + testpeer::HttpTestPeer::Instance().CaFile()});
    Picture("journey-month-empty.png");

    std::set<std::string> known;
    int n = 0;
    for (const TypedInvoice& t : kTyped) {
        const std::string dialog = NewInvoiceDialog();
        ASSERT_FALSE(dialog.empty());
        const bool isNew = known.insert(t.company).second;
        std::string picture;
        if (n == 1) picture = "journey-month-discount.png";
        if (n == 2) picture = "journey-month-multirate.png";
        EnterInvoice(t, dialog, isNew, picture);
        ++n;
    }
    ::usleep(500000);
    Picture("journey-month-ten.png");

    // The supplier's PDF chosen in the dialog with "Dokument...", "Datei wählen"; no rule knows
    // it, so one is made on it with "Neue Regel...": a name, the recognition text completed from
    // the sample's lines, the run with the number and the invoice text; Enter confirms, and as
    // no company is chosen yet the chooser opens (a search, Enter on the found row).
    std::string dialog = NewInvoiceDialog();
    ClickAt(journey::kDocument);
    ::usleep(500000);
    ClickAt(journey::kChooseFile);
    std::string files = Dialog("the file dialog", dialog);
    Type(first);
    Keys({"Return"});
    ASSERT_TRUE(Closed(files, dialog));
    ::usleep(800000);
    Picture("journey-month-unknown-pdf.png");
    ClickAt(journey::kNewRule);
    const std::string editor = Dialog("the rule editor", dialog);
    Type("Sommer"); // the name has the keys
    Keys({"Tab"});
    Type("Druckerei"); // completed to the sample's "Druckerei Sommer KG"
    ClickAt(kRuleNumber);
    ::usleep(500000);
    Keys({"Down", "Down", "Return"}); // "DS-1002" after "Datum 11.12.2026"
    ClickAt(journey::kRuleText);
    Type("Drucksachen");
    Picture("journey-month-rule-editor.png");
    Keys({"Return"});
    const std::string chooser = Dialog("the company chooser", editor);
    Type("Sommer");
    Keys({"Return"}); // the search finds the one company and selects it
    Picture("journey-month-rule-company.png");
    Keys({"Return"}); // the chooser's OK, then the editor's: back in the invoice dialog
    ASSERT_TRUE(Closed(editor, dialog)) << "the rule editor did not end in the invoice dialog";
    ::usleep(800000);
    Picture("journey-month-DS-1002.png"); // filled by the new rule
    ClickAt(journey::kInvoiceOk);
    ASSERT_TRUE(Closed(dialog)) << "DS-1002 was not taken";

    // The supplier's next PDF and a real hybrid e-invoice PDF through "Neu", "Pdf/XML wählen":
    // the rule fills the first; the service reads the XML attached to the second, and the reading
    // makes its seller's company.
    const std::pair<std::string, const char*> opened[] = {{second, "journey-month-DS-1003.png"},
                                                          {hybrid, "journey-month-einvoice.png"}};
    for (const auto& [file, picture] : opened) {
        ClickAt(journey::kNew);
        ::usleep(500000);
        Keys({"Down", "Down", "Return"});
        files = Dialog("the file dialog");
        Type(file);
        Keys({"Return"});
        dialog = WaitForActiveOtherThan(files);
        ASSERT_FALSE(dialog.empty());
        ::usleep(1500000);
        Picture(picture);
        ClickAt(journey::kInvoiceOk);
        ASSERT_TRUE(Closed(dialog)) << file << " was not taken";
    }
    ::usleep(500000);

    // The list sorted by its gross amounts, then a search from the side bar.
    ClickAt(journey::kGrossHeader);
    ::usleep(800000);
    Picture("journey-month-sorted.png");
    ClickAt(journey::kSearchField);
    Type("Wagner");
    Keys({"Return"});
    ::usleep(1200000);
    Picture("journey-month-search.png");

    Close();
    const journey::StoredBook book = journey::ReadBook(home);
    EXPECT_EQ(book.companies.size(), 6u); // five typed, the e-invoice's seller
    ASSERT_EQ(book.rules.size(), 1u);
    EXPECT_EQ(book.rules[0].name, "Sommer");
    EXPECT_EQ(book.rules[0].company, kSommer);
    int documents = 0;
    for (const auto& [number, invoice] : book.invoices)
        if (!invoice.document.empty()) {
            ++documents;
            EXPECT_TRUE(std::filesystem::exists(home + "/pdf/" + invoice.document)) << number;
        }
    EXPECT_EQ(documents, 3);
    for (const Expected& e : kExpected) {
        const journey::StoredInvoice* z = journey::FindInvoice(book, e.number);
        if (!z) continue;
        EXPECT_EQ(z->company, e.company) << e.number;
        EXPECT_EQ(z->gross, e.gross) << e.number;
        if (e.dueDay) {
            EXPECT_EQ(z->due.GetDay(), e.dueDay) << e.number;
        }
        EXPECT_EQ(z->discount, e.discount) << e.number;
        if (e.title) {
            EXPECT_EQ(z->title, e.title) << e.number;
        }
    }
}

} // namespace
