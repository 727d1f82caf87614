// The month's evaluations as the user reaches them from the side bar: the invoice journal per
// VAT rate, saved as a CSV file and laid out in the print preview, written from there as a PDF
// ("Pdf erstellen") and printed on the PDF-file printer, both read back by poppler; then the
// statistics and the sums report. The book of the month is written with the store classes
// beforehand, dated today.
#include "journey.h"

#include <QImage>

#include <fstream>
#include <sstream>

namespace {

constexpr journey::Point kSideJournal{66, 415};    // "Journal"
constexpr journey::Point kSideStatistics{66, 471}; // "Statistik"
constexpr journey::Point kSideReport{66, 499};     // "Bericht"
constexpr journey::Point kOutputMenu{1860, 34};    // the printer symbol in the command bar
constexpr journey::Point kPrintList{1832, 63};     // its "Liste drucken"
constexpr journey::Point kCsvFile{1824, 89};       // its "CSV-Datei"
constexpr journey::Point kMakePdf{90, 34};         // "Pdf erstellen" on the print preview
constexpr journey::Point kPrint{166, 34};          // its "Drucken"

const std::vector<std::string> kCompanies = {"Elektro Wagner OHG", "Druckerei Sommer KG", "Spedition Hansen"};
const std::vector<journey::SeededInvoice> kInvoices = {
    {"EW-77", 0, "Leuchten", 0, 35500},
    {"DS-1001", 1, "Flyer", 0, 23800},
    {"SH-2026-12", 2, "Fracht", 0, 59500},
};

bool HasInk(const QImage& image, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Evaluations : public Journey {
protected:
    // Types `path` into the file dialog that opened over the main window and confirms the
    // program's message after writing. The main window may have the keys for a while between
    // the file dialog and the message (longer on a loaded machine): the user waits for the
    // message, and so does the test.
    void SaveAs(const std::string& path, const char* what) {
        const std::string files = Dialog(what);
        Type(path);
        Keys({"Return"});
        const std::string done =
            WaitForActive([&](const std::string& w) { return w != files && w != m_main; }, 60000);
        ASSERT_FALSE(done.empty()) << "no message after writing the " << what << " file";
        ::usleep(300000);
        Picture(std::string("journey-evaluations-") + what + "-written.png");
        Keys({"Return"});
        EXPECT_TRUE(Closed(done)) << what;
    }
};

TEST_F(Evaluations, JournalAsCsvAndPdfStatisticsAndSums) {
    const std::string home = m_dir / "home";
    ASSERT_TRUE(journey::WriteBook(home, kCompanies, kInvoices));
    Open(home);

    ClickAt(kSideJournal);
    ::usleep(1500000);
    Picture("journey-evaluations-journal.png");

    const std::string csv = m_dir / "journal.csv";
    ClickAt(kOutputMenu);
    ::usleep(600000);
    ClickAt(kCsvFile);
    SaveAs(csv, "csv");

    const std::string pdf = m_dir / "journal.pdf";
    ClickAt(kOutputMenu);
    ::usleep(600000);
    ClickAt(kPrintList);
    ::usleep(2000000);
    Picture("journey-evaluations-preview.png");
    ClickAt(kMakePdf);
    SaveAs(pdf, "pdf");

    // Printed from the preview on the PDF-file printer, the printer a desktop without printers
    // offers; its output file is typed into the print dialog.
    const std::string printed = m_dir / "printed.pdf";
    ClickAt(kPrint);
    const std::string printDialog = Dialog("the print dialog");
    Keys({"alt+d", "ctrl+a"}); // "Ausgabe&datei"
    Type(printed);
    Picture("journey-evaluations-print.png");
    Keys({"Return"});
    EXPECT_TRUE(Closed(printDialog)) << "the print dialog stayed open";
    for (int i = 0; i < 50 && !std::filesystem::exists(printed); ++i) ::usleep(100000);

    ClickAt(kSideStatistics);
    ::usleep(2000000);
    Picture("journey-evaluations-statistics.png");
    ClickAt(kSideReport);
    ::usleep(2000000);
    const QImage sums(QString::fromStdString(Picture("journey-evaluations-sums.png")));
    Close();
    // The sums report has rows: ink below its header.
    EXPECT_TRUE(HasInk(sums, QRect(250, 185, 1600, 80))) << "the sums report is empty";

    // The CSV file and the PDF name every invoice with its gross amount; the PDF has the sum.
    const std::string csvText = FileText(csv);
    const std::string pdfText = Tool({"/usr/bin/pdftotext", "-layout", pdf, "-"});
    for (const char* expected : {"EW-77", "DS-1001", "SH-2026-12", "355,00", "238,00", "595,00"}) {
        EXPECT_NE(csvText.find(expected), std::string::npos) << expected << " not in the CSV file:\n"
                                                             << csvText;
        EXPECT_NE(pdfText.find(expected), std::string::npos) << expected << " not in the PDF:\n" << pdfText;
    }
    EXPECT_NE(pdfText.find("1188,00"), std::string::npos) << pdfText;
    // The printed file has the preview's page.
    const std::string printedText = Tool({"/usr/bin/pdftotext", "-layout", printed, "-"});
    for (const char* expected : {"Alle Rechnungen", "EW-77", "DS-1001", "SH-2026-12", "1188,00"})
        EXPECT_NE(printedText.find(expected), std::string::npos) << expected << " not printed:\n"
                                                                 << printedText;
}

} // namespace
