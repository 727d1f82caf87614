// The report list: sort kinds on real cell texts, the column layout, the selection messages,
// keys posted as commands, sums and the totals band.
#include "ui/columnwnd.h"
#include "ui/listrowsource.h"
#include "ui/listsortkey.h"
#include "platform/win/menu.h"
#include "ui/metromenu.h"
#include "ui/newlistctrl2.h"
#include "ui/theme.h"
#include "tests/resources/testresource.h"
#include "window_fixture.h"

#include <QTest>
#include <QTimer>
#include <climits>
#include <cstdlib>
#include <random>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::win::OpenMenuWindows;

// Runs the report list as a real child window, so header clicks, keys and selection changes travel
// through the same messages as in a dialog. Sorting is checked by several routes that must agree:
// SortByColumn, the comparator CompareListItems, the key column ListSortColumn and numbers from a
// row source. What the list posts is seen only after Pump(). A totals band is attached by a plain
// pointer in m_totals, so each test that sets one clears it before the band goes out of scope.
class ListTest : public WindowTest {
protected:
    CNewListCtrl2 list;
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1800));
    }
    void TearDown() override {
        // m_hWnd is null when Create failed in SetUp, and there is then no window to destroy.
        // Otherwise the child goes before the base class cleans up its parent.
        if (list.m_hWnd) list.DestroyWindow();
        WindowTest::TearDown();
    }
    // Starts from an empty list, so row i holds cells[i]; the tie rules in the sort tests depend
    // on that starting order.
    void Fill(const std::vector<std::string>& cells) {
        list.DeleteAllItems();
        for (const std::string& c : cells) list.AddItem(c.c_str());
    }
    std::vector<std::string> Column0() {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(std::string(list.GetCellText(i, 0)));
        return out;
    }
};

// Each table row is sorted twice, by SortByColumn and by CompareListItems, and both must give the
// same order, ties included. Cells without a readable value share a low key: under kind 2, "" and
// "kein Datum" come before 31.12.2023 and keep the order they had.
TEST_F(ListTest, EachSortKindOrdersRealCellTexts) {
    struct Case {
        int kind;
        std::vector<std::string> cells, sorted;
    } cases[] = {
        {0,
         {"\xD6"
          "l",
          "Ofen", "apfel",
          "\xC4"
          "rger"},
         {"\xC4"
          "rger",
          "apfel",
          "\xD6"
          "l",
          "Ofen"}},
        // Amounts: separators ignored, so 1.234,56 and 1234,56 tie and keep their order.
        {1,
         {"12,00 EUR", "1.234,56", "-5,00", "1234,56", "9,99"},
         {"-5,00", "9,99", "12,00 EUR", "1.234,56", "1234,56"}},
        // Descending: largest first, of equal amounts the lower row first.
        {5, {"1234,56 a", "3,00", "1.234,56 b", "x"}, {"1.234,56 b", "1234,56 a", "3,00", "x"}},
        {2,
         {"03.02.2024", "", "31.12.2023", "kein Datum", "01.02.2024"},
         {"", "kein Datum", "31.12.2023", "01.02.2024", "03.02.2024"}},
        {6, {"03.02.2024", "31.12.2023", ""}, {"03.02.2024", "31.12.2023", ""}},
        {3, {"10:05", "", "09:30", "23:59"}, {"", "09:30", "10:05", "23:59"}},
        {11, {"10:05", "", "23:59"}, {"23:59", "10:05", ""}},
        // Day in the year: the year does not count.
        {4, {"15.03.2020", "01.01.2025", "14.03.2030"}, {"01.01.2025", "14.03.2030", "15.03.2020"}},
        // Trailing numbers; equal numbers by the texts, byte-wise.
        {7, {"RE-10", "RE-9", "AB-10", "ohne"}, {"ohne", "RE-9", "AB-10", "RE-10"}},
        {8, {"RE-10", "RE-9", "AB-10"}, {"AB-10", "RE-10", "RE-9"}},
        // Date and time: empty cells last (9) or first (10).
        {9,
         {"", "02.01.2024 08:00", "01.01.2024 09:15", "01.01.2024 07:00"},
         {"01.01.2024 07:00", "01.01.2024 09:15", "02.01.2024 08:00", ""}},
        {10, {"01.01.2024 07:00", "", "02.01.2024 08:00"}, {"", "02.01.2024 08:00", "01.01.2024 07:00"}},
        // Kind 12 and above: every pair is equal, the order stays.
        {12, {"b", "a", "c"}, {"b", "a", "c"}},
    };
    list.SetColumnCount(1);
    for (const Case& c : cases) {
        list.SetColumn(0, "Spalte", LVCFMT_LEFT, c.kind);
        Fill(c.cells);
        ASSERT_TRUE(list.SortByColumn(0));
        EXPECT_EQ(Column0(), c.sorted) << "kind " << c.kind;
        // The comparator others use directly gives the same order as the keyed sort.
        Fill(c.cells);
        // SortItemsEx hands the comparator row indices instead of item data, and the list pointer
        // as the third argument, through which the comparator reaches the cells. The cells are
        // filled in anew first, because ties depend on the order before the sort.
        list.SortItemsEx(CompareListItems, DWORD_PTR(&list));
        EXPECT_EQ(Column0(), c.sorted) << "kind " << c.kind << " through CompareListItems";
    }
}

