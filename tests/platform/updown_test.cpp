// The up-down control driven through Qt events: which arrow proposes which step, the parent's
// say over every step, the position rules of its messages, holding an arrow down, and the keys.
#include "platform/win/gdi/gdi.h"
#include "wintest.h"

#include <QImage>

using namespace wintest;

namespace {

// COLORREF keeps red in its lowest byte and QRgb keeps it above green and blue, so the parts are
// taken out and put together again. The result is opaque, as the pixels it is compared with are.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// One UDN_DELTAPOS as the parent received it: the position before the step and the step the
// control proposed.
struct Asked {
    int pos;
    int delta;
};

class UpDownTest : public WinTest {
protected:
    void SetUp() override {
        // The parent records each proposed step and then answers as the test has set it up through
        // changeDelta and refuse.
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0,
                         [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                             if (m != WM_NOTIFY) return std::nullopt;
                             auto* nm = reinterpret_cast<NMUPDOWN*>(l);
                             if (nm->hdr.code != UDN_DELTAPOS) return 0;
                             // Recorded before changeDelta overwrites iDelta, so `asked` holds the
                             // control's own proposal even when the parent changes it.
                             asked.push_back({nm->iPos, nm->iDelta});
                             // The control reads the step back from this same structure once the
                             // handler returns, so writing here changes the step.
                             if (changeDelta) nm->iDelta = *changeDelta;
                             // A nonzero answer refuses the step: the position stays as it is.
                             return refuse ? 1 : 0;
                         });
        Pump();
    }
    // The default rectangle is 40 x 20, which the click points below rely on. For a child window
    // the menu argument carries the control's id, and 49227 comes back as the WPARAM of its
    // WM_NOTIFY.
    HWND Make(DWORD style, RECT r = {10, 10, 50, 30}) {
        HWND h = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, top, reinterpret_cast<HMENU>(49227),
                                nullptr, nullptr);
        Pump();
        return h;
    }
    static LRESULT Pos(HWND h) { return SendMessage(h, UDM_GETPOS, 0, 0); }
    HWND top = nullptr;
    std::vector<Asked> asked;
    std::optional<int> changeDelta;
    bool refuse = false;
};

// A 40 x 20 control: the left (or top) half is one arrow, the other half the other.
const QPoint kLeft(8, 10), kRight(32, 10), kTop(20, 4), kBottom(20, 16);

