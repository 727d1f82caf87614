// Printer DCs: the spooler calls in and out of order, the caps of the PDF-file printer, a PDF
// written page by page and an aborted one that leaves no file, and the print dialog's fields.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"
#include "tests/common/tempdir.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The figures fit together: the printable area is the sheet less the same margin on both sides,
// 2480 - 2*50 = 2380 across and 3508 - 2*60 = 3388 down.
gdi::PrinterGeometry SmallPrinter() {
    gdi::PrinterGeometry g;
    g.dpiX = g.dpiY = 300;
    g.physicalWidth = 2480;
    g.physicalHeight = 3508;
    g.offsetX = 50;
    g.offsetY = 60;
    g.horzRes = 2380;
    g.vertRes = 3388;
    return g;
}

TEST(PrinterDC, SpoolerCallsOutOfOrderFailAndChangeNothing) {
    HDC dc = gdi::CreateRecordingPrinterDC(SmallPrinter());
    ASSERT_TRUE(gdi::IsPrinterDC(dc));
    DOCINFO info{sizeof(DOCINFO), "Liste", nullptr, nullptr, 0};
    EXPECT_EQ(StartPage(dc), SP_ERROR); // before StartDoc
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);
    EXPECT_GT(StartDoc(dc, &info), 0);
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR); // one job at a time
    EXPECT_EQ(EndPage(dc), SP_ERROR);         // no page open
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(StartPage(dc), SP_ERROR); // a page is open
    Rectangle(dc, 0, 0, 10, 10);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_FALSE(gdi::IsPrintJobRunning(dc));
    // The refused calls must not show up in the log: only the five that succeeded do, in their
    // order.
    EXPECT_EQ(gdi::RecordedCalls(dc),
              (Calls{"StartDoc(Liste)", "StartPage()", "Rectangle(0,0,10,10)", "EndPage()", "EndDoc()"}));
    DeleteDC(dc);
}

TEST(PrinterDC, CapsComeFromTheGeometry) {
    HDC dc = gdi::CreateRecordingPrinterDC(SmallPrinter());
    struct {
        int index, value;
    } caps[] = {{LOGPIXELSX, 300},     {LOGPIXELSY, 300},      {HORZRES, 2380},       {VERTRES, 3388},
                {PHYSICALWIDTH, 2480}, {PHYSICALHEIGHT, 3508}, {PHYSICALOFFSETX, 50}, {PHYSICALOFFSETY, 60}};
    for (auto c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    DeleteDC(dc);
}

TEST(PrinterDC, ARecordingPrinterFailsTheCallItIsToldTo) {
    HDC dc = gdi::CreateRecordingPrinterDC(SmallPrinter());
    // The 2 counts calls of that name: the first EndPage succeeds and the second returns SP_ERROR.
    // The failed one stays in the log with "=fail", and the job remains open so that AbortDoc can
    // still end it.
    gdi::FailRecordingPrinterCall(dc, "EndPage", 2);
    StartDoc(dc, nullptr);
    StartPage(dc);
    EXPECT_GT(EndPage(dc), 0);
    StartPage(dc);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(gdi::RecordedCalls(dc), (Calls{"StartDoc()", "StartPage()", "EndPage()", "StartPage()",
                                             "EndPage()=fail", "AbortDoc()"}));
    DeleteDC(dc);
}

TEST(PdfFilePrinter, WritesOnePdfPagePerPrinterPage) {
    TempDir dir;
    std::string path = dir / "liste.pdf";
    HDC dc = gdi::CreatePdfPrinterDC(path, DMORIENT_PORTRAIT, 300);
    ASSERT_NE(dc, nullptr);
    // A4 at 300 dpi without margins.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    // A4 is 210 x 297 mm, which at 300 dpi gives 2480.3 x 3507.9 dots, so the rounding may go
    // either way by one.
    EXPECT_NEAR(GetDeviceCaps(dc, PHYSICALWIDTH), 2480, 1);
    EXPECT_NEAR(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508, 1);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, PHYSICALWIDTH));
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        std::string text = "Seite " + std::to_string(page);
        TextOut(dc, 100, 100, text.c_str(), int(text.size()));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The line feed in the pattern keeps the page tree's "/Type /Pages" entry out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n"), 3) << "pages in the file";
}

