// The manual page and its report text control: the report control's layout rules as a table,
// its bars, rules and print sizes; the page finding its files (language, German, the installed
// share folder), the manual's bookmarks in the side bar's contents list, a double click there
// on both tabs, the kept scroll position and tab, printing the manual and the notes, a missing
// manual explained; and the manual the build makes, read back by poppler.
#include "app/handbuchdlg.h"
#include "app/mainframe.h"
#include "app/reportctrl.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "documents/pdfaccess.h"
#include "documents/pdfloadeddocument.h"
#include "documents/pdftools.h"
#include "documents/unidruckendlg.h"
#include "platform/sys/codepage.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/win/window.h"
#include "resources/resource.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/printdocument.h"
#include "ui/theme.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The report control's layout for `rows` at `available` pixels (no window: screen metrics).
struct Laid {
    std::vector<int> columns, heights;
    int normal = 0, charWidth = 0;
};
Laid LayOut(CReportCtrl& c, const std::vector<std::string>& rows, int available) {
    c.m_rows.clear();
    for (const std::string& r : rows) c.m_rows.push_back(r.c_str());
    Laid l;
    c.Layout(l.columns, l.heights, available, 0);
    l.normal = c.m_normalRowHeight;
    return l;
}

// The width of one character column: a lone "x" is 10 + 6 characters wide.
int CharWidth() {
    CReportCtrl c;
    c.m_minFill = 0;
    return LayOut(c, {"x"}, 100000).columns.at(0) / 16;
}

TEST(ReportCtrl, LayoutCases) {
    const int cw = CharWidth();
    ASSERT_GT(cw, 0);
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int available, minFill;
        std::vector<int> columns; // in characters, -1 = not checked
    } cases[] = {
        {"one short line: 10 + 6 characters", {"x"}, 100000, 0, {16}},
        {"one line widened to three quarters", {"x"}, 100 * cw, 75, {75}},
        {"tabs into columns", {"a\tbbbb\tc"}, 100000, 0, {7, 10, 7}},
        {"tags do not count", {"<b><red>ab\t<h1>cde"}, 100000, 0, {8, 9}},
        {"a text that runs into the empty cell after it",
         {"langer Text\t\tx", "a\tb\tc"},
         100000,
         0,
         {7, 7, 7}},
        {"short columns shrink to one character first", {"ab\t" + std::string(40, 'w')}, 40 * cw, 0, {1, 39}},
    };
    for (const auto& k : cases) {
        CReportCtrl c;
        c.m_minFill = k.minFill;
        const Laid l = LayOut(c, k.rows, k.available);
        ASSERT_EQ(l.columns.size(), k.columns.size()) << k.name;
        for (size_t i = 0; i < k.columns.size(); ++i)
            if (k.columns[i] >= 0) {
                EXPECT_EQ(l.columns[i], k.columns[i] * cw) << k.name << " column " << i;
            }
    }
    // A right-aligned column gets two characters more.
    CReportCtrl right;
    right.m_minFill = 0;
    right.m_columnAlign = {0, 2};
    EXPECT_EQ(LayOut(right, {"a\tbbbb"}, 100000).columns.at(1), 12 * cw);
}

TEST(ReportCtrl, RowHeights) {
    CReportCtrl c;
    const Laid l = LayOut(c,
                          {"Text",
                           "<h1>\xDC"
                           "berschrift",
                           "<line>", "", "a\t<h1>b"},
                          1000);
    ASSERT_EQ(l.heights.size(), 5u);
    EXPECT_EQ(l.heights[0], l.normal);
    EXPECT_GT(l.heights[1], l.normal) << "a heading row is taller";
    EXPECT_LT(l.heights[2], l.normal / 2) << "a rule alone is a third of a line";
    EXPECT_EQ(l.heights[2], l.heights[3]) << "an empty row is as high as a rule";
    EXPECT_EQ(l.heights[4], l.heights[1]);
}

