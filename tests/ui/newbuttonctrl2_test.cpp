// The owner-drawn push button: caption prefixes, the two painters (drawing calls and the colour
// rules that matter), hover tracking and the drop zone driven by Qt mouse events.
#include "platform/win/gdi/recording_dc.h"
#include "ui/buttoncaption.h"
#include "ui/hookbutton.h"
#include "ui/newbuttonctrl2.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <algorithm>
#include <string>

namespace {

// Exercises the owner-drawn button in three ways. The caption parser is fed plain strings. The
// painters are called directly through DrawItem with a hand-built DRAWITEMSTRUCT, either on a
// recording DC, whose calls come back as text lines, or on a real canvas whose pixels are read.
// The input tests send mouse events to a live child window and look at the button's flags, the
// capture and the messages its parent gets. g_themeSwitches[6] chooses the painter (0 classic, 1
// and 2 metro) and is global, so the paint fixture saves it and puts it back.
TEST(ButtonCaption, PrefixesAreReadInTheirOrderOnly) {
    struct Case {
        const char* caption;
        const char* text;
        bool left, big, bold;
    } cases[] = {
        {"<left><big><b>Weiter", "Weiter", true, true, true},
        {"<LEFT>Weiter", "Weiter", true, false, false},
        {"<big>Weiter", "Weiter", false, true, false},
        {"<b><left>Weiter", "<left>Weiter", false, false, true}, // out of order: stays in the text
        {"<big><left>Weiter", "<left>Weiter", false, true, false},
        {"Weiter <b>", "Weiter <b>", false, false, false},
        {"<b", "<b", false, false, false},
    };
    for (const Case& c : cases) {
        ButtonCaption got = ParseButtonCaption(c.caption);
        EXPECT_STREQ(got.text, c.text) << c.caption;
        EXPECT_EQ(got.left, c.left) << c.caption;
        EXPECT_EQ(got.big, c.big) << c.caption;
        EXPECT_EQ(got.bold, c.bold) << c.caption;
    }
}

// Compares whole strings, so an expected call must spell out every argument exactly as the
// recorder prints it.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// rfind with position 0 can match only at the very start, which makes it a "starts with" test. It
// serves calls whose later arguments should not be pinned down, such as the tail of SelectFont.
bool HasPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

class ButtonPaintTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedStyle = g_themeSwitches[6];
        // The rectangle gives left, top, right and bottom, so the button is 100 by 30 pixels, the
        // same size as the surface in Paint.
        Child("Button", "<left><b>Speichern", BS_OWNERDRAW, {10, 10, 110, 40}, 200);
        ASSERT_TRUE(button.SubclassDlgItem(200, &parent));
    }
    void TearDown() override {
        g_themeSwitches[6] = savedStyle;
        WindowTest::TearDown();
    }
    // Bypasses the window messages: the painter sees just the state and action passed here, plus
    // whatever the test has put into the button's members.
    std::vector<std::string> Paint(UINT state, UINT action = ODA_DRAWENTIRE) {
        HDC hdc = gdi::CreateRecordingDC(100, 30);
        DRAWITEMSTRUCT dis{ODT_BUTTON, 200, 0, action, state, button.m_hWnd, hdc, RECT{0, 0, 100, 30}, 0};
        button.DrawItem(&dis);
        // The calls are fetched into a vector of their own before the DC that recorded them is
        // deleted.
        std::vector<std::string> calls = gdi::RecordedCalls(hdc);
        DeleteDC(hdc);
        return calls;
    }
    CNewButtonCtrl2 button;
    int savedStyle = 0;
};

// Builds the expected line for colours known only at run time. With "SelectPen(0,1,0x%06X)" and
// 0x808080 it gives "SelectPen(0,1,0x808080)".
std::string Call(const char* format, COLORREF color) {
    char b[64];
    snprintf(b, sizeof b, format, unsigned(color));
    return b;
}

