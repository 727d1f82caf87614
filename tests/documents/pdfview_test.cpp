// The PDF page views on PDFs made here and on the real e-invoices: fitting, zoom (fit-width),
// scrolling by bar and wheel, empty and degenerate pages, the kept-open document, the
// multi-page view's layout and bounded cache, and printing on the recording printer.
#include "documents/pagebitmapcache.h"
#include "documents/pdfdadocument.h"
#include "documents/pdfviewctrl.h"
#include "documents/pdfviewer2.h"
#include "pdfmaker.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"
#include "tests/common/tempdir.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/recorded.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string WritePdf(const TempDir& dir, const std::string& name, const PdfMaker& maker) {
    const std::string path = (fs::path(dir.path()) / name).string();
    std::ofstream(path, std::ios::binary) << maker.Build();
    return path;
}

// Pages of the given size, each with a large black block of text so a render shows ink.
PdfMaker Pages(int count, double w = 595, double h = 842) {
    PdfMaker m;
    for (int i = 0; i < count; ++i) {
        PageSpec p;
        p.width = w, p.height = h;
        p.items.push_back({20, h - 60, "Seite " + std::to_string(i + 1) + " XXXXXXXX", 40});
        m.pages.push_back(p);
    }
    return m;
}

std::vector<std::string> RealInvoices() {
    std::vector<std::string> files;
    const char* data = std::getenv("ZULAUF_TESTDATA");
    if (!data) return files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(data) / "einvoice" / "pdf", ec))
        if (e.path().extension() == ".pdf") files.push_back(e.path().string());
    return files;
}

// Paints the view into a memory bitmap of w x h.
void PaintInto(CPdfViewCtrl& view, int w, int h) {
    CBitmapDC dc(nullptr, w, h);
    view.Paint(&dc, RECT{0, 0, w, h});
}

bool HasInk(CBitmapDC& bitmap, int w, int h) {
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3)
            if ((bitmap.GetPixel(x, y) & 0xFFFFFF) < 0x404040) return true;
    return false;
}

bool PageHasInk(CPdfViewCtrl& view) {
    return view.m_bitmap && HasInk(*view.m_bitmap, view.m_nBitmapWidth, view.m_nBitmapHeight);
}

class PdfViewTest : public HostWindowFixture {
protected:
    PdfViewTest() : HostWindowFixture(700, 500) {}
    TempDir dir;

    // A view control on the host window with a vertical scroll bar, as the owners make it.
    void Attach(CPdfViewCtrl& view, int w = 300, int h = 300) {
        ASSERT_NE(::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | BS_OWNERDRAW, 0, 0,
                                   w, h, host.m_hWnd, HMENU(1001), nullptr, nullptr),
                  nullptr);
        ASSERT_TRUE(view.SubclassDlgItem(1001, &host));
    }
};

