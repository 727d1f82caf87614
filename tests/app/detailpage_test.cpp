// The invoice detail page in the main window: reached by a double click on an invoice of the
// list page, showing a real e-invoice's PDF beside its amounts, and back again; a picture of it
// goes to the build folder for people to look at, once offscreen and once under an X server of
// its own.
#include "core/programfolders.h"
#include "entry/listperiod.h"
#include "frame/pagestate.h"
#include "mainframepage.h"
#include "resources/resource.h"
#include "spawnprogram.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/zulauf.h"
#include "tests/store/invoicefixture.h"
#include "views/detaildlg.h"
#include "views/listedlg.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string RealInvoice() {
    const char* data = std::getenv("ZULAUF_TESTDATA");
    const fs::path pdf = data ? fs::path(data) / "einvoice/pdf/EN16931_Einfach.pdf" : fs::path();
    return data && fs::exists(pdf) ? pdf.string() : std::string();
}

class DetailPageInFrame : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        if (RealInvoice().empty()) GTEST_SKIP() << "no e-invoice samples in $ZULAUF_TESTDATA/einvoice";
        GetListPeriod().m_from.Set(1, 1, 2018);
        GetListPeriod().m_to.Set(31, 12, 2018);
        GetListPeriod().m_openEnd = 1;
        CurrentInvoiceId() = 0;
        CurrentDetailPage() = 0;
        CFirma f;
        f.m_nummer = 1001, f.m_name = "Lieferant GmbH";
        ASSERT_TRUE(GetMainStore().Insert(f, TRUE));
        CFirmenCache::AddCompany(f.m_id, f.m_name, uint32_t(f.m_nummer));
        fs::copy_file(RealInvoice(), std::string(GetPdfFolderPath("re471102.pdf")));
        CZulauf z;
        z.m_nummer = "471102";
        z.m_datum.Set(5, 3, 2018);
        z.m_faellig.Set(4, 4, 2018);
        z.m_text = "Trennbl\xE4tter, Joghurt";
        z.m_firmaId = int32_t(f.m_id);
        z.m_mehrereSaetze = 1;
        z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
        z.m_betrag[1] = 27500, z.m_betrag[2] = 19800;
        z.m_skonto = 200;
        z.m_skontoBis.Set(31, 12, 2099);
        z.m_dokument = "re471102.pdf";
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
        invoice = z.m_id;
        OpenFrame(1280, 860);
    }
    void TearDown() override {
        CloseFrame();
        InvoiceFolder::TearDown();
    }

    uint32_t invoice = 0;
};

TEST_F(DetailPageInFrame, ADoubleClickOnTheListShowsTheInvoiceBesideItsDocument) {
    Command(ID_PAGE_INVOICES);
    CListeDlg* list = Shown<CListeDlg>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_list.GetItemCount(), 1);
    RECT row{};
    ASSERT_TRUE(list->m_list.GetItemRect(0, &row, LVIR_BOUNDS));
    QWidget* w = platform::win::ClientWidgetOf(list->m_list.m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(row.left + 30, (row.top + row.bottom) / 2));
    Pump();
    CDetailDlg* detail = Shown<CDetailDlg>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), 5u);
    EXPECT_EQ(CurrentInvoiceId(), invoice);
    CString heading;
    detail->GetDlgItemText(CDetailDlg::kHeading, heading);
    EXPECT_EQ(heading, "<h1>Lieferant GmbH 471102 - Trennbl\xE4tter, Joghurt");
    EXPECT_EQ(detail->m_view.m_nPageCount, 2);
    EXPECT_EQ(detail->m_payRows.fullRow >= 0 && detail->m_payRows.discountRow >= 0, true);

    // The picture: the document's first page beside the blocks.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    const char* x11 = std::getenv("ZULAUF_DETAIL_PICTURES");
    EXPECT_TRUE(SavePicture(std::string("zulauf3-detail") + (x11 && *x11 ? "_x11" : "") + ".png"));
    EXPECT_TRUE(detail->m_view.m_bitmap != nullptr) << "the page was rendered";

    // Back leads to the list again.
    Command(53262);
    EXPECT_NE(Shown<CListeDlg>(), nullptr);
}

// The same picture under an X server of its own: this test binary runs the test again with the
// X platform.
TEST(DetailPageUnderX, Picture) {
    if (!fs::exists("/usr/bin/Xvfb") || std::getenv("ZULAUF_DETAIL_PICTURES"))
        GTEST_SKIP() << "Xvfb is not installed, or this is the inner run";
    if (RealInvoice().empty()) GTEST_SKIP() << "no e-invoice samples";
    TempDir dir;
    // An earlier test may have left the current folder in a temporary folder that is gone.
    fs::current_path(TestBuildFolder());
    std::string output;
    EXPECT_EQ(RunUnderXvfb("DetailPageInFrame.*", {"ZULAUF_DETAIL_PICTURES=1"}, dir.path(), output), 0)
        << output;
    EXPECT_TRUE(fs::exists(TestBuildFolder() + "/zulauf3-detail_x11.png"));
}

} // namespace
