// The report list without a page: column definitions, list definitions stored and read back,
// the sort column, 64-bit column sums, escaped cells, the CSV export with its formula guard,
// and the drawing of row states and cell markup.
#include "tests/ui/recorded.h"
#include "tests/ui/window_fixture.h"
#include "platform/sys/codepage.h"
#include "ui/columnwnd.h"
#include "ui/listsortkey.h"
#include "core/markupescape.h"
#include "views/newlistctrl4.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Def = CNewListCtrl4::ColumnDef;

// An entry is caption, sort letter, alignment letter, width and colour, parted by bars, and each
// field after the caption may be missing or unusable. Unknown letters fall back to text and left,
// and a colour of -2 becomes 0. A missing or unreadable width becomes caption length plus 2, so
// "Betrag" with "abc" gets 6 + 2 = 8, while "F" would get 3 and is raised to 4.
TEST(ReportListColumns, DefinitionEntriesFillTheSlot) {
    const struct {
        const char* entry;
        int sortKind, alignment, width, colour;
    } cases[] = {
        {"Skonto|V|R|6", kListSortAmount, LVCFMT_RIGHT, 6, 0},
        {"Firma|S|L|4", kListSortText, LVCFMT_LEFT, 7, 0}, // width 4 is not taken: caption + 2
        {"Datum|D|C|12|3", kListSortDate, LVCFMT_CENTER, 12, 3},
        {"F|X|Y", kListSortText, LVCFMT_LEFT, 4, 0}, // at least 4
        {"Nummer", kListSortText, LVCFMT_LEFT, 8, 0},
        {"Betrag|V|R|abc|-2", kListSortAmount, LVCFMT_RIGHT, 8, 0},
    };
    for (const auto& c : cases) {
        // A fresh definition for each entry, so that no field parsed from the entry before can
        // make a missing one look right.
        Def d;
        CNewListCtrl4::ParseColumnDef(c.entry, d);
        EXPECT_EQ(d.sortKind, c.sortKind) << c.entry;
        EXPECT_EQ(d.alignment, c.alignment) << c.entry;
        EXPECT_EQ(d.width, c.width) << c.entry;
        EXPECT_EQ(d.colour, c.colour) << c.entry;
    }
}

// A list with the invoice list's 21 widths and the eight default columns.
void InvoiceColumns(CNewListCtrl4& list) {
    const int widths[] = {12, 12, 8, 15, 15, 15, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 6, 12, 12, 12, 12};
    list.m_nColumnCount = 21;
    for (int i = 0; i < 21; ++i) list.m_columns[i].width = widths[i];
    // Visibility is set by column id, not by display position; the same ids in the same order open
    // the expected text of the round trip.
    for (int id : {0, 1, 3, 4, 12, 13, 14, 20}) list.m_columns[id].visible = 1;
}

// The text holds three lists parted by bars: the ids of the visible columns, then one width and
// one colour for each column id, hidden columns included.
TEST(ReportListDefinition, WrittenAndReadBack) {
    CNewListCtrl4 list;
    InvoiceColumns(list);
    const CString expected =
        "0,1,3,4,12,13,14,20|12,12,8,15,15,15,12,12,12,12,12,12,12,12,12,12,6,12,12,12,12|"
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    EXPECT_EQ(list.GetListDefinition(), expected);

    CNewListCtrl4 back;
    // Only the column count is given beforehand; visibility, widths and colours must all come out
    // of the text for the second comparison to hold.
    back.m_nColumnCount = 21;
    ASSERT_TRUE(back.SetListDefinition(expected));
    EXPECT_EQ(back.GetListDefinition(), expected);

    CNewListCtrl4 empty;
    // With no columns all three lists are empty, but both bars are still written.
    EXPECT_EQ(empty.GetListDefinition(), "||");
}