TEST_F(PdfViewTest, FittingTable) {
    const std::string portrait = WritePdf(dir, "p.pdf", Pages(1));
    const std::string landscape = WritePdf(dir, "l.pdf", Pages(1, 842, 595));
    struct Case {
        const std::string& file;
        int cw, ch, fitWidth;
        int bw, bh, scrollMax;
    } cases[] = {
        // A landscape page in a tall control fills the width and is centred vertically.
        {landscape, 300, 400, 0, 300, 211, 0},
        // A portrait page in a wide control fills the height.
        {portrait, 600, 400, 0, 282, 400, 0},
        // Fit-width: the width, and the rest is reached by scrolling.
        {portrait, 300, 400, 1, 300, 424, 24},
        {portrait, 600, 400, 1, 600, 849, 449},
    };
    for (const Case& c : cases) {
        CPdfViewCtrl view;
        view.m_bFitWidth = c.fitWidth;
        ASSERT_TRUE(view.LoadFile(c.file.c_str()));
        PaintInto(view, c.cw, c.ch);
        EXPECT_EQ(view.m_nBitmapWidth, c.bw) << c.file << " " << c.cw;
        EXPECT_EQ(view.m_nBitmapHeight, c.bh) << c.file << " " << c.cw;
        EXPECT_EQ(view.m_nScrollMax, c.scrollMax) << c.file << " " << c.cw;
        EXPECT_TRUE(PageHasInk(view)) << c.file;
    }
    // The landscape page stands in the middle of the tall control: white above and below it
    // is the background, the frame is drawn at its top.
    CPdfViewCtrl view;
    view.m_backColor = 0x00FF00;
    ASSERT_TRUE(view.LoadFile(landscape.c_str()));
    CBitmapDC dc(nullptr, 300, 400);
    view.Paint(&dc, RECT{0, 0, 300, 400});
    EXPECT_EQ(dc.GetPixel(150, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(150, 390) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(150, (400 - 211) / 2) & 0xFFFFFF, view.m_frameColor & 0xFFFFFF);
}

TEST_F(PdfViewTest, RealInvoicesRenderEveryPage) {
    const auto files = RealInvoices();
    if (files.empty()) GTEST_SKIP() << "no e-invoice samples in $ZULAUF_TESTDATA/einvoice";
    for (const std::string& file : files) {
        CPdfViewCtrl view;
        view.m_bFitWidth = 1;
        ASSERT_TRUE(view.LoadFile(file.c_str())) << file;
        ASSERT_GT(view.m_nPageCount, 0) << file;
        for (int page = 0; page < view.m_nPageCount; ++page) {
            view.SetPage(page);
            PaintInto(view, 420, 300);
            EXPECT_EQ(view.m_nCurrentPage, page) << file;
            EXPECT_EQ(view.m_nBitmapWidth, 420) << file;
            EXPECT_NEAR(view.m_nBitmapHeight, 594, 1) << file; // A4 at 420 pixels
            EXPECT_TRUE(PageHasInk(view)) << file << " page " << page + 1;
        }
    }
}

TEST_F(PdfViewTest, TheDocumentStaysOpenBetweenPages) {
    const std::string path = WritePdf(dir, "drei.pdf", Pages(3));
    CPdfViewCtrl view;
    ASSERT_TRUE(view.LoadFile(path.c_str()));
    EXPECT_EQ(view.m_nPageCount, 3);
    fs::remove(path); // stepping pages and resizing never read the file again
    view.SetPage(2);
    PaintInto(view, 300, 400);
    EXPECT_EQ(view.m_nCurrentPage, 2);
    EXPECT_TRUE(PageHasInk(view));
    PaintInto(view, 250, 350);
    EXPECT_EQ(view.m_nBitmapHeight, 350);
    EXPECT_TRUE(PageHasInk(view));
    // A page beyond the count shows the first page.
    view.m_nCurrentPage = 7;
    view.m_bNeedsRender = 1;
    PaintInto(view, 300, 400);
    EXPECT_EQ(view.m_nCurrentPage, 0);
}

TEST_F(PdfViewTest, EmptyAndDegenerateViewsDrawWhitePages) {
    PdfMaker tiny = Pages(1, 0.5, 842); // narrower than 1 pt
    const std::string tinyPath = WritePdf(dir, "tiny.pdf", tiny);
    const std::string broken = (fs::path(dir.path()) / "kaputt.pdf").string();
    std::ofstream(broken) << "%PDF-1.4 nothing";
    struct Case {
        std::string path;
        bool loads;
    } cases[] = {{"", false}, {broken, false}, {tinyPath, true}, {"/nicht/da.pdf", false}};
    for (const Case& c : cases) {
        CPdfViewCtrl view;
        view.m_zoom = 3.0;
        EXPECT_EQ(view.LoadFile(c.path.c_str()), c.loads) << c.path;
        PaintInto(view, 210, 200);
        // The proportions of an A4 page, white, at the control's height.
        EXPECT_EQ(view.m_nBitmapHeight, 200) << c.path;
        EXPECT_EQ(view.m_nBitmapWidth, 141) << c.path;
        EXPECT_FALSE(PageHasInk(view)) << c.path;
        EXPECT_EQ(view.m_zoom, 3.0) << "an empty page keeps the zoom";
        if (!c.loads) {
            EXPECT_EQ(view.m_nPageCount, 0);
        }
        PaintInto(view, 0, 0); // an empty control: nothing, no division by zero
        EXPECT_EQ(view.m_bitmap, nullptr);
    }
}

TEST_F(PdfViewTest, ScrollBarAndWheel) {
    const std::string path = WritePdf(dir, "p.pdf", Pages(1));
    CPdfViewCtrl view;
    Attach(view);
    view.m_bFitWidth = 1;
    ASSERT_TRUE(view.LoadFile(path.c_str()));
    view.UpdateWindow();
    view.RedrawWindow();
    PumpEvents();
    ASSERT_GT(view.m_nScrollMax, 20);
    const int max = view.m_nScrollMax;
    struct Step {
        UINT message;
        int code; // scroll code, or wheel delta
        int expected;
    } steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 1},    {WM_VSCROLL, SB_PAGEDOWN, 11}, {WM_VSCROLL, SB_PAGEUP, 1},
        {WM_VSCROLL, SB_PAGEUP, 0},      {WM_MOUSEWHEEL, -120, 24},     {WM_MOUSEWHEEL, 120, 0},
        {WM_VSCROLL, SB_THUMBTRACK, -1}, // thumb to 5 before the end (below)
        {WM_VSCROLL, SB_PAGEDOWN, max},  // stops exactly at the end
        {WM_VSCROLL, SB_LINEDOWN, max},
    };
    for (const Step& s : steps) {
        if (s.message == WM_MOUSEWHEEL)
            view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, short(s.code)), 0);
        else if (s.code == SB_THUMBTRACK)
            view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, max - 5), 0);
        else
            view.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
        const int expected = s.expected < 0 ? max - 5 : s.expected;
        EXPECT_EQ(view.m_nScrollPos, expected) << s.message << " " << s.code;
        EXPECT_EQ(::GetScrollPos(view.m_hWnd, SB_VERT), expected);
    }
    // Without fit-width the wheel does not scroll the view.
    view.m_bFitWidth = 0;
    view.m_nScrollPos = 0;
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, short(-120)), 0);
    EXPECT_EQ(view.m_nScrollPos, 0);
}

