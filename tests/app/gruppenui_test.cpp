// The group lists in windows: combo rows and their item data, drop-down symbol items, the
// name-sorted choice list and the choice menu driven by keys.
#include "core/translationtable.h"
#include "entry/gruppenui.h"
#include "platform/win/menu.h"
#include "tests/ui/window_fixture.h"
#include "ui/metromenu.h"
#include "ui/theme.h"

#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using platform::win::OpenMenuWindows;

// Checks how a sparse list of groups becomes combo rows, drop-down items, a sorted list and a
// popup menu, and how the user's choice comes back. The fixture's groups, or a list built in the
// test, go through the fill functions, and the results are compared with tables written by hand. A
// combo row packs the group index above the low byte and the symbol into that byte; index 400
// means no group. String loader, language, translation table and image strip are global, so the
// tests that change them reset them.
struct Row {
    CString text;
    DWORD data;
};

// TestStrings answers these two ids alone; another id, such as 2059, gets false and so counts as a
// missing string.
constexpr int kAllGroupsText = 2040;
constexpr int kTitleText = 2041;

bool TestStrings(UINT id, std::string& out) {
    if (id == kAllGroupsText) out = "Alle Gruppen";
    if (id == kTitleText) out = "Gruppe w\xE4hlen";
    return id == kAllGroupsText || id == kTitleText;
}

class InvoiceGroupListTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The gaps between 0, 2, 5 and 399 make a row's position differ from its group index, and
        // 399 is the last slot. Symbol 255 gives the same low byte as -1.
        groups.SetEntry(0, "Standardgruppe", 7);
        groups.SetEntry(2, "B\xFCro", -1); // no symbol
        groups.SetEntry(5, "Reisen", 12);
        groups.SetEntry(399, "Zoll", 255);
    }
    // Assigning the new object destroys the previous combo, so its rows must be read before the
    // next call. The fixture keeps ownership of the returned pointer. EXPECT is used because
    // ASSERT can't stand in a function that returns a value.
    CComboBox* MakeCombo(DWORD style, int id) {
        combo = std::make_unique<CComboBox>();
        EXPECT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, CRect(10, 10, 200, 150),
                                  &parent, UINT(id)));
        return combo.get();
    }
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            rows.push_back({text, DWORD(combo->GetItemData(i))});
        }
        return rows;
    }
    CGruppen groups;
    std::unique_ptr<CComboBox> combo;
};

TEST_F(InvoiceGroupListTest, ComboRowsCarryIndexAndSymbolWithTheNoGroupRowFirst) {
    // Item data is index << 8 | symbol byte: "Reisen" is 5 * 256 + 12 = 1292, and the entry with
    // symbol -1 is 2 * 256 + 255 = 767. Without the cut to one byte, -1 would overwrite the index.
    const std::vector<Row> entries = {{"Standardgruppe", 0x007},
                                      {"B\xFCro", 2u << 8 | 0xFF}, // the index survives symbol -1
                                      {"Reisen", 5u << 8 | 12},
                                      {"Zoll", 399u << 8 | 0xFF}};
    struct Case {
        const char* what;
        DWORD style;
        const char* first;      // null or empty: no first row
        std::vector<int> order; // of the entries above
    };
    const Case cases[] = {
        {"with a first text", CBS_DROPDOWNLIST, "Alle Gruppen", {0, 1, 2, 3}},
        {"empty first text", CBS_DROPDOWNLIST, "", {0, 1, 2, 3}},
        {"no first text", CBS_DROPDOWNLIST, nullptr, {0, 1, 2, 3}},
        // A sorting combo orders the groups, yet the "all groups" row stays on top.
        {"sorting combo", CBS_DROPDOWNLIST | CBS_SORT, "Keine Gruppe", {1, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCombo(c.style, 2040);
        // This old row must be gone after the fill, or the size check below fails.
        combo->AddString("vorher");
        FillComboBoxText(groups, combo.get(), c.first);
        std::vector<Row> expected;
        if (c.first && *c.first) expected.push_back({c.first, kNoGroupItemData});
        for (int k : c.order) expected.push_back(entries[size_t(k)]);
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, expected[i].text) << i;
            EXPECT_EQ(rows[i].data, expected[i].data) << i;
            // Index -1 asks for the height of the selection field, which the rows must match.
            EXPECT_EQ(combo->GetItemHeight(int(i)), combo->GetItemHeight(-1)) << i;
        }
    }
    // 400 << 8 | 0xFF = 102655. The index part is one past the last slot, 399, so no group's item
    // data can equal it.
    EXPECT_EQ(kNoGroupItemData, 102655u);
}

