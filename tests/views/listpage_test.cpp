// The invoice list page on a real store: the fill, sort and row colours of each mode, the
// totals band, the commands' effects on the store and the rows, the period switch of a saved
// invoice, leaving the page, and pictures of each mode.
#include "listpage_fixture.h"

#include "entry/rechnungdlg.h"
#include "store/firmencache.h"
#include "ui/columnwnd.h"
#include "ui/listsortkey.h"
#include "views/invoicecolumns.h"

#include <QImage>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Today is 13.12.2026; the soon-due limit (3 days) is 16.12.2026.
class FilledListPageTest : public ListPageTest {
protected:
    void SetUp() override {
        ListPageTest::SetUp();
        const uint32_t muster = StoreCompany(10, "Muster GmbH");
        Store({"A1", D(1, 12, 2026), D(12, 12, 2026), 11900, 0, 0, {}, 0, "Toner", muster});
        Store({"A2", D(2, 12, 2026), D(13, 12, 2026), 2380});
        Store({"A3", D(3, 12, 2026), D(16, 12, 2026), 5950});
        Store({"A4", D(4, 12, 2026), D(17, 12, 2026), 10000, 0, 200, D(14, 12, 2026)});
        Store({"A5", D(5, 12, 2026), D(20, 12, 2026), 10000, 0, 200, D(13, 12, 2026)});
        Store({"A6", D(6, 12, 2026), D(20, 12, 2026), 5000, 5000});
        Store({"A7", D(7, 11, 2026), CDate(), 1000, 0, 0, {}, 2});
        Store({"A8", D(8, 12, 2026), D(30, 12, 2026), 1000, 0, 0, {}, 2, "toner blau"});
    }
};

TEST_F(FilledListPageTest, EachModeFillsSortsAndColoursItsRows) {
    const struct {
        const char* name;
        int mode;
        int group;
        const char* search;
        std::vector<std::string> rows; // in row order
        int sortId;
    } cases[] = {
        // Open invoices by due date; the empty due date of A7 sorts first.
        {"open", 0, kAllGroups, "", {"A7", "A1", "A2", "A3", "A4", "A5", "A8"}, 14},
        {"december", 1, kAllGroups, "", {"A1", "A2", "A3", "A4", "A5", "A6", "A8"}, 0},
        {"december, group 2", 1, 2, "", {"A8"}, 0},
        {"search toner", 2, kAllGroups, "TONER", {"A1", "A8"}, 0},
        {"search company", 2, kAllGroups, "muster", {"A1"}, 0},
        {"search amount", 2, kAllGroups, "23,80", {"A2"}, 0},
        {"empty search", 2, kAllGroups, "", {"A7", "A1", "A2", "A3", "A4", "A5", "A6", "A8"}, 0},
    };
    for (const auto& c : cases) {
        ListGroupFilter() = c.group;
        SearchText() = c.search;
        Open(c.mode);
        EXPECT_EQ(Rows(), c.rows) << c.name;
        EXPECT_EQ(List().GetSortColumnId(), c.sortId) << c.name;
    }
    // The states do not depend on the mode: due or overdue (and an empty due date) red, due
    // within three days yellow, discount after today green, a deadline of today not.
    const std::map<std::string, int> states = {{"A1", 4}, {"A2", 4}, {"A3", 3}, {"A4", 2},
                                               {"A5", 0}, {"A6", 0}, {"A7", 4}, {"A8", 0}};
    for (const auto& [number, state] : states) EXPECT_EQ(StateOf(number.c_str()), state) << number;
}

TEST_F(FilledListPageTest, RowColoursFollowTheSettings) {
    CStammdaten settings;
    settings.SetGlobalInt("VorFaelligTage", 0); // the soon-due window is still one day
    Store({"B1", D(9, 12, 2026), D(14, 12, 2026), 100});
    Store({"B2", D(9, 12, 2026), D(15, 12, 2026), 100});
    Open(0);
    EXPECT_EQ(StateOf("B1"), 3);
    EXPECT_EQ(StateOf("B2"), 0);
    EXPECT_EQ(StateOf("A3"), 0);

    settings.SetGlobalInt("Farbig", 0);
    Open(0);
    for (const char* n : {"A1", "A3", "A4", "B1"}) EXPECT_EQ(StateOf(n), 0) << n;
}

