// The company list page on a real store (today is 13.12.2026, the period December 2026): the
// sums and balances of both views with their Skonto and period cases, the totals band, the
// search, deleting companies with their invoices and documents, the tab strip's search prompt,
// the print layout and the CSV file, and a picture.
#include "companypage_fixture.h"

#include "tests/common/saveanswer.h"
#include "entry/firmadlg.h"
#include "entry/firmasuchendlg.h"
#include "store/firmencache.h"
#include "ui/columnwnd.h"
#include "ui/mytabctrl.h"
#include "ui/printdocument.h"
#include "ui/printelement.h"
#include "views/firmenlistedlg.h"
#include "views/firmensummen.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Stores companies, invoices and payments through the fixture, opens the company page and compares
// its rows and totals band with expected texts. Tab, search term and selected company are state
// shared with the page and not held by it, so SetUp clears them and a test sets them before it
// opens the page. The FirmenSummenTest cases need no page: they drive CFirmenSummen directly, with
// Begin for the ids and an optional period, one Add per invoice, then At by position or Find by
// id.
class FirmenListeTest : public CompanyPageTest<CFirmenListeDlg> {
protected:
    void SetUp() override {
        CompanyPageTest::SetUp();
        FirmenListeTab() = 0;
        FirmenSuchbegriff().Empty();
        FirmenListeSelectId() = 0;
    }
    // The tab has to be set before the page opens; the page then fills itself for that tab.
    void OpenListe(int tab) {
        FirmenListeTab() = tab;
        OpenPage();
    }
};

TEST_F(FirmenListeTest, SumsAndBalancesOfBothViews) {
    // Number 12 belongs to the first name, so a list ordered by number would put this row last and
    // fail.
    const uint32_t a = StoreCompany(12, "Alt GmbH");
    const uint32_t b = StoreCompany(2, "Bau GmbH");
    const uint32_t c = StoreCompany(3, "Chemie GmbH");
    const uint32_t d = StoreCompany(4, "Druck GmbH");
    StoreCompany(5, "Elektro GmbH");
    const uint32_t f = StoreCompany(6, "Forst GmbH");
    // Invoiced before the period, paid inside it.
    Pay(Store({"A1", D(20, 11, 2026), {}, 11900, 0, 0, {}, 0, "", a}), D(3, 12, 2026), 11900);
    // Skonto 3 %: paid 97,00 it owes 97,00; paid 98,00 it owes the whole 100,00.
    Pay(Store({"B1", D(2, 12, 2026), {}, 10000, 0, 300, D(9, 12, 2026), 0, "", b}), D(4, 12, 2026), 9700);
    // Skonto is in hundredths of a percent: 300 lowers 10000 cents to 9700. The 9800 paid here is
    // not that amount, so 10000 stays owed and the balance is -200.
    Pay(Store({"C1", D(2, 12, 2026), {}, 10000, 0, 300, D(9, 12, 2026), 0, "", c}), D(4, 12, 2026), 9800);
    // Skonto of 100 % and no payment owes nothing.
    Store({"D1", D(5, 12, 2026), {}, 5000, 0, 10000, D(9, 12, 2026), 0, "", d});
    // After the period: nowhere in "Alle Firmen", everywhere in "Suchen".
    Store({"F1", D(4, 1, 2027), {}, 2500, 0, 0, {}, 0, "", f});
    // In the period view the band has 97 + 100 + 0 = 197 invoiced and 119 + 97 + 98 = 314 paid.
    // The balance is -2 and not 117, because A1's 119 from November still counts in it. Without a
    // period it is 314 - 341 = -27.
    const struct {
        int tab;
        std::vector<std::string> rows; // sorted by name
        const char* count;
        const char* invoices;
        const char* payments;
        const char* balance;
    } cases[] = {
        {0,
         {"12|Alt GmbH||119,00 EUR|0,00 EUR", "2|Bau GmbH|97,00 EUR|97,00 EUR|0,00 EUR",
          "3|Chemie GmbH|100,00 EUR|98,00 EUR|-2,00 EUR", "4|Druck GmbH|0,00 EUR||0,00 EUR",
          "5|Elektro GmbH|||0,00 EUR", "6|Forst GmbH|||0,00 EUR"},
         "6 Firmen",
         "197,00 EUR",
         "314,00 EUR",
         "<red>-2,00 EUR"},
        {1,
         {"12|Alt GmbH|119,00 EUR|119,00 EUR|0,00 EUR", "2|Bau GmbH|97,00 EUR|97,00 EUR|0,00 EUR",
          "3|Chemie GmbH|100,00 EUR|98,00 EUR|-2,00 EUR", "4|Druck GmbH|0,00 EUR||0,00 EUR",
          "5|Elektro GmbH|||0,00 EUR", "6|Forst GmbH|25,00 EUR||-25,00 EUR"},
         "6 Firmen",
         "341,00 EUR",
         "314,00 EUR",
         "<red>-27,00 EUR"},
    };
    // All six names contain the term apart from its case, so the search view keeps six rows too
    // and the two cases differ only in the period.
    FirmenSuchbegriff() = "gmbh";
    for (const auto& t : cases) {
        OpenListe(t.tab);
        EXPECT_EQ(RowTexts(), t.rows) << t.tab;
        EXPECT_EQ(Band(0), "Gesamt:");
        EXPECT_EQ(Band(1), t.count);
        EXPECT_EQ(Band(2), t.invoices) << t.tab;
        EXPECT_EQ(Band(3), t.payments) << t.tab;
        EXPECT_EQ(Band(4), t.balance) << t.tab;
    }
    // GetCellText returns the cell with its markup, hence the red tag; the row texts above have
    // the bare amount. FindItemData turns the company id into a row.
    EXPECT_EQ(PageList().GetCellText(PageList().FindItemData(c), 4), "<red>-2,00 EUR");
}