TEST_F(ListTest, SortDetails) {
    list.SetColumnCount(2);
    list.SetColumn(1, "Betrag", LVCFMT_RIGHT, 5);
    for (const char* row : {"a", "b", "c"}) list.SetCellText(list.AddItem(row), 1, "5,00");
    list.SetCellText(list.AddItem("d"), 1, "9,00");
    // A header click sorts by that column, the same way every time: the largest amount first
    // and, among equal amounts, the row that stood lower first.
    NMLISTVIEW click{};
    click.hdr = {list.m_hWnd, 1800, UINT(LVN_COLUMNCLICK)};
    click.iSubItem = 1;
    // The list view notifies its parent, and MFC reflects the message back to the list, which
    // sorts in its handler. Sending it to the parent covers that whole way.
    parent.SendMessage(WM_NOTIFY, 1800, LPARAM(&click));
    EXPECT_EQ(list.m_sortColumn, 1);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"d", "c", "b", "a"}));
    // A second click does not switch the direction. The same rule meets the new order d, c, b, a:
    // d is still the largest, and among the equal amounts a now stands lowest, so it comes first.
    parent.SendMessage(WM_NOTIFY, 1800, LPARAM(&click));
    EXPECT_EQ(Column0(), (std::vector<std::string>{"d", "a", "b", "c"}));
    // Removes "d" and leaves three rows with 5,00, so rows 0 and 2 differ in nothing but their
    // position.
    list.DeleteItem(0);
    // Without stable ties equal keys compare equal, so the stable merge sort keeps them.
    list.m_stableTies = 0;
    EXPECT_EQ(CompareListItems(0, 2, LPARAM(&list)), 0);
    list.m_stableTies = 1;
    EXPECT_EQ(CompareListItems(0, 2, LPARAM(&list)), 1); // descending: the later row first
    // A date-time cell with only a date equals everything.
    ListSortKey dateOnly = MakeListSortKey(9, "01.01.2024");
    ListSortKey full = MakeListSortKey(9, "02.01.2024 10:00");
    // The result is 0 although stable ties are on (the last argument): the row numbers 0 and 1 are
    // not used to separate such a pair.
    EXPECT_EQ(CompareListSortKeys(9, dateOnly, full, 0, 1, true), 0);
    EXPECT_EQ(CompareListSortKeys(9, full, dateOnly, 0, 1, true), 0);
    // The list has columns 0 and 1, so column 2 is refused.
    EXPECT_FALSE(list.SortByColumn(2));
}

// Rows whose page gives the sort numbers sort exactly as the same rows do by their cell texts:
// ascending and descending, ties kept or reversed, negative amounts and many equal ones, with
// keys that lie within 2^32 of each other and with keys far apart.
class NumberSource : public ListRowSource {
public:
    // Amounts in cents, indexed by record. Cell texts and sort numbers both come from here, so the
    // two ways of sorting see equal values.
    std::vector<long long> cents;
    static CString Text(long long v) {
        CString t;
        // The sign is printed separately because the division loses it for small amounts: -5 / 100
        // is 0, which would print as "0,05" instead of "-0,05".
        t.Format("%s%lld,%02lld", v < 0 ? "-" : "", std::llabs(v) / 100, std::llabs(v) % 100);
        return t;
    }
    int GetRowTexts(int record, CStringArray& texts) override {
        texts.SetSize(2);
        texts[0].Format("r%d", record);
        texts[1] = Text(cents[size_t(record)]);
        return -1;
    }
    bool GetSortNumbers(int column, const int* records, size_t count, long long* numbers) override {
        // Column 0 has no numbers to offer; for it the list is left with the texts "r0", "r1" and
        // so on.
        if (column != 1) return false;
        for (size_t i = 0; i < count; ++i) numbers[i] = cents[size_t(records[i])];
        return true;
    }
};

