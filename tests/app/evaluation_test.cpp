// The evaluation pages in the main window over a year of invoices: reached through the page
// commands the side bar and the metro bar send, driven with the mouse, printed; pictures of
// each page and of the statistics printout go to the build folder for people to look at.
#include "app/mainframe.h"
#include "app/zulaufapp.h"
#include "core/texthelpers.h"
#include "documents/pdfloadeddocument.h"
#include "entry/listperiod.h"
#include "resources/resource.h"
#include "tests/store/invoicefixture.h"
#include "tests/views/evaluationdata.h"
#include "ui/htmltextctrl.h"
#include "ui/mytabctrl.h"
#include "store/stammdaten.h"
#include "frame/pagestate.h"
#include "views/journaldlg.h"
#include "views/listedlg.h"
#include "views/statistikdlg.h"
#include "views/summendlg.h"
#include "views/druckendlg.h"
#include "views/firmendlg.h"
#include "boxrecorder.h"
#include "mainframepage.h"
#include "ui/columnwnd.h"
#include "ui/desktopshellui.h"
#include "platform/win/filedialog.h"
#include <fstream>
#include <map>
#include "platform/win/gdi/recording_dc.h"
#include <sstream>

#include "platform/mfc/cwinapp.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/uithread.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each test starts from a stored year of invoices and from fixed values of the page globals. These
// globals live outside the pages, so a test that needs another tab, year or filter sets it before
// the page command builds the page.
class EvaluationPagesTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        ASSERT_TRUE(WriteEvaluationYear());
        CDateRange& period = GetListPeriod();
        period.m_from.Set(1, 1, 2026);
        period.m_to.Set(31, 12, 2026);
        period.m_openEnd = 0; // an earlier test may have left the period open
        StatTab = 0;
        StatYear = 2026;
        StatGroupFilter = 400;
        // With 10000 the header of the sums page names no rate; 700 makes it name 7,00 %.
        SumsRateFilter = 10000;
        OpenFrame(1280, 860);
    }
    void TearDown() override {
        CloseFrame();
        InvoiceFolder::TearDown();
    }
    // Clicks the middle of a tab, counted from 0. The control is redrawn at once and the messages
    // are pumped before its rectangles are read, so the click follows the current layout. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    void ClickTab(CStatistikDlg* page, int tab) {
        auto* tabs = dynamic_cast<CMyTabCtrl*>(page->GetDlgItem(IDC_STAT_TABS));
        ASSERT_NE(tabs, nullptr);
        tabs->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        const RECT& r = tabs->m_tabRects[tab];
        Click(tabs->m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Hides the base class's method of the same name so that tests can pass a page and a control
    // id. In the statistics header arrow 0 steps the year down and arrow 1 steps it up.
    static void ClickArrow(CWnd* page, UINT id, int arrow) {
        MainFramePageTest::ClickArrow(dynamic_cast<CHtmlTextCtrl*>(page->GetDlgItem(id)), arrow);
    }
    // The markup stays in the result, so expected texts include parts such as <h1> and <link>.
    static std::string Text(CWnd* page, UINT id) {
        CString text;
        page->GetDlgItemText(id, text);
        return std::string(text.GetString());
    }
};

