// Printing on paper made of PDF: a three-page list through the print dialog onto the PDF-file
// printer, read back page by page; a PDF page element drawn from a real file; the preview
// control's zoom geometry and scrolling.
#include "documents/newdcpreview.h"
#include "documents/pdfloadeddocument.h"
#include "documents/pdfprintfile.h"
#include "documents/printjob.h"
#include "pdfmaker.h"
#include "ui/listprintlayout.h"
#include "ui/printdocument.h"

#include "platform/mfc/cdc.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/win/winuser.h"
#include "tests/common/tempdir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The print dialog answers with the PDF-file printer.
class PdfPrinterTest : public ::testing::Test {
protected:
    // The hook's lambda reads path when the dialog is asked for, not here, so a test may still
    // change path before it prints.
    void SetUp() override {
        gdi::SetPrintDialogHook([this](const gdi::PrintDialogRequest& r) {
            gdi::PrintDialogAnswer a;
            a.accepted = true;
            a.settings = r.settings;
            a.dc = gdi::CreatePdfPrinterDC(path, r.settings.orientation, 300);
            return a;
        });
    }
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { gdi::SetPrintDialogHook(nullptr); }
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string path = dir / "liste.pdf";
};

std::string PageText(const CPdfLoadedDocument& pdf, int page) {
    std::string text;
    pdf.GetPageText(page, text);
    return text;
}

TEST_F(PdfPrinterTest, AThreePageListComesBackPageByPageInOrder) {
    const int rows = 110;
    CListPrintLayout layout;
    layout.SetColumns(2);
    layout.SetRowCount(rows);
    layout.m_captions[0] = "Nummer";
    layout.m_captions[1] = "Firma";
    for (int r = 0; r < rows; ++r) {
        CString number, company;
        // The fixed width keeps one row's text from being found inside another's; unpadded,
        // "Firma1" would also match "Firma10".
        number.Format("RE-%05d", r + 1);
        company.Format("Firma%03d", r + 1);
        layout.At(r, 0) = {number, number};
        layout.At(r, 1) = {company, company};
    }
    CPrintDocument doc;
    layout.Print(&doc, "Offene Rechnungen", -1, 0, 10, 10, 10, 10);
    ASSERT_EQ(doc.GetPageCount(), 3);
    ASSERT_TRUE(doc.Print(0, nullptr));

    CPdfLoadedDocument pdf;
    ASSERT_TRUE(pdf.Load(path.c_str()));
    ASSERT_EQ(pdf.GetPageCount(), 3);
    EXPECT_NE(PageText(pdf, 1).find("Offene Rechnungen"), std::string::npos);
    // Every row once, in order, on the page the document put it on.
    int row = 1;
    // row runs on across the pages, while the search position starts again at 0 on each one.
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PageText(pdf, page);
        size_t at = 0, onPage = 0;
        char number[24], company[24];
        while (row <= rows) {
            std::snprintf(number, sizeof number, "RE-%05d", row);
            std::snprintf(company, sizeof company, "Firma%03d", row);
            // Searching from the end of the previous match enforces the order: if RE-00005 stood
            // before RE-00004, it would not be found after Firma004 and row would stay at 5.
            size_t n = text.find(number, at);
            if (n == std::string::npos) break;
            // A number whose company does not follow on the same page means the row was torn
            // apart, so this ends the test.
            size_t c = text.find(company, n);
            ASSERT_NE(c, std::string::npos) << company << " after " << number;
            at = c;
            ++row;
            ++onPage;
        }
        // A page without a single expected row fails even if the other pages are complete.
        EXPECT_GT(onPage, 0u) << "page " << page;
    }
    // After the last of the 110 rows row is 111; a smaller value is the first row that was not
    // found.
    EXPECT_EQ(row, rows + 1) << "rows missing or out of order";
}

