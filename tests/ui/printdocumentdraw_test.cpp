// Drawing print documents on a device: the calls of each element kind on the recording DC, the
// pen rules of screen and paper, PDF page elements over a stand-in file, and whole pages.
#include "recorded.h"
#include "ui/printdocument.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A document whose 100 x 100 page is drawn at scale 1 onto the canvas at (0, 0).
struct Scale1 {
    // Declared before the canvas, so it is destroyed after it; tests change its fields directly
    // before drawing.
    CPrintDocument doc;
    RecordingCanvas canvas{200, 200};
    // A 100 x 100 page fitted into a 100 x 100 target gives scale 1 and no offset, so element
    // coordinates turn up unchanged in the expected calls.
    Scale1() {
        doc.m_pageRect = RECT{0, 0, 100, 100};
        doc.FitToRect(0, 0, 0, 100, 100);
    }
    // The default colour is a COLORREF, which is 0x00BBGGRR, so 0x0000FF is pure red. Further
    // fields are set through the returned pointer before drawing.
    CPrintElement* Add(int kind, RECT r, COLORREF color = 0x0000FF) {
        CPrintElement* e = doc.NewElement();
        e->m_kind = kind;
        e->m_rect = r;
        e->m_color = color;
        return e;
    }
    // Empties the log first, so the result holds the calls of this one element and nothing from an
    // earlier Draw.
    Calls Draw(const CPrintElement* e) {
        canvas.Clear();
        doc.DrawElement(canvas.dc, e);
        return canvas.Calls();
    }
};

// Selecting the black, solid, one pixel wide pen again ends the drawing of each kind below, which
// leaves the DC with the pen it had before.
const std::string kStockPen = "SelectPen(0,1,0x000000)";