TEST(ReportListDefinition, EdgeCases) {
    CNewListCtrl4 list;
    InvoiceColumns(list);
    const CString before = list.GetListDefinition();
    // An empty text and a text without any bar are both refused; the comparison with the saved
    // definition below shows that a refusal leaves no half-applied state.
    EXPECT_FALSE(list.SetListDefinition(""));
    EXPECT_FALSE(list.SetListDefinition("0,1,2"));
    EXPECT_EQ(list.GetListDefinition(), before) << "a refused text changes nothing";

    // Only column 5 is shown (200 and -1 are ignored); only the width of id 0 changes.
    ASSERT_TRUE(list.SetListDefinition("5,200,-1|12"));
    // The id list replaces the visible set and does not add to it: ids 0 and 20 were visible
    // before and are hidden now.
    for (int id = 0; id < 21; ++id) EXPECT_EQ(list.m_columns[id].visible, id == 5 ? 1 : 0) << id;
    EXPECT_EQ(list.m_columns[0].width, 12);
    // The width list ended after its first entry, so id 16 keeps the 6 it had from the invoice
    // widths.
    EXPECT_EQ(list.m_columns[16].width, 6);

    // Two lists only: the colours stay; the third list sets them when present.
    list.m_columns[2].colour = 5;
    // Widths go by column id and not by the visible ids in front: 20 goes to id 0 and 21 to id 1,
    // although id 1 is the only one shown.
    ASSERT_TRUE(list.SetListDefinition("1|20,21"));
    EXPECT_EQ(list.m_columns[1].width, 21);
    EXPECT_EQ(list.m_columns[2].colour, 5);
    // The two bars in a row keep the place of the empty width list, so 0,0,7 is read as colours
    // and the third entry reaches id 2.
    ASSERT_TRUE(list.SetListDefinition("1||0,0,7"));
    EXPECT_EQ(list.m_columns[2].colour, 7);
    EXPECT_EQ(list.m_columns[1].width, 21) << "an empty width list keeps the widths";
}

// A real list window with five columns, all marked visible. The header is not built here: each
// test first hides the columns it wants hidden and then calls ApplyColumns, which assigns the
// display positions.
class ReportListTest : public WindowTest {
protected:
    CNewListCtrl4 list;
    void SetUp() override {
        WindowTest::SetUp();
        list.m_smallStripId = 0;
        list.m_largeStripId = 0;
        // A failed assertion in SetUp makes the test framework skip the test body, so no test runs
        // on a list without a window.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                                CRect(0, 0, 380, 220), &parent, 1005));
        const char* defs[] = {"Datum|D|L|12", "Nummer|V|L|12", "Firma|S|L|15", "Gesamt|V|R|12",
                              "Text|S|L|15"};
        list.m_nColumnCount = 5;
        for (int i = 0; i < 5; ++i) {
            CNewListCtrl4::ParseColumnDef(defs[i], list.m_columns[i]);
            list.m_columns[i].visible = 1;
        }
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, hence the check of the handle. The child goes
        // before the base class clears up its own windows.
        if (list.m_hWnd) list.DestroyWindow();
        WindowTest::TearDown();
    }
    // Texts are given by column id, hidden ones included. The last -1 asks SetRow for a new row,
    // the first means no image, and the result is the row index.
    int Add(std::vector<const char*> texts, DWORD id) {
        CStringArray a;
        for (const char* t : texts) a.Add(t);
        return list.SetRow(a, -1, id, -1);
    }
    // Reads by display position, which equals the column id only while no column is hidden.
    std::vector<std::string> Column(int position) {
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(list.GetItemText(r, position).GetString());
        return out;
    }
};

// With ids 1 and 3 hidden, ids 0, 2 and 4 take positions 0, 1 and 2. Callers still pass five
// texts, and those of hidden ids appear in no cell.
TEST_F(ReportListTest, RowsGoToTheDisplayPositionsOfTheirIds) {
    list.m_columns[1].visible = 0;
    list.m_columns[3].visible = 0;
    list.ApplyColumns();
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnCaption(2), "Text");
    const int row = Add({"01.12.2026", "RE 1", "Muster", "10,00 EUR", "Toner"}, 42);
    EXPECT_EQ(list.GetItemText(row, 1), "Muster");
    EXPECT_EQ(list.GetItemText(row, 2), "Toner");
    EXPECT_EQ(list.GetItemData(row), 42u);
    EXPECT_EQ(list.GetColumnPosition(4), 2);
    EXPECT_EQ(list.GetColumnPosition(3), -1);
    // Updating a row writes the texts in place and keeps the row count.
    CStringArray again;
    // The empty texts stand at the hidden ids 1 and 3; leaving them out would shift the company
    // and the last text to the wrong ids.
    for (const char* t : {"02.12.2026", "", "Neu GmbH", "", "Papier"}) again.Add(t);
    EXPECT_EQ(list.SetRow(again, 5, 43, row), row);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(row, 0), "02.12.2026");
    EXPECT_EQ(list.GetItemText(row, 1), "Neu GmbH");
    EXPECT_EQ(list.GetItemText(row, 2), "Papier");
    EXPECT_EQ(list.GetItemData(row), 43u);
    EXPECT_EQ(list.GetItemImage(row), 5);
    // A row with fewer texts than columns gets empty cells.
    CStringArray shortRow;
    shortRow.Add("03.12.2026");
    const int second = list.SetRow(shortRow, 2, 44, -1);
    EXPECT_EQ(list.GetItemImage(second), 2);
    EXPECT_EQ(list.GetItemData(second), 44u);
    EXPECT_EQ(list.GetItemText(second, 2), "");
}

