// Input driven through Qt events: clicks, double clicks, keys, focus, capture, key state and the
// mouse hook.
#include "platform/win/qtbridge.h"
#include "wintest.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

using namespace wintest;

namespace {

// Common windows for the tests. Many expected coordinates come from this layout: top starts at
// (100, 100) on screen, child at (10, 10) inside it, and the border adds 1, so the child's client
// area begins at (111, 111) on screen and at (11, 11) in top.
class InputTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 400, 300});
        child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, top, {10, 10, 110, 60}, 3);
        // Creation and showing raise events of their own. Handling them here keeps them out of the
        // recorders that the tests start later.
        Pump();
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

// The messages that count in the click test. What else the windows receive is filtered out before
// the order is compared.
const std::set<UINT> kMouse = {WM_NCHITTEST,     WM_SETCURSOR,   WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                               WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU};

// The one conversion of Qt mouse events that the widgets, the mouse hook and the tooltip use.
TEST(MouseMessageOf, EveryEventAndButton) {
    // The doubleClicks column tells whether the receiving window wants double clicks. Without it
    // the second press must become an ordinary button-down, as the last row shows, while for the
    // right button's release it makes no difference.
    const struct {
        const char* name;
        QEvent::Type type;
        Qt::MouseButton button;
        bool doubleClicks;
        UINT message;
    } cases[] = {
        {"move", QEvent::MouseMove, Qt::NoButton, false, WM_MOUSEMOVE},
        {"left down", QEvent::MouseButtonPress, Qt::LeftButton, false, WM_LBUTTONDOWN},
        {"left up", QEvent::MouseButtonRelease, Qt::LeftButton, false, WM_LBUTTONUP},
        {"right down", QEvent::MouseButtonPress, Qt::RightButton, false, WM_RBUTTONDOWN},
        {"right up", QEvent::MouseButtonRelease, Qt::RightButton, true, WM_RBUTTONUP},
        {"middle down", QEvent::MouseButtonPress, Qt::MiddleButton, false, WM_MBUTTONDOWN},
        {"left double click", QEvent::MouseButtonDblClick, Qt::LeftButton, true, WM_LBUTTONDBLCLK},
        {"right double click", QEvent::MouseButtonDblClick, Qt::RightButton, true, WM_RBUTTONDBLCLK},
        {"double click as a second down", QEvent::MouseButtonDblClick, Qt::LeftButton, false, WM_LBUTTONDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMouseEvent e(c.type, QPointF(3, 4), QPointF(3, 4), c.button, c.button, Qt::NoModifier);
        EXPECT_EQ(platform::win::MouseMessageOf(&e, c.doubleClicks), c.message);
    }
    QEvent other(QEvent::Enter);
    // Zero means that the event has no mouse message.
    EXPECT_EQ(platform::win::MouseMessageOf(&other, true), 0u);
}

TEST_F(InputTest, AClickSendsHitTestCursorAndButtonMessagesInClientCoordinates) {
    Recorder rec;
    QTest::mouseClick(Client(child), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    // The child has a 1-pixel border: client (5, 7) is (6, 8) in the window, (116, 118) on screen.
    LPARAM screen = MAKELPARAM(100 + 10 + 1 + 5, 100 + 10 + 1 + 7);
    // Hit test and cursor query come before the button message, once for the press and again for
    // the release. WM_NCHITTEST carries screen coordinates, the button messages client
    // coordinates. Their wParam describes the state after the event: MK_LBUTTON is set for the
    // press and gone for the release, while MK_SHIFT stays because the modifier is held
    // throughout. Rows without values check just the window and the message.
    EXPECT_TRUE(
        Sequence(rec.Only(kMouse),
                 {
                     {child, WM_MOUSEMOVE, kOptional},
                     {child, WM_NCHITTEST, false, 0, screen},
                     {child, WM_SETCURSOR, false, WPARAM(child), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
                     // DefWindowProc asks the parent first
                     {top, WM_SETCURSOR, false, WPARAM(child)},
                     {child, WM_LBUTTONDOWN, false, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 7)},
                     {child, WM_NCHITTEST},
                     {child, WM_SETCURSOR},
                     {top, WM_SETCURSOR},
                     {child, WM_LBUTTONUP, false, MK_SHIFT, MAKELPARAM(5, 7)},
                 }));
}

// The same Qt events go to two windows of different classes, and the third message alone may
// differ: a second button-down for child, a double click for the window of class ZTestDbl.
TEST_F(InputTest, DoubleClicksNeedTheClassStyle) {
    HWND dbl = MakeWindow(WS_CHILD | WS_VISIBLE, top, {150, 10, 200, 60}, 4, {}, 0, "ZTestDbl");
    struct Case {
        HWND hwnd;
        UINT second;
    };
    for (Case c : {Case{child, WM_LBUTTONDOWN}, Case{dbl, WM_LBUTTONDBLCLK}}) {
        Recorder rec;
        // Qt's order for a double click: press, release, double click, release.
        QWidget* w = Client(c.hwnd);
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
        // From here on dbl names the event and hides the window of that name. The window is still
        // reached through c.hwnd.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &dbl);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(Sequence(
            rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            {{c.hwnd, WM_LBUTTONDOWN}, {c.hwnd, WM_LBUTTONUP}, {c.hwnd, c.second}, {c.hwnd, WM_LBUTTONUP}}));
    }
}

