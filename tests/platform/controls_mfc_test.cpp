// The class library's control wrappers: owner drawing reflected to DrawItem, the wrappers'
// calls reaching their controls.
#include "platform/mfc/afxwin.h"
#include "wintest.h"

using namespace wintest;

namespace {

// Records the draw requests. The struct is copied because the pointer is valid only while the
// message is handled.
class DrawnButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back(*d); }
    std::vector<DRAWITEMSTRUCT> drawn;
};

class DrawnStatic : public CStatic {
public:
    void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back(*d); }
    std::vector<DRAWITEMSTRUCT> drawn;
};

// Adds no handlers, so a request that reaches DrawItem was passed on by CWnd itself.
class ParentWnd : public CWnd {};

using ControlsMfcTest = WinTest;

TEST_F(ControlsMfcTest, OwnerDrawingIsReflectedToTheControl) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr));
    DrawnButton button;
    ASSERT_TRUE(button.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 1));
    // The button was created as a push button; the change of style must take effect on the
    // existing control.
    button.SetButtonStyle(BS_OWNERDRAW);
    DrawnStatic label;
    ASSERT_TRUE(label.Create("x", WS_VISIBLE | SS_OWNERDRAW, CRect(10, 50, 90, 70), &parent, 2));
    // Renders the parent with its children at once, which triggers WM_DRAWITEM without running an
    // event loop.
    platform::win::FrameWidgetOf(parent.m_hWnd)->grab();
    ASSERT_FALSE(button.drawn.empty());
    EXPECT_EQ(button.drawn.back().CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(button.drawn.back().hwndItem, button.m_hWnd);
    ASSERT_FALSE(label.drawn.empty());
    EXPECT_EQ(label.drawn.back().CtlType, UINT(ODT_STATIC));
    // The child windows go down with the parent while their wrapper objects are still alive.
    parent.DestroyWindow();
}

TEST_F(ControlsMfcTest, WrappersReachTheirControls) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 50, 50, 300, 300,
                                nullptr, nullptr));
    CButton check;
    check.Create("Alles bis heute anzeigen", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 200, 30), &parent,
                 49212);
    check.SetCheck(BST_CHECKED);
    // Reading through the parent by id shows that the state reached the control.
    EXPECT_EQ(parent.IsDlgButtonChecked(49212), UINT(BST_CHECKED));
    // The mask leaves the button type and drops other style bits such as WS_VISIBLE.
    EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, UINT(BS_AUTOCHECKBOX));

    CProgressCtrl progress;
    progress.Create(WS_VISIBLE, CRect(10, 40, 200, 60), &parent, 1036);
    progress.SetRange32(0, 2000);
    progress.SetPos(1500);
    int lo = -1, hi = -1;
    progress.GetRange(lo, hi);
    EXPECT_EQ(hi, 2000);
    EXPECT_EQ(progress.GetPos(), 1500);

    CScrollBar bar;
    bar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 70, 200, 90), &parent, 3);
    // The last reachable position is 99 - 10 + 1 = 90, because the page must fit into the range.
    // The requested 95 is therefore cut to 90.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    EXPECT_EQ(bar.GetScrollPos(), 90);

    CMonthCalCtrl cal;
    cal.Create(WS_VISIBLE, CRect(10, 100, 250, 280), &parent, 49219);
    // 2028 is a leap year, so the day exists and must come back unchanged.
    EXPECT_TRUE(cal.SetCurSel(CTime(2028, 2, 29, 12, 0, 0)));
    CTime t;
    EXPECT_TRUE(cal.GetCurSel(t));
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetMonth(), 2);

    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent, TTS_ALWAYSTIP));
    CRect r(0, 0, 10, 10);
    // Both tools share window and rectangle; only the id separates them, so deleting id 1 must
    // leave the other.
    tip.AddTool(&parent, "Eins", &r, 1);
    tip.AddTool(&parent, "Zwei", &r, 2);
    EXPECT_EQ(tip.GetToolCount(), 2);
    tip.DelTool(&parent, 1);
    EXPECT_EQ(tip.GetToolCount(), 1);
    parent.DestroyWindow();
}

} // namespace
