// The button bar: its buttons from the caption, their layout (menus, right alignment), the
// look of hot, pressed, checked and disabled buttons, and what a click posts.
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "recorded.h"
#include "tests/resources/testresource.h"
#include "ui/buttonbar.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Notes the commands that buttons post. Those carry an lParam of 0, while a control's own
// notification carries its window handle there and is passed over.
class BarParent : public CWnd {
public:
    std::vector<int> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && lParam == 0) commands.push_back(int(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A bar in a real parent window, painted onto a canvas that records the drawing calls.
struct Bar {
    BarParent parent;
    CButtonBar bar;
    RecordingCanvas canvas{500, 24};
    explicit Bar(const char* caption, int width = 500) {
        EnsureMarkupGuiApp();
        parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 50, 50, width + 20, 60,
                        nullptr, nullptr);
        bar.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, width, 24), &parent, 7);
        // Splits the caption into buttons. Their rectangles come only with the layout in Paint, so
        // both must run before Centre, Click or Width are used.
        bar.SetButtons();
        Paint();
    }
    ~Bar() {
        // The child goes first, while its parent still exists.
        bar.DestroyWindow();
        parent.DestroyWindow();
    }
    void Paint() {
        // Drops the calls of earlier paints, so a test counts those of the latest one only.
        canvas.Clear();
        RECT c{};
        bar.GetClientRect(&c);
        bar.Paint(canvas.dc, c);
    }
    POINT Centre(int i) const {
        const RECT& r = bar.m_rects[i];
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The mouse messages are sent and handled at once, but the command is posted. It waits in the
    // queue until the loop here takes it out and hands it to the parent.
    void Click(int i) {
        POINT p = Centre(i);
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        MSG msg{};
        while (::PeekMessage(&msg, parent.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    int Width(int i) const { return bar.m_rects[i].right - bar.m_rects[i].left; }
};

TEST(ButtonBar, ButtonsFromTheCaption) {
    CString caption;
    // 25 parts for a bar that holds 20: the last five are dropped. The second part's tag makes it
    // bold and is cut from its text.
    for (int i = 1; i <= 25; ++i) caption += (i == 1 ? "" : "|") + CString(i == 2 ? "<B>Fett" : "Teil");
    Bar b(caption);
    EXPECT_EQ(b.bar.m_count, 20);
    EXPECT_EQ(b.bar.m_texts[1], CString("Fett"));
    EXPECT_EQ(b.bar.m_bold[1], 1);
    EXPECT_EQ(b.bar.m_bold[0], 0);
    CString rest;
    b.bar.GetWindowText(rest);
    EXPECT_TRUE(rest.IsEmpty());
    b.bar.SetButtons(); // the caption is used up: nothing changes
    EXPECT_EQ(b.bar.m_count, 20);
}

TEST(ButtonBar, LayoutWithMenusAndRightAlignment) {
    Bar b("Neu|Neu|Suchen");
    EXPECT_EQ(b.Width(0), b.Width(1));
    EXPECT_EQ(b.bar.m_rects[1].left, b.bar.m_rects[0].right + 1);
    b.bar.m_menuIds[1] = IDR_DEMO_MENU;
    // The fields are set directly, so the flag must be raised too, or Paint would keep the old
    // rectangles.
    b.bar.m_layoutNeeded = 1;
    b.Paint();
    // A button with a menu is 16 pixels wider than one of the same text without.
    EXPECT_EQ(b.Width(1), b.Width(0) + 16);
    int total = b.Width(0) + b.Width(1) + b.Width(2);
    RECT before = b.bar.m_rects[0];
    b.bar.m_alignment = 2;
    b.bar.m_layoutNeeded = 1;
    b.Paint();
    // With a total of 300 the shift is 500 - 303 - 1 = 196; the buttons and their two gaps take
    // 302, so the last one ends at 498.
    int shift = 500 - (0 + total + 3) - 1;
    EXPECT_EQ(b.bar.m_rects[0].left, before.left + shift);
    EXPECT_EQ(b.bar.m_rects[2].right, 500 - 2);
}

TEST(ButtonBar, LooksByState) {
    Bar b("Eins|Zwei|Drei");
    b.bar.m_commands[0] = 501;
    b.bar.m_hot = 0;
    b.bar.m_checked[1] = 1;
    b.bar.m_disabled[2] = 1;
    b.bar.m_hot = 0;
    b.Paint();
    auto fills = b.canvas.Calls("SetBkColor(0xE3F3F7)");
    EXPECT_EQ(fills.size(), 2u); // the hot and the checked button, never the disabled one
    auto frames = b.canvas.Calls("Rectangle");
    ASSERT_EQ(frames.size(), 1u); // the checked button only
    const RECT& r = b.bar.m_rects[1];
    EXPECT_EQ(frames[0], Format("Rectangle(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom));
    auto texts = DrawnTexts(b.canvas.Calls());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].color, "0x9DADB1");
    EXPECT_EQ(b.canvas.Calls("ImageList_Draw").size(), 1u); // the check mark of button 1
}

TEST(ButtonBar, ClicksPostCommandsMenusOpenOnThePress) {
    Bar b("Speichern|Gesperrt|Mehr");
    b.bar.m_commands[0] = 601;
    // The disabled button has a command as well, so its absence from the list shows that the state
    // held it back.
    b.bar.m_commands[1] = 602;
    b.bar.m_disabled[1] = 1;
    b.bar.m_commands[2] = 603;
    b.bar.m_menuIds[2] = IDR_DEMO_MENU;
    b.bar.m_layoutNeeded = 1;
    b.Paint();
    b.Click(0);
    b.Click(1);
    EXPECT_EQ(b.parent.commands, std::vector<int>{601});
    bool opened = false;
    // The menu runs its own loop within the press, and Click does not return before it closes. The
    // timer must therefore be set first; it fires in that loop and ends the menu.
    QTimer::singleShot(0, [&] {
        opened = !platform::win::OpenMenuWindows().empty();
        if (opened) EndMenu();
    });
    b.Click(2);
    EXPECT_TRUE(opened);
    EXPECT_EQ(b.parent.commands, std::vector<int>{601}); // the menu button posted nothing
    // The closed menu must leave no button pressed (-1) and the mouse free, or the bar would go on
    // taking input meant for others.
    EXPECT_EQ(b.bar.m_pressed, -1);
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