TEST_F(FilledListPageTest, TotalsBandShowsLabelCountAndSums) {
    Open(1);
    CColumnWnd* band = List().m_totals;
    ASSERT_NE(band, nullptr);
    // Default columns: date, number, company, text, VAT, gross, due date, open amount.
    EXPECT_EQ(band->GetCellText(0), "Gesamt:");
    EXPECT_EQ(band->GetCellText(1), "7 Rechnung(en)");
    EXPECT_EQ(band->GetCellText(2), "");
    EXPECT_EQ(band->GetCellText(5), "462,30 EUR"); // gross of the seven December invoices
    EXPECT_EQ(band->GetCellText(7), "412,30 EUR"); // open: A6 is paid

    // Without the date and number columns: no label, the count moves to the company.
    CStammdaten().SetListDef(2, "3,4,13|");
    Open(1);
    EXPECT_EQ(List().m_totals->GetCellText(0), "7 Rechnung(en)");
    EXPECT_EQ(List().m_totals->GetCellText(2), "462,30 EUR");
}

TEST_F(ListPageTest, ACreditNoteIsOpenOnNoListAndInNoSum) {
    // A credit note and an overpaid invoice have nothing open: the open invoices leave them
    // out, and "Rechnungen" shows them without an open amount, so both pages add up the same.
    Store({"O1", D(2, 12, 2026), D(20, 12, 2026), 11900});
    Store({"G1", D(3, 12, 2026), D(20, 12, 2026), -23800});
    Store({"U1", D(4, 12, 2026), D(20, 12, 2026), 10000, 10001});
    Open(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"O1"}));
    const CString openSum = List().m_totals->GetCellText(7);
    EXPECT_EQ(openSum, "119,00 EUR");
    Open(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"O1", "G1", "U1"}));
    EXPECT_EQ(List().GetItemText(RowOf("O1"), 7), "119,00 EUR");
    for (const char* n : {"G1", "U1"}) EXPECT_EQ(List().GetItemText(RowOf(n), 7), "") << n;
    EXPECT_EQ(List().m_totals->GetCellText(7), openSum);
    EXPECT_EQ(List().m_totals->GetCellText(5), "-19,00 EUR"); // the gross sum keeps the credit
}

TEST_F(FilledListPageTest, OutsideTextCannotActAsCellMarkup) {
    const uint32_t odd = StoreCompany(11, "<proz>50 & Co");
    Store({"C1", D(10, 12, 2026), D(30, 12, 2026), 100, 0, 0, {}, 0, "<b>Text", odd});
    Open(1);
    const int row = RowOf("C1");
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().GetCellText(row, 2), "&lt;proz>50 &amp; Co");
    EXPECT_EQ(List().GetItemText(row, 2), "<proz>50 & Co");
    EXPECT_EQ(List().GetItemText(row, 3), "<b>Text");
}

