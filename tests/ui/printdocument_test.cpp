// The print document model: pages and page starts, Clear, text and image elements with the
// image cache, fitting a page into a device rectangle, and the device-free text measure.
#include "markup_fixture.h"
#include "ui/measuretext.h"
#include "ui/printdocument.h"

#include "platform/gdiplus/gdiplus.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// A document made of a pattern: "T" a text element, "|" a page break.
void Fill(CPrintDocument& doc, const std::string& pattern) {
    // Each character makes exactly one element, so a position in the pattern is also the element's
    // index, and the expected page starts can be read off the string.
    for (char c : pattern) {
        CPrintElement* e = doc.NewElement();
        e->m_kind = c == '|' ? kPrintPageBreak : kPrintText;
    }
}

TEST(PrintDocument, PagesAndTheirStarts) {
    // The page count is the number of breaks plus one. In "|T||T" the breaks at 0, 2 and 3 give
    // four pages starting at 0, 1, 3 and 4; the third page holds nothing but its closing break,
    // and the last entry, 5, is the end.
    struct Case {
        const char* pattern;
        int pages;
        std::vector<int> starts; // FindPageStart of the pages 0 .. pages (one past the last)
    } cases[] = {
        {"", 1, {0, 0}},
        {"TT", 1, {0, 2}},
        {"TT|T", 2, {0, 3, 4}},
        // A break belongs to the page it closes; a trailing break leaves an empty last page.
        {"T|", 2, {0, 2, 2}},
        {"|T||T", 4, {0, 1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        Fill(doc, c.pattern);
        EXPECT_EQ(doc.GetPageCount(), c.pages) << c.pattern;
        for (size_t page = 0; page < c.starts.size(); ++page)
            EXPECT_EQ(doc.FindPageStart(int(page)), c.starts[page]) << c.pattern << " page " << page;
        // Pages out of range are clamped: below zero gives the first element, past the end the
        // element count, so a loop from one start to the next stays inside the document.
        EXPECT_EQ(doc.FindPageStart(-1), 0);
        EXPECT_EQ(doc.FindPageStart(99), doc.GetElementCount());
    }
}

TEST(PrintDocument, NewElementIsResetAndClearStartsAfresh) {
    CPrintDocument doc;
    CPrintElement* e = doc.NewElement();
    EXPECT_EQ(e->m_kind, kPrintNone);
    EXPECT_EQ(e->m_fontFace, CString("Arial"));
    EXPECT_EQ(e->m_fontSize, 10);
    EXPECT_EQ(e->m_penWidth, 1);
    EXPECT_EQ(e->m_rop, kPrintSrcCopy);
    EXPECT_EQ(e->m_linkPage, -1);
    // Reset keeps the link page.
    e->m_linkPage = 3;
    // Lists and texts get contents first, so that Reset has something to empty.
    e->m_ints = {5, 1, 2};
    e->m_text = "x";
    e->Reset();
    EXPECT_EQ(e->m_linkPage, 3);
    EXPECT_TRUE(e->m_ints.empty());
    EXPECT_TRUE(e->m_text.IsEmpty());

    // The members get values different from their defaults, as a member that Clear forgot would
    // otherwise go unnoticed. The landscape page must return to portrait, 2100 x 2970.
    doc.m_pageRect = RECT{0, 0, 2970, 2100};
    doc.m_lineColor = doc.m_textColor = 0xE6E6E6;
    doc.m_penWidth = 4;
    doc.m_penStyle = 2;
    doc.m_fontFace = "Courier New";
    doc.m_filter = 2;
    doc.m_clipText = doc.m_pageRangeAllowed = doc.m_printing = 1;
    doc.m_frameColor = doc.m_backColor = 0xA0A0A0;
    doc.m_xml = "<x/>";
    doc.m_xmlProfile = 2;
    doc.m_bookmarkTitles.Add("Seite 1");
    doc.m_bookmarkPages.push_back(1);
    doc.m_printerName = "Laser";
    // Moves scale and target away from their defaults: for the landscape page, 100 / 2100 is the
    // smaller factor, about 0.048, and Clear must bring it back to 1.
    doc.FitToRect(0, 0, 0, 210, 100);
    doc.Clear();
    EXPECT_EQ(doc.GetElementCount(), 0);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.m_pageRect.right, 2100);
    EXPECT_EQ(doc.m_pageRect.bottom, 2970);
    EXPECT_EQ(doc.m_scale, 1.0);
    EXPECT_EQ(doc.m_targetRect.right, 0);
    EXPECT_EQ(doc.m_lineColor, 0u);
    EXPECT_EQ(doc.m_textColor, 0u);
    EXPECT_EQ(doc.m_penWidth, 1);
    EXPECT_EQ(doc.m_penStyle, 0);
    EXPECT_EQ(doc.m_fontFace, CString("Arial"));
    EXPECT_EQ(doc.m_filter, 0);
    EXPECT_EQ(doc.m_clipText + doc.m_pageRangeAllowed + doc.m_printing, 0);
    EXPECT_EQ(doc.m_frameColor, 0u);
    // The back colour is the exception among the colours: it returns to white, not to 0.
    EXPECT_EQ(doc.m_backColor, 0xFFFFFFu);
    EXPECT_TRUE(doc.m_xml.IsEmpty());
    EXPECT_EQ(doc.m_xmlProfile, 0);
    EXPECT_EQ(doc.m_bookmarkTitles.GetSize(), 0);
    EXPECT_TRUE(doc.m_bookmarkPages.empty());
    EXPECT_EQ(doc.m_printerName, CString("Laser")); // the chosen printer outlives a new layout
}

TEST(PrintDocument, AddTextTakesTheDocumentsSettings) {
    CPrintDocument doc;
    RECT r{10, 20, 300, 80};
    // An empty text adds no element.
    doc.AddText("", &r, 0, 12, 1);
    EXPECT_EQ(doc.GetElementCount(), 0);

    // The font, colour and filter are not parameters of AddText; the element takes them from the
    // document at the time of the call.
    doc.m_fontFace = "Times New Roman";
    doc.m_textColor = 0x000078;
    doc.m_filter = kPrintNoPdf;
    doc.AddText("Zeile 1\r\nZeile 2\r", &r, DT_RIGHT | DT_SINGLELINE, 14, 1);
    ASSERT_EQ(doc.GetElementCount(), 1);
    const CPrintElement* e = doc.GetElement(0);
    EXPECT_EQ(e->m_kind, kPrintText);
    // "\r\n" becomes a single "\n" and the lone "\r" at the end is dropped, so no empty last line
    // is left.
    EXPECT_EQ(e->m_text, CString("Zeile 1\nZeile 2"));
    EXPECT_EQ(e->m_rect.left, 10);
    EXPECT_EQ(e->m_rect.bottom, 80);
    EXPECT_EQ(e->m_format, UINT(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(e->m_fontSize, 14);
    EXPECT_EQ(e->m_bold, 1);
    EXPECT_EQ(e->m_fontFace, CString("Times New Roman"));
    EXPECT_EQ(e->m_color, 0x000078u);
    EXPECT_EQ(e->m_filter, int(kPrintNoPdf));
    EXPECT_EQ(e->m_linkPage, -1);
}

class PrintImages : public ::testing::Test {
protected:
    // The directory and the files in it are removed when the fixture is destroyed, so each test
    // starts with an empty one.
    QTemporaryDir dir;
    std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
    // The picture is 4 x 3 pixels, so that a decoded bitmap can be recognised by its width.
    std::string MakePng(const char* name) const {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(Path(name)), "PNG"));
        return Path(name);
    }
};

TEST_F(PrintImages, EachFileIsDecodedOncePerDocument) {
    CPrintDocument doc;
    std::string png = MakePng("logo.png");
    int id = doc.AddImageFile(png.c_str());
    ASSERT_GT(id, 0);
    // Replaces the last eight characters, "logo.png", by capitals. On a case-sensitive file system
    // no such file exists, so the same id shows that the names are compared without regard to case
    // before the file is needed.
    std::string upper = png.substr(0, png.size() - 8) + "LOGO.PNG";
    EXPECT_EQ(doc.AddImageFile(upper.c_str()), id);
    EXPECT_EQ(doc.GetImageCount(), 1);
    ASSERT_NE(doc.FindImage(id)->GetBitmap(), nullptr);
    EXPECT_EQ(doc.FindImage(id)->GetBitmap()->GetWidth(), 4u);

    RECT r{0, 0, 400, 300};
    doc.m_filter = kPrintPrinterOnly;
    doc.AddImage(id, &r);
    const CPrintElement* e = doc.GetElement(0);
    EXPECT_EQ(e->m_kind, kPrintImage);
    EXPECT_EQ(e->m_imageId, id);
    EXPECT_EQ(e->m_filter, int(kPrintPrinterOnly));
    EXPECT_EQ(e->m_rop, kPrintSrcCopy);

    // Ids are unique in the process: another document's record for the same file differs.
    CPrintDocument other;
    int otherId = other.AddImageFile(png.c_str());
    EXPECT_GT(otherId, id);
    // An id the document does not know gives a record without a bitmap rather than a null pointer,
    // so the result can be used without a check.
    EXPECT_EQ(doc.FindImage(otherId)->GetBitmap(), nullptr); // the null image
}

TEST_F(PrintImages, MissingAndUndecodableFiles) {
    CPrintDocument doc;
    // 0 is the answer for a file that cannot be found and for an empty name, and neither leaves a
    // record behind.
    EXPECT_EQ(doc.AddImageFile(Path("fehlt.png").c_str()), 0);
    EXPECT_EQ(doc.AddImageFile(""), 0);
    EXPECT_EQ(doc.GetImageCount(), 0);

    // A file that exists but cannot be decoded is treated differently: it gets a record and a
    // positive id, but its bitmap is null. Callers cannot take a positive id as proof of a
    // picture.
    std::string broken = Path("kaputt.png");
    FILE* f = fopen(broken.c_str(), "wb");
    fputs("no picture", f);
    fclose(f);
    int id = doc.AddImageFile(broken.c_str());
    EXPECT_GT(id, 0);
    EXPECT_EQ(doc.FindImage(id)->m_fileName, CString(broken.c_str()));
    EXPECT_EQ(doc.FindImage(id)->GetBitmap(), nullptr);
    // The failed file is kept in the cache as well: asking again gives the same id and no second
    // record.
    EXPECT_EQ(doc.AddImageFile(broken.c_str()), id);
}

TEST(PrintDocument, FitToRectKeepsTheAspect) {
    // The page is 2100 x 2970, and the smaller of the two scales applies. For 1000 x 297 that is
    // 0.1, so 790 units of width are left over: centring starts at 395, right alignment at 790.
    // When both flags are set, right wins over centre and bottom over vertical centre.
    struct Case {
        UINT flags;
        RECT device;
        RECT target;
    } cases[] = {
        // Exactly the page's aspect: the given rectangle.
        {5, {10, 20, 220, 317}, {10, 20, 220, 317}},
        // Wide: the height limits (scale 0.1, width 210).
        {0, {0, 0, 1000, 297}, {0, 0, 210, 297}},
        {kFitCenterX, {0, 0, 1000, 297}, {395, 0, 605, 297}},
        {kFitCenterX | kFitCenterY, {0, 0, 1000, 297}, {395, 0, 605, 297}},
        {kFitRight | kFitCenterX, {0, 0, 1000, 297}, {790, 0, 1000, 297}},
        // Tall: the width limits (scale 0.1, height 297).
        {0, {0, 0, 210, 1000}, {0, 0, 210, 297}},
        {kFitCenterY, {0, 0, 210, 1000}, {0, 351, 210, 648}},
        {kFitBottom | kFitCenterY, {0, 0, 210, 1000}, {0, 703, 210, 1000}},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        doc.FitToRect(c.flags, c.device.left, c.device.top, c.device.right, c.device.bottom);
        RECT t = doc.m_targetRect;
        // The rectangles are compared as vectors, so a failure prints the four numbers.
        EXPECT_EQ(std::vector<int>({t.left, t.top, t.right, t.bottom}),
                  std::vector<int>({c.target.left, c.target.top, c.target.right, c.target.bottom}))
            << "flags " << c.flags << " device " << c.device.right << "x" << c.device.bottom;
    }
    CPrintDocument doc;
    doc.FitToRect(kFitCenterX, 0, 0, 1000, 297);
    EXPECT_DOUBLE_EQ(doc.m_scale, 0.1);
    // Scaled by 0.1 and moved by the left margin of 395, the edges are 405.5, 1.5, 604.5 and
    // 296.5. The fractions are cut off, not rounded.
    RECT d = doc.MapToDevice(RECT{105, 15, 2095, 2965});
    EXPECT_EQ(std::vector<int>({d.left, d.top, d.right, d.bottom}), std::vector<int>({405, 1, 604, 296}));
}

TEST(PrintDocument, TheApplicationsDocuments) {
    EXPECT_EQ(PortraitPrintDoc.m_pageRect.right, 2100);
    EXPECT_EQ(PortraitPrintDoc.m_pageRect.bottom, 2970);
    EXPECT_EQ(LandscapePrintDoc.m_pageRect.right, 2970);
    EXPECT_EQ(LandscapePrintDoc.m_pageRect.bottom, 2100);
    EXPECT_EQ(LandscapePrintAvailable, 0);
}

TEST(MeasureText, WidthTableIsFixed) {
    // Widths are in thousandths of the font size. The tab, the byte above 127 and the characters
    // after 'z' give 500, the width for characters outside the table.
    struct Case {
        unsigned char c;
        int width;
    } cases[] = {{' ', 278}, {'!', 333}, {'\'', 278}, {'`', 278}, {'0', 556}, {'A', 722},  {'W', 944},
                 {'i', 278}, {'m', 889}, {'z', 500},  {'{', 500}, {'~', 500}, {0xE4, 500}, {'\t', 500}};
    for (const Case& c : cases) EXPECT_EQ(BoldSansCharWidth(c.c), c.width) << int(c.c);
    // The whole table: any edit of a width shows here.
    long long sum = 0;
    // Each width is weighted by its position, 1 for the space up to 91 for 'z', so that swapping
    // two different widths changes the sum as well.
    for (int c = 32; c <= 122; ++c) sum += BoldSansCharWidth(static_cast<unsigned char>(c)) * (c - 31);
    EXPECT_EQ(sum, 2379917);
}

TEST(MeasureText, LinesWithoutDevice) {
    struct Case {
        const char* text;
        int size;
        int width;
        int height;
    } cases[] = {
        {"AB\nC", 10, 50, 84}, // 1444/1000 x 10 x 3.5278 = 50.9; 2 lines of trunc(12 x 3.5278)
        {"AB\r\nC\r", 10, 50, 84},
        {"0", 12, 23, 49},                // 556 -> 23.5; trunc(14 x 3.5278) = 49
        {"", 14, 0, 56},                  // one empty line: trunc(16 x 3.5278)
        {"a\n\xE4\xE4\n", 6, 21, 3 * 24}, // bytes above 127 count 500; a trailing "\n" starts a line
    };
    for (const Case& c : cases) {
        // The left edge is not zero, to show that the width is added to it: the first case must
        // end at 150. The widest line counts, here "AB" and not "C".
        RECT r{100, 0, 0, 0};
        EXPECT_EQ(MeasureTextLines(c.text, &r, c.size), c.height) << c.text;
        EXPECT_EQ(r.right, 100 + c.width) << c.text;
    }
    CSize s;
    MeasureTextTableMm(s, 10, "AB");
    // This measure uses the factor 35.4 / 10000, so "AB" comes out as 51 where MeasureTextLines
    // gives 50. The two are not interchangeable.
    EXPECT_EQ(s.cx, 51); // 1444 x 10 x 35.4 / 10000
    EXPECT_EQ(s.cy, 42); // 12 x 3.54
}

TEST(MeasureText, OnTheScreen) {
    // Real fonts are measured here, which needs the GUI application, unlike the table-based tests
    // above.
    EnsureMarkupGuiApp();
    CSize regular, bold, twice, big;
    MeasureTextMm(regular, "Arial", 10, 0, "Rechnung 2024");
    MeasureTextMm(bold, "Arial", 10, 1, "Rechnung 2024");
    MeasureTextMm(twice, "Arial", 10, 0, "Rechnung 2024Rechnung 2024");
    MeasureTextMm(big, "Arial", 20, 0, "Rechnung 2024");
    EXPECT_GT(regular.cx, 100);
    EXPECT_GE(bold.cx, regular.cx);
    // Widths are whole tenths of a millimetre, so twice the text may differ by a little from twice
    // the width. Doubling the font size gets a tenth as tolerance, since glyph widths need not
    // scale exactly.
    EXPECT_NEAR(twice.cx, 2 * regular.cx, 2);
    EXPECT_NEAR(big.cx, 2 * regular.cx, regular.cx / 10);
    // A 10-point line is about 10 x 3.53 tenths of a millimetre high plus its leading.
    EXPECT_GT(regular.cy, 35);
    EXPECT_LT(regular.cy, 60);
    CSize empty;
    MeasureTextMm(empty, "Arial", 10, 0, "");
    EXPECT_EQ(empty.cx, 0);
    // An empty text has no width but keeps the full line height.
    EXPECT_EQ(empty.cy, regular.cy);

    CPrintDocument doc;
    CSize avg;
    doc.GetAvgCharSize(avg, 10);
    CSize all;
    MeasureTextMm(all, "Arial", 10, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The average is the width of the 26 capitals and 10 digits set as one line, divided by 36
    // with the remainder cut off.
    EXPECT_EQ(avg.cx, all.cx / 36);
    EXPECT_EQ(avg.cy, all.cy);
}

} // namespace