TEST_F(ListTest, SourceNumbersSortAsTheCellTexts) {
    // The amounts are rng() % 40 * 25 - 300, so from -300 to 675. With far = 0 they all lie within
    // 2^32 of each other; with 4000000000000 added to rows 0, 97, 194 and so on, the spread goes
    // far beyond it.
    for (long long far : {4000000000000LL, 0LL}) {
        list.DeleteAllItems();
        NumberSource source;
        // The fixed seed gives the same 700 amounts on each run. They have only 40 different base
        // values, so the sort meets many ties.
        std::mt19937 rng(11);
        for (int i = 0; i < 700; ++i)
            source.cents.push_back((long long)(rng() % 40) * 25 - 300 + (i % 97 == 0 ? far : 0));
        CNewListCtrl2 sourced;
        ASSERT_TRUE(sourced.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1801));
        sourced.SetColumnCount(2);
        list.SetColumnCount(2);
        // The list works from this pointer while it shows rows, so source is declared before
        // sourced and outlives its window.
        sourced.SetRowSource(&source);
        for (int i = 0; i < int(source.cents.size()); ++i) {
            // Row and record number are the same here, so "r5" names the same amount in both lists
            // and column 0 is enough to compare the orders.
            sourced.AppendRow(DWORD(i), i, 0);
            CString name;
            name.Format("r%d", i);
            list.SetCellText(list.AddItem(name), 1, NumberSource::Text(source.cents[size_t(i)]));
        }
        sourced.EndRows();
        for (int kind : {kListSortAmount, kListSortAmountDesc})
            for (int stable : {0, 1}) {
                for (CNewListCtrl2* l : {&list, &sourced}) {
                    l->SetColumn(1, "Betrag", LVCFMT_RIGHT, kind);
                    l->m_stableTies = stable;
                    // Column 0 has no equal names, so this sort brings both lists into one common
                    // order. The order of ties in column 1 depends on where the rows stood, and
                    // without this step the result of the previous kind would carry over.
                    l->SortByColumn(0);
                    l->SortByColumn(1);
                }
                for (int row = 0; row < list.GetItemCount(); ++row)
                    ASSERT_EQ(sourced.GetItemText(row, 0), list.GetItemText(row, 0))
                        << "kind " << kind << ", stable ties " << stable << ", row " << row << ", far "
                        << far;
            }
        // Ends the window while source still exists; source is destroyed at the end of this pass.
        sourced.DestroyWindow();
    }
}

// The column of keys a header click sorts with compares every pair as the keys do, also where
// the texts share their first eight bytes, end inside them or carry bytes above 0x7F.
TEST(ListSortColumn, ComparesEveryPairAsTheKeys) {
    // "abcdefghi" and "abcdefghj" differ only in the ninth byte, "abcdefg" ends before the eighth,
    // and 0xFC has to compare as an unsigned byte: as a signed char it would come before the
    // letters.
    const char* texts[] = {"",
                           "a",
                           "A",
                           "abcdefgh",
                           "abcdefg",
                           "abcdefghi",
                           "abcdefghj",
                           "abcdefgh\xFC",
                           "\xFC"
                           "ber",
                           "RE-10",
                           "RE-10 ",
                           "AB-10",
                           "1.234,56",
                           "1234,56",
                           "-5",
                           "31.12.2023",
                           "01.01.2024 07:00",
                           "01.01.2024 07:01",
                           "01.01.2024",
                           "29.02.2024 23:59",
                           "10:05"};
    // Goes past the last real kind: under kind 12 the keys compare every pair as equal, and the
    // column has to do the same.
    for (int kind = 0; kind <= 12; ++kind) {
        ListSortColumn column(kind, true);
        std::vector<ListSortKey> keys;
        for (const char* t : texts) {
            // Compare later takes positions in the order of these calls, so Add and push_back must
            // run in step: index i then means the same text in both.
            column.Add(t);
            keys.push_back(MakeListSortKey(kind, t));
        }
        // Takes ordered pairs, including a text with itself: 21 texts give 441 comparisons per
        // kind, so a Compare that is right only one way round is caught.
        for (size_t i = 0; i < keys.size(); ++i)
            for (size_t j = 0; j < keys.size(); ++j)
                EXPECT_EQ(column.Compare(LPARAM(i), LPARAM(j)),
                          CompareListSortKeys(kind, keys[i], keys[j], LPARAM(i), LPARAM(j), true))
                    << "kind " << kind << ": \"" << texts[i] << "\" against \"" << texts[j] << "\"";
    }
}

