// The markup text block attached to a dialog item: hover through the shared mouse hook with Qt
// mouse events, and the menu a link opens (plain and owner-drawn), driven by Qt key events.
#include "core/themeswitches.h"
#include "platform/win/menu.h"
#include "tests/resources/testresource.h"
#include "ui/hookbutton.h"
#include "ui/htmltextctrl.h"
#include "ui/metromenu.h"
#include "window_fixture.h"

#include <QTest>
#include <QTimer>

namespace {

constexpr int kId = 310;

class HtmlTextHook : public WindowTest {
protected:
    CHtmlTextCtrl ctrl;
    HWND item = nullptr;
    void Make(const char* text) {
        item = Child("Button", text, BS_OWNERDRAW, {10, 10, 310, 50}, kId);
        ASSERT_TRUE(ctrl.Attach(kId, &parent));
        MarkupCanvas canvas(300, 40);
        ctrl.Paint(&canvas.dc, RECT{0, 0, 300, 40}, false);
    }
    void TearDown() override {
        if (ctrl.m_hWnd) ctrl.DestroyWindow();
        RemoveMouseHookWnd(static_cast<HWND>(nullptr));
        WindowTest::TearDown();
    }
    POINT LinkCentre(int i) {
        const RECT& r = ctrl.GetLinkAreas().GetRect(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The commands the parent received while `action` ran (and the messages were pumped).
    template <class F> std::vector<int> CommandsDuring(F&& action) {
        MessageLog log;
        action();
        Pump();
        std::vector<int> out;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            if (m.kind == platform::win::MessageKind::Posted) out.push_back(LOWORD(m.wParam));
        return out;
    }
};

TEST_F(HtmlTextHook, HoverThroughTheSharedHook) {
    Make("Siehe <link>Details</link>");
    ASSERT_EQ(GetMouseHookWnds().size(), 1u);
    EXPECT_EQ(GetMouseHookWnds()[0].hwnd, item);

    ::SetCursor(nullptr);
    MoveTo(item, LinkCentre(0));
    Pump();
    EXPECT_EQ(::GetCursor(), LoadHandCursor());
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 1);

    MessageLog log;
    MoveTo(parent.m_hWnd, {380, 200}); // outside the control: the hook tells it
    Pump();
    size_t posted = 0;
    for (const RecordedMessage& m : log.Of(item, {WM_MOUSEMOVE}))
        posted += m.kind == platform::win::MessageKind::Posted;
    EXPECT_EQ(posted, 1u);
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 0);

    ctrl.DestroyWindow();
    EXPECT_TRUE(GetMouseHookWnds().empty());
    EXPECT_FALSE(IsMouseHookInstalled());
}

TEST_F(HtmlTextHook, ALinkOpensItsMenuAndTheMenuCommandReachesTheOwner) {
    Make("<link>Ohne Men\xFC</link> und <link>Mit Men\xFC</link>");
    ctrl.m_linkMenus = {0, IDR_DEMO_MENU};
    ASSERT_EQ(ctrl.GetLinkAreas().GetSize(), 2);
    int saved = g_themeSwitches[6];
    struct Case {
        int style; // theme switch 6
        bool ownerDrawn;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        g_themeSwitches[6] = c.style;
        bool open = false, metro = false;
        POINT menuAt{};
        QTimer::singleShot(0, [&] {
            auto menus = platform::win::OpenMenuWindows();
            open = !menus.empty();
            if (!open) return;
            metro = ActiveMetroMenu != nullptr;
            RECT r{};
            ::GetWindowRect(menus.back(), &r);
            menuAt = POINT{r.left, r.top};
            QWidget* w = platform::win::FrameWidgetOf(menus.back());
            QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Return);
        });
        QTimer::singleShot(4000, [] { EndMenu(); });
        POINT p = LinkCentre(1);
        auto commands = CommandsDuring([&] {
            Press(item, p);
            Release(item, p);
        });
        EXPECT_TRUE(open) << c.style;
        EXPECT_EQ(metro, c.ownerDrawn) << c.style;
        EXPECT_EQ(ActiveMetroMenu, nullptr) << c.style;
        // Under the link's bottom-left corner, 3 pixels down.
        RECT link = ctrl.GetLinkAreas().GetRect(1);
        POINT expected{link.left, link.bottom + 3};
        ::ClientToScreen(item, &expected);
        EXPECT_EQ(menuAt.x, expected.x) << c.style;
        EXPECT_EQ(menuAt.y, expected.y) << c.style;
        // The menu's command reaches the owner; the click itself posts nothing.
        EXPECT_EQ(commands, std::vector<int>{ID_DEMO_NEW}) << c.style;
        EXPECT_EQ(ctrl.m_clickedLink, 1);
    }
    g_themeSwitches[6] = saved;
    // The link without a menu still posts the control's command.
    POINT p = LinkCentre(0);
    auto commands = CommandsDuring([&] {
        Press(item, p);
        Release(item, p);
    });
    EXPECT_EQ(commands, std::vector<int>{kId});
}

} // namespace