// "<prozent>" bars: |value| per cent of the cell's inner width, at least 4 pixels, never past
// the cell; "<line>" a rule half a character inside the cell.
TEST(ReportCtrl, PercentBarsAndRules) {
    CReportCtrl c;
    c.m_columnWidths = {100, 210};
    c.m_totalWidth = 310;
    const struct {
        const char* cell;
        int width; // of the bar, -1 none
    } cases[] = {{"<prozent>-30", 60}, {"<prozent>0", 4}, {"<prozent>150", 200}, {"<prozent>100", 200}};
    for (const auto& k : cases) {
        c.m_rows = {CString("Wert\t") + k.cell};
        HDC hdc = gdi::CreateRecordingDC(400, 40);
        c.DrawRow(0, CDC::FromHandle(hdc), RECT{0, 0, 310, 30});
        int drawn = -1;
        for (const std::string& call : gdi::RecordedCalls(hdc)) {
            int l, t, r, b;
            if (std::sscanf(call.c_str(), "Rectangle(%d,%d,%d,%d)", &l, &t, &r, &b) == 4) {
                drawn = r - l;
                EXPECT_EQ(l, 105) << k.cell;
                EXPECT_LE(r, 310 - 5) << k.cell << " runs past its cell";
                EXPECT_EQ(t, 2);
                EXPECT_EQ(b, 28);
            }
        }
        ::DeleteDC(hdc);
        EXPECT_EQ(drawn, k.width) << k.cell;
    }
    c.m_rows = {"Summe\t<line>"};
    HDC hdc = gdi::CreateRecordingDC(400, 40);
    c.DrawRow(0, CDC::FromHandle(hdc), RECT{0, 0, 310, 30});
    bool line = false;
    for (const std::string& call : gdi::RecordedCalls(hdc)) line = line || call.rfind("LineTo(", 0) == 0;
    ::DeleteDC(hdc);
    EXPECT_TRUE(line);
}

std::string SixteenColumns() {
    std::string row;
    for (int c = 0; c < 16; ++c) row += (c ? "\t" : "") + std::string(30, char('a' + c));
    return row;
}

// Printing steps the font down by 1 pt while even the narrowest columns are too wide, never
// below 7 pt, where the columns after the first give way further; it breaks pages at the
// bottom margin; texts and bars stay inside the margins.
TEST(ReportCtrl, PrintSizesAndPages) {
    const struct {
        const char* name;
        std::string row;
        int rows;
        int size; // tenths of a point after printing
    } cases[] = {
        {"narrow text keeps its size", "kurz\ttext", 3, 100},
        {"sixteen wide columns step down to 7 pt and no further", SixteenColumns(), 3, 70},
        {"three wide columns shrink instead", std::string(60, 'w') + "\t" + std::string(60, 'm'), 3, 100},
        {"many rows need several pages", "Zeile\t<prozent>150", 200, 100},
    };
    for (const auto& k : cases) {
        CReportCtrl c;
        for (int i = 0; i < k.rows; ++i) c.m_rows.push_back(k.row.c_str());
        CPrintDocument doc;
        EXPECT_EQ(c.Print(&doc, 0, 10, 10, 10, 10), 1);
        EXPECT_EQ(c.m_printFontSize, k.size) << k.name;
        int texts = 0;
        for (int i = 0; i < doc.GetElementCount(); ++i) {
            const CPrintElement* e = doc.GetElement(i);
            if (e->m_kind == kPrintText) {
                ++texts;
                EXPECT_EQ(e->m_fontSize, k.size / 10) << k.name;
                EXPECT_GE(e->m_rect.left, 100);
            }
            if (e->m_kind != kPrintPageBreak && e->m_kind != kPrintNone) {
                EXPECT_LE(e->m_rect.bottom, 2970 - 100) << k.name;
            }
            // (Sixteen columns of ten characters are wider than the page even at 7 pt: the
            // columns keep their minimums and the last ones run past the margin.)
            if ((e->m_kind == kPrintFramedFilledRect || e->m_kind == kPrintText) && k.size == 100) {
                EXPECT_LE(e->m_rect.right, 2100 - 100) << k.name << " runs past the right margin";
            }
        }
        EXPECT_GT(texts, 0) << k.name;
        if (k.rows == 200) {
            EXPECT_GT(doc.GetPageCount(), 1) << k.name;
        }
    }
}

