// The invoice list page on a real store: a program folder of its own with invoices made by the
// test, the clock fixed at 13.12.2026, the real invoice dialogs behind the data model and
// every message box recorded and answered.
#pragma once

#include "tests/core/testclock.h"
#include "tests/entry/entryfixture.h"

#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "store/stammdaten.h"
#include "store/zahlung.h"
#include "store/zulauf.h"
#include "views/listedlg.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Lets the tests create invoices in one line and drive the list page by invoice number, row and
// command. Store writes a record and notes its number under the new id; Rows, RowOf and StateOf
// translate through that map, so a test that inserts a record itself must add it there. Open sets
// the mode and builds a new page, and the list helpers need such an open page. D leaves the date
// empty for day 0.
inline CDate D(int d, int m, int y) {
    CDate date;
    if (d) date.Set(d, m, y);
    return date;
}

// Tests fill this by position in braces, so the order of the fields matters and trailing ones may
// be left out.
struct InvoiceSpec {
    const char* number;
    CDate date;
    CDate due;
    int gross; // cents, at 19 %
    int paid = 0;
    int skonto = 0;
    CDate skontoBis = CDate();
    int group = 0;
    const char* text = "";
    uint32_t company = 0;
};

class ListPageTest : public EntryTest {
protected:
    FixedClock clock{2026, 12, 13};
    CListeDlg* page = nullptr;
    std::map<uint32_t, std::string> numbers; // record id -> invoice number

    void SetUp() override {
        EntryTest::SetUp();
        // Filter, search text, selection and period outlive a page, so each test starts from known
        // values.
        ListGroupFilter() = kAllGroups;
        SearchText().Empty();
        SelectInvoiceId() = 0;
        GetListPeriod().m_from = D(1, 12, 2026);
        GetListPeriod().m_to = D(31, 12, 2026);
        GetListPeriod().m_openEnd = 0;
        GetListPeriod().m_untilTodayOption = 0;
    }
    void TearDown() override {
        // The page goes first, while the store and main window it uses still exist.
        Close();
        EntryTest::TearDown();
    }
    uint32_t Store(const InvoiceSpec& s) {
        CZulauf z;
        z.m_nummer = s.number;
        z.m_datum = s.date;
        z.m_faellig = s.due;
        z.m_betrag[2] = s.gross;
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        z.m_skonto = s.skonto;
        z.m_skontoBis = s.skontoBis;
        z.m_gruppe = s.group;
        z.m_text = s.text;
        z.m_firmaId = int32_t(s.company);
        // A payment is added only for a nonzero amount, dated like the invoice.
        if (s.paid) {
            CZahlung p;
            p.m_datum = s.date;
            p.m_betrag = s.paid;
            z.m_zahlungen.Add(p);
        }
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
        numbers[z.m_id] = s.number;
        return z.m_id;
    }
    void Open(int mode) {
        Close();
        // Set before the page is created, which fills by this mode.
        ListPageMode() = mode;
        page = new CListeDlg;
        ASSERT_TRUE(page->Create(IDD_LISTE_PAGE, &mainWnd));
        page->SetWindowPos(nullptr, 0, 0, 1100, 560, SWP_NOZORDER);
        page->ShowWindow(SW_SHOW);
        PumpEvents();
    }
    void Close() {
        // Allows Close without an open page, as on the first Open.
        if (!page) return;
        page->DestroyWindow();
        delete page;
        page = nullptr;
        PumpEvents();
    }
    CNewListCtrl4& List() { return page->m_list; }
    // The invoice numbers of the rows, in row order.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(numbers[uint32_t(List().GetItemData(r))]);
        return out;
    }
    std::set<std::string> RowSet() {
        auto rows = Rows();
        return {rows.begin(), rows.end()};
    }
    int StateOf(const char* number) {
        for (const auto& [id, n] : numbers)
            if (n == number) return List().LookupRowValue(id);
        return -1;
    }
    int RowOf(const char* number) {
        for (const auto& [id, n] : numbers)
            if (n == number) return List().FindItemData(id);
        return -1;
    }
    void Select(std::vector<int> rows) {
        // Row -1 addresses all rows and clears the old selection.
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows) List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    void Command(UINT id) {
        page->SendMessage(WM_COMMAND, id, 0);
        PumpEvents();
    }
    QImage Picture() { return platform::win::ClientWidgetOf(page->m_hWnd)->grab().toImage(); }
};
