// The markup list: markup removed for data, cells and rows drawn by their tags, row colours,
// check boxes, and a picture of a markup list for people to look at.
#include "../../resources/resource.h"
#include "recorded.h"
#include "ui/columnwnd.h"
#include "ui/newlistctrl3.h"
#include "ui/newlistctrl5.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh two-column report list of 380 by 220 pixels inside the parent window of
// WindowTest. The column widths are fixed at 120 and 200, so positions and widths in the tests do
// not depend on the texts put into the cells.
class MarkupListTest : public WindowTest {
protected:
    CNewListCtrl3 list;
    // The base set-up runs first because the list is created as a child of its parent window.
    // LVS_OWNERDRAWFIXED leaves the drawing of the rows to the list's own code, which is what
    // these tests record.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                                CRect(0, 0, 380, 220), &parent, 1801));
        list.SetColumnCount(2);
        list.SetColumn(0, "Name", LVCFMT_LEFT, 0);
        list.SetColumn(1, "Wert", LVCFMT_LEFT, 0);
        list.SetColumnWidth(0, 120);
        list.SetColumnWidth(1, 200);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the window may not
        // exist here. The child goes before the base class clears up the parent.
        if (list.m_hWnd) list.DestroyWindow();
        WindowTest::TearDown();
    }
    std::vector<std::string> DrawRow(int item, bool selected = false) {
        return DrawListRow(list, item, selected);
    }
};

// The solid fills of a recording: colour and rectangle of every opaque ExtTextOut.
struct Fill {
    std::string colour;
    RECT r;
};
// Walks the recorded calls in order and remembers the last background colour set, since an opaque
// ExtTextOut fills with whatever colour is current. A fill before any SetBkColor gets an empty
// colour.
std::vector<Fill> Fills(const std::vector<std::string>& calls) {
    std::vector<Fill> out;
    std::string back;
    for (const std::string& c : calls) {
        // "SetBkColor(" is 11 characters long, and the colour after it is 8, as in 0x64E032.
        if (c.rfind("SetBkColor(", 0) == 0) back = c.substr(11, 8);
        RECT r{};
        // The options value 0x2 (ETO_OPAQUE) is part of the pattern, so calls with other options
        // do not match. Only a result of 4 means that all four edges were read.
        if (std::sscanf(c.c_str(), "ExtTextOut(0,0,0x2,%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) ==
            4)
            out.push_back({back, r});
    }
    return out;
}

TEST_F(MarkupListTest, MarkupIsRemovedForEveryDataUse) {
    struct Case {
        const char* raw;
        const char* data;
    } cases[] = {
        {"<b><tab><red>Wort", "Wort"},
        {"<tab><b>Wort", "<b>Wort"}, // tags are read in a fixed order
        {"<B><GREEN>gro\xDF", "gro\xDF"},
        {"<gray>grau", "grau"},
        {"<group>Gruppe", "Gruppe"},
        {"<subgroup>Teil", "Teil"},
        {"<line>", ""},
        {"<proz>45", ""},
        {"<icon>3", "3"},
        {"<blue><b>Blau", "<b>Blau"},
        {"ohne <b> Tag", "ohne <b> Tag"},
    };
    // Each case starts from an empty list, so the new row is always item 0 and no markup of the
    // case before is left in the cell.
    for (const Case& c : cases) {
        list.DeleteAllItems();
        list.AddItem("x");
        list.SetCellMarkup(0, 1, c.raw);
        EXPECT_EQ(std::string(list.GetItemText(0, 1)), c.data) << c.raw;
    }
    // Row tags measure 1 pixel; bold text measures wider than the same text plain.
    list.DeleteAllItems();
    // The heading is split into two literals because "be" are hex digits: written in one piece,
    // the escape would read on past \xDC.
    for (const char* row : {"<line>",
                            "<group>Eine lange \xDC"
                            "berschrift",
                            "Breite", "<b>Breite"})
        list.AddMarkupItem(row);
    EXPECT_EQ(list.GetTextWidth(0, 0), 1);
    EXPECT_EQ(list.GetTextWidth(1, 0), 1);
    EXPECT_GT(list.GetTextWidth(2, 0), 1);
    EXPECT_GT(list.GetTextWidth(3, 0), list.GetTextWidth(2, 0));
    // Sorting sees the data, not the tags.
    list.DeleteAllItems();
    // The raw strings compared byte by byte would give Zeppelin, Anton, Maier, because "<" comes
    // before the letters and "<b" before "<r". Sorted by data the order is Anton, Maier, Zeppelin,
    // so rows 0 and 2 tell the two apart.
    for (const char* row : {"<b>Zeppelin", "<red>Anton", "Maier"}) list.AddMarkupItem(row);
    list.SortByColumn(0);
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "Anton");
    EXPECT_EQ(std::string(list.GetItemText(2, 0)), "Zeppelin");
}

