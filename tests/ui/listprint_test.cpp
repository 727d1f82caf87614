// List printing and CSV export: a list laid out into a print document (fonts stepped down,
// headers on every page, row markup, page breaks and the real page count) against a golden
// element list, the column fitting rules as a table, the report list's own PrintList and
// SaveAsCsv, and the CSV file against a golden file.
#include "ui/columnwnd.h"
#include "ui/listprintlayout.h"
#include "ui/newlistctrl3.h"
#include "ui/printdocument.h"
#include "ui/textmeasurer.h"
#include "window_fixture.h"

#include "platform/win/listview_types.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Escape(const CString& text) {
    std::string out;
    for (unsigned char c : text.str()) {
        char buffer[8];
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c < 32 || c > 126)
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c), out += buffer;
        else
            out += char(c);
    }
    return out;
}

// One line per element: what a reviewer needs to see a layout fault.
std::string Dump(const CPrintDocument& doc) {
    std::ostringstream out;
    for (int i = 0; i < doc.GetElementCount(); ++i) {
        const CPrintElement* e = doc.GetElement(i);
        const RECT& r = e->m_rect;
        char line[160];
        std::snprintf(line, sizeof line, "%d (%d,%d,%d,%d) #%06X", e->m_kind, int(r.left), int(r.top),
                      int(r.right), int(r.bottom), unsigned(e->m_color));
        out << line;
        if (e->m_kind == kPrintText)
            out << " " << e->m_fontSize << (e->m_bold ? "b" : "") << " fmt=" << std::hex << e->m_format
                << std::dec << " \"" << Escape(e->m_text) << "\"";
        else if (e->m_kind == kPrintLine)
            out << " pen=" << e->m_penWidth;
        out << "\n";
    }
    return out.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string GoldenPath(const char* name) {
    if (const char* source = std::getenv("ZULAUF_SOURCE_DIR"))
        return std::string(source) + "/tests/ui/golden/" + name;
    // The test library tells where this folder is when the environment does not.
    return std::string(QT_TESTCASE_SOURCEDIR) + "/golden/" + name;
}

// Compares with the golden file; a differing result is left in the build folder for review.
void ExpectGolden(const std::string& actual, const char* name) {
    std::string golden = ReadFile(GoldenPath(name));
    if (actual != golden) {
        std::ofstream(std::string("actual-") + name, std::ios::binary) << actual;
        ADD_FAILURE() << "differs from golden file " << name << "; the result is in actual-" << name;
    }
}

// An invoice list with headings, separators and every cell tag; `rows` invoice rows.
void FillInvoices(CListPrintLayout& layout, int rows, bool longTexts) {
    const char* captions[] = {"Datum", "Firma", "Rechnungstext", "Betrag", "Bezahlt"};
    const int formats[] = {LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
    const char* firms[] = {"M\xFC"
                           "ller & S\xF6hne",
                           "B\xFC"
                           "robedarf \"Eule\"",
                           "Gro\xDF"
                           "handel; Nord"};
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"<group>Wareneinkauf", "", "", "", ""});
    for (int i = 0; i < rows; ++i) {
        if (i == 10) cells.push_back({"<subgroup>Filiale Nord", "", "", "", ""});
        if (i == 20) cells.push_back({"<line>", "", "", "", ""});
        char date[16], amount[32], text[128];
        std::snprintf(date, sizeof date, "%02d.03.2024", i % 28 + 1);
        std::snprintf(amount, sizeof amount, "%s%d,%02d", i % 7 == 3 ? "<red>-" : "<b>", (i * 137) % 5000,
                      i % 100);
        std::snprintf(text, sizeof text, "%sLieferung %d%s",
                      i % 9 == 4   ? "<strike>"
                      : i % 9 == 5 ? "<tab><gray>"
                                   : "",
                      1000 + i, longTexts ? ": Zubeh\xF6r f\xFCr Werkstatt und Lager" : "");
        std::string paid = i % 4 == 0 ? "<proz>" + std::to_string(i % 3 == 0 ? 100 : -40)
                                      : (i % 4 == 1 ? "<green>ja" : "<blue>offen");
        cells.push_back({date, firms[i % 3], text, amount, paid});
    }
    layout.SetColumns(5);
    layout.SetRowCount(int(cells.size()));
    for (int c = 0; c < 5; ++c) {
        layout.m_captions[size_t(c)] = captions[c];
        layout.m_formats[size_t(c)] = formats[c];
    }
    for (size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < 5; ++c) {
            CString raw = cells[r][size_t(c)].c_str();
            CString text = raw;
            // What the markup list's data text is: the tags gone, separators and bars empty.
            for (const char* tag : {"<b>", "<strike>", "<tab>", "<green>", "<red>", "<gray>", "<blue>",
                                    "<group>", "<subgroup>"})
                if (text.Find(tag) == 0) text = text.Mid(int(strlen(tag)));
            if (text.Find("<line>") == 0 || text.Find("<proz>") == 0) text.Empty();
            layout.At(int(r), c) = {raw, text};
        }
    layout.m_groupBack = 0x7F4F1F;
    layout.m_groupText = 0xFFFFFF;
}

