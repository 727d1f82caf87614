// The bar and pie charts: axis and bar geometry, slice angles and colours, hit tests and the
// press and release selection, driven through real windows and Qt mouse events; the drawing
// is read back from the recording DC.
#include "frame/barchartctrl.h"
#include "frame/linestatctrl.h"
#include "frame/piechartctrl.h"

#include "core/amounttext.h"
#include "tests/ui/recorded.h"
#include "platform/win/gdi/printing.h"
#include "tests/ui/window_fixture.h"
#include "ui/bitmapdc.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> DrawnStrings(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("DrawText(\"", 0) == 0) out.push_back(c.substr(10, c.find('"', 10) - 10));
    return out;
}

// The percentages drawn with the format `format`: the slices' labels are centred
// (DT_SINGLELINE | DT_CENTER | DT_VCENTER), the legend's right-aligned.
std::vector<std::string> DrawnPercents(const std::vector<std::string>& calls, const char* format) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("DrawText(\"", 0) == 0 && c.find('%') != std::string::npos &&
            c.compare(c.size() - std::strlen(format), std::string::npos, format) == 0)
            out.push_back(c.substr(10, c.find('"', 10) - 10));
    return out;
}
std::vector<std::string> SliceLabels(const std::vector<std::string>& calls) {
    return DrawnPercents(calls, ",0x25)");
}
std::vector<std::string> LegendShares(const std::vector<std::string>& calls) {
    return DrawnPercents(calls, ",0x8826)");
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

TEST(BarChartAxis, TopOfTheAxisForTheLargestValue) {
    struct Case {
        int largest, axis;
    } cases[] = {{0, 1},
                 {-500, 1},
                 {9, 10},
                 {950, 1000},
                 {123456, 200000},
                 {999999999, 1000000000},
                 {1999999999, 2000000000},
                 {2000000000, INT_MAX}, // 3e9 does not fit: the axis stays at the limit
                 {INT_MAX, INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(BarChartCtrl::AxisMaximumFor(c.largest), c.axis) << c.largest;
}

class BarChartTest : public ParentWindowTest<CWnd, 640, 400> {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        GetDecimalSeparator(",");
        Child("Button", "", BS_OWNERDRAW, {10, 10, 610, 370}, IDC_BARCHART);
        ASSERT_TRUE(chart.Attach(&parent));
    }
    // Paints the chart into a recording DC of its client size and gives back the calls.
    std::vector<std::string> PaintRecorded() {
        RECT client;
        chart.GetClientRect(&client);
        RecordingCanvas canvas(client.right, client.bottom);
        chart.Paint(canvas.dc, client);
        return canvas.Calls();
    }
    BarChartCtrl chart;
};

TEST_F(BarChartTest, BarsAreAtLeastFivePixelsAndTheLargestReachesTheTopLine) {
    BarChartGroup* g = chart.AddGroup("Jan. 26");
    g->AddItem(0x552ECF, 12345600, "a"); // axis 20,000,000 cents: 200000 whole units
    g->AddItem(0x64A237, 0, "b");
    g->AddItem(0x64A237, -700, "c");
    chart.AddTitle(0x552ECF, "Rechnungen");
    chart.Recalc();
    const std::vector<std::string> texts = DrawnStrings(PaintRecorded());
    EXPECT_EQ(chart.m_axisMax, 20000000);
    for (const char* label : {"0", "40000", "80000", "120000", "160000", "200000", "Jan. 26", "Rechnungen"})
        EXPECT_TRUE(Contains(texts, label)) << label;

    const RECT a = g->GetAt(0)->m_rect, b = g->GetAt(1)->m_rect, c = g->GetAt(2)->m_rect;
    EXPECT_EQ(b.bottom - b.top, BarChartGroup::kMinBarHeight);
    EXPECT_EQ(c.bottom - c.top, BarChartGroup::kMinBarHeight);
    EXPECT_EQ(a.bottom, b.bottom);
    const double plot = a.bottom - (2 * chart.m_bandHeight);
    EXPECT_NEAR(a.bottom - a.top, plot * 12345600 / 20000000, 1.0);
    // One-pixel gaps on either side of every bar.
    EXPECT_EQ(b.left - a.right, 2);
    EXPECT_EQ(c.left - b.right, 2);
}

// An empty chart and one of a few cents step in whole units (never "0,01 0 0 0 0").
TEST_F(BarChartTest, AnEmptyOrTinyChartStepsInWholeUnits) {
    for (int cents : {0, 3}) {
        chart.Clear();
        if (cents) chart.AddGroup("Januar")->AddItem(0x552ECF, cents, "x");
        chart.Recalc();
        const std::vector<std::string> texts = DrawnStrings(PaintRecorded());
        EXPECT_EQ(chart.m_axisMax, 500) << cents;
        for (const char* label : {"0", "1", "2", "3", "4", "5"}) EXPECT_TRUE(Contains(texts, label)) << label;
        EXPECT_FALSE(Contains(texts, "0,01"));
    }
}

TEST_F(BarChartTest, WideContentScrollsTheGroupsButNotTheAxis) {
    for (int m = 0; m < 12; ++m) {
        BarChartGroup* g = chart.AddGroup("Monat");
        g->AddItem(0x552ECF, 100 * (m + 1), "x");
        g->AddItem(0x64A237, 50, "y");
    }
    chart.m_barWidth = 40; // 12 x (20 + 80) = 1200 px of groups in a 600 px control
    chart.Recalc();
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, chart.m_fontSize);
    RECT client;
    chart.GetClientRect(&client);
    // A half bar of room after the last group, rounded up to whole steps: its title is not cut.
    const int content = chart.m_leftMargin + 12 * (20 + 80) + 20;
    const int ave = tm.tmAveCharWidth;
    EXPECT_EQ(chart.m_scrollMax, (content - client.right + ave - 1) / ave);
    PaintRecorded();
    const int before = chart.m_groups.GetAt(0)->GetAt(0)->m_rect.left;
    chart.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    chart.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    EXPECT_EQ(chart.m_scrollPos, 3);
    chart.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, chart.m_scrollMax));
    chart.SendMessage(WM_HSCROLL, SB_LINERIGHT); // already at the end
    EXPECT_EQ(chart.m_scrollPos, chart.m_scrollMax);
    PaintRecorded();
    EXPECT_EQ(chart.m_groups.GetAt(0)->GetAt(0)->m_rect.left, before - chart.m_scrollMax * tm.tmAveCharWidth);
}