TEST_F(MarkupListTest, CellsAreDrawnByTheirTags) {
    // The first column holds a known word so that its text can be left out below and only the cell
    // under test remains.
    list.AddItem("Zeile");
    CRect label;
    list.GetSubItemRect(0, 1, LVIR_LABEL, label);
    struct Case {
        const char* raw;
        const char* drawn; // "": no text drawn
        bool bold;
        // Colours are compared as recorded COLORREF values, with red in the lowest byte: 0x0000C0
        // is a red, 0x008100 a green.
        const char* colour;
        int indent;
    } cases[] = {
        {"<b><tab><red>Wort", " Wort ", true, "0x0000C0", 20},
        {"<tab><b>Wort", " <b>Wort ", false, "0x1E1E1E", 20},
        {"<green>gut", " gut ", false, "0x008100", 0},
        {"<icon>2", " <icon>2 ", false, "0x1E1E1E", 0}, // no cell image: drawn as it stands
        {"<proz>50", "", false, "", 0},
    };
    for (const Case& c : cases) {
        list.SetCellMarkup(0, 1, c.raw);
        std::vector<DrawnText> texts = DrawnTexts(DrawRow(0));
        std::vector<DrawnText> cell;
        for (const DrawnText& t : texts)
            if (t.call.find("Zeile") == std::string::npos) cell.push_back(t);
        // A bar cell has no text call at all, so the case ends here, before anything reads
        // cell[0].
        if (!*c.drawn) {
            EXPECT_TRUE(cell.empty()) << c.raw;
            continue;
        }
        ASSERT_EQ(cell.size(), 1u) << c.raw;
        // Text starts 3 pixels inside the label, after any indent, and carries a space on both
        // sides. With a label starting at 120, the <tab> case is expected at 120 + 20 + 3 = 143.
        EXPECT_NE(cell[0].call.find(Format("\"%s\",%d,", c.drawn, int(label.left) + c.indent + 3)),
                  std::string::npos)
            << c.raw << ": " << cell[0].call;
        // Comparing the two truth values checks both directions: bold where the tag asks for it,
        // and not bold elsewhere.
        EXPECT_EQ(cell[0].weight == 700, c.bold) << c.raw;
        EXPECT_EQ(cell[0].color, c.colour) << c.raw;
    }
}