TEST_F(ReportListTest, SortColumnOfAHiddenColumnTakesTheNextVisibleOne) {
    list.m_columns[1].visible = 0;
    list.m_columns[3].visible = 0;
    list.ApplyColumns(); // positions: 0 date, 1 company, 2 text
    Add({"03.01.2026", "", "Becker", "", "c"}, 1);
    Add({"01.01.2026", "", "Zimmer", "", "a"}, 2);
    Add({"02.01.2026", "", "Adler", "", "b"}, 3);
    const struct {
        int stored, position, reported;
        std::vector<std::string> firstColumn;
    } cases[] = {
        {0, 0, 0, {"01.01.2026", "02.01.2026", "03.01.2026"}},
        {1, 1, 2, {"02.01.2026", "03.01.2026", "01.01.2026"}},  // hidden id 1 -> company
        {3, 2, 4, {"01.01.2026", "02.01.2026", "03.01.2026"}},  // hidden id 3 -> text
        {40, 0, 0, {"01.01.2026", "02.01.2026", "03.01.2026"}}, // beyond the last -> position 0
    };
    // The same list is sorted again for each case, so each starts from the order the last one
    // left. Stored id 1 is hidden, id 2 at position 1 takes over, and Adler, Becker, Zimmer bring
    // the dates 02, 03, 01. Reading the dates proves that whole rows move, not single cells.
    for (const auto& c : cases) {
        list.m_nSortColumnId = c.stored;
        list.Sort();
        EXPECT_EQ(list.m_sortColumn, c.position) << c.stored;
        EXPECT_EQ(list.GetSortColumnId(), c.reported) << c.stored;
        EXPECT_EQ(Column(0), c.firstColumn) << c.stored;
    }
}

TEST_F(ReportListTest, ColumnSumsAreCentsIn64Bits) {
    list.ApplyColumns();
    Add({"", "", "", "1.234,56", ""}, 1);
    Add({"", "", "", "-10,00", ""}, 2);
    // 1.234,56 is 123456 cents and -10,00 is -1000, which gives 122456.
    EXPECT_EQ(list.GetColumnSum(3), 122456);
    // Far beyond the int32 range: 3 x 21,474,836.47 EUR.
    for (DWORD i = 0; i < 3; ++i) Add({"", "", "", "21.474.836,47 EUR", ""}, 10 + i);
    // Each added amount is 2147483647 cents, the largest int32 value, so a 32-bit sum would
    // overflow on the first of them. The " EUR" behind the number must not disturb the reading.
    EXPECT_EQ(list.GetColumnSum(3), 122456LL + 3LL * 2147483647LL);
}

TEST_F(ReportListTest, EscapedOutsideTextIsDataNotMarkup) {
    list.ApplyColumns();
    const CString name = EscapeMarkup("<proz>50 & <b>Partner");
    // Both cells contain "<b>", but only the company text went through EscapeMarkup, so its tags
    // survive as characters while those of the last cell are taken as markup.
    Add({"", "", name, "", "<b>fett"}, 1);
    EXPECT_EQ(list.GetItemText(0, 2), "<proz>50 & <b>Partner") << "sorting, sums and CSV read the plain text";
    EXPECT_EQ(list.GetItemText(0, 4), "fett") << "the program's own markup is removed";
}

TEST_F(ReportListTest, CsvMatchesTheGoldenFileWithTheFormulaGuard) {
    list.ApplyColumns();
    // The rows put =, +, -, @ and a tab at the start of cells, and also a negative amount, quotes,
    // a semicolon and a non-ASCII byte. The hex escape in the second row ends before the "l",
    // which is no hex digit.
    Add({"01.12.2026", "=1+2", EscapeMarkup("<proz>Handel \"Nord\""), "-1.234,56 EUR", "+49 30 1234"}, 1);
    Add({"02.12.2026", "RE-7", "@Home; M\xFCller", "0,00 EUR", "\tTab"}, 2);
    Add({"03.12.2026", "", "-Minus GmbH", "12,00 EUR", "ok"}, 3);
    const std::string path = std::filesystem::temp_directory_path() / "reportlist_test.csv";
    ASSERT_TRUE(list.SaveAsCsv(path.c_str()));
    // Both files are read in binary, so line ends and the encoding of the umlaut count in the
    // comparison. ZULAUF_SOURCE_DIR must be set to the source directory.
    std::ifstream out(path, std::ios::binary),
        golden(std::string(std::getenv("ZULAUF_SOURCE_DIR")) + "/tests/views/golden/rechnungen.csv",
               std::ios::binary);
    std::stringstream a, b;
    a << out.rdbuf();
    b << golden.rdbuf();
    EXPECT_EQ(a.str(), b.str());
    std::filesystem::remove(path);
}

