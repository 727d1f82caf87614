// CNewGroupList: a vertically scrolling stack of up to 20 group panels. Invariants:
// 1. The owner fills the slots and the count; the list never creates or deletes panels, and an
//    empty slot takes no room.
// 2. Layout is lazy: a size change, a toggle and a thumb release set the needs-layout flag and
//    the next paint lays the panels out to the client width, gap above each.
// 3. 0 <= scroll offset <= maximum = max(0, content bottom - client bottom); the bar shows that
//    range with page 1, so it disappears when everything fits.
// 4. Arrows and the wheel move by 10 pixels and stop at the limits; the thumb goes anywhere in
//    the range.
// 5. Message 0x40A (wParam panel) toggles a panel; message 0x40B (wParam panel, lParam entry)
//    posts WM_COMMAND to the parent: the entry's command, or the list's own id when the
//    post-entry-command flag is 0. Invalid panels and entries are ignored.
#pragma once

#include "core/privatemessages.h"
#include "platform/mfc/afxwin.h"
#include "ui/grouppanel.h"

class CNewGroupList : public CButton {
public:
    static constexpr int kMaxGroups = 20;
    static constexpr int kScrollStep = 10;

    CNewGroupList();
    ~CNewGroupList() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Relayout();
    void ScrollTo(int offset);
    void OnVScroll(UINT code, int position);
    BOOL OnMouseWheel(short delta);
    LRESULT OnToggleGroup(WPARAM group);
    LRESULT OnItemClicked(WPARAM group, LPARAM entry);

    int m_margin;
    int m_gap;
    GroupPanel* m_groups[kMaxGroups]{};
    RECT m_groupRects[kMaxGroups]{};
    int m_count = 0;
    int m_needsLayout = 1;
    int m_scroll = 0;
    int m_maxScroll = 0;
    COLORREF m_backColor;
    COLORREF m_secondColor = 0xFAFAFA;
    int m_postEntryCommand = 1;
    int m_autoDelete = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    GroupPanel* PanelAt(WPARAM group) const;
    void ScrollBy(int delta);
    void UpdateScrollBar();
};
