/*
 * Drives a child frame inside a main frame and checks what swapping its page does to command
 * routing, page lifetime, the command bar and the side bar. Tests hand a heap-allocated probe page
 * to SetPage, then compare logs: RouteLog names the handler that took a command, and events holds
 * page leaves and deletions in order. A successful SetPage passes ownership to the child frame, so
 * tests delete a page themselves only when the call fails.
 */
#include "frame_fixture.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(FrameFixture, CommandsRoutePageThenApplicationThenChildThenMainFrame) {
    ASSERT_TRUE(child->SetPage(new ProbePage, ""));
    struct Case {
        UINT command;
        const char* handler;
    } cases[] = {
        {kCmdPage, "page"}, {kCmdApp, "app"},   {kCmdChild, "child"},
        {kCmdMain, "main"}, {kCmdLow, "child"}, // below 0x8000 the application is not asked
    };
    for (const Case& c : cases) {
        // Emptied per command, so a size of 1 proves that exactly one handler ran; the assertion
        // also guards the read of element 0.
        RouteLog().clear();
        frame->SendMessage(WM_COMMAND, c.command, 0);
        ASSERT_EQ(RouteLog().size(), 1u) << c.command;
        EXPECT_EQ(RouteLog()[0], c.handler) << c.command;
    }
}

TEST_F(FrameFixture, WithoutPageTheChildFrameDoesNotAskTheApplication) {
    frame->SendMessage(WM_COMMAND, kCmdApp, 0);
    // The child's own map answers before the main frame's routing reaches the application.
    EXPECT_EQ(RouteLog(), std::vector<std::string>{"child"});
    RouteLog().clear();
    frame->SendMessage(WM_COMMAND, kCmdMain, 0);
    EXPECT_EQ(RouteLog(), std::vector<std::string>{"main"});
}

TEST_F(FrameFixture, ReplacingAPageLeavesTheOldOneAfterTheNewWindowExists) {
    ASSERT_TRUE(child->SetPage(new ProbePage(&events, "first"), "Eins"));
    // The handle is copied now because the page object is deleted by the second SetPage, yet its
    // window must still be checked afterwards.
    HWND first = child->GetPage()->m_hWnd;
    ASSERT_TRUE(::IsWindow(first));
    ASSERT_TRUE(child->SetPage(new ProbePage(&events, "second"), ""));
    EXPECT_EQ(events, (Events{"first leaves", "first deleted"}));
    EXPECT_FALSE(::IsWindow(first));
    // The second argument of SetPage is the title, and an empty one replaces "Eins" instead of
    // keeping it.
    CString title;
    child->GetWindowText(title);
    EXPECT_EQ(title, "");
    // The page fills the child frame.
    CRect page, client;
    child->GetPage()->GetWindowRect(&page);
    child->GetClientRect(&client);
    EXPECT_EQ(page.Width(), client.Width());
    EXPECT_EQ(page.Height(), client.Height());
}

TEST_F(FrameFixture, APageWithoutTemplateKeepsTheShownPage) {
    ASSERT_TRUE(child->SetPage(new ProbePage(&events, "shown"), ""));
    CMainChildDlg* shown = child->GetPage();
    auto* broken = new ProbePage(&events, "broken", 1949); // no such template
    // The shown page is told to leave before the new one fails, so a leave does not prove that the
    // page goes away.
    EXPECT_FALSE(child->SetPage(broken, ""));
    EXPECT_EQ(child->GetPage(), shown);
    EXPECT_TRUE(::IsWindow(shown->m_hWnd));
    // The caller still owns the page that could not be shown.
    EXPECT_EQ(events, (Events{"shown leaves"}));
    delete broken;
}

TEST_F(FrameFixture, ClosePageDeletesThePageAndIsHarmlessWithoutOne) {
    EXPECT_TRUE(child->ClosePage());
    ASSERT_TRUE(child->SetPage(new ProbePage(&events, "p"), ""));
    EXPECT_TRUE(child->ClosePage());
    EXPECT_EQ(events, (Events{"p deleted"})); // closing is not leaving
    EXPECT_EQ(child->GetPage(), nullptr);
}

TEST_F(FrameFixture, CommandBarFollowsThePageItemsAndRelayoutsOnlyOnVisibilityChange) {
    auto* withItems = new ProbePage;
    withItems->AddBarItem(32783);
    withItems->AddBarItem(0);
    withItems->AddBarItem(32806, kBarDropDown);
    withItems->SetCommandMenu(32806, 160);
    withItems->SetCommandMenu(32783, 0); // no menu: not handed on
    int before = frame->layouts;
    ASSERT_TRUE(child->SetPage(withItems, ""));
    EXPECT_TRUE(commandBar.bar.IsWindowVisible());
    // The 0 entry and the order of adding must reach the bar unchanged, while the menu list drops
    // the pair whose menu is 0.
    EXPECT_EQ(commandBar.items, (std::vector<UINT>{32783, 0, 32806}));
    EXPECT_EQ(commandBar.menus, (std::vector<std::pair<UINT, UINT>>{{32806, 160}}));
    EXPECT_GT(frame->layouts, before);

    before = frame->layouts;
    auto* again = new ProbePage;
    again->AddBarItem(32817);
    ASSERT_TRUE(child->SetPage(again, ""));
    EXPECT_EQ(frame->layouts, before); // still visible: no new layout

    ASSERT_TRUE(child->SetPage(new ProbePage, ""));
    EXPECT_FALSE(commandBar.bar.IsWindowVisible());
    // Two pages had items, giving one call each; the page without items hides the bar without a
    // third call.
    EXPECT_EQ(commandBar.setItemsCalls, 2);
}

TEST_F(FrameFixture, SideBarSwitchesTaskMenuOnlyForAnotherNamedMenu) {
    struct Case {
        UINT pageMenu;
        std::vector<UINT> switches;
    } cases[] = {{0, {}}, {143, {}}, {150, {150}}};
    for (const Case& c : cases) {
        sideBar.switches.clear();
        // Reset each round so that the cases stay independent: 0 names no menu, 143 is already
        // showing, and only 150 causes a switch.
        sideBar.taskMenu = 143;
        auto* page = new ProbePage;
        // Set before SetPage, which compares it with the side bar's menu while showing the page.
        page->m_nTaskMenuId = c.pageMenu;
        ASSERT_TRUE(child->SetPage(page, ""));
        EXPECT_EQ(sideBar.switches, c.switches) << c.pageMenu;
    }
}

TEST_F(FrameFixture, IdleUpdatesPageControlsAndSideBarGroups) {
    auto* page = new ProbePage;
    ASSERT_TRUE(child->SetPage(page, ""));
    // A page control whose command is handled nowhere stays enabled (no disabling in idle).
    HWND edit = ::GetDlgItem(page->m_hWnd, IDC_TEST_PAGE_EDIT);
    child->OnIdle();
    EXPECT_TRUE(::IsWindowEnabled(edit));
    EXPECT_EQ(sideBar.updates, 1);
}

} // namespace
