/*
 * Places group panels one below the other and scrolls the stack as a whole. Geometry changes only
 * raise m_needsLayout; the repaint that follows reaches DrawItem, where Relayout measures and
 * moves the panels and sets the scroll range. Scrolling takes a shorter path: ScrollBy limits the
 * target and ScrollTo shifts the stored rectangles without measuring. Those rectangles already
 * contain the scroll offset, so m_scroll and m_groupRects have to change together.
 */
#include "ui/newgrouplist.h"

#include "core/filehelpers.h"
#include "platform/mfc/cdc.h"
#include "ui/theme.h"

#include <algorithm>

CNewGroupList::CNewGroupList()
    : m_margin(ScaleForDpi(10).cx), m_gap(ScaleForDpi(10).cx),
      m_backColor(GetThemeColor(ThemeColor::GroupListBack)) {}

CNewGroupList::~CNewGroupList() = default;

GroupPanel* CNewGroupList::PanelAt(WPARAM group) const {
    // WPARAM is unsigned, so a negative index arrives as a huge one and fails this single test. An
    // empty slot still yields null.
    if (group >= WPARAM(std::clamp(m_count, 0, kMaxGroups))) return nullptr;
    return m_groups[group];
}

void CNewGroupList::DrawItem(LPDRAWITEMSTRUCT) {
    // The panels paint themselves; the background comes from WM_ERASEBKGND.
    if (m_needsLayout) Relayout();
}

void CNewGroupList::Relayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int y = ScaleSizeForDpi(m_gap, 0).cx;
    const int count = std::clamp(m_count, 0, kMaxGroups);
    for (int i = 0; i < count; ++i) {
        m_groupRects[i] = RECT{0, 0, 0, 0};
        GroupPanel* panel = m_groups[i];
        if (!panel) continue;
        // This height may still belong to the old width and only serves to place the panel; the
        // second measurement decides. With 60 before and 75 after the move, the panel ends at top
        // + 75.
        int height = panel->GetHeight();
        RECT r{client.left + m_margin, client.top + y - m_scroll, client.right - m_margin, 0};
        r.bottom = r.top + height;
        if (panel->m_hWnd) panel->MoveWindow(&r, TRUE);
        // The new width can change how the lines wrap.
        panel->m_changed = 1;
        int measured = panel->GetHeight();
        if (measured != height) {
            r.bottom = r.top + measured;
            if (panel->m_hWnd) panel->MoveWindow(&r, TRUE);
        }
        m_groupRects[i] = r;
        y += measured + m_gap;
    }
    // y leaves m_scroll out, so the range does not depend on the current position: a 300 pixel
    // client with y at 420 gives 120.
    m_maxScroll = std::max(0, int(client.top) + y - int(client.bottom));
    // Cleared before the scroll bar is updated, because a bar that appears or disappears changes
    // the client width and the resulting WM_SIZE must be able to raise the flag again.
    m_needsLayout = 0;
    // Follow the lowered offset with the panels, so that nothing is left hanging.
    if (m_scroll > m_maxScroll) ScrollTo(m_maxScroll);
    UpdateScrollBar();
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CNewGroupList::UpdateScrollBar() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_maxScroll;
    si.nPage = 1;
    si.nPos = m_scroll;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CNewGroupList::ScrollTo(int offset) {
    // Going from offset 30 to 50 gives -20, which moves the panels up. Limiting the offset and
    // updating the bar are left to the callers.
    const int delta = m_scroll - offset;
    const int count = std::clamp(m_count, 0, kMaxGroups);
    for (int i = 0; i < count; ++i) {
        ::OffsetRect(&m_groupRects[i], 0, delta);
        if (m_groups[i] && m_groups[i]->m_hWnd) m_groups[i]->MoveWindow(&m_groupRects[i], TRUE);
    }
    m_scroll = offset;
}

void CNewGroupList::ScrollBy(int delta) {
    int target = std::clamp(m_scroll + delta, 0, m_maxScroll);
    if (target == m_scroll) return;
    ::SetScrollPos(m_hWnd, SB_VERT, target, TRUE);
    ScrollTo(target);
}

void CNewGroupList::OnVScroll(UINT code, int position) {
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        ScrollBy(-kScrollStep);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ScrollBy(kScrollStep);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // ScrollBy takes a distance: thumb position 80 at offset 30 becomes +50.
        ScrollBy(std::clamp(position, 0, m_maxScroll) - m_scroll);
        if (code == SB_THUMBPOSITION) {
            m_needsLayout = 1;
            Invalidate();
            UpdateWindow();
        }
        break;
    default:
        break;
    }
}

BOOL CNewGroupList::OnMouseWheel(short delta) {
    // Only the sign counts, so deltas of 120 and 240 both move one step.
    if (delta < 0)
        ScrollBy(kScrollStep);
    else if (delta > 0)
        ScrollBy(-kScrollStep);
    return TRUE;
}

LRESULT CNewGroupList::OnToggleGroup(WPARAM group) {
    GroupPanel* panel = PanelAt(group);
    if (!panel) return 0;
    panel->m_collapsed = !panel->m_collapsed;
    panel->m_changed = 1;
    // UpdateWindow paints at once, so the new layout is in place on return; without a window the
    // flag waits.
    m_needsLayout = 1;
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
    return 0;
}

LRESULT CNewGroupList::OnItemClicked(WPARAM group, LPARAM entry) {
    GroupPanel* panel = PanelAt(group);
    if (!panel || entry < 0 || entry >= panel->GetEntryCount() || !m_hWnd) return 0;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return 0;
    // The command is posted, so this click handling does not wait for the parent's handler.
    UINT id = m_postEntryCommand ? panel->GetEntryCommand(int(entry)) : UINT(GetDlgCtrlID());
    ::PostMessage(parent, WM_COMMAND, WPARAM(id), 0);
    return 0;
}

LRESULT CNewGroupList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        m_needsLayout = 1;
        break;
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) dc->FillSolidRect(&client, m_backColor);
        return TRUE;
    }
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        break;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
    case WM_GROUP_TOGGLE:
        return OnToggleGroup(wParam);
    case WM_GROUP_ITEMCLICKED:
        return OnItemClicked(wParam, lParam);
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewGroupList::PostNcDestroy() {
    // Setting the flag requires an object made with new; nothing may touch members after this.
    if (m_autoDelete) delete this;
}