TEST(ListAmountKey, ReadsAmountTextsIn64Bits) {
    struct Case {
        const char* text;
        // The digits are read in a row with the separators left out, so the key is in cents only
        // if the text has two decimals: "-7,5" gives -75, not -750. Reading stops at the first
        // other character, which is why "EUR 12" gives 0, and a number too long for 64 bits stays
        // at the limit.
        long long key;
    } cases[] = {
        {"1.234,56", 123456},
        {"1234,56", 123456},
        {"12,00 EUR", 1200},
        {"  -7,5", -75},
        {"EUR 12", 0},
        {"", 0},
        {"+3", 3},
        {"-.5", -5},
        {"99.999.999.999,99", 9999999999999LL},
        {"99999999999999999999999", LLONG_MAX},
        {"-99999999999999999999999", LLONG_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ListAmountKey(c.text), c.key) << c.text;
}

TEST_F(ListTest, SumsAreNotWrappedBeyondTheIntRange) {
    list.SetColumnCount(2);
    EXPECT_EQ(list.SumColumn(1), 0);
    // Each amount is 1500000000 cents and fits an int, but two of them, 3000000000, already exceed
    // its maximum of 2147483647.
    for (int i = 0; i < 3; ++i) list.SetCellText(list.AddItem("x"), 1, "15.000.000,00 EUR");
    EXPECT_EQ(list.SumColumn(1), 4500000000LL); // 3 x 1.5 billion cents
    EXPECT_EQ(list.SumColumn(2), 0);            // not a column of the list
}

TEST_F(ListTest, LayoutRules) {
    list.SetColumnCount(3);
    RECT client{};
    list.GetClientRect(&client);
    const int available = client.right - ::GetSystemMetrics(SM_CXHSCROLL);
    // Measures four zeros and divides, which gives the whole-pixel width per character that the
    // expected widths below are built on.
    const int perChar = list.GetStringWidth("0000") / 4;
    ASSERT_GT(perChar, 0);
    enum Rule { kNatural, kStretch, kProportional };
    struct Case {
        const char* name;
        // With 7 pixels per character, {40, 30, 30} needs 310 + 224 + 224 = 758 pixels, far more
        // than the list has, while {2, 3, 4} needs 44 + 35 + 42 = 121 and leaves room to share
        // out.
        int counts[3]; // characters per column
        int stretch;
        int checkBoxColumn;
        Rule rule;
    } cases[] = {
        {"wider than the list keeps the natural widths", {40, 30, 30}, -1, 0, kNatural},
        {"a stretch column takes the free width minus 2", {2, 3, 4}, 1, 0, kStretch},
        {"without a stretch column all columns grow", {2, 3, 4}, -1, 0, kProportional},
        {"the check-box column is 20 wider", {2, 3, 4}, 2, 1, kStretch},
    };
    for (const Case& c : cases) {
        CColumnWnd band;
        // The band has no window here; only the cell widths that the layout writes into it are
        // read.
        list.m_totals = &band;
        list.m_checkBoxColumn = c.checkBoxColumn;
        list.SetColumnWidthsInChars(c.stretch, c.counts);
        int natural[3], sum = 0;
        for (int i = 0; i < 3; ++i) {
            // Column 0 has 30 pixels beside its text, the others 14. At 7 pixels per character a
            // first column of 2 characters is 14 + 30 = 44 wide, or 64 with check boxes.
            natural[i] = perChar * c.counts[i] + (i == 0 ? 30 : 14) + (i == 0 && c.checkBoxColumn ? 20 : 0);
            EXPECT_EQ(list.GetNaturalWidth(i), natural[i]) << c.name;
            sum += natural[i];
        }
        int total = 0;
        for (int i = 0; i < 3; ++i) {
            int want = natural[i];
            // The factor is taken as a double and each width is cut to whole pixels. With 283
            // available and a sum of 121, the widths 44, 35 and 42 become 102, 81 and 98.
            if (c.rule == kProportional) want = int(natural[i] * (double(available) / sum));
            // With the same numbers the stretch column gets 35 + 283 - 121 - 2 = 195 and the
            // others stay at 44 and 42, 281 in total.
            if (c.rule == kStretch && i == c.stretch) want = natural[i] + available - sum - 2;
            EXPECT_EQ(list.GetColumnWidth(i), want) << c.name << ", column " << i;
            // The band's cells must have the widths of the columns, or the totals would not stand
            // under their amounts.
            EXPECT_EQ(band.m_cellWidth[i], want) << c.name << ", band cell " << i;
            total += want;
        }
        if (c.rule == kProportional) {
            // Cutting loses less than one pixel per column, so three columns end at most 3 pixels
            // short: 102 + 81 + 98 = 281 of 283.
            EXPECT_GE(total, available - 3) << c.name; // truncation only
        }
        // The band is destroyed at the end of this pass, so the list must not keep its address.
        list.m_totals = nullptr;
    }
}

TEST_F(ListTest, AutoSizedColumnsShowEveryTextWholeBesideCellPictures) {
    // With pictures in the cells every column's label starts right of the picture room: a payment
    // method such as "\xDC"berweisung" must not end in "..." in a list that has room to spare.
    list.SetColumnCount(3);
    list.SetColumn(0, "Datum", LVCFMT_LEFT, 0);
    list.SetColumn(1, "Zahlart", LVCFMT_LEFT, 0);
    list.SetColumn(2, "Betrag", LVCFMT_RIGHT, 0);
    list.LoadImageList(IDB_SYMBOLS16);
    for (bool cellPictures : {false, true}) {
        SetFullRowSelect(&list);
        // Takes the cell-picture style off for the first round only; the second round calls
        // SetFullRowSelect again and keeps what it sets.
        if (!cellPictures) list.SetExtendedStyle(list.GetExtendedStyle() & ~DWORD(LVS_EX_SUBITEMIMAGES));
        list.DeleteAllItems();
        const int row = list.AddItem("15.12.2026", 0);
        list.SetCellText(row, 1,
                         "\xDC"
                         "berweisung");
        list.SetCellText(row, 2, "-1.300,00 EUR");
        // Column 0 is the one that stretches, so the checks below start at column 1.
        list.AutoSizeColumns(0); // the date column takes what is left: the others keep their own widths
        for (int c = 1; c < 3; ++c) {
            CRect label;
            ASSERT_TRUE(list.GetSubItemRect(row, c, LVIR_LABEL, label));
            // 12 pixels of the label are counted as margin around the text: a text 80 pixels wide
            // needs a label of at least 92.
            EXPECT_GE(label.Width() - 12, list.GetStringWidth(list.GetCellText(row, c)))
                << "column " << c << (cellPictures ? " with" : " without") << " cell pictures";
        }
    }
}

TEST_F(ListTest, ResizingLaysOutAgainUntilTheUserDragsADivider) {
    list.SetColumnCount(2);
    const int counts[2] = {2, 2};
    // Without a stretch column (-1) all columns share the free width, so column 1 has to grow when
    // the list goes from 300 to 500 pixels.
    list.SetColumnWidthsInChars(-1, counts);
    const int before = list.GetColumnWidth(1);
    list.MoveWindow(0, 0, 500, 200);
    Pump(); // the layout runs from the message the list posted to itself
    const int wider = list.GetColumnWidth(1);
    EXPECT_GT(wider, before);
    // A divider drag switches the automatic layout off for good.
    NMHEADER track{};
    track.hdr = {list.GetHeaderCtrl()->m_hWnd, 0, UINT(HDN_BEGINTRACKA)};
    // The header is a child of the list, so its notifications arrive at the list itself and not at
    // the dialog.
    list.SendMessage(WM_NOTIFY, 0, LPARAM(&track));
    EXPECT_EQ(list.m_userResized, 1);
    list.MoveWindow(0, 0, 250, 200);
    Pump();
    EXPECT_EQ(list.GetColumnWidth(1), wider);
    // A direct call has no effect either: the drag holds back the layout itself, not just the one
    // that follows a resize.
    list.LayoutColumns(-1, -1);
    EXPECT_EQ(list.GetColumnWidth(1), wider);
}

TEST_F(ListTest, ColumnCountKeepsTheBandInStep) {
    CColumnWnd band;
    list.m_totals = &band;
    // A leftover text, to show that a new column count also empties the band's cells.
    band.m_cellText[0] = "alt";
    list.SetColumnCount(3);
    EXPECT_EQ(band.m_cellCount, 3);
    EXPECT_EQ(band.m_cellText[0], "");
    list.SetColumn(1, "Betrag", LVCFMT_RIGHT, 1);
    list.SetColumn(2, "Mitte", LVCFMT_CENTER, 0);
    // The band numbers its alignments differently: LVCFMT_RIGHT is 1 and LVCFMT_CENTER is 2, but
    // the band uses 2 for right and 1 for centre, so the format cannot be copied over as it is.
    EXPECT_EQ(band.m_cellAlign[1], 2);
    EXPECT_EQ(band.m_cellAlign[2], 1);
    EXPECT_EQ(list.GetColumnCaption(1), "Betrag");
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_RIGHT);
    EXPECT_EQ(list.GetSortKind(1), 1);
    band.m_cellText[1] = "12,00";
    list.SetColumnCount(1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 1);
    EXPECT_EQ(band.m_cellCount, 1);
    EXPECT_EQ(list.GetSortKind(0), 0); // a new count starts every column as text
    // After the count went down to 1, column 1 no longer exists and the call reports that.
    EXPECT_FALSE(list.SetColumn(1, "weg", LVCFMT_LEFT, 0));
    list.m_totals = nullptr;
}

