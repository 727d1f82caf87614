// The progress bar: range and position rules of its messages, a worker moving it from another
// thread, and its colours on screen.
#include "platform/win/gdi/gdi.h"
#include "wintest.h"

#include <QImage>
#include <thread>

using namespace wintest;

namespace {

// Puts a 202 x 20 progress bar at (10, 10) in a visible popup; the colour test relies on these
// numbers.
class ProgressTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350});
        bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 202, 20, top,
                             reinterpret_cast<HMENU>(1036), nullptr, nullptr);
        Pump();
    }
    LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessage(bar, m, w, l); }
    HWND top = nullptr;
    HWND bar = nullptr;
};

TEST_F(ProgressTest, MessagesKeepThePositionInsideTheRange) {
    EXPECT_EQ(Send(PBM_GETRANGE, TRUE), 0);
    EXPECT_EQ(Send(PBM_GETRANGE, FALSE), 100);
    // The answer is what the message returns, the value before the change, and for the range
    // messages the old limits packed into one LRESULT; posAfter is the position afterwards.
    struct Step {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT answer;
        int posAfter;
    };
    // The steps build on each other. 500 is clamped to 100, and narrowing the range to 0..12 pulls
    // that down to 12. With step 4, 9 would go to 13 and lands on 13 - 12 = 1. 300000 needs
    // PBM_SETRANGE32, as MAKELPARAM holds only 16 bits per limit.
    const Step steps[] = {
        {PBM_SETPOS, 40, 0, 0, 40},
        {PBM_SETPOS, 500, 0, 40, 100},
        {PBM_SETRANGE, 0, MAKELPARAM(0, 12), MAKELONG(0, 100), 12},
        {PBM_SETPOS, WPARAM(-3), 0, 12, 0},
        {PBM_DELTAPOS, 5, 0, 0, 5},
        {PBM_SETSTEP, 4, 0, 10, 5},
        {PBM_STEPIT, 0, 0, 5, 9},
        {PBM_STEPIT, 0, 0, 9, 1}, // past the end: starts over
        {PBM_SETRANGE32, 0, 300000, MAKELONG(0, 12), 1},
        {PBM_SETPOS, 250000, 0, 1, 250000},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Send(s.message, s.w, s.l), s.answer) << "message " << s.message;
        EXPECT_EQ(Send(PBM_GETPOS), s.posAfter) << "message " << s.message;
    }
    PBRANGE r{};
    EXPECT_EQ(Send(PBM_GETRANGE, FALSE, LPARAM(&r)), 300000);
    EXPECT_EQ(r.iLow, 0);
    EXPECT_EQ(r.iHigh, 300000);
}

TEST_F(ProgressTest, AWorkerMovesTheBarFromItsThread) {
    Send(PBM_SETRANGE, 0, MAKELPARAM(0, 10));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 10; ++i) SendMessage(bar, PBM_SETPOS, WPARAM(i), 0);
        done = true;
    });
    // SendMessage from the worker waits until this thread handles the message, so joining without
    // pumping first would hang.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(Send(PBM_GETPOS), 10);
}

TEST_F(ProgressTest, BarAndBackgroundColours) {
    Send(PBM_SETBARCOLOR, 0, LPARAM(RGB(200, 0, 0)));
    EXPECT_EQ(Send(PBM_SETBKCOLOR, 0, LPARAM(RGB(0, 0, 200))), LRESULT(CLR_DEFAULT));
    // PBS_SMOOTH fills the bar without gaps, so a probed pixel cannot fall between blocks.
    SetWindowLong(bar, GWL_STYLE, GetWindowLong(bar, GWL_STYLE) | PBS_SMOOTH);
    Send(PBM_SETPOS, 50);
    QImage img = platform::win::FrameWidgetOf(top)->grab().toImage();
    // Inside the edge the bar is 198 pixels long: half of it is done.
    EXPECT_EQ(img.pixel(10 + 2 + 50, 20), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(10 + 2 + 150, 20), qRgb(0, 0, 200));
}

} // namespace