TEST_F(PdfPrinterTest, AFailedJobLeavesNoFile) {
    CPrintDocument doc;
    const RECT line{100, 100, 900, 200};
    doc.AddText("eins", &line, 0, 10, 0);
    // No such folder: the printer cannot write, the job fails.
    path = dir / "fehlt/liste.pdf";
    // Print brings up the dialog, whose hook now takes the changed path.
    EXPECT_FALSE(doc.Print(0, nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PdfPageElement, DrawsARealPdfPageAndItsCaption) {
    TempDir dir;
    PdfMaker maker;
    PageSpec page;
    page.items = {{50, 800, "Beleg"}};
    maker.pages = {page};
    std::string file = dir / "beleg.pdf";
    dir.Write("beleg.pdf", maker.Build());
    RegisterPdfPrintFile();
    CPrintDocument doc;
    CPrintElement* e = doc.NewElement();
    e->m_kind = kPrintPdfPage;
    // Width to height is 1 to 1.414, the proportions of an A4 sheet.
    e->m_rect = RECT{0, 0, 1000, 1414};
    e->m_pdfPath = file.c_str();
    e->m_pdfPage = 1;
    e->m_text = "Seite 1";
    HDC hdc = gdi::CreateRecordingDC(400, 600);
    CDC* dc = CDC::FromHandle(hdc);
    doc.DrawPage(dc, 0, 5, 0, 0, 400, 600);
    std::vector<std::string> calls = gdi::RecordedCalls(hdc);
    int blits = 0, captions = 0;
    for (const std::string& c : calls) {
        // rfind with position 0 tests only the start of the call, and the true or false result is
        // added as 1 or 0.
        blits += c.rfind("BitBlt(", 0) == 0;
        captions += c.find("\"Seite 1\"") != std::string::npos;
    }
    // Exactly one blit: the PDF page arrives as a single image, with the caption drawn as text of
    // its own.
    EXPECT_EQ(blits, 1);
    EXPECT_EQ(captions, 1);
    DeleteDC(hdc);
    // Clears the global PDF file maker so that it does not carry over into later tests.
    SetPrintPdfFileMaker(nullptr);
}

TEST(PrintableRect, MarginsInMillimetresFromTheSheetsEdges) {
    gdi::PrinterGeometry g; // 600 dpi A4, border 0.4 inch left and top, 0.2 inch right and bottom
    g.offsetX = 240;
    g.offsetY = 240;
    // 360 is both borders together: 0.4 x 600 = 240 on the left and 0.2 x 600 = 120 on the right.
    g.horzRes = g.physicalWidth - 360;
    g.vertRes = g.physicalHeight - 360;
    HDC hdc = gdi::CreateRecordingPrinterDC(g);
    CDC* dc = CDC::FromHandle(hdc);
    RECT r;
    // 15 mm = 360 units (600 x 15 / 25), not 354: left 360 - 240.
    GetPrintableRect(r, dc, 15, 20, 10, 10);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 480 - 240);
    // 10 mm is 240 units, of which the right border already covers 120, so the edge moves in by
    // 240 + 240 - 360 = 120.
    EXPECT_EQ(r.right, g.horzRes - (240 + 240 + g.horzRes - g.physicalWidth));
    EXPECT_EQ(r.bottom, g.vertRes - (240 + 240 + g.vertRes - g.physicalHeight));
    // Margins inside the unprintable border give the whole printable area.
    GetPrintableRect(r, dc, 1, 1, 1, 1);
    // 1 mm is 24 units, and 24 - 240 would give -216; the result is held at 0 instead.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, g.horzRes);
    EXPECT_EQ(r.bottom, g.vertRes);
    DeleteDC(hdc);
}

TEST(PrintJob, StartsInLandscapeCountsPagesAndMeasuresItsGrid) {
    // Shared with the hook by reference, so the test can read the calls recorded on the DC that
    // the job was given.
    HDC printer = nullptr;
    short orientation = 0;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        orientation = r.settings.orientation;
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.settings = r.settings;
        a.dc = printer = gdi::CreateRecordingPrinterDC(gdi::PrinterGeometry{});
        return a;
    });
    {
        CPrintJob job;
        ASSERT_TRUE(job.Start("Statistik"));
        EXPECT_EQ(orientation, DMORIENT_LANDSCAPE);
        // m_page counts from zero and stands at -1 until the first NewPage; two calls bring it to
        // 1.
        EXPECT_EQ(job.m_page, -1);
        EXPECT_EQ(job.m_rect.right, gdi::PrinterGeometry{}.horzRes);
        ASSERT_TRUE(job.NewPage());
        ASSERT_TRUE(job.NewPage());
        EXPECT_EQ(job.m_page, 1);
        EXPECT_GT(job.m_charWidth, 0);
        EXPECT_EQ(job.m_columns, job.m_rect.right / job.m_charWidth);
        std::vector<std::string> log = gdi::RecordedCalls(printer);
        std::vector<std::string> spooled;
        // Keeps the start and end calls of document and pages and drops the drawing and measuring
        // between them.
        for (const std::string& c : log)
            if (c.find("Doc(") != std::string::npos || c.find("Page(") != std::string::npos)
                spooled.push_back(c);
        // The second NewPage closes the first page itself. The last page is still open because End
        // has not run yet.
        EXPECT_EQ(spooled, (std::vector<std::string>{"StartDoc(Statistik)", "StartPage()", "EndPage()",
                                                     "StartPage()"}));
        EXPECT_TRUE(job.End());
        EXPECT_EQ(job.m_dc.GetSafeHdc(), nullptr);
    }
    // The hook refers to this test's local variables, so it must not outlive them.
    gdi::SetPrintDialogHook(nullptr);
}

