// Scroll bars: the values' rules, the "ScrollBar" control's mouse and keys, and the window's own
// bars appearing with their range and answering the mouse in the non-client area.
#include "wintest.h"

#include <QMouseEvent>

using namespace wintest;

namespace {

// One scroll message taken apart: the code is the low word of wParam and the position the high
// word. from is the lParam, which holds the control's handle, or 0 for a window's own bar.
struct ScrollMsg {
    UINT message;
    WORD code;
    WORD pos;
    LPARAM from;
};

class ScrollBarTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0, Recording());
        Pump();
    }
    // Every handler made here appends to the same list, so a test can give it to a child window as
    // well as to top. The return type is spelled out because 0 and nullopt have no common type to
    // deduce.
    Handler Recording() {
        return [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_VSCROLL || m == WM_HSCROLL) {
                got.push_back({m, LOWORD(w), HIWORD(w), l});
                return 0;
            }
            return std::nullopt;
        };
    }
    // The rectangle holds edges while CreateWindowEx wants a width and a height. For a child
    // window the menu argument carries the control id.
    HWND Bar(DWORD style, RECT r, int id = 9) {
        HWND h =
            CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, top, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> c;
        for (auto& m : got) c.push_back(m.code);
        return c;
    }
    HWND top = nullptr;
    std::vector<ScrollMsg> got;
};

TEST_F(ScrollBarTest, ValuesStayInsideTheRange) {
    HWND bar = Bar(SBS_VERT, {10, 10, 30, 210});
    struct Case {
        int min, max;
        UINT page;
        int pos;
        int wantMax;
        UINT wantPage;
        int wantPos;
    };
    const Case cases[] = {
        {0, 100, 10, 50, 100, 10, 50},  {0, 100, 10, 95, 100, 10, 91}, {0, 100, 10, -5, 100, 10, 0},
        {0, 100, 500, 50, 100, 101, 0}, {10, 5, 0, 7, 10, 0, 10},      {0, 100, 0, 100, 100, 0, 100},
    };
    // The maximum is raised to the minimum if it lies below, the page is cut to the number of
    // positions, and the position ends where the last page begins. With 0..100 and page 10, 95
    // becomes 100 - 10 + 1 = 91. A page of 500 is cut to 101, which leaves 0 as the one position.
    for (const Case& c : cases) {
        SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        int ret = SetScrollInfo(bar, SB_CTL, &si, TRUE);
        SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
        EXPECT_EQ(out.nMax, c.wantMax) << c.min << ".." << c.max;
        EXPECT_EQ(out.nPage, c.wantPage) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(out.nPos, c.wantPos) << c.min << ".." << c.max << " pos " << c.pos;
        EXPECT_EQ(ret, c.wantPos);
    }
    // The last case left the position at 100, so the new range 0..20 pulls it to 20. SetScrollPos
    // answers with that former position and cuts the asked 30 to 20 as well.
    SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 20) << "the narrower range moved the position";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    // The message also answers with the former position, 20, and not with the new 5.
    EXPECT_EQ(SendMessage(bar, SBM_SETPOS, 5, TRUE), 20);
    int lo = -1, hi = -1;
    SendMessage(bar, SBM_GETRANGE, WPARAM(&lo), LPARAM(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
}

TEST_F(ScrollBarTest, ArrowsPagesAndKeysOfTheControl) {
    HWND bar = Bar(SBS_VERT | WS_TABSTOP, {10, 10, 30, 210}, 77);
    // Page 10 of 101 positions makes a thumb of about 15 of the track's 160 pixels. At position 0
    // it sits right below the upper arrow, so a press at y = 150 hits the track beneath it.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    struct Case {
        QPoint at; // client point of the 20 x 200 bar: arrows 0..19 and 180..199
        std::vector<WORD> codes;
    };
    const Case cases[] = {
        {{10, 190}, {SB_LINEDOWN, SB_ENDSCROLL}},
        {{10, 150}, {SB_PAGEDOWN, SB_ENDSCROLL}},
        {{10, 5}, {SB_LINEUP, SB_ENDSCROLL}},
    };
    // The scroll code comes with the press and SB_ENDSCROLL with the release. The upper arrow
    // reports SB_LINEUP even though the position is already at its minimum.
    for (const Case& c : cases) {
        got.clear();
        QTest::mousePress(Client(bar), Qt::LeftButton, {}, c.at);
        QTest::mouseRelease(Client(bar), Qt::LeftButton, {}, c.at);
        Pump();
        EXPECT_EQ(Codes(), c.codes) << "at " << c.at.y();
        for (auto& m : got) {
            EXPECT_EQ(m.message, UINT(WM_VSCROLL));
            EXPECT_EQ(m.from, LPARAM(bar)) << "the control names itself";
        }
    }
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the owner moves the position, not the bar";
    got.clear();
    SetFocus(bar);
    // A key click gives the same pair as a mouse click: the scroll code, then SB_ENDSCROLL.
    QTest::keyClick(Client(bar), Qt::Key_PageDown);
    QTest::keyClick(Client(bar), Qt::Key_Down);
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL}));
    // A disabled bar sends nothing.
    got.clear();
    EnableWindow(bar, FALSE);
    QTest::mouseClick(Client(bar), Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_TRUE(got.empty());
}

