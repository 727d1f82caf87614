// The invoice list's command bar as the side bar's "Offen" and "Rechnungen" show it: "Zurück"
// and the four buttons after it each end a group, "Suchen" runs on into the free space, and the
// list's own menus stand on the right behind their separator. A picture of the bar goes to the
// build folder.
#include "app/mainframe.h"
#include "resources/resource.h"
#include "tests/app/mainframepage.h"
#include "tests/store/invoicefixture.h"

#include <QImage>

#include <utility>
#include <vector>

namespace {

class ListCommandBarTest : public MainFramePageTest<InvoiceFolder> {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        OpenFrame(1400, 700);
    }
    void TearDown() override {
        CloseFrame();
        InvoiceFolder::TearDown();
    }
    // The bar's items: command (0 for a separator) and whether it stands on the right.
    std::vector<std::pair<UINT, bool>> Items() const {
        std::vector<std::pair<UINT, bool>> items;
        const CMetroItemArray& all = frame->m_wndMetroBar.m_items.GetItems();
        for (int i = 0; i < all.GetSize(); ++i)
            items.emplace_back(all.GetAt(i)->m_command, all.GetAt(i)->IsRightAligned());
        return items;
    }
};

TEST_F(ListCommandBarTest, ASeparatorFollowsEachOfTheFirstFiveButtons) {
    const std::vector<std::pair<UINT, bool>> expected = {
        {ID_BACK, false}, {0, false},     {33015, false}, {0, false},     {32981, false},
        {0, false},       {32828, false}, {0, false},     {32836, false}, {0, false},
        {32822, false},   {33004, true},  {0, true},      {32887, true},  {kAboutCommand, true}};
    for (UINT page : {ID_PAGE_OPEN, ID_PAGE_INVOICES}) {
        Command(page);
        EXPECT_EQ(Items(), expected) << page;
    }
    const QImage bar = platform::win::ClientWidgetOf(frame->m_wndMetroBar.m_hWnd)->grab().toImage();
    EXPECT_TRUE(bar.save(QString::fromStdString(TestBuildFolder() + "/liste-befehlsleiste.png")));
}

} // namespace
