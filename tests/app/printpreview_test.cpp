// The print previews in the main window: a list laid out into the application's documents and
// shown by the page command a list's "Ausgabe" posts, stepping through its pages with the page
// line's arrows, zoom and landscape, the frame's own print page, and pictures of the preview
// in portrait and landscape for people to look at (written to the build folder); "Pdf
// erstellen" and "Pdf-Mail" write files that qpdf accepts, the mail going to a recorder that
// stands in for the desktop's mail program.
#include "boxrecorder.h"
#include "app/mainframe.h"
#include "core/programfolders.h"
#include "core/shellui.h"
#include "app/zulaufapp.h"
#include "documents/unidruckendlg.h"
#include "ui/htmltextctrl.h"
#include "ui/listprintlayout.h"
#include "views/druckendlg.h"

#include "documents/pdftools.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/uithread.h"
#include "tests/common/tempdir.h"
#include "tests/app/mainframepage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A list of `rows` invoices laid out as the list pages do it, in both orientations.
void PrintInvoiceList(int rows) {
    CListPrintLayout layout;
    layout.SetColumns(4);
    layout.SetRowCount(rows);
    const char* captions[] = {"Datum", "Firma", "Rechnungsnummer", "Betrag"};
    for (int c = 0; c < 4; ++c) layout.m_captions[size_t(c)] = captions[c];
    for (int r = 0; r < rows; ++r) {
        CString date, company, number, amount;
        date.Format("%02d.%02d.2026", r % 28 + 1, r % 12 + 1);
        company.Format("B\xFCrobedarf M\xFCller GmbH %d", r % 7 + 1);
        number.Format("RE-%05d", r + 1);
        amount.Format("%d,%02d EUR", 100 + r * 17, r % 100);
        layout.At(r, 0) = {date, date};
        layout.At(r, 1) = {company, company};
        layout.At(r, 2) = {number, number};
        layout.At(r, 3) = {amount, amount};
    }
    PortraitPrintDoc.Clear();
    LandscapePrintDoc.Clear();
    layout.Print(&PortraitPrintDoc, "Offene Rechnungen", -1, 0, 10, 10, 10, 10);
    layout.Print(&LandscapePrintDoc, "Offene Rechnungen", -1, 1, 10, 10, 10, 10);
    LandscapePrintAvailable = 1;
}

class PrintPreviewTest : public MainFramePageTest<> {
protected:
    void SetUp() override {
        PreviewZoom = 0;
        LandscapePrintAvailable = 0;
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        OpenFrame(1200, 900);
        ASSERT_TRUE(frame->ShowPage(1, FALSE));
        Pump();
    }
    void TearDown() override {
        CloseFrame();
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        LandscapePrintAvailable = 0;
    }
    // What a list page does for "Liste drucken": its documents are filled, then the preview asked for.
    CUniDruckenDlg* OpenPreview() {
        frame->PostMessage(WM_COMMAND, 32878, 0);
        Pump();
        return Page();
    }
    CUniDruckenDlg* Page() const { return Shown<CUniDruckenDlg>(); }
    std::string PageLine() const {
        CString text;
        Page()->m_pPageLine->GetWindowText(text);
        return std::string(LPCTSTR(text));
    }
    void ClickArrow(int arrow) { MainFramePageTest::ClickArrow(Page()->m_pPageLine, arrow); }
};

