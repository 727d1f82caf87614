// The tab strip: layout and hit tests (count limit, hidden tabs, right to left, pending layout),
// clicks through Qt mouse events, and the classic and flat painters on a recording DC.
#include "recorded.h"
#include "ui/mytabctrl.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTabId = 510;

class TabCtrlTest : public WindowTest {
protected:
    CMyTabCtrl* Make(const char* captions, RECT r = {10, 10, 390, 40}) {
        Child("Button", captions, BS_OWNERDRAW, r, kTabId);
        auto* tabs = new CMyTabCtrl;
        tabs->m_autoDelete = 1;
        EXPECT_TRUE(tabs->Attach(kTabId, &parent));
        return tabs;
    }
    // Paints into a recording DC over the control's client area (lays out on the first call).
    std::vector<std::string> PaintCalls(CMyTabCtrl* tabs) {
        CRect client;
        tabs->GetClientRect(&client);
        RecordingCanvas canvas(client.Width(), client.Height());
        tabs->Paint(canvas.dc, client);
        return canvas.Calls();
    }
    static POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(TabCtrlTest, LayoutAndHitTests) {
    std::string many;
    for (int i = 0; i < 35; ++i) many += (i ? "|T" : "T") + std::to_string(i);
    CMyTabCtrl* tabs = Make(many.c_str());
    EXPECT_EQ(tabs->HitTestTab({30, 30}), -1); // layout pending
    PaintCalls(tabs);
    EXPECT_EQ(tabs->GetTabCount(), 30);
    EXPECT_STREQ(tabs->m_captions[29], "T29");
    tabs->DestroyWindow();

    tabs = Make("Komplett|Rechnungen|Zahlungen");
    tabs->m_visible[1] = 0;
    PaintCalls(tabs);
    const RECT* r = tabs->m_tabRects;
    EXPECT_EQ(r[0].left, 20); // the padding before the first tab
    EXPECT_EQ(r[2].left, r[0].right) << "a hidden tab takes no room";
    EXPECT_TRUE(::IsRectEmpty(&r[1]));
    // Texts at the bottom edge by default.
    CRect client;
    tabs->GetClientRect(&client);
    EXPECT_EQ(r[0].bottom, client.bottom - 1);
    struct Hit {
        POINT pt;
        int tab;
    } hits[] = {{Center(r[0]), 0}, {Center(r[2]), 2}, {{r[2].right, Center(r[2]).y}, -1}, {{5, 25}, -1}};
    for (const Hit& h : hits) EXPECT_EQ(tabs->HitTestTab(h.pt), h.tab) << h.pt.x;
    tabs->DestroyWindow();

    // Style bit 2: the first caption is the rightmost tab; without bit 8 the tabs hang from the top.
    tabs = Make("Alle Firmen|Suchen");
    tabs->m_styleFlags = CMyTabCtrl::kStyleRightToLeft;
    PaintCalls(tabs);
    EXPECT_EQ(tabs->m_rightToLeft, 1);
    r = tabs->m_tabRects;
    EXPECT_EQ(r[0].right, 380 - 20);
    EXPECT_EQ(r[1].right, r[0].left);
    EXPECT_EQ(r[0].top, 0);
}

TEST_F(TabCtrlTest, ClicksSelectOtherTabsOnly) {
    CMyTabCtrl* tabs = Make("Komplett|Rechnungen|Zahlungen");
    HWND h = tabs->m_hWnd;
    Press(h, {40, 25}); // before the first paint: nothing
    Release(h, {40, 25});
    EXPECT_EQ(tabs->GetCurSel(), 0);
    tabs->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    ASSERT_EQ(tabs->m_needsLayout, 0);
    MessageLog log;
    struct Case {
        POINT pt;
        int selected;
    } cases[] = {{Center(tabs->m_tabRects[2]), 2},
                 {Center(tabs->m_tabRects[2]), 2},
                 {{375, 5}, 2},
                 {Center(tabs->m_tabRects[0]), 0}};
    for (const Case& c : cases) {
        Press(h, c.pt);
        Release(h, c.pt);
        Pump();
        EXPECT_EQ(tabs->GetCurSel(), c.selected) << c.pt.x;
    }
    // The parent hears of every click through the button's own notification.
    size_t clicks = 0;
    for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
        clicks += LOWORD(m.wParam) == kTabId && HIWORD(m.wParam) == BN_CLICKED;
    EXPECT_EQ(clicks, 4u);
    // A resize asks for a new layout.
    tabs->SetWindowPos(nullptr, 0, 0, 200, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(tabs->m_needsLayout, 1);
    EXPECT_EQ(tabs->HitTestTab(Center(tabs->m_tabRects[0])), -1);
}

TEST_F(TabCtrlTest, ClassicPainting) {
    CMyTabCtrl* tabs = Make("Eins|Zwei|Drei|Vier");
    tabs->m_selected = 1;
    tabs->m_tabColors[3] = 0x00C0FF;
    std::vector<std::string> calls = PaintCalls(tabs);
    const RECT* r = tabs->m_tabRects;
    // The outline runs along the bottom and around the selected tab, raised by 2.
    std::vector<std::string> lines;
    for (const std::string& c : calls)
        if (c.rfind("MoveTo(", 0) == 0 || c.rfind("LineTo(", 0) == 0) lines.push_back(c);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"MoveTo(0,29)", Format("LineTo(%d,29)", int(r[1].left)),
                                        Format("LineTo(%d,%d)", int(r[1].left), int(r[1].top) - 2),
                                        Format("LineTo(%d,%d)", int(r[1].right) - 1, int(r[1].top) - 2),
                                        Format("LineTo(%d,29)", int(r[1].right) - 1), "LineTo(380,29)"}));
    // Separators: none before the first tab and none right of the selected one: only before "Vier".
    std::vector<std::string> separators(lines.begin() + 6, lines.end());
    EXPECT_EQ(separators,
              (std::vector<std::string>{Format("MoveTo(%d,27)", int(r[3].left)),
                                        Format("LineTo(%d,%d)", int(r[3].left), int(r[3].top) + 1)}));
    std::vector<DrawnText> texts = DrawnTexts(calls);
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].weight == FW_BOLD, i == 1) << i;
        EXPECT_EQ(texts[i].color, Format("0x%06X", i == 1 ? GetThemeColor(1) : GetThemeColor(57))) << i;
    }
    // Unselected tabs: their own colour or the unselected background.
    std::string fills;
    for (const std::string& c : calls)
        if (c.rfind("SetBkColor(", 0) == 0) fills += c.substr(11, 8) + " ";
    EXPECT_NE(fills.find(Format("0x%06X", GetThemeColor(56))), std::string::npos);
    EXPECT_NE(fills.find("0x00C0FF"), std::string::npos);

    // A second fill colour fills the selected tab and the override colours its text.
    tabs->m_secondFill = 0xFFFFFF;
    tabs->m_selectedTextOverride = 0x123456;
    texts = DrawnTexts(PaintCalls(tabs));
    EXPECT_EQ(texts[1].color, "0x123456");
}

TEST_F(TabCtrlTest, FlatTabsShowOnlySelectionAndHover) {
    CMyTabCtrl* tabs = Make("Eins|Zwei|Drei");
    tabs->m_flat = 1;
    tabs->m_secondFill = 0x804000;
    tabs->m_selectedTextOverride = 0xFFFFFF;
    tabs->m_hover = 2;
    std::vector<std::string> calls = PaintCalls(tabs);
    EXPECT_EQ(tabs->m_tabRects[0].left, 0); // flat tabs start at the edge
    std::vector<std::string> fills;
    for (const std::string& c : calls)
        if (c.rfind("SetBkColor(", 0) == 0) fills.push_back(c.substr(11, 8));
    // The strip, then the selected tab, the unhovered tab (strip colour) and the lightened hover.
    EXPECT_EQ(fills, (std::vector<std::string>{Format("0x%06X", tabs->m_backColor), "0x804000",
                                               Format("0x%06X", tabs->m_backColor), "0xA86828"}));
    std::vector<DrawnText> texts = DrawnTexts(calls);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].color, "0xFFFFFF");
    EXPECT_EQ(texts[1].color, Format("0x%06X", tabs->m_selectedTextColor));
}

} // namespace