// Another program copy, a second process on the same folder, enters a company and an invoice
// of it. The rows filled afterwards name that company, whether the page is opened again or
// filled again in place, with no restart; the copy's own companies stay as they were.
TEST_F(ListPageTest, TheCompanyAnotherCopyEnteredIsNamedOnTheNextFill) {
    struct Case {
        const char* name;
        bool reopen; // the page opened again (else filled again in place)
    } cases[] = {{"Zweitb\xFCro KG", true}, {"Drittb\xFCro AG", false}};
    const uint32_t muster = StoreCompany(10, "Muster GmbH");
    Store({"A1", D(1, 12, 2026), D(30, 12, 2026), 11900, 0, 0, {}, 0, "", muster});
    CFirmenCache::Load(); // as after the start: the caches in step with the store
    int number = 11;
    for (const Case& c : cases) {
        Open(0);
        ASSERT_EQ(Rows().size(), numbers.size()) << c.name;
        pid_t child = ::fork();
        if (child == 0) {
            GetMainStore().ReleaseFile(); // a handle (and locks) of its own, as another copy has
            CFirma firma;
            firma.m_nummer = number;
            firma.m_name = c.name;
            CZulauf z;
            z.m_nummer = c.name;
            z.m_datum = D(10, 12, 2026);
            z.m_betrag[2] = 5950;
            z.m_mwstSatz[2] = 1900;
            bool ok = firma.Store();
            z.m_firmaId = int32_t(firma.m_id);
            ok = ok && GetMainStore().Insert(z, TRUE);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        if (c.reopen)
            Open(0);
        else
            page->FillList();
        ASSERT_EQ(List().GetItemCount(), int(numbers.size()) + 1) << c.name;
        for (int row = 0; row < List().GetItemCount(); ++row) {
            CZulauf z;
            ASSERT_TRUE(GetMainStore().LoadById(z, uint32_t(List().GetItemData(row))));
            const char* company = z.m_firmaId == int32_t(muster) ? "Muster GmbH" : z.m_nummer.GetString();
            EXPECT_EQ(List().GetItemText(row, 2), company) << c.name;
            if (z.m_firmaId != int32_t(muster)) numbers[z.m_id] = c.name;
        }
        EXPECT_NE(CFirmenCache::FindIdByName(c.name), 0u) << c.name;
        ++number;
    }
}

// Deleting 9 rows removes them one by one; 10 rows lead to one refill. A row changed only in
// the list (not in the store) shows which happened: a refill brings back its stored text.
TEST_F(ListPageTest, NineDeletionsRemoveRowsTenRefill) {
    for (int count : {9, 10}) {
        GetMainStore().Close();
        std::filesystem::remove(GetDataFilePath("zulauf3.vdt").GetString());
        numbers.clear();
        for (int i = 0; i < 12; ++i) {
            const std::string n = "N" + std::to_string(10 + i);
            Store({n.c_str(), D(1 + i, 12, 2026), D(20, 12, 2026), 100 * (i + 1)});
        }
        Open(1);
        ASSERT_EQ(List().GetItemCount(), 12);
        std::vector<int> rows;
        for (int r = 0; r < count; ++r) rows.push_back(r);
        Select(rows);
        List().SetCellText(11, 1, "geändert");
        boxes.clear();
        Command(32806);
        EXPECT_EQ(boxes.size(), 2u) << "both questions are asked";
        EXPECT_EQ(List().GetItemCount(), 12 - count);
        EXPECT_EQ(RowOf("N21"), 12 - count - 1);
        EXPECT_EQ(List().GetItemText(12 - count - 1, 1), count == 9 ? "geändert" : "N21") << count;
        int stored = 0;
        CZulauf z;
        while (z.GetNext()) ++stored;
        EXPECT_EQ(stored, 12 - count);
        EXPECT_EQ(List().m_totals->GetCellText(1), (std::to_string(12 - count) + " Rechnung(en)").c_str());
    }
}

TEST_F(ListPageTest, DeleteAsksTwiceAndAFailedDeleteKeepsItsRow) {
    Store({"X1", D(1, 12, 2026), D(20, 12, 2026), 100});
    Store({"X2", D(2, 12, 2026), D(20, 12, 2026), 100});
    Open(1);
    Select({0});
    answers = {IDOK, IDCANCEL};
    Command(32806);
    EXPECT_EQ(List().GetItemCount(), 2) << "Cancel on the second question deletes nothing";

    GetMainStore().Close();
    GetMainStore().SetPath((dir / "pdf").c_str()); // a folder: nothing can be read or written
    GetMainStore().ReleaseFile();
    boxes.clear();
    Select({0, 1});
    Command(32806);
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_TRUE(Shown("Dateifehler")) << "the failure is reported";
}

TEST_F(ListPageTest, SavedInvoiceOutsideThePeriodMovesThePeriodToItsMonth) {
    Store({"P1", D(10, 12, 2026), D(20, 12, 2026), 100});
    Open(1);
    ASSERT_EQ(Rows(), std::vector<std::string>{"P1"});
    CZulauf z;
    z.m_nummer = "P2";
    z.m_datum = D(5, 2, 2026);
    z.m_betrag[2] = 500;
    ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    numbers[z.m_id] = "P2";
    page->RefreshInvoice(z, -1);
    EXPECT_TRUE(GetListPeriod().m_from.IsEqual(D(1, 2, 2026)));
    EXPECT_TRUE(GetListPeriod().m_to.IsEqual(D(28, 2, 2026)));
    EXPECT_EQ(Rows(), std::vector<std::string>{"P2"});
    EXPECT_EQ(List().GetSelectedCount(), 1u);
    EXPECT_EQ(SelectInvoiceId(), 0u) << "the fill takes the selection request";

    // Inside the period the row is added without a refill, whether or not it passes the filter.
    CZulauf other;
    other.m_nummer = "P3";
    other.m_datum = D(6, 2, 2026);
    ASSERT_TRUE(GetMainStore().Insert(other, TRUE));
    numbers[other.m_id] = "P3";
    page->RefreshInvoice(other, -1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"P2", "P3"}));
}