TEST(PrintDrawing, CallsOfEachElementKind) {
    struct Case {
        const char* what;
        // Runs on an element that already has the box (10,20)-(30,40) and the default red, so a
        // case sets only what differs.
        std::function<void(CPrintElement*)> setup;
        // The full log in order. Brush style 1 is the hollow brush, which leaves the inside of an
        // outline untouched. ExtTextOut with an empty string and option 0x2 (ETO_OPAQUE) fills its
        // rectangle with the background colour, which is why SetBkColor comes before it.
        Calls calls;
    } cases[] = {
        {"line",
         [](CPrintElement* e) { e->m_kind = kPrintLine; },
         {"SelectPen(0,1,0x0000FF)", "MoveTo(10,20)", "LineTo(30,40)", kStockPen}},
        {"frame with a dashed pen",
         [](CPrintElement* e) {
             e->m_kind = kPrintFrame;
             e->m_penStyle = PS_DASH;
         },
         {"SelectPen(1,1,0x0000FF)", "SelectBrush(1,0x000000)", "Rectangle(10,20,30,40)",
          "SelectBrush(0,0xFFFFFF)", kStockPen}},
        {"filled rectangle",
         [](CPrintElement* e) { e->m_kind = kPrintFilledRect; },
         {"SelectPen(0,1,0x0000FF)", "SetBkColor(0x0000FF)", "ExtTextOut(0,0,0x2,10,20,30,40,\"\")",
          kStockPen}},
        {"framed filled rectangle: black frame, the colour one pixel inside",
         [](CPrintElement* e) { e->m_kind = kPrintFramedFilledRect; },
         {"SelectPen(0,1,0x0000FF)", kStockPen, "Rectangle(10,20,30,40)", "SetBkColor(0x0000FF)",
          "ExtTextOut(0,0,0x2,11,21,29,39,\"\")", "SelectPen(0,1,0x0000FF)", kStockPen}},
        {"text: point size at the scale, transparent, no prefix",
         [](CPrintElement* e) {
             e->m_kind = kPrintText;
             // The ampersand shows that prefix handling is off; otherwise DrawText would swallow
             // it and underline the B.
             e->m_text = "A&B";
             e->m_bold = 1;
             // DT_CENTER is 0x1 and drawing adds DT_NOPREFIX, 0x800, which gives the 0x801 in the
             // expected call.
             e->m_format = DT_CENTER;
         },
         {"SelectPen(0,1,0x0000FF)", "SelectFont(Arial,-35,700)", "SetBkMode(TRANSPARENT)",
          "SetTextColor(0x0000FF)", "DrawText(\"A&B\",10,20,30,40,0x801)", "SetTextColor(0x000000)",
          "SetBkMode(OPAQUE)", "SelectFont(MS Shell Dlg,-11,400)", kStockPen}},
        {"ellipse outline",
         [](CPrintElement* e) { e->m_kind = kPrintEllipse; },
         {"SelectPen(0,1,0x0000FF)", "SelectBrush(1,0x000000)", "Ellipse(10,20,30,40)",
          "SelectBrush(0,0xFFFFFF)", kStockPen}},
        {"filled ellipse without a pen",
         [](CPrintElement* e) { e->m_kind = kPrintFilledEllipse; },
         {"SelectPen(0,1,0x0000FF)", "SelectBrush(0,0x0000FF)", "SelectPen(5,1,0x000000)",
          "Ellipse(10,20,30,40)", "SelectPen(0,1,0x0000FF)", "SelectBrush(0,0xFFFFFF)", kStockPen}},
        {"pie: a rim 50 darker, radial points as they are",
         [](CPrintElement* e) {
             e->m_kind = kPrintPie;
             // Each channel loses 50 for the rim: 0x32 becomes 0x00, 0x64 becomes 0x32 and 0xC8
             // becomes 0x96, together 0x003296. The filling keeps the full colour.
             e->m_color = 0x3264C8;
             // Both radial points lie far outside the box, so clamping them to it would show up in
             // the Pie call.
             e->m_radial1 = POINT{500, 5};
             e->m_radial2 = POINT{7, 600};
         },
         {"SelectPen(0,1,0x3264C8)", "SelectPen(0,1,0x003296)", "SelectBrush(0,0x3264C8)",
          "Pie(10,20,30,40,500,5,7,600)", "SelectBrush(0,0xFFFFFF)", "SelectPen(0,1,0x3264C8)", kStockPen}},
        {"rounded rectangle",
         [](CPrintElement* e) { e->m_kind = kPrintRoundRect; },
         {"SelectPen(0,1,0x0000FF)", "SelectBrush(1,0x000000)", "RoundRect(10,20,30,40,10,10)",
          "SelectBrush(0,0xFFFFFF)", kStockPen}},
        {"module code: a 10 x 10 grid per module stretched into the box",
         [](CPrintElement* e) {
             e->m_kind = kPrintModuleCode;
             // The first number is the count of modules per side, the rest are the indexes of the
             // dark ones. Two modules of 10 pixels make the 20 x 20 source of the StretchBlt.
             e->m_ints = {2, 0, 3};
         },
         {"SelectPen(0,1,0x0000FF)", "StretchBlt(10,20,20,20,0,0,20,20,0x00CC0020)", kStockPen}},
        {"module code without modules",
         [](CPrintElement* e) { e->m_kind = kPrintModuleCode; },
         {"SelectPen(0,1,0x0000FF)", kStockPen}},
        {"page break",
         [](CPrintElement* e) { e->m_kind = kPrintPageBreak; },
         {"SelectPen(0,1,0x0000FF)", kStockPen}},
        {"image without an id",
         [](CPrintElement* e) { e->m_kind = kPrintImage; },
         {"SelectPen(0,1,0x0000FF)", kStockPen}},
    };
    for (const Case& c : cases) {
        // A new document and canvas for each case, so no element or DC state carries over to the
        // next.
        Scale1 s;
        CPrintElement* e = s.Add(kPrintNone, RECT{10, 20, 30, 40});
        c.setup(e);
        // Compares the whole log, so an extra, missing or reordered call fails too, such as a pen
        // or brush that is not put back.
        EXPECT_EQ(s.Draw(e), c.calls) << c.what;
    }
}