TEST(ListPrintLayout, ThreePagesMatchTheGoldenElementList) {
    CTextMeasurer table(true);
    CListPrintLayout layout;
    layout.m_measurer = &table;
    FillInvoices(layout, 120, true);
    layout.m_hasBand = true;
    layout.m_band = {"Gesamt:", "", "", "<b>123.456,78", ""};
    CPrintDocument doc;
    ASSERT_EQ(layout.Print(&doc, "Rechnungen M\xE4rz 2024\nalle Gruppen", -1, 0, 10, 10, 10, 10), 1);
    ExpectGolden(Dump(doc), "listprint-3pages.txt");

    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(doc.m_clipText, 1);
    EXPECT_EQ(doc.m_pageRect.bottom, 2970);
    // Every page starts with the title, its page text and the caption band.
    for (int page = 0; page < 3; ++page) {
        int start = doc.FindPageStart(page);
        EXPECT_EQ(doc.GetElement(start)->m_text, CString("Rechnungen M\xE4rz 2024\nalle Gruppen"));
        CString expected;
        expected.Format("Seite %d von 3", page + 1);
        EXPECT_EQ(doc.GetElement(start + 1)->m_text, expected);
        EXPECT_EQ(doc.GetElement(start + 2)->m_kind, kPrintFilledRect);
        EXPECT_EQ(doc.GetElement(start + 3)->m_text, CString("Datum"));
    }
    // The long texts do not fit at 12 points: the size steps down.
    EXPECT_LT(doc.GetElement(1)->m_fontSize, 12);
    // The list ends with the totals row printed like a normal row.
    const CPrintElement* last = doc.GetElement(doc.GetElementCount() - 1);
    EXPECT_EQ(last->m_text, CString("123.456,78"));
    EXPECT_EQ(last->m_bold, 1);
}

// Widths of the printed columns, read from the caption cells of the first header.
std::vector<int> CaptionWidths(const CPrintDocument& doc, int columns, int* size) {
    std::vector<int> widths;
    for (int i = 3; i < 3 + columns; ++i)
        widths.push_back(int(doc.GetElement(i)->m_rect.right - doc.GetElement(i)->m_rect.left));
    *size = doc.GetElement(3)->m_fontSize;
    return widths;
}