// Plain text is the default: names from outside that begin with a tag show and read exactly as
// typed, in the row's own colour, and never become a bar, a colour, a heading or a line.
TEST_F(MarkupListTest, PlainTextIsNeverMarkup) {
    // Besides the tags, the names hold an entity that must stay undecoded and an ampersand that
    // must survive drawing.
    const char* names[] = {"<red>Bar", "<proz>50", "<group>Kasse", "<line>", "<b>&lt;fett", "A & B"};
    for (const char* name : names) {
        list.DeleteAllItems();
        list.AddItem(name);
        list.SetCellText(0, 1, name);
        EXPECT_EQ(std::string(list.GetItemText(0, 0)), name);
        EXPECT_EQ(std::string(list.GetItemText(0, 1)), name);
        const std::vector<DrawnText> texts = DrawnTexts(DrawRow(0));
        // Two texts, one for each column: a name taken for a bar or a line would leave fewer, and
        // one taken for a group row would give a single heading.
        ASSERT_EQ(texts.size(), 2u) << name;
        for (const DrawnText& t : texts) {
            EXPECT_NE(t.call.find(Format("\" %s \"", name)), std::string::npos) << name << ": " << t.call;
            EXPECT_EQ(t.color, "0x1E1E1E") << name;
            EXPECT_NE(t.weight, 700) << name;
        }
    }
    // Markup stays markup where the caller says so, with the outside text escaped inside it.
    list.DeleteAllItems();
    // The leading <b> is read as a tag, then &lt; becomes "<". The resulting "<red>Bar" is not
    // searched for tags again, so escaped outside text cannot turn into markup.
    list.AddMarkupItem("<b>&lt;red>Bar");
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "<red>Bar");
    const std::vector<DrawnText> texts = DrawnTexts(DrawRow(0));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].weight, 700);
    EXPECT_NE(texts[0].call.find("\" <red>Bar \""), std::string::npos) << texts[0].call;
}

// A drop-target row of either report list gets a dotted line along its top, from its left edge
// to its last column's end.
TEST_F(MarkupListTest, DropTargetRowGetsADottedLine) {
    CNewListCtrl5 checks;
    checks.m_smallStripId = IDB_SYMBOLS16;
    checks.m_largeStripId = 0;
    ASSERT_TRUE(checks.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 380, 220),
                              &parent, 1803));
    checks.SetExtendedStyle(checks.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    checks.SetColumnCount(2);
    checks.SetColumn(0, "Name", LVCFMT_LEFT, 0);
    checks.SetColumn(1, "Wert", LVCFMT_LEFT, 0);
    checks.SetColumnWidth(0, 150);
    checks.SetColumnWidth(1, 200);
    const struct {
        const char* name;
        // Both lists are reached through their common base class, so the same steps run on each of
        // them.
        CNewListCtrl2* list;
    } lists[] = {{"markup list", &list}, {"check-box list", &checks}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        l.list->AddItem("Zeile");
        l.list->SetCellText(0, 1, "Wert");
        CRect bounds, last;
        l.list->GetItemRect(0, &bounds, LVIR_BOUNDS);
        l.list->GetSubItemRect(0, 1, LVIR_LABEL, last);
        // The line runs from 5 pixels inside the row's left edge to 5 pixels before the end of the
        // last column. std::search looks for the three calls as one unbroken run, so another call
        // between them would fail the test.
        const std::vector<std::string> line{"SelectPen(2,1,0xA05014)",
                                            Format("MoveTo(%d,%d)", int(bounds.left) + 5, int(bounds.top)),
                                            Format("LineTo(%d,%d)", int(last.right) - 5, int(bounds.top))};
        // Drawn once without the state first, to show that the line comes from the drop highlight
        // and is not there anyway.
        std::vector<std::string> calls = DrawListRow(*l.list, 0);
        EXPECT_EQ(std::search(calls.begin(), calls.end(), line.begin(), line.end()), calls.end());
        l.list->SetItemState(0, LVIS_DROPHILITED, LVIS_DROPHILITED);
        calls = DrawListRow(*l.list, 0);
        EXPECT_NE(std::search(calls.begin(), calls.end(), line.begin(), line.end()), calls.end());
    }
    // TearDown only destroys the fixture's own list, so this one is closed here, while the parent
    // still exists.
    checks.DestroyWindow();
}