// The preview control on a window of its own.
class PreviewControl : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "PreviewHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "PreviewHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
        // 400 pixels of client once the scroll bar stands beside it.
        bar = GetSystemMetrics(SM_CXVSCROLL);
        HWND button = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 400 + bar,
                                     300, host, HMENU(1), nullptr, nullptr);
        // The preview takes over an existing owner-drawn button, so the window has to be created
        // first.
        ASSERT_TRUE(preview.SubclassWindow(button));
        preview.ModifyStyle(0, WS_VSCROLL);
        // A range of 0 to 0 with a page of 1 leaves nothing to scroll, so Windows hides the bar
        // and the client starts at its full width of 400 + bar.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 1, 0, 0};
        ::SetScrollInfo(button, SB_VERT, &si, FALSE);
        preview.m_pDocument = &doc;
    }
    void TearDown() override {
        // The preview is a child of host, so it is destroyed first, while its own object can still
        // handle the messages.
        preview.DestroyWindow();
        DestroyWindow(host);
    }
    // Calls the control's painting directly on a recording DC. The tests run it after each change
    // of zoom, before they read the page rectangle, the client size or the scroll range.
    void Paint() {
        RECT client;
        preview.GetClientRect(&client);
        HDC hdc = gdi::CreateRecordingDC(client.right + 1, client.bottom + 1);
        preview.Paint(CDC::FromHandle(hdc), client);
        DeleteDC(hdc);
    }
    CPrintDocument doc;
    CNewDCPreview preview;
    HWND host = nullptr;
    int bar = 0;
};

TEST_F(PreviewControl, ZoomFitsTheWidthAndScrollsToTheBottomEdge) {
    Paint();
    EXPECT_EQ(preview.m_rcPage.bottom - preview.m_rcPage.top, 300) << "whole page: the client";
    preview.m_bZoom = 1;
    Paint();
    RECT client;
    preview.GetClientRect(&client);
    EXPECT_EQ(client.right, 400) << "the scroll bar came";
    EXPECT_EQ(preview.m_rcPage.right - preview.m_rcPage.left, 400);
    EXPECT_EQ(preview.m_rcPage.bottom - preview.m_rcPage.top, 565); // int(400 x 2970 / 2100)
    // With a client 300 high this is 565 - 300 = 265.
    const int maximum = 565 - client.bottom;
    EXPECT_EQ(preview.GetScrollMaximum(), maximum);
    // Far more page steps than the range needs, so that the position has to be stopped at the end.
    for (int i = 0; i < 40; ++i) preview.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(preview.m_nScrollPos, maximum) << "stops where the bottom edge shows";
    EXPECT_EQ(GetScrollPos(preview.m_hWnd, SB_VERT), maximum);
    preview.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(preview.m_nScrollPos, maximum - 1);
    preview.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0); // up: 120 / -5
    // The wheel step is -24 and the line up before it took 1: from 265 to 264, then to 240.
    EXPECT_EQ(preview.m_nScrollPos, maximum - 25);
    // Zoom off: the page fits again and the bar goes.
    preview.m_bZoom = 0;
    Paint();
    preview.GetClientRect(&client);
    EXPECT_EQ(client.right, 400 + bar);
    EXPECT_EQ(preview.m_nScrollPos, 0);
}

TEST_F(PreviewControl, TheWheelScrollsOnlyAZoomedPortraitPage) {
    // The flag swaps the sides, giving a page 1000 wide and 2970 high; at a width of 400 it is
    // 1188 high, well over the client.
    doc.m_pageRect = RECT{0, 0, 2970, 1000}; // with the landscape flag three times as high as wide
    preview.m_bZoom = 1;
    preview.m_bLandscape = 1;
    Paint();
    // There must be room to scroll, or an unchanged position below would prove nothing.
    ASSERT_GT(preview.GetScrollMaximum(), 0);
    const int before = preview.m_nScrollPos;
    // Turned down, the wheel would move a portrait page by -120 / -5 = 24.
    preview.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(preview.m_nScrollPos, before);
}

} // namespace