// The group named by ShowGroupAtEnd ends inside the control (the months up to the current one
// are shown), and stays so through a resize until the user scrolls.
TEST_F(BarChartTest, TheGroupShownAtTheEndIsInView) {
    for (int m = 0; m < 12; ++m) {
        BarChartGroup* g = chart.AddGroup("Monat");
        g->AddItem(0x552ECF, 100, "x");
        g->AddItem(0x64A237, 50, "y");
    }
    chart.m_barWidth = 40;
    RECT client;
    chart.GetClientRect(&client);
    chart.Recalc();
    PaintRecorded();
    const int unscrolled = chart.m_groups.GetAt(0)->GetAt(0)->m_rect.left;
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, chart.m_fontSize);
    for (int month : {0, 5, 10, 11}) {
        chart.ShowGroupAtEnd(month);
        chart.Recalc();
        PaintRecorded();
        const RECT last = chart.m_groups.GetAt(month)->GetAt(1)->m_rect;
        EXPECT_LE(last.right, client.right) << month;
        if (chart.m_scrollPos > 0) {
            EXPECT_GE(last.right, client.right - 3 * chart.m_barWidth)
                << month << ": more than needed scrolled";
        }
        if (month == 0) {
            EXPECT_EQ(chart.m_scrollPos, 0);
        }
        // The first group in view starts where January does unscrolled, to within the scroll's
        // step of one character: no title is cut at the left edge (a December showed "ebruar").
        bool whole = false;
        for (int g = 0; g < 12 && !whole; ++g) {
            const int left = chart.m_groups.GetAt(g)->GetAt(0)->m_rect.left;
            whole = left <= unscrolled && left > unscrolled - tm.tmAveCharWidth;
        }
        EXPECT_TRUE(whole) << month << ": a group cut at the left edge";
    }
    chart.SetWindowPos(nullptr, 0, 0, client.right - 100, client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    PaintRecorded();
    EXPECT_LE(chart.m_groups.GetAt(11)->GetAt(1)->m_rect.right, client.right - 100);
    chart.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0));
    chart.SendMessage(WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    EXPECT_EQ(chart.m_scrollPos, 0) << "the user's place is kept";
}

