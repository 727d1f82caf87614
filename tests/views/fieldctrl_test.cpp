// The field block: its rows from the window text, the font fitted to the panel, which points
// hit a row, and a click that reaches the parent with the clicked row.
#include "views/fieldctrl.h"

#include "platform/mfc/windowdcs.h"

#include <gtest/gtest.h>

namespace {

// Counts the clicks of the block and notes the row it reported at that moment.
class ClickParent : public CWnd {
public:
    CFieldCtrl* block = nullptr;
    std::vector<int> clickedRows;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && block)
            clickedRows.push_back(block->m_lastClickedRow);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Block {
    ClickParent parent;
    CFieldCtrl block;
    Block(const char* text, int width, int height) {
        parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, width + 20, height + 20,
                        nullptr, nullptr);
        block.Create(text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, width, height), &parent, 1112);
        parent.block = &block;
        block.LoadFromText();
    }
    void Layout(int width, int height) {
        CClientDC dc(&block);
        block.Layout(&dc, width, height);
    }
    ~Block() {
        block.DestroyWindow();
        parent.DestroyWindow();
    }
};

TEST(FieldCtrl, WindowTextGivesTitleRowsAndBoldFlags) {
    struct Case {
        const char* text;
        int showTitle;
        const char* title;
        std::vector<std::pair<std::string, int>> rows; // label, bold
    };
    const Case cases[] = {
        {"no\nA\n<b>B", 0, "", {{"A", 0}, {"B", 1}}},
        {"\nX", 1, "", {{"X", 0}}},
        {"Kopf\n<b>Ge<b>samt\n\n<line>", 1, "Kopf", {{"Gesamt", 1}, {"", 0}, {"<line>", 0}}},
        {"no", 0, "", {}},
    };
    for (const Case& c : cases) {
        Block b(c.text, 300, 200);
        EXPECT_EQ(b.block.m_showTitle, c.showTitle) << c.text;
        EXPECT_EQ(b.block.m_title, c.title) << c.text;
        ASSERT_EQ(b.block.m_count, int(c.rows.size())) << c.text;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(b.block.m_rows[i].label.GetString(), c.rows[i].first) << c.text << " row " << i;
            EXPECT_EQ(b.block.m_rows[i].bold, c.rows[i].second) << c.text << " row " << i;
        }
    }
    // More than 100 labels are cut to 100.
    std::string many = "no";
    for (int i = 0; i < 130; ++i) many += "\nL" + std::to_string(i);
    Block b(many.c_str(), 300, 200);
    EXPECT_EQ(b.block.m_count, CFieldCtrl::kMaxRows);
    EXPECT_EQ(b.block.m_rows[99].label, "L99");
}

TEST(FieldCtrl, InfoLabelsAndClearKeepLabelsButDropValues) {
    Block b("x", 300, 200);
    b.block.LoadInfoLabels();
    ASSERT_EQ(b.block.m_count, 6);
    EXPECT_EQ(b.block.m_showTitle, 0);
    EXPECT_EQ(b.block.m_rows[0].label, "Nummer");
    EXPECT_EQ(b.block.m_rows[5].label, "F\xE4llig");
    b.block.m_rows[2].value = "Toner";
    b.block.m_rows[2].image = 3;
    b.block.Clear();
    EXPECT_TRUE(b.block.m_rows[2].value.IsEmpty());
    EXPECT_EQ(b.block.m_rows[2].image, -1);
    EXPECT_EQ(b.block.m_rows[2].label, "Text");
    EXPECT_EQ(b.block.m_count, 6);
}

TEST(FieldCtrl, FontShrinksInOnePointStepsToEightPointAndDrawsAtMostTen) {
    std::string rows = "no";
    for (int i = 0; i < 20; ++i) rows += "\nZeile " + std::to_string(i);
    Block roomy(rows.c_str(), 400, 2000);
    roomy.Layout(400, 2000);
    EXPECT_EQ(roomy.block.m_fontSize, 110);
    // Each step down gives a smaller row height until 8 pt, where the fit stops and clips.
    int lastHeight = roomy.block.m_rowHeight;
    int lastSize = 110;
    for (int height = 1000; height >= 50; height -= 10) {
        roomy.Layout(400, height);
        EXPECT_LE(roomy.block.m_fontSize, lastSize);
        EXPECT_EQ(roomy.block.m_fontSize % 10, 0);
        EXPECT_GE(roomy.block.m_fontSize, CFieldCtrl::kMinSize);
        if (roomy.block.m_fontSize < lastSize) {
            EXPECT_LE(roomy.block.m_rowHeight, lastHeight);
        }
        lastSize = roomy.block.m_fontSize;
        lastHeight = roomy.block.m_rowHeight;
    }
    EXPECT_EQ(lastSize, CFieldCtrl::kMinSize);
    // A narrow panel shrinks the font for a wide value too.
    Block narrow("no\nNetto", 60, 400);
    narrow.block.m_rows[0].value = "1.234.567,89 EUR";
    narrow.Layout(60, 400);
    EXPECT_EQ(narrow.block.m_fontSize, CFieldCtrl::kMinSize);
}

TEST(FieldCtrl, HitTestAndClickReportOnlyTheValueAreaOfARow) {
    Block b("Titel\nNetto\nGesamt\nOffen", 300, 200);
    b.block.m_rows[2].link = 1;
    b.Layout(300, 200);
    const CFieldCtrl& f = b.block;
    ASSERT_GT(f.m_spacing, 1);
    auto bandTop = [&](int row) { return f.m_spacing + (f.m_spacing + f.m_rowHeight) * (row + 1); };
    const int x = f.m_valueStart + 5;
    struct Case {
        POINT pt;
        int row;
    };
    const Case cases[] = {
        {{x, bandTop(0) + 1}, 0},
        {{x, bandTop(2) + f.m_rowHeight - 1}, 2},
        {{x, bandTop(2) - 1}, -1},                  // the spacing above the row
        {{x, bandTop(0) - f.m_rowHeight}, -1},      // the title bar
        {{f.m_valueStart - 1, bandTop(1) + 1}, -1}, // left of the value column
        {{300 - f.m_margin, bandTop(1) + 1}, -1},   // the right margin
        {{x, bandTop(3) + 1}, -1},                  // below the last row
    };
    for (const Case& c : cases) EXPECT_EQ(b.block.HitTest(c.pt), c.row) << c.pt.x << "," << c.pt.y;

    // A press and release on the link row reaches the parent with that row stored.
    const LPARAM at = MAKELPARAM(x, bandTop(2) + 2);
    b.block.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    b.block.SendMessage(WM_LBUTTONUP, 0, at);
    const LPARAM outside = MAKELPARAM(2, bandTop(1) + 2);
    b.block.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, outside);
    b.block.SendMessage(WM_LBUTTONUP, 0, outside);
    ASSERT_EQ(b.parent.clickedRows.size(), 2u);
    EXPECT_EQ(b.parent.clickedRows[0], 2);
    EXPECT_EQ(b.parent.clickedRows[1], -1);
}

} // namespace