// ---- Drawing -------------------------------------------------------------------------------------

class ReportListDrawTest : public ReportListTest {
protected:
    // Calls DrawItem directly with a hand-filled structure instead of waiting for a paint message,
    // and returns the recorded drawing calls as text. State 0 is an unselected row.
    std::vector<std::string> DrawRow(int item, UINT state = 0) {
        RecordingCanvas canvas(400, 240);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = UINT(item);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = canvas.hdc;
        list.DrawItem(&dis);
        return canvas.Calls();
    }
    struct Fill {
        std::string colour;
        int left, top, right, bottom;
    };
    // The solid fills: a background colour followed by an opaque ExtTextOut over a rectangle.
    static std::vector<Fill> Fills(const std::vector<std::string>& calls) {
        std::vector<Fill> out;
        std::string colour;
        for (const std::string& c : calls) {
            // The colour is remembered until the next SetBkColor, since one background colour can
            // serve several fills. The prefix is 11 characters long and the colour 8, as in
            // 0xC0C0C0.
            if (c.rfind("SetBkColor(", 0) == 0) colour = c.substr(11, 8);
            Fill f{colour, 0, 0, 0, 0};
            // Flag 0x2 is ETO_OPAQUE. A result of 4 means that the whole rectangle was read; other
            // calls fail at the literal text and are passed over.
            if (std::sscanf(c.c_str(), "ExtTextOut(0,0,0x2,%d,%d,%d,%d,", &f.left, &f.top, &f.right,
                            &f.bottom) == 4)
                out.push_back(f);
        }
        return out;
    }
};

TEST_F(ReportListDrawTest, RowStatesTintTheUnselectedRow) {
    list.ApplyColumns();
    for (DWORD id = 1; id <= 3; ++id) Add({"x", "", "", "", ""}, id);
    // States belong to the item data, not to the row index: id 1 is row 0. The third row never
    // gets a state and stays white.
    list.SetRowState(1, 4);
    list.SetRowState(2, 9); // outside the colour table: white
    list.SetRowState(1, 3); // replaces the earlier state
    const struct {
        int row;
        const char* colour;
    } cases[] = {{0, "0xAAF5F5"}, {1, "0xFFFFFF"}, {2, "0xFFFFFF"}};
    for (const auto& c : cases) {
        const auto fills = Fills(DrawRow(c.row));
        // Stops before front() is called on an empty vector. The first fill is the one expected to
        // carry the row's tint.
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.front().colour, c.colour) << c.row;
    }
    EXPECT_EQ(list.LookupRowValue(1), 3);
    EXPECT_EQ(list.LookupRowValue(77), 0);
}

TEST_F(ReportListDrawTest, CellMarkupInItsOrder) {
    list.ApplyColumns();
    Add({"", "", "<tab><b><red>Wort", "", "<b><tab>Wort"}, 1);
    const auto texts = DrawnTexts(DrawRow(0));
    std::vector<std::string> drawn;
    for (const auto& t : texts) drawn.push_back(t.call);
    // Position 2: bold and red, "<tab>" taken first; position 4: bold, "<tab>" stays text.
    bool redBold = false, tabShown = false;
    for (const auto& t : texts) {
        // Colours are in COLORREF order with red in the lowest byte, so 0x0000A4 is a dark red;
        // weight 700 is bold.
        if (t.call.find("\" Wort \"") != std::string::npos && t.weight == 700 && t.color == "0x0000A4")
            redBold = true;
        if (t.call.find("<tab>Wort") != std::string::npos && t.weight == 700) tabShown = true;
    }
    EXPECT_TRUE(redBold) << ::testing::PrintToString(drawn);
    EXPECT_TRUE(tabShown) << ::testing::PrintToString(drawn);
}

TEST_F(ReportListDrawTest, PercentBars) {
    list.ApplyColumns();
    list.SetColumnWidth(2, 206); // 200 px after the 3 px insets
    Add({"", "", "<proz>50", "", ""}, 1);
    Add({"", "", "<proz>0", "", ""}, 2);
    Add({"", "", "<proz>3", "", ""}, 3);
    const int expected[] = {100, 5, 6};
    for (int row = 0; row < 3; ++row) {
        // -1 stays if no grey bar is drawn, so a missing bar cannot pass for a narrow one. On 200
        // pixels 50 percent is 100 and 3 percent is 6, while 0 percent still shows 5.
        int width = -1;
        for (const Fill& f : Fills(DrawRow(row)))
            if (f.colour == "0xC0C0C0") width = f.right - f.left;
        EXPECT_EQ(width, expected[row]) << row;
    }
}

} // namespace
