// "Liste drucken" on every list page goes one road into the preview: an empty list tells the
// user that there is nothing to print and keeps the page; a list with rows shows the preview
// with its rows.
#include "app/mainframe.h"
#include "boxrecorder.h"
#include "resources/resource.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zulauf.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "ui/printdocument.h"

#include <QTest>

#include <string>

namespace {

constexpr UINT kCmdPrint = 32834; // "Liste drucken" of the pages' output menus

class ListPrintTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        OpenFrame(1100, 700);
        ASSERT_TRUE(frame->ShowPage(0, FALSE));
        Pump();
    }
    void TearDown() override {
        CloseFrame();
        PortraitPrintDoc.Clear();
        LandscapePrintDoc.Clear();
        InvoiceFolder::TearDown();
    }
    // Shows the page of `pageCommand`, prints its list and waits for the preview; the page
    // shown afterwards.
    UINT PrintFrom(UINT pageCommand) {
        frame->SendMessage(WM_COMMAND, pageCommand, 0);
        Pump();
        PortraitPrintDoc.Clear();
        frame->SendMessage(WM_COMMAND, kCmdPrint, 0);
        for (int i = 0; i < 30 && frame->GetCurrentPage() != 7; ++i) QTest::qWait(10);
        return frame->GetCurrentPage();
    }
};

const struct {
    const char* name;
    UINT command;
    UINT page;
} kPages[] = {
    {"Offen", ID_PAGE_OPEN, 1},
    {"Rechnungen", ID_PAGE_INVOICES, 2},
    {"Firmenliste", ID_PAGE_COMPANIES, 4},
    {"Journal", ID_PAGE_JOURNAL, 11},
    {"Zahlungen", ID_PAGE_PAYMENTS, 12},
};

TEST_F(ListPrintTest, AnEmptyListSaysSoOnEveryPage) {
    for (const auto& p : kPages) {
        BoxRecorder boxes;
        EXPECT_EQ(PrintFrom(p.command), p.page) << p.name << ": the page stays";
        ASSERT_EQ(boxes.texts.size(), 1u) << p.name;
        EXPECT_NE(boxes.texts[0].find("Liste leer"), std::string::npos) << p.name;
        EXPECT_EQ(PortraitPrintDoc.GetElementCount(), 0) << p.name;
    }
}

TEST_F(ListPrintTest, AListWithRowsShowsThePreview) {
    CFirma f;
    f.m_nummer = 7, f.m_name = "Druckerei Nord";
    ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
    CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
    CZulauf z;
    z.m_firmaId = int32_t(f.m_id);
    z.m_nummer = "RE-1";
    z.m_datum.SetToday();
    z.m_betrag[2] = 11900;
    CZahlung p;
    p.m_datum.SetToday();
    p.m_betrag = 5000;
    z.m_zahlungen.Add(p);
    ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    for (const auto& page : kPages) {
        BoxRecorder boxes;
        EXPECT_EQ(PrintFrom(page.command), 7u) << page.name;
        EXPECT_TRUE(boxes.texts.empty()) << page.name;
        EXPECT_GT(PortraitPrintDoc.GetElementCount(), 0) << page.name;
    }
}

} // namespace
