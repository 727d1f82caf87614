/*
 * Keeps one record per pane in m_panes and paints the row from it. SetIndicators builds the list,
 * SetPaneText and the command update change its entries, and OnPaint draws what it finds there. A
 * change does not draw by itself but invalidates the window, so the next WM_PAINT shows it. Panes
 * can be set before the window exists.
 */
#include "platform/mfc/cstatusbar.h"

#include "platform/mfc/cdc.h"
#include "platform/mfc/cframewnd.h"
#include "platform/mfc/windowdcs.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

const int kPaneMargin = 6;
const int kFixedPaneWidth = 60;

} // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    // The alignment is kept here, bottom when none is given, and masked out of the style that the
    // window itself gets.
    m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
    if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_BOTTOM;
    if (!CreateEx(0, AfxRegisterWndClass(0), "", (dwStyle & ~CBRS_ALIGN_ANY) | WS_CHILD, 0, 0, 100, 20,
                  pParentWnd->m_hWnd, reinterpret_cast<HMENU>(intptr_t(nID))))
        return FALSE;
    JoinFrame();
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    // The old panes go first: when a text fails to load, the list holds just the panes before it
    // and nothing is invalidated.
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane{lpIDArray[i], CString(), TRUE};
        if (pane.id != ID_SEPARATOR) {
            CString text;
            if (!text.LoadString(pane.id)) return FALSE;
            AfxExtractSubString(pane.text, text, 0);
        }
        m_panes.push_back(pane);
    }
    if (m_hWnd) Invalidate();
    return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    // An index out of range gives the same value as a message pane, so it cannot be told apart by
    // the result.
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].id : ID_SEPARATOR;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    m_panes[size_t(nIndex)].text = lpszNewText ? lpszNewText : "";
    if (bUpdate && m_hWnd) Invalidate();
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

BOOL CStatusBar::IsPaneEnabled(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() && m_panes[size_t(nIndex)].enabled;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    CRect rc;
    if (m_pDockSite) m_pDockSite->GetClientRect(&rc);
    CClientDC dc(this);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // A font line of 16 pixels gives a height of 22; without a dock site the width is 0.
    return CSize(rc.Width(), tm.tmHeight + kPaneMargin);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    struct PaneCmdUI : CCmdUI {
        CStatusBar* bar = nullptr;
        void Enable(BOOL on) override {
            m_bEnableChanged = TRUE;
            // Invalidates on a real change alone, so repeated updates with the same state cause no
            // repainting.
            if (bar->m_panes[m_nIndex].enabled != on) {
                bar->m_panes[m_nIndex].enabled = on;
                bar->Invalidate();
            }
        }
        void SetCheck(int) override {}
        void SetText(LPCTSTR text) override { bar->SetPaneText(int(m_nIndex), text); }
    } state;
    state.bar = this;
    state.m_nIndexMax = UINT(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // The message pane belongs to no command and keeps the text last set.
        if (m_panes[i].id == ID_SEPARATOR) continue;
        state.m_nIndex = UINT(i);
        state.m_nID = m_panes[i].id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    int right = rc.right;
    // Runs from the right edge inwards, 60 pixels a pane, and the first takes the rest: three
    // panes in 300 pixels get 240..300, 180..240 and 0..180. When the room runs out, cells shrink
    // to nothing at the left edge.
    for (size_t i = m_panes.size(); i-- > 0;) {
        const Pane& pane = m_panes[i];
        CRect cell(i == 0 ? rc.left : std::max<LONG>(rc.left, right - kFixedPaneWidth), rc.top, right,
                   rc.bottom);
        right = cell.left;
        // The neighbour's edge is already taken from the full cell, so this insets the text alone,
        // by 3 pixels a side.
        cell.DeflateRect(kPaneMargin / 2, 0);
        dc.SetTextColor(::GetSysColor(pane.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        dc.DrawText(pane.text, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
}
