// The DCs of a window: a WM_PAINT handler paints through CPaintDC, and CClientDC hands out a
// DC that is released (not deleted) when it goes.
#include "wintest.h"

#include "platform/mfc/afxwin.h"
#include "platform/mfc/windowdcs.h"
#include "platform/win/uithread.h"

using namespace wintest;

namespace {

class CPaintedWnd : public CWnd {
public:
    int paints = 0;
    bool hadDc = false;

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        hadDc = dc.m_hDC != nullptr;
        dc.FillSolidRect(0, 0, 50, 50, RGB(255, 0, 0));
        ++paints;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowDCs, PaintHandlerGetsAPaintDcAndClientDcIsReleased) {
    CPaintedWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_TRUE(PumpUntil([&] { return w.paints > 0; }));
    EXPECT_TRUE(w.hadDc);
    {
        CClientDC dc(&w);
        EXPECT_NE(dc.m_hDC, nullptr);
    }
    {
        CWindowDC dc(&w);
        EXPECT_NE(dc.m_hDC, nullptr);
    }
    CClientDC none(nullptr); // a DC for no window must not crash
    w.DestroyWindow();
}

// A top-level window counts as painted once a paint of it or of a window inside it has run, not
// when it is only shown: the program says it has painted its main window by this.
TEST(WindowDCs, ATopLevelWindowHasPaintedOnceAPaintInsideItRan) {
    CPaintedWnd top, child;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &top, 1));
    top.ShowWindow(SW_SHOW);
    EXPECT_FALSE(platform::win::HasPainted(top.m_hWnd)) << "shown, its paint still waiting";
    EXPECT_TRUE(PumpUntil([&] { return child.paints > 0; }));
    EXPECT_TRUE(platform::win::HasPainted(top.m_hWnd));
    CPaintedWnd hidden;
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(platform::win::HasPainted(hidden.m_hWnd));
    EXPECT_FALSE(platform::win::HasPainted(nullptr));
    hidden.DestroyWindow();
    top.DestroyWindow();
}

TEST(WindowDCs, TheScreensDcMeasuresText) {
    for (HDC dc : {GetDC(nullptr), GetWindowDC(nullptr)}) {
        ASSERT_NE(dc, nullptr);
        TEXTMETRIC tm{};
        EXPECT_TRUE(GetTextMetrics(dc, &tm));
        EXPECT_GT(tm.tmHeight, 0);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32(dc, "Rechnung", 8, &size));
        EXPECT_GT(size.cx, 0);
        EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    }
}

} // namespace