// ---- The manual page ------------------------------------------------------------------------

// A manual of `pages` pages with a bookmark per entry, made by the program's own writer.
void MakeManual(const fs::path& path, int pages, const std::vector<std::pair<std::string, int>>& marks) {
    fs::create_directories(path.parent_path());
    CPrintDocument doc;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) doc.NewElement()->m_kind = kPrintPageBreak;
        CString text;
        text.Format("Handbuchseite %d", p);
        const RECT r{200, 200, 1900, 300};
        doc.AddText(text, &r, DT_SINGLELINE, 14, 1);
    }
    for (const auto& [title, page] : marks) {
        doc.m_bookmarkTitles.Add(title.c_str());
        doc.m_bookmarkPages.push_back(UINT(page));
    }
    ASSERT_TRUE(doc.SaveAsPdf(0, path.string().c_str(), 0));
}

const char* const kNotes =
    "<h1>Updateinformationen\n\n<b>Version 3.06\n<line>\nNeu\tDas Handbuch\n"
    "Neu\tDie Updateinformationen\nBehoben\t<red>Ein Fehler\nStatistik\t<prozent>150\n";

class ManualPage : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        GetManualViewState() = ManualViewState();
        SetCurrentLanguage(0);
        share = fs::path(m_dir.path()) / "share";
        SetProgramFolderForTest(share.string().c_str());
        OpenFrame(1100, 800);
        ASSERT_TRUE(frame->ShowPage(1, FALSE));
        Pump();
    }
    void TearDown() override {
        gdi::SetPrintDialogHook(nullptr);
        CloseFrame();
        SetCurrentLanguage(0);
        GetUniPrintState().portrait.Clear();
        GetUniPrintState().landscape.Clear();
        InvoiceFolder::TearDown();
        ResetProgramFoldersForTest();
    }
    CHandbuchDlg* Page() const { return Shown<CHandbuchDlg>(); }
    // The manual page, shown as the side bar's entry shows it, with its files read.
    CHandbuchDlg* Open() {
        Command(ID_PAGE_MANUAL);
        for (int i = 0; i < 20 && Page() && Page()->m_manualPath.IsEmpty(); ++i) Pump();
        return Page();
    }
    CNewListCtrl2* Contents() const { return frame->m_wndSideBar.GetContentsList(); }
    void DoubleClickContents(int row) {
        CNewListCtrl2* list = Contents();
        RECT r{};
        ASSERT_TRUE(list->GetItemRect(row, &r, LVIR_BOUNDS));
        QWidget* w = platform::win::ClientWidgetOf(list->m_hWnd);
        ASSERT_NE(w, nullptr);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier,
                           QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump();
    }
    fs::path Base(const char* name) const { return fs::path(m_dir.path()) / "manual" / name; }
    fs::path Share(const char* name) const { return share / "manual" / name; }

    fs::path share;
};