TEST_F(EvaluationPagesTest, StatisticsShowTheYearTheGroupsAndTheCompanies) {
    Command(ID_PAGE_STATISTICS);
    CStatistikDlg* page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_barChart.IsWindowVisible());
    EXPECT_FALSE(page->m_pieChart.IsWindowVisible());
    // The expected values come from the same year and group filter that SetUp gave the page. This
    // checks that each month's first bar is the invoices and its second the payments, not the
    // summing itself.
    const auto totals = CStatistikDaten::SumMonths(2026, 400);
    ASSERT_EQ(page->m_barChart.m_groups.GetCount(), 12);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(page->m_barChart.m_groups.GetAt(m)->GetAt(0)->m_value, totals.invoices[m]);
        EXPECT_EQ(page->m_barChart.m_groups.GetAt(m)->GetAt(1)->m_value, totals.payments[m]);
    }
    EXPECT_EQ(page->m_barChart.m_groups.GetAt(0)->m_title, "Jan. 26");
    EXPECT_EQ(Text(page, IDC_STAT_HEADER), "<h1>Rechnungszulauf  2026");
    EXPECT_EQ(State(32928).enabled, 0) << "net and gross only on the pies";
    ASSERT_TRUE(SavePicture("zulauf3-statistics-months.png"));

    ClickTab(page, 1);
    EXPECT_EQ(StatTab, 1);
    EXPECT_TRUE(page->m_pieChart.IsWindowVisible());
    EXPECT_FALSE(page->GetDlgItem(IDC_STAT_GROUP)->IsWindowVisible());
    EXPECT_EQ(Text(page, IDC_STAT_HEADER), "<h1>Rechnungsgruppen    <link>2026</link>");
    const int items = page->m_pieChart.m_items.GetCount();
    EXPECT_EQ(items, 11) << "ten groups, the invoices without a group and the rest";
    EXPECT_EQ(State(32928).enabled, 1);
    EXPECT_EQ(Text(page, IDC_STAT_FOOTNOTE), "Alle Angaben inkl. USt.");
    ASSERT_TRUE(SavePicture("zulauf3-statistics-groups.png"));
    // The gross sum is read before the switch because the same item array holds the net amounts
    // afterwards. The net sum just has to be smaller.
    const int64_t gross = page->m_pieChart.m_items.Sum();
    Command(32928);
    EXPECT_EQ(State(32928).checked, 1);
    EXPECT_EQ(Text(page, IDC_STAT_FOOTNOTE), "Alle Angaben sind Nettosummen.");
    EXPECT_LT(page->m_pieChart.m_items.Sum(), gross);
    Command(32929);

    ClickTab(page, 2);
    EXPECT_EQ(StatTab, 2);
    EXPECT_TRUE(page->GetDlgItem(IDC_STAT_GROUP)->IsWindowVisible());
    EXPECT_EQ(Text(page, IDC_STAT_HEADER), "<h1>Alle Gruppen    <link>2026</link>");
    EXPECT_EQ(page->m_pieChart.m_items.GetCount(), 11) << "ten companies and the rest";
    ASSERT_TRUE(SavePicture("zulauf3-statistics-companies.png"));

    // The tab outlives the page.
    Command(ID_PAGE_OPEN);
    Command(ID_PAGE_STATISTICS);
    // The page is looked up again because the earlier pointer belongs to the page that was left. A
    // visible pie shows that the tab was kept, since tab 0 shows the bars instead.
    page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_pieChart.IsWindowVisible());
}

// The drawn texts of the pie, painted through a recording DC: the percentages in the slices
// (centred), the legend's percentages (right-aligned, with the legend's other texts), and all.
struct PieTexts {
    // Each list keeps the order of drawing; texts without a percent sign appear in the last list
    // alone.
    std::vector<std::string> slices, shares, all;
};
// Paints the pie into a DC that records its calls as text, at the size of the control's client
// area, and sorts the DrawText calls by their format flags. No pixels are compared, so a change of
// those flags in the chart's drawing code would leave the lists empty.
PieTexts DrawnPie(PieChartCtrl& pie) {
    RECT client;
    pie.GetClientRect(&client);
    HDC hdc = gdi::CreateRecordingDC(client.right, client.bottom);
    pie.Paint(CDC::FromHandle(hdc), client);
    PieTexts texts;
    for (const std::string& c : gdi::RecordedCalls(hdc)) {
        // Searching backwards from position 0 can match just at the start, so this keeps the
        // DrawText calls. The prefix is 10 characters long, which is why the text begins at index
        // 10 and runs to the next quotation mark.
        if (c.rfind("DrawText(\"", 0) != 0) continue;
        const std::string text = c.substr(10, c.find('"', 10) - 10);
        texts.all.push_back(text);
        if (text.find('%') == std::string::npos) continue;
        if (c.size() > 6 && c.compare(c.size() - 6, 6, ",0x25)") == 0) texts.slices.push_back(text);
        if (c.size() > 8 && c.compare(c.size() - 8, 8, ",0x8826)") == 0) texts.shares.push_back(text);
    }
    DeleteDC(hdc);
    return texts;
}

