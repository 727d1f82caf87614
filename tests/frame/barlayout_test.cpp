#include "frame_fixture.h"

#include "platform/mfc/cstatusbar.h"

namespace {

// A bar of a fixed size along one edge.
class FixedBar : public CControlBar {
public:
    FixedBar(CFrameWnd* frame, DWORD align, int size, UINT id) : m_size(size) {
        m_dwStyle = align;
        CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd,
                 reinterpret_cast<HMENU>(intptr_t(id)));
        JoinFrame();
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(0, m_size) : CSize(m_size, 0); }
    int m_size;
};

CRect RectIn(CWnd* frame, HWND wnd) {
    CRect rc;
    ::GetWindowRect(wnd, &rc);
    frame->ScreenToClient(&rc);
    return rc;
}

TEST_F(FrameFixture, BarsTakeTheirEdgesAndTheMdiClientTheRest) {
    // Bars are laid out in creation order, as the main frame makes them.
    CStatusBar* status = new CStatusBar;
    ASSERT_TRUE(status->Create(frame));
    UINT panes[] = {0};
    ASSERT_TRUE(status->SetIndicators(panes, 1));
    auto* top = new FixedBar(frame, CBRS_ALIGN_TOP, 40, 0xE800);
    auto* left = new FixedBar(frame, CBRS_ALIGN_LEFT, 150, 0xE805);
    frame->RecalcLayout();
    CRect client;
    frame->GetClientRect(&client);
    int statusHeight = RectIn(frame, status->m_hWnd).Height();
    EXPECT_GT(statusHeight, 0);
    EXPECT_EQ(RectIn(frame, top->m_hWnd), CRect(0, 0, client.right, 40));
    EXPECT_EQ(RectIn(frame, left->m_hWnd), CRect(0, 40, 150, client.bottom - statusHeight));
    EXPECT_EQ(RectIn(frame, frame->m_hWndMDIClient),
              CRect(150, 40, client.right, client.bottom - statusHeight));
    // The maximised child frame fills the MDI client.
    CRect childRect;
    child->GetClientRect(&childRect);
    EXPECT_EQ(childRect.Width(), client.right - 150);

    // The status bar command toggles the bar; its check mark follows it.
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(status->IsWindowVisible());
    EXPECT_EQ(RectIn(frame, frame->m_hWndMDIClient).bottom, client.bottom);
    struct Probe : CCmdUI {
        int checked = -1;
        void SetCheck(int c) override { checked = c; }
    } probe;
    probe.m_nID = ID_VIEW_STATUS_BAR;
    EXPECT_TRUE(frame->OnCmdMsg(ID_VIEW_STATUS_BAR, CN_UPDATE_COMMAND_UI, &probe, nullptr));
    EXPECT_EQ(probe.checked, 0);
    frame->DestroyWindow();
    delete top;
    delete left;
    delete status;
    frame = nullptr;
}

} // namespace