TEST_F(PrintPreviewTest, AListPreviewStepsThroughItsPages) {
    PrintInvoiceList(110);
    ASSERT_EQ(PortraitPrintDoc.GetPageCount(), 3) << "the list should fill three portrait pages";
    CUniDruckenDlg* page = OpenPreview();
    ASSERT_NE(dynamic_cast<CDruckenDlg*>(page), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 3");
    EXPECT_TRUE(page->m_portrait.IsWindowVisible());
    EXPECT_FALSE(page->m_landscape.IsWindowVisible());
    EXPECT_EQ(PortraitPrintDoc.m_frameColor, 0xA0A0A0u);
    EXPECT_EQ(PortraitPrintDoc.m_pageRangeAllowed, 1);
    ClickArrow(0); // back on the first page: nothing
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 3");
    for (int step = 2; step <= 3; ++step) {
        ClickArrow(1);
        EXPECT_EQ(PageLine(), "<h1>Seite " + std::to_string(step) + " von 3");
        EXPECT_EQ(page->m_portrait.m_nPage, step - 1);
    }
    ClickArrow(1); // forward on the last page: nothing
    EXPECT_EQ(PageLine(), "<h1>Seite 3 von 3");
    ClickArrow(0);
    EXPECT_EQ(PageLine(), "<h1>Seite 2 von 3");
}

TEST_F(PrintPreviewTest, ZoomAndLandscape) {
    // Before any list was printed in this run there is no landscape version.
    OpenPreview();
    EXPECT_EQ(State(ID_DRUCKEN_LANDSCAPE).enabled, 0);
    EXPECT_EQ(State(ID_DRUCKEN_PDF).enabled, 0) << "nothing to write yet";
    EXPECT_EQ(State(ID_DRUCKEN_PRINT).enabled, 1);
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 1") << "an empty document is one empty page";
    EXPECT_EQ(Page()->m_pPageLine->m_arrows, 0) << "no arrows for one page";

    PrintInvoiceList(110);
    CUniDruckenDlg* page = OpenPreview();
    ClickArrow(1);
    Command(ID_DRUCKEN_ZOOM);
    EXPECT_EQ(PreviewZoom, 1);
    EXPECT_EQ(page->m_portrait.m_bZoom, 1);
    EXPECT_EQ(State(ID_DRUCKEN_ZOOM).checked, 1);
    EXPECT_EQ(State(ID_DRUCKEN_LANDSCAPE).enabled, 1);
    ASSERT_TRUE(SavePicture("zulauf3-print-preview-zoom.png"));
    // Landscape turns zoom off and starts on its first page.
    Command(ID_DRUCKEN_LANDSCAPE);
    EXPECT_TRUE(page->IsLandscapeShown());
    EXPECT_EQ(PreviewZoom, 0);
    EXPECT_EQ(State(ID_DRUCKEN_ZOOM).enabled, 0);
    EXPECT_EQ(State(ID_DRUCKEN_LANDSCAPE).checked, 1);
    EXPECT_TRUE(page->m_landscape.IsWindowVisible());
    EXPECT_FALSE(page->m_portrait.IsWindowVisible());
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von " + std::to_string(LandscapePrintDoc.GetPageCount()));
    Command(ID_DRUCKEN_ZOOM); // not offered in landscape: changes nothing
    EXPECT_EQ(PreviewZoom, 0);
    // Back to portrait: page 1 without zoom.
    Command(ID_DRUCKEN_LANDSCAPE);
    EXPECT_FALSE(page->IsLandscapeShown());
    EXPECT_EQ(page->m_portrait.m_bZoom, 0);
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 3");
    // The zoom state outlives the page; the orientation does not.
    Command(ID_DRUCKEN_ZOOM);
    Command(ID_DRUCKEN_LANDSCAPE);
    Command(ID_DRUCKEN_LANDSCAPE);
    Command(ID_DRUCKEN_ZOOM);
    frame->ShowPage(1, FALSE);
    page = OpenPreview();
    EXPECT_FALSE(page->IsLandscapeShown());
    EXPECT_EQ(page->m_portrait.m_bZoom, 1);
}

TEST_F(PrintPreviewTest, PicturesOfThePreviewInBothOrientations) {
    PrintInvoiceList(110);
    OpenPreview();
    ASSERT_TRUE(SavePicture("zulauf3-print-preview-portrait.png"));
    Command(ID_DRUCKEN_LANDSCAPE);
    ASSERT_TRUE(SavePicture("zulauf3-print-preview-landscape.png"));
    // The page is drawn: white paper with dark text inside a grey frame on the page's background.
    QImage picture(QString::fromStdString(TestBuildFolder() + "/zulauf3-print-preview-landscape.png"));
    ASSERT_FALSE(picture.isNull());
    CRect preview;
    Page()->m_landscape.GetWindowRect(&preview);
    frame->ScreenToClient(&preview);
    int white = 0, dark = 0;
    for (int y = preview.top; y < preview.bottom; y += 2)
        for (int x = preview.left; x < preview.right; x += 2) {
            int g = qGray(picture.pixel(x, y));
            white += g == 255;
            dark += g < 100;
        }
    EXPECT_GT(white, preview.Width() * preview.Height() / 16) << "no paper";
    EXPECT_GT(dark, 50) << "no text on the paper";
}

TEST_F(PrintPreviewTest, TheFramesPrintPageShowsTheSharedDocuments) {
    UniPrintState& state = GetUniPrintState();
    state.portrait.Clear();
    state.landscape.Clear();
    state.landscape.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    state.landscapeShown = 0;
    state.zoom = 0;
    ASSERT_TRUE(frame->ShowPrintPage());
    CUniDruckenDlg* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dynamic_cast<CDruckenDlg*>(page), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 101u);
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 1");
    // "Querformat" waits for a landscape document with something in it.
    EXPECT_EQ(State(ID_UNIPRINT_LANDSCAPE).enabled, 0);
    EXPECT_EQ(State(ID_UNIPRINT_PDF).enabled, 0) << "an empty preview has nothing to write";
    EXPECT_EQ(State(ID_UNIPRINT_PDFMAIL).enabled, 0);
    const RECT line{100, 100, 900, 150};
    state.landscape.AddText("Quer", &line, 0, 10, 0);
    state.landscape.NewElement()->m_kind = kPrintPageBreak;
    EXPECT_EQ(State(ID_UNIPRINT_LANDSCAPE).enabled, 1);
    Command(ID_UNIPRINT_LANDSCAPE);
    EXPECT_EQ(PageLine(), "<h1>Seite 1 von 2");
    // The orientation is kept for the next visit of this page.
    frame->ShowPage(1, FALSE);
    ASSERT_TRUE(frame->ShowPrintPage());
    EXPECT_TRUE(Page()->IsLandscapeShown());
    state.landscapeShown = 0;
    state.landscape.Clear();
}

