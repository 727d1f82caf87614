// The payment journal page in the main window: reached with its page command, printed into
// the preview page, a picture of it for people to look at (written to the build folder), and
// its row's invoice and company shown through the commands the selection enables.
#include "app/mainframe.h"
#include "app/zulaufapp.h"
#include "frame/pagestate.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/printdocument.h"
#include "views/zahlungjournaldlg.h"

#include "platform/mfc/cwinapp.h"
#include "platform/win/uithread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

// Each test starts with three companies of four invoices, each invoice with one payment, which
// makes 12 journal rows.
class JournalPageTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        ASSERT_TRUE(GetZahlarten().Load());
        // The period and the filter are references to state that outlives a test, so both are
        // reset; a leftover choice could hide rows.
        JournalPeriod() = CDateRange();
        JournalZahlartFilter() = CZahlungJournalDlg::kAllMethods;
        // The umlauts are single bytes written as hex escapes. Such an escape takes in every hex
        // digit that follows, so a name with a letter from a to f right after one would need the
        // literal split.
        const char* companies[] = {"B\xFCrobedarf M\xFCller GmbH", "Druckerei Nord", "Stadtwerke <Ost>"};
        for (int c = 0; c < 3; ++c) {
            CFirma f;
            f.m_nummer = 100 + c, f.m_name = companies[c];
            // Has to come before the lines that use f.m_id: the cache entry and the invoices below
            // refer to the company by it.
            ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
            CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
            for (int i = 0; i < 4; ++i) {
                CZulauf z;
                z.m_firmaId = int32_t(f.m_id);
                // Company number, then a two-digit invoice number: c = 1 and i = 2 give "RE-203".
                z.m_nummer.Format("RE-%d%02d", c + 1, i + 1);
                z.m_betrag[2] = 10000 + 1234 * i;
                CZahlung p;
                p.m_datum.SetToday();
                // 3 * i + c takes each value from 0 to 11 once, so no two payments share a day and
                // an order by date has no ties.
                p.m_datum.SubtractDays(3 * i + c);
                // Gives each company all four values from 0 to 3 once, shifted by one from company
                // to company.
                p.m_zahlart = (c + i) % 4;
                // Reaches at most 5000 + 111 * 3 * 3 = 5999, below the smallest invoice value of
                // 10000 set above.
                p.m_betrag = 5000 + 111 * i * (c + 1);
                p.m_text = i == 2 ? "Teilzahlung" : "";
                z.m_zahlungen.Add(p);
                ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
            }
        }
        OpenFrame(1100, 700);
        // Starts on another page, so that reaching the journal can only come from the command a
        // test sends.
        ASSERT_TRUE(frame->ShowPage(0, FALSE));
        Pump();
    }
    // The frame goes first, while the records and print documents its pages may use still exist.
    // The print documents are global and are emptied so that the next test starts without
    // elements.
    void TearDown() override {
        CloseFrame();
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        InvoiceFolder::TearDown();
    }
    // The tests ask for the page again after each page command and do not keep the pointer across
    // a switch.
    CZahlungJournalDlg* Page() const { return Shown<CZahlungJournalDlg>(); }
};

TEST_F(JournalPageTest, PageCommandShowsTheJournalAndPrintingShowsThePreview) {
    frame->SendMessage(WM_COMMAND, ID_PAGE_PAYMENTS, 0);
    Pump();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 12u);
    // The 3 companies times 4 payments; that the page number is 12 as well is a coincidence.
    EXPECT_EQ(Page()->GetList()->GetItemCount(), 12);
    Page()->GetList()->SelectOnly(1);
    EXPECT_TRUE(SavePicture("zahlungsjournal.png"));

    frame->SendMessage(WM_COMMAND, 32834, 0); // "Liste drucken" of the page's output menu
    // The preview may appear only after the command has returned, so the event loop runs in steps
    // of 10 ms, at most 50 times. The check below then fails if the page never came.
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 7; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0);
}

// Whether the page enables a command, as the tool bar and the context menu ask it.
bool Enabled(CWnd* page, UINT id) {
    struct Probe : CCmdUI {
        // Starts as FALSE, so a command that nobody answers counts as disabled.
        BOOL enabled = FALSE;
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int) override {}
        void SetRadio(BOOL) override {}
        void SetText(LPCTSTR) override {}
    } probe;
    probe.m_nID = id;
    // With CN_UPDATE_COMMAND_UI the page is only asked about the command's state; the command
    // itself does not run.
    page->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled != FALSE;
}

TEST_F(JournalPageTest, TheSelectedRowShowsItsInvoiceAndItsCompany) {
    frame->SendMessage(WM_COMMAND, ID_PAGE_PAYMENTS, 0);
    Pump();
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Enabled(Page(), 32804)) << "Spalten w\xE4hlen";
    for (UINT id : {32828u, 32842u}) EXPECT_FALSE(Enabled(Page(), id)) << id;
    CNewListCtrl2* list = Page()->GetList();
    list->SelectOnly(0);
    Pump();
    for (UINT id : {32828u, 32842u}) EXPECT_TRUE(Enabled(Page(), id)) << id;
    // The row's item data is the index into Refs(), so the reference is found through it and not
    // through the row number.
    const auto ref = Page()->Refs()[size_t(list->GetItemData(0))];
    CZulauf z;
    // Loaded for the company id, which the last check compares with the company shown.
    ASSERT_TRUE(GetMainStore().LoadById(z, ref.invoiceId));

    frame->SendMessage(WM_COMMAND, 32828, 0);
    Pump();
    EXPECT_EQ(frame->GetCurrentPage(), 5u);
    EXPECT_EQ(CurrentInvoiceId(), ref.invoiceId);

    // The invoice command has left the journal, so the page is opened and its first row selected
    // again before the company command is sent.
    frame->SendMessage(WM_COMMAND, ID_PAGE_PAYMENTS, 0);
    Pump();
    ASSERT_NE(Page(), nullptr);
    Page()->GetList()->SelectOnly(0);
    Pump();
    frame->SendMessage(WM_COMMAND, 32842, 0);
    Pump();
    EXPECT_EQ(frame->GetCurrentPage(), 6u);
    EXPECT_EQ(CurrentCompanyId(), uint32_t(z.m_firmaId));
}

} // namespace