// The menu request follows the release and carries screen coordinates: 111 + 2 = 113. When it
// moves on to the parent, wParam still names the child, so the parent can tell where the click
// happened.
TEST_F(InputTest, RightButtonUpAsksForTheContextMenuUpTheParentChain) {
    Recorder rec;
    QTest::mouseClick(Client(child), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Sequence(rec.Only({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}),
                         {{child, WM_RBUTTONDOWN},
                          {child, WM_RBUTTONUP},
                          {child, WM_CONTEXTMENU, false, WPARAM(child), MAKELPARAM(113, 113)},
                          {top, WM_CONTEXTMENU, false, WPARAM(child)}}));
}

TEST_F(InputTest, TransparentHitTestPassesTheClickToTheParent) {
    // Returning nullopt leaves a message to its normal handling, so the hit test is the one answer
    // this handler changes.
    SetHandler(child, [](HWND, UINT m, WPARAM, LPARAM) {
        return m == WM_NCHITTEST ? std::optional<LRESULT>(HTTRANSPARENT) : std::nullopt;
    });
    Recorder rec;
    QTest::mousePress(Client(child), Qt::LeftButton, {}, QPoint(4, 4));
    auto rows = rec.Only({WM_LBUTTONDOWN});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].hwnd, top);
    // The point is converted for the window that really gets the message: (4, 4) in the child is
    // 10 + 1 + 4 = 15 in top, both across and down.
    EXPECT_EQ(rows[0].l, MAKELPARAM(15, 15));
    // Pairs the press, so that no button counts as held when the next test starts.
    QTest::mouseRelease(Client(child), Qt::LeftButton, {}, QPoint(4, 4));
}