// A month with a credit note: the company pie's percentages are shares of the legend's total
// ("Gesamt", the sum of all companies with the credit), on the slices and in the legend, where
// the small slice without a label of its own shows its share too; the credit's supplier stands
// in the legend and gets no slice.
TEST_F(EvaluationPagesTest, TheCompanyPieWithACreditNoteAddsUpToTheLegendsTotal) {
    // Six bookings for five companies, in cents: the two of Papierhaus Lange add up to 124522, and
    // all of them with the credit to 551537. One name is split into two literals because the d
    // after \xFC is a hex digit and would be read as part of the escape.
    struct Booking {
        const char* company;
        int gross;
    } bookings[] = {
        {"Druckerei Wei\xDF KG", 262950},
        {"Softwarehaus S\xFC"
         "d",
         180000},
        {"Papierhaus Lange", 100000},
        {"Papierhaus Lange", 24522},
        {"Caf\xE9 Ecke", 5000},
        {"Autohaus Brandt", -20935},
    };
    std::map<std::string, uint32_t> ids;
    for (const Booking& b : bookings) {
        // A company is stored at its first booking and its id reused afterwards. The map grows
        // only after the insert, so the numbers run from 20001 to 20005.
        if (!ids.count(b.company)) {
            CFirma firma;
            firma.m_nummer = 20001 + int(ids.size());
            firma.m_name = b.company;
            ASSERT_TRUE(GetMainStore().Insert(firma, TRUE));
            ids[b.company] = firma.m_id;
        }
        CZulauf z;
        z.m_nummer.Format("RE-2027-%zu", ids.size());
        z.m_datum.Set(12, 1, 2027);
        z.m_firmaId = int32_t(ids[b.company]);
        z.m_gruppe = 0;
        z.m_betrag[2] = b.gross;
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    }
    // The period is narrowed to January 2027 before the page is built, so the pie counts these
    // bookings and not the year that SetUp stored.
    CDateRange& period = GetListPeriod();
    period.m_from.Set(1, 1, 2027);
    period.m_to.Set(31, 1, 2027);
    StatTab = 2;
    Command(ID_PAGE_STATISTICS);
    CStatistikDlg* page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    PieChartCtrl& pie = page->m_pieChart;
    // The two bookings of one company share an item. The items run from the largest amount down,
    // which puts the 50,00 at index 3 and the credit at index 4.
    ASSERT_EQ(pie.m_items.GetCount(), 5);
    EXPECT_EQ(pie.m_items.GetAt(0)->m_label, "Druckerei Wei\xDF KG");
    EXPECT_EQ(pie.m_items.GetAt(4)->m_label, "Autohaus Brandt");

    const PieTexts texts = DrawnPie(pie);
    EXPECT_TRUE(std::find(texts.all.begin(), texts.all.end(), FormatCents64(551537).GetString()) !=
                texts.all.end())
        << "the legend's total: 5.515,37";
    // 2.629,50 of 5.515,37 is 47,68 %; 50,00 is 0,91 %; the credit of 209,35 is -3,80 %.
    EXPECT_EQ(texts.slices, (std::vector<std::string>{"48 %", "33 %", "23 %"}));
    // Papierhaus Lange's 1.245,22 of 5.515,37 is 22,58 %, shown as 23 %, and 1.800,00 is 32,64 %,
    // shown as 33 %. The legend has one entry for each company, while the slices leave out the
    // last two.
    EXPECT_EQ(texts.shares, (std::vector<std::string>{"48 %", "33 %", "23 %", "1 %", "-4 %"}));
    EXPECT_GT(pie.m_items.GetAt(3)->m_sweep, 0) << "the small slice is drawn";
    EXPECT_EQ(pie.m_items.GetAt(4)->m_sweep, 0) << "the credit has no slice";
    // The percentages on the three large slices already add up to 104, so the angles cannot simply
    // follow them. The four drawn slices must still close the circle at exactly 360 whole degrees.
    int degrees = 0;
    for (const auto& item : pie.m_items) degrees += item->m_sweep;
    EXPECT_EQ(degrees, 360);
    ASSERT_TRUE(SavePicture("zulauf3-statistics-credit.png"));

    // The printout's legend gives the same shares.
    std::vector<std::string> printed;
    // The third cell of a legend row holds the percentage.
    for (const CColorListCtrl::Row& row : page->m_printLegend.m_rows)
        printed.push_back(row.cells[2].GetString());
    EXPECT_EQ(printed, (std::vector<std::string>{"48 %", "33 %", "23 %", "1 %", "-4 %"}));
}