TEST_F(UpDownTest, AClickAsksTheParentAndMovesNeitherFocusNorMore) {
    HWND u = Make(UDS_HORZ | UDS_ARROWKEYS);
    HWND other = CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 100, 10, 60, 20, top,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
    // Focus is set before the recorder starts, so a WM_SETFOCUS in the recording could only come
    // from the click.
    SetFocus(other);
    Recorder rec;
    QTest::mouseClick(Client(u), Qt::LeftButton, {}, kRight);
    // WM_NOTIFY stands between press and release because the step is made on the press.
    // WM_SETFOCUS is in the filter but not in the expected list, so a control that takes the focus
    // fails here. The capture is given up after the release.
    EXPECT_TRUE(Sequence(rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED, WM_SETFOCUS, WM_NOTIFY}),
                         {
                             {u, WM_LBUTTONDOWN},
                             {top, WM_NOTIFY, false, 49227},
                             {u, WM_LBUTTONUP},
                             {u, WM_CAPTURECHANGED, false, 0, 0},
                         }));
    EXPECT_EQ(GetFocus(), other) << "a click leaves the focus where it was";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDownTest, ArrowsAndKeysProposeStepsByTheRangesDirection) {
    struct Case {
        const char* name;
        DWORD style;
        // Empty leaves the control with the range it was created with.
        std::optional<LPARAM> range; // UDM_SETRANGE: MAKELONG(upper, lower)
        int start;
        std::function<void(HWND)> input;
        std::vector<Asked> asked;
        int after;
    };
    // The point is captured by value, because the returned function runs later, when the table is
    // walked.
    auto click = [](QPoint at) {
        return [at](HWND h) { QTest::mouseClick(Client(h), Qt::LeftButton, {}, at); };
    };
    auto key = [](Qt::Key k) {
        return [k](HWND h) {
            SetFocus(h);
            QTest::keyClick(Client(h), k);
        };
    };
    // Right and up step towards the upper end, left and down towards the lower one, whichever
    // number is larger. With lower 100 and upper 0 the right arrow therefore proposes -1. The
    // parent is asked even at the end of the range: at 0 the proposal is -1 and the position stays
    // 0. With wrapping over 0 to 3, 3 + 1 goes to 0.
    const Case cases[] = {
        // A new control runs from 100 down to 0: the right arrow steps towards 0.
        {"right at the upper end", UDS_HORZ, {}, 0, click(kRight), {{0, -1}}, 0},
        {"left from the upper end", UDS_HORZ, {}, 0, click(kLeft), {{0, 1}}, 1},
        {"set range, right", UDS_HORZ, MAKELONG(10, 0), 4, click(kRight), {{4, 1}}, 5},
        {"set range, left at the lower end", UDS_HORZ, MAKELONG(10, 0), 0, click(kLeft), {{0, -1}}, 0},
        {"wrap past the upper end", UDS_HORZ | UDS_WRAP, MAKELONG(3, 0), 3, click(kRight), {{3, 1}}, 0},
        {"wrap past the lower end", UDS_HORZ | UDS_WRAP, MAKELONG(3, 0), 0, click(kLeft), {{0, -1}}, 3},
        {"vertical top arrow", 0, MAKELONG(10, 0), 4, click(kTop), {{4, 1}}, 5},
        {"vertical bottom arrow", 0, MAKELONG(10, 0), 4, click(kBottom), {{4, -1}}, 3},
        {"right key", UDS_HORZ | UDS_ARROWKEYS, MAKELONG(10, 0), 4, key(Qt::Key_Right), {{4, 1}}, 5},
        {"left key", UDS_HORZ | UDS_ARROWKEYS, MAKELONG(10, 0), 4, key(Qt::Key_Left), {{4, -1}}, 3},
        {"up key on a horizontal one", UDS_HORZ | UDS_ARROWKEYS, MAKELONG(10, 0), 4, key(Qt::Key_Up), {}, 4},
        {"up key", UDS_ARROWKEYS, MAKELONG(10, 0), 4, key(Qt::Key_Up), {{4, 1}}, 5},
        {"down key", UDS_ARROWKEYS, MAKELONG(10, 0), 4, key(Qt::Key_Down), {{4, -1}}, 3},
        {"keys without arrow-key style", UDS_HORZ, MAKELONG(10, 0), 4, key(Qt::Key_Right), {}, 4},
        {"default range, right key", UDS_HORZ | UDS_ARROWKEYS, {}, 0, key(Qt::Key_Right), {{0, -1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND u = Make(c.style);
        if (c.range) SendMessage(u, UDM_SETRANGE, 0, *c.range);
        // Set after the range, because a position outside the current range is pulled to its
        // nearer end.
        SendMessage(u, UDM_SETPOS, 0, MAKELONG(c.start, 0));
        asked.clear();
        c.input(u);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(asked.size(), c.asked.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].pos, c.asked[i].pos);
            EXPECT_EQ(asked[i].delta, c.asked[i].delta);
        }
        EXPECT_EQ(Pos(u), c.after);
        // The next case puts its control at the same place with the same id, so this one has to go
        // first.
        DestroyWindow(u);
    }
}

// From 5 a refused step leaves 5, and a step changed to 4 gives 9. The left arrow's -1 changed to
// 50 would give 59, which is held at 20. The refused step was asked too, so there are three
// questions.
TEST_F(UpDownTest, TheParentRefusesOrChangesAStep) {
    HWND u = Make(UDS_HORZ);
    SendMessage(u, UDM_SETRANGE, 0, MAKELONG(20, 0));
    SendMessage(u, UDM_SETPOS, 0, 5);
    refuse = true;
    QTest::mouseClick(Client(u), Qt::LeftButton, {}, kRight);
    EXPECT_EQ(Pos(u), 5);
    refuse = false;
    changeDelta = 4;
    QTest::mouseClick(Client(u), Qt::LeftButton, {}, kRight);
    EXPECT_EQ(Pos(u), 9);
    changeDelta = 50;
    QTest::mouseClick(Client(u), Qt::LeftButton, {}, kLeft);
    EXPECT_EQ(Pos(u), 20) << "held at the end of the range";
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(UpDownTest, RangeAndPositionMessages) {
    HWND u = Make(UDS_HORZ);
    // The answer has the upper end in the low word and the lower end in the high word: 0 and 100
    // for a new control.
    EXPECT_EQ(SendMessage(u, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    struct Step {
        UINT message;
        LPARAM l;
        LRESULT answer;
        int posAfter;
    };
    // The steps build on each other. UDM_SETPOS answers with the previous position: 500 is held at
    // 100 and answers 40. The range 2 to 12 then pulls 100 down to 12, and -3 is held at 2. The
    // last range runs from 5 down to -5, so 2 may stay and -4 is allowed. WORD() keeps a negative
    // number's sign bits out of the other half.
    const Step steps[] = {
        {UDM_SETPOS, 40, 0, 40},
        {UDM_SETPOS, 500, 40, 100},
        {UDM_SETRANGE, MAKELONG(12, 2), 0, 12}, // the position comes inside the new range
        {UDM_SETPOS, MAKELONG(WORD(-3), 0), 12, 2},
        {UDM_SETRANGE, MAKELONG(WORD(-5), 5), 0, 2},
        {UDM_SETPOS, MAKELONG(WORD(-4), 0), 2, -4},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessage(u, s.message, 0, s.l), s.answer) << "message " << s.message;
        EXPECT_EQ(Pos(u), s.posAfter) << "message " << s.message;
    }
    EXPECT_EQ(SendMessage(u, UDM_GETRANGE, 0, 0), MAKELONG(WORD(-5), 5));
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsWhileTheMouseStaysOnIt) {
    HWND u = Make(UDS_HORZ);
    // A wide range keeps the repeats from reaching the end, so every step moves the position by
    // one.
    SendMessage(u, UDM_SETRANGE, 0, MAKELONG(1000, 0));
    QTest::mousePress(Client(u), Qt::LeftButton, {}, kRight);
    EXPECT_EQ(asked.size(), 1u) << "the press steps at once";
    EXPECT_EQ(GetCapture(), u);
    // One step from the press and at least three from the repeat.
    ASSERT_TRUE(PumpUntil([&] { return asked.size() >= 4; }, 10000)) << "no repeat while held";
    QTest::mouseMove(Client(u), QPoint(32, 60)); // off the arrow
    Pump();
    // Counted after the queue has been emptied, so a step that was already due is not taken for
    // one made outside the arrow.
    const size_t outside = asked.size();
    QTest::qWait(300);
    EXPECT_EQ(asked.size(), outside) << "no step while the mouse is off the arrow";
    QTest::mouseRelease(Client(u), Qt::LeftButton, {}, QPoint(32, 60));
    EXPECT_EQ(GetCapture(), nullptr);
    QTest::qWait(300);
    EXPECT_EQ(asked.size(), outside) << "no step after the release";
    // The position began at 0 and each question was a step of +1 that the parent let pass, so both
    // numbers must agree.
    EXPECT_EQ(Pos(u), int(outside));
}

TEST_F(UpDownTest, ADisabledControlDoesNotStep) {
    HWND u = Make(UDS_HORZ | UDS_ARROWKEYS);
    EXPECT_EQ(SendMessage(u, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EnableWindow(u, FALSE);
    QTest::mouseClick(Client(u), Qt::LeftButton, {}, kRight);
    // Sent straight to the window, past Qt's own block on input to disabled widgets, so the
    // control itself has to ignore the key.
    SendMessage(u, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDownTest, PaintsTwoArrowsAndThePushedOneSunken) {
    HWND u = Make(UDS_HORZ, {10, 10, 50, 30});
    // The picture is of the parent, so the control's points are offset by its position (10, 10).
    // Its halves are 20 wide: their centres lie at x = 20 and x = 40, both at y = 20.
    auto grab = [&] { return platform::win::FrameWidgetOf(top)->grab().toImage(); };
    const QRgb text = Rgb(GetSysColor(COLOR_BTNTEXT));
    QImage at = grab();
    // Each half holds its arrow's dark centre.
    EXPECT_EQ(at.pixel(10 + 10, 20), text);
    EXPECT_EQ(at.pixel(10 + 30, 20), text);
    // The button stays down while the picture is taken, because the sunken look lasts only as long
    // as the press.
    QTest::mousePress(Client(u), Qt::LeftButton, {}, kRight);
    Pump();
    at = grab();
    const QRgb shadow = Rgb(GetSysColor(COLOR_3DSHADOW));
    // x = 30 is where the right half begins, so this is the top left corner of the pushed arrow.
    // The same corner of the left arrow is at (10, 10).
    EXPECT_EQ(at.pixel(30, 10), shadow) << "the pushed arrow's frame";
    EXPECT_NE(at.pixel(10, 10), shadow) << "the other arrow stays raised";
    QTest::mouseRelease(Client(u), Qt::LeftButton, {}, kRight);
    (void)u;
}

} // namespace