TEST_F(ManualPage, FilesFallBackFromLanguageToGermanToTheShareFolder) {
    const struct {
        int language;
        std::vector<const char*> base, share; // files present
        const char* expected;                 // "base/..." or "share/..."
    } cases[] = {
        {0, {"manual_de.pdf"}, {"manual_de.pdf"}, "base/manual_de.pdf"},
        {0, {}, {"manual_de.pdf"}, "share/manual_de.pdf"},
        {2, {"manual_com.pdf", "manual_de.pdf"}, {}, "base/manual_com.pdf"},
        {2, {"manual_de.pdf"}, {"manual_com.pdf"}, "base/manual_de.pdf"},
        {2, {}, {"manual_com.pdf", "manual_de.pdf"}, "share/manual_com.pdf"},
        {2, {}, {"manual_de.pdf"}, "share/manual_de.pdf"},
        {2, {}, {}, "base/manual_de.pdf"}, // missing everywhere: named where it belongs
    };
    for (const auto& k : cases) {
        fs::remove_all(fs::path(m_dir.path()) / "manual");
        fs::remove_all(share);
        for (const char* f : k.base) WriteText(Base(f), "x");
        for (const char* f : k.share) WriteText(Share(f), "x");
        SetCurrentLanguage(k.language);
        const std::string expected = std::string(k.expected).rfind("base/", 0) == 0
                                         ? (fs::path(m_dir.path()) / "manual" / (k.expected + 5)).string()
                                         : (share / "manual" / (k.expected + 6)).string();
        EXPECT_EQ(std::string(FindManualFile("manual_%s.pdf")), expected) << k.expected;
    }
}

TEST_F(ManualPage, BookmarksFillTheContentsAndADoubleClickGoesToThePage) {
    MakeManual(Share("manual_de.pdf"), 6,
               {{"1 Willkommen", 1}, {"2 Rechnungen erfassen", 3}, {"2.1 Betr\xE4ge", 4}, {"3 Firmen", 6}});
    WriteText(Base("update_de.txt"), kNotes);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 14u);
    EXPECT_TRUE(Page()->m_manualLoaded);
    EXPECT_TRUE(Page()->m_notesLoaded);
    EXPECT_EQ(Page()->m_notes.GetRowCount(), 8);
    CNewListCtrl2* list = Contents();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(::IsWindowVisible(list->m_hWnd));
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(2, 0), "2.1 Betr\xE4ge");
    EXPECT_EQ(list->GetItemText(2, 1), "4");
    EXPECT_EQ(list->GetItemData(3), 6u);
    EXPECT_TRUE(SavePicture("handbuch-seite.png"));

    // The page's height times the page before it, from the manual tab and from the notes tab.
    const int pageHeight = Page()->m_pdf.m_nViewHeight;
    ASSERT_GT(pageHeight, 0);
    DoubleClickContents(1);
    EXPECT_EQ(Page()->m_pdf.m_nScrollPos, 2 * pageHeight);
    Page()->SetTab(1);
    EXPECT_FALSE(Page()->m_pdf.IsWindowVisible());
    EXPECT_TRUE(Page()->m_notes.IsWindowVisible());
    EXPECT_TRUE(SavePicture("handbuch-updates.png"));
    DoubleClickContents(2);
    EXPECT_EQ(GetManualViewState().tab, 0);
    EXPECT_TRUE(Page()->m_pdf.IsWindowVisible());
    EXPECT_EQ(Page()->m_pdf.m_nScrollPos, 3 * pageHeight);
    EXPECT_EQ(::GetFocus(), Page()->m_pdf.m_hWnd);
}

