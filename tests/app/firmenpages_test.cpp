// The company pages in the main window over a book of real-looking suppliers: the account
// reached from the invoice list's "Firma" command, printed into the preview page, and pictures
// of the pages for people to look at (written to the build folder).
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/printdocument.h"
#include "views/firmendlg.h"
#include "views/firmenlistedlg.h"
#include "views/listedlg.h"

#include <QTest>

#include <vector>

namespace {

// Drives the main window from the invoice list or the side bar to a company's account and on to
// its print preview. The fixture stores five suppliers and nineteen invoices before the frame
// opens and keeps the suppliers' ids in the order they were stored. The tests then send commands
// or a double click, wait for the page number to change, and compare the current company with
// those ids. List period, tabs, current company and print documents live outside the fixture, so
// they are set at the start or cleared at the end.
class CompanyPagesTest : public MainFramePageTest<InvoiceFolder> {
protected:
    std::vector<uint32_t> companies;

    void SetUp() override {
        InvoiceFolder::SetUp();
        ASSERT_TRUE(GetZahlarten().Load());
        GetZulaufgruppen().Load();
        CDate today;
        today.SetToday();
        SetListPeriodToMonth(today);
        // These accessors hand out references to values that outlive a test, so a tab or selection
        // left by an earlier one could change what opens here.
        FirmenKontoTab() = 0;
        FirmenListeTab() = 0;
        FirmenListeSelectId() = 0;
        const char* names[] = {"B\xFC"
                               "robedarf M\xFCller GmbH",
                               "Druckerei Nord KG", "Stadtwerke <Ost>", "Elektro Schmidt & S\xF6hne",
                               "Kanzlei Weber"};
        for (int c = 0; c < 5; ++c) {
            CFirma f;
            f.m_nummer = 10001 + c, f.m_name = names[c];
            ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
            // The id is read only after Insert; the cache and the invoices below both refer to the
            // supplier by it.
            CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
            companies.push_back(f.m_id);
            for (int i = 0; i < 3 + c % 3; ++i) {
                CZulauf z;
                z.m_firmaId = int32_t(f.m_id);
                z.m_nummer.Format("RE-2026-%d%02d", c + 1, i + 1);
                z.m_text = i % 2 ? "Wartung" : "Material";
                z.m_gruppe = (c + i) % 3;
                z.m_datum = today;
                // Invoices lie nine days apart and start c days back: those of the fourth supplier
                // (c = 3) are 3, 12 and 21 days old.
                z.m_datum.SubtractDays(9 * i + c);
                z.m_betrag[2] = 11900 + 2380 * i + 1000 * c;
                z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
                // Only the second invoice has a payment, half its amount and three days after its
                // date. For c = 3 that is 8640 of 17280, paid nine days ago.
                if (i == 1) {
                    CZahlung p;
                    p.m_datum = z.m_datum;
                    p.m_datum.AddDays(3);
                    p.m_zahlart = c % 4;
                    p.m_betrag = z.m_betrag[2] / 2;
                    p.m_text = "Abschlag";
                    z.m_zahlungen.Add(p);
                }
                ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
            }
        }
        OpenFrame(1100, 700);
        ASSERT_TRUE(frame->ShowPage(0, FALSE));
        Pump();
    }
    void TearDown() override {
        // The window goes before the store and the print documents that its pages work on.
        CloseFrame();
        CurrentCompanyId() = 0;
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        InvoiceFolder::TearDown();
    }
};

TEST_F(CompanyPagesTest, TheInvoiceListsCompanyCommandOpensTheAccountAndPrintingShowsThePreview) {
    Command(ID_PAGE_INVOICES);
    auto* list = Shown<CListeDlg>();
    ASSERT_NE(list, nullptr);
    // The row of an invoice of the fourth supplier.
    int row = -1;
    // Item data holds the invoice id, so the supplier has to be looked up in the store; row < 0
    // ends the loop at the first match.
    for (int r = 0; r < list->m_list.GetItemCount() && row < 0; ++r) {
        CZulauf z;
        if (GetMainStore().LoadById(z, uint32_t(list->m_list.GetItemData(r))) &&
            uint32_t(z.m_firmaId) == companies[3])
            row = r;
    }
    ASSERT_GE(row, 0);
    list->m_list.SelectOnly(row);
    list->SendMessage(WM_COMMAND, 32842, 0); // "Firma anzeigen"
    // Waits about half a second at most (50 x 10 ms). qWait keeps the event loop running, so a
    // page change that arrives as an event is still handled.
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 6; ++i) QTest::qWait(10);
    ASSERT_EQ(frame->GetCurrentPage(), 6u);
    auto* konto = Shown<CFirmenDlg>();
    ASSERT_NE(konto, nullptr);
    EXPECT_EQ(CurrentCompanyId(), companies[3]);
    EXPECT_GE(konto->m_list.GetItemCount(), 2) << "the carried row and this month's rows";
    konto->m_list.SelectOnly(1);
    EXPECT_TRUE(SavePicture("firmenkonto.png"));

    Command(32834); // "Drucken"
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 7; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    // TearDown empties this document, so an earlier test of this class can't supply the elements.
    EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0);
}

TEST_F(CompanyPagesTest, TheSideBarOpensTheCompanyListAndADoubleClickTheAccount) {
    Command(ID_PAGE_COMPANIES); // "Firmenliste" of the side bar
    auto* liste = Shown<CFirmenListeDlg>();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 4u);
    ASSERT_EQ(liste->m_list.GetItemCount(), 5);
    // Looked up by company id, since the row order need not be the order of insertion.
    const int row = liste->m_list.FindItemData(companies[2]);
    ASSERT_GE(row, 0);
    liste->m_list.SelectOnly(row);
    EXPECT_EQ(State(32812).enabled, 1) << "a selected company can be edited";
    EXPECT_TRUE(SavePicture("firmenliste.png"));

    // A double click on the row, as the mouse gives it.
    RECT r{};
    // The rectangle is in client coordinates, so the click must go to the list's client widget.
    // Halfway down means y = 30 for a row from 20 to 40.
    liste->m_list.GetItemRect(row, &r, LVIR_BOUNDS);
    QWidget* w = platform::win::ClientWidgetOf(liste->m_list.m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 40, (r.top + r.bottom) / 2));
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 6; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), 6u);
    EXPECT_EQ(CurrentCompanyId(), companies[2]);
}

} // namespace