// The call log shows only that a bitmap was copied, so this test reads the pixels. In a 20 x 20
// box each of the 2 x 2 modules covers 10 x 10 pixels: coordinate 4 falls into the first module of
// a row or column, 15 into the second.
TEST(PrintDrawing, ModuleCodeFillsItsDarkModules) {
    Scale1 s;
    CPrintElement* e = s.Add(kPrintModuleCode, RECT{0, 0, 20, 20}, 0x000000);
    e->m_ints = {2, 0, 3}; // top-left and bottom-right dark
    s.Draw(e);
    QImage* image = gdi::DCImage(s.canvas.hdc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(qGray(image->pixel(4, 4)), 0);
    EXPECT_EQ(qGray(image->pixel(15, 4)), 255);
    EXPECT_EQ(qGray(image->pixel(4, 15)), 255);
    EXPECT_EQ(qGray(image->pixel(15, 15)), 0);
}

TEST(PrintDrawing, ImagesStretchWithTheirRasterOperation) {
    // Declared before the document, so the directory and the picture in it exist until the
    // document is gone.
    QTemporaryDir dir;
    std::string path = QDir(dir.path()).filePath("logo.png").toStdString();
    // The odd size of 8 x 6 makes the source rectangle easy to recognise in the StretchBlt call.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    Scale1 s;
    int id = s.doc.AddImageFile(path.c_str());
    ASSERT_GT(id, 0);
    const RECT box{10, 20, 50, 40};
    s.doc.AddImage(id, &box);
    CPrintElement* e = s.doc.GetElement(0);
    // SRCAND is 0x008800C6, the last argument of the expected call.
    e->m_rop = SRCAND;
    Calls calls = s.Draw(e);
    // The box is 40 x 20 and the picture 8 x 6, so the picture fills the box without keeping its
    // aspect.
    EXPECT_EQ(s.canvas.Calls("StretchBlt"), Calls{"StretchBlt(10,20,40,20,0,0,8,6,0x008800C6)"});
    // An id that no record has draws nothing.
    e->m_imageId = id + 100;
    s.Draw(e);
    EXPECT_TRUE(s.canvas.Calls("StretchBlt").empty());
}

TEST(PrintDrawing, PenWidthOnScreenAndOnPaper) {
    struct Case {
        int printing;
        double scale;
        int penWidth;
        int expected;
    } cases[] = {
        {0, 1.0, 3, 1}, // on screen one unit of the page, whatever the element says
        {0, 2.5, 1, 2}, // trunc(left + scale) - left
        {0, 0.5, 3, 1}, // below scale 1: width 0, the thinnest pen (one pixel)
        {1, 0.5, 3, 3}, // on paper the element's width in device units
        {1, 1.0, 0, 1}, // at least 1
    };
    for (const Case& c : cases) {
        Scale1 s;
        // The page is 100 x 100, so a target of 100 times the scale gives that scale: 250 x 250
        // for 2.5, where a line starting at 0 gets the width trunc(0 + 2.5) - 0 = 2.
        s.doc.FitToRect(0, 0, 0, int(100 * c.scale), int(100 * c.scale));
        // Set by hand to get the paper rule for pens without running a print job.
        s.doc.m_printing = c.printing;
        CPrintElement* e = s.Add(kPrintLine, RECT{0, 0, 10, 10});
        e->m_penWidth = c.penWidth;
        // The pen is selected before anything else, so the first call carries the width.
        EXPECT_EQ(s.Draw(e).front(), Format("SelectPen(0,%d,0x0000FF)", c.expected))
            << "printing " << c.printing << " scale " << c.scale;
    }
}

TEST(PrintDrawing, MarkerColourIsLightGreyForThePenOnly) {
    Scale1 s;
    EXPECT_EQ(s.Draw(s.Add(kPrintLine, RECT{0, 0, 10, 10}, kPrintMarkerColor)).front(),
              "SelectPen(0,1,0xE0E0E0)");
    Calls fill = s.Draw(s.Add(kPrintFilledRect, RECT{0, 0, 10, 10}, kPrintMarkerColor));
    // Index 1 is the call right after the pen selection. The fill keeps the marker colour 0x010101
    // as it is.
    EXPECT_EQ(fill[1], "SetBkColor(0x010101)");
}

TEST(PrintDrawing, NothingWithoutATarget) {
    Scale1 s;
    // An empty target leaves no scale to draw at, so not even the pen is selected.
    s.doc.FitToRect(0, 0, 0, 0, 0);
    EXPECT_TRUE(s.Draw(s.Add(kPrintLine, RECT{0, 0, 10, 10})).empty());
}

// A PDF file stand-in: two Letter pages (612 x 792 points); every call is logged.
std::vector<std::string> g_pdfLog;
// The log is global because the document gets its files from the maker, and a test never holds the
// object itself.
class FakePdf : public IPrintPdfFile {
public:
    bool Load(const char* path) override {
        g_pdfLog.push_back(std::string("Load ") + path);
        // A path containing "missing" plays the file that cannot be loaded.
        m_loaded = std::string(path).find("missing") == std::string::npos;
        m_path = m_loaded ? path : "";
        return m_loaded;
    }
    void Close() override {
        g_pdfLog.push_back("Close");
        m_loaded = false;
    }
    bool IsLoaded() const override { return m_loaded; }
    CString GetPath() const override { return m_path; }
    int GetPageCount() const override { return 2; }
    void GetFirstPageSize(int& w, int& h) const override { w = 612, h = 792; }
    // Paints nothing and cuts the resolution to a whole number, so 7.18 dpi is logged as 7.
    bool RenderPage(CDC*, int page, double dpi) const override {
        g_pdfLog.push_back(Format("Render %d at %d", page, int(dpi)));
        return true;
    }

private:
    bool m_loaded = false;
    CString m_path;
};

class PdfPageElements : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives each test, so it has to start empty here.
        g_pdfLog.clear();
        SetPrintPdfFileMaker([]() -> std::unique_ptr<IPrintPdfFile> { return std::make_unique<FakePdf>(); });
    }
    void TearDown() override { SetPrintPdfFileMaker(nullptr); }
    CPrintElement* AddPage(Scale1& s, const char* path, int page, RECT r = RECT{0, 0, 61, 100}) {
        CPrintElement* e = s.Add(kPrintPdfPage, r);
        e->m_pdfPath = path;
        e->m_pdfPage = page;
        return e;
    }
};

