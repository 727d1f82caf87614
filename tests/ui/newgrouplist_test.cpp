// The scrolling group list: panel heights, lazy layout to the client width, the scroll range,
// 10-pixel steps that stop at the limits, collapsing a panel, and the entry clicks it posts.
#include "ui/grouppanel.h"
#include "ui/newgrouplist.h"
#include "window_fixture.h"

#include <memory>
#include <vector>

namespace {

constexpr int kListId = 520;

class GroupListTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Child("Button", "<group>", BS_OWNERDRAW | WS_VSCROLL, {10, 10, 310, 210}, kListId);
        list = new CNewGroupList;
        list->m_autoDelete = 1;
        ASSERT_TRUE(list->SubclassDlgItem(kListId, &parent));
    }
    // A panel of `lines` one-line entries with commands 100, 101, ... as a child of the list.
    GroupPanel* AddPanel(int lines) {
        auto panel = std::make_unique<GroupPanel>();
        EXPECT_TRUE(panel->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20),
                                  list, UINT(600 + list->m_count)));
        for (int i = 0; i < lines; ++i) panel->m_lines.push_back({"Eintrag", UINT(100 + i)});
        list->m_groups[list->m_count++] = panel.get();
        panels.push_back(std::move(panel));
        return panels.back().get();
    }
    void Paint() {
        list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }
    void TearDown() override {
        panels.clear();
        WindowTest::TearDown();
    }
    CNewGroupList* list = nullptr;
    std::vector<std::unique_ptr<GroupPanel>> panels;
};

TEST_F(GroupListTest, PanelHeights) {
    GroupPanel loose;
    EXPECT_EQ(loose.GetHeight(), 0); // no window
    GroupPanel* panel = AddPanel(3);
    EXPECT_EQ(panel->GetHeight(), 3 * 22 + 36); // short lines count 22 each
    GroupPanel::Line& wrapping = panel->m_lines.emplace_back();
    wrapping.text = "Ein sehr langer Eintrag, der in der schmalen Gruppe auf mehrere Zeilen umbricht";
    wrapping.command = 200;
    panel->m_changed = 1;
    int wrapped = panel->GetHeight() - 36 - 3 * 22;
    EXPECT_GT(wrapped, 22); // measured height + 6
    EXPECT_EQ(panel->m_lineHeights.size(), 4u);
    EXPECT_EQ(panel->m_changed, 0);
    panel->m_collapsed = 1;
    EXPECT_EQ(panel->GetHeight(), 24);
}

TEST_F(GroupListTest, LayoutScrollingAndCollapsing) {
    Paint(); // an empty list: no scroll range
    EXPECT_EQ(list->m_needsLayout, 0);
    EXPECT_EQ(list->m_maxScroll, 0);

    for (int i = 0; i < 3; ++i) AddPanel(4);
    list->m_needsLayout = 1;
    Paint();
    CRect client;
    list->GetClientRect(&client);
    const int h = 4 * 22 + 36, gap = list->m_gap;
    // Laid out to the client width, a gap above each panel.
    EXPECT_EQ(CRect(list->m_groupRects[0]), CRect(gap, gap, client.right - gap, gap + h));
    EXPECT_EQ(list->m_groupRects[1].top, gap + h + gap);
    CRect placed;
    panels[1]->GetWindowRect(&placed);
    list->ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(list->m_groupRects[1]));
    const int max = gap + 3 * (h + gap) - client.Height();
    ASSERT_GT(max, 20);
    EXPECT_EQ(list->m_maxScroll, max);

    struct Step {
        UINT message;
        WPARAM wParam;
        int offset;
    } steps[] = {
        {WM_VSCROLL, SB_LINEUP, 0}, // stops at 0
        {WM_VSCROLL, SB_LINEDOWN, 10},
        {WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(-120))), 20},
        {WM_MOUSEWHEEL, WPARAM(MAKELONG(0, 120)), 10},
        {WM_VSCROLL, SB_PAGEDOWN, 20},
        {WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max - 3), max - 3},
        {WM_VSCROLL, SB_LINEDOWN, max}, // the last step stops at the maximum
        {WM_VSCROLL, SB_LINEDOWN, max},
    };
    for (const Step& s : steps) {
        list->SendMessage(s.message, s.wParam, 0);
        EXPECT_EQ(list->m_scroll, s.offset) << s.wParam;
    }
    panels[2]->GetWindowRect(&placed);
    list->ScreenToClient(&placed);
    EXPECT_EQ(placed.top, gap + 2 * (h + gap) - max); // the panels moved with the offset

    // Collapsing the first panel moves the others up and lowers the offset to the new maximum.
    EXPECT_EQ(list->SendMessage(WM_GROUP_TOGGLE, 0, 0), 0);
    Pump();
    EXPECT_EQ(list->m_maxScroll, max - (h - 24));
    EXPECT_EQ(list->m_scroll, list->m_maxScroll);
    EXPECT_EQ(list->m_groupRects[1].top, gap + 24 + gap - list->m_scroll);
    panels[1]->GetWindowRect(&placed);
    list->ScreenToClient(&placed);
    EXPECT_EQ(placed.top, list->m_groupRects[1].top);
    list->SendMessage(WM_GROUP_TOGGLE, 7, 0); // no such panel: ignored
    EXPECT_EQ(list->m_needsLayout, 0);
}

TEST_F(GroupListTest, EntryClicksPostCommands) {
    AddPanel(5);
    list->m_groups[list->m_count++] = nullptr; // an empty slot
    MessageLog log;
    struct Case {
        WPARAM group;
        LPARAM entry;
        int postEntryCommand;
        WPARAM posted; // 0 = nothing
    } cases[] = {{0, 2, 1, 102}, {0, 5, 1, 0}, {0, -1, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {0, 4, 0, kListId}};
    for (const Case& c : cases) {
        log.rows.clear();
        list->m_postEntryCommand = c.postEntryCommand;
        EXPECT_EQ(list->SendMessage(WM_GROUP_ITEMCLICKED, c.group, c.entry), 0);
        Pump();
        std::vector<RecordedMessage> posted;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            if (m.kind == platform::win::MessageKind::Posted) posted.push_back(m);
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u) << c.group << "/" << c.entry;
        if (c.posted) {
            EXPECT_EQ(posted[0].wParam, c.posted);
            EXPECT_EQ(posted[0].lParam, 0);
        }
    }
}

} // namespace
