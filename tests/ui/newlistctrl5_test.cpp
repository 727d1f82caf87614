// The check-box list: two- and three-state checks, column colours and strips, row images sized
// by the list font, percentage bars, and a picture of a check-box list for people to look at.
#include "../../resources/resource.h"
#include "recorded.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl5.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives a check-box list under a parent window and checks what it stores, reports and paints. The
// fixture builds an owner-drawn report list with two columns. Each test fills it, then clicks the
// check square, calls the setters or draws a row into a recording canvas, whose calls come back as
// strings in drawing order. Three-state checks are filed under a row's item data, so tests give
// rows their data before they check them. The list font size is a global, saved when the fixture
// is constructed and put back in TearDown before the windows go.
class CheckListTest : public WindowTest {
protected:
    CNewListCtrl5 list;
    int savedFontSize = g_listFontSize;
    void SetUp() override {
        WindowTest::SetUp();
        list.m_smallStripId = IDB_SYMBOLS16;
        list.m_largeStripId = 0;
        // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
        // TearDown asks for m_hWnd before it destroys the list.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                                CRect(0, 0, 380, 220), &parent, 1803));
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
        list.SetColumnCount(2);
        list.SetColumn(0, "Name", LVCFMT_LEFT, 0);
        list.SetColumn(1, "Wert", LVCFMT_LEFT, 0);
        // Both columns together take 350 of the 380 pixels, so each cell is in view; the bar test
        // derives its expected widths from the second.
        list.SetColumnWidth(0, 150);
        list.SetColumnWidth(1, 200);
    }
    void TearDown() override {
        g_listFontSize = savedFontSize;
        if (list.m_hWnd) list.DestroyWindow();
        WindowTest::TearDown();
    }
    std::vector<std::string> DrawRow(int item) { return DrawListRow(list, item); }
    // Presses the left button in the middle of the row's check square. SendMessage returns only
    // after the list has handled the press, so the caller can read the new state at once. No
    // button-up follows, so the press alone has to change the check.
    void Click(int item) {
        RECT square{};
        ASSERT_TRUE(list.GetCheckSquare5(item, &square));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM((square.left + square.right) / 2, (square.top + square.bottom) / 2));
    }
};

TEST_F(CheckListTest, ClicksStepThroughTheStates) {
    for (int threeState : {0, 1}) {
        list.DeleteAllItems();
        list.m_threeState = threeState;
        // Both rounds use the item data 10 and 11, and a stored state is looked up by that number,
        // so a leftover entry would give a new row a state before its first click.
        list.m_threeStateKeys.clear();
        list.m_threeStateValues.clear();
        list.AddItem("eins");
        list.AddMarkupItem("<tab>zwei");
        list.SetItemData(0, 10);
        list.SetItemData(1, 11);
        // States after each click, starting from unchecked: 0 goes to 1, 2, 0, 1 with three states
        // and to 1, 0, 1, 0 with two. Four clicks take both cycles past their return to 0.
        const std::vector<int> expected =
            threeState ? std::vector<int>{1, 2, 0, 1} : std::vector<int>{1, 0, 1, 0};
        for (int item : {0, 1}) {
            std::vector<int> seen;
            for (size_t i = 0; i < expected.size(); ++i) {
                Click(item);
                seen.push_back(list.GetCheck(item));
            }
            EXPECT_EQ(seen, expected) << "three-state " << threeState << ", row " << item;
        }
        EXPECT_EQ(list.GetSelectedCount(), 0u) << "a check click never selects";
    }
}

// The states sit in two parallel arrays: the key at an index is the item data and the value at the
// same index its state. A row without an entry reads as 0.
TEST_F(CheckListTest, ThreeStateValuesAreKeptPerItemData) {
    list.m_threeState = 1;
    list.AddItem("a");
    list.AddItem("b");
    list.SetItemData(0, 500);
    list.SetItemData(1, 501);
    EXPECT_EQ(list.GetCheck(0), 0); // no entry yet
    // Lets messages queued by the setup run out before the log opens, so the rows compared below
    // come from the SetCheck calls alone.
    Pump();
    MessageLog log;
    list.SetCheck(0, 2);
    EXPECT_EQ(list.m_threeStateKeys, std::vector<int>{500});
    EXPECT_EQ(list.m_threeStateValues, std::vector<int>{2});
    list.SetCheck(0, 1); // replaced, not appended
    list.SetCheck(1, 2);
    EXPECT_EQ(list.m_threeStateKeys, (std::vector<int>{500, 501}));
    EXPECT_EQ(list.m_threeStateValues, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.GetCheck(0), 1);
    EXPECT_EQ(list.GetCheck(1), 2);
    Pump();
    // Every change makes the list report a state change of its row.
    std::vector<int> rows;
    for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_LIST_STATECHANGED}))
        rows.push_back(int(m.wParam));
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 1}));
    // Two-state lists use the list view's check.
    list.m_threeState = 0;
    list.SetCheck(1, 1);
    EXPECT_EQ(list.GetCheck(1), 1);
}