TEST_F(PdfPageElements, FileStaysLoadedForItsNextPagesAndClosesAfterTheLast) {
    Scale1 s;
    // Both elements are added before the first is drawn, so the document already holds the file's
    // next page when it could close the file.
    CPrintElement* one = AddPage(s, "/x/rechnung.pdf", 1);
    CPrintElement* two = AddPage(s, "/X/RECHNUNG.PDF", 2); // the same file in other case
    s.canvas.Clear();
    // Calls DrawElement directly, since Draw would clear the log between the two pages and lose
    // the first BitBlt.
    s.doc.DrawElement(s.canvas.dc, one);
    s.doc.DrawElement(s.canvas.dc, two);
    // 61 x 100 keeps the page's aspect: width limits, 61 x 78 at 61 x 72 / 612 = 7 dpi.
    EXPECT_EQ(g_pdfLog, (Calls{"Load /x/rechnung.pdf", "Render 1 at 7", "Render 2 at 7", "Close"}));
    // The height is 61 x 792 / 612 = 78.9, cut to 78. The page is rendered at its final size, so a
    // plain BitBlt is enough.
    EXPECT_EQ(s.canvas.Calls("BitBlt"),
              (Calls{"BitBlt(0,0,61,78,0,0,0x00CC0020)", "BitBlt(0,0,61,78,0,0,0x00CC0020)"}));
}

TEST_F(PdfPageElements, APageBeyondTheFileShowsOnlyItsCaptionAndClosesTheFile) {
    Scale1 s;
    CPrintElement* e = AddPage(s, "/x/rechnung.pdf", 3);
    e->m_text = "Beleg";
    e->m_color = 0x00FF00;
    s.Draw(e);
    // The file reports two pages, so page 3 is never rendered, yet the file is still closed.
    EXPECT_EQ(g_pdfLog, (Calls{"Load /x/rechnung.pdf", "Close"}));
    EXPECT_TRUE(s.canvas.Calls("BitBlt").empty());
    // The caption: white box, frame in the element colour, text in dark grey, all at the page's
    // top right corner.
    ASSERT_EQ(s.canvas.Calls("DrawText").size(), 1u);
    // Looks only for the quoted text, so the caption's position and format flags are not fixed by
    // this test.
    EXPECT_NE(s.canvas.Calls("DrawText")[0].find("\"Beleg\""), std::string::npos);
    EXPECT_EQ(s.canvas.Calls("SetTextColor(0x141414)").size(), 1u);
    EXPECT_EQ(s.canvas.Calls("Rectangle(").size(), 1u);
}