TEST(PdfFilePrinter, LandscapeSwapsTheSheet) {
    TempDir dir;
    HDC dc = gdi::CreatePdfPrinterDC(dir / "quer.pdf", DMORIENT_LANDSCAPE, 300);
    EXPECT_GT(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    DeleteDC(dc);
}

TEST(PdfFilePrinter, AnAbortedJobLeavesNoFile) {
    TempDir dir;
    // Both rounds finish one page and leave a second one open. The first then calls AbortDoc, the
    // second just deletes the DC in the middle of the job, which has to discard the output as
    // well.
    for (bool explicitAbort : {true, false}) {
        std::string path = dir / (explicitAbort ? "abgebrochen.pdf" : "verworfen.pdf");
        HDC dc = gdi::CreatePdfPrinterDC(path, DMORIENT_PORTRAIT, 300);
        StartDoc(dc, nullptr);
        StartPage(dc);
        TextOut(dc, 10, 10, "halb", 4);
        EndPage(dc);
        StartPage(dc);
        if (explicitAbort) {
            EXPECT_GT(AbortDoc(dc), 0);
        }
        DeleteDC(dc);
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

// Guards the process-wide printer defaults: GetPrinterDefaults returns a reference into shared
// state, which PrintDlg and the tests change, so a copy is taken before each test and put back
// afterwards.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override { saved = gdi::GetPrinterDefaults(); }
    void TearDown() override {
        // The hooks capture locals of the test body by reference and must not outlive it.
        gdi::SetPrintDialogHook(nullptr);
        gdi::GetPrinterDefaults() = saved;
    }
    gdi::PrinterDefaults saved;
};

TEST_F(PrintDialogTest, RequestAnswerAndTheProcessWideSettings) {
    gdi::GetPrinterDefaults() = {"Etage 2", DMORIENT_PORTRAIT, 1, true};
    gdi::PrintDialogRequest seen;
    // The hook answers in place of a dialog on screen. It keeps the request for the checks below
    // and returns settings that differ from the defaults in each field, so a value that was not
    // carried over shows up.
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        seen = r;
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.dc = gdi::CreateRecordingPrinterDC(SmallPrinter());
        a.pageRange = true;
        a.fromPage = 2;
        a.toPage = 3;
        a.settings = {"Keller", DMORIENT_LANDSCAPE, 2, false};
        return a;
    });
    DEVMODE mode{};
    // A DEVMODE field counts only if dmFields flags it; with this flag the landscape below
    // overrides the portrait default.
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    // Asks for pages 9 to 9 while only 1 to 4 exist, with one copy. PD_PAGENUMS is not set here,
    // so finding it after the call shows that the answer's pageRange set it.
    PRINTDLG pd{sizeof(PRINTDLG), nullptr, &mode, nullptr, PD_RETURNDC | PD_NOSELECTION, 9, 9, 1, 4, 1};
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(seen.settings.printerName, "Etage 2");
    EXPECT_EQ(seen.settings.orientation, DMORIENT_LANDSCAPE) << "the caller's device mode wins";
    EXPECT_EQ(seen.fromPage, 4) << "clamped to the pages there are";
    EXPECT_EQ(seen.maxPage, 4);
    EXPECT_TRUE(gdi::IsPrinterDC(pd.hDC));
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    EXPECT_EQ(pd.nCopies, 2);
    // The accepted choice goes back two ways: into the caller's device mode and into the
    // process-wide defaults, where the next dialog finds it.
    EXPECT_STREQ(mode.dmDeviceName, "Keller");
    EXPECT_EQ(gdi::GetPrinterDefaults().printerName, "Keller");
    EXPECT_EQ(gdi::GetPrinterDefaults().copies, 2);
    DeleteDC(pd.hDC);
}