TEST_F(BarChartTest, TheHoveredBarFollowsThePointerAndLeavingClearsIt) {
    BarChartGroup* g = chart.AddGroup("Jan.");
    g->AddItem(0x552ECF, 5000, "Januar 2026");
    g->AddItem(0x64A237, 2500, "Januar 2026");
    chart.Recalc();
    Pump();
    PaintRecorded();
    const RECT bar = g->GetAt(1)->m_rect;
    MoveTo(chart.m_hWnd, {(bar.left + bar.right) / 2, bar.bottom - 2});
    Pump();
    EXPECT_EQ(chart.m_hoverGroup, 0);
    EXPECT_EQ(chart.m_hoverItem, 1);
    const std::vector<std::string> texts = DrawnStrings(PaintRecorded());
    EXPECT_TRUE(Contains(texts, "25")) << "the value box";
    MoveTo(parent.m_hWnd, {630, 390}); // out of the control: the hook's leave message
    Pump();
    EXPECT_EQ(chart.m_hoverGroup, -1);
    EXPECT_EQ(chart.m_hoverItem, -1);
}

// The pie chart, painted into a memory bitmap of its client size.
class PieChartTest : public ParentWindowTest<CWnd, 640, 400> {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        GetDecimalSeparator(",");
        Child("Button", "", BS_OWNERDRAW, {10, 10, 610, 370}, IDC_PIECHART);
        ASSERT_TRUE(pie.HookButton::Attach(IDC_PIECHART, &parent));
    }
    void Fill(std::initializer_list<int> values) {
        pie.Reset();
        int i = 0;
        for (int v : values) {
            ++i;
            pie.m_items.AddItem(v, ("Posten " + std::to_string(i)).c_str(), uint32_t(i));
        }
    }
    std::vector<std::string> Draw() {
        RECT client;
        pie.GetClientRect(&client);
        RecordingCanvas canvas(client.right, client.bottom);
        pie.Paint(canvas.dc, client);
        return canvas.Calls();
    }
    std::vector<int> Sweeps() {
        Draw();
        std::vector<int> out;
        for (const auto& item : pie.m_items) out.push_back(item->m_sweep);
        return out;
    }
    // A point on the ring in the middle of item i's slice.
    POINT OnRing(int i) {
        const PieChartItem& item = *pie.m_items.GetAt(i);
        const RECT& sq = item.m_pieRect;
        const double a = (item.m_start + item.m_sweep / 2.0) / 180.0 * 3.14159265;
        const int r = (sq.right - sq.left) * 3 / 8;
        return POINT{(sq.left + sq.right) / 2 + int(std::cos(a) * r),
                     (sq.top + sq.bottom) / 2 + int(std::sin(a) * r)};
    }
    PieChartCtrl pie;
};

TEST_F(PieChartTest, SweepsAndPercentLabels) {
    struct Case {
        std::initializer_list<int> values;
        std::vector<int> sweeps;
        std::vector<std::string> labels;
    } cases[] = {
        {{1, 1, 1}, {119, 119, 122}, {"33 %", "33 %", "33 %"}},
        {{2, 1}, {239, 121}, {"67 %", "33 %"}},
        {{0, 0, 0}, {0, 0, 360}, {"0 %"}},
        {{5}, {360}, {"100 %"}},
        // A credit takes no room and no degree the others leave; every share is of the total
        // of all items (5.515,37): 2.629,50 is 48 %, not the 46 % of the positive items.
        {{262950, 180000, 129522, -20935}, {165, 113, 82, 0}, {"48 %", "33 %", "23 %"}},
        {{-5, 5}, {0, 360}, {}}, // a total of 0 gives no shares
        {{-5}, {0}, {}},
        // Slices too small for their label leave it to the legend: no label overlaps another
        // or runs across a slice's edge.
        {{1000, 20, 15, 10}, {344, 6, 5, 5}, {"96 %"}},
        {{50, 30, 20, 2}, {176, 105, 70, 9}, {"49 %", "29 %", "20 %"}},
    };
    for (const Case& c : cases) {
        Fill(c.values);
        const std::vector<std::string> calls = Draw();
        std::vector<int> sweeps;
        for (const auto& item : pie.m_items) sweeps.push_back(item->m_sweep);
        EXPECT_EQ(sweeps, c.sweeps);
        EXPECT_EQ(SliceLabels(calls), c.labels);
    }
}