TEST_F(FirmenListeTest, SumsBeyondTheInt32RangeDoNotWrap) {
    const uint32_t big = StoreCompany(1, "Gross AG");
    // Each amount fits a signed 32-bit integer (at most 2147483647), but their sum of 3000000000
    // cents does not.
    Store({"G1", D(1, 12, 2026), {}, 1500000000, 0, 0, {}, 0, "", big});
    Store({"G2", D(2, 12, 2026), {}, 1500000000, 0, 0, {}, 0, "", big});
    OpenListe(0);
    // A company without payments has an empty payments cell, not "0,00 EUR".
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"1|Gross AG|30000000,00 EUR||-30000000,00 EUR"});
    EXPECT_EQ(Band(2), "30000000,00 EUR");
    EXPECT_EQ(Band(4), "<red>-30000000,00 EUR");
}

TEST_F(FirmenListeTest, SearchFindsNumbersAndNamesAndShowsTheTermEscaped) {
    StoreCompany(12, "Papier & Co");
    StoreCompany(7, "Toner <1a>");
    StoreCompany(30, "Mehl KG");
    const struct {
        const char* term;
        std::vector<std::string> names;
        const char* count;
    } cases[] = {
        {"1", {"Papier & Co", "Toner <1a>"}, "2 Firmen"}, // "1" finds the number 12
        {"KG", {"Mehl KG"}, "1 Firma"},
        {"nichts", {}, "0 Firmen"},
    };
    for (const auto& c : cases) {
        // The term is read when the page fills, so it is set before each opening.
        FirmenSuchbegriff() = c.term;
        OpenListe(1);
        std::vector<std::string> names;
        for (int r = 0; r < PageList().GetItemCount(); ++r)
            names.push_back(PageList().GetItemText(r, 1).GetString());
        EXPECT_EQ(names, c.names) << c.term;
        EXPECT_EQ(Band(1), c.count) << c.term;
    }
    // No company matches this term, but the title still quotes it. Only the opening bracket is
    // escaped, which is enough to keep it from starting a tag.
    FirmenSuchbegriff() = "<b>";
    OpenListe(1);
    CString title;
    shown->GetDlgItemText(CFirmenListeDlg::kTitle, title);
    EXPECT_NE(title.Find("'&lt;b>'"), -1) << title.GetString();
}

