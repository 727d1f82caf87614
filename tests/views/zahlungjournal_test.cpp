// The payment journal page over a real record store: the rows of the period and the method
// filter with their total, a change that moves the period and the filter to the changed
// payment, a reversal dated today, and deleting two payments of one invoice, each read back
// from the store; its columns from list definition 6 and the column chooser, and the commands
// that show the invoice and its company.
#include "views/zahlungjournaldlg.h"

#include "entry/invoicedialogsui.h"
#include "entry/zahlungeditdlg.h"
#include "frame/pagestate.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "tests/entry/entryfixture.h"
#include "tests/store/invoicefixture.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/columnwnd.h"
#include "ui/ddxhelpers.h"
#include "ui/newlistctrl2.h"
#include "ui/uniboxdlg.h"
#include "views/listdefinitiondlg.h"
#include "ui/unimessageboxsink.h"

#include <QTimer>

#include <string>
#include <vector>

namespace {

CDate DaysAgo(int days) {
    CDate d;
    d.SetToday();
    d.SubtractDays(days);
    return d;
}

class JournalTest : public DialogFixture {
protected:
    TempDir dir;
    CInvoiceDialogsUi dialogs;
    CUniMessageBoxSink boxSink;
    std::vector<std::string> boxes;
    CZahlungJournalDlg* page = nullptr;
    uint32_t a = 0, b = 0;

    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(PrepareInvoiceFolder(dir));
        ASSERT_TRUE(GetZahlarten().Load());
        dialogs.Register();
        boxSink.Register();
        CUniBoxDlg::InitHook() = [this](CUniBoxDlg* box) {
            boxes.push_back(box->m_text.GetString());
            QTimer::singleShot(0, [box] { box->EndDialog(IDOK); });
        };
        JournalPeriod() = CDateRange();
        JournalZahlartFilter() = CZahlungJournalDlg::kAllMethods;
        a = Invoice("A-1", {{DaysAgo(5), 1, 1000}, {DaysAgo(40), 0, 500}});
        b = Invoice("B-2", {{DaysAgo(1), 0, 2000}, {DaysAgo(2), 1, 3000}});
    }
    void TearDown() override {
        if (page) DestroyAndDeleteWnd(page);
        CUniBoxDlg::InitHook() = nullptr;
        dialogs.Unregister();
        boxSink.Unregister();
        GetMainStore().Close();
        DialogFixture::TearDown();
    }
    struct Pay {
        CDate date;
        int method, amount;
    };
    static uint32_t Invoice(const char* number, std::vector<Pay> payments) {
        CZulauf z;
        z.m_nummer = number;
        z.m_betrag[2] = 100000;
        for (const Pay& p : payments) {
            CZahlung z1;
            z1.m_datum = p.date, z1.m_zahlart = p.method, z1.m_betrag = p.amount;
            z.m_zahlungen.Add(z1);
        }
        EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
        return z.m_id;
    }
    void Open() {
        page = new CZahlungJournalDlg;
        ASSERT_TRUE(page->Create(kZahlungJournalTemplate, &mainWnd));
        page->MoveWindow(0, 0, 900, 500);
        PumpEvents();
    }
    // The rows as "invoice:payment" in list order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        CNewListCtrl2* list = page->GetList();
        for (int r = 0; r < list->GetItemCount(); ++r) {
            const auto& ref = page->Refs()[size_t(list->GetItemData(r))];
            rows.push_back((ref.invoiceId == a ? "A:" : "B:") + std::to_string(ref.payment));
        }
        return rows;
    }
    CString Total() const { return page->GetList()->GetTotalsBand()->GetCellText(3); }
    void Select(uint32_t id, int payment) {
        page->GetList()->SelectOnly(page->FindRow(id, payment));
        PumpEvents();
    }
    std::vector<int> Stored(uint32_t id) {
        CZulauf z;
        EXPECT_TRUE(GetMainStore().LoadById(z, id));
        std::vector<int> amounts;
        for (int i = 0; i < z.m_zahlungen.GetCount(); ++i) amounts.push_back(z.m_zahlungen.GetAt(i).m_betrag);
        return amounts;
    }
};

TEST_F(JournalTest, RowsFollowPeriodAndFilterAndChangesMoveThemToThePayment) {
    Open();
    // The last 30 days: A's older payment stays out; newest date first after the date sort.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A:0", "B:1", "B:0"}));
    EXPECT_EQ(Total(), "60,00 EUR"); // the amount column is the fourth shown column
    JournalZahlartFilter() = 1;
    page->FillJournal();
    page->UpdateTotals();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A:0", "B:1"}));

    // B's payment changed to method 0 in March 2026: period and filter follow it.
    Select(b, 1);
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<CZahlungEditDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
        ASSERT_NE(editor, nullptr);
        editor->SetDlgItemText(CZahlungEditDlg::kDate, "15.03.2026");
        auto* combo = static_cast<CComboBox*>(editor->GetDlgItem(CZahlungEditDlg::kMethod));
        combo->SetCurSel(ComboFindItemData(combo, 0, 1));
        editor->SendMessage(WM_COMMAND, IDOK, 0);
    });
    page->SendMessage(WM_COMMAND, 32848, 0);
    EXPECT_EQ(JournalZahlartFilter(), 0);
    EXPECT_EQ(JournalPeriod().Format(), "M\xE4rz 2026");
    EXPECT_EQ(Rows(), std::vector<std::string>{"B:1"});
    int position = -1;
    EXPECT_EQ(page->GetList()->GetNextSelected(&position), 0);
    CString heading;
    page->GetDlgItemText(CZahlungJournalDlg::kMethodHeading, heading);
    EXPECT_NE(heading.Find("Bar"), -1) << heading.GetString();

    // Its reversal is dated today: the period moves to the current month.
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<CZahlungEditDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
        ASSERT_NE(editor, nullptr);
        editor->SendMessage(WM_COMMAND, IDOK, 0);
    });
    page->SendMessage(WM_COMMAND, 32960, 0);
    CDate today;
    today.SetToday();
    EXPECT_TRUE(JournalPeriod().Contains(today));
    EXPECT_EQ(JournalPeriod().m_from.GetDay(), 1);
    EXPECT_EQ(Stored(b), (std::vector<int>{2000, 3000, -3000}));
    EXPECT_EQ(page->FindRow(b, 2), page->GetList()->GetNextSelected(&(position = -1)));
}