TEST_F(PieChartTest, TheLegendShowsNegativeValuesAndA64BitTotal) {
    Fill({2000000000, 2000000000, -150});
    const std::vector<std::string> texts = DrawnStrings(Draw());
    EXPECT_TRUE(Contains(texts, "-1,50"));
    EXPECT_TRUE(Contains(texts, "Gesamt"));
    EXPECT_TRUE(Contains(texts, "39999998,50"));
    EXPECT_EQ(pie.m_items.GetAt(0)->m_sweep, 180);
}

// Every legend row shows its item's share of the legend's total, so a slice too small for a
// label of its own has its percentage there, and the shares add up to the total with a credit.
TEST_F(PieChartTest, TheLegendShowsEveryShareOfItsTotal) {
    struct Case {
        std::initializer_list<int> values;
        std::vector<std::string> shares;
        const char* total;
    } cases[] = {
        {{1000, 20, 15, 10}, {"96 %", "2 %", "1 %", "1 %"}, "10,45"},
        {{262950, 180000, 129522, -20935}, {"48 %", "33 %", "23 %", "-4 %"}, "5515,37"},
        {{0, 0}, {"0 %", "0 %"}, "0,00"},
        {{-5, 5}, {}, "0,00"},
    };
    for (const Case& c : cases) {
        Fill(c.values);
        const std::vector<std::string> calls = Draw();
        EXPECT_EQ(LegendShares(calls), c.shares);
        EXPECT_TRUE(Contains(DrawnStrings(calls), c.total)) << c.total;
    }
    // The credit's row is in the legend and can be selected there, but has no slice to hit.
    Fill({262950, 180000, 129522, -20935});
    Draw();
    const RECT row = pie.m_items.GetAt(3)->m_legendRect;
    EXPECT_EQ(pie.PointToIndex(POINT{row.left + 3, (row.top + row.bottom) / 2}), 3);
    EXPECT_TRUE(pie.m_items.GetAt(3)->m_triangles.empty());
}

TEST_F(PieChartTest, EmptyChartHasNoTotalRowAndNothingToHit) {
    Fill({});
    const std::vector<std::string> texts = DrawnStrings(Draw());
    EXPECT_TRUE(Contains(texts, "Keine Daten vorhanden"));
    EXPECT_FALSE(Contains(texts, "Gesamt"));
    const RECT& area = pie.m_pieArea;
    EXPECT_EQ(pie.PointToIndex(POINT{area.left + 5, (area.top + area.bottom) / 2}), -1);
}

TEST_F(PieChartTest, ItemsBeyondTheTenthTakeTheLightenedPalette) {
    std::vector<int> values(12, 10);
    pie.Reset();
    for (int v : values) pie.m_items.AddItem(v, "x", 0);
    Draw();
    EXPECT_EQ(pie.m_items.GetAt(0)->m_color, 0x68B91Eu);
    EXPECT_EQ(pie.m_items.GetAt(9)->m_color, 0x3D71ADu);
    EXPECT_EQ(pie.m_items.GetAt(10)->m_color, AddToColor(0x68B91E, 40));
    EXPECT_EQ(pie.m_items.GetAt(11)->m_color, AddToColor(0x15CCFF, 40));
}

TEST_F(PieChartTest, HitTestsOnTheRingInTheHoleAndOnTheLegend) {
    Fill({3, 1, 2});
    Draw();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pie.PointToIndex(OnRing(i)), i);
    const RECT& sq = pie.m_items.GetAt(0)->m_pieRect;
    EXPECT_EQ(pie.PointToIndex(POINT{(sq.left + sq.right) / 2, (sq.top + sq.bottom) / 2}), -1) << "the hole";
    const RECT row = pie.m_items.GetAt(1)->m_legendRect;
    EXPECT_EQ(pie.PointToIndex(POINT{row.left + 3, (row.top + row.bottom) / 2}), 1);
}

TEST_F(PieChartTest, PressAndReleaseSelectOnlyOnTheSameItem) {
    Fill({3, 1, 2});
    pie.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    Draw();
    Press(pie.m_hWnd, OnRing(0));
    EXPECT_EQ(pie.m_selected, 0);
    Release(pie.m_hWnd, OnRing(2));
    EXPECT_EQ(pie.m_selected, -1) << "released on another slice";

    const RECT row = pie.m_items.GetAt(2)->m_legendRect;
    const POINT onRow{row.left + 4, (row.top + row.bottom) / 2};
    Press(pie.m_hWnd, onRow);
    Release(pie.m_hWnd, onRow);
    EXPECT_EQ(pie.m_selected, 2);
    Pump();
    Press(pie.m_hWnd, OnRing(1));
    Release(pie.m_hWnd, OnRing(1));
    EXPECT_EQ(pie.m_selected, 1);
    pie.Reset();
    EXPECT_EQ(pie.m_selected, -1);
}

