// Page switches that must wait: one asked for while a modal dialog is open (a dialog that
// prints asks for the preview page) and one asked for from inside the current page's own
// handler. Both run once nothing holds them, and the old page is never deleted before.
#include "frame/newframe.h"
#include "frame_fixture.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Events = std::vector<std::string>;

// A page whose command kCmdPage runs `onCommand` from its message map.
class HandlerPage : public ProbePage {
public:
    HandlerPage(Events* events, const char* name) : ProbePage(events, name) {}
    std::function<void()> onCommand;
    void OnRun() {
        if (onCommand) onCommand();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HandlerPage, ProbePage)
ON_COMMAND(kCmdPage, OnRun)
END_MESSAGE_MAP()

class SwitchFrame : public CNewFrame {
public:
    Events* events = nullptr;
    std::function<void()> firstPageCommand;
    CMainChildDlg* CreatePage(UINT id) override {
        auto* page = new HandlerPage(events, id == 1 ? "one" : "two");
        if (id == 1) page->onCommand = firstPageCommand;
        return page;
    }
};

class PageSwitchTest : public FrameFixture {
protected:
    SwitchFrame* main = nullptr;
    void SetUp() override {
        App();
        InitThemeColors();
        g_themeSwitches[6] = 0;
        main = new SwitchFrame;
        main->events = &events;
        ASSERT_TRUE(main->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   800, 600, nullptr, nullptr));
        App().m_pMainWnd = main;
    }
    void TearDown() override {
        if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
        App().m_pMainWnd = nullptr;
        PumpEvents();
    }
    // Lets the frame's timers run until `done` holds (at most two seconds).
    static bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
        return done();
    }
};

TEST_F(PageSwitchTest, ASwitchAskedForUnderAModalDialogWaitsUntilItCloses) {
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    CMainChildDlg* first = main->GetChildFrame()->GetPage();
    CDialog dialog(IDD_TEST_BASEDLG, main);
    UINT shownInside = 0;
    Events eventsInside;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(main->ShowPage(2, FALSE)); // taken, to be carried out later
        QTest::qWait(100);                     // the frame looks again meanwhile
        shownInside = main->GetCurrentPage();
        eventsInside = events;
        EXPECT_EQ(main->GetChildFrame()->GetPage(), first);
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(shownInside, 1u);
    EXPECT_TRUE(eventsInside.empty());
    ASSERT_TRUE(WaitFor([&] { return main->GetCurrentPage() == 2; }));
    EXPECT_EQ(events, (Events{"one leaves", "one deleted"}));
    EXPECT_EQ(main->GetHistory().GetSize(), 2); // 0 before page 1, then 1
}

TEST_F(PageSwitchTest, APageIsNotDeletedUnderItsOwnHandler) {
    Events seenInHandler;
    bool stillShown = false;
    main->firstPageCommand = [&] {
        main->ShowPage(2, FALSE);
        seenInHandler = events;
        stillShown = main->GetCurrentPage() == 1;
    };
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    main->SendMessage(WM_COMMAND, kCmdPage, 0);
    EXPECT_TRUE(seenInHandler.empty());
    EXPECT_TRUE(stillShown);
    ASSERT_TRUE(WaitFor([&] { return main->GetCurrentPage() == 2; }));
    EXPECT_EQ(events, (Events{"one leaves", "one deleted"}));
}

} // namespace