// A double click on a slice of the company pie opens that company's account on its invoices,
// whichever tab the account showed last; the slice "Sonstige" opens nothing.
TEST_F(EvaluationPagesTest, ACompanySliceOpensTheAccountOnItsInvoices) {
    Command(ID_PAGE_STATISTICS);
    CStatistikDlg* page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    ClickTab(page, 2);
    // The chart is painted before the legend rectangles of its items are used as click targets.
    page->m_pieChart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    const PieChartArray& items = page->m_pieChart.m_items;
    int company = -1, rest = -1;
    // An item's data is the company's id, or kNoSliceData for the rest. Items with 0 are passed
    // over, and the first real company is taken. An index left at -1 fails the checks after the
    // loop.
    for (int i = 0; i < items.GetCount(); ++i) {
        const uint32_t data = items.GetAt(i)->m_data;
        if (data == CStatistikDaten::kNoSliceData)
            rest = i;
        else if (data != 0 && company < 0)
            company = i;
    }
    ASSERT_GE(company, 0);
    ASSERT_GE(rest, 0);
    // Double-clicks the middle of the item's legend entry, not the slice itself, so the target
    // does not depend on the slice's angle.
    auto doubleClick = [&](int item) {
        const RECT& r = items.GetAt(item)->m_legendRect;
        const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* w = platform::win::ClientWidgetOf(page->m_pieChart.m_hWnd);
        ASSERT_NE(w, nullptr);
        // Qt delivers a double click as press, release, double click, release. On a release the
        // set of held buttons is empty because the button is already up.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
        Pump();
    };

    // The account is first set to another tab, so finding kRechnungen later proves that the double
    // click chose it. The rest is clicked first because that must leave the page in place.
    FirmenKontoTab() = CFirmenDlg::kZahlungen;
    doubleClick(rest);
    ASSERT_EQ(Shown<CStatistikDlg>(), page) << "the rest is no company";

    // The id is read before the click because the items belong to the chart on the page being
    // replaced.
    const uint32_t companyId = items.GetAt(company)->m_data;
    doubleClick(company); // the statistics page and its chart are gone after this
    CFirmenDlg* account = Shown<CFirmenDlg>();
    ASSERT_NE(account, nullptr) << "the account page of the company";
    EXPECT_EQ(FirmenKontoTab(), int(CFirmenDlg::kRechnungen));
    EXPECT_EQ(CurrentCompanyId(), companyId);
}

TEST_F(EvaluationPagesTest, TheYearStepsDownToNineteenNinetyAndNoFurther) {
    // From 1991 the first step reaches the lowest year and the second meets the limit. The step up
    // then shows that the year can leave the limit again.
    StatYear = 1991;
    Command(ID_PAGE_STATISTICS);
    CStatistikDlg* page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    ClickArrow(page, IDC_STAT_HEADER, 0);
    EXPECT_EQ(StatYear, 1990);
    ClickArrow(page, IDC_STAT_HEADER, 0);
    EXPECT_EQ(StatYear, 1990);
    ClickArrow(page, IDC_STAT_HEADER, 1);
    EXPECT_EQ(StatYear, 1991);
    EXPECT_EQ(Text(page, IDC_STAT_HEADER), "<h1>Rechnungszulauf  1991");
}

TEST_F(EvaluationPagesTest, TheGroupPiePrintsAsOneLandscapePageWithItsLegend) {
    const std::string pdf = Path("statistik.pdf");
    // Answers the print dialog in place of a user: it accepts, keeps the requested settings and
    // prints into a PDF file with the requested orientation. The hook refers to the local path, so
    // it is removed as soon as the printing is done.
    gdi::SetPrintDialogHook([&](const gdi::PrintDialogRequest& r) {
        gdi::PrintDialogAnswer a;
        a.accepted = true;
        a.settings = r.settings;
        a.dc = gdi::CreatePdfPrinterDC(pdf, r.settings.orientation, 150);
        return a;
    });
    StatTab = 1;
    Command(ID_PAGE_STATISTICS);
    CStatistikDlg* page = Shown<CStatistikDlg>();
    ASSERT_NE(page, nullptr);
    Command(32834);
    gdi::SetPrintDialogHook(nullptr);
    CPdfLoadedDocument printed;
    ASSERT_TRUE(printed.Load(pdf.c_str()));
    ASSERT_EQ(printed.GetPageCount(), 1);
    std::string text;
    printed.GetPageText(1, text);
    EXPECT_NE(text.find("Rechnungszulauf 2026"), std::string::npos) << text;
    // The labels are in the ANSI code page and the PDF's text is UTF-8, so each is converted
    // before the search.
    for (const auto& slice : page->m_slices)
        EXPECT_NE(text.find(AnsiToUtf8(slice.label).GetString()), std::string::npos)
            << slice.label.GetString();
    EXPECT_NE(text.find("%"), std::string::npos);

    // A picture of the printed page, as the printer got it.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap sheet;
    sheet.CreateCompatibleBitmap(&screen, 1170, 830);
    CBitmap* old = screen.SelectObject(&sheet);
    // A new bitmap has no defined content, so the sheet is filled with white before the page is
    // drawn on it.
    screen.FillSolidRect(0, 0, 1170, 830, 0xFFFFFF);
    ASSERT_TRUE(printed.RenderPage(&screen, 1, 100));
    ASSERT_TRUE(gdi::DCImage(screen.GetSafeHdc())
                    ->save(QString::fromStdString(TestBuildFolder() + "/zulauf3-statistics-printout.png")));
    // Locals are destroyed in reverse order, so the bitmap goes before the DC. It must not be
    // selected into the DC at that point.
    screen.SelectObject(old);
}