TEST_F(PieChartTest, HoveringASliceShowsItsValueBox) {
    Fill({3, 1});
    pie.m_unit = "EUR";
    Draw();
    MoveTo(pie.m_hWnd, OnRing(1));
    Pump();
    EXPECT_EQ(pie.m_hoverSlice, 1);
    EXPECT_TRUE(Contains(DrawnStrings(Draw()), "Posten 2: 0,01 EUR"));
    MoveTo(parent.m_hWnd, {630, 390});
    Pump();
    EXPECT_EQ(pie.m_hoverSlice, -1);
}

TEST_F(PieChartTest, ANarrowControlGivesTheLegendHalfTheWidth) {
    pie.MoveWindow(10, 10, 300, 300);
    Fill({1});
    Draw();
    EXPECT_EQ(pie.m_pieArea.right + 2 * (pie.m_pieArea.left / 2), 150);
}

TEST(LineStatAxis, RoundsOutwardsToTheLeadingDigit) {
    struct Case {
        double largest, smallest;
        int base, step;
    } cases[] = {{950, 0, 0, 100}, {0, 0, 0, 1}, {123, -37, -40, 24}, {-250, -900, -1000, 90}};
    for (const Case& c : cases) {
        CLineStatCtrl chart;
        chart.m_seriesCount = 1;
        chart.m_series[0].count = 2;
        chart.m_series[0].values[0] = c.largest;
        chart.m_series[0].values[1] = c.smallest;
        chart.ComputeAxis();
        EXPECT_EQ(chart.m_axisBase, c.base) << c.largest << " " << c.smallest;
        EXPECT_EQ(chart.m_axisStep, c.step) << c.largest << " " << c.smallest;
    }
}

// The line chart in a window of its own (the program gives it none): columns, lines and
// markers drawn directly, the strip's eleven labels, scrolling by columns with the strip
// staying, and the cached chart area copied with the scroll offset.
class LineStatTest : public ParentWindowTest<CWnd, 640, 400> {
protected:
    static constexpr int kId = 1195;
    void SetUp() override {
        ParentWindowTest::SetUp();
        Child("Button", "", BS_OWNERDRAW | WS_HSCROLL, {10, 10, 410, 330}, kId);
        ASSERT_TRUE(chart.SubclassDlgItem(kId, &parent));
    }
    void Fill(int positions) {
        static const char* const kMonths[] = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun"};
        chart.m_seriesCount = 2;
        chart.m_series[0].count = chart.m_series[1].count = positions;
        chart.m_series[1].flag = 0; // a line
        chart.m_series[1].color = 0x2080F0;
        for (int p = 0; p < positions; ++p) {
            chart.m_series[0].values[p] = 100 + 20 * p;
            chart.m_series[0].labels[p] = kMonths[p % 6];
            chart.m_series[1].values[p] = 50.25 + p;
        }
        chart.InvalidateLayout();
    }
    std::vector<std::string> PaintRecorded() {
        RECT client;
        chart.GetClientRect(&client);
        RecordingCanvas canvas(client.right, client.bottom);
        chart.Paint(canvas.dc, client);
        return canvas.Calls();
    }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix) {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    CLineStatCtrl chart;
};

