// The invoice lists keep their own order along any road through the side bar: "Offen" by due
// date and "Rechnungen" by date at every visit, whichever page came before (the search page
// too) and after a new start; a column the user sorted on one list stays with that list.
#include "app/mainframe.h"
#include "resources/resource.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"
#include "views/listedlg.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

constexpr int kDueDateId = 14, kDateId = 0, kCompanyId = 3;

class ListOrderTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        OpenFrame(1200, 700);
    }
    void TearDown() override {
        CloseFrame();
        InvoiceFolder::TearDown();
    }
    // A click on the side bar's entry of `command`, as the mouse gives it.
    void SideBar(UINT command) {
        CGroupCtrl2& groups = frame->m_wndSideBar.m_taskGroups;
        for (int i = 0; i < groups.GetRecordCount(); ++i)
            if (groups.GetRecord(i)->m_commandId == command) {
                QTest::mouseClick(platform::win::ClientWidgetOf(groups.m_hWnd), Qt::LeftButton, {},
                                  CentreOf(groups.GetRecord(i)->m_rect));
                Pump();
                return;
            }
        ADD_FAILURE() << "no side bar entry " << command;
    }
    // A search typed into the side bar's field and sent with Enter.
    void Search(const char* text) {
        CSearchEdit& edit = frame->m_wndSideBar.m_searchEdit;
        edit.SetFocus();
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget()
                                                 : platform::win::ClientWidgetOf(edit.m_hWnd);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        Pump();
    }
    // The sort column of the invoice list shown, -1 when none is shown.
    int ShownSort() const {
        CListeDlg* page = Shown<CListeDlg>();
        return page ? page->m_list.GetSortColumnId() : -1;
    }
    // A click on the header of the shown list's column `id`.
    void ClickHeader(int id) {
        CListeDlg* page = Shown<CListeDlg>();
        ASSERT_NE(page, nullptr);
        const int position = page->m_list.GetColumnPosition(id);
        ASSERT_GE(position, 0);
        HWND header = page->m_list.GetHeaderCtrl()->m_hWnd;
        RECT r{};
        ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, WPARAM(position), reinterpret_cast<LPARAM>(&r)));
        QTest::mouseClick(platform::win::ClientWidgetOf(header), Qt::LeftButton, {}, CentreOf(r));
        Pump();
    }
    void Restart() {
        CloseFrame();
        OpenFrame(1200, 700);
    }
    struct Visit {
        const char* step; // "Offen", "Rechnungen", "^Firma" or "^Datum" (a header click) or a search text
        int sort;
    };
    void Walk(const std::vector<Visit>& road, const char* name) {
        for (size_t i = 0; i < road.size(); ++i) {
            const std::string step = road[i].step;
            if (step == "Offen")
                SideBar(ID_PAGE_OPEN);
            else if (step == "Rechnungen")
                SideBar(ID_PAGE_INVOICES);
            else if (step == "^Firma")
                ClickHeader(kCompanyId);
            else if (step == "^Datum")
                ClickHeader(kDateId);
            else
                Search(road[i].step);
            EXPECT_EQ(ShownSort(), road[i].sort) << name << ", step " << i + 1 << " " << step;
        }
    }
};

TEST_F(ListOrderTest, EachListKeepsItsOrderWhateverCameBefore) {
    const std::vector<Visit> road = {
        {"Offen", kDueDateId},   {"Rechnungen", kDateId}, {"Offen", kDueDateId}, {"Offen", kDueDateId},
        {"Rechnungen", kDateId}, {"Rechnungen", kDateId}, {"Offen", kDueDateId}, {"toner", kDateId},
        {"Offen", kDueDateId},   {"Rechnungen", kDateId}, {"toner", kDateId},    {"Rechnungen", kDateId},
        {"Offen", kDueDateId}};
    Walk(road, "first start");
    Restart();
    Walk(road, "after a new start");
}

TEST_F(ListOrderTest, AColumnSortedOnTheInvoicesStaysThere) {
    SideBar(ID_PAGE_INVOICES);
    ClickHeader(kCompanyId);
    ASSERT_EQ(ShownSort(), kCompanyId) << "the header click sorted nothing";
    Walk({{"Offen", kDueDateId}, {"Rechnungen", kCompanyId}, {"Offen", kDueDateId}, {"Offen", kDueDateId}},
         "sorted");
    Restart();
    Walk({{"Offen", kDueDateId}, {"Rechnungen", kCompanyId}, {"Offen", kDueDateId}}, "after a new start");
}

// The sort just chosen is what the next page of that list shows, also when the user goes to the
// same list at once (the new page is made before the old one is gone).
TEST_F(ListOrderTest, TheSortJustChosenIsWhatTheNextPageOfThatListShows) {
    Walk({{"Rechnungen", kDateId},
          {"^Firma", kCompanyId},
          {"Rechnungen", kCompanyId},
          {"^Datum", kDateId},
          {"Rechnungen", kDateId},
          {"Offen", kDueDateId},
          {"^Firma", kCompanyId},
          {"Offen", kCompanyId},
          {"Rechnungen", kDateId}},
         "sorted and gone to at once");
    Restart();
    Walk({{"Offen", kCompanyId}, {"Rechnungen", kDateId}}, "after a new start");
}

} // namespace