// The page number the view writes at a page's top right corner reads on what the page shows
// there: white on the title page's dark band, grey on the white of the pages after it.
TEST_F(ManualPage, ThePageNumberReadsOnTheTitleBandAndOnWhitePages) {
    const std::string built = TestBuildFolder() + "/app/manual/manual_de.pdf";
    ASSERT_TRUE(fs::exists(built)) << built;
    fs::create_directories(Share(""));
    fs::copy_file(built, Share("manual_de.pdf"));
    ASSERT_NE(Open(), nullptr);
    CPdfViewer2& view = Page()->m_pdf;
    ASSERT_GT(view.m_nViewWidth, 0);
    // Light and dark pixels where the page's number stands (the page's top right corner).
    struct Count {
        int light = 0, dark = 0;
    };
    auto corner = [&] {
        view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        const QImage shown = platform::win::ClientWidgetOf(view.m_hWnd)->grab().toImage();
        RECT client;
        view.GetClientRect(&client);
        const int right = (client.right - view.m_nViewWidth) / 2 + view.m_nViewWidth - 10;
        Count count;
        for (int y = 10; y < 30; ++y)
            for (int x = right - 70; x < right; ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (qGray(c.rgb()) > 200) ++count.light;
                if (qGray(c.rgb()) < 128) ++count.dark;
            }
        return count;
    };
    const Count title = corner();
    EXPECT_GT(title.dark, 400) << "the title band";
    EXPECT_GT(title.light, 20) << "the number in white";
    EXPECT_TRUE(SavePicture("handbuch-titelseite.png"));
    Page()->GotoPage(2);
    const Count second = corner();
    EXPECT_GT(second.light, 400) << "a white page";
    EXPECT_GT(second.dark, 20) << "the number in grey";
}

TEST_F(ManualPage, ScrollPositionAndTabSurviveLeavingThePage) {
    MakeManual(Base("manual_de.pdf"), 5, {{"Eins", 1}, {"Vier", 4}});
    WriteText(Base("update_de.txt"), kNotes);
    ASSERT_NE(Open(), nullptr);
    Page()->GotoPage(4);
    const int position = Page()->m_pdf.m_nScrollPos;
    ASSERT_GT(position, 0);
    Command(ID_PAGE_OPEN); // left on the manual tab: the position is kept
    EXPECT_FALSE(frame->m_wndSideBar.IsContentsListShown()) << "the side bar has its groups back";
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Page()->m_pdf.m_nScrollPos, position);
    EXPECT_EQ(GetManualViewState().tab, 0);
    Page()->SetTab(1);
    Page()->m_pdf.ScrollTo(0); // hidden now: leaving on the notes keeps what was saved
    Command(ID_PAGE_OPEN);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GetManualViewState().tab, 1);
    EXPECT_TRUE(Page()->m_notes.IsWindowVisible());
    EXPECT_EQ(Page()->m_pdf.m_nScrollPos, position);
}

TEST_F(ManualPage, PrintingTheManualAndTheNotes) {
    MakeManual(Base("manual_de.pdf"), 3, {{"Eins", 1}});
    WriteText(Base("update_de.txt"), kNotes);
    int pages = 0, jobs = 0;
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        ++jobs;
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.settings = r.settings;
        a.dc = gdi::CreateRecordingPrinterDC(gdi::PrinterGeometry{150, 150, 1240, 1754, 0, 0, 1240, 1754});
        gdi::AddDeleteHook(
            a.dc,
            [](HDC__* dc, void* count) {
                for (const std::string& call : gdi::RecordedCalls(dc))
                    if (call.rfind("StartPage", 0) == 0) ++*static_cast<int*>(count);
            },
            &pages);
        return a;
    });
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(State(32887).enabled, 1);
    Command(32887); // "Ausgabe" on the manual tab: the print dialog, every page
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(pages, 3);

    Page()->SetTab(1);
    Command(32887); // on the notes: both print documents and the print page
    for (int i = 0; i < 50 && frame->GetCurrentPage() != kPagePrint; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), UINT(kPagePrint));
    EXPECT_FALSE(frame->m_wndSideBar.IsContentsListShown()) << "the print page is no manual page";
    for (CPrintDocument* doc : {&GetUniPrintState().portrait, &GetUniPrintState().landscape}) {
        int texts = 0;
        for (int i = 0; i < doc->GetElementCount(); ++i) texts += doc->GetElement(i)->m_kind == kPrintText;
        EXPECT_EQ(texts, 9);
    }
    EXPECT_EQ(GetUniPrintState().landscape.m_pageRect.right, kA4Height);
    EXPECT_EQ(jobs, 1) << "the notes go to the preview, not to the printer";
    frame->SendMessage(WM_COMMAND, ID_BACK, 0);
    Pump();
    EXPECT_EQ(frame->GetCurrentPage(), 14u);
    EXPECT_TRUE(frame->m_wndSideBar.IsContentsListShown());
}