TEST_F(ListTest, SelectionOperations) {
    list.SetColumnCount(1);
    for (const char* row : {"a", "b", "c", "d"}) list.AddItem(row);
    list.SetItemData(2, 77);
    EXPECT_EQ(list.FindItemData(77), 2);
    EXPECT_EQ(list.FindItemData(78), -1);
    list.SelectOnly(1);
    // Adds row 3 to the selection. SetItemState leaves row 1 selected, while SelectOnly would have
    // cleared it.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    // The position is both input and output: the search starts after it, and a hit moves it to the
    // found row. -1 starts before the first row, and a null pointer below does the same without
    // remembering anything.
    int pos = -1;
    EXPECT_EQ(list.GetNextSelected(&pos), 1);
    EXPECT_EQ(list.GetNextSelected(&pos), 3);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(list.GetNextSelected(&pos), -1); // at the last row: -1, position kept
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(list.GetNextSelected(nullptr), 1);
    list.SelectOnly(2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    // An index past the end is ignored, but -1 further down is a request to clear both selection
    // and focus.
    list.SelectOnly(9); // past the rows: nothing changes
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    list.SelectOnly(-1);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
}

TEST_F(ListTest, SelectionMessagesArePostedToTheParent) {
    list.SetColumnCount(1);
    for (const char* row : {"a", "b", "c"}) list.AddItem(row);
    // Delivers what adding the rows may have posted, so the first step's log holds only its own
    // messages.
    Pump();
    struct Step {
        const char* name;
        std::function<void()> act;
        // WM_LIST_SELCHANGED carries the row that became selected, or -1 when a row lost its
        // selection. WM_LIST_STATECHANGED carries the row whose state changed, whatever the change
        // was, including focus and check box.
        std::vector<std::pair<UINT, int>> posted; // message, wParam
    } steps[] = {
        {"select row 1",
         [&] { list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); },
         {{WM_LIST_SELCHANGED, 1}, {WM_LIST_STATECHANGED, 1}}},
        {"focus only",
         [&] { list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED); },
         {{WM_LIST_STATECHANGED, 1}}},
        {"select another",
         [&] { list.SelectOnly(2); },
         {{WM_LIST_SELCHANGED, -1},
          {WM_LIST_STATECHANGED, 1},
          {WM_LIST_SELCHANGED, 2},
          {WM_LIST_STATECHANGED, 2}}},
        {"check box",
         [&] { list.SetItemState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK); },
         {{WM_LIST_STATECHANGED, 0}}},
        {"no change", [&] { list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); }, {}},
    };
    // The steps build on each other: "select another" expects row 1 to be still selected from the
    // first step, and "no change" works because row 2 is selected by then. Changing their order
    // changes the expected messages.
    for (const Step& s : steps) {
        MessageLog log;
        s.act();
        Pump();
        std::vector<std::pair<UINT, int>> got;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_LIST_SELCHANGED, WM_LIST_STATECHANGED})) {
            // lParam is the list's control id, the 1800 given to Create in SetUp, by which a
            // parent with several lists can tell them apart.
            EXPECT_EQ(m.lParam, 1800) << s.name;
            EXPECT_EQ(m.kind, platform::win::MessageKind::Posted) << s.name;
            got.push_back({m.message, int(m.wParam)});
        }
        EXPECT_EQ(got, s.posted) << s.name;
    }
}