TEST_F(JournalTest, DeletingAsksByCountAndKeepsTheOtherPayments) {
    Invoice("C-3", {});
    JournalPeriod().m_from = DaysAgo(100);
    Open();
    // One payment: the single question.
    Select(a, 1);
    page->SendMessage(WM_COMMAND, 32958, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Zahlung l\xF6schen"), std::string::npos);
    EXPECT_EQ(Stored(a), std::vector<int>{1000});
    // Both of B's payments at once: the question for several, B saved without them.
    CNewListCtrl2* list = page->GetList();
    for (int p : {0, 1}) list->SetItemState(page->FindRow(b, p), LVIS_SELECTED, LVIS_SELECTED);
    PumpEvents();
    page->SendMessage(WM_COMMAND, 32958, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("Zahlung(en) l\xF6schen"), std::string::npos);
    EXPECT_TRUE(Stored(b).empty());
    EXPECT_EQ(Stored(a), std::vector<int>{1000});
    EXPECT_EQ(Rows(), std::vector<std::string>{"A:0"});
}

TEST_F(JournalTest, ColumnsComeFromListDefinitionSixWithTheDateAlwaysShown) {
    const struct {
        const char* definition;
        std::vector<std::string> captions;
        int totalCell; // -1: no sum
    } cases[] = {
        {"", {"Datum", "Rechnung", "Zahlart", "Betrag", "Notiz"}, 3},
        {"3,4,5|12,12,12,12,15,12,15|0,0,0,0,0,0,0", {"Datum", "Firma Nr.", "Firma", "Betrag"}, 3},
        {"0,1,6|12,12,12,12,15,12,15", {"Datum", "Rechnung", "Notiz"}, -1},
    };
    for (const auto& c : cases) {
        CStammdaten().SetListDef(6, c.definition);
        Open();
        CNewListCtrl4& list = page->GetReportList();
        std::vector<std::string> captions;
        for (int col = 0; col < list.GetColumnCount(); ++col)
            captions.push_back(list.GetColumnCaption(col).GetString());
        EXPECT_EQ(captions, c.captions) << c.definition;
        CColumnWnd* band = list.GetTotalsBand();
        ASSERT_NE(band, nullptr);
        for (int cell = 1; cell < 7; ++cell)
            EXPECT_EQ(band->GetCellText(cell), cell == c.totalCell ? "60,00 EUR" : "")
                << c.definition << cell;
        DestroyAndDeleteWnd(page);
        page = nullptr;
    }
}

TEST_F(JournalTest, ShowCommandsAndTheColumnChooser) {
    CZulauf z;
    ASSERT_TRUE(GetMainStore().LoadById(z, b));
    z.m_firmaId = 77;
    z.m_nummer = "<b>B-2";
    ASSERT_TRUE(GetMainStore().Save(z));
    Open();
    CNewListCtrl4& list = page->GetReportList();
    // Outside text in a cell stays text: it reads back as typed and draws no markup.
    EXPECT_EQ(list.GetItemText(page->FindRow(b, 0), 1), "<b>B-2");
    EXPECT_EQ(list.GetCellText(page->FindRow(b, 0), 1), "&lt;b>B-2");

    CurrentInvoiceId() = 0;
    CurrentCompanyId() = 0;
    page->SendMessage(WM_COMMAND, 32828, 0); // nothing selected: nothing shown
    EXPECT_EQ(CurrentInvoiceId(), 0u);
    Select(b, 1);
    page->SendMessage(WM_COMMAND, 32828, 0);
    EXPECT_EQ(CurrentInvoiceId(), b);
    page->SendMessage(WM_COMMAND, 32842, 0);
    EXPECT_EQ(CurrentCompanyId(), 77u);
    Select(a, 0); // an invoice without a company shows none
    CurrentCompanyId() = 0;
    page->SendMessage(WM_COMMAND, 32842, 0);
    EXPECT_EQ(CurrentCompanyId(), 0u);

    // The chooser hides the note column: stored as definition 6 and applied, the rows kept.
    bool sawColumns = false;
    Inside([&] {
        auto* dlg = OpenDialog<CListDefinitionDlg>();
        ASSERT_NE(dlg, nullptr);
        sawColumns = dlg->m_list.GetItemCount() == 7;
        dlg->m_list.SetCheck(6, 0);
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    page->SendMessage(WM_COMMAND, 32804, 0);
    PumpEvents();
    EXPECT_TRUE(sawColumns);
    EXPECT_EQ(CStammdaten().GetListDef(6).Left(8), "0,1,2,5|");
    EXPECT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Total(), "60,00 EUR");
}

} // namespace
