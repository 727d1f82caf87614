// Printing print documents on the recording printer: which pages become sheets, page ranges
// from the print dialog, printers by name, the page's place on the sheet, and failing jobs.
#include "recorded.h"
#include "ui/printdocument.h"

#include "platform/win/gdi/printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

gdi::PrinterGeometry A4At600() {
    gdi::PrinterGeometry g; // A4 at 600 dpi
    g.offsetX = 100;
    g.offsetY = 120;
    g.horzRes = g.physicalWidth - 200;
    g.vertRes = g.physicalHeight - 240;
    return g;
}

// The print dialog answers with a recording printer whose log outlives the job.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureMarkupGuiApp();
        gdi::SetPrintDialogHook([this](const gdi::PrintDialogRequest& r) {
            requests.push_back(r);
            gdi::PrintDialogAnswer a;
            a.accepted = accept;
            a.pageRange = range;
            a.fromPage = from;
            a.toPage = to;
            a.settings = r.settings;
            a.dc = gdi::CreateRecordingPrinterDC(A4At600());
            if (!failCall.empty()) gdi::FailRecordingPrinterCall(a.dc, failCall, failAt);
            // The DC is deleted by the job; keep its log through a hook on its deletion.
            gdi::AddDeleteHook(
                a.dc,
                [](HDC__* dc, void* self) { static_cast<PrintTest*>(self)->log = gdi::RecordedCalls(dc); },
                this);
            return a;
        });
    }
    void TearDown() override {
        gdi::SetPrintDialogHook(nullptr);
        gdi::SetNamedPrinterHook(nullptr);
    }
    // The log in short: D StartDoc, S StartPage, t a text, l a line, E EndPage, d EndDoc,
    // A AbortDoc, ! a failed call.
    std::string Walk() const {
        return LetterWalk(log, {{"StartDoc", 'D'},
                                {"StartPage", 'S'},
                                {"EndPage", 'E'},
                                {"EndDoc", 'd'},
                                {"AbortDoc", 'A'},
                                {"DrawText", 't'},
                                {"LineTo", 'l'}});
    }
    std::vector<gdi::PrintDialogRequest> requests;
    Calls log;
    bool accept = true, range = false;
    int from = 1, to = 1;
    std::string failCall;
    int failAt = 0;
};

// "T" a text, "L" a line, "m" a line in the marker colour, "s" a screen-only text, "p" a
// printer-only text, "|" a page break.
void Fill(CPrintDocument& doc, const std::string& pattern) {
    const RECT box{100, 100, 900, 200};
    for (char c : pattern) {
        CPrintElement* e = doc.NewElement();
        e->m_rect = box;
        e->m_text = "x";
        switch (c) {
        case '|':
            e->m_kind = kPrintPageBreak;
            break;
        case 'L':
        case 'm':
            e->m_kind = kPrintLine;
            e->m_color = c == 'm' ? kPrintMarkerColor : 0;
            break;
        default:
            e->m_kind = kPrintText;
            e->m_filter = c == 's' ? kPrintNoPrinter : c == 'p' ? kPrintPrinterOnly : kPrintAllOutputs;
        }
    }
}

TEST_F(PrintTest, SheetsOnlyForPagesWithSomethingOnPaper) {
    struct Case {
        const char* pattern;
        const char* walk;
    } cases[] = {
        {"", "Dd"},
        {"TL|T", "DStlEStEd"},
        // Screen-only elements and the marker colour never reach paper: no sheet for page 1.
        {"sm|T", "DStEd"},
        {"p|", "DStEd"}, // printer-only on paper; a trailing break adds no empty sheet
        {"T||T", "DStEStEd"},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        Fill(doc, c.pattern);
        EXPECT_TRUE(doc.Print(0, nullptr)) << c.pattern;
        EXPECT_EQ(Walk(), c.walk) << c.pattern;
        EXPECT_EQ(doc.m_printing, 0);
    }
}

