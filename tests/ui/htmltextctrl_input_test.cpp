// The markup text block in a real window: hover over a link, clicks that post the command to
// the parent (or do not), the step arrows with their auto-repeat, and Enter with the focus flag.
#include "markup_fixture.h"
#include "platform/win/window.h"
#include "platform/win/systemcursor.h"
#include "platform/win/winuser.h"
#include "ui/htmltextctrl.h"

#include <gtest/gtest.h>

namespace {

// Sends mouse messages straight to a CHtmlTextCtrl with a real parent window and judges them by
// the commands waiting in the parent's queue. Make creates both windows and paints once, a test
// then aims at a link or arrow rectangle, and Commands empties the queue while counting. Nothing
// dispatches messages in between, so a count covers everything since the previous call of
// Commands.
class ParentWnd : public CWnd {};

class HtmlTextInput : public ::testing::Test {
protected:
    ParentWnd parent;
    CHtmlTextCtrl ctrl;
    void Make(const char* text) {
        EnsureMarkupGuiApp();
        ASSERT_TRUE(
            parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 50, 50, 320, 120, nullptr, nullptr));
        ASSERT_TRUE(
            ctrl.Create(text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 300, 40), &parent, 77));
        // Painted once off screen, in the control's own size, before a test reads the link or
        // arrow rectangles.
        MarkupCanvas canvas(300, 40);
        ctrl.Paint(&canvas.dc, RECT{0, 0, 300, 40}, false);
    }
    void TearDown() override {
        if (ctrl.m_hWnd) ctrl.DestroyWindow();
        if (parent.m_hWnd) parent.DestroyWindow();
    }
    // Takes the waiting commands out of the queue, so a second call right after returns 0. Each
    // must carry 77, the id given to the control in Make.
    int Commands() {
        int n = 0;
        MSG msg{};
        while (::PeekMessage(&msg, parent.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            EXPECT_EQ(LOWORD(msg.wParam), 77);
            ++n;
        }
        return n;
    }
    void Click(POINT pt) {
        LPARAM l = MAKELPARAM(pt.x, pt.y);
        ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, l);
        ctrl.SendMessage(WM_LBUTTONUP, 0, l);
    }
    POINT LinkCentre(int i) {
        const RECT& r = ctrl.GetLinkAreas().GetRect(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(HtmlTextInput, HoverAndClickOnLinks) {
    Make("Zwei Links: <link>eins</link> und <link>zwei</link>");
    ASSERT_EQ(ctrl.GetLinkAreas().GetSize(), 2);
    ::SetCursor(nullptr);
    POINT p = LinkCentre(1);
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(::GetCursor(), platform::win::SystemCursor(IDC_HAND));
    Click(p);
    EXPECT_EQ(ctrl.m_clickedLink, 1);
    EXPECT_EQ(Commands(), 1);
    Click(POINT{2, 2}); // outside every link: nothing
    EXPECT_EQ(Commands(), 0);
    // Down on one link, up on the other: nothing.
    POINT a = LinkCentre(0), b = LinkCentre(1);
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    EXPECT_EQ(Commands(), 0);
}

TEST_F(HtmlTextInput, AControlWithoutLinksPostsOnAnyClick) {
    Make("Nur Text");
    Click(POINT{5, 5});
    EXPECT_EQ(Commands(), 1);
}

TEST_F(HtmlTextInput, ArrowsStepAndStopOnButtonUp) {
    // Set before Make, because Make already creates and paints the control.
    ctrl.m_arrows = 1;
    Make("M\xE4rz 2026");
    ASSERT_EQ(ctrl.m_arrowAreas.GetSize(), 2);
    const RECT& fwd = ctrl.m_arrowAreas.GetRect(1);
    POINT p{(fwd.left + fwd.right) / 2, (fwd.top + fwd.bottom) / 2};
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(ctrl.m_pressedArrow, 1);
    // The step is posted when the button goes down, not when it is released.
    EXPECT_EQ(Commands(), 1);
    EXPECT_EQ(::GetCapture(), ctrl.m_hWnd);
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_NE(::GetCapture(), ctrl.m_hWnd);
    EXPECT_EQ(Commands(), 0); // the button going up ends the repeat without a further step
    // Disabled arrows do nothing.
    ctrl.m_arrowsEnabled = 0;
    Click(p);
    EXPECT_EQ(ctrl.m_pressedArrow, -1);
}

TEST_F(HtmlTextInput, EnterPostsWithTheFocusFlagOnly) {
    Make("<link>Weiter</link>");
    MSG key{ctrl.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // Without the flag, Enter is neither consumed nor turned into a command; the single command
    // counted at the end comes from the second call.
    EXPECT_FALSE(ctrl.PreTranslateMessage(&key));
    ctrl.m_focusFlag = 1;
    EXPECT_TRUE(ctrl.PreTranslateMessage(&key));
    EXPECT_EQ(Commands(), 1);
}

} // namespace