TEST_F(ListTest, KeysArePostedAsCommands) {
    list.m_deleteCommand = 100;
    list.m_enterCommand = 101;
    list.m_copyCommand = 102;
    list.m_pasteCommand = 103;
    // keys and commands are parallel arrays: entry i of one belongs to entry i of the other, so
    // the two Add calls must stay paired.
    list.m_keyMap.keys.Add(VK_F5);
    list.m_keyMap.commands.Add(104);
    list.m_keyMap.keys.Add('N');
    list.m_keyMap.commands.Add(0); // a key with command 0 is not taken
    // Copy and paste each answer to two key pairs, Ctrl+C or Ctrl+Insert and Ctrl+V or
    // Shift+Insert. F5 stands in the table twice because each press must post its command again.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int command; // 0: none posted
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, 100}, {Qt::Key_Return, Qt::NoModifier, 101},
        {Qt::Key_C, Qt::ControlModifier, 102}, {Qt::Key_Insert, Qt::ControlModifier, 102},
        {Qt::Key_V, Qt::ControlModifier, 103}, {Qt::Key_Insert, Qt::ShiftModifier, 103},
        {Qt::Key_F5, Qt::NoModifier, 104},     {Qt::Key_F5, Qt::NoModifier, 104},
        {Qt::Key_N, Qt::NoModifier, 0},        {Qt::Key_X, Qt::ControlModifier, 0},
    };
    list.SetFocus();
    for (const Case& c : cases) {
        MessageLog log;
        QTest::keyClick(platform::win::ClientWidgetOf(list.m_hWnd), c.key, c.mods);
        Pump();
        auto posted = log.Of(parent.m_hWnd, {WM_COMMAND});
        if (c.command == 0) {
            EXPECT_TRUE(posted.empty()) << c.key;
        } else {
            // Exactly one: a key handled on more than one of its messages would post its command
            // twice.
            ASSERT_EQ(posted.size(), 1u) << c.key;
            EXPECT_EQ(int(posted[0].wParam), c.command) << c.key;
            EXPECT_EQ(posted[0].lParam, 0);
        }
    }
}