TEST_F(PdfViewTest, PickingTextUnderTheMouse) {
    PdfMaker m;
    PageSpec p;
    p.items.push_back({100, 700, "Rechnung 4711"});
    m.pages.push_back(p);
    const std::string path = WritePdf(dir, "t.pdf", m);
    CPdfViewCtrl view;
    view.m_bTextPicking = 1;
    view.m_bFitWidth = 1;
    ASSERT_TRUE(view.LoadFile(path.c_str()));
    PaintInto(view, 595, 300); // one pixel per point
    EXPECT_EQ(view.PickText(105, 842 - 703), CString("Rechnung 4711"));
    EXPECT_EQ(view.PickText(-3, 10), CString());
    EXPECT_EQ(view.PickText(10, 900), CString()) << "below the page";
}

// ---- The multi-page view ------------------------------------------------------------------------

TEST_F(PdfViewTest, MultiPageLayoutAndResize) {
    const std::string path = WritePdf(dir, "vier.pdf", Pages(4));
    CPdfViewer2 viewer;
    ASSERT_TRUE(viewer.OpenFile(path.c_str()));
    CBitmapDC dc(nullptr, 2000, 600);
    viewer.Paint(&dc, RECT{0, 0, 2000, 600});
    EXPECT_EQ(viewer.m_nViewWidth, 800) << "at most the maximum page width";
    EXPECT_EQ(viewer.m_nViewHeight, 1132);
    EXPECT_EQ(viewer.m_nScrollMax, 4 * 1132 - 600);
    EXPECT_EQ(viewer.m_cache.GetCount(), 1) << "only the visible page is rendered";
    EXPECT_EQ(dc.GetPixel(599, 300) & 0xFFFFFF, 0xFFFFFFu) << "centred: white left of the page";
    viewer.ScrollTo(1000);
    viewer.Paint(&dc, RECT{0, 0, 2000, 600});
    EXPECT_TRUE(viewer.m_cache.Contains(0) && viewer.m_cache.Contains(1));
    EXPECT_FALSE(viewer.m_cache.Contains(2));
    // A narrower control lays out again: the cache is emptied and the visible pages drawn anew.
    CBitmapDC narrow(nullptr, 400, 600);
    const int rendered = viewer.m_nRendered;
    viewer.Paint(&narrow, RECT{0, 0, 400, 600});
    EXPECT_EQ(viewer.m_nViewWidth, 400);
    EXPECT_EQ(viewer.m_nScrollPos, 1000);
    EXPECT_EQ(viewer.m_nRendered - rendered, viewer.m_cache.GetCount());
    EXPECT_TRUE(viewer.m_cache.Contains(1) && viewer.m_cache.Contains(2));
    // A document that does not load shows nothing.
    EXPECT_FALSE(viewer.OpenFile("/nicht/da.pdf"));
    viewer.Paint(&narrow, RECT{0, 0, 400, 600});
    EXPECT_EQ(viewer.m_nPageCount, 0);
    EXPECT_EQ(viewer.m_nScrollMax, 0);
}