TEST_F(ManualPage, AMissingOrDamagedManualIsExplained) {
    WriteText(Base("manual_de.pdf"), "%PDF-1.4 kaputt");
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Page()->m_manualLoaded);
    EXPECT_FALSE(Page()->m_pdf.IsWindowVisible());
    CWnd* note = Page()->GetDlgItem(IDC_HANDBUCH_MISSING);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsWindowVisible());
    CString text;
    note->GetWindowText(text);
    EXPECT_NE(text.Find("manual_de.pdf"), -1) << text.GetString();
    EXPECT_EQ(Contents()->GetItemCount(), 0);
    EXPECT_EQ(State(32887).enabled, 0);
    EXPECT_TRUE(SavePicture("handbuch-fehlt.png"));
    Page()->SetTab(1); // no notes either
    EXPECT_TRUE(note->IsWindowVisible());
    note->GetWindowText(text);
    EXPECT_NE(text.Find("update_de.txt"), -1) << text.GetString();
}

// The visible tips' texts.
std::vector<std::string> ShownTips() {
    std::vector<std::string> texts;
    ::EnumWindows(
        [](HWND w, LPARAM param) -> BOOL {
            char name[64] = {}, text[512] = {};
            ::GetClassName(w, name, sizeof name);
            if (std::string(name) == TOOLTIPS_CLASS && ::IsWindowVisible(w)) {
                ::GetWindowText(w, text, sizeof text);
                reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
            }
            return TRUE;
        },
        LPARAM(&texts));
    return texts;
}

// A manual of more than nine pages with chapter titles longer than the side bar is wide: every
// page number stands whole in its column, and a title the column cuts short shows whole in a
// tip while the mouse rests on it (a title that fits shows none).
TEST_F(ManualPage, LongTitlesShowWholeInATipAndEveryPageNumberFits) {
    const std::string longTitle = "3.5 Rechnung bearbeiten, duplizieren, l\xF6schen";
    MakeManual(
        Share("manual_de.pdf"), 12,
        {{"1 Willkommen", 1}, {longTitle, 10}, {"9.2 Rechnungsgruppen und Zahlarten", 12}, {"10 Index", 12}});
    ASSERT_NE(Open(), nullptr);
    CNewListCtrl2* list = Contents();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(SavePicture("handbuch-inhalt.png"));
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(list->IsCellTextCut(row, 1)) << list->GetItemText(row, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "10");
    EXPECT_FALSE(list->IsCellTextCut(0, 0));
    ASSERT_TRUE(list->IsCellTextCut(1, 0));

    QWidget* w = platform::win::ClientWidgetOf(list->m_hWnd);
    ASSERT_NE(w, nullptr);
    const auto restOn = [&](int row) {
        RECT r{};
        list->GetItemRect(row, &r, LVIR_BOUNDS);
        QTest::mouseMove(w, QPoint(r.left + 20, (r.top + r.bottom) / 2));
        std::vector<std::string> tips;
        for (int i = 0; i < 60 && (tips = ShownTips()).empty(); ++i) {
            Pump();
            QTest::qWait(25);
        }
        return tips;
    };
    EXPECT_EQ(restOn(1), std::vector<std::string>{longTitle});
    EXPECT_TRUE(SavePicture("handbuch-inhalt-tip.png"));
    EXPECT_TRUE(restOn(0).empty()) << "a title that fits has no tip";
}

