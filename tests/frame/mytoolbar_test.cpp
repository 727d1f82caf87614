// The classic toolbar: its button width limits, button texts and tooltips (the metro bar
// stands in its place in this program, so only its rules are checked here).
#include "frame/mytoolbar.h"
#include "tests/resources/testresource.h"
#include "tests/ui/dialog_fixture.h"

#include <string>

namespace {

TEST(MyToolbar, WidthsTextsAndTooltips) {
    EXPECT_EQ(CMyToolbar::MaxButtonWidth(1024, 10, 2), 100); // (1024 - 16 - 8) / 10
    EXPECT_EQ(CMyToolbar::MaxButtonWidth(1024, 30, 0), 50);  // 33, raised
    EXPECT_EQ(CMyToolbar::MaxButtonWidth(0, 5, 0), 50);      // no display mode
    EXPECT_EQ(std::string(CMyToolbar::ButtonText(IDS_TEST_JOURNAL)), "Journal");
    EXPECT_EQ(std::string(CMyToolbar::ButtonText(IDS_TEST_PRINT)), "Drucken");
    EXPECT_EQ(std::string(CMyToolbar::ButtonText(1899)), "NO TEXT");
    EXPECT_EQ(std::string(CMyToolbar::TooltipText(IDS_TEST_JOURNAL)), "Rechnungsjournal");
    EXPECT_EQ(CMyToolbar::TooltipText(IDS_OPTION_VAT_ZERO).GetLength(), 78) << "a long tooltip is cut";
}

class MyToolbarTest : public DialogFixture {};

TEST_F(MyToolbarTest, ButtonsFollowTheCommandsAndADropDownWithoutMenuOpensNothing) {
    CUIntArray commands;
    for (UINT c : {53262u, 0u, 32822u}) commands.Add(c);
    auto* bar = new CMyToolbar;
    ASSERT_TRUE(bar->CreateToolbar(&mainWnd, commands, 0));
    EXPECT_EQ(bar->GetButtonRect(32822).left, bar->m_buttonWidth + 8) << "a separator is 8 pixels";
    EXPECT_TRUE(bar->GetButtonRect(0).IsRectEmpty());
    EXPECT_EQ(bar->m_images.GetImageCount(), 2);
    bar->SetDropDownMenu(32822, 0);
    EXPECT_FALSE(bar->ShowDropDownMenu(53262, &mainWnd)) << "no drop-down entry";
    bar->DestroyWindow();
    delete bar;
}

} // namespace