TEST_F(PdfViewTest, ScrollingALongDocumentKeepsTheCacheBounded) {
    const std::string path = WritePdf(dir, "lang.pdf", Pages(200));
    CPdfViewer2 viewer;
    ASSERT_TRUE(viewer.OpenFile(path.c_str()));
    CBitmapDC dc(nullptr, 800, 600);
    viewer.Paint(&dc, RECT{0, 0, 800, 600});
    ASSERT_EQ(viewer.m_nPageCount, 200);
    for (int pos = 0; pos <= viewer.m_nScrollMax; pos += 400) {
        viewer.ScrollTo(pos);
        viewer.Paint(&dc, RECT{0, 0, 800, 600});
        ASSERT_LE(viewer.m_cache.GetCount(), PageBitmapCache::kDefaultMaxPages);
        ASSERT_LE(viewer.m_cache.GetBytes(), PageBitmapCache::kDefaultMaxBytes);
    }
    EXPECT_TRUE(viewer.m_cache.Contains(199));
    // Scrolling back a little finds the recent pages still drawn.
    const int rendered = viewer.m_nRendered;
    viewer.ScrollTo(viewer.m_nScrollMax - 1500);
    viewer.Paint(&dc, RECT{0, 0, 800, 600});
    EXPECT_EQ(viewer.m_nRendered, rendered);
}

TEST(PageBitmapCacheTest, DropsThePagesUsedLongestAgo) {
    PageBitmapCache cache;
    cache.m_maxPages = 3;
    cache.m_maxBytes = 1000 * 4;
    for (int page = 0; page < 3; ++page) cache.Add(page, std::make_unique<CBitmapDC>(), 10, 10);
    ASSERT_NE(cache.Find(0), nullptr); // page 0 is now the most recent
    cache.Add(3, std::make_unique<CBitmapDC>(), 10, 10);
    EXPECT_FALSE(cache.Contains(1));
    EXPECT_TRUE(cache.Contains(0) && cache.Contains(2) && cache.Contains(3));
    // The byte limit: a big page drops the others but stays itself.
    cache.Add(4, std::make_unique<CBitmapDC>(), 40, 40);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_TRUE(cache.Contains(4));
    EXPECT_EQ(cache.GetBytes(), 40 * 40 * 4);
    cache.Clear();
    EXPECT_EQ(cache.GetBytes(), 0);
}

// ---- Printing -----------------------------------------------------------------------------------

