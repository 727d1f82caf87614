// The virtual list's row store: filling, reading through the display order, sorting by each
// kind and the type-ahead search.
#include "ui/listctrldata.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A one-column store holding `texts` with item data 100 + row.
void Fill(ListCtrlData& data, const std::vector<const char*>& texts) {
    data.Reset();
    ASSERT_EQ(data.AddColumn(), 0);
    for (size_t i = 0; i < texts.size(); ++i) data.AddRow(texts[i], int(i) - 1, DWORD(100 + i));
}

std::vector<std::string> Shown(const ListCtrlData& data, int column = 0) {
    std::vector<std::string> out;
    for (int r = 0; r < data.GetRowCount(); ++r) out.emplace_back(data.GetCellText(r, column).GetString());
    return out;
}

template <class F> bool ThrowsInvalidArg(F f) {
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST(ListCtrlData, RowsFillEveryColumnAndVectorInStep) {
    ListCtrlData data;
    ASSERT_EQ(data.AddColumn(), 0);
    ASSERT_EQ(data.AddColumn(), 1);
    EXPECT_EQ(data.AddRow("Meyer", 4, 0xFFFFFFFFu), 0);
    EXPECT_EQ(data.AddRow("Abel", -1, 7), 1);
    // A column added later gets one empty text per existing row.
    ASSERT_EQ(data.AddColumn(), 2);
    EXPECT_EQ(data.Column(2).GetSize(), 2);

    EXPECT_EQ(data.GetRowCount(), 2);
    EXPECT_EQ(data.GetCellText(0, 0), "Meyer");
    EXPECT_EQ(data.GetCellText(0, 1), "");
    EXPECT_EQ(data.m_images[0], 5u);
    EXPECT_EQ(data.m_images[1], 0u); // -1 = no image
    EXPECT_EQ(data.m_itemData[0], 0xFFFFFFFFull);
    EXPECT_EQ(data.m_flags[1], 0u);
    EXPECT_EQ(data.m_order[1], 1u);

    // Rows outside read empty; the column and, for the background, the row must exist.
    EXPECT_EQ(data.GetCellText(2, 0), "");
    EXPECT_EQ(data.GetCellText(-1, 0), "");
    EXPECT_TRUE(ThrowsInvalidArg([&] { data.GetCellText(0, 3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { data.GetRowBackground(2); }));
    // A per-row vector shorter than the rows reads 0 beyond its end.
    data.m_backgrounds.RemoveAll();
    EXPECT_EQ(data.GetRowBackground(1), 0u);

    data.ClearRows();
    EXPECT_EQ(data.GetRowCount(), 0);
    EXPECT_EQ(data.GetColumnCount(), 3);
    EXPECT_EQ(data.Column(1).GetSize(), 0);
    data.Reset();
    EXPECT_EQ(data.GetColumnCount(), 0);
}

TEST(ListCtrlData, SortsThroughTheOrderByEachKind) {
    struct Case {
        unsigned kind;
        std::vector<const char*> texts;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {0, {"\xD6lwerke", "Baum", "ahorn", "Oase"}, {"ahorn", "Baum", "Oase", "\xD6lwerke"}},
        {1, {"1.234,56 EUR", "-5,00 EUR", "99,00 EUR"}, {"-5,00 EUR", "99,00 EUR", "1.234,56 EUR"}},
        {5, {"1.234,56 EUR", "-5,00 EUR", "99,00 EUR"}, {"1.234,56 EUR", "99,00 EUR", "-5,00 EUR"}},
        {2, {"03.02.2024", "", "31.12.2023", "01.02.2024"}, {"", "31.12.2023", "01.02.2024", "03.02.2024"}},
        {6, {"03.02.2024", "31.12.2023", "01.02.2024"}, {"03.02.2024", "01.02.2024", "31.12.2023"}},
        {3, {"14:05", "09:30", "23:59"}, {"09:30", "14:05", "23:59"}},
        {11, {"14:05", "09:30", "23:59"}, {"23:59", "14:05", "09:30"}},
        {4, {"05.03.1980", "28.02.2001", "01.03.1999"}, {"28.02.2001", "01.03.1999", "05.03.1980"}},
        {7, {"RE 10", "RE 9", "RE 100"}, {"RE 9", "RE 10", "RE 100"}},
        {8, {"RE 10", "RE 9", "RE 100"}, {"RE 100", "RE 10", "RE 9"}},
        {12, {"b", "A", "c"}, {"A", "b", "c"}}, // unknown kinds sort as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ListCtrlData data;
        Fill(data, c.texts);
        data.SortByColumn(0, c.kind, 0);
        EXPECT_EQ(Shown(data), c.shown);
        // Sorting again gives the same order (no direction toggle).
        data.SortByColumn(0, c.kind, 0);
        EXPECT_EQ(Shown(data), c.shown);
        // The keyed sort agrees on distinct keys.
        data.SortByColumn(0, c.kind, 1);
        EXPECT_EQ(Shown(data), c.shown);
    }
}

TEST(ListCtrlData, SortKeepsRowsTogetherAndKeyedSortBreaksTiesByItemData) {
    ListCtrlData data;
    ASSERT_EQ(data.AddColumn(), 0);
    ASSERT_EQ(data.AddColumn(), 1);
    const char* names[] = {"Zander", "Abel", "Meyer", "Abel"};
    const char* amounts[] = {"10", "30", "20", "40"};
    const DWORD ids[] = {5, 9, 1, 2};
    for (int i = 0; i < 4; ++i) {
        data.AddRow(names[i], -1, ids[i]);
        data.Column(1)[i] = amounts[i];
    }
    data.SortByColumn(1, 1, 0);
    EXPECT_EQ(Shown(data, 0), (std::vector<std::string>{"Zander", "Meyer", "Abel", "Abel"}));
    EXPECT_EQ(data.GetCellText(2, 1), "30");
    // Equal names: the keyed sort puts the smaller item data first.
    data.SortByColumn(0, 0, 1);
    EXPECT_EQ(data.m_itemData[data.DataRow(0)], 2u);
    EXPECT_EQ(data.m_itemData[data.DataRow(1)], 9u);
    EXPECT_TRUE(ThrowsInvalidArg([&] { data.SortByColumn(2, 0, 0); }));
}

TEST(ListCtrlData, TypeAheadFindsPrefixesWithoutCaseFromTheStartRow) {
    ListCtrlData data;
    Fill(data, {"Meyer", "\xE4pfel", "M\xFCller", "Meise", "mann"});
    data.SortByColumn(0, 0, 0); // äpfel, mann, Meise, Meyer, Müller
    struct Case {
        const char* text;
        int column, start, found;
    };
    const Case cases[] = {
        {"me", 0, 0, 2},   {"ME", 0, 3, 3},     {"m\xDC", 0, 0, 4}, {"\xC4P", 0, 0, 0},
        {"mann", 0, 0, 1}, {"manne", 0, 0, -1}, {"", 0, 2, 2},      {"\xE4", 0, 1, -1}, // no wrap
        {"me", 0, 5, -1},  {"me", 1, 0, -1},    {"me", -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(data.FindPrefix(c.text, c.column, c.start), c.found);
    }
}