// Arrow keys select only selectable rows and otherwise scroll; a click elsewhere selects none.
TEST_F(ManualPage, KeysSelectOnlySelectableRows) {
    std::string notes;
    for (int i = 0; i < 60; ++i) notes += "Zeile " + std::to_string(i) + "\tText\n";
    WriteText(Base("update_de.txt"), notes);
    GetManualViewState().tab = 1;
    ASSERT_NE(Open(), nullptr);
    CReportCtrl& c = Page()->m_notes;
    ASSERT_EQ(c.GetRowCount(), 60);
    c.m_selectable[2] = c.m_selectable[5] = 1;
    c.SetFocus();
    QWidget* w = platform::win::ClientWidgetOf(c.m_hWnd);
    ASSERT_NE(w, nullptr);
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 5}, {Qt::Key_Down, 5}, {Qt::Key_Up, 2}, {Qt::Key_Up, 2}};
    for (const auto& s : steps) {
        QTest::keyClick(w, s.key);
        Pump();
        EXPECT_EQ(c.m_selectedRow, s.selected);
    }
    EXPECT_GT(c.m_vertRange, 0);
    // Down past the last selectable row scrolled by a row; Up scrolled back.
    EXPECT_EQ(c.m_firstRow, 0);
    Click(c.m_hWnd, POINT{60, 40});
    EXPECT_EQ(c.m_selectedRow, -1) << "row 1 is not selectable";
}

// ---- The manual the build makes ------------------------------------------------------------

TEST(BuiltManual, PopplerReadsItsPagesAndBookmarks) {
    const std::string pdf = TestBuildFolder() + "/app/manual/manual_de.pdf";
    const std::string notes = TestBuildFolder() + "/app/manual/update_de.txt";
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    ASSERT_TRUE(fs::exists(notes)) << notes;
    const ToolResult check = QpdfCheck(pdf);
    EXPECT_EQ(check.status, 0) << check.out;
    const int pages = std::atoi(PdfInfo(pdf, "Pages").c_str());
    EXPECT_GE(pages, 15);

    // The headings of the source, numbered as the manual numbers them.
    std::ifstream source(std::string(std::getenv("ZULAUF_SOURCE_DIR")) + "/resources/manual/handbuch_de.txt");
    ASSERT_TRUE(source);
    std::vector<std::string> headings;
    std::string line;
    int chapter = 0, section = 0;
    while (std::getline(source, line)) {
        if (line.rfind("## ", 0) == 0)
            headings.push_back(std::to_string(chapter) + "." + std::to_string(++section) + " " +
                               line.substr(3));
        else if (line.rfind("# ", 0) == 0)
            headings.push_back(std::to_string(++chapter) + " " + line.substr(2)), section = 0;
    }
    ASSERT_GE(chapter, 12);

    CPdfLoadedDocument doc;
    ASSERT_TRUE(doc.Load(pdf.c_str()));
    CStringArray titles;
    CDWordArray targets;
    ASSERT_EQ(GetPdfOutlineTitles(doc, titles, targets), int(headings.size()));
    int previous = 1;
    for (size_t i = 0; i < headings.size(); ++i) {
        const std::string title = cp1252::ToUtf8(titles[int(i)].GetString());
        EXPECT_EQ(title, headings[i]);
        const int page = int(targets[int(i)]);
        EXPECT_GE(page, previous) << title;
        EXPECT_LE(page, pages) << title;
        previous = page;
        // The heading stands on the page its bookmark names.
        const std::string text = RunTool({"pdftotext", "-enc", "UTF-8", "-f", std::to_string(page), "-l",
                                          std::to_string(page), pdf, "-"})
                                     .out;
        const std::string words = title.substr(title.find(' ') + 1);
        EXPECT_NE(text.find(words.substr(0, std::min<size_t>(words.size(), 14))), std::string::npos)
            << title << " is not on page " << page;
    }
    // The notes start with a byte-order mark, so the program reads their umlauts.
    std::ifstream in(notes, std::ios::binary);
    std::string head(3, '\0');
    in.read(head.data(), 3);
    EXPECT_EQ(head, "\xEF\xBB\xBF");
}

} // namespace