TEST_F(InvoiceGroupListTest, FullListUnderATranslatedFirstRow) {
    CGruppen full;
    // Names repeat after 26 groups and symbols after 60, so only the index in the item data tells
    // the rows apart.
    for (int i = 0; i < CGruppen::kMax; ++i)
        full.SetEntry(i, CString("Gruppe ") + char('A' + i % 26), i % 60);
    InitTranslationTable();
    CString texts[kLanguageCount] = {"Alle Gruppen", "Alle groepen"};
    GetTranslationTable().AddEntry(texts);
    GetTranslationTable().m_loaded = 1;
    SetCurrentLanguage(1);
    // The first row takes two steps: the loader gives "Alle Gruppen" for the id, then the table
    // turns it into the text of language 1.
    CString::SetStringLoader(TestStrings);
    MakeCombo(CBS_DROPDOWNLIST, 2041);
    FillComboBox(full, combo.get(), kAllGroupsText);
    // Read now, because the next MakeCombo destroys this combo.
    const std::vector<Row> rows = Rows();
    MakeCombo(CBS_DROPDOWNLIST, 2042);
    FillComboBox(full, combo.get(), 2059); // no such string: no first row
    const int withoutText = combo->GetCount();
    // Reset before the first ASSERT, which on failure would leave the function and carry the
    // loader and the language into later tests.
    CString::SetStringLoader(nullptr);
    SetCurrentLanguage(0);
    InitTranslationTable();

    ASSERT_EQ(rows.size(), size_t(CGruppen::kMax) + 1);
    EXPECT_EQ(rows[0].text, "Alle groepen");
    EXPECT_EQ(rows[0].data, kNoGroupItemData);
    // The last group has symbol 399 % 60 = 39, so its item data is 399 * 256 + 39 = 102183.
    EXPECT_EQ(rows.back().data, 399u << 8 | 399 % 60);
    EXPECT_EQ(withoutText, CGruppen::kMax);
}

TEST_F(InvoiceGroupListTest, SymbolItemsReplaceTheOldItems) {
    XDropDownArray items;
    items.AddItem("alt", 3);
    GetSymbolItems(groups, items);
    struct Item {
        int image, value;
        const char* text;
    };
    // Index and symbol have separate fields here, so a missing symbol stays -1 and does not become
    // 255 as in the combo rows.
    const Item expected[] = {
        {7, 0, "Standardgruppe"}, {-1, 2, "B\xFCro"}, {12, 5, "Reisen"}, {255, 399, "Zoll"}};
    // Four items also show that the old one is gone; ASSERT keeps GetAt below from running past
    // the end.
    ASSERT_EQ(items.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items.GetAt(i)->m_image, expected[i].image) << i;
        EXPECT_EQ(items.GetAt(i)->m_value, expected[i].value) << i;
        EXPECT_EQ(items.GetAt(i)->m_text, expected[i].text) << i;
    }
}

