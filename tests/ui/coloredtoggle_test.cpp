// The coloured button and the toggle switch: colour tags, the bold caption, the click that is
// posted only for a release inside, the toggle's labels and state text, its track geometry and
// disabled accent, and clicks and drags on the track driven by Qt mouse events.
#include "ui/coloredbutton.h"
#include "ui/hookbutton.h"
#include "ui/theme.h"
#include "ui/xfont.h"
#include "ui/xtogglectrl.h"
#include "window_fixture.h"

#include <algorithm>

namespace {

// Pixels darker than mid grey in a rectangle of the canvas, and the columns they span.
struct Ink {
    int count = 0, left = 1 << 30, right = -1;
};
Ink InkOf(MarkupCanvas& canvas, RECT r) {
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = canvas.dc.GetPixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

class ColoredButtonTest : public WindowTest {
protected:
    HWND Make(const char* caption) {
        HWND h = Child("Button", caption, BS_OWNERDRAW, {10, 10, 210, 40}, 300);
        EXPECT_TRUE(button.SubclassDlgItem(300, &parent));
        return h;
    }
    CColoredButton button;
};

TEST_F(ColoredButtonTest, ColourTagsSetTheColoursAndLeaveTheCaption) {
    struct Case {
        const char* caption;
        const char* text;
        int color; // palette index, -1 unchanged
    } cases[] = {
        {"<blue>Blau", "Blau", 1},
        {"Gr<green>\xFCn<green>", "Gr\xFCn", 2},
        {"<orange><red>Beide", "Beide", 7},   // the later tag in the table order wins
        {"<Red>Gro\xDF", "<Red>Gro\xDF", -1}, // the search is case-sensitive
    };
    HWND h = Make("");
    for (const Case& c : cases) {
        CColoredButton fresh;
        button.m_backColor = fresh.m_backColor;
        button.m_hoverBackColor = fresh.m_hoverBackColor;
        button.m_hoverTextColor = fresh.m_hoverTextColor;
        ::SetWindowText(h, c.caption);
        ApplyColorTag(&button);
        CString text;
        button.GetWindowText(text);
        EXPECT_EQ(text, c.text) << c.caption;
        if (c.color < 0) {
            EXPECT_EQ(button.m_backColor, 0xFFFFFFu) << c.caption;
            EXPECT_EQ(button.m_hoverBackColor, GetThemeColor(51)) << c.caption;
        } else {
            EXPECT_EQ(button.m_backColor, GetPaletteColor(c.color)) << c.caption;
            EXPECT_EQ(button.m_hoverBackColor, GetMarkerColor(unsigned(c.color))) << c.caption;
            EXPECT_EQ(button.m_hoverTextColor, 0x141414u) << c.caption;
        }
    }
}

TEST_F(ColoredButtonTest, FaceColoursAndABoldCaptionWithoutItsTag) {
    Make("Speichern");
    button.m_topLine = 0;
    auto paint = [&](const char* caption, int hover, bool enabled) {
        button.SetWindowText(caption);
        button.m_hover = hover;
        button.EnableWindow(enabled);
        auto canvas = std::make_unique<MarkupCanvas>(200, 30);
        button.Paint(&canvas->dc, RECT{0, 0, 200, 30});
        return canvas;
    };
    button.m_backColor = 0xEAFFFF;
    button.m_hoverBackColor = 0xAAF5F5;
    EXPECT_EQ(paint("", 0, true)->dc.GetPixel(2, 2), 0xEAFFFFu);
    EXPECT_EQ(paint("", 1, true)->dc.GetPixel(2, 2), 0xAAF5F5u);
    EXPECT_EQ(paint("", 1, false)->dc.GetPixel(2, 2), 0xEAFFFFu); // disabled: no hover colour
    button.m_disabledBackColor = 0xF0F0F0;
    EXPECT_EQ(paint("", 0, false)->dc.GetPixel(2, 2), 0xF0F0F0u);
    button.m_disabledBackColor = 0;

    auto plain = paint("Speichern", 0, true);
    auto bold = paint("<b>Speichern", 0, true);
    Ink p = InkOf(*plain, {0, 0, 200, 30}), b = InkOf(*bold, {0, 0, 200, 30});
    EXPECT_GT(b.count, p.count);
    // The tag is not drawn: the bold word is only a little wider than the plain one.
    EXPECT_LT(b.right - b.left, (p.right - p.left) * 5 / 4);
}

TEST_F(ColoredButtonTest, OnlyAReleaseInsidePostsOneClick) {
    HWND h = Make("Weiter");
    MessageLog log;
    auto clicks = [&] {
        Pump();
        int n = 0;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            n += m.wParam == MAKEWPARAM(300, BN_CLICKED) && m.lParam == 0;
        return n;
    };
    MoveTo(h, {20, 10});
    EXPECT_EQ(button.m_hover, 1);
    EXPECT_EQ(::GetCapture(), h);
    Press(h, {20, 10});
    EXPECT_EQ(button.m_pressed, 1);
    MoveTo(h, {300, 10}); // pressed: leaving keeps the hover and the capture
    EXPECT_EQ(button.m_hover, 1);
    Release(h, {300, 10});
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(button.m_hover, 0);
    EXPECT_EQ(::GetCapture(), nullptr);

    Press(h, {20, 10});
    Release(h, {25, 12});
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(button.m_pressed, 0);
}

class ToggleTest : public WindowTest {
protected:
    XToggleCtrl* Make(const char* caption, RECT r = {10, 10, 210, 30}) {
        hwnd = Child("Button", caption, BS_OWNERDRAW, r, 310);
        auto* toggle = new XToggleCtrl;
        EXPECT_TRUE(toggle->Attach(310, &parent));
        return toggle;
    }
    HWND hwnd = nullptr;
};

TEST_F(ToggleTest, LabelsFromTheCaptionAndStateFromTheText) {
    struct Case {
        const char* caption;
        const char* on;
        const char* off;
    } cases[] = {
        {"Ja|Nein", "Ja", "Nein"},
        {"a|b|c", "a|b|c", "a|b|c"},
        {"Immer", "Immer", "Immer"},
        {"", "Ein", "Aus"},
    };
    for (const Case& c : cases) {
        XToggleCtrl* toggle = Make(c.caption);
        EXPECT_EQ(toggle->m_onLabel, c.on) << c.caption;
        EXPECT_EQ(toggle->m_offLabel, c.off) << c.caption;
        EXPECT_FALSE(toggle->GetCheck()) << c.caption;
        EXPECT_EQ(GetMouseHookWnds().back().hwnd, hwnd);
        ::DestroyWindow(hwnd); // the toggle deletes itself and leaves the hook
        EXPECT_TRUE(std::none_of(GetMouseHookWnds().begin(), GetMouseHookWnds().end(),
                                 [&](const MouseHookWnd& w) { return w.hwnd == hwnd; }));
    }
    XToggleCtrl* toggle = Make("");
    for (auto [text, on] : {std::pair{"TRUE", true}, {"true", true}, {"ja", false}, {"", false}}) {
        ::SetWindowText(hwnd, text);
        EXPECT_EQ(toggle->GetCheck(), on) << text;
    }
}

TEST_F(ToggleTest, TrackGeometryAndTheDisabledAccent) {
    XToggleCtrl* toggle = Make("", {10, 10, 210, 30});
    toggle->m_fontSize = 160; // taller than the 18-pixel working height
    MarkupCanvas canvas(200, 20);
    toggle->Paint(&canvas.dc, RECT{0, 0, 200, 20});
    CXFont font;
    font.CreateLangPointFont(160, GetUiFontName(), &canvas.dc);
    CFont* old = canvas.dc.SelectObject(&font);
    TEXTMETRIC tm{};
    canvas.dc.GetTextMetrics(&tm);
    canvas.dc.SelectObject(old);
    ASSERT_GT(4 * tm.tmHeight / 3, 18);
    EXPECT_EQ(toggle->m_switchRect.top, 1);
    EXPECT_EQ(toggle->m_switchRect.bottom, 19);
    EXPECT_EQ(toggle->m_switchRect.left, 2);
    EXPECT_EQ(toggle->m_switchRect.right, 2 + 6 * tm.tmAveCharWidth);

    // On and disabled: the track is filled with the disabled colour made 30 darker.
    toggle->m_fontSize = 90;
    ::SetWindowText(hwnd, "true");
    toggle->EnableWindow(FALSE);
    MarkupCanvas off(200, 20);
    toggle->Paint(&off.dc, RECT{0, 0, 200, 20});
    EXPECT_EQ(off.dc.GetPixel(toggle->m_switchRect.left + 4, 10), 0xBEBEBEu);
}

TEST_F(ToggleTest, ClicksAndDragsOnTheTrack) {
    XToggleCtrl* toggle = Make("Ja|Nein");
    toggle->m_fontSize = 90;
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const RECT track = toggle->m_switchRect;
    ASSERT_GT(track.right - track.left, 8);
    const int mid = (track.left + track.right) / 2, y = (track.top + track.bottom) / 2;
    MessageLog log;
    Press(hwnd, {track.right - 2, y});
    Release(hwnd, {track.right - 2, y});
    EXPECT_TRUE(toggle->GetCheck());
    // The click reaches the parent after the state is stored.
    Pump();
    EXPECT_FALSE(log.Of(parent.m_hWnd, {WM_COMMAND}).empty());

    Press(hwnd, {track.left + 1, y});
    Release(hwnd, {track.left + 1, y});
    EXPECT_FALSE(toggle->GetCheck());

    Press(hwnd, {150, y}); // on the label: nothing changes
    Release(hwnd, {150, y});
    EXPECT_FALSE(toggle->GetCheck());

    // Dragging the knob across the middle switches while the button is held.
    Press(hwnd, {track.left + 1, y});
    QWidget* w = platform::win::ClientWidgetOf(hwnd);
    QMouseEvent drag(QEvent::MouseMove, QPointF(mid + 2, y), w->mapToGlobal(QPointF(mid + 2, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drag);
    EXPECT_TRUE(toggle->GetCheck());
    Release(hwnd, {150, y}); // released outside the track: the dragged state stays
    EXPECT_TRUE(toggle->GetCheck());
}

} // namespace
