// Geometry, non-client margins, coordinate mapping, showing, and painting.
#include "wintest.h"

using namespace wintest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GeometryTest : public WinTest {};

TEST_F(GeometryTest, NonClientMarginsFollowTheStyles) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 400, 400});
    // Taken from the system so that the expected sizes hold for any bar width; the horizontal bar
    // is expected to be just as high.
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        DWORD style, ex;
        // Margins count on both sides: a border of 1 leaves 98 x 58, a client edge of 2 leaves 96
        // x 56, a dialog frame of 3 leaves 94 x 54. A vertical bar takes width only.
        int cx, cy; // client size of a 100 x 60 window
    } cases[] = {
        {0, 0, 100, 60},
        {WS_BORDER, 0, 98, 58},
        {0, WS_EX_CLIENTEDGE, 96, 56},
        {0, WS_EX_STATICEDGE, 98, 58},
        {WS_BORDER | WS_VSCROLL, 0, 98 - sb, 58},
        {WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE, 96 - sb, 56 - sb},
        {WS_DLGFRAME, 0, 94, 54},
    };
    for (const Case& c : cases) {
        HWND h = MakeWindow(WS_CHILD | c.style, top, {5, 5, 105, 65}, 0, {}, c.ex);
        RECT rc, wr;
        GetClientRect(h, &rc);
        EXPECT_EQ(rc.right, c.cx) << std::hex << c.style << " " << c.ex;
        EXPECT_EQ(rc.bottom, c.cy) << std::hex << c.style << " " << c.ex;
        GetWindowRect(h, &wr);
        // The margins are cut out of the window; its outer size does not grow.
        EXPECT_EQ(wr.right - wr.left, 100);
        DestroyWindow(h);
    }
}

TEST_F(GeometryTest, CoordinatesMapThroughTheParents) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {100, 50, 500, 450});
    HWND a = MakeWindow(WS_CHILD | WS_BORDER, top, {10, 20, 210, 220});
    HWND b = MakeWindow(WS_CHILD, a, {5, 5, 50, 50});
    POINT p{0, 0};
    ClientToScreen(b, &p);
    // The extra 1 is a's border: b's position counts from a's client area, not from its outer
    // corner.
    EXPECT_EQ(p.x, 100 + 10 + 1 + 5);
    EXPECT_EQ(p.y, 50 + 20 + 1 + 5);
    ScreenToClient(top, &p);
    // `top` has no border, so its client area starts at (100,50): 116 - 100 = 16 and 76 - 50 = 26.
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 26);
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 116);
    POINT pts[2] = {{0, 0}, {1, 1}};
    MapWindowPoints(b, a, pts, 2);
    // Both sides are client coordinates, so only b's offset of 5 is added and a's border plays no
    // part.
    EXPECT_EQ(pts[0].x, 5);
    EXPECT_EQ(pts[1].y, 6);
    // WindowFromPoint passes over hidden windows, so all three are shown before the hit tests.
    ShowWindow(top, SW_SHOW);
    ShowWindow(a, SW_SHOW);
    ShowWindow(b, SW_SHOW);
    // b starts at screen (116,76) and a at (110,70), so the points step outwards from b to a to
    // `top` and then to no window.
    EXPECT_EQ(WindowFromPoint(POINT{117, 77}), b);
    EXPECT_EQ(WindowFromPoint(POINT{111, 71}), a); // a's border
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    // This one takes client coordinates of the parent and answers with the parent itself where no
    // child is hit.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), a);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{300, 300}), top);
}

TEST_F(GeometryTest, SetWindowPosSendsChangingChangedMoveAndSizeAsNeeded) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 400, 400});
    HWND c = MakeWindow(WS_CHILD, top, {0, 0, 100, 100});
    // Limits the comparison to position messages, so others, such as painting, cannot upset the
    // exact sequences.
    const std::set<UINT> kPos = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCCALCSIZE, WM_MOVE, WM_SIZE};
    Recorder rec;
    // The size stays the same, so neither WM_NCCALCSIZE nor WM_SIZE may appear.
    MoveWindow(c, 10, 10, 100, 100, TRUE);
    EXPECT_TRUE(Sequence(
        rec.Only(kPos),
        {{c, WM_WINDOWPOSCHANGING}, {c, WM_WINDOWPOSCHANGED}, {c, WM_MOVE, false, 0, MAKELPARAM(10, 10)}}));
    rec.Clear();
    // The flags make the call ignore the zero position and the null window to insert after, so no
    // WM_MOVE follows.
    SetWindowPos(c, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Sequence(rec.Only(kPos), {{c, WM_WINDOWPOSCHANGING},
                                          {c, WM_NCCALCSIZE, false, TRUE},
                                          {c, WM_WINDOWPOSCHANGED},
                                          {c, WM_SIZE, false, SIZE_RESTORED, MAKELPARAM(50, 40)}}));
    // A WM_WINDOWPOSCHANGING handler may change the request.
    SetHandler(c, [](HWND, UINT m, WPARAM, LPARAM l) {
        // lParam points to the pending request, and the width written here replaces the 60 asked
        // for. The empty result leaves the message to the usual handling.
        if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 77;
        return std::optional<LRESULT>();
    });
    SetWindowPos(c, nullptr, 0, 0, 60, 60, SWP_NOMOVE | SWP_NOZORDER);
    RECT rc;
    GetClientRect(c, &rc);
    EXPECT_EQ(rc.right, 77);
    EXPECT_EQ(rc.bottom, 60);
}

