// The totals band: cell positions with the scroll offset, the skipped cells, the leading tags
// in their fixed order, own cell colours and the separator line, as drawing-call tables.
#include "recorded.h"
#include "ui/columnwnd.h"
#include "ui/drawmarkuptext.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

namespace {

constexpr int kW = 300, kH = 20;

struct Band {
    RecordingCanvas canvas{kW, kH};
    CColumnWnd band;
    int margin;
    Band() { margin = canvas.dc->GetTextExtent("a", 1).cx; }
    std::vector<DrawnText> Paint() {
        canvas.Clear();
        band.Paint(canvas.dc, RECT{0, 0, kW, kH});
        return DrawnTexts(canvas.Calls());
    }
    std::string TextCall(const char* text, int l, int r, UINT format) const {
        return Format("DrawText(\"%s\",%d,0,%d,%d,0x%X)", text, l, r, kH, format);
    }
};

TEST(ColumnWnd, CellsFollowTheWidthsAndTheScrollOffset) {
    Band b;
    b.band.m_cellCount = 3;
    int widths[] = {100, 80, 120};
    const char* texts[] = {"Gesamt:", "12,00", "7,50"};
    for (int i = 0; i < 3; ++i) {
        b.band.m_cellWidth[i] = widths[i];
        b.band.m_cellText[i] = texts[i];
    }
    b.band.m_cellAlign[1] = 2;
    b.band.m_cellAlign[2] = 1;
    const UINT v = DT_VCENTER | DT_SINGLELINE;
    int m = b.margin;
    auto drawn = b.Paint();
    ASSERT_EQ(drawn.size(), 3u);
    // Cell i starts where cell i - 1 ends, as the list's columns do.
    EXPECT_EQ(drawn[0].call, b.TextCall("Gesamt:", m, 100 - m, v));
    EXPECT_EQ(drawn[1].call, b.TextCall("12,00", 100 + m, 180 - m, v | DT_RIGHT));
    EXPECT_EQ(drawn[2].call, b.TextCall("7,50", 180 + m, 300 - m, v | DT_CENTER));

    // Scrolled by 150: the first cell is completely out and not drawn; the others move left.
    b.band.m_scrollOffset = 150;
    drawn = b.Paint();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].call, b.TextCall("12,00", 100 + m - 150, 180 - m - 150, v | DT_RIGHT));
    EXPECT_EQ(drawn[1].call, b.TextCall("7,50", 180 + m - 150, 300 - m - 150, v | DT_CENTER));

    // Cells beyond the band's right edge are skipped as well.
    b.band.m_scrollOffset = 0;
    b.band.m_cellWidth[0] = 400;
    drawn = b.Paint();
    ASSERT_EQ(drawn.size(), 1u);
}

TEST(ColumnWnd, LeadingTagsChooseFontAndColourInTheirFixedOrder) {
    struct Case {
        const char* cell;
        const char* shown;
        bool bold;
        bool big;       // 10 points instead of 9
        bool heading;   // 11 points
        COLORREF color; // 0: the band's text colour
    };
    const COLORREF red = 0x0000C0, green = 0x007800;
    const Case cases[] = {
        {"1,00", "1,00", false, false, false, 0},
        {"<big><b><red>1,00", "1,00", true, true, false, red},
        {"<BIG><B>2", "2", true, true, false, 0},
        {"<b><big>3", "<big>3", true, false, false, 0},
        {"<green>4", "4", false, false, false, green},
        {"<red><green>5", "5", false, false, false, green},
        {"<green><red>6", "<red>6", false, false, false, green},
        {"Summe <h1>7<h1>", "Summe 7", false, false, true, 0},
        {"x<b>8", "x<b>8", false, false, false, 0},
    };
    Band b;
    LOGFONT lf9 = UiPointLogFont(b.canvas.dc, 90), lf10 = UiPointLogFont(b.canvas.dc, 100),
            lf11 = UiPointLogFont(b.canvas.dc, 110);
    char want[16];
    for (const Case& c : cases) {
        b.band.m_cellCount = 1;
        b.band.m_cellWidth[0] = 200;
        b.band.m_cellText[0] = c.cell;
        auto drawn = b.Paint();
        ASSERT_EQ(drawn.size(), 1u) << c.cell;
        EXPECT_NE(drawn[0].call.find(Format("\"%s\"", c.shown)), std::string::npos)
            << c.cell << drawn[0].call;
        if (!c.heading) {
            EXPECT_EQ(drawn[0].weight, c.bold ? 700 : int(lf9.lfWeight)) << c.cell;
        }
        LONG height = c.heading ? lf11.lfHeight : c.big ? lf10.lfHeight : lf9.lfHeight;
        EXPECT_EQ(drawn[0].height, height) << c.cell;
        std::snprintf(want, sizeof want, "0x%06X", c.color ? c.color : b.band.m_textColor);
        EXPECT_EQ(drawn[0].color, want) << c.cell;
    }
}