TEST_F(PrintTest, PageRangeFromTheDialog) {
    CPrintDocument doc;
    Fill(doc, "T|LL|T");
    doc.m_pageRangeAllowed = 1;
    range = true;
    from = to = 2;
    ASSERT_TRUE(doc.Print(1, nullptr));
    EXPECT_EQ(Walk(), "DSllEd") << "only the elements after the first break";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].flags, 0x00140004u | PD_RETURNDC);
    EXPECT_EQ(requests[0].maxPage, 3);
    EXPECT_EQ(requests[0].toPage, 3);
    EXPECT_EQ(requests[0].settings.orientation, DMORIENT_LANDSCAPE);
    // Without the range flag the dialog offers no pages and everything prints.
    doc.m_pageRangeAllowed = 0;
    requests.clear();
    ASSERT_TRUE(doc.Print(0, nullptr));
    EXPECT_EQ(Walk(), "DStESllEStEd");
    EXPECT_EQ(requests[0].flags, 0x0014000Cu | PD_RETURNDC);
    EXPECT_EQ(requests[0].settings.orientation, DMORIENT_PORTRAIT);
}

TEST_F(PrintTest, ThePageFillsTheSheetFromItsPhysicalCorner) {
    CPrintDocument doc;
    CPrintElement* e = doc.NewElement();
    e->m_kind = kPrintLine;
    e->m_rect = RECT{0, 0, 2100, 2970};
    e->m_penWidth = 3;
    ASSERT_TRUE(doc.Print(0, nullptr));
    // 4960 x 7016 dots: the width limits (scale 4960 / 2100); the page is centred downwards by
    // one dot and moved by the unprintable border (100, 120).
    std::vector<std::string> drawn;
    for (const std::string& c : log)
        if (c.rfind("SelectPen", 0) == 0 || c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0)
            drawn.push_back(c);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "SelectPen(0,3,0x000000)") << "the element's pen width on paper";
    EXPECT_EQ(drawn[1], "MoveTo(-100,-119)");
    EXPECT_EQ(drawn[2], "LineTo(4860,6895)");
}

TEST_F(PrintTest, CancelledDialogPrintsNothing) {
    accept = false;
    CPrintDocument doc;
    Fill(doc, "T");
    EXPECT_FALSE(doc.Print(0, nullptr));
    EXPECT_EQ(Walk(), "");
}

TEST_F(PrintTest, AFailingCallAbortsTheJob) {
    struct Case {
        const char* call;
        int at;
        const char* walk;
    } cases[] = {
        {"StartDoc", 1, "D!"},
        {"StartPage", 2, "DStE!A"},
        {"EndPage", 1, "DSt!A"},
        {"EndDoc", 1, "DStEStE!"},
    };
    for (const Case& c : cases) {
        failCall = c.call;
        failAt = c.at;
        CPrintDocument doc;
        Fill(doc, "T|T");
        EXPECT_FALSE(doc.Print(0, nullptr)) << c.call;
        EXPECT_EQ(Walk(), c.walk) << c.call;
        EXPECT_EQ(doc.m_printing, 0) << c.call;
    }
}

TEST_F(PrintTest, ANamedPrinterNeedsNoDialogAndTakesTheOrientation) {
    std::vector<std::string> asked;
    short orientation = 0;
    gdi::SetNamedPrinterHook([&](const std::string& name, const DEVMODE* mode) -> HDC {
        asked.push_back(name);
        if (name != "B\xFCro") return nullptr;
        orientation = mode ? mode->dmOrientation : 0;
        return gdi::CreateRecordingPrinterDC(A4At600());
    });
    CPrintDocument doc;
    Fill(doc, "T");
    doc.m_printerName = "B\xFCro";
    EXPECT_TRUE(doc.Print(1, nullptr));
    EXPECT_TRUE(requests.empty()) << "no dialog for an installed printer";
    EXPECT_EQ(orientation, DMORIENT_LANDSCAPE);
    // A printer that is not there: the dialog instead, silently.
    doc.m_printerName = "Fort";
    EXPECT_TRUE(doc.Print(0, nullptr));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(asked, (std::vector<std::string>{"B\xFCro", "Fort"}));
}

} // namespace
