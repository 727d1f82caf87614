// The line control, the text panel and the single-line edit: what they draw and where.
#include "platform/win/window.h"
#include "recorded.h"
#include "tests/resources/testresource.h"
#include "ui/linectrl.h"
#include "ui/singlelineedit.h"
#include "ui/textwnd.h"

#include "platform/win/menu.h"
#include <QTimer>

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The axis follows the longer side and the line sits at half the shorter one in whole pixels: 6 /
// 2 = 3 for both 148x6 and 6x50. A square counts as wide, so 10x10 gives a horizontal line at y =
// 5.
TEST(LineCtrl, DrawsThroughTheMiddleAcrossTheLongerSide) {
    struct Case {
        int w, h;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {148, 6, "MoveTo(0,3)", "LineTo(148,3)"},
        {6, 50, "MoveTo(3,0)", "LineTo(3,50)"},
        {10, 10, "MoveTo(0,5)", "LineTo(10,5)"}, // square: horizontal
    };
    for (const Case& c : cases) {
        // A new canvas for each case keeps the recorded calls and pixels of one size out of the
        // next. 200x60 holds the widest (148) and the tallest (50) case.
        RecordingCanvas canvas(200, 60);
        CLineCtrl line;
        line.m_backColor = 0xF0F0F0;
        line.m_lineColor = 0x404040;
        line.m_thickness = 1;
        line.Paint(canvas.dc, RECT{0, 0, c.w, c.h});
        EXPECT_EQ(canvas.Calls("MoveTo"), std::vector<std::string>{c.from}) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.Calls("LineTo"), std::vector<std::string>{c.to});
        // The line's own pixels are never painted over with the background.
        int x = c.w > c.h || c.w == c.h ? 1 : c.w / 2, y = c.w >= c.h ? c.h / 2 : 1;
        EXPECT_EQ(canvas.dc->GetPixel(x, y), 0x404040u);
        // The second probe lies beside the line, at (1,0) for 148x6 and at (0,1) for 6x50, so a
        // line of thickness 1 has to leave it in the background colour.
        EXPECT_EQ(canvas.dc->GetPixel(c.w >= c.h ? 1 : 0, c.w >= c.h ? 0 : 1), 0xF0F0F0u);
    }
}

