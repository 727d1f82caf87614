// The shared mouse hook: registrations, the hook's life, and the leave message posted to a
// registered control when the pointer (moved by Qt mouse events) leaves it.
#include "ui/hookbutton.h"
#include "window_fixture.h"

namespace {

class MouseHookTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Controls of earlier tests in this process may still be registered.
        while (!GetMouseHookWnds().empty())
            if (!RemoveMouseHookWnd(GetMouseHookWnds().front().hwnd)) break;
    }
    void TearDown() override {
        RemoveMouseHookWnd(static_cast<HWND>(nullptr));
        WindowTest::TearDown();
    }
    // Posted WM_MOUSEMOVE messages (the hook's) that `hwnd` received.
    static std::vector<RecordedMessage> Leaves(const MessageLog& log, HWND hwnd) {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& m : log.Of(hwnd, {WM_MOUSEMOVE}))
            if (m.kind == platform::win::MessageKind::Posted) out.push_back(m);
        return out;
    }
};

TEST_F(MouseHookTest, LeavingPostsOneMoveWithThePointInClientCoordinates) {
    HWND button = Child("Button", "Schalter", BS_OWNERDRAW, {20, 20, 120, 50}, 300);
    HookButton hook;
    ASSERT_TRUE(hook.Attach(300, &parent));
    ASSERT_EQ(GetMouseHookWnds().size(), 1u);
    EXPECT_TRUE(IsMouseHookInstalled());

    MessageLog log;
    MoveTo(button, {10, 10});
    Pump();
    EXPECT_TRUE(Leaves(log, button).empty());
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 1);

    MoveTo(parent.m_hWnd, {200, 150}); // 180, 130 in the button's client coordinates
    Pump();
    MoveTo(parent.m_hWnd, {210, 160}); // still outside: nothing more
    Pump();
    auto leaves = Leaves(log, button);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].wParam, 0u);
    EXPECT_EQ(leaves[0].lParam, MAKELPARAM(180, 130));
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 0);

    // Left of and above the control the coordinates are negative, 16 bits each.
    MoveTo(button, {1, 1});
    MoveTo(parent.m_hWnd, {5, 6});
    Pump();
    leaves = Leaves(log, button);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[1].lParam, MAKELPARAM(WORD(-15), WORD(-14)));
    hook.DestroyWindow();
    EXPECT_TRUE(GetMouseHookWnds().empty()); // unregistered by its own WM_DESTROY
    EXPECT_FALSE(IsMouseHookInstalled());
}

TEST_F(MouseHookTest, AnUnchangedPositionCausesNoWork) {
    HWND button = Child("Button", "", BS_OWNERDRAW, {20, 20, 120, 50}, 301);
    ASSERT_TRUE(AddMouseHookWnd(button));
    MessageLog log;
    MoveTo(parent.m_hWnd, {30, 30}); // inside
    ::MoveWindow(button, 200, 100, 100, 30, TRUE);
    MoveTo(parent.m_hWnd, {30, 30}); // now outside, but the pointer did not move
    Pump();
    EXPECT_TRUE(Leaves(log, button).empty());
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 1);
    MoveTo(parent.m_hWnd, {31, 30});
    Pump();
    EXPECT_EQ(Leaves(log, button).size(), 1u);
}

TEST_F(MouseHookTest, RegistrationsAndTheHooksLife) {
    HWND a = Child("Button", "", BS_OWNERDRAW, {20, 20, 120, 50}, 302);
    HWND b = Child("Button", "", BS_OWNERDRAW, {60, 30, 160, 80}, 303); // overlaps a
    ASSERT_TRUE(AddMouseHookWnd(a));
    ASSERT_TRUE(AddMouseHookWnd(a));
    ASSERT_TRUE(AddMouseHookWnd(b));
    EXPECT_EQ(GetMouseHookWnds().size(), 3u);
    RemoveMouseHookWnd(a); // the first entry of a only
    ASSERT_EQ(GetMouseHookWnds().size(), 2u);
    EXPECT_EQ(GetMouseHookWnds()[0].hwnd, a);
    EXPECT_TRUE(IsMouseHookInstalled());

    MessageLog log;
    MoveTo(parent.m_hWnd, {80, 40}); // inside both
    EXPECT_EQ(GetMouseHookWnds()[0].pointerInside, 1);
    EXPECT_EQ(GetMouseHookWnds()[1].pointerInside, 1);
    MoveTo(parent.m_hWnd, {300, 200});
    Pump();
    EXPECT_EQ(Leaves(log, a).size(), 1u);
    EXPECT_EQ(Leaves(log, b).size(), 1u);

    RemoveMouseHookWnd(a);
    RemoveMouseHookWnd(b);
    EXPECT_FALSE(IsMouseHookInstalled());
    ASSERT_TRUE(AddMouseHookWnd(static_cast<HWND>(nullptr))); // installs the hook, no entry
    EXPECT_TRUE(IsMouseHookInstalled());
    EXPECT_TRUE(GetMouseHookWnds().empty());
    ASSERT_TRUE(AddMouseHookWnd(a));
    RemoveMouseHookWnd(static_cast<HWND>(nullptr)); // all entries
    EXPECT_FALSE(IsMouseHookInstalled());
}

TEST_F(MouseHookTest, AttachFailsWithoutTheItem) {
    HookButton hook;
    EXPECT_FALSE(hook.Attach(999, &parent));
    EXPECT_TRUE(GetMouseHookWnds().empty());
    EXPECT_FALSE(IsMouseHookInstalled());
}

} // namespace