TEST_F(ListPageTest, DuplicateMakesAnUnpaidCopyThroughTheInvoiceDialog) {
    const uint32_t acme = StoreCompany(1, "ACME");
    const uint32_t source =
        Store({"D1", D(1, 12, 2026), D(20, 12, 2026), 11900, 11900, 0, {}, 0, "Papier", acme});
    Open(1);
    Select({0});
    bool stayedOpen = false;
    Inside([&] {
        auto* dlg = OpenDialog<CRechnungDlg>();
        ASSERT_NE(dlg, nullptr);
        Click(dlg, IDOK); // the same number asks, and the recorded box answers OK
        PumpEvents();
        if (OpenDialog<CRechnungDlg>() == dlg) {
            stayedOpen = true;
            dlg->EndDialog(IDCANCEL);
        }
    });
    Command(32857);
    ASSERT_FALSE(stayedOpen) << (boxes.empty() ? "" : boxes.back());
    ASSERT_EQ(List().GetItemCount(), 2);
    CZulauf copy;
    bool found = false;
    while (copy.GetNext())
        if (copy.m_id != source) {
            found = true;
            EXPECT_EQ(copy.m_text, "Kopie Papier");
            EXPECT_EQ(copy.m_zahlungen.GetCount(), 0);
            EXPECT_EQ(copy.GetBrutto(), 11900);
        }
    EXPECT_TRUE(found);
}

TEST_F(ListPageTest, LeavingStoresTheSelectionAndTheSortColumn) {
    Store({"L1", D(1, 12, 2026), D(20, 12, 2026), 100});
    const uint32_t second = Store({"L2", D(2, 12, 2026), D(21, 12, 2026), 200});
    Open(1);
    Select({RowOf("L2")});
    List().SortByColumn(2); // a header click on the company column (id 3)
    Close();
    EXPECT_EQ(SelectInvoiceId(), second);
    EXPECT_EQ(CStammdaten().GetListSort(2, -1), 3);
    Open(1);
    EXPECT_EQ(List().GetSortColumnId(), 3);
    EXPECT_EQ(List().GetSelectedCount(), 1u);
    int position = -1;
    EXPECT_EQ(Rows()[size_t(List().GetNextSelected(&position))], "L2");
}

// A refill (a new period, a search, the customising) keeps the rows the user had selected when
// it brings them back, wherever they now stand.
TEST_F(FilledListPageTest, ARefillKeepsTheSelection) {
    Open(1);
    Select({RowOf("A3"), RowOf("A5")});
    List().SortByColumn(List().GetColumnPosition(13)); // by gross: the rows move
    page->FillList();                                  // sorts by the stored column again: the rows move back
    std::set<std::string> selected;
    int position = -1;
    for (int row = List().GetNextSelected(&position); row >= 0; row = List().GetNextSelected(&position))
        selected.insert(Rows()[size_t(row)]);
    EXPECT_EQ(selected, (std::set<std::string>{"A3", "A5"}));
    // A refill without them selects nothing.
    ListGroupFilter() = 2;
    page->FillList();
    EXPECT_EQ(Rows(), std::vector<std::string>{"A8"});
    EXPECT_EQ(List().GetSelectedCount(), 0u);
}