// The geometry follows from the first case: text from 4 to 96 in a 100 pixel button. Pressed, it
// moves by one to 5,1,97,31; with focus everything shrinks by one, giving 5,1,95,29. The second
// hover outline mixes 0x0000FF with the white fill by halving each channel before adding: 127 +
// 127 = 0xFE for red, 0 + 127 = 0x7F for green and blue.
TEST_F(ButtonPaintTest, ClassicPainterStatesAsDrawingCalls) {
    g_themeSwitches[6] = 0;
    button.m_fillColor = 0xFFFFFF;
    button.m_frameColor = 0x808080;
    button.m_hoverColor = 0x0000FF;
    struct Case {
        const char* name;
        UINT state, action;
        int hot;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"normal",
         0,
         ODA_DRAWENTIRE,
         0,
         {"SelectPen(0,1,0x808080)", "SelectBrush(0,0xFFFFFF)", "RoundRect(0,0,100,30,5,5)",
          "DrawText(\"Speichern\",4,0,96,30,0x24)"},
         {"MoveTo(98,1)", "RoundRect(1,1,99,29,5,5)"}},
        {"pressed on white: fixed shadow, content one pixel down",
         ODS_SELECTED,
         ODA_SELECT,
         0,
         {"SelectPen(0,1,0xBEBEBE)", "MoveTo(98,1)", "LineTo(1,1)", "LineTo(1,29)",
          "DrawText(\"Speichern\",5,1,97,31,0x24)"},
         {}},
        {"hot: two inner outlines, the second in the blend",
         0,
         ODA_DRAWENTIRE,
         1,
         {"SelectPen(0,1,0x0000FF)", "RoundRect(1,1,99,29,5,5)", "SelectPen(0,1,0x7F7FFE)",
          "RoundRect(2,2,98,28,5,5)",
          Call("SetTextColor(0x%06X)",
               CNewButtonCtrl2::ClassicTextColor(button.m_hoverTextColor, button.m_fillColor, false))},
         {}},
        {"disabled: the disabled colours, no hover outlines",
         ODS_DISABLED,
         ODA_DRAWENTIRE,
         1,
         {Call("SelectPen(0,1,0x%06X)", button.m_disabledFrameColor),
          Call("SelectBrush(0,0x%06X)", button.m_disabledFillColor),
          Call("SetTextColor(0x%06X)", CNewButtonCtrl2::ClassicTextColor(button.m_disabledTextColor,
                                                                         button.m_disabledFillColor, true))},
         {"RoundRect(1,1,99,29,5,5)"}},
        {"focus: outer outline in colour 51, the rest one pixel in",
         0,
         ODA_FOCUS,
         0,
         {Call("SelectPen(0,1,0x%06X)", GetThemeColor(51)), "RoundRect(0,0,100,30,5,5)",
          "RoundRect(1,1,99,29,5,5)", "DrawText(\"Speichern\",5,1,95,29,0x24)"},
         {}},
    };
    for (Case& c : cases) {
        // Set directly, so hovering is tested without a mouse. The disabled case sets it too, to
        // show that being disabled wins over being hot.
        button.m_hot = c.hot;
        std::vector<std::string> calls = Paint(c.state, c.action);
        // Presence is checked, not order or number; further calls are tolerated unless the case
        // lists them as absent.
        for (const std::string& p : c.present) EXPECT_TRUE(Has(calls, p)) << c.name << ": " << p;
        for (const std::string& a : c.absent) EXPECT_FALSE(Has(calls, a)) << c.name << ": " << a;
        EXPECT_TRUE(HasPrefix(calls, "SelectFont(Segoe UI,-12,700")) << c.name; // "<b>": bold
    }
    // A coloured fill is shadowed 40 darker per channel.
    button.m_hot = 0;
    // 40 is 0x28, so 0x64, 0xC8 and 0xFF become 0x3C, 0xA0 and 0xD7. The white fill above does not
    // follow this rule, which would have given 0xD7D7D7 instead of the fixed 0xBEBEBE.
    button.m_fillColor = 0x64C8FF;
    EXPECT_TRUE(Has(Paint(ODS_SELECTED, ODA_SELECT), "SelectPen(0,1,0x3CA0D7)"));
}

TEST_F(ButtonPaintTest, MetroPainterGradientFlatFillAndDisabledLook) {
    button.m_fillColor = 0x825A3C; // luminance 86: the second colour is 50 lighter
    button.m_frameColor = 0x404040;
    // Every call paints on a canvas of its own, so no pixel of an earlier style can satisfy a
    // later check. The two samples come from the middle column, near the top and the bottom edge.
    auto paint = [&](int style, UINT state) {
        g_themeSwitches[6] = style;
        MarkupCanvas canvas(100, 30);
        DRAWITEMSTRUCT dis{ODT_BUTTON,          200, 0, ODA_DRAWENTIRE, state, button.m_hWnd, canvas.dc.m_hDC,
                           RECT{0, 0, 100, 30}, 0};
        button.DrawItem(&dis);
        return std::pair{canvas.dc.GetPixel(50, 2), canvas.dc.GetPixel(50, 27)};
    };
    auto [top, bottom] = paint(1, 0);
    EXPECT_NE(top, bottom);                       // a gradient ...
    EXPECT_GT(GetBValue(top), GetBValue(bottom)); // ... from the lighter colour at the top
    // An upper bound rather than an equality, because row 2 already lies a little way into the
    // gradient.
    EXPECT_LE(GetBValue(top), GetBValue(AddToColor(0x825A3C, 50)));
    auto [flatTop, flatBottom] = paint(2, 0);
    EXPECT_EQ(flatTop, flatBottom);
    EXPECT_EQ(flatTop, AddToColor(0x825A3C, 50)); // the numerically larger colour
    // Uses style 1 again, the one that has just shown a gradient, so that the flat result must
    // come from the disabled state.
    auto [offTop, offBottom] = paint(1, ODS_DISABLED);
    EXPECT_EQ(offTop, offBottom); // disabled: no gradient
    EXPECT_EQ(offTop, 0x825A3Cu);
    // The corners outside the rounded outline stay the target's (the key colour is transparent).
    g_themeSwitches[6] = 1;
    MarkupCanvas canvas(100, 30);
    DRAWITEMSTRUCT dis{ODT_BUTTON,          200, 0, ODA_DRAWENTIRE, 0, button.m_hWnd, canvas.dc.m_hDC,
                       RECT{0, 0, 100, 30}, 0};
    button.DrawItem(&dis);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), 0xFFFFFFu);
}