// White in m_columnBack counts as no colour of its own. Then the erase is one white fill; with any
// other colour both columns are filled and cut out of the clip region before the rest is filled.
TEST_F(CheckListTest, ColumnStripsOnlyWhenAColumnIsColoured) {
    list.AddItem("a");
    for (COLORREF second : {COLORREF(0xFFFFFF), COLORREF(0xE0F0FF)}) {
        list.m_columnBack[1] = second;
        RecordingCanvas canvas(400, 240);
        // WM_ERASEBKGND carries the device context in wParam, so the background is painted into
        // the canvas and can be read back.
        list.SendMessage(WM_ERASEBKGND, WPARAM(canvas.hdc));
        std::vector<std::string> excluded = canvas.Calls("ExcludeClipRect");
        std::vector<std::string> bk = canvas.Calls("SetBkColor");
        if (second == 0xFFFFFF) {
            EXPECT_TRUE(excluded.empty());
            EXPECT_EQ(bk, std::vector<std::string>{"SetBkColor(0xFFFFFF)"});
        } else {
            EXPECT_EQ(excluded.size(), 2u); // each column's strip
            // The order is column 0 in white, column 1 in its own colour, then the remaining area
            // in white.
            EXPECT_EQ(bk, (std::vector<std::string>{"SetBkColor(0xFFFFFF)", "SetBkColor(0xE0F0FF)",
                                                    "SetBkColor(0xFFFFFF)"}));
        }
    }
}

TEST_F(CheckListTest, PercentageBarsAndCellColours) {
    list.AddItem("Zeile");
    CRect text;
    list.GetSubItemRect(0, 1, LVIR_LABEL, text);
    // Bars are measured against the cell less 3 pixels on each side. A 200 pixel cell leaves 194,
    // so -40 per cent gives 194 * 40 / 100 = 77 pixels.
    text.DeflateRect(3, 0);
    // Covers the limits of the bar: 0 still shows a stub of 5 pixels, 250 stops at the full width,
    // and a negative value is drawn by its magnitude in the other colour.
    struct Case {
        const char* raw;
        int width;
        const char* colour;
    } cases[] = {
        {"<proz>0", 5, "0xCCFFC2"},
        {"<proz>250", text.Width(), "0xCCFFC2"},
        {"<proz>-40", text.Width() * 40 / 100, "0xC8C8FF"},
    };
    for (const Case& c : cases) {
        list.SetCellMarkup(0, 1, c.raw);
        std::vector<std::string> calls = DrawRow(0);
        // Option 0x2 is ETO_OPAQUE, which fills the rectangle with the current background colour.
        // The bar stays 2 pixels clear of the cell's top and bottom. The closing comma ends the
        // last number, so a bottom of 18 cannot match 180.
        std::string fill = Format("ExtTextOut(0,0,0x2,%d,%d,%d,%d,", int(text.left), int(text.top) + 2,
                                  int(text.left) + c.width, int(text.bottom) - 2);
        auto at = std::find_if(calls.begin(), calls.end(),
                               [&](const std::string& s) { return s.rfind(fill, 0) == 0; });
        ASSERT_NE(at, calls.end()) << c.raw;
        // The fill takes whatever background colour was set last, so the call just before it has
        // to be the bar's colour.
        EXPECT_EQ(*(at - 1), Format("SetBkColor(%s)", c.colour)) << c.raw;
    }
    // A column's text colour gives way to a colour tag in the cell and applies again once the text
    // has no tag. Column 0 keeps the default throughout.
    list.m_columnText[1] = 0x123456;
    list.SetCellMarkup(0, 1, "<strike><red>weg");
    std::vector<DrawnText> texts = DrawnTexts(DrawRow(0));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, "0x1E1E1E");
    EXPECT_NE(texts[1].call.find("\" weg \""), std::string::npos);
    EXPECT_EQ(texts[1].color, "0x0000A4");
    list.SetCellText(0, 1, "plain");
    EXPECT_EQ(DrawnTexts(DrawRow(0))[1].color, "0x123456");
    // A selected row draws a tagged cell (the inbox's green "XRechnung") in the selection's
    // text colour, readable on the selection background.
    list.SetCellMarkup(0, 1, "<b><green>XRechnung");
    EXPECT_EQ(DrawnTexts(DrawRow(0))[1].color, "0x209000");
    char selectionText[16];
    std::snprintf(selectionText, sizeof selectionText, "0x%06X",
                  unsigned(GetThemeColor(ThemeColor::SelectionText)));
    EXPECT_EQ(DrawnTexts(DrawListRow(list, 0, true))[1].color, selectionText);
}