// Each row shows the texts of its own invoice whatever terms (rates, multi-rate mode, group,
// discount) the invoices before it had: the same terms in a row and again later, and a change of
// any one of them.
TEST_F(ListPageTest, EachRowShowsItsOwnInvoicesTerms) {
    ASSERT_TRUE(CStammdaten().SetListDef(2, "0,1,6,7,8,9,10,11,12,13,14,15,17,18,19,20|"));
    const struct {
        int rates[3];
        int multi, group, skonto;
    } terms[] = {
        {{0, 700, 1900}, 0, 0, 0}, {{0, 700, 1900}, 0, 0, 0},   {{0, 700, 1600}, 0, 0, 0},
        {{0, 700, 1900}, 1, 0, 0}, {{0, 700, 1900}, 0, 1, 0},   {{0, 700, 1900}, 0, 0, 300},
        {{0, 700, 1900}, 0, 0, 0}, {{0, 500, 1600}, 1, 2, 200}, {{0, 700, 1600}, 0, 0, 0},
    };
    int day = 0;
    for (const auto& t : terms) {
        CZulauf z;
        ++day;
        z.m_nummer.Format("T%d", day);
        z.m_datum = D(day, 12, 2026);
        z.m_faellig = D(20, 12, 2026);
        for (int i = 0; i < 3; ++i) z.m_betrag[i] = 1000 * (i + 1) + day, z.m_mwstSatz[i] = t.rates[i];
        z.m_mehrereSaetze = t.multi;
        z.m_gruppe = t.group;
        z.m_skonto = t.skonto;
        if (t.skonto) z.m_skontoBis = D(28, 12, 2026);
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    }
    Open(1);
    ASSERT_EQ(List().GetItemCount(), int(std::size(terms)));
    for (int row = 0; row < List().GetItemCount(); ++row) {
        CZulauf z;
        ASSERT_TRUE(GetMainStore().LoadById(z, uint32_t(List().GetItemData(row))));
        CStringArray byId, shown;
        InvoiceListTexts(List(), z, byId);
        List().ToDisplayColumns(byId, shown);
        for (int column = 0; column < shown.GetSize(); ++column)
            EXPECT_EQ(List().GetItemText(row, column), shown[column]) << z.m_nummer << ", column " << column;
    }
}

// An edited invoice shows its new texts at once and sorts by its new values; the totals follow.
TEST_F(FilledListPageTest, ASortAfterAnEditUsesTheNewValues) {
    Open(1);
    List().SortByColumn(List().GetColumnPosition(13)); // the gross keys are taken before the edit
    const int row = RowOf("A2");
    Select({row});
    CZulauf z;
    ASSERT_TRUE(GetMainStore().LoadById(z, uint32_t(List().GetItemData(row))));
    z.m_datum = D(31, 12, 2026);
    z.m_betrag[2] = 100000;
    ASSERT_TRUE(GetMainStore().Save(z));
    page->RefreshInvoice(z, row);
    EXPECT_EQ(List().GetItemText(row, 0), "31.12.2026");
    EXPECT_EQ(List().GetItemText(row, 5), "1000,00 EUR");
    EXPECT_EQ(List().m_totals->GetCellText(5), "1438,50 EUR"); // 462,30 - 23,80 + 1000,00
    List().SortByColumn(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1", "A3", "A4", "A5", "A6", "A8", "A2"}));
    List().SortByColumn(List().GetColumnPosition(13));
    EXPECT_EQ(Rows().back(), "A2");
    int position = -1;
    EXPECT_EQ(Rows()[size_t(List().GetNextSelected(&position))], "A2") << "the selection moved with its row";
}

// Every amount column sorts by the amount its cells show (net, VAT, gross, discount, paid and
// the open rest), whatever the list takes its keys from.
TEST_F(FilledListPageTest, AmountColumnsSortByWhatTheyShow) {
    ASSERT_TRUE(CStammdaten().SetListDef(2, "1,6,7,8,9,10,11,12,13,17,18,19,20|"));
    Open(1);
    for (int id : {6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20}) {
        const int column = List().GetColumnPosition(id);
        ASSERT_GE(column, 0) << id;
        List().SortByColumn(column);
        const int kind = List().GetSortKind(column);
        std::vector<long long> keys;
        for (int row = 0; row < List().GetItemCount(); ++row)
            keys.push_back(MakeListSortKey(kind, List().GetItemText(row, column)).number);
        if (kind == kListSortAmountDesc)
            EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend())) << id;
        else
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << id;
    }
}

TEST_F(FilledListPageTest, PicturesOfTheThreeModes) {
    const struct {
        int mode;
        const char* file;
    } cases[] = {{0, "liste-offen.png"}, {1, "liste-alle.png"}, {2, "liste-suche.png"}};
    SearchText() = "toner";
    for (const auto& c : cases) {
        Open(c.mode);
        PumpEvents();
        EXPECT_TRUE(Picture().save(PicturePath(c.file)));
    }
}

} // namespace