TEST_F(FirmenListeTest, DeletingCompaniesTakesTheirInvoicesAndDocuments) {
    for (int count : {10, 11}) {
        // The page of the previous round goes before new companies are stored; in the first round
        // there is none.
        ClosePage();
        std::vector<uint32_t> ids;
        // One company more than is deleted: the last one, ids[count], has to survive.
        for (int i = 0; i < count + 1; ++i) {
            CString name;
            name.Format("Firma %02d-%d", i, count);
            // Numbers run from 1000 to 1010 in the first round and from 1100 to 1111 in the
            // second, so the rounds share none.
            ids.push_back(StoreCompany(100 * count + i, name));
        }
        // The first company's invoice has a document in the document folder.
        const std::filesystem::path doc =
            std::filesystem::path(dir / "pdf") / ("beleg" + std::to_string(count) + ".pdf");
        std::ofstream(doc) << "%PDF-1.4";
        // Built by hand because the invoice needs a document. The record gets the bare file name,
        // while the file itself lies in the pdf folder.
        CZulauf z;
        z.m_nummer = "DOC";
        z.m_datum = D(1, 12, 2026);
        z.m_firmaId = int32_t(ids[0]);
        z.SetDokument(doc.filename().c_str());
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
        // The company kept in the first round is still stored. Searching for the suffix leaves it
        // out of the second: "-11" does not occur in "Firma 10-10".
        FirmenSuchbegriff().Format("-%d", count);
        OpenListe(1);
        ASSERT_EQ(PageList().GetItemCount(), count + 1);
        // The kept company's row marked: a refill writes it afresh.
        const int kept = PageList().FindItemData(ids[count]);
        // This changes the list only, not the store, so the mark survives single row removals and
        // is lost in a refill.
        PageList().SetCellText(kept, 1, "markiert");
        // Row -1 stands for all rows; this clears the selection so that exactly the first count
        // companies are chosen below.
        PageList().SetItemState(-1, 0, LVIS_SELECTED);
        for (int i = 0; i < count; ++i)
            PageList().SetItemState(PageList().FindItemData(ids[i]), LVIS_SELECTED, LVIS_SELECTED);
        boxes.clear();
        PageCommand(32860);
        // However many companies are selected, a single question is asked.
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(PageList().GetItemCount(), 1);
        // With 10 deletions the rows are taken out one by one and the mark stays; with 11 the list
        // is filled again and shows the stored name.
        EXPECT_EQ(PageList().GetItemText(0, 1) == "markiert", count == 10)
            << count << ": more than 10 refill";
        EXPECT_EQ(Band(1), "1 Firma");
        EXPECT_FALSE(GetMainStore().LoadById(z, z.m_id));
        EXPECT_FALSE(std::filesystem::exists(doc)) << count;
        // The name cache has to forget the company too; an unknown id gives an empty name.
        EXPECT_EQ(CFirmenCache::GetName(ids[0]), "");
    }
}

TEST_F(FirmenListeTest, CancellingTheSearchPromptOfTheTabKeepsAllCompanies) {
    StoreCompany(1, "Alpha");
    OpenListe(0);
    auto* tabs = dynamic_cast<CMyTabCtrl*>(shown->GetDlgItem(CFirmenListeDlg::kTabs));
    ASSERT_NE(tabs, nullptr);
    bool asked = false;
    // Registered before the message is sent, because SendMessage returns only after the modal
    // prompt has closed.
    Inside([&] {
        auto* dlg = OpenDialog<CFirmaSuchenDlg>();
        // Tells a cancelled prompt from one that never appeared; the tab state alone would be 0 in
        // both cases.
        asked = dlg != nullptr;
        if (dlg) dlg->EndDialog(IDCANCEL);
    });
    tabs->SetCurSel(1); // what a click on "Suchen" does before the page hears of it
    // The control's notification as Windows sends it: id in the low word, code in the high word,
    // window handle in the second parameter.
    shown->SendMessage(WM_COMMAND, MAKEWPARAM(CFirmenListeDlg::kTabs, BN_CLICKED), LPARAM(tabs->m_hWnd));
    PumpEvents();
    EXPECT_TRUE(asked);
    // The shared tab and the control's own selection must both go back, or the strip would mark
    // "Suchen" above the full list.
    EXPECT_EQ(FirmenListeTab(), 0);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(PageList().GetItemCount(), 1);
}

