// The program's own PDF writer: one small file compared byte for byte and its cross-reference
// table checked by parsing, the ASCII85 rules, the text layout rules, and documents written as
// PDF files that qpdf accepts and poppler reads back (pages, words in order, fonts, umlauts
// and the euro sign, images of every kind), also under a German number locale.
#include "documents/pdfaccess.h"
#include "documents/pdfdocwriter.h"
#include "documents/pdfloadeddocument.h"
#include "pdftools.h"
#include "ui/printdocument.h"

#include "app/boxrecorder.h"
#include "core/messageboxsink.h"
#include "core/shellui.h"
#include "platform/win/gdi/gdi.h"
#include "tests/common/tempdir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Every object the cross-reference table names starts exactly at its offset, /Size counts
// the entries, and startxref points at the table.
void ExpectConsistentXref(const std::string& pdf) {
    const size_t start = pdf.rfind("startxref\r\n");
    ASSERT_NE(start, std::string::npos);
    const size_t xref = std::stoul(pdf.substr(start + 11));
    ASSERT_EQ(pdf.compare(xref, 8, "xref\r\n0 "), 0) << "startxref misses the table";
    const size_t count = std::stoul(pdf.substr(xref + 8));
    size_t line = pdf.find("\r\n", xref + 8) + 2;
    EXPECT_EQ(pdf.substr(line, 20), "0000000000 65535 f\r\n");
    for (size_t object = 1; object < count; ++object) {
        const std::string entry = pdf.substr(line + 20 * object, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << entry;
        const size_t offset = std::stoul(entry.substr(0, 10));
        const std::string head = std::to_string(object) + " 0 obj\r\n";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << object;
    }
    EXPECT_NE(pdf.find("trailer\r\n<< /Size " + std::to_string(count) + "\r\n"), std::string::npos);
}

std::string Encoded(const std::string& bytes) {
    std::string out;
    Ascii85Encode(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out;
}

// The expected file around the page content, with the offsets taken from the text itself.
std::string ExpectedOnePageFile(const std::string& content) {
    std::string body =
        "%PDF-1.4\r\n"
        "1 0 obj\r\n<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"
        "2 0 obj\r\n<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n"
        "3 0 obj\r\n<< /Type /Pages\r\n/Kids [4 0 R\r\n]\r\n/Count 1\r\n>>\r\nendobj\r\n"
        "4 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 595 842]\r\n"
        "/Contents 5 0 R\r\n/Resources 6 0 R\r\n>>\r\nendobj\r\n"
        "5 0 obj\r\n<< /Length " +
        std::to_string(content.size()) + " >>\r\nstream\r\n" + content +
        "endstream\r\nendobj\r\n"
        "6 0 obj\r\n<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n/F0 7 0 R\r\n/F1 8 0 R\r\n"
        ">>\r\n>>\r\nendobj\r\n"
        "7 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F0\r\n/BaseFont /Helvetica\r\n"
        "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n"
        "8 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica-Bold\r\n"
        "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
    std::string xref = "xref\r\n0 9\r\n0000000000 65535 f\r\n";
    for (int object = 1; object <= 8; ++object) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n",
                      body.find("\r\n" + std::to_string(object) + " 0 obj\r\n") + 2);
        xref += entry;
    }
    return body + xref + "trailer\r\n<< /Size 9\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n" +
           std::to_string(body.size()) + "\r\n%%EOF\r\n";
}

TEST(PdfDocWriter, OnePageFileByteForByte) {
    CPdfDocWriter writer;
    writer.BeginDocument(595, 842);
    writer.m_ascii85 = 0;
    writer.SetTextColor(0xE0E0E0);
    writer.SelectFont("Arial", 1, 12);
    RECT box{50, 100, 300, 120};
    EXPECT_EQ(writer.DrawTextInRect("Gr\xF6\xDF"
                                    "e (a\\b) 5 \x80",
                                    box, DT_SINGLELINE, -1),
              12);
    writer.FillRect(0x0000FF, 10, 20, 110, 70);
    writer.SetStrokeColor(0x800001);
    writer.DrawLine(0, 10, 900, 200, 30); // below the page: y 0
    writer.FinishPage();
    ASSERT_TRUE(writer.Build());
    const std::string content = "0.88 0.88 0.88 rg\r\n"
                                "BT\r\n/F1 12 Tf\r\n50 730 Td\r\n(Gr\xF6\xDF"
                                "e \\(a\\\\b\\) 5 \x80) Tj\r\nET\r\n"
                                "1.00 0.00 0.00 rg\r\n10 772 100 50 re\r\nf\r\n0.88 0.88 0.88 rg\r\n"
                                "0.00 0.00 0.50 RG\r\n10 0 m\r\n200 812 l\r\nS\r\n";
    EXPECT_EQ(writer.GetOutput(), ExpectedOnePageFile(content));
    ExpectConsistentXref(writer.GetOutput());
}