TEST_F(GeometryTest, ShowWindowSendsShowWindowOnlyOnChangeAndReportsThePreviousState) {
    HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 100, 100});
    Recorder rec;
    // The result tells whether the window was visible before, so the first call gives FALSE and
    // the second TRUE. The second changes nothing and sends no message.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(top));
    // The Qt widget behind the window has to follow the window's own state.
    EXPECT_TRUE(platform::win::FrameWidgetOf(top)->isVisible());
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_TRUE(Sequence(rec.Only({WM_SHOWWINDOW}),
                         {{top, WM_SHOWWINDOW, false, TRUE}, {top, WM_SHOWWINDOW, false, FALSE}}));
    // Hiding the window does not take the activation from it here.
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(GeometryTest, PaintingSendsEraseAndPaintOnlyWhileRedrawIsOn) {
    int paints = 0, erases = 0;
    HWND top =
        MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100}, 0, [&](HWND h, UINT m, WPARAM, LPARAM) {
            // Counted but not handled, so the default erase still runs.
            if (m == WM_ERASEBKGND) ++erases;
            if (m == WM_PAINT) {
                ++paints;
                PAINTSTRUCT ps;
                // BeginPaint clears the update region; without it the window would stay invalid
                // and be asked to paint again.
                BeginPaint(h, &ps);
                EXPECT_EQ(ps.rcPaint.right - ps.rcPaint.left > 0, true);
                EndPaint(h, &ps);
                return std::optional<LRESULT>(0);
            }
            return std::optional<LRESULT>();
        });
    // Lets the first paint of the new visible window pass, so that the counts start from zero.
    Pump();
    paints = erases = 0;
    RECT part{10, 10, 20, 20};
    InvalidateRect(top, &part, FALSE);
    RECT upd;
    // The last argument FALSE only asks for the region and causes no erase.
    EXPECT_TRUE(GetUpdateRect(top, &upd, FALSE));
    EXPECT_TRUE(EqualRect(&upd, &part));
    // Paints at once, without the message loop. The invalidation asked for no erase, so `erases`
    // stays 0.
    UpdateWindow(top);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(erases, 0);
    EXPECT_FALSE(GetUpdateRect(top, &upd, FALSE));
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(erases, 1);
    // With redraw off, invalidation waits for redraw to come back on.
    SendMessage(top, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    EXPECT_EQ(paints, 2);
    SendMessage(top, WM_SETREDRAW, TRUE, 0);
    // No new invalidation is made here; the third paint comes through the message loop, hence the
    // wait.
    EXPECT_TRUE(PumpUntil([&] { return paints == 3; })) << paints;
}

TEST_F(GeometryTest, EnableWindowReportsThePreviousStateAndBlocksClicks) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
    HWND c = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 10, 50, 50});
    // The result tells whether the window was disabled before: FALSE the first time, TRUE on the
    // repeat.
    EXPECT_FALSE(EnableWindow(c, FALSE));
    EXPECT_TRUE(EnableWindow(c, FALSE));
    EXPECT_FALSE(IsWindowEnabled(c));
    Recorder rec;
    // A click on a disabled child goes to its parent, as on Windows.
    QTest::mousePress(Client(c), Qt::LeftButton, {}, QPoint(2, 2));
    auto rows = rec.Only({WM_LBUTTONDOWN});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].hwnd, top);
    // The point is turned into the parent's coordinates: 10 + 2 = 12 both ways.
    EXPECT_EQ(rows[0].l, MAKELPARAM(12, 12));
    // Ends the press, so that no button stays down.
    QTest::mouseRelease(Client(c), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(EnableWindow(c, TRUE));
}

} // namespace