TEST_F(ScrollBarTest, TheControlsTrackStandsApartFromTheFace) {
    HWND bar = Bar(SBS_VERT, {10, 10, 30, 210});
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    QImage img = platform::win::FrameWidgetOf(top)->grab().toImage();
    // The bar starts at (10, 10) in top, so this is its client point (10, 160), 20 pixels above
    // the lower arrow.
    QRgb track = img.pixel(20, 170); // below the thumb, above the lower arrow
    // COLORREF and QRgb order their bytes differently, so the colour is rebuilt from its parts.
    EXPECT_EQ(track, qRgb(GetRValue(GetSysColor(COLOR_SCROLLBAR)), GetGValue(GetSysColor(COLOR_SCROLLBAR)),
                          GetBValue(GetSysColor(COLOR_SCROLLBAR))));
    // If the two system colours were equal, the check above could not tell the track from the
    // face.
    EXPECT_NE(GetSysColor(COLOR_SCROLLBAR), GetSysColor(COLOR_3DFACE));
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeats) {
    HWND bar = Bar(SBS_HORZ, {10, 10, 210, 30});
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    // The bar is 200 pixels long, so x = 195 lies in the right arrow, which covers 180..199.
    QTest::mousePress(Client(bar), Qt::LeftButton, {}, QPoint(195, 10));
    // The repeats depend on events being processed while the button stays down. The release comes
    // after at least three messages and adds SB_ENDSCROLL, hence the four below.
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= 3; }));
    QTest::mouseRelease(Client(bar), Qt::LeftButton, {}, QPoint(195, 10));
    ASSERT_GE(got.size(), 4u);
    // The loop stops one short of the end, since the last entry is SB_ENDSCROLL.
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].code, SB_LINERIGHT);
    EXPECT_EQ(got.back().code, SB_ENDSCROLL);
    EXPECT_EQ(got[0].message, UINT(WM_HSCROLL));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND bar = Bar(SBS_VERT, {10, 10, 30, 210});
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    // Track 160 px, thumb 160 * 20 / 101 = 31 px at the top of the track (y 20..50).
    QWidget* w = Client(bar);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 30));
    QTest::mouseMove(w, QPoint(10, 30 + 64));
    SCROLLINFO tr{sizeof tr, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &tr);
    EXPECT_EQ(tr.nPos, 0);
    // Of the 160 pixel track the 31 pixel thumb leaves 129 to move in, and the positions run from
    // 0 to 100 - 20 + 1 = 81. A drag of 64 pixels gives 64 * 81 / 129 = 40, with 1 allowed for
    // rounding.
    EXPECT_NEAR(tr.nTrackPos, 64 * 81 / 129, 1);
    QTest::mouseMove(w, QPoint(10, 400)); // far below: the end of the range
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 400));
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].code, SB_THUMBTRACK);
    EXPECT_NEAR(got[0].pos, 64 * 81 / 129, 1);
    // Counted from the end, because the number of tracking messages before the release is not
    // fixed. The last three are the final track, the thumb position and the end.
    EXPECT_EQ(got[got.size() - 3].code, SB_THUMBTRACK);
    EXPECT_EQ(got[got.size() - 3].pos, 81);
    EXPECT_EQ(got[got.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(got[got.size() - 2].pos, 81);
    EXPECT_EQ(got.back().code, SB_ENDSCROLL);
    GetScrollInfo(bar, SB_CTL, &tr);
    // It is 0 and not 81 because the recording handler never sets the position.
    EXPECT_EQ(tr.nTrackPos, 0) << "after the drag the track position is the position again";
}

TEST_F(ScrollBarTest, WindowBarsComeAndGoWithTheRange) {
    HWND list = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 10, 210, 110}, 5, Recording());
    RECT before;
    GetClientRect(list, &before);
    // The range 0..99 has 100 positions and the page shows 10, so there is something to scroll and
    // the bar appears.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(list, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    RECT after;
    GetClientRect(list, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    // A page of 100 equals the whole range, which removes the bar unless SIF_DISABLENOSCROLL is
    // given.
    si.nPage = 100;
    SetScrollInfo(list, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) << "the page covers everything";
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(list, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) << "kept, disabled";
    ShowScrollBar(list, SB_BOTH, FALSE);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(ScrollBarTest, WindowBarsAnswerTheMouseInTheNonClientArea) {
    HWND list = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 10, 210, 110}, 5, Recording());
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(list, SB_VERT, &si, TRUE);
    Pump();
    QWidget* frame = platform::win::FrameWidgetOf(list);
    // The list is 200 wide and 100 high, so x is the middle of the bar at its right edge and y =
    // 95 falls in the lower arrow. The events go to the frame widget because the bar lies outside
    // the client area.
    int x = 200 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(x, 95));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(x, 95));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, UINT(WM_VSCROLL));
    EXPECT_EQ(got[0].code, SB_LINEDOWN);
    EXPECT_EQ(got[0].from, 0) << "a window's own bar sends lParam 0";
    EXPECT_EQ(got[1].code, SB_ENDSCROLL);
    // Painting the bar does not disturb the window (no crash, the thumb at its place).
    SetScrollPos(list, SB_VERT, 50, TRUE);
    QImage img = frame->grab().toImage();
    EXPECT_EQ(img.width(), 200);
}

} // namespace