// Keeps a live button 120 by 30 pixels in size. Points in these tests are relative to the button,
// so a drop zone of 30 pixels begins at x = 90.
class ButtonInputTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        hwnd = Child("Button", "Optionen", BS_OWNERDRAW, {10, 10, 130, 40}, 201);
        ASSERT_TRUE(button.SubclassDlgItem(201, &parent));
    }
    HWND hwnd = nullptr;
    CNewButtonCtrl2 button;
};

TEST_F(ButtonInputTest, HoverCapturesTheMouseAndLeavingReleasesIt) {
    MessageLog log;
    ::SetCursor(nullptr);
    MoveTo(hwnd, {20, 10});
    EXPECT_EQ(button.m_hot, 1);
    EXPECT_EQ(::GetCapture(), hwnd);
    // Guards the next line: the cursor was set to null above, so a missing hand cursor would
    // otherwise compare equal and prove nothing.
    ASSERT_NE(LoadHandCursor(), nullptr);
    EXPECT_EQ(::GetCursor(), LoadHandCursor());
    // Painted at once while the move was handled.
    EXPECT_FALSE(log.Of(parent.m_hWnd, {WM_DRAWITEM}).empty());
    // The baseline for both later counts: unchanged by a move inside, larger after the mouse has
    // left.
    size_t painted = log.Of(parent.m_hWnd, {WM_DRAWITEM}).size();
    MoveTo(hwnd, {25, 12}); // still inside: no repaint
    EXPECT_EQ(log.Of(parent.m_hWnd, {WM_DRAWITEM}).size(), painted);
    MoveTo(hwnd, {200, 12}); // captured, so the move outside still comes to the button
    EXPECT_EQ(button.m_hot, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_GT(log.Of(parent.m_hWnd, {WM_DRAWITEM}).size(), painted);
}

// The press decides whether the zone can be set, and the release can only keep or clear it. From
// 110 to 50 the flag is set and cleared again; from 20 to 110 it is never set, although the
// release lies in the zone. Every release is still inside the button, so each case ends in a
// click.
TEST_F(ButtonInputTest, TheDropZoneFlagFollowsPressAndRelease) {
    struct Case {
        int dropDown;
        POINT press, release;
        int zone;
        bool clicked;
    } cases[] = {
        {0, {110, 10}, {110, 10}, 0, true}, // without the flag the zone never changes
        {1, {110, 10}, {112, 12}, 1, true}, // pressed and released in the rightmost 30 pixels
        {1, {110, 10}, {50, 10}, 0, true},  // released outside the zone: cleared
        {1, {20, 10}, {110, 10}, 0, true},  // pressed outside the zone
    };
    for (const Case& c : cases) {
        button.m_dropDown = c.dropDown;
        // Needed because the second case leaves the flag at 1.
        button.m_dropZone = 0;
        MessageLog log;
        MoveTo(hwnd, c.press);
        Press(hwnd, c.press);
        MoveTo(hwnd, c.release);
        Release(hwnd, c.release);
        // Pending messages are worked off before the flags and the log are read.
        Pump();
        EXPECT_EQ(button.m_dropZone, c.zone) << c.press.x << "->" << c.release.x;
        EXPECT_EQ(button.m_hot, 0);
        auto commands = log.Of(parent.m_hWnd, {WM_COMMAND});
        EXPECT_EQ(!commands.empty(), c.clicked);
        if (!commands.empty()) {
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(201, BN_CLICKED));
        }
        // Takes the pointer off the button, so that the next case enters it afresh.
        MoveTo(parent.m_hWnd, {300, 200});
    }
}

// The object must come from the heap, since with m_autoDelete it is freed when its window goes.
// After DestroyWindow the pointer is dangling, so the check uses the handle alone.
TEST_F(ButtonInputTest, AutoDeleteFreesTheObjectWithItsWindow) {
    HWND other = Child("Button", "Weg", BS_OWNERDRAW, {10, 50, 130, 80}, 202);
    auto* owned = new CNewButtonCtrl2;
    owned->m_autoDelete = 1;
    ASSERT_TRUE(owned->SubclassDlgItem(202, &parent));
    ::DestroyWindow(other);
    EXPECT_EQ(CWnd::FromHandlePermanent(other), nullptr); // and no leak under the sanitizers
}

} // namespace