TEST_F(LineStatTest, ColumnsLinesMarkersAndTheStripDrawnDirectly) {
    Fill(3);
    chart.m_directDrawing = 1;
    const std::vector<std::string> calls = PaintRecorded();
    const std::vector<std::string> texts = DrawnStrings(calls);
    for (int i = 0; i <= 10; ++i) {
        const std::string label = std::to_string(chart.m_axisBase + i * chart.m_axisStep);
        EXPECT_TRUE(Contains(texts, label)) << label;
    }
    for (const char* label : {"Jan", "Feb", "M\xE4r", "100", "140", "50.25", "52.25"})
        EXPECT_TRUE(Contains(texts, label)) << label;
    EXPECT_EQ(Count(calls, "Polygon(5 points)"), 3) << "one column per position";
    EXPECT_EQ(Count(calls, "Ellipse("), 3) << "one marker per value of the line";
    EXPECT_EQ(chart.m_scrollMax, 0) << "three columns fit";
    EXPECT_GT(chart.m_axisWidth, 0);
    EXPECT_EQ(chart.m_gridBottom - chart.m_gridTop, 10 * chart.m_rowHeight);
    EXPECT_EQ(chart.ValueY(chart.m_axisBase), chart.m_gridBottom);
    EXPECT_EQ(chart.ValueY(chart.m_axisBase + 10 * chart.m_axisStep), chart.m_gridTop);

    // Stacked: one column per series and position, the axis over the sums; the reference
    // line of mode 3 is labelled with its value.
    chart.m_series[1].flag = 1;
    chart.m_series[0].mode = 1;
    chart.InvalidateLayout();
    EXPECT_EQ(Count(PaintRecorded(), "Polygon(5 points)"), 6);
    EXPECT_GE(chart.m_axisBase + 10 * chart.m_axisStep, 140 + 52.25);
    chart.m_series[0].mode = 3;
    chart.m_series[0].reference = 333;
    chart.InvalidateLayout();
    EXPECT_TRUE(Contains(DrawnStrings(PaintRecorded()), "333"));
}

TEST_F(LineStatTest, ScrollingMovesTheColumnsByWholeColumnsAndNotTheStrip) {
    Fill(40);
    PaintRecorded();
    ASSERT_GT(chart.m_scrollMax, 0);
    const std::vector<std::string> stripBefore = DrawnStrings(PaintRecorded());
    const struct {
        UINT code, thumb;
        int pos;
    } steps[] = {{SB_LINERIGHT, 0, 1},  {SB_PAGERIGHT, 0, 2},         {SB_LINELEFT, 0, 1},
                 {SB_THUMBTRACK, 5, 5}, {SB_THUMBPOSITION, 9999, -1}, {SB_LINERIGHT, 0, -1},
                 {SB_ENDSCROLL, 0, -1}, {SB_THUMBTRACK, 0, 0},        {SB_PAGELEFT, 0, 0}};
    for (const auto& s : steps) {
        chart.SendMessage(WM_HSCROLL, MAKEWPARAM(s.code, s.thumb));
        EXPECT_EQ(chart.m_scrollPos, s.pos < 0 ? chart.m_scrollMax : s.pos) << s.code << " " << s.thumb;
    }
    chart.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    const std::vector<std::string> calls = PaintRecorded();
    const std::string copy = "BitBlt(" + std::to_string(chart.m_axisWidth) + ",0,";
    std::string blit;
    for (const std::string& c : calls)
        if (c.rfind(copy, 0) == 0) blit = c;
    ASSERT_FALSE(blit.empty()) << "the cached chart area is copied right of the strip";
    EXPECT_NE(blit.find("," + std::to_string(3 * chart.m_columnWidth) + ",0,"), std::string::npos) << blit;
    EXPECT_EQ(DrawnStrings(calls), stripBefore) << "the strip's labels stay where they were";
    chart.SendMessage(WM_SIZE, 0, MAKELPARAM(200, 300));
    EXPECT_EQ(chart.m_layoutDone, 0) << "a new size lays the chart out again";
}

// On paper: the chart drawn on a printer's page (a PDF printer at 150 dpi) keeps its texts.
TEST_F(LineStatTest, DrawnOnAPrintedPage) {
    Fill(6);
    chart.m_directDrawing = 1;
    const std::string path = testing::TempDir() + "linestat-print.pdf";
    HDC printer = gdi::CreatePdfPrinterDC(path, DMORIENT_LANDSCAPE, 150);
    ASSERT_NE(printer, nullptr);
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Statistik";
    ASSERT_GT(::StartDoc(printer, &info), 0);
    ASSERT_GT(::StartPage(printer), 0);
    const RECT area{100, 100, 1600, 1000};
    chart.Paint(CDC::FromHandle(printer), area);
    ::EndPage(printer);
    ::EndDoc(printer);
    ::DeleteDC(printer);
    std::string text;
    if (FILE* pipe = ::popen(("pdftotext -layout " + path + " -").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    for (const char* label : {"Jan", "Jun", "200", "55.25"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    EXPECT_NE(text.find(std::to_string(chart.m_axisBase + 10 * chart.m_axisStep)), std::string::npos) << text;
    EXPECT_EQ(chart.m_scrollMax, 0) << "the page is wide enough for all six months";
}

} // namespace