TEST_F(MarkupListTest, PercentageBars) {
    list.AddItem("Zeile");
    CRect text;
    list.GetSubItemRect(0, 1, LVIR_LABEL, text);
    // The bar is measured against the label less 3 pixels at each side, the same margin that cell
    // text has.
    text.DeflateRect(3, 0);
    // Zero still shows a stub of 5 pixels. In an area 194 pixels wide, 50 gives 97, while -250 is
    // held at 192, two less than the full width, and takes the colour for negative values.
    struct Case {
        const char* raw;
        int width;
        const char* colour;
    } cases[] = {
        {"<proz>0", 5, "0x64E032"},
        {"<proz>50", text.Width() / 2, "0x64E032"},
        {"<proz>-250", text.Width() - 2, "0x5050E0"},
    };
    for (const Case& c : cases) {
        list.SetCellMarkup(0, 1, c.raw);
        std::vector<Fill> fills = Fills(DrawRow(0));
        ASSERT_FALSE(fills.empty());
        // The bar is painted over the cell's background, so it is the last fill recorded.
        const Fill& bar = fills.back();
        EXPECT_EQ(bar.colour, c.colour) << c.raw;
        EXPECT_EQ(bar.r.left, text.left) << c.raw;
        EXPECT_EQ(bar.r.right - bar.r.left, c.width) << c.raw;
        EXPECT_EQ(bar.r.top, text.top + 2) << c.raw;
        EXPECT_EQ(bar.r.bottom, text.bottom - 2) << c.raw;
    }
}

TEST_F(MarkupListTest, RowKindsAndRowColours) {
    list.AddMarkupItem("<group>Gruppe");
    list.AddMarkupItem("<line>");
    list.AddItem("normal");
    // Item data is what the colour keys are compared with, so row 2 is coloured through key 42.
    list.SetItemData(2, 42);
    // A group row: one bold heading text in the group colours across the row.
    std::vector<std::string> group = DrawRow(0);
    std::vector<DrawnText> texts = DrawnTexts(group);
    // The row has two columns, yet just one text may be drawn.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].call.find("\" Gruppe \""), std::string::npos);
    EXPECT_EQ(texts[0].weight, 700);
    EXPECT_EQ(texts[0].color, Format("0x%06X", unsigned(list.m_groupText)));
    // A line row draws a line and no text.
    std::vector<std::string> line = DrawRow(1);
    EXPECT_TRUE(DrawnTexts(line).empty());
    EXPECT_FALSE(RecordingCanvas(1, 1).Calls().size());
    EXPECT_NE(std::find_if(line.begin(), line.end(),
                           [](const std::string& c) { return c.rfind("LineTo", 0) == 0; }),
              line.end());
    // Row colours: by item data, marker colours or palette colours; absent keys read as 0.
    struct Case {
        int rowColours, palette;
        // Keys and indexes belong together by position: data 42 with keys {42} and indexes {3}
        // gives colour 3. Keys {7} do not match, so index 0 is used, which is white among the
        // markers but a colour of its own in the palette. Index -1, and 9 among the markers, fall
        // back to white.
        std::vector<int> keys, indexes;
        COLORREF colour;
    } cases[] = {
        {0, 0, {42}, {3}, 0xFFFFFF},          {1, 0, {42}, {3}, GetMarkerColor(3)},
        {1, 0, {7}, {3}, 0xFFFFFF},           // marker 0 is white
        {1, 1, {7}, {3}, GetPaletteColor(0)}, // palette 0
        {1, 1, {42}, {-1}, 0xFFFFFF},         {1, 0, {42}, {9}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        list.m_rowColours = c.rowColours;
        list.m_paletteColours = c.palette;
        list.m_rowColourKeys = c.keys;
        list.m_rowColourIndexes = c.indexes;
        EXPECT_EQ(list.RowColour(2), c.colour);
        std::vector<Fill> fills = Fills(DrawRow(2));
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.back().colour, Format("0x%06X", unsigned(c.colour)));
        // Selected rows take the selection colour instead.
        EXPECT_EQ(Fills(DrawRow(2, true)).back().colour, Format("0x%06X", unsigned(list.m_selectionBack)));
    }
}