TEST_F(EvaluationPagesTest, SumsPerGroupAndRateWithTotalsPrintAndCsv) {
    Command(ID_PAGE_REPORT);
    CSummenDlg* page = Shown<CSummenDlg>();
    ASSERT_NE(page, nullptr);
    CNewListCtrl3& list = page->m_list;
    ASSERT_GT(list.GetItemCount(), 12) << "every group at two rates";
    // Neighbours are compared without regard to case. Equal names are allowed because a group has
    // a row for each of its rates.
    for (int i = 1; i < list.GetItemCount(); ++i)
        EXPECT_LE(list.GetCellText(i - 1, 0).CompareNoCase(list.GetCellText(i, 0)), 0)
            << "sorted by group name";
    EXPECT_EQ(Text(page, IDC_SUMMEN_HEADER), "<h1>Kontensummen    <link>2026</link>");
    CColumnWnd* band = list.m_totals;
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetCellText(0), "Gesamt:");
    // The band under the list must agree with the sum of the same column over the rows.
    EXPECT_EQ(band->GetCellText(5), FormatCentsWithCurrency64(list.SumColumn(5)));
    EXPECT_EQ(State(32966).enabled, 0) << "no row chosen";
    ASSERT_TRUE(SavePicture("zulauf3-sums.png"));

    // CSV through the file dialog, then the list printed into the preview.
    const std::string csv = Path("summen.csv");
    // Answers the save dialog with a path in the test's folder and checks the suggested name. It
    // refers to the local path, so it is removed after the export.
    platform::win::SetFileDialogHook([&](const platform::win::FileDialogRequest& r) {
        EXPECT_EQ(r.fileName, "summen.csv");
        platform::win::FileDialogAnswer a;
        a.accepted = true;
        a.paths = {csv};
        return a;
    });
    {
        // The shell and the recorder live for the export alone; the recorder collects the message
        // box texts, here the one confirmation.
        CDesktopShellUi shell;
        shell.Register();
        BoxRecorder boxes;
        Command(32883);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("CSV-Datei erstellt"), std::string::npos);
    }
    platform::win::SetFileDialogHook(nullptr);
    std::ifstream in(csv);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str().rfind("\"Rechnungsgruppe\";\"Konto\";\"MwSt.\";\"Netto\";\"VSt.\";\"Brutto\"", 0),
              0u)
        << content.str();

    // The command that sends the statistics to the print dialog opens the preview page from this
    // list.
    Command(32834);
    ASSERT_NE(Shown<CDruckenDlg>(), nullptr);
    ASSERT_TRUE(SavePicture("zulauf3-sums-preview.png"));
}

TEST_F(EvaluationPagesTest, TheRateFilterKeepsOneRateAndNamesItInTheHeader) {
    // Rates are in hundredths of a percent, so 700 appears as 7,00 %.
    SumsRateFilter = 700;
    Command(ID_PAGE_REPORT);
    CSummenDlg* page = Shown<CSummenDlg>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page, IDC_SUMMEN_HEADER), "<h1>Kontensummen 7,00 %    <link>2026</link>");
    EXPECT_EQ(Text(page, IDC_SUMMEN_RATE), "<h1><link>7,00 %</link>");
    // Without this check an empty list would pass the loop below.
    ASSERT_GT(page->m_list.GetItemCount(), 0);
    for (int i = 0; i < page->m_list.GetItemCount(); ++i) EXPECT_EQ(page->m_list.GetCellText(i, 2), "7,00 %");
}

