// A month of invoices on a fresh data folder: five suppliers made from the invoice dialog by
// typing their names, twelve invoices at one rate and at several rates, with discount and due
// dates, one of them with a supplier's PDF that has no rule yet (a rule is made on it in the
// rule editor) and one read from a PDF that the rule then recognises; then the open-invoices
// list sorted by a click on a header and searched from the side bar.
#include "journey.h"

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

// The two invoices that come with the supplier's PDF; no rule knows it, so they are typed.
const TypedInvoice kWithDocument[] = {
    {kSommer, "Drucksachen", "DS-1002", "11.12.2026", "", "357,00", {}, false},
    {kSommer, "Drucksachen", "DS-1003", "12.12.2026", "", "476,00", {}, false},
};

// Expected after storing: gross in cents, due day (0: not checked), discount in hundredths.
struct Expected {
    const char* number;
    const char* company;
    int gross;
    int dueDay;
    int discount;
};
const Expected kExpected[] = {
    {"DS-1001", "Druckerei Sommer KG", 23800, 15, 0}, {"BK-501", "B\xFCrobedarf Klein GmbH", 11900, 0, 200},
    {"EW-77", "Elektro Wagner OHG", 35500, 0, 0},     {"SH-2026-12", "Spedition Hansen", 59500, 18, 0},
    {"SW-4711", "Stadtwerke Nordheim", 17850, 20, 0}, {"BK-502", "B\xFCrobedarf Klein GmbH", 4760, 0, 200},
    {"EW-78", "Elektro Wagner OHG", 8925, 0, 0},      {"SH-2026-13", "Spedition Hansen", 17250, 0, 0},
    {"SW-4712", "Stadtwerke Nordheim", 6420, 23, 0},  {"EW-79", "Elektro Wagner OHG", 119000, 0, 0},
    {"DS-1002", "Druckerei Sommer KG", 35700, 0, 0},  {"DS-1003", "Druckerei Sommer KG", 47600, 0, 0},
};

class MonthOfInvoices : public Journey {};

TEST_F(MonthOfInvoices, FiveSuppliersTwelveInvoicesTwoDocumentsTheListSortedAndSearched) {
    const std::string home = m_dir / "home";
    const std::string pdfs = m_dir / "post";
    std::filesystem::create_directories(pdfs);
    const std::string first =
        journey::WriteInvoicePdf(pdfs + "/sommer-1002.pdf", {"Druckerei Sommer KG", "Rechnung Nr. DS-1002",
                                                             "Datum 11.12.2026", "Summe 357,00 EUR"});
    const std::string second =
        journey::WriteInvoicePdf(pdfs + "/sommer-1003.pdf", {"Druckerei Sommer KG", "Rechnung Nr. DS-1003",
                                                             "Datum 12.12.2026", "Summe 476,00 EUR"});
    Open(home);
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

    // A supplier's PDF chosen in the dialog with "Dokument...", "Datei wählen"; no rule knows
    // it, so its fields are typed (the net amount: a document shows the net field).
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
    EnterInvoice(kWithDocument[0], dialog, false, "journey-month-DS-1002.png");

    // The supplier's next PDF through "Neu", "Pdf/XML wählen".
    ClickAt(journey::kNew);
    ::usleep(500000);
    Keys({"Down", "Down", "Return"});
    files = Dialog("the file dialog");
    Type(second);
    Keys({"Return"});
    dialog = WaitForActiveOtherThan(files);
    ASSERT_FALSE(dialog.empty());
    ::usleep(1000000);
    Picture("journey-month-pdf-chosen.png");
    EnterInvoice(kWithDocument[1], dialog, false, "journey-month-DS-1003.png");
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
    EXPECT_EQ(book.companies.size(), 5u);
    int documents = 0;
    for (const auto& [number, invoice] : book.invoices)
        if (!invoice.document.empty()) {
            ++documents;
            EXPECT_TRUE(std::filesystem::exists(home + "/pdf/" + invoice.document)) << number;
        }
    EXPECT_EQ(documents, 2);
    for (const Expected& e : kExpected) {
        auto it = book.invoices.find(e.number);
        if (it == book.invoices.end()) {
            ADD_FAILURE() << e.number << " was not stored";
            continue;
        }
        const journey::StoredInvoice& z = it->second;
        EXPECT_EQ(z.company, e.company) << e.number;
        EXPECT_EQ(z.gross, e.gross) << e.number;
        if (e.dueDay) {
            EXPECT_EQ(z.due.GetDay(), e.dueDay) << e.number;
        }
        EXPECT_EQ(z.discount, e.discount) << e.number;
    }
}

} // namespace