TEST_F(PdfPageElements, AFileThatDoesNotLoadDrawsOnlyTheCaption) {
    Scale1 s;
    CPrintElement* e = AddPage(s, "/x/missing.pdf", 1);
    s.Draw(e);
    // No Close follows, because the file was never loaded.
    EXPECT_EQ(g_pdfLog, Calls{"Load /x/missing.pdf"});
    EXPECT_TRUE(s.canvas.Calls("BitBlt").empty());
    e->m_pdfPath.Empty(); // no file named: nothing at all
    g_pdfLog.clear();
    s.Draw(e);
    EXPECT_TRUE(g_pdfLog.empty());
}

TEST_F(PdfPageElements, RendersAtMost300DpiAndStretches) {
    Scale1 s;
    // 4896 x 6336 device units for a 612 x 792 page would be 576 dpi.
    s.doc.FitToRect(0, 0, 0, 800, 800);
    // The scale is 8, so the box becomes 4896 x 6336. At the limit of 300 dpi the bitmap is 612 x
    // 300 / 72 = 2550 by 792 x 300 / 72 = 3300, and StretchBlt enlarges it.
    CPrintElement* e = AddPage(s, "/x/a.pdf", 1, RECT{0, 0, 612, 792});
    s.Draw(e);
    EXPECT_EQ(g_pdfLog[1], "Render 1 at 300");
    EXPECT_EQ(s.canvas.Calls("StretchBlt"), Calls{"StretchBlt(0,0,4896,6336,0,0,2550,3300,0x00CC0020)"});
}

TEST_F(PdfPageElements, APageUnderOnePointOrAnEmptyBoxDrawsNoPage) {
    Scale1 s;
    // With a width of 0 the page, fitted by its aspect, has no size left. The file is loaded all
    // the same, but no Render is logged.
    CPrintElement* e = AddPage(s, "/x/a.pdf", 1, RECT{0, 0, 0, 50});
    s.Draw(e);
    EXPECT_TRUE(s.canvas.Calls("BitBlt").empty());
    EXPECT_EQ(g_pdfLog, Calls{"Load /x/a.pdf"});
}

TEST(PrintDrawing, PagesWithBackgroundFrameAndScreenFilter) {
    CPrintDocument doc;
    doc.m_pageRect = RECT{0, 0, 100, 100};
    doc.m_frameColor = 0xA0A0A0;
    RecordingCanvas canvas(300, 200);
    // An empty document: one page with nothing but its background and frame, centred in a
    // wide rectangle.
    EXPECT_EQ(doc.GetPageCount(), 1);
    // The page grows by 2 to 200 x 200, limited by the height, and the spare 100 in width is
    // halved: left edge 50, right edge 250.
    EXPECT_EQ(doc.DrawPage(canvas.dc, 0, kFitCenterX | kFitCenterY, 0, 0, 300, 200), 1);
    // The first Rectangle lays the white background. The second, after the clipping, uses the
    // hollow brush, so it draws the frame without covering the page. RestoreDC brings back pen,
    // brush and clipping together.
    const Calls frame{"SaveDC()",
                      "SelectBrush(0,0xFFFFFF)",
                      "SelectPen(0,1,0xA0A0A0)",
                      "Rectangle(50,0,250,200)",
                      "IntersectClipRect(50,0,250,200)",
                      "SelectBrush(1,0x000000)",
                      "Rectangle(50,0,250,200)",
                      "RestoreDC(1)"};
    EXPECT_EQ(canvas.Calls(), frame);
    // Page 2 of "text | printer-only line, screen-only text": only the screen-only text shows.
    const RECT line{0, 0, 50, 10};
    doc.AddText("eins", &line, 0, 10, 0);
    doc.NewElement()->m_kind = kPrintPageBreak;
    CPrintElement* paperOnly = doc.NewElement();
    paperOnly->m_kind = kPrintLine;
    paperOnly->m_filter = kPrintPrinterOnly;
    // Set after the line and before "zwei", so it is that text which becomes screen-only; the line
    // got its own filter on the element.
    doc.m_filter = kPrintNoPrinter;
    doc.AddText("zwei", &line, 0, 10, 0);
    canvas.Clear();
    // Pages count from 0 here, so 1 is the page after the break.
    doc.DrawPage(canvas.dc, 1, 5, 0, 0, 300, 200);
    Calls texts = canvas.Calls("DrawText");
    // Exactly one text also proves that "eins" stayed on the first page.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("zwei"), std::string::npos);
    // The document is not printing, so the printer-only line is left out.
    EXPECT_TRUE(canvas.Calls("LineTo").empty());
}

} // namespace
