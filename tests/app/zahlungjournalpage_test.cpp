// The payment journal page in the main window: reached with its page command, printed into
// the preview page, and a picture of it for people to look at (written to the build folder).
#include "app/mainframe.h"
#include "app/zulaufapp.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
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

std::string BuildFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

class JournalPageTest : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        if (!AfxGetApp()) new CWinApp("test_app");
        CzulaufApp::SetTheme();
        ASSERT_TRUE(GetZahlarten().Load());
        JournalPeriod() = CDateRange();
        JournalZahlartFilter() = CZahlungJournalDlg::kAllMethods;
        const char* companies[] = {"B\xFCrobedarf M\xFCller GmbH", "Druckerei Nord", "Stadtwerke <Ost>"};
        for (int c = 0; c < 3; ++c) {
            CFirma f;
            f.m_nummer = 100 + c, f.m_name = companies[c];
            ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
            CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
            for (int i = 0; i < 4; ++i) {
                CZulauf z;
                z.m_firmaId = int32_t(f.m_id);
                z.m_nummer.Format("RE-%d%02d", c + 1, i + 1);
                z.m_betrag[2] = 10000 + 1234 * i;
                CZahlung p;
                p.m_datum.SetToday();
                p.m_datum.SubtractDays(3 * i + c);
                p.m_zahlart = (c + i) % 4;
                p.m_betrag = 5000 + 111 * i * (c + 1);
                p.m_text = i == 2 ? "Teilzahlung" : "";
                z.m_zahlungen.Add(p);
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
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        InvoiceFolder::TearDown();
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    CZahlungJournalDlg* Page() const {
        return frame->m_pChildFrame ? dynamic_cast<CZahlungJournalDlg*>(frame->m_pChildFrame->m_pPage)
                                    : nullptr;
    }
    CMainFrame* frame = nullptr;
};

TEST_F(JournalPageTest, PageCommandShowsTheJournalAndPrintingShowsThePreview) {
    frame->SendMessage(WM_COMMAND, ID_PAGE_PAYMENTS, 0);
    Pump();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 12u);
    EXPECT_EQ(Page()->GetList()->GetItemCount(), 12);
    Page()->GetList()->SelectOnly(1);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(
        platform::win::SaveWindowPicture(frame->m_hWnd, (BuildFolder() + "/zahlungsjournal.png").c_str()));

    frame->SendMessage(WM_COMMAND, 32834, 0); // "Liste drucken" of the page's output menu
    for (int i = 0; i < 50 && frame->GetCurrentPage() != 7; ++i) QTest::qWait(10);
    EXPECT_EQ(frame->GetCurrentPage(), 7u);
    EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0);
}

} // namespace