// The rows are the page's own table: a refill keeps the selected companies wherever they now
// stand, and a company renamed in its dialog shows and sorts by its new name at once.
TEST_F(FirmenListeTest, ARefillKeepsTheSelectionAndAnEditSortsByTheNewName) {
    const uint32_t a = StoreCompany(1, "Alpha");
    const uint32_t b = StoreCompany(2, "Beta");
    StoreCompany(3, "Gamma");
    Store({"A1", D(2, 12, 2026), {}, 30000, 0, 0, {}, 0, "", a});
    Store({"B1", D(2, 12, 2026), {}, 10000, 0, 0, {}, 0, "", b});
    OpenListe(0);
    auto names = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < PageList().GetItemCount(); ++r)
            out.push_back(PageList().GetItemText(r, 1).GetString());
        return out;
    };
    // Selected by company id, since the row of a company changes with every sort.
    PageList().SelectOnly(PageList().FindItemData(b));
    PageList().SortByColumn(4); // by balance: Alpha -300, Beta -100, Gamma 0
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    shown->FillList(); // sorts by the name again
    EXPECT_EQ(PageList().GetSelectedCount(), 1u);
    EXPECT_EQ(PageList().GetItemData(PageList().GetNextItem(-1, LVNI_SELECTED)), b);

    // The edit command opens the company dialog modally, so the input is lined up before the
    // command is sent. ASSERT_NE leaves only this lambda, not the test.
    Inside([&] {
        auto* company = OpenDialog<CFirmaDlg>();
        ASSERT_NE(company, nullptr);
        company->SetDlgItemText(kFirmaNameEdit, "Zeta & Co");
        Click(company, IDOK);
    });
    PageCommand(32812);
    // Looked up afresh, as the renamed company may stand in another row.
    const int row = PageList().FindItemData(b);
    EXPECT_EQ(PageList().GetItemText(row, 1), "Zeta & Co");
    EXPECT_EQ(PageList().GetCellText(row, 2), "100,00 EUR") << "the sums of the fill stay";
    PageList().SortByColumn(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Gamma", "Zeta & Co"}));
    // -300 for Alpha and -100 for the renamed company; the new name leaves the total alone.
    EXPECT_EQ(Band(4), "<red>-400,00 EUR");
}

// The sums find their company by a table over the ids while the ids lie close together and by
// a hash map when they spread; both count the same, and an id given twice counts once.
TEST(FirmenSummenTest, CloseAndSpreadIdsCountAlike) {
    CZulauf z;
    z.m_datum.Set(2, 12, 2026);
    // No VAT rate is involved, so each Add is worth 500 cents.
    z.m_betrag[0] = 500;
    // The ids 7 to 9 lie close together, 7 to 4000000000 far apart. In both lists positions 1 and
    // 3 have the same id.
    for (const std::vector<uint32_t>& ids :
         {std::vector<uint32_t>{7, 9, 8, 9}, std::vector<uint32_t>{7, 4000000000u, 8, 4000000000u}}) {
        CFirmenSummen sums;
        // A null period means that every date counts.
        sums.Begin(ids.data(), ids.size(), nullptr);
        // The listed id comes twice, giving 1000. The ids 12345 and 0 are in neither list and must
        // be passed over without touching another company's sums.
        for (uint32_t id : {ids[1], ids[1], 12345u, 0u}) {
            // The record's field is signed, so 4000000000 is stored as -294967296 and must still
            // find its unsigned id.
            z.m_firmaId = int32_t(id);
            sums.Add(z);
        }
        ASSERT_NE(sums.Find(ids[1]), nullptr);
        EXPECT_EQ(sums.Find(ids[1]), sums.At(1));
        EXPECT_EQ(sums.At(1)->invoices, 1000) << ids[1];
        EXPECT_EQ(sums.At(1)->balance, -1000);
        EXPECT_EQ(sums.At(3)->invoices, 0) << "the second entry of an id counts nothing";
        EXPECT_FALSE(sums.At(0)->hasInvoices);
        EXPECT_EQ(sums.Find(12345), nullptr);
        // One past the last position gives null.
        EXPECT_EQ(sums.At(4), nullptr);
    }
}