TEST_F(InvoiceGroupListTest, SortedNamesIgnoreCaseAndSpellOutUmlauts) {
    CGruppen list;
    const char* names[] = {"Zoll", "\xE4pfel", "B\xFCro", "bank", "Apotheke", "Bank"};
    // Steps of three keep the group index apart from both the order of entry and the sorted
    // position: the sixth name, "Bank", has index 15 and symbol 5, hence image 6.
    for (int i = 0; i < 6; ++i) list.SetEntry(i * 3, names[i], i == 2 ? -1 : i);
    CChoiceMenu choices;
    // Stays in front although it would sort just before "Zoll": the new names are added behind it
    // and sorted among themselves.
    choices.AddItem("vorher", -1, 77);
    EXPECT_TRUE(GetSortedNames(list, choices));
    struct Choice {
        const char* text;
        DWORD value;
        UINT image; // symbol + 1, 0 = none
    };
    // "\xE4pfel" sorts as "aepfel", "B\xFCro" as "Buero"; equal names keep upper case first.
    const Choice expected[] = {{"vorher", 77, 0}, {"\xE4pfel", 3, 2}, {"Apotheke", 12, 5}, {"Bank", 15, 6},
                               {"bank", 9, 4},    {"B\xFCro", 6, 0},  {"Zoll", 0, 1}};
    ASSERT_EQ(choices.m_texts.GetSize(), INT_PTR(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(choices.m_texts[INT_PTR(i)], expected[i].text) << i;
        EXPECT_EQ(choices.m_values[INT_PTR(i)], expected[i].value) << i;
        EXPECT_EQ(choices.m_images[INT_PTR(i)], expected[i].image) << i;
    }
}

// Runs `during` once the menu is open; a menu left open ends after a few seconds.
void WhenMenuOpen(std::function<void()> during) {
    // The menu runs its own event loop inside the call that opens it, so this timer must be queued
    // before that call and fires from within the loop.
    QTimer::singleShot(0, [during] {
        if (!OpenMenuWindows().empty()) during();
    });
    QTimer::singleShot(4000, [] { EndMenu(); });
}

TEST_F(InvoiceGroupListTest, ChoiceListWritesTheChosenIndex) {
    // No ASSERT stands between here and the restore at the end, so a failed check can't skip it.
    const int savedStrip = g_themeValues[8];
    g_themeValues[8] = 264;
    struct Case {
        const char* what;
        int current;
        // One Down reaches the title, a second the first group, and Up from the start wraps round
        // to the last entry.
        std::vector<Qt::Key> keys;
        bool chosen;
        int value;
    };
    // Menu order: title (400), "B\xFCro" (2), "Reisen" (5), "Standardgruppe" (0), "Zoll" (399).
    const Case cases[] = {
        {"first entry", 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, true, 2},
        {"the title means no group", 5, {Qt::Key_Down, Qt::Key_Return}, true, 400},
        {"last entry", 400, {Qt::Key_Up, Qt::Key_Return}, true, 399},
        {"cancelled", 5, {Qt::Key_Escape}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An open menu can't yield -1, so the checks below fail if the callback never ran.
        int strip = -1, items = -1;
        CString title, defaultText;
        // The callback fills these locals while FillChoiceList is still waiting in the menu. It
        // reads the menu before it sends the keys, since Return and Escape close it.
        WhenMenuOpen([&] {
            if (!ActiveMetroMenu) return;
            strip = ActiveMetroMenu->m_imageStrip;
            items = int(ActiveMetroMenu->GetMenuItemCount());
            ActiveMetroMenu->GetMenuString(0, title, MF_BYPOSITION);
            // TRUE asks for the position, not the command id; -1 means that no item is the
            // default.
            const UINT def = ::GetMenuDefaultItem(ActiveMetroMenu->GetSafeHmenu(), TRUE, 0);
            if (def != UINT(-1)) ActiveMetroMenu->GetMenuString(def, defaultText, MF_BYPOSITION);
            for (Qt::Key k : c.keys)
                QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), k);
        });
        // Passed by reference: a choice overwrites it, while Escape must leave the old value, 5 in
        // the last case.
        int current = c.current;
        CString::SetStringLoader(TestStrings);
        EXPECT_EQ(FillChoiceList(groups, &parent, current, kTitleText, 120, 120), c.chosen);
        CString::SetStringLoader(nullptr);
        EXPECT_EQ(current, c.value);
        EXPECT_EQ(items, 5);
        EXPECT_EQ(title, "Gruppe w\xE4hlen");
        EXPECT_EQ(strip, 264);
        // Index 5 makes "Reisen" the default item; 400 is no group, so there the title is
        // expected.
        EXPECT_EQ(defaultText, groups.Exists(c.current) ? groups.GetName(c.current) : title);
    }
    g_themeValues[8] = savedStrip;
}

} // namespace