TEST_F(InputTest, CaptureTakesAllMouseMessages) {
    HWND other = MakeWindow(WS_CHILD | WS_VISIBLE, top, {150, 10, 200, 60}, 4);
    // SetCapture returns the previous holder, here none.
    EXPECT_EQ(SetCapture(child), nullptr);
    Recorder rec;
    QTest::mouseClick(Client(other), Qt::LeftButton, {}, QPoint(1, 1));
    auto rows = rec.Only({WM_LBUTTONDOWN, WM_NCHITTEST});
    // The click yields a single row although WM_NCHITTEST is in the filter too: under capture the
    // target is already known, and no hit test is sent.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].hwnd, child);
    // (151, 11) in the parent is (140, 0) in the child's client area.
    EXPECT_EQ(rows[0].l, MAKELPARAM(140, 0));
    rec.Clear();
    // The window that loses the capture is told who takes it, in lParam. After ReleaseCapture
    // nobody does, so the same message carries 0.
    EXPECT_EQ(SetCapture(other), child);
    EXPECT_TRUE(
        Sequence(rec.Only({WM_CAPTURECHANGED}), {{child, WM_CAPTURECHANGED, false, 0, LPARAM(other)}}));
    rec.Clear();
    ReleaseCapture();
    EXPECT_TRUE(Sequence(rec.Only({WM_CAPTURECHANGED}), {{other, WM_CAPTURECHANGED, false, 0, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// A modal box disables its owner: no click, move or key reaches the owner or a window inside
// it, whether a window inside held the capture when the box opened (a command bar's item that
// takes it while hovered, whose click opened the box) or took it while the box runs. The box's
// own button still takes its click, and the owner takes clicks again once the box is answered.
TEST_F(InputTest, NoInputReachesTheOwnerOfAModalBox) {
    const std::set<UINT> kInput = {WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                                   WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_KEYDOWN,
                                   WM_KEYUP,         WM_CHAR,        WM_MOUSEWHEEL};
    const struct {
        const char* name;
        bool captureWhileOpen;
    } cases[] = {{"capture held when the box opened", false}, {"capture taken while the box runs", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Behaves like a hovered item: a mouse move takes the capture unless the window has it
        // already. The move below triggers it, so the box opens while the child holds the capture.
        SetHandler(child, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_MOUSEMOVE && GetCapture() != h) SetCapture(h);
            return std::nullopt;
        });
        QTest::mouseMove(Client(child), QPoint(5, 5));
        ASSERT_EQ(GetCapture(), child);
        std::vector<Row> reached;
        // Starts as child rather than null, so that the check after the box fails if the timer's
        // code never ran.
        HWND captureInBox = child;
        // MessageBox returns only once the box is answered, so the input has to come from inside
        // its event loop. The timer is set before the call and fires there. The locals taken by
        // reference are still alive at that point, because this function is waiting in MessageBox.
        QTimer::singleShot(0, [&] {
            const HWND box = GetActiveWindow();
            captureInBox = GetCapture();
            // Opening the box has taken the capture away. In the second case the child takes it
            // back, and must still get nothing.
            if (c.captureWhileOpen) SetCapture(child);
            Recorder rec;
            QTest::mouseMove(Client(child), QPoint(20, 20));
            QTest::mouseClick(Client(child), Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseClick(Client(top), Qt::LeftButton, {}, QPoint(200, 150));
            // Client area and frame are separate Qt widgets, so blocking one would not prove that
            // the other is blocked. The keys below go to both for the same reason.
            QTest::mouseClick(platform::win::FrameWidgetOf(top), Qt::LeftButton, {}, QPoint(200, 150));
            for (QWidget* w : {Client(child), Client(top), platform::win::FrameWidgetOf(top)})
                for (Qt::Key key : {Qt::Key_F1, Qt::Key_A}) QTest::keyClick(w, key);
            QTest::keyClick(platform::win::FrameWidgetOf(top), Qt::Key_N, Qt::ControlModifier);
            // Rows of the box itself are expected and left out. Only those of the owner and its
            // child count as leaks.
            for (const Row& r : rec.Only(kInput))
                if (r.hwnd == top || r.hwnd == child) reached.push_back(r);
            QTest::mouseClick(Client(GetDlgItem(box, IDOK)), Qt::LeftButton, {}, QPoint(3, 3));
            // If the box is still open it has to be ended here, or MessageBox would never return
            // and the test would hang. IDCANCEL then makes the comparison with IDOK fail.
            if (IsWindowVisible(box)) EndDialog(box, IDCANCEL); // the click went elsewhere
        });
        EXPECT_EQ(MessageBox(top, "Die Datei wurde erstellt.", "Titel", MB_OKCANCEL), IDOK);
        EXPECT_EQ(captureInBox, nullptr);
        EXPECT_TRUE(reached.empty()) << Describe(reached);
        // The handler goes first: while it is installed, the next mouse move would take the
        // capture again. Without the release, the following case would not start from a clean
        // state.
        SetHandler(child, {});
        ReleaseCapture();
        Recorder after;
        // Proves that disabling the owner was undone, for the mouse and for the keyboard.
        QTest::mouseClick(Client(child), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClick(Client(child), Qt::Key_A);
        EXPECT_TRUE(Sequence(after.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}),
                             {{child, WM_LBUTTONDOWN}, {child, WM_LBUTTONUP}, {child, WM_KEYDOWN}}));
    }
}

TEST_F(InputTest, KeysBecomeKeyDownCharAndKeyUpForTheWindow) {
    Recorder rec;
    QTest::keyClick(Client(child), Qt::Key_A);
    QTest::keyClick(Client(child), Qt::Key_Tab);
    QTest::keyClick(Client(child), Qt::Key_Left);
    QTest::keyClick(Client(child), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Client(child), Qt::Key_Delete);
    // WM_CHAR comes between key-down and key-up, and only for keys that make a character: Left and
    // Delete have none. Ctrl+A makes the control character 1, which is 'A' (65) minus 64. The key
    // code is 'A' with and without Ctrl, while the character of the plain key is the lower-case
    // 'a'. The rows for the Ctrl key itself are optional.
    EXPECT_TRUE(
        Sequence(rec.Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR}), {
                                                                {child, WM_KEYDOWN, false, 'A'},
                                                                {child, WM_CHAR, false, 'a'},
                                                                {child, WM_KEYUP, false, 'A'},
                                                                {child, WM_KEYDOWN, false, VK_TAB},
                                                                {child, WM_CHAR, false, '\t'},
                                                                {child, WM_KEYUP, false, VK_TAB},
                                                                {child, WM_KEYDOWN, false, VK_LEFT},
                                                                {child, WM_KEYUP, false, VK_LEFT},
                                                                {child, WM_KEYDOWN, kOptional, VK_CONTROL},
                                                                {child, WM_KEYDOWN, false, 'A'},
                                                                {child, WM_CHAR, false, 1},
                                                                {child, WM_KEYUP, false, 'A'},
                                                                {child, WM_KEYUP, kOptional, VK_CONTROL},
                                                                {child, WM_KEYDOWN, false, VK_DELETE},
                                                                {child, WM_KEYUP, false, VK_DELETE},
                                                            }));
}

// A window manager may map and focus a dialog the program has already destroyed (a progress
// dialog that lived a few milliseconds); its widgets live on until the event loop deletes them,
// and a key the toolkit gives them belongs to the focus window.
TEST_F(InputTest, AKeyThatReachesADestroyedWindowGoesToTheFocusWindow) {
    HWND gone = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {500, 100, 600, 200});
    Pump();
    // A QPointer turns null when its widget is deleted, so the assertion after DestroyWindow can
    // tell whether the widgets outlive their window.
    QPointer<QWidget> client = Client(gone);
    QPointer<QWidget> frame = platform::win::FrameWidgetOf(gone);
    // The focus has to be on a living window before the other is destroyed, since that is where
    // the keys are expected.
    SetFocus(child);
    DestroyWindow(gone);
    // No events may be pumped between DestroyWindow and the key clicks: that could delete the
    // widgets, and there would be nothing left to send keys to.
    ASSERT_TRUE(client && frame);
    Recorder rec;
    QTest::keyClick(client, Qt::Key_Return);
    QTest::keyClick(frame, Qt::Key_A);
    EXPECT_TRUE(Sequence(rec.Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR}), {
                                                                        {child, WM_KEYDOWN, false, VK_RETURN},
                                                                        {child, WM_CHAR, false, '\r'},
                                                                        {child, WM_KEYUP, false, VK_RETURN},
                                                                        {child, WM_KEYDOWN, false, 'A'},
                                                                        {child, WM_CHAR, false, 'a'},
                                                                        {child, WM_KEYUP, false, 'A'},
                                                                    }));
}