TEST_F(EvaluationPagesTest, TheJournalListsEveryRateOfEveryInvoiceAndFollowsChanges) {
    Command(ID_PAGE_JOURNAL);
    CJournalDlg* page = Shown<CJournalDlg>();
    ASSERT_NE(page, nullptr);
    // The expected count comes straight from the store: an invoice in the period gives one row for
    // each slot whose amount is not 0. Amounts in slots 1 and 2, for example, make two rows.
    int expected = 0;
    {
        CZulauf z;
        while (z.GetNext())
            if (GetListPeriod().Contains(z.GetDatum()))
                for (int slot = 0; slot < 3; ++slot) expected += z.m_betrag[slot] != 0;
    }
    CNewListCtrl4& list = page->m_list;
    EXPECT_EQ(list.GetItemCount(), expected);
    // The indexes are column ids; 4 and 6 are the ones hidden by default.
    for (int id : {0, 1, 2, 3, 5, 7, 8, 9, 10}) EXPECT_TRUE(list.m_columns[id].visible) << id;
    EXPECT_FALSE(list.m_columns[4].visible);
    EXPECT_FALSE(list.m_columns[6].visible);
    EXPECT_EQ(Text(page, IDC_JOURNAL_HEADER), "<h1>Rechnungen    <link>2026</link>");
    ASSERT_TRUE(SavePicture("zulauf3-journal.png"));

    // An invoice saved with a date outside the period moves the period to its month.
    CZulauf z;
    // 2028 is a leap year, so the moved period must end on the 29th.
    z.m_datum.Set(29, 2, 2028);
    z.m_gruppe = 1;
    z.m_betrag[2] = 11900;
    z.m_mwstSatz[2] = 1900;
    ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    // The new invoice has no row yet, so -1 is passed; the result is the row it received.
    const int row = page->RefreshInvoice(z, -1);
    EXPECT_EQ(GetListPeriod().m_from.GetDay(), 1);
    EXPECT_EQ(GetListPeriod().m_to.GetDay(), 29);
    EXPECT_EQ(GetListPeriod().m_to.GetMonth(), 2);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(row, 0);
    // A row is identified by invoice and slot together, since one invoice can have several rows.
    EXPECT_EQ(list.GetItemData(0), CJournalDlg::ItemData(z.m_id, 2));

    // A second rate refills and shows both rows; deleting one row deletes the invoice.
    z.m_betrag[1] = 1070;
    z.m_mwstSatz[1] = 700;
    // The changed invoice is saved before the refresh, so the store already holds both rates when
    // the list is refilled.
    ASSERT_TRUE(GetMainStore().Save(z));
    page->RefreshInvoice(z, 0);
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SelectOnly(0);
    {
        BoxRecorder boxes;
        // Just one of the two rows is selected, yet both vanish because they belong to the same
        // invoice. Two message boxes come up on the way.
        Command(32806);
        EXPECT_EQ(boxes.texts.size(), 2u);
    }
    EXPECT_EQ(list.GetItemCount(), 0);
    // The band is addressed by position, so the column id is converted first.
    EXPECT_EQ(list.m_totals->GetCellText(list.GetColumnPosition(10)), "0,00");
}

TEST_F(EvaluationPagesTest, AStoredJournalDefinitionAlwaysShowsTheDate) {
    // The definition is stored before the page is built. It names column 6, hidden by default, but
    // neither 0 nor 8. Column 8 disappears because the stored choice replaces the default one,
    // while column 0 stays.
    CStammdaten().SetListDef(5, "6|0|0");
    Command(ID_PAGE_JOURNAL);
    CJournalDlg* page = Shown<CJournalDlg>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_list.m_columns[0].visible);
    EXPECT_TRUE(page->m_list.m_columns[6].visible);
    EXPECT_FALSE(page->m_list.m_columns[8].visible);
}

TEST_F(EvaluationPagesTest, ASumsRowOpensTheInvoicesOfItsGroup) {
    Command(ID_PAGE_REPORT);
    CSummenDlg* page = Shown<CSummenDlg>();
    ASSERT_NE(page, nullptr);
    // Looks for the first row whose data is below 400; that data is the group number later
    // expected in the list's filter.
    int row = -1;
    for (int i = 0; i < page->m_list.GetItemCount() && row < 0; ++i)
        if (page->m_list.GetItemData(i) < 400) row = i;
    ASSERT_GE(row, 0);
    // The group is read now because the command below replaces the page and its list.
    const int group = int(page->m_list.GetItemData(row));
    // Selecting a row enables the command, which is disabled while no row is chosen.
    page->m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(State(32966).enabled, 1);
    Command(32966);
    Pump();
    ASSERT_NE(Shown<CListeDlg>(), nullptr) << "the all-invoices page shows the group";
    EXPECT_EQ(ListGroupFilter(), group);
    EXPECT_EQ(ListPageMode(), 1);
}

} // namespace