TEST_F(ListTest, StringTableColumnsAndImages) {
    list.SetColumnCount(2);
    // Ids without a string leave the column as it was.
    list.SetColumn(0, "bleibt", LVCFMT_RIGHT, 3);
    EXPECT_EQ(list.SetColumnsFromStrings(1818), 1);
    EXPECT_EQ(list.GetColumnCaption(0), "bleibt");
    EXPECT_EQ(list.GetSortKind(0), 3);
    int row = list.AddItem("Bild", 2);
    EXPECT_EQ(list.GetItemImage(row), 2);
    // The third argument is the row to insert at, and the row actually used comes back. Here
    // "vorn" takes row 0 and pushes "Bild" down to row 1.
    EXPECT_EQ(list.AddItem("vorn", -1, 0), 0);
    EXPECT_EQ(std::string(list.GetCellText(0, 0)), "vorn");
    std::string longText(3000, 'x');
    list.SetCellText(0, 1, longText.c_str());
    EXPECT_EQ(list.GetCellText(0, 1).GetLength(), 3000); // whole, not cut
}

// The window that receives the context menu's command.
class CommandTarget : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // An owner-drawn menu asks its owner window for the size and the drawing of its items, so
        // a window set as m_commandTarget has to pass these two messages on.
        if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && MetroMenuOwnerDraw(message, lParam))
            return TRUE;
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ListTest, RightClickShowsTheContextMenu) {
    list.SetColumnCount(1);
    list.SetColumnWidth(0, 120);
    for (const char* row : {"a", "b", "c"}) list.AddItem(row);
    list.SelectOnly(0);
    CommandTarget target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "Ziel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    list.m_commandTarget = &target;
    // The switches are global and shared with other tests, so the value is put back at the end.
    const int savedStyle = g_themeSwitches[6];
    CRect row2;
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    struct Case {
        int menuId;
        int style; // theme switch 6
        POINT at;  // client point of the click
        bool shown;
        // The mark is set to 0 before each click. In these cases it moves to the clicked row 2
        // only where a menu shows over a row; without a menu, or on empty space, it stays at 0.
        int mark;      // selection mark afterwards
        UINT selected; // selected rows afterwards
    } cases[] = {
        {0, 1, {20, row2.top + 2}, false, 0, 2},
        {IDR_DEMO_MENU, 1, {20, row2.top + 2}, true, 2, 2},
        // Empty space below the rows: the list view clears the selection, the menu still shows.
        {IDR_DEMO_MENU, 0, {20, 190}, true, 0, 0},
    };
    for (const Case& c : cases) {
        list.m_contextMenuId = c.menuId;
        // Rows 0 and 2 selected: a right click on a selected row leaves the selection alone.
        list.SelectOnly(0);
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        list.SetSelectionMark(0);
        g_themeSwitches[6] = c.style;
        POINT screen = c.at;
        list.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        POINT now{};
        ::GetCursorPos(&now);
        if (now.x != screen.x || now.y != screen.y) GTEST_SKIP() << "the platform cannot move the cursor";
        bool open = false, metro = false;
        target.commands.clear();
        // The menu runs its own message loop inside the SendMessage calls below, so the keys have
        // to be scheduled beforehand and are pressed from within that loop. If no menu opens, the
        // timer fires in Pump() instead and open stays false.
        QTimer::singleShot(0, [&] {
            open = !OpenMenuWindows().empty();
            metro = ActiveMetroMenu != nullptr;
            // Down goes to the first entry and Return then chooses it, which gives the ID_DEMO_NEW
            // expected below.
            if (open) QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), Qt::Key_Down);
            if (open) QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), Qt::Key_Return);
        });
        // Closes a menu that the keys did not end, so that the test cannot hang. It captures
        // nothing, because it may fire after this case is over.
        QTimer::singleShot(3000, [] { EndMenu(); });
        list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.at.x, c.at.y));
        list.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
        Pump();
        EXPECT_EQ(open, c.shown) << c.menuId;
        // The theme switch picks the kind of menu: with 0 a menu still opens, but ActiveMetroMenu
        // stays null.
        EXPECT_EQ(metro, c.shown && c.style > 0);
        EXPECT_EQ(ActiveMetroMenu, nullptr);
        EXPECT_EQ(list.GetSelectionMark(), c.mark);
        EXPECT_EQ(list.GetSelectedCount(), c.selected);
        if (c.shown) {
            EXPECT_EQ(target.commands, std::vector<UINT>{ID_DEMO_NEW});
        }
    }
    g_themeSwitches[6] = savedStyle;
    target.DestroyWindow();
}