TEST_F(InputTest, AltKeysAreSystemKeysAndUmlautsArriveAs1252) {
    Recorder rec;
    QTest::keyClick(Client(child), Qt::Key_X, Qt::AltModifier);
    // The event brings its own text, U+00FC, which is the single byte 0xFC in code page 1252.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, QString(QChar(0xFC)));
    QCoreApplication::sendEvent(Client(child), &press);
    // WM_KEYDOWN is in the filter but not in the list: with Alt the key-down arrives as
    // WM_SYSKEYDOWN instead, and the umlaut shows up through its character alone.
    EXPECT_TRUE(Sequence(rec.Only({WM_SYSKEYDOWN, WM_SYSCHAR, WM_CHAR, WM_KEYDOWN}),
                         {{child, WM_SYSKEYDOWN, kOptional, VK_MENU},
                          {child, WM_SYSKEYDOWN, false, 'X'},
                          {child, WM_SYSCHAR, kOptional, 'x'},
                          {child, WM_CHAR, false, 0xFC}}));
}

// The hook is a plain function without a context argument, so the test switches it through this
// global. While it is false, the hook lets all messages pass.
bool g_swallowKeys = false;
bool SwallowKeyDowns(MSG* msg) {
    return g_swallowKeys && msg->message == WM_KEYDOWN;
}

// Swallowing the key-down must also suppress the WM_CHAR made from it, or a key handled as a
// shortcut would still type a character. The key-up is not swallowed and arrives as usual.
TEST_F(InputTest, APreTranslatedKeyDownMakesNoCharacter) {
    platform::win::SetPreTranslateHook(SwallowKeyDowns);
    g_swallowKeys = true;
    Recorder rec;
    QTest::keyClick(Client(child), Qt::Key_Return);
    // Flag and hook both outlive the fixture, so they are put back by hand.
    g_swallowKeys = false;
    platform::win::SetPreTranslateHook(nullptr);
    EXPECT_TRUE(Sequence(rec.Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR}), {{child, WM_KEYUP, false, VK_RETURN}}));
}