TEST(TextWnd, IconAtTheMarginAndTextNineteenPixelsRight) {
    RecordingCanvas canvas(200, 24);
    EnsureMarkupGuiApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
    CTextWnd panel;
    ASSERT_TRUE(
        panel.Create("Hinweis", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 24), &parent, 9));
    panel.SetImageList(IDB_CHECKS);
    // Index 2 is drawn below, so the list needs at least three images.
    ASSERT_GT(panel.m_icons.GetImageCount(), 2);
    panel.m_iconIndex = 2;
    panel.Paint(canvas.dc, RECT{0, 0, 200, 24});
    EXPECT_EQ(canvas.Calls("ImageList_Draw"), std::vector<std::string>{"ImageList_Draw(2,3,4,0x1)"});
    auto texts = canvas.Calls("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // The text rectangle is the client inset by 3 pixels at the sides and 1 at top and bottom: 200
    // - 3 = 197 and 24 - 1 = 23. The icon then pushes the left edge from 3 to 3 + 19 = 22.
    EXPECT_EQ(texts[0],
              Format("DrawText(\"Hinweis\",22,1,197,23,0x%X)", DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    // Word wrap, no icon: the text starts at the margin.
    canvas.Clear();
    // An index of -1 stands for no icon, so the left edge goes back to 3. Wrapping replaces the
    // single-line and vertical-centring flags with DT_WORDBREAK, while DT_NOPREFIX stays and an
    // ampersand is still drawn as it is.
    panel.m_iconIndex = -1;
    panel.m_wordWrap = 1;
    panel.Paint(canvas.dc, RECT{0, 0, 200, 24});
    EXPECT_EQ(canvas.Calls("DrawText").front(),
              Format("DrawText(\"Hinweis\",3,1,197,23,0x%X)", DT_WORDBREAK | DT_NOPREFIX));
    panel.DestroyWindow();
    parent.DestroyWindow();
}

// The text panel's context menu opens the first popup of its menu resource; the command goes
// to the top-level window.
TEST(TextWnd, ContextMenuCommandsGoToTheTopLevelWindow) {
    EnsureMarkupGuiApp();
    struct Top : CWnd {
        std::vector<int> commands;
        // Logs the command before the base class handles it. LOWORD keeps the command id and drops
        // the notification code in the high word.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                             nullptr));
    // This window stands between the panel and the top-level one, so the test can tell a command
    // sent to the top from one sent to the panel's direct parent.
    CWnd inner;
    ASSERT_TRUE(
        inner.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &top, 3));
    CTextWnd panel;
    ASSERT_TRUE(
        panel.Create("Hinweis", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 200, 24), &inner, 9));
    bool opened = false;
    panel.m_contextMenu = IDR_DEMO_MENU;
    // Queued before the menu is opened, because SendMessage below does not return until the menu
    // has closed. The callback runs inside the menu's own loop.
    QTimer::singleShot(0, [&] {
        opened = !platform::win::OpenMenuWindows().empty();
        QWidget* popup = platform::win::FrameWidgetOf(platform::win::OpenMenuWindows().back());
        QTest::keyClick(popup, Qt::Key_N); // "&Neu": a plain menu keeps its mnemonics
    });
    // Closes the menu after four seconds if the key did not, so the test cannot hang. It captures
    // nothing and may therefore fire after the test has returned.
    QTimer::singleShot(4000, [] { EndMenu(); });
    panel.SendMessage(WM_CONTEXTMENU, WPARAM(panel.m_hWnd), MAKELPARAM(20, 20));
    EXPECT_TRUE(opened);
    // The command may still be waiting in the queue when the menu closes. Dispatching the queued
    // WM_COMMAND messages brings it to the WindowProc above before the list is compared.
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_EQ(top.commands, std::vector<int>{ID_DEMO_NEW});
    panel.DestroyWindow();
    inner.DestroyWindow();
    top.DestroyWindow();
}

// The edit's client area is one text line high and centred, however often the frame is
// recomputed; an edit exactly one line high keeps its client area.
TEST(SingleLineEdit, CentresOneTextLineInATallEdit) {
    EnsureMarkupGuiApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    for (int lines : {1, 2, 3}) {
        SingleLineEdit edit;
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), &parent, 4));
        int text = edit.MeasureTextHeight();
        ASSERT_GT(text, 0);
        RECT before{};
        edit.MoveWindow(10, 10, 150, 10, FALSE);
        RECT window{};
        edit.GetWindowRect(&window);
        // The frame the control has without us.
        edit.GetClientRect(&before);
        // A client rectangle starts at 0, so its bottom is its height, and the difference is the
        // top and bottom border together.
        int frame = (window.bottom - window.top) - before.bottom;
        int height = text * lines + frame;
        // The second round sets the same size again with SWP_FRAMECHANGED, which makes Windows
        // recompute the client area. An inset added to the previous one would show up here.
        for (int round = 0; round < 2; ++round) {
            edit.SetWindowPos(nullptr, 10, 10, 150, height, SWP_NOZORDER | SWP_FRAMECHANGED);
            RECT client{};
            edit.GetClientRect(&client);
            POINT origin{0, 0};
            edit.ClientToScreen(&origin);
            edit.GetWindowRect(&window);
            EXPECT_EQ(client.bottom, text) << lines << " lines, round " << round;
            // Half of the spare height goes above the text. With a 15-pixel line and a 2-pixel
            // frame, three lines give (45 - 15) / 2 = 15, so the client starts 1 + 15 = 16 below
            // the window's top; one line gives an inset of 0.
            int inset = (text * lines - text) / 2;
            EXPECT_EQ(origin.y - window.top, frame / 2 + inset) << lines << " lines";
            EXPECT_EQ(client.right, 150 - frame) << lines << " lines";
        }
        edit.DestroyWindow();
    }
    parent.DestroyWindow();
}

} // namespace