TEST(ColumnWnd, BackgroundOwnColoursAndTheSeparatorLine) {
    Band b;
    // No cells: the background and the line along the top edge only.
    auto calls = b.canvas.Calls();
    b.Paint();
    EXPECT_TRUE(b.canvas.Calls("DrawText").empty());
    auto lines = b.canvas.Calls("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Format("LineTo(%d,0)", kW + 1));
    EXPECT_EQ(b.canvas.Calls("SelectPen").front(), Format("SelectPen(0,1,0x%06X)", GetThemeColor(37)));
    b.band.m_lineAtBottom = 1;
    b.Paint();
    EXPECT_EQ(b.canvas.Calls("MoveTo").front(), Format("MoveTo(0,%d)", kH - 1));

    // An own-colour cell fills its rectangle and draws opaque in its colours, then the band's
    // colours return for the next cell.
    b.band.m_cellCount = 2;
    b.band.m_cellWidth[0] = 60;
    b.band.m_cellWidth[1] = 60;
    b.band.m_cellText[0] = "<red>9";
    b.band.m_cellText[1] = "10";
    b.band.m_ownColors[0] = 1;
    b.band.m_cellBackColor[0] = 0xD0F0D0;
    b.band.m_cellTextColor[0] = 0x101010;
    auto drawn = b.Paint();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, "0x0000C0"); // the tag wins over the own text colour
    EXPECT_EQ(drawn[1].color, Format("0x%06X", b.band.m_textColor));
    calls = b.canvas.Calls();
    auto opaque = std::find(calls.begin(), calls.end(), "SetBkMode(OPAQUE)");
    ASSERT_NE(opaque, calls.end());
    EXPECT_NE(std::find(calls.begin(), opaque, "SetBkColor(0xD0F0D0)"), opaque); // the cell fill
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ExtTextOut(0,0,0x2,0,0,60,20,\"\")"), calls.end());
}

TEST(ColumnWnd, PlaceBelowAndTheTotalLabel) {
    EnsureMarkupGuiApp();
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr));
    CWnd list;
    ASSERT_TRUE(list.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(12, 30, 312, 230),
                              &parent, 5));
    CColumnWnd band;
    ASSERT_TRUE(band.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 50, 22), &parent, 6));
    EXPECT_EQ(band.PlaceBelow(&list), 1);
    RECT r{};
    band.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 230);
    EXPECT_EQ(r.right, 312);
    EXPECT_EQ(r.bottom, 252); // its own height kept
    band.SetTotalLabel(0, 0, 0);
    EXPECT_EQ(band.GetCellText(0), CString("Gesamt:"));
    band.DestroyWindow();
    list.DestroyWindow();
    parent.DestroyWindow();
}

// A sum wider than its cell (a narrow window) spreads over the empty cells beside it, never over
// one with text; still too wide, its font shrinks down to 7 points.
TEST(ColumnWnd, LongSumsSpreadOverEmptyNeighboursThenShrink) {
    Band b;
    const char* sum = "-1.234.567,89 EUR";
    CDC* dc = b.canvas.dc;
    auto widthAt = [&](int tenths) {
        LOGFONT lf = UiPointLogFont(dc, tenths);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc->SelectObject(&font);
        const int w = dc->GetTextExtent(sum).cx;
        dc->SelectObject(old);
        return w;
    };
    const int at9 = widthAt(90), at7 = widthAt(70), m = b.margin;
    const LONG h9 = UiPointLogFont(dc, 90).lfHeight, h7 = UiPointLogFont(dc, 70).lfHeight;
    ASSERT_LT(at7, at9);
    const UINT right = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    struct Case {
        const char* what;
        int room;         // the sum cell's text width
        const char* left; // the cell before it
        int leftWidth;
        bool smaller, smallest;
        int grownLeft; // how far the text rectangle reaches into the cell before
    } const cases[] = {
        {"fits", at9 + 2, "", 40, false, false, 0},
        {"spreads over the empty cell", at9 - 20, "", 40, false, false, 40},
        {"shrinks beside a cell with text", (at9 + at7) / 2, "3 Rechnungen", 40, true, false, 0},
        {"spreads and shrinks", at7 / 3, "", 40, true, true, 40},
        {"cut at a cell with text", at7 / 2, "3 Rechnungen", 40, true, true, 0},
    };
    for (const Case& c : cases) {
        b.band.m_cellCount = 2;
        b.band.m_cellWidth[0] = c.leftWidth;
        b.band.m_cellText[0] = c.left;
        b.band.m_cellWidth[1] = c.room + 2 * m;
        b.band.m_cellText[1] = sum;
        b.band.m_cellAlign[1] = 2;
        auto drawn = b.Paint();
        ASSERT_FALSE(drawn.empty()) << c.what;
        const DrawnText& d = drawn.back();
        const int l = c.leftWidth + m, r = c.leftWidth + c.room + m;
        EXPECT_EQ(d.call, b.TextCall(sum, l - c.grownLeft, r, right)) << c.what;
        if (!c.smaller) {
            EXPECT_EQ(d.height, h9) << c.what;
        }
        if (c.smaller && !c.smallest) {
            EXPECT_GT(d.height, h9) << c.what; // heights are negative: nearer 0 is smaller
            EXPECT_LT(d.height, h7) << c.what;
        }
        if (c.smallest) {
            EXPECT_EQ(d.height, h7) << c.what;
        }
    }
    // Bold stays bold in the smaller font.
    b.band.m_cellText[0] = "x";
    b.band.m_cellText[1] = CString("<b>") + sum;
    b.band.m_cellWidth[1] = (at9 + at7) / 2 + 2 * m;
    EXPECT_EQ(b.Paint().back().weight, 700);
}

} // namespace