TEST_F(InputTest, FocusChangesSendKillFocusThenSetFocus) {
    HWND other = MakeWindow(WS_CHILD | WS_VISIBLE, top, {150, 10, 200, 60}, 4);
    SetFocus(child);
    Recorder rec;
    // SetFocus returns the window that had the focus. Each message names the other party:
    // WM_KILLFOCUS the window that gains the focus, WM_SETFOCUS the one that loses it.
    EXPECT_EQ(SetFocus(other), child);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_TRUE(
        Sequence(rec.Only({WM_SETFOCUS, WM_KILLFOCUS}),
                 {{child, WM_KILLFOCUS, false, WPARAM(other)}, {other, WM_SETFOCUS, false, WPARAM(child)}}));
    // The focus lies in a child, but the active window is its top-level window.
    EXPECT_EQ(GetActiveWindow(), top);
    // A disabled window (or one inside a disabled window) cannot take the focus.
    EnableWindow(child, FALSE);
    EXPECT_EQ(SetFocus(child), nullptr);
    EXPECT_EQ(GetFocus(), other);
    // Disabling the focus window takes the focus away; destroying it forgets it.
    rec.Clear();
    // The focus is lost before WM_ENABLE arrives, and wParam 0 says that no other window receives
    // it.
    EnableWindow(other, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(Sequence(rec.Only({WM_KILLFOCUS, WM_ENABLE}),
                         {{other, WM_KILLFOCUS, false, 0}, {other, WM_ENABLE, false, FALSE}}));
    // Enabled again first, because a disabled window would refuse the focus and the destruction
    // below would then test nothing.
    EnableWindow(other, TRUE);
    SetFocus(other);
    DestroyWindow(other);
    EXPECT_EQ(GetFocus(), nullptr);
}

// GetKeyState packs two facts: bit 0x8000 is set while the key is down, and bit 1 flips with each
// press and keeps its value after the release.
TEST_F(InputTest, KeyStateFollowsTheEvents) {
    QTest::keyPress(Client(child), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    QTest::keyRelease(Client(child), Qt::Key_Shift);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // The toggle bit depends on earlier presses of the key, so the test compares it with its
    // former value and not with a fixed one.
    SHORT before = GetKeyState('Q');
    QTest::keyClick(Client(child), Qt::Key_Q);
    EXPECT_FALSE(GetKeyState('Q') & 0x8000);
    EXPECT_NE(GetKeyState('Q') & 1, before & 1); // toggled
    QTest::mousePress(Client(child), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    QTest::mouseRelease(Client(child), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

// A hook procedure gets no user pointer, so its log and the handle it needs for CallNextHookEx are
// global.
struct HookLog {
    std::vector<std::pair<UINT, POINT>> events;
    HHOOK hook = nullptr;
} g_hookLog;

LRESULT CALLBACK LoggingHook(int code, WPARAM w, LPARAM l) {
    auto* mhs = reinterpret_cast<MOUSEHOOKSTRUCT*>(l);
    // With a negative code a hook must not process the event, only pass it on.
    if (code >= 0) g_hookLog.events.push_back({UINT(w), mhs->pt});
    return CallNextHookEx(g_hookLog.hook, code, w, l);
}

TEST_F(InputTest, TheMouseHookSeesMouseEventsInScreenCoordinates) {
    // Clears what an earlier run in the same process may have logged.
    g_hookLog = {};
    g_hookLog.hook = SetWindowsHookEx(WH_MOUSE, LoggingHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_hookLog.hook);
    // Client point (5, 6) plus the client origin (111, 111) gives the (116, 117) expected below.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 6), Client(child)->mapToGlobal(QPointF(5, 6)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Client(child), &move);
    QTest::mouseClick(Client(child), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(UnhookWindowsHookEx(g_hookLog.hook));
    // The handle is used up by the first call, so removing it again must fail.
    EXPECT_FALSE(UnhookWindowsHookEx(g_hookLog.hook));
    // Sent after the hook is gone: if it were still logged, the last entry would be a move and not
    // the button-up checked at the end.
    QCoreApplication::sendEvent(Client(child), &move);
    // Move, down and up are the minimum. QTest may add moves of its own, so just the first and
    // last entries are compared.
    ASSERT_GE(g_hookLog.events.size(), 3u);
    EXPECT_EQ(g_hookLog.events[0].first, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(g_hookLog.events[0].second.x, 116);
    EXPECT_EQ(g_hookLog.events[0].second.y, 117);
    EXPECT_EQ(g_hookLog.events.back().first, UINT(WM_LBUTTONUP));
}

} // namespace