TEST_F(MarkupListTest, CheckBoxClickTogglesWithoutSelecting) {
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list.AddItem("eins");
    list.AddMarkupItem("<tab>zwei");
    Pump();
    // The second row is indented by <tab>, so the square is asked for per item rather than assumed
    // to be at one place.
    for (int item : {0, 1}) {
        RECT square{};
        ASSERT_TRUE(list.GetCheckSquare(item, &square));
        POINT centre{(square.left + square.right) / 2, (square.top + square.bottom) / 2};
        EXPECT_EQ(list.GetCheck(item), 0);
        // Only the press is sent: the box must toggle on button down, without waiting for the
        // release. The second press below must clear it again.
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(list.GetCheck(item), 1) << item;
        EXPECT_EQ(list.GetSelectedCount(), 0u) << item;
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(list.GetCheck(item), 0) << item;
    }
    // A click beside the square selects as usual.
    CRect label;
    list.GetSubItemRect(0, 0, LVIR_LABEL, label);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left + 10, label.top + 3));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 10, label.top + 3));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

TEST_F(MarkupListTest, EndOfAColumnDragResizesTheBand) {
    CColumnWnd band;
    ASSERT_TRUE(
        band.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 220, 380, 240), &parent, 1802));
    // The list keeps a bare pointer to the band, which is a local of this test. It is reset below
    // before the band is destroyed, because the list lives on until TearDown.
    list.m_totals = &band;
    HDITEM item{};
    // The mask marks the width as the one valid member of the item.
    item.mask = HDI_WIDTH;
    item.cxy = 150;
    NMHEADER end{};
    // A header control sends its notifications to its parent, here the list, so the message is
    // built by hand and no mouse drag is needed.
    end.hdr = {list.GetHeaderCtrl()->m_hWnd, 0, UINT(HDN_ENDTRACKA)};
    end.iItem = 0;
    end.pitem = &item;
    list.SendMessage(WM_NOTIFY, 0, LPARAM(&end));
    // Column 0 was 120 wide, so 150 can only come from the notification. Column 1 keeps its 200
    // from SetUp.
    EXPECT_EQ(band.m_cellWidth[0], 150);
    EXPECT_EQ(band.m_cellWidth[1], 200);
    list.m_totals = nullptr;
    band.DestroyWindow();
}

TEST_F(MarkupListTest, ScreenshotOfAMarkupList) {
    // The theme colours are set up before the two group colours are read from them.
    InitThemeColors();
    list.m_groupBack = GetThemeColor(42);
    list.m_groupText = GetThemeColor(43);
    list.SetColumnCount(3);
    list.SetColumn(0, "Firma", LVCFMT_LEFT, 0);
    list.SetColumn(1, "Betrag", LVCFMT_RIGHT, 1);
    list.SetColumn(2, "Anteil", LVCFMT_LEFT, 0);
    const char* rows[][3] = {
        {"<group>Lieferanten", "", ""},
        {"M\xFC"
         "ller GmbH",
         "1.234,56 EUR", "<proz>60"},
        {"<b>Schulze & Co.", "<red>-99,00 EUR", "<proz>-20"},
        {"<tab>Einr\xFC"
         "ckung",
         "<green>12,00 EUR", "<proz>0"},
        {"<line>", "", ""},
        {"<subgroup>Sonstige", "", ""},
        {"Meier", "<blue>5,00 EUR", "<proz>100"},
    };
    for (const auto& r : rows) {
        int i = list.AddItem(r[0]);
        list.SetCellText(i, 1, r[1]);
        list.SetCellText(i, 2, r[2]);
    }
    list.m_rowColours = 1;
    // Item 6 is the last row, "Meier". Its data 5 matches the one key, which leads to marker
    // colour 2.
    list.SetItemData(6, 5);
    list.m_rowColourKeys = {5};
    list.m_rowColourIndexes = {2};
    // Called after the rows are filled, so that their contents can count towards the widths.
    list.AutoSizeColumns(0);
    list.SelectOnly(1);
    // Painting is forced and waiting messages are handled before the grab, so the picture shows
    // the finished list.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    QImage shot = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The relative name puts the picture in the working directory of the test run. Only the saving
    // is checked; the look is left to people.
    EXPECT_TRUE(shot.save("markup_list.png"));
}

} // namespace