// The count places each invoice and payment date by number keys: every date lands where the
// full date comparison puts it, also stored days beyond the month's end, empty dates and the
// bounds of closed, open-ended and start-less periods.
TEST(FirmenSummenTest, DatesCountWhereTheFullComparisonPlacesThem) {
    auto date = [](int day, int month, int year) {
        CDate d;
        d.SetChecked(day, month, year);
        return d;
    };
    // A bound left as CDate() is empty, and openEnd 1 marks a period without an end.
    auto range = [](CDate from, CDate to, int openEnd) {
        CDateRange r;
        r.m_from = from, r.m_to = to, r.m_openEnd = openEnd;
        return r;
    };
    const CDateRange periods[] = {
        range(date(1, 12, 2026), date(31, 12, 2026), 0), range(date(1, 12, 2026), CDate(), 1),
        range(CDate(), date(30, 11, 2026), 0),           range(date(31, 11, 2026), date(31, 2, 2027), 0),
        range(date(29, 2, 2024), date(29, 2, 2024), 0),
    };
    // Twelve dates against five periods give 60 pairs. Impossible days such as 31.11. and 32.11.
    // stand beside their real neighbours 30.11. and 1.12.
    const CDate dates[] = {CDate(),           date(30, 11, 2026), date(31, 11, 2026), date(32, 11, 2026),
                           date(1, 12, 2026), date(31, 12, 2026), date(1, 1, 2027),   date(28, 2, 2027),
                           date(31, 2, 2027), date(1, 3, 2027),   date(29, 2, 2024),  date(31, 2, 2024)};
    for (const CDateRange& period : periods) {
        for (const CDate& d : dates) {
            CZulauf z;
            z.m_firmaId = 1;
            z.m_datum = d;
            z.m_betrag[0] = 1000;
            // The payment has the invoice's date, so both land in the same place and the balance
            // is 300 - 1000 = -700.
            CZahlung p;
            p.m_datum = d, p.m_betrag = 300;
            z.m_zahlungen.Add(p);
            const uint32_t id = 1;
            CFirmenSummen sums;
            sums.Begin(&id, 1, &period);
            sums.Add(z);
            // PlaceOf is the yardstick here: what Add has counted must agree with it.
            const CFirmenSummen::Place place = CFirmenSummen::PlaceOf(d, period);
            const bool inside = place == CFirmenSummen::kInside;
            // Names the date and the period in a failure, since all pairs run through the same
            // checks.
            const std::string what = std::string(d.FormatGerman().str()) + " in " +
                                     period.m_from.FormatGerman().str() + ".." +
                                     period.m_to.FormatGerman().str();
            // A date before the period counts in the balance alone, a date inside it in the
            // balance and the columns, a later date nowhere.
            EXPECT_EQ(sums.At(0)->balance, place == CFirmenSummen::kAfter ? 0 : -700) << what;
            EXPECT_EQ(sums.At(0)->invoices, inside ? 1000 : 0) << what;
            EXPECT_EQ(sums.At(0)->payments, inside ? 300 : 0) << what;
            EXPECT_EQ(sums.At(0)->hasInvoices, inside) << what;
            EXPECT_EQ(sums.At(0)->hasPayments, inside) << what;
        }
    }
}

TEST_F(FirmenListeTest, PrintLayoutAndCsvFile) {
    StoreCompany(1, "Stadtwerke <Ost>");
    Store({"S1", D(2, 12, 2026), {}, 11900, 0, 0, {}, 0, "", CFirmenCache::FindIdByName("Stadtwerke <Ost>")});
    OpenListe(0);
    PageCommand(32834);
    bool heading = false, name = false;
    for (int i = 0; i < PortraitPrintDoc.GetElementCount(); ++i) {
        const CString& text = PortraitPrintDoc.GetElement(i)->m_text;
        // The flags are collected over all elements, so the position of a text in the layout does
        // not matter.
        heading = heading || text == "Alle Firmen Dezember 2026";
        name = name || text == "Stadtwerke <Ost>";
    }
    EXPECT_TRUE(heading);
    EXPECT_TRUE(name) << "the name prints as the user wrote it";
    // One print command fills both the portrait and the landscape document.
    EXPECT_GT(LandscapePrintDoc.GetElementCount(), 0);

    const std::string path = dir / "firmen.csv";
    // Must exist before the command, as it answers the file prompt with this path and records the
    // proposed name.
    SaveAnswer save(path);
    boxes.clear();
    PageCommand(32883);
    EXPECT_EQ(save.asked, "firmen.csv");
    EXPECT_TRUE(Shown("CSV-Datei erstellt"));
    std::ifstream in(path);
    // The parentheses around the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv.find("Nummer"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Stadtwerke <Ost>"), std::string::npos) << csv;
    // Nothing was paid on the 119,00 invoice, so the balance column carries the amount with a
    // minus.
    EXPECT_NE(csv.find("-119,00 EUR"), std::string::npos) << csv;
}

TEST_F(FirmenListeTest, Picture) {
    const char* names[] = {"B\xFC"
                           "robedarf M\xFC"
                           "ller GmbH",
                           "Druckerei Nord KG", "Stadtwerke <Ost>", "Elektro Schmidt & S\xF6hne"};
    for (int i = 0; i < 4; ++i) {
        const uint32_t id = StoreCompany(10001 + i, names[i]);
        const uint32_t invoice = Store({"R", D(3 + i, 12, 2026), {}, 11900 * (i + 1), 0, 0, {}, 0, "", id});
        // The second and fourth company pay 119,00 of 238,00 and 476,00, so the picture has filled
        // and empty payment cells.
        if (i % 2) Pay(invoice, D(10, 12, 2026), 11900);
    }
    OpenListe(0);
    PageList().SelectOnly(1);
    // Only the saving is checked, not what the picture shows.
    EXPECT_TRUE(
        platform::win::ClientWidgetOf(shown->m_hWnd)->grab().toImage().save(PicturePath("firmenliste.png")));
}

} // namespace
