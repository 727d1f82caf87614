// Tooltips: tools over rectangles and windows, texts given or asked for with TTN_GETDISPINFO,
// showing after the mouse rests, hiding on a press, on TTM_POP and when deactivated.
#include "wintest.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

using namespace wintest;

namespace {

class ToolTipTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0,
                         [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                             if (m != WM_NOTIFY) return std::nullopt;
                             auto* nm = reinterpret_cast<NMTTDISPINFO*>(l);
                             if (nm->hdr.code != TTN_GETDISPINFOA) return std::nullopt;
                             asked.push_back(nm->hdr.idFrom);
                             snprintf(nm->szText, sizeof nm->szText, "Neue Rechnung %u",
                                      unsigned(nm->hdr.idFrom));
                             nm->lpszText = nm->szText;
                             return 0;
                         });
        tip = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
        SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
        Pump();
    }
    void AddTool(UINT_PTR id, RECT r, LPSTR text) {
        TOOLINFO ti{sizeof ti, 0, top, id, r, nullptr, text, 0, nullptr};
        SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&ti));
    }
    void Relay(UINT m, int x, int y) {
        MSG msg{top, m, 0, MAKELPARAM(x, y), 0, {}};
        SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&msg));
    }
    std::string TipText() {
        char buf[200] = {};
        GetWindowText(tip, buf, sizeof buf);
        return buf;
    }
    HWND top = nullptr;
    HWND tip = nullptr;
    std::vector<UINT_PTR> asked;
};

TEST_F(ToolTipTest, ShowsTheToolUnderTheRestingMouse) {
    char text[] = "Drucken";
    AddTool(1, {0, 0, 50, 30}, text);
    AddTool(2, {60, 0, 110, 30}, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    Relay(WM_MOUSEMOVE, 10, 10);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_EQ(TipText(), "Drucken");
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_GE(r.top, 50 + 10) << "below the mouse";
    // Moving inside the same tool keeps it; onto the next tool asks its window for the text.
    Relay(WM_MOUSEMOVE, 12, 11);
    EXPECT_TRUE(IsWindowVisible(tip));
    Relay(WM_MOUSEMOVE, 70, 10);
    EXPECT_FALSE(IsWindowVisible(tip));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_EQ(TipText(), "Neue Rechnung 2");
    EXPECT_EQ(asked, std::vector<UINT_PTR>{2});
    // A press hides it, and it stays hidden while the mouse stays on the tool.
    Relay(WM_LBUTTONDOWN, 70, 10);
    EXPECT_FALSE(IsWindowVisible(tip));
    Relay(WM_MOUSEMOVE, 71, 10);
    Pump();
    QTest::qWait(50);
    EXPECT_FALSE(IsWindowVisible(tip));
    // Off every tool: nothing.
    Relay(WM_MOUSEMOVE, 200, 200);
    QTest::qWait(50);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(ToolTipTest, DeactivatingPoppingAndDeletingTools) {
    char a[] = "A", b[] = "Zur\xFC"
                          "ck";
    AddTool(1, {0, 0, 50, 30}, a);
    Relay(WM_MOUSEMOVE, 10, 10);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    SendMessage(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip));

    // The bar's rebuild: deactivate, delete tools 1..n, add again, activate.
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    TOOLINFO del{sizeof del, 0, top, 1, {}, nullptr, nullptr, 0, nullptr};
    SendMessage(tip, TTM_DELTOOL, 0, LPARAM(&del));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    AddTool(1, {0, 0, 50, 30}, b);
    Relay(WM_MOUSEMOVE, 200, 200);
    Relay(WM_MOUSEMOVE, 10, 10);
    QTest::qWait(50);
    EXPECT_FALSE(IsWindowVisible(tip)) << "inactive";
    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    Relay(WM_MOUSEMOVE, 200, 200);
    Relay(WM_MOUSEMOVE, 10, 10);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_EQ(TipText(), "Zur\xFC"
                         "ck");
    // A new text for the shown tool shows at once.
    char c[] = "Weiter";
    TOOLINFO up{sizeof up, 0, top, 1, {}, nullptr, c, 0, nullptr};
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, LPARAM(&up));
    EXPECT_EQ(TipText(), "Weiter");
    EXPECT_EQ(SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
}

TEST_F(ToolTipTest, SubclassedWindowToolsNeedNoRelay) {
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {100, 100, 200, 150}, 7);
    char text[] = "Kind";
    TOOLINFO ti{sizeof ti, TTF_IDISHWND | TTF_SUBCLASS, top, UINT_PTR(child), {}, nullptr, text, 0, nullptr};
    SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&ti));
    Pump();
    // A move as Qt delivers it to the child (QTest's cursor moves are skipped when the cursor is
    // already there).
    QWidget* w = Client(child);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_EQ(TipText(), "Kind");
}

// A tip at the screen's right edge moves left, one at its bottom goes above the mouse: all of
// "Info" stays on the screen.
TEST_F(ToolTipTest, TipsStayInsideTheScreen) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    MoveWindow(top, work.right() - 60, work.bottom() - 40, 60, 40, TRUE);
    char text[] = "Info zum Programm";
    AddTool(1, {0, 0, 60, 40}, text);
    Pump();
    Relay(WM_MOUSEMOVE, 50, 30);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_LE(r.right, work.right() + 1);
    EXPECT_LE(r.bottom, work.bottom() + 1);
    EXPECT_GE(r.left, work.left());
    EXPECT_LT(r.bottom, work.bottom() - 40 + 30) << "above the mouse";
    EXPECT_GT(r.right - r.left, 60) << "the whole text";
}

} // namespace