// Each cell of a row gets its own weight and strike-out, whatever the cells before it asked for.
TEST_F(CheckListTest, CellFontsFollowEachCellsMarkup) {
    struct Case {
        const char* first;
        const char* second;
        const char* firstFont; // the SelectFont line's tail after the height
        const char* secondFont;
    } cases[] = {
        {"<b>Name", "<strike>weg", ",700)", ",0,strike)"},
        {"<strike>Name", "<b>fett", ",0,strike)", ",700)"},
        {"Name", "Wert", ",0)", ",0)"},
        {"<b>Name", "<b>fett", ",700)", ",700)"},
    };
    list.AddItem("");
    for (const Case& c : cases) {
        list.SetCellMarkup(0, 0, c.first);
        list.SetCellMarkup(0, 1, c.second);
        std::vector<std::string> fonts;
        for (const std::string& call : DrawRow(0))
            if (call.rfind("SelectFont(", 0) == 0) fonts.push_back(call);
        ASSERT_GE(fonts.size(), 2u) << c.first;
        // The size check comes first because the subtraction is unsigned and would wrap for a
        // shorter string. The comma leading each tail keeps ",0)" from matching ",700)".
        auto endsWith = [](const std::string& s, const char* tail) {
            const std::string t(tail);
            return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
        };
        EXPECT_TRUE(endsWith(fonts[0], c.firstFont)) << c.first << ": " << fonts[0];
        EXPECT_TRUE(endsWith(fonts[2], c.secondFont)) << c.second << ": " << fonts[2];
        EXPECT_EQ(fonts[0].substr(0, fonts[0].find(',', 11)), fonts[2].substr(0, fonts[2].find(',', 11)))
            << "same face and height";
    }
}

// The font size is raised before a second list is created, since the fixture's own list already
// exists with the old one. The scaled images are looked at after a first DrawItem.
TEST_F(CheckListTest, RowImagesFollowTheListFontSize) {
    g_listFontSize = 110;
    CNewListCtrl5 large;
    large.m_smallStripId = IDB_SYMBOLS16;
    large.m_largeStripId = IDB_MARKUPPICTURES;
    ASSERT_TRUE(
        large.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 200, 100), &parent, 1804));
    large.SetColumnCount(1);
    large.AddItem("a", 0);
    RecordingCanvas canvas(200, 100);
    // Zeroed, so itemID is 0 and the only row is the one drawn.
    DRAWITEMSTRUCT dis{};
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = canvas.hdc;
    large.DrawItem(&dis);
    EXPECT_GE(large.m_imageSize, 24);
    int cx = 0, cy = 0;
    ASSERT_TRUE(large.m_rowImages.GetSafeHandle());
    ImageList_GetIconSize(large.m_rowImages.GetSafeHandle(), &cx, &cy);
    EXPECT_EQ(cx, large.m_imageSize);
    EXPECT_EQ(large.m_rowImages.GetImageCount(), 3); // three 32-pixel pictures in the strip
    // TearDown knows only the fixture's list, so this one has to be destroyed here, while its
    // parent still exists.
    large.DestroyWindow();
}

// Compares no pixels: it passes if the window can be grabbed and the file written to the working
// directory.
TEST_F(CheckListTest, ScreenshotOfACheckBoxList) {
    InitThemeColors();
    list.m_threeState = 1;
    list.m_columnBack[1] = 0xF4F0E8;
    list.m_columnText[1] = 0x604020;
    list.SetColumn(1, "Betrag", LVCFMT_RIGHT, 1);
    const char* rows[][2] = {
        {"Offen", "<red>120,00 EUR"},     {"<b>Bezahlt", "<green>80,00 EUR"},
        {"<tab>Teilweise", " 45,50 EUR"}, {"<strike>Storniert", "<gray>0,00 EUR"},
        {"Anteil", "<proz>70"},
    };
    for (int i = 0; i < 5; ++i) {
        list.AddItem(rows[i][0], i % 3);
        list.SetCellText(i, 1, rows[i][1]);
        // Has to come before SetCheck, which files a three-state value under the item data the row
        // has at that moment.
        list.SetItemData(i, DWORD_PTR(100 + i));
        list.SetCheck(i, i % 3);
    }
    // Puts the percentage row under the selection, so the picture also shows a bar in a selected
    // row.
    list.SelectOnly(4);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    QImage shot = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save("checkbox_list.png"));
}

} // namespace
