// The spin arrows (firing and auto-repeat), the group frame and the design button.
#include "platform/win/gdi/recording_dc.h"
#include "ui/groupbuttonctrl.h"
#include "ui/newspinctrl.h"
#include "ui/theme.h"
#include "ui/xdesignbutton.h"
#include "window_fixture.h"

#include <algorithm>
#include <string>

namespace {

// True if a call starts with the prefix. rfind with position 0 compares at the start of the string
// alone, so a caller may leave off trailing arguments, as the font checks do. An empty list gives
// false.
bool Has(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// The pair is 64x32 in a 100x50 client. Bit 1 centres it both ways, (100 - 64) / 2 = 18 and (50 -
// 32) / 2 = 9; bit 2 moves it right to 100 - 64 = 36; bit 8 moves it down to 50 - 32 = 18. The
// value 10 is 2 and 8 together, while 4 and 0 both leave the pair at the top left.
TEST(SpinCtrl, TheArrowPairFollowsTheAlignmentBits) {
    EnsureMarkupGuiApp();
    struct Case {
        int align;
        // Left and top are what the loop compares; right and bottom show the 32-pixel size of an
        // arrow.
        RECT first;
    } cases[] = {
        {4, {0, 0, 32, 32}},  {1, {18, 9, 50, 41}},   {2, {36, 0, 68, 32}},
        {8, {0, 18, 32, 50}}, {10, {36, 18, 68, 50}}, {0, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        CNewSpinCtrl spin;
        spin.m_align = c.align;
        MarkupCanvas canvas(100, 50);
        DRAWITEMSTRUCT dis{ODT_BUTTON,          1, 0, ODA_DRAWENTIRE, 0, nullptr, canvas.dc.m_hDC,
                           RECT{0, 0, 100, 50}, 0};
        // The arrow rectangles are read after this call, since drawing is what lays them out for
        // the client size in the structure.
        spin.DrawItem(&dis);
        ASSERT_EQ(spin.m_buttons.GetSize(), 2) << c.align;
        const RECT& r = spin.m_buttons.GetRect(0);
        EXPECT_EQ(r.left, c.first.left) << c.align;
        EXPECT_EQ(r.top, c.first.top) << c.align;
        EXPECT_EQ(spin.m_buttons.GetRect(1).left, c.first.left + 32) << c.align;
    }
    // A client smaller than the pair keeps it at the top-left edge.
    CNewSpinCtrl spin;
    // Centring would give (40 - 64) / 2 = -12 and (20 - 32) / 2 = -6 here; both are held at 0.
    spin.m_align = 1;
    MarkupCanvas canvas(40, 20);
    DRAWITEMSTRUCT dis{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, 0, nullptr, canvas.dc.m_hDC, RECT{0, 0, 40, 20}, 0};
    spin.DrawItem(&dis);
    EXPECT_EQ(spin.m_buttons.GetRect(0).left, 0);
    EXPECT_EQ(spin.m_buttons.GetRect(0).top, 0);
}

class SpinInputTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        hwnd = Child("Button", "<spin>", BS_OWNERDRAW, {10, 10, 110, 50}, 400);
        ASSERT_TRUE(spin.SubclassDlgItem(400, &parent));
        // Forces a paint right after the subclassing, so that the two arrow rectangles exist
        // before a test sends mouse input to them.
        spin.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        ASSERT_EQ(spin.m_buttons.GetSize(), 2);
    }
    // Counts the notifications since the log was created, so the expected numbers add up over a
    // test. The queue is emptied first. A wParam of exactly 400 means control id 400 with
    // notification code 0, and the lParam has to be 0 as well.
    size_t Fired(const MessageLog& log) {
        Pump();
        size_t n = 0;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            if (m.wParam == 400 && m.lParam == 0) ++n;
        return n;
    }
    // Moves the real cursor, because WM_TIMER carries no position and the control has to look up
    // where the pointer is. The point is passed by value, so the conversion leaves the caller's
    // coordinates alone.
    void PointerAt(POINT client) {
        ::ClientToScreen(hwnd, &client);
        ::SetCursorPos(client.x, client.y);
    }
    HWND hwnd = nullptr;
    CNewSpinCtrl spin;
};

// m_repeatState goes from 0 to 1 at the press, to 2 at the first timer and back to 0 at the
// release. The timer messages are sent by hand, so the test does not depend on real delays.
TEST_F(SpinInputTest, HoldingAnArrowFiresAtThePressAndOnEveryTimer) {
    MessageLog log;
    MoveTo(hwnd, {10, 10});
    EXPECT_EQ(spin.m_hotButton, 0);
    // Hovering alone takes the capture, which lets the control see the pointer leave.
    EXPECT_EQ(::GetCapture(), hwnd);
    Press(hwnd, {10, 10});
    EXPECT_EQ(Fired(log), 1u);
    EXPECT_EQ(spin.m_repeatState, 1);
    EXPECT_EQ(spin.m_timer, kSpinFirstTimer);
    PointerAt({40, 10}); // the pointer moved to the right arrow meanwhile
    spin.SendMessage(WM_TIMER, kSpinFirstTimer);
    EXPECT_EQ(Fired(log), 2u);
    // Each tick looks for the arrow under the pointer again, so the held press carries on with the
    // right arrow although it began on the left one.
    EXPECT_EQ(spin.m_hotButton, 1);
    EXPECT_EQ(spin.m_repeatState, 2);
    // The first timer gives way to the repeat timer, so m_timer now holds the other id.
    EXPECT_EQ(spin.m_timer, kSpinRepeatTimer);
    spin.SendMessage(WM_TIMER, kSpinRepeatTimer);
    EXPECT_EQ(Fired(log), 3u);
    Release(hwnd, {40, 10});
    EXPECT_EQ(spin.m_repeatState, 0);
    EXPECT_EQ(spin.m_timer, 0u);
    EXPECT_EQ(::GetCapture(), hwnd); // released inside: still hovering
    // A tick that arrives after the release has to be ignored: the count stays at 3.
    spin.SendMessage(WM_TIMER, kSpinRepeatTimer);
    EXPECT_EQ(Fired(log), 3u);
}

TEST_F(SpinInputTest, APressBesideTheArrowsStartsTheTimerButFiresNothing) {
    MessageLog log;
    // Both arrows together are 64 pixels wide, so x = 80 lies to the right of them and m_hotButton
    // is -1. The press starts the repeat all the same.
    Press(hwnd, {80, 10});
    EXPECT_EQ(spin.m_repeatState, 1);
    EXPECT_EQ(spin.m_hotButton, -1);
    PointerAt({80, 20});
    spin.SendMessage(WM_TIMER, kSpinFirstTimer);
    EXPECT_EQ(Fired(log), 0u);
    PointerAt({5, 5}); // now over the left arrow
    // The held button fires as soon as a tick finds the pointer over an arrow, even though the
    // press itself hit none.
    spin.SendMessage(WM_TIMER, kSpinRepeatTimer);
    EXPECT_EQ(Fired(log), 1u);
    Release(hwnd, {200, 100}); // outside: the capture goes
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(spin.m_repeatState, 0);
}

TEST(GroupButton, CaptionWordsFontAndFrame) {
    EnsureMarkupGuiApp();
    int savedHeading = g_themeSwitches[2];
    // The heading size is in tenths of a point: 120 * 96 / 720 = 16 pixels at 96 dpi, hence -16 in
    // the h1 case. The table is shared by the whole process, so the old value is put back at the
    // end; the loop uses EXPECT, which does not leave the test early.
    g_themeSwitches[2] = 120;
    CGroupButtonCtrl group;
    group.m_fillColor = 0xFAFAFA;
    group.m_frameColor = 0xA0A0A0;
    struct Case {
        const char* caption;
        // Whether a caption is drawn, and whether the inside is filled. The words in angle
        // brackets set the look and are not part of the drawn text.
        bool text, filled;
        std::string font;
    } cases[] = {
        {"<b><fill>Adresse", true, true, "SelectFont(Segoe UI,-11,700"},
        {"Adresse", true, false, "SelectFont(Segoe UI,-11,0"},
        {"<h1>Adresse", true, false, "SelectFont(Segoe UI,-16,0"},
        {"", false, false, "SelectFont(Segoe UI,-11,0"},
    };
    for (const Case& c : cases) {
        HDC hdc = gdi::CreateRecordingDC(200, 100);
        CDC* dc = CDC::FromHandle(hdc);
        // One control serves all cases, so bold and fill from the first caption must not carry
        // over to the plain one after it.
        group.Paint(dc, RECT{0, 0, 200, 100}, c.caption);
        // Copied before the probe below selects its own font, which keeps that selection out of
        // the checked calls.
        std::vector<std::string> calls = gdi::RecordedCalls(hdc);
        EXPECT_TRUE(Has(calls, c.font)) << c.caption << "\n" << ::testing::PrintToString(calls);
        // The caption gets two blanks on each side and starts at x = 10. 0x820 is DT_NOPREFIX with
        // DT_SINGLELINE.
        EXPECT_EQ(Has(calls, "DrawText(\"  Adresse  \",10,0,200,100,0x820)"), c.text) << c.caption;
        EXPECT_EQ(Has(calls, "SelectBrush(0,0xFAFAFA)"), c.filled) << c.caption;
        EXPECT_EQ(Has(calls, "SetBkColor(0xFAFAFA)"), c.text) << c.caption;
        EXPECT_TRUE(Has(calls, "SelectPen(0,1,0xA0A0A0)")) << c.caption;
        // The frame starts half a text line (plus one) below the top.
        CFont probe;
        // Builds the caption's font a second time to work out the expected frame. The normal size
        // of 85 gives 85 * 96 / 720, about 11 pixels. A text height of 15 would give half = 7 and
        // a frame top of 8.
        probe.CreatePointFont(c.font.find("-16") != std::string::npos ? GetThemeValueB(2) : 85, "Segoe UI");
        CFont* old = dc->SelectObject(&probe);
        int half = dc->GetTextExtent("A", 1).cy / 2;
        // The probe must leave the device context before its destructor deletes the font.
        dc->SelectObject(old);
        EXPECT_TRUE(Has(calls, "RoundRect(0," + std::to_string(half + 1) + ",200,100,5,5)")) << c.caption;
        DeleteDC(hdc);
    }
    g_themeSwitches[2] = savedHeading;
}

TEST(DesignButton, FaceFrameAndTextColours) {
    EnsureMarkupGuiApp();
    struct Case {
        int index, style, hovered;
        UINT state;
        // Colours are COLORREFs, with blue in the high byte and red in the low one. The hovered
        // red is each channel less 30: 0x4535DC becomes 0x2717BE.
        COLORREF fill, frame, text;
    } cases[] = {
        {2, 0, 0, 0, 0x45A728, 0xFFFFFF, 0xFFFFFF}, // the converter's OK button
        {6, 0, 0, 0, 0xFFFFFF, 0xC3C3C3, 0x282828}, // white face, frame 60 darker
        {6, 0, 1, 0, 0x7D766C, 0xC3C3C3, 0xFFFFFF}, // hovered white face turns grey
        {3, 0, 1, 0, AddToColor(0x4535DC, -30), 0xFFFFFF, 0xFFFFFF},
        {3, 1, 0, 0, 0xFFFFFF, 0x4535DC, 0x4535DC}, // outlined
        {3, 1, 1, 0, AddToColor(0x4535DC, -30), 0xFFFFFF, 0xFFFFFF},
        {4, 0, 0, ODS_DISABLED, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0}, // disabled: white, light grey text
        {12, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0x282828},           // above 8 reads 8
        {-3, 0, 0, 0, 0xFF8000, 0xFFFFFF, 0xFFFFFF},           // below 0 reads 0
    };
    for (const Case& c : cases) {
        XDesignButton button;
        // The button lives on the stack, so it must not delete itself.
        button.m_autoDelete = 0;
        button.m_colorIndex = c.index;
        button.m_style = c.style;
        button.m_hovered = BYTE(c.hovered);
        HDC hdc = gdi::CreateRecordingDC(80, 24);
        button.Paint(CDC::FromHandle(hdc), RECT{0, 0, 80, 24}, c.state);
        std::vector<std::string> calls = gdi::RecordedCalls(hdc);
        char want[64];
        // Six digits with leading zeros match the recorded form. The cast is needed because
        // COLORREF is an unsigned long and %X takes an unsigned int.
        snprintf(want, sizeof want, "SelectBrush(0,0x%06X)", unsigned(c.fill));
        EXPECT_TRUE(Has(calls, want)) << c.index << " " << want;
        snprintf(want, sizeof want, "SelectPen(0,1,0x%06X)", unsigned(c.frame));
        EXPECT_TRUE(Has(calls, want)) << c.index << " " << want;
        snprintf(want, sizeof want, "SetTextColor(0x%06X)", unsigned(c.text));
        EXPECT_TRUE(Has(calls, want)) << c.index << " " << want;
        EXPECT_TRUE(Has(calls, "RoundRect(0,0,80,24,4,4)"));
        DeleteDC(hdc);
    }
}

class DesignInputTest : public WindowTest {};

TEST_F(DesignInputTest, HoverComesWithTheMoveAndGoesWithTheHooksMessage) {
    HWND h = Child("Button", "OK", BS_OWNERDRAW, {10, 10, 90, 34}, 1);
    XDesignButton* button = new XDesignButton; // deletes itself with its window
    ASSERT_TRUE(button->SubclassDlgItem(1, &parent));
    // The button has to be registered with the hook, or the move over the parent further down
    // would not be reported to it.
    ASSERT_TRUE(AddMouseHookWnd(button));
    MessageLog log;
    // Counts from the start of the log on each call, so a later count can be compared directly
    // with an earlier one.
    auto paints = [&] { return log.Of(h, {WM_PAINT}).size(); };
    MoveTo(h, {10, 10});
    EXPECT_EQ(button->m_hovered, 1);
    size_t once = paints();
    EXPECT_GE(once, 1u);
    MoveTo(h, {12, 10}); // no change: no redraw
    EXPECT_EQ(paints(), once);
    MoveTo(parent.m_hWnd, {300, 200}); // the hook posts the leaving move
    // The leaving move is a posted message, and the hover state changes when it is handled.
    Pump();
    EXPECT_EQ(button->m_hovered, 0);
    EXPECT_GT(paints(), once);
    ::EnableWindow(h, FALSE);
    MoveTo(h, {10, 10});
    EXPECT_EQ(button->m_hovered, 0); // a disabled button does not light up
    ::DestroyWindow(h);
    // The button object goes with its window, so an entry left in the hook's list would point to
    // freed memory.
    EXPECT_TRUE(GetMouseHookWnds().empty());
}

} // namespace