class PdfPrintTest : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<gdi::PrintDialogRequest> requests;
    std::vector<std::string> log;
    bool accept = true, range = false;
    int from = 1, to = 1;
    std::string failCall;
    gdi::PrinterGeometry geometry;

    void SetUp() override {
        EnsureMarkupGuiApp();
        if (!AfxGetApp()) new CWinApp("test_documents");
        gdi::SetPrintDialogHook([this](const gdi::PrintDialogRequest& r) {
            requests.push_back(r);
            gdi::PrintDialogAnswer a;
            a.accepted = accept;
            a.pageRange = range;
            a.fromPage = from, a.toPage = to;
            a.settings = r.settings;
            a.dc = gdi::CreateRecordingPrinterDC(geometry);
            if (!failCall.empty()) gdi::FailRecordingPrinterCall(a.dc, failCall, 1);
            gdi::AddDeleteHook(
                a.dc,
                [](HDC__* dc, void* self) { static_cast<PdfPrintTest*>(self)->log = gdi::RecordedCalls(dc); },
                this);
            return a;
        });
    }
    void TearDown() override { gdi::SetPrintDialogHook(nullptr); }

    // S StartPage, E EndPage, D StartDoc, d EndDoc, A AbortDoc, b a page blit, s a stretched one.
    std::string Walk() const {
        return LetterWalk(log, {{"StartDoc", 'D'},
                                {"StartPage", 'S'},
                                {"EndPage", 'E'},
                                {"EndDoc", 'd'},
                                {"AbortDoc", 'A'},
                                {"BitBlt", 'b'},
                                {"StretchBlt", 's'}});
    }
    bool Print(const std::string& path) {
        CPdfDaDocument doc;
        return doc.Open(path.c_str()) && doc.Print(nullptr);
    }
};

TEST_F(PdfPrintTest, PagesRangesAndResolution) {
    const std::string three = WritePdf(dir, "drei.pdf", Pages(3));
    const std::string one = WritePdf(dir, "eins.pdf", Pages(1));
    // 150 dpi: the page is rendered straight onto the sheet.
    geometry = gdi::PrinterGeometry{150, 150, 1240, 1754, 0, 0, 1240, 1754};
    ASSERT_TRUE(Print(one));
    EXPECT_EQ(Walk(), "DSbEd");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].flags & PD_NOPAGENUMS, DWORD(PD_NOPAGENUMS)) << "one page: no range offered";
    EXPECT_EQ(requests[0].settings.orientation, DMORIENT_PORTRAIT);
    // Three pages, range 2..2: only the second.
    range = true, from = to = 2;
    ASSERT_TRUE(Print(three));
    EXPECT_EQ(Walk(), "DSbEd");
    EXPECT_EQ(requests[1].maxPage, 3);
    EXPECT_EQ(requests[1].flags & PD_NOPAGENUMS, 0u);
    range = false;
    ASSERT_TRUE(Print(three));
    EXPECT_EQ(Walk(), "DSbESbESbEd");
    // 600 dpi: rendered at 300 dpi and stretched over the printable width.
    geometry = gdi::PrinterGeometry{};
    ASSERT_TRUE(Print(one));
    EXPECT_EQ(Walk(), "DSsEd");
    bool stretched = false;
    for (const std::string& c : log)
        if (c.rfind("StretchBlt(0,0,4960,", 0) == 0) stretched = c.find(",2479,3508,") != std::string::npos;
    EXPECT_TRUE(stretched) << "a 300-dpi page stretched to 4960 dots";
}

TEST_F(PdfPrintTest, FailuresAbortTheJob) {
    const std::string three = WritePdf(dir, "drei.pdf", Pages(3));
    geometry = gdi::PrinterGeometry{150, 150, 1240, 1754, 0, 0, 1240, 1754};
    failCall = "EndPage";
    EXPECT_FALSE(Print(three));
    EXPECT_EQ(Walk(), "DSb!A");
    failCall = "StartDoc";
    EXPECT_FALSE(Print(three));
    EXPECT_EQ(Walk(), "D!");
    failCall.clear();
    accept = false;
    log.clear();
    EXPECT_FALSE(Print(three));
    EXPECT_EQ(Walk(), "");
    // Nothing to print: no dialog at all.
    CPdfDaDocument closed;
    const size_t asked = requests.size();
    EXPECT_FALSE(closed.Print(nullptr));
    EXPECT_EQ(requests.size(), asked);
    CPdfViewCtrl view;
    EXPECT_FALSE(view.Print(nullptr)) << "a view without a file";
}

} // namespace