TEST(PdfDocWriter, Ascii85Groups) {
    const struct {
        std::string bytes, encoded;
    } cases[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {std::string(5, '\0'), "z!!~>"}, // a short last group keeps k + 1 characters
        {"Man", "9jqo~>"},               // length not divisible by 4
        {"Man ", "9jqo^~>"},
        {std::string("\xFF\0\0\0\0\xFF\0\0", 8), "rr<$!!<3$!~>"}, // zeros across two groups: no "z"
        {std::string("\x01\0\0\0\0\0\0\0\x02", 9), "!<<*\"z!W~>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Encoded(c.bytes), c.encoded) << c.encoded;
}

// What a page's content says after one call, without the colour the writer starts with.
std::string ContentOf(const std::function<void(CPdfDocWriter&)>& draw) {
    CPdfDocWriter writer;
    writer.BeginDocument(595, 842);
    writer.m_ascii85 = 0;
    draw(writer);
    writer.FinishPage();
    writer.Build();
    const std::string& pdf = writer.GetOutput();
    const size_t from = pdf.find("stream\r\n") + 8;
    return pdf.substr(from, pdf.find("endstream") - from);
}

TEST(PdfDocWriter, TextLayoutRules) {
    CPdfDocWriter writer;
    writer.SetFontIndex(0, 10);
    CStringArray lines;
    // A word wider than the box: an empty first line, then the word on its own.
    ASSERT_EQ(writer.WrapText("Rechnungseingangsbuch", 20, lines, 1), 2);
    EXPECT_EQ(std::string(lines[0]), "");
    EXPECT_EQ(std::string(lines[1]), "Rechnungseingangsbuch");
    ASSERT_EQ(writer.WrapText("eins zwei\r\ndrei", 1000, lines, 1), 2);
    EXPECT_EQ(std::string(lines[0]), "eins zwei");
    EXPECT_EQ(std::string(lines[1]), "drei");

    // Centred text wider than its box starts at the box's left edge.
    EXPECT_NE(ContentOf([](CPdfDocWriter& w) {
                  w.DrawText("ein sehr langer Text", RECT{100, 500, 120, 490}, DT_CENTER, -1);
              }).find("100 500 Td"),
              std::string::npos);
    // Clipped to a box of two lines: two lines drawn, two line heights used.
    int used = 0;
    const std::string clipped = ContentOf([&](CPdfDocWriter& w) {
        w.m_clipText = 1;
        RECT box{0, 0, 60, 25};
        used = w.DrawTextInRect("eins zwei drei vier f\xFCnf sechs sieben", box, DT_WORDBREAK, -1);
    });
    EXPECT_EQ(used, 2 * 12);
    size_t count = 0;
    for (size_t at = clipped.find("Tj"); at != std::string::npos; at = clipped.find("Tj", at + 1)) ++count;
    EXPECT_EQ(count, 2u) << clipped;
    // A clipped text loses bytes from its end until it fits.
    EXPECT_NE(ContentOf([](CPdfDocWriter& w) {
                  w.m_clipText = 1;
                  w.DrawText("Betrag 1234", RECT{0, 100, 40, 90}, 0, -1);
              }).find("(Betrag 1) Tj"),
              std::string::npos);
}

TEST(PdfDocWriter, ADocumentWithoutPagesHasOneEmptyPage) {
    CPdfDocWriter writer;
    writer.BeginDocument(842, 595);
    writer.FinishPage();
    ASSERT_TRUE(writer.Build());
    EXPECT_NE(writer.GetOutput().find("/Count 1\r\n"), std::string::npos);
    EXPECT_NE(writer.GetOutput().find("/MediaBox [0 0 842 595]"), std::string::npos);
    ExpectConsistentXref(writer.GetOutput());
}

// A document of text on several pages, as a list page lays it out.
void FillDocument(CPrintDocument& doc, int pages) {
    doc.Clear();
    for (int p = 0; p < pages; ++p) {
        if (p) doc.NewElement()->m_kind = kPrintPageBreak;
        CString title;
        title.Format("Seite%d \xDC"
                     "bersicht M\xFCller Stra\xDF"
                     "e 12,50 \x80",
                     p + 1);
        const RECT top{100, 100, 2000, 160};
        doc.AddText(title, &top, DT_SINGLELINE, 12, 1);
        const RECT body{100, 300, 1200, 900};
        doc.AddText("Zeile eins zwei drei vier f\xFCnf sechs sieben acht neun zehn", &body, DT_WORDBREAK, 10,
                    0);
        CPrintElement* frame = doc.NewElement();
        frame->m_kind = kPrintFrame;
        frame->m_rect = RECT{50, 50, 2050, 2920};
        CPrintElement* fill = doc.NewElement();
        fill->m_kind = kPrintFilledRect;
        fill->m_color = 0xE0E0E0;
        fill->m_rect = RECT{100, 1000, 500, 1100};
    }
}

// Message boxes reach the tests whether the user interface shows them itself or code below it
// hands them to the message-box sink.
class PdfOutput : public ::testing::Test, public IMessageBoxSink {
protected:
    void SetUp() override { m_previousSink = SetMessageBoxSink(this); }
    void TearDown() override { SetMessageBoxSink(m_previousSink); }
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        boxes.texts.push_back(markup.GetString());
        return IDOK;
    }
    TempDir dir;
    BoxRecorder boxes;
    IMessageBoxSink* m_previousSink = nullptr;
};

TEST_F(PdfOutput, PopplerReadsPagesWordsAndFontsBack) {
    CPrintDocument doc;
    FillDocument(doc, 3);
    for (int landscape = 0; landscape <= 1; ++landscape) {
        const std::string path = dir / (landscape ? "quer.pdf" : "hoch.pdf");
        ASSERT_TRUE(doc.SaveAsPdf(landscape, path.c_str(), 0));
        const ToolResult check = QpdfCheck(path);
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(PdfInfo(path, "Pages"), "3");
        EXPECT_EQ(PdfInfo(path, "Page size").substr(0, 9), landscape ? "842 x 595" : "595 x 842");
        const std::string text = PopplerText(path);
        size_t at = 0;
        for (const char* word : {"Seite1", "Übersicht", "Müller", "Straße", "12,50", "€", "Zeile", "fünf",
                                 "zehn", "Seite2", "Seite3"}) {
            size_t found = text.find(word, at);
            ASSERT_NE(found, std::string::npos) << word << " missing or out of order in:\n" << text;
            at = found;
        }
        const std::string fonts = RunTool({"pdffonts", path}).out;
        EXPECT_NE(fonts.find("Helvetica-Bold"), std::string::npos) << fonts;
        EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// Bookmarks read back by poppler in order, with umlauts and the euro sign intact, a missing
// or zero page on the first page and a page past the end on the last one; the objects before
// them keep their numbers, so a file with bookmarks differs from one without only by them.
TEST_F(PdfOutput, BookmarksReadBackWithTheirPages) {
    CPrintDocument doc;
    FillDocument(doc, 3);
    const struct {
        const char* title;
        UINT page; // 0xFFFF: no page entry
    } cases[] = {{"1 Einf\xFChrung", 1},
                 {"2 Rechnungen erfassen", 2},
                 {"2.1 Betr\xE4ge in \x80", 2},
                 {"3 Ohne Seite", 0},
                 {"4 Zu weit", 99},
                 {"5 Ohne Eintrag", 0xFFFF}};
    const int expected[] = {1, 2, 2, 1, 3, 1};
    for (const auto& c : cases) {
        doc.m_bookmarkTitles.Add(c.title);
        if (c.page != 0xFFFF) doc.m_bookmarkPages.push_back(c.page);
    }
    for (int landscape = 0; landscape <= 1; ++landscape) {
        const std::string path = dir / (landscape ? "quer.pdf" : "hoch.pdf");
        ASSERT_TRUE(doc.SaveAsPdf(landscape, path.c_str(), 0));
        const ToolResult check = QpdfCheck(path);
        EXPECT_EQ(check.status, 0) << check.out;
        CPdfLoadedDocument loaded;
        ASSERT_TRUE(loaded.Load(path.c_str()));
        CStringArray titles;
        CDWordArray pages;
        ASSERT_EQ(GetPdfOutlineTitles(loaded, titles, pages), int(std::size(cases)));
        for (int i = 0; i < titles.GetSize(); ++i) {
            EXPECT_STREQ(titles[i], cases[i].title);
            EXPECT_EQ(int(pages[i]), expected[i]) << cases[i].title;
        }
    }
    CPdfDocWriter plain, marked;
    for (CPdfDocWriter* w : {&plain, &marked}) {
        w->BeginDocument(595, 842);
        w->DrawRect(10, 10, 20, 20);
        w->FinishPage();
    }
    marked.AddOutlines(doc.m_bookmarkTitles, doc.m_bookmarkPages);
    ASSERT_TRUE(plain.Build() && marked.Build());
    ExpectConsistentXref(marked.GetOutput());
    const std::string& a = plain.GetOutput();
    const std::string& b = marked.GetOutput();
    EXPECT_EQ(a.substr(a.find("3 0 obj"), a.find("xref") - a.find("3 0 obj")),
              b.substr(b.find("3 0 obj"), a.find("xref") - a.find("3 0 obj")));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PdfOutput, NumbersStayPointsUnderAGermanLocale) {
    // A German LC_NUMERIC of our own making, where the system has none installed.
    const std::string locales = dir / "locales";
    std::filesystem::create_directories(locales);
    if (RunTool({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}).status > 1)
        GTEST_SKIP() << "no German locale can be made here";
    ::setenv("LOCPATH", locales.c_str(), 1);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "the German locale does not load";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 0.88);
    const std::string content = ContentOf([](CPdfDocWriter& w) { w.SetTextColor(0xE0E0E0); });
    CPrintDocument doc;
    FillDocument(doc, 1);
    const std::string path = dir / "de.pdf";
    const bool saved = doc.SaveAsPdf(0, path.c_str(), 0);
    std::setlocale(LC_NUMERIC, previous.c_str());
    ::unsetenv("LOCPATH");
    EXPECT_STREQ(probe, "0,88") << "the locale is not in force";
    EXPECT_EQ(content, "0.88 0.88 0.88 rg\r\n");
    ASSERT_TRUE(saved);
    EXPECT_EQ(QpdfCheck(path).status, 0);
}

TEST_F(PdfOutput, AnEmptyDocumentIsReportedWithoutAskingForAFile) {
    struct NoDialog : IShellUi {
        int asked = 0;
        bool RunFileDialog(const FileDialogRequest&, CString&, CString&) override { return ++asked, false; }
        bool SetClipboardText(const CString&) override { return false; }
        bool GetUiFontMetrics(int, int&, int&) override { return false; }
    } shell;
    IShellUi* previous = SetShellUi(&shell);
    CPrintDocument doc;
    EXPECT_FALSE(doc.SaveAsPdf(0, "leer.pdf", 1));
    SetShellUi(previous);
    EXPECT_EQ(shell.asked, 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Pdf-Datei konnte nicht erstellt werden"), std::string::npos);
}

TEST_F(PdfOutput, PagesWithPrinterOnlyElementsGiveOneEmptyPage) {
    CPrintDocument doc;
    doc.m_filter = kPrintPrinterOnly;
    const RECT r{100, 100, 900, 200};
    doc.AddText("nur Papier", &r, 0, 10, 0);
    const std::string path = dir / "leer.pdf";
    ASSERT_TRUE(doc.SaveAsPdf(0, path.c_str(), 0));
    EXPECT_EQ(QpdfCheck(path).status, 0);
    EXPECT_EQ(PdfInfo(path, "Pages"), "1");
    EXPECT_EQ(PopplerText(path).find("Papier"), std::string::npos);
}

TEST_F(PdfOutput, AFailedWriteIsReportedAndLeavesNoFile) {
    CPrintDocument doc;
    FillDocument(doc, 1);
    const std::string path = dir / "fehlt/liste.pdf";
    EXPECT_FALSE(doc.SaveAsPdf(0, path.c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("liste.pdf"), std::string::npos);
}

TEST_F(PdfOutput, ADocumentOfOnePdfFilesPagesIsACopy) {
    CPrintDocument first;
    FillDocument(first, 2);
    const std::string source = dir / "quelle.pdf";
    ASSERT_TRUE(first.SaveAsPdf(0, source.c_str(), 0));
    CPrintDocument doc;
    for (int page = 1; page <= 2; ++page) {
        if (page > 1) doc.NewElement()->m_kind = kPrintPageBreak;
        CPrintElement* e = doc.NewElement();
        e->m_kind = kPrintPdfPage;
        e->m_pdfPath = source.c_str();
        e->m_pdfPage = page;
    }
    const std::string copy = dir / "kopie.pdf";
    ASSERT_TRUE(doc.SaveAsPdf(0, copy.c_str(), 0));
    EXPECT_EQ(dir.Read("kopie.pdf"), dir.Read("quelle.pdf"));
    // A page of a second file makes it a drawn document.
    CPrintElement* other = doc.NewElement();
    other->m_kind = kPrintPdfPage;
    other->m_pdfPath = (dir / "andere.pdf").c_str();
    other->m_pdfPage = 1;
    ASSERT_TRUE(doc.SaveAsPdf(0, copy.c_str(), 0));
    EXPECT_NE(dir.Read("kopie.pdf"), dir.Read("quelle.pdf"));
    EXPECT_EQ(QpdfCheck(copy).status, 0);
}

// The smallest CMYK JPEG there is, made by hand: one 8 x 8 block per component, every
// coefficient 0, Huffman tables of one code each, and the Adobe marker of inverted CMYK.
std::string CmykJpeg() {
    std::string j("\xFF\xD8", 2);
    j += std::string("\xFF\xEE\x00\x0E"
                     "Adobe\x00\x64\x00\x00\x00\x00\x00",
                     16);
    j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    j += std::string("\xFF\xC0\x00\x14\x08\x00\x08\x00\x08\x04", 10);
    for (int c = 1; c <= 4; ++c) j += std::string{char(c), '\x11', '\x00'};
    for (char table : {'\x00', '\x10'}) { // DC 0 and AC 0: one code of length 1 for symbol 0
        j += std::string("\xFF\xC4\x00\x14", 4) + table + std::string("\x01", 1) + std::string(15, '\0');
        j += std::string(1, '\0');
    }
    j += std::string("\xFF\xDA\x00\x0E\x04", 5);
    for (int c = 1; c <= 4; ++c) j += std::string{char(c), '\x00'};
    j += std::string("\x00\x3F\x00", 3);
    return j + std::string("\x00\xFF\xD9", 3); // per block DC "0" and end of block "0"
}

TEST_F(PdfOutput, ImagesOfEveryKind) {
    QImage grey(30, 20, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(QString::fromStdString(dir / "grau.jpg"), "JPG"));
    QImage colour(40, 20, QImage::Format_RGB32);
    colour.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(colour.save(QString::fromStdString(dir / "FOTO.JPG"), "JPG"));
    dir.Write("druck.jpeg", CmykJpeg());
    QImage png(16, 8, QImage::Format_ARGB32);
    png.fill(qRgba(0, 0, 255, 128));
    ASSERT_TRUE(png.save(QString::fromStdString(dir / "logo.png"), "PNG"));
    QImage indexed(12, 6, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 128, 0)});
    indexed.fill(2);
    ASSERT_TRUE(indexed.save(QString::fromStdString(dir / "palette.png"), "PNG"));
    // A PNG under a JPEG name is decoded, not passed off as JPEG data.
    std::filesystem::copy_file(dir / "logo.png", dir / "falsch.jpg");

    CPrintDocument doc;
    const char* files[] = {"grau.jpg", "FOTO.JPG", "druck.jpeg", "logo.png", "palette.png", "falsch.jpg"};
    int y = 100;
    for (const char* file : files) {
        const int id = doc.AddImageFile((dir / file).c_str());
        ASSERT_GT(id, 0) << file;
        const RECT r{100, y, 600, y + 200};
        doc.AddImage(id, &r);
        y += 300;
    }
    const std::string path = dir / "bilder.pdf";
    ASSERT_TRUE(doc.SaveAsPdf(0, path.c_str(), 0));
    EXPECT_EQ(QpdfCheck(path).status, 0) << QpdfCheck(path).out;
    // pdfimages lists: page num type width height color comp bpc enc ...
    const std::string list = RunTool({"pdfimages", "-list", path}).out;
    const char* expected[] = {"30    20  gray    1   8  jpeg",  "40    20  rgb     3   8  jpeg",
                              "8     8  cmyk    4   8  jpeg",   "16     8  rgb     3   8  image",
                              "12     6  index   1   8  image", "16     8  rgb     3   8  image"};
    for (const char* row : expected) EXPECT_NE(list.find(row), std::string::npos) << row << "\n" << list;
    const std::string pdf = dir.Read("bilder.pdf");
    EXPECT_NE(pdf.find("/ColorSpace /DeviceCMYK\r\n/Decode [1 0 1 0 1 0 1 0]\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("[ /Indexed /DeviceRGB 255 <000000 FFFFFF 008000 000000"), std::string::npos);
    EXPECT_NE(pdf.find(dir.Read("FOTO.JPG")), std::string::npos) << "the JPEG is not embedded unchanged";
    ExpectConsistentXref(pdf);
}

TEST_F(PdfOutput, AnImageThatCannotBeReadStopsTheFile) {
    dir.Write("kaputt.png", "\x89PNG nicht wirklich");
    CPrintDocument doc;
    const int id = doc.AddImageFile((dir / "kaputt.png").c_str());
    const RECT r{100, 100, 600, 300};
    doc.AddImage(id, &r);
    const std::string path = dir / "bild.pdf";
    EXPECT_FALSE(doc.SaveAsPdf(0, path.c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Die Grafikdatei:"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find("kaputt.png"), std::string::npos);
}

} // namespace