TEST(ListPrintLayout, ColumnsFitTheWidth) {
    CTextMeasurer table(true);
    std::string wide(60, 'W');
    struct Case {
        const char* name;
        int landscape, shrink;
        std::vector<std::string> cells; // one row
        int size;
        std::vector<int> widths; // caption cells: column width - 2 x pad
    } cases[] = {
        // Fits at 12 points: natural widths (widest text in bold + 2 pads).
        {"fits", 0, -1, {"Firma", "12,00"}, 12, {162, 162}},
        // Too wide in portrait even at 6 points: every column scaled to the width.
        {"scaled", 0, -1, {wide, wide, "12,00"}, 6, {884, 884, 54}},
        // Landscape has room for the natural widths at 6 points.
        {"landscape", 1, -1, {wide, wide, "12,00"}, 6, {1203, 1203, 81}},
        // The excess is smaller than the shrink column: only that column gives way.
        {"shrink", 0, 1, {wide, wide, "12,00"}, 6, {1203, 539, 81}},
        // The excess is larger than the shrink column: it is cut to its caption, the rest scaled.
        {"cut", 0, 2, {wide, wide, "12,00"}, 6, {892, 892, 38}},
    };
    for (const Case& c : cases) {
        CListPrintLayout layout;
        layout.m_measurer = &table;
        int columns = int(c.cells.size());
        layout.SetColumns(columns);
        layout.SetRowCount(1);
        for (int col = 0; col < columns; ++col) {
            layout.m_captions[size_t(col)].Format("Spalte %d", col + 1);
            layout.At(0, col) = {c.cells[size_t(col)].c_str(), c.cells[size_t(col)].c_str()};
        }
        CPrintDocument doc;
        ASSERT_EQ(layout.Print(&doc, "Liste", c.shrink, c.landscape, 10, 10, 10, 10), 1) << c.name;
        int size = 0;
        EXPECT_EQ(CaptionWidths(doc, columns, &size), c.widths) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST(ListPrintLayout, RowHeightAndPageCount) {
    CTextMeasurer table(true);
    struct Case {
        const char* name;
        int rows, lines;
        int pages, rowHeight;
    } cases[] = {
        // At 12 points a line is 49, a row 73 (3/2 line) and at least 61 (5/4 line).
        {"one page", 30, 0, 1, 73},
        // 36 rows need 2 pages at 73 but fit one page at 61: they share the page out.
        {"spread", 36, 0, 1, 62},
        {"two pages", 60, 0, 2, 73},
        // Separator rows take no room; the page text says 1 page, not the estimate of 2.
        {"separators", 30, 90, 1, 73},
    };
    for (const Case& c : cases) {
        CListPrintLayout layout;
        layout.m_measurer = &table;
        layout.SetColumns(1);
        layout.m_captions[0] = "Nr";
        layout.SetRowCount(c.rows + c.lines);
        for (int r = 0; r < c.rows + c.lines; ++r) {
            // With separators: each row followed by three of them.
            CString raw = c.lines && r % 4 ? "<line>" : "1";
            layout.At(r, 0) = {raw, raw == "1" ? "1" : ""};
        }
        CPrintDocument doc;
        layout.Print(&doc, "Liste", -1, 0, 10, 10, 10, 10);
        EXPECT_EQ(doc.GetPageCount(), c.pages) << c.name;
        CString pageText;
        pageText.Format("Seite 1 von %d", c.pages);
        EXPECT_EQ(doc.GetElement(1)->m_text, pageText) << c.name;
        // The first two row separators lie a row height apart.
        std::vector<int> separators;
        for (int i = 0; i < doc.GetElementCount(); ++i)
            if (doc.GetElement(i)->m_kind == kPrintLine)
                separators.push_back(int(doc.GetElement(i)->m_rect.top));
        ASSERT_GE(separators.size(), 2u);
        EXPECT_EQ(separators[1] - separators[0], c.rowHeight) << c.name;
    }
}

TEST(ListPrintLayout, AnEmptyListLeavesTheDocumentAlone) {
    CListPrintLayout layout;
    layout.SetColumns(2);
    CPrintDocument doc;
    doc.m_fontFace = "Courier New";
    EXPECT_EQ(layout.Print(&doc, "Liste", -1, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(doc.GetElementCount(), 0);
    EXPECT_EQ(doc.m_fontFace, CString("Courier New"));
    EXPECT_EQ(doc.m_pageRect.right, 2100);
}

class ListExport : public WindowTest {
protected:
    CNewListCtrl3 list;
    QTemporaryDir dir;
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 1840));
        list.SetColumnCount(3);
        list.SetColumn(0, "Firma", LVCFMT_LEFT, 0);
        list.SetColumn(1, "Text \"kurz\"", LVCFMT_LEFT, 0);
        list.SetColumn(2, "Betrag", LVCFMT_RIGHT, 0);
    }
    void TearDown() override {
        if (list.m_hWnd) list.DestroyWindow();
        WindowTest::TearDown();
    }
    // A row of markup cells (the tags take effect; plain cells are the list's own test).
    void Row(const char* a, const char* b, const char* c) {
        int item = list.AddMarkupItem(a);
        list.SetCellMarkup(item, 1, b);
        list.SetCellMarkup(item, 2, c);
    }
    std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

TEST_F(ListExport, CsvMatchesTheGoldenFile) {
    Row("<group>Wareneinkauf", "", "");
    Row("M\xFC"
        "ller & S\xF6hne",
        "Schrauben; Muttern", "<b>1.234,56");
    Row("B\xFC"
        "ro \"Eule\" GmbH",
        "zwei\r\nZeilen\nund mehr", "<red>-12,00");
    Row("<line>", "", "");
    Row("Gro\xDF"
        "handel",
        "<proz>40", "<tab><green>7,50");
    std::string path = Path("rechnungen.csv");
    ASSERT_TRUE(list.SaveAsCsv(path.c_str()));
    ExpectGolden(ReadFile(path), "list.csv");
}

TEST_F(ListExport, CsvEdgeCases) {
    std::string path = Path("leer.csv");
    ASSERT_TRUE(list.SaveAsCsv(path.c_str()));
    EXPECT_EQ(ReadFile(path), "\"Firma\";\"Text \"\"kurz\"\"\";\"Betrag\"\r\n");

    // Long texts are written whole.
    std::string text(5000, 'x');
    Row("lang", text.c_str(), "1,00");
    ASSERT_TRUE(list.SaveAsCsv(path.c_str()));
    EXPECT_NE(ReadFile(path).find("\"" + text + "\""), std::string::npos);

    // A file that cannot be created: false, and nothing is left behind.
    std::string missing = Path("fehlt/liste.csv");
    EXPECT_FALSE(list.SaveAsCsv(missing.c_str()));
    EXPECT_FALSE(QDir(dir.path()).exists("fehlt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"leer.csv"});
}

TEST_F(ListExport, PrintListHandsOverWhatTheListShows) {
    CPrintDocument empty;
    EXPECT_EQ(list.PrintList(&empty, "Liste", -1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(empty.GetElementCount(), 0);

    Row("<group>Wareneinkauf", "", "");
    Row("M\xFC"
        "ller",
        "<strike>Schrauben", "<b>1.234,56");
    Row("<subgroup>Filiale", "", "");
    Row("Eule", "<proz>-30", "<red>-12,00");
    list.m_groupBack = 0x203040;
    list.m_groupText = 0xF0F0F0;
    CColumnWnd band;
    band.m_cellCount = 3;
    band.m_cellText[0] = "Gesamt:";
    band.m_cellText[2] = "1.222,56";
    list.m_totals = &band;

    CPrintDocument printed;
    ASSERT_EQ(list.PrintList(&printed, "Liste", 1, 1, 5, 5, 5, 5), 1);
    list.m_totals = nullptr;

    // The same layout of the same data, built by hand.
    CListPrintLayout layout;
    layout.SetColumns(3);
    layout.SetRowCount(4);
    const char* captions[] = {"Firma", "Text \"kurz\"", "Betrag"};
    for (int c = 0; c < 3; ++c) {
        layout.m_captions[size_t(c)] = captions[c];
        layout.m_formats[size_t(c)] = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        for (int r = 0; r < 4; ++r) layout.At(r, c) = {list.GetCellText(r, c), list.GetItemText(r, c)};
    }
    layout.m_unescape = list.HasEscapedCells();
    layout.m_hasBand = true;
    layout.m_band = {"Gesamt:", "", "1.222,56"};
    layout.m_groupBack = 0x203040;
    layout.m_groupText = 0xF0F0F0;
    CPrintDocument expected;
    layout.Print(&expected, "Liste", 1, 1, 5, 5, 5, 5);
    EXPECT_EQ(Dump(printed), Dump(expected));
    EXPECT_EQ(printed.m_pageRect.right, 2970);
    EXPECT_NE(Dump(printed).find("#203040"), std::string::npos);
}

} // namespace