// The file dialog answers with a path of the test's own and remembers what it was asked.
struct AnsweringShellUi : IShellUi {
    AnsweringShellUi() { previous = SetShellUi(this); }
    ~AnsweringShellUi() override { SetShellUi(previous); }
    bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) override {
        requests.push_back(request);
        path = answer.c_str();
        name = "liste.pdf";
        return true;
    }
    bool SetClipboardText(const CString&) override { return false; }
    bool GetUiFontMetrics(int, int&, int&) override { return false; }
    IShellUi* previous = nullptr;
    std::vector<FileDialogRequest> requests;
    std::string answer;
};

TEST_F(PrintPreviewTest, PdfFileAndPdfMailFromThePreviews) {
    TempDir dir;
    const std::filesystem::path buildFolder = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "tmp");
    ASSERT_EQ(0, ::chdir(dir.path().c_str()));
    ResetProgramFoldersForTest();

    // "Pdf erstellen" on the application's preview: the portrait list, texts clipped to their boxes.
    PrintInvoiceList(110);
    OpenPreview();
    AnsweringShellUi shell;
    shell.answer = dir / "liste.pdf";
    BoxRecorder boxes;
    EXPECT_EQ(State(ID_DRUCKEN_PDF).enabled, 1);
    Command(ID_DRUCKEN_PDF);
    ASSERT_EQ(shell.requests.size(), 1u);
    ASSERT_EQ(boxes.texts.size(), 1u) << "the user hears that the file was written";
    EXPECT_NE(boxes.texts[0].find("Pdf-Datei erstellt"), std::string::npos);
    EXPECT_EQ(std::string(shell.requests[0].initialName), "pdf-dokument");
    EXPECT_EQ(std::string(shell.requests[0].filter), "Pdf-Datei (*.pdf)|*.pdf||");
    EXPECT_EQ(PortraitPrintDoc.m_clipText, 1);
    EXPECT_EQ(QpdfCheck(shell.answer).status, 0);
    EXPECT_EQ(PdfInfo(shell.answer, "Pages"), "3");
    EXPECT_NE(PopplerText(shell.answer).find("Offene Rechnungen"), std::string::npos);
    Command(ID_DRUCKEN_LANDSCAPE);
    EXPECT_EQ(State(ID_DRUCKEN_PDF).enabled, 0) << "the application's preview writes portrait only";

    // "Pdf-Mail" on the shared page: the shown landscape document goes to the mail program.
    dir.Write("bin/xdg-email",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + (dir / "args") + "\"; done\n");
    std::filesystem::permissions(dir / "bin/xdg-email", std::filesystem::perms::owner_all);
    ::setenv("ZULAUF_XDG_EMAIL", (dir / "bin/xdg-email").c_str(), 1);
    UniPrintState& state = GetUniPrintState();
    state.landscape.Clear();
    state.landscape.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    const RECT line{100, 100, 2500, 200};
    state.landscape.AddText("Neuigkeiten \xFC"
                            "ber das Programm",
                            &line, DT_SINGLELINE, 12, 0);
    state.landscapeShown = 1;
    ASSERT_TRUE(frame->ShowPrintPage());
    EXPECT_EQ(State(ID_UNIPRINT_PDFMAIL).enabled, 1);
    Command(ID_UNIPRINT_PDFMAIL);
    ::unsetenv("ZULAUF_XDG_EMAIL");
    const std::string args = dir.Read("args");
    const size_t at = args.find("--attach\n");
    ASSERT_NE(at, std::string::npos) << args;
    const std::string pdf = args.substr(at + 9, args.find('\n', at + 9) - at - 9);
    EXPECT_EQ(args, "--utf8\n--subject\ndokument.pdf\n--attach\n" + pdf + "\n");
    EXPECT_EQ(pdf.rfind(dir / "tmp/pdfmail-", 0), 0u) << pdf;
    EXPECT_EQ(pdf.substr(pdf.size() - 13), "/dokument.pdf");
    struct stat folder {};
    ASSERT_EQ(::stat(std::filesystem::path(pdf).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the mail's folder is the user's alone";
    EXPECT_EQ(QpdfCheck(pdf).status, 0);
    EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 9), "842 x 595");
    EXPECT_NE(PopplerText(pdf).find("Neuigkeiten über das Programm"), std::string::npos);

    state.landscapeShown = 0;
    state.landscape.Clear();
    std::filesystem::current_path(buildFolder);
    ResetProgramFoldersForTest();
}

} // namespace