TEST_F(PrintDialogTest, CancelReturnsNoDCAndKeepsTheSettings) {
    gdi::GetPrinterDefaults() = {"Etage 2", DMORIENT_PORTRAIT, 1, true};
    HDC offered = nullptr;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest&) {
        gdi::PrintDialogAnswer a;
        // The accepted field stays at its default, which stands for a cancelled dialog. The handle
        // is kept so that the test can ask about it after PrintDlg has returned.
        a.dc = offered = gdi::CreateRecordingPrinterDC(SmallPrinter());
        return a;
    });
    PRINTDLG pd{sizeof(PRINTDLG), nullptr, nullptr, nullptr, PD_RETURNDC | PD_NOPAGENUMS, 1, 1, 1, 1, 1};
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_FALSE(gdi::IsPrinterDC(offered)) << "the unused DC is deleted";
    EXPECT_EQ(gdi::GetPrinterDefaults().printerName, "Etage 2");
}

// The toolkit's dialog itself, placed as the program's dialogs are: it shows at the size it
// takes once it has filled in its printers and output file, so the printer field and the
// file's name read whole (not the narrower size it had before they were filled in).
TEST_F(PrintDialogTest, TheToolkitDialogShowsItsPrinterAndFileWhole) {
    gdi::GetPrinterDefaults() = {"", DMORIENT_PORTRAIT, 1, true};
    struct Seen {
        QSize size, hint;
        int printerWidth = 0, printerHint = 0, fileWidth = 0, fileHint = 0;
        bool found = false;
    } seen;
    QTimer poll;
    // No hook is set, so PrintDlg opens the real dialog and blocks until it closes. The timer
    // fires inside that modal loop, every 20 ms until the dialog is visible, then copies the sizes
    // and dismisses it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits("QPrintDialog") || !dialog->isVisible()) return;
        // Stopped before processEvents, which could otherwise deliver another timeout and run this
        // handler inside itself.
        poll.stop();
        QCoreApplication::processEvents(); // what the dialog does once it stands
        seen.found = true;
        seen.size = dialog->size();
        seen.hint = dialog->sizeHint();
        if (auto* printers = dialog->findChild<QComboBox*>("printers")) {
            seen.printerWidth = printers->width();
            seen.printerHint = printers->sizeHint().width();
        }
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) {
            seen.fileWidth = file->width();
            seen.fileHint = file->fontMetrics().horizontalAdvance(file->text());
        }
        dialog->reject();
    });
    poll.start(20);
    PRINTDLG pd{sizeof(PRINTDLG), nullptr, nullptr, nullptr, PD_RETURNDC | PD_NOSELECTION, 1, 1, 1, 3, 1};
    EXPECT_FALSE(PrintDlg(&pd));
    ASSERT_TRUE(seen.found) << "no print dialog";
    EXPECT_GE(seen.size.width(), seen.hint.width())
        << seen.size.width() << " wide, needs " << seen.hint.width();
    EXPECT_GE(seen.size.height(), seen.hint.height());
    EXPECT_GE(seen.printerWidth, seen.printerHint) << "the printer's name is cut";
    // Strictly greater, because the field's width also covers its frame and margins; a field that
    // was not found leaves 0 and 0 and fails here.
    EXPECT_GT(seen.fileWidth, seen.fileHint) << "the output file shows only its end";
}

TEST(NamedPrinters, UnknownPrintersCannotBeOpened) {
    // The failure has to show in the return value: FALSE from OpenPrinter, a null DC from
    // CreateDC, also for the driver name DISPLAY.
    HANDLE printer = nullptr;
    EXPECT_FALSE(OpenPrinter("Kein Drucker dieses Namens", &printer, nullptr));
    EXPECT_EQ(CreateDC("WINSPOOL", "Kein Drucker dieses Namens", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC("DISPLAY", "x", nullptr, nullptr), nullptr);
}

} // namespace
