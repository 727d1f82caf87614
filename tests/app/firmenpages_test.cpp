// The company pages in the main window over a book of real-looking suppliers: the account
// reached from the invoice list's "Firma" command, printed into the preview page, and pictures
// of the pages for people to look at (written to the build folder).
#include "app/mainframe.h"
#include "app/zulaufapp.h"
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "tests/store/invoicefixture.h"
#include "ui/printdocument.h"
#include "views/firmendlg.h"
#include "views/listedlg.h"

#include "platform/mfc/cwinapp.h"
#include "platform/win/uithread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string BuildFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

class CompanyPagesTest : public InvoiceFolder {
protected:
    std::vector<uint32_t> companies;

    void SetUp() override {
        InvoiceFolder::SetUp();
        if (!AfxGetApp()) new CWinApp("test_app");
        CzulaufApp::SetTheme();
        ASSERT_TRUE(GetZahlarten().Load());
        GetZulaufgruppen().Load();
        CDate today;
        today.SetToday();
        SetListPeriodToMonth(today);
        FirmenKontoTab() = 0;
        const char* names[] = {"B\xFC"
                               "robedarf M\xFCller GmbH",
                               "Druckerei Nord KG", "Stadtwerke <Ost>", "Elektro Schmidt & S\xF6hne",
                               "Kanzlei Weber"};
        for (int c = 0; c < 5; ++c) {
            CFirma f;
            f.m_nummer = 10001 + c, f.m_name = names[c];
            ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
            CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
            companies.push_back(f.m_id);
            for (int i = 0; i < 3 + c % 3; ++i) {
                CZulauf z;
                z.m_firmaId = int32_t(f.m_id);
                z.m_nummer.Format("RE-2026-%d%02d", c + 1, i + 1);
                z.m_text = i % 2 ? "Wartung" : "Material";
                z.m_gruppe = (c + i) % 3;
                z.m_datum = today;
                z.m_datum.SubtractDays(9 * i + c);
                z.m_betrag[2] = 11900 + 2380 * i + 1000 * c;
                z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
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
        frame = new CMainFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 1100, 700, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = frame;
        ASSERT_TRUE(frame->ShowPage(0, FALSE));
        Pump();
    }
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        Pump();
        CurrentCompanyId() = 0;
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        InvoiceFolder::TearDown();
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    template <class P> P* Page() const {
        return frame->m_pChildFrame ? dynamic_cast<P*>(frame->m_pChildFrame->m_pPage) : nullptr;
    }
    void Picture(const char* name) {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        EXPECT_TRUE(platform::win::SaveWindowPicture(frame->m_hWnd, (BuildFolder() + "/" + name).c_str()));
    }
    CMainFrame* frame = nullptr;
};

TEST_F(CompanyPagesTest, TheInvoiceListsCompanyCommandOpensTheAccountAndPrintingShowsThePreview) {
    frame->SendMessage(WM_COMMAND, ID_PAGE_INVOICES, 0);
    Pump();
    auto* list = Page<CListeDlg>();
    ASSERT_NE(list, nullptr);
    // The row of an invoice of the fourth supplier.
    int row = -1;
    for (int r = 0; r < list->m_list.GetItemCount() && row < 0; ++r) {
        CZulauf z;
        if (GetMainStore().LoadById(z, uint32_t(list->m_list.GetItemData(r))) &&
            uint32_t(z.m_firmaId) == companies[3])
            row = r;
    }
    ASSERT_GE(row, 0);
    list->m_list.SelectOnly(row);
    list->SendMessage(WM_COMMAND, 32842, 0); // "Firma anzeigen"
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 6; ++i) QTest::qWait(10);
    ASSERT_EQ(frame->GetCurrentPage(), 6u);
    auto* konto = Page<CFirmenDlg>();
    ASSERT_NE(konto, nullptr);
    EXPECT_EQ(CurrentCompanyId(), companies[3]);
    EXPECT_GE(konto->m_list.GetItemCount(), 2) << "the carried row and this month's rows";
    konto->m_list.SelectOnly(1);
    Picture("firmenkonto.png");

    frame->SendMessage(WM_COMMAND, 32834, 0); // "Drucken"
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 7; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0);
}

} // namespace