TEST_F(ListTest, ScrollingMovesTheBandAndTheWheelOnlyOverTheList) {
    CColumnWnd band;
    ASSERT_TRUE(
        band.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 200, 300, 220), &parent, 1805));
    list.m_totals = &band;
    list.SetColumnCount(2);
    // Two columns of 400 pixels in a list 300 wide, and 60 rows in a height of 200, give it
    // something to scroll in both directions.
    list.SetColumnWidth(0, 400);
    list.SetColumnWidth(1, 400);
    for (int i = 0; i < 60; ++i) list.AddItem("Zeile");
    list.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    list.SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_GT(::GetScrollPos(list.m_hWnd, SB_HORZ), 0);
    // The band takes over the list's horizontal position, so its totals stay under their columns
    // while scrolling.
    EXPECT_EQ(band.m_scrollOffset, ::GetScrollPos(list.m_hWnd, SB_HORZ));
    // The list covers 300 x 200 pixels: the first point lies inside it, the second below it and
    // the third to its left.
    struct Case {
        POINT client;
        bool scrolls;
    } cases[] = {{{50, 100}, true}, {{50, 400}, false}, {{-20, 100}, false}};
    for (const Case& c : cases) {
        // Goes back to the top, so a top row above 0 can only come from the wheel message that
        // follows.
        list.EnsureVisible(0, FALSE);
        POINT screen = c.client;
        list.ClientToScreen(&screen);
        // The wheel message carries screen coordinates, unlike the button messages, hence the
        // conversion above. The cast to WORD keeps the low 16 bits of -120, from which the
        // receiver reads the sign again.
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(list.GetTopIndex() > 0, c.scrolls) << c.client.x << "," << c.client.y;
    }
    list.m_totals = nullptr;
    band.DestroyWindow();
}

TEST_F(ListTest, ImageListsFromBitmaps) {
    CImageList* small = list.LoadImageList(IDB_SYMBOLS16, 24);
    ASSERT_NE(small, nullptr);
    // Handles are compared because MFC can wrap one image list in different CImageList objects, so
    // equal pointers are not guaranteed.
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->GetSafeHandle(), small->GetSafeHandle());
    EXPECT_GT(small->GetImageCount(), 1);
    EXPECT_EQ(list.LoadImageList(0)->GetSafeHandle(), small->GetSafeHandle()); // 0 only asks
    list.LoadImageListSized(IDB_MARKUPPICTURES, 48, 48);                       // 32-pixel pictures scaled up
    CImageList* large = list.GetImageList(LVSIL_NORMAL);
    ASSERT_NE(large, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(large->GetSafeHandle(), &cx, &cy);
    EXPECT_EQ(cx, 48);
    EXPECT_EQ(large->GetImageCount(), 3);
    // A bitmap that does not exist changes nothing; a new small list takes the place of the
    // large one, and the list view keeps no handle of the deleted one.
    EXPECT_EQ(list.LoadImageList(1819), nullptr);
    // The list keeps the pictures it loaded in m_ownImages, whichever size they have, so after the
    // failed load the large ones are still in there.
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL)->GetSafeHandle(), list.m_ownImages.GetSafeHandle());
    list.LoadImageList(IDB_SYMBOLS16, 24);
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), nullptr);
}

} // namespace
