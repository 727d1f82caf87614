// The virtual list as a real window under a real parent: filling, header clicks, type-ahead
// through the list view, check boxes, selection messages, layout, keys and the right click.
#include "platform/win/window.h"
#include "ui/columnwnd.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl6.h"
#include "ui/theme.h"
#include "virtuallist_fixture.h"

#include <QCursor>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

// Checks that the virtual list's data object, its list view and the messages to its parent agree.
// Texts, flags and item data live in m_data, and the list view asks for them by display row; after
// a sort, DataRow leads from a display row to its data row. User input is imitated with header
// clicks, mouse presses, key messages and notifications. Posted effects become visible only after
// Pump, so tests open a MessageLog, act, pump and then compare. Steps within one test often build
// on the state left by the step before.
TEST_F(VirtualListTest, ClearLeavesOneColumnAndTheListViewAsksTheDataForTexts) {
    EXPECT_EQ(list->m_columnCount, 1);
    EXPECT_EQ(list->m_sortColumn, 0);
    EXPECT_TRUE(list->GetStyle() & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(list->GetStyle() & WS_BORDER);
    EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list->SetColumnText(0, "Firma"));
    AddColumn("Betrag", 5);
    Fill({"Meyer", "Abel", "Zander"});
    // Written straight into the data without telling the list; the text still shows because the
    // list view fetches it when it is needed. Nothing is sorted yet, so data row 0 is also display
    // row 0.
    list->m_data.Column(1)[0] = "12,00";
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Shown(1), "Abel");
    EXPECT_EQ(Shown(0, 1), "12,00");

    // Clearing again drops the second column with its texts and the rows.
    list->Clear();
    EXPECT_EQ(list->m_columnCount, 1);
    EXPECT_EQ(list->m_data.GetColumnCount(), 1);
    EXPECT_EQ(list->GetItemCount(), 0);
    // The sort kinds are kept one per column and have to shrink together with the columns.
    EXPECT_EQ(list->m_sortKinds.GetSize(), 1);
    EXPECT_TRUE(ThrowsInvalidArg([&] { list->SetColumnText(1, "Nichts"); }));
}

// Without a Clear there is not even column 0, so an index that works on the fixture's list is
// refused here. No window is created for this.
TEST_F(VirtualListTest, AFreshListHasNoColumnEntries) {
    CNewListCtrl6 fresh;
    EXPECT_EQ(fresh.m_columnCount, 0);
    EXPECT_TRUE(ThrowsInvalidArg([&] { fresh.SetColumnText(0, "Firma"); }));
}

// The amounts sort by value from high to low: 1.200,00, then 12,00, then -3,00. A plain text
// comparison would put 1.200,00 and 12,00 side by side with -3,00 at an end of its own choosing,
// and a second click does not reverse the order.
TEST_F(VirtualListTest, HeaderClicksSortTheSameWayEveryTime) {
    AddColumn("Betrag", 5);
    Fill({"Meyer", "Abel", "Zander"});
    const char* amounts[] = {"12,00", "1.200,00", "-3,00"};
    for (int i = 0; i < 3; ++i) list->m_data.Column(1)[i] = amounts[i];
    for (int click = 0; click < 2; ++click) {
        ClickHeader(1);
        EXPECT_EQ(list->m_sortColumn, 1);
        EXPECT_EQ(ShownColumn(0), (std::vector<std::string>{"Abel", "Meyer", "Zander"}));
    }
    ClickHeader(0);
    EXPECT_EQ(ShownColumn(1), (std::vector<std::string>{"1.200,00", "12,00", "-3,00"}));
    // Row data follows its row through the order.
    EXPECT_EQ(list->m_data.m_itemData[list->m_data.DataRow(2)], 12u);
}

// The search ignores case, matches the beginning of the text and starts on the row after the given
// one. From row 0, "MEI" passes Meyer and finds meise in row 2; from row 3, "z" finds nothing,
// because Zander itself is row 3.
TEST_F(VirtualListTest, TypeAheadSearchesTheSortColumnFromTheStartRow) {
    Fill({"Abel", "Meyer", "meise", "Zander"});
    struct Case {
        const char* text;
        int start, found;
    };
    for (const Case& c :
         {Case{"me", -1, 1}, Case{"MEI", 0, 2}, Case{"ab", 1, -1}, Case{"z", 2, 3}, Case{"z", 3, -1}}) {
        SCOPED_TRACE(c.text);
        LVFINDINFO find{};
        // LVFI_PARTIAL accepts a text that merely begins with the string. LVFI_WRAP is left out,
        // so "ab" from row 1 does not come round to Abel in row 0.
        find.flags = LVFI_STRING | LVFI_PARTIAL;
        find.psz = c.text;
        // The list view asks from the row after `start`.
        EXPECT_EQ(list->FindItem(&find, c.start), c.found);
    }
}

TEST_F(VirtualListTest, CheckStatesCycleAndClamp) {
    Fill({"Eins"});
    struct Case {
        int threeState;
        std::vector<int> states;
    };
    for (const Case& c : {Case{0, {1, 0, 1}}, Case{1, {1, 2, 0, 1}}}) {
        list->m_threeState = c.threeState;
        // Each case counts from unchecked, whatever state the previous one ended in.
        list->SetCheckState(0, 0);
        for (int expected : c.states) {
            list->ToggleCheck(0);
            EXPECT_EQ(list->GetCheckState(0), expected);
        }
    }
    list->m_threeState = 0;
    // A state of 2 can be stored while the list has two states; the next toggle then clears it to
    // 0 instead of moving on to 1.
    list->SetCheckState(0, 2);
    list->ToggleCheck(0);
    EXPECT_EQ(list->GetCheckState(0), 0);
    // Values are clamped to 0 to 2 in two-state mode as well: 5 becomes 2 and -3 becomes 0.
    list->SetCheckState(0, 5);
    EXPECT_EQ(list->GetCheckState(0), 2);
    list->SetCheckState(0, -3);
    EXPECT_EQ(list->GetCheckState(0), 0);
    // Other flags survive a check change; rows outside are left alone or refused.
    list->SetRowFlags(0, kRowBold | kRowIndent);
    list->SetCheckState(0, 1);
    // The check state shares one word with the other row flags, shifted up by kRowCheckShift, so a
    // change may replace only its own bits.
    EXPECT_EQ(list->m_data.m_flags[0], DWORD(kRowBold | kRowIndent | 1 << kRowCheckShift));
    EXPECT_TRUE(list->HasIndent(0));
    list->ToggleCheck(5);
    EXPECT_TRUE(ThrowsInvalidArg([&] { list->GetCheckState(1); }));
}

class CheckBoxListTest : public VirtualListTest {
protected:
    // Set in the constructor because gtest calls SetUp after it, and the fixture needs the choice
    // by the time it sets up the list.
    CheckBoxListTest() { checkBoxes = true; }
};

TEST_F(CheckBoxListTest, AClickOnTheBoxTogglesOnlyThatRow) {
    EXPECT_EQ(list->m_checkBoxes, 1);
    Fill({"Eins", "Zwei"});
    CRect bounds;
    list->GetItemRect(1, &bounds, LVIR_BOUNDS);
    const int y = bounds.top + bounds.Height() / 2;
    // Half a state image in from the row's left edge is the middle of the box; the later press at
    // 100 pixels lands on the text.
    Press(list->m_hWnd, {bounds.left + list->m_stateImageSize / 2, y});
    Release(list->m_hWnd, {bounds.left + list->m_stateImageSize / 2, y});
    Pump();
    EXPECT_EQ(list->GetCheckState(1), 1);
    EXPECT_EQ(list->GetCheckState(0), 0);
    // A click on the text does not toggle.
    Press(list->m_hWnd, {bounds.left + 100, y});
    Release(list->m_hWnd, {bounds.left + 100, y});
    Pump();
    EXPECT_EQ(list->GetCheckState(1), 1);
    // The list view hears the check state through the display info.
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = 1;
    // The list view names the state bits it wants in stateMask, here only those holding the state
    // image.
    item.stateMask = LVIS_STATEIMAGEMASK;
    NMLVDISPINFO info{};
    info.hdr = {list->m_hWnd, UINT_PTR(kListId), UINT(LVN_GETDISPINFOA)};
    info.item = item;
    ::SendMessage(parent.m_hWnd, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&info));
    // State images count from 1, so check state 1 is image 2. The macro shifts the index up by 12
    // bits, which gives 0x2000. The answer arrives in the structure that was sent.
    EXPECT_EQ(info.item.state & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(2)));
    EXPECT_EQ(info.item.iImage, -1);
}

// Selecting a row posts a selection message and a state message for it. Moving from row 1 to row 2
// first posts the pair with -1, then a state message for row 1, which lost the selection, and last
// the pair for row 2.
TEST_F(VirtualListTest, SelectionChangesArePostedAsMessagePairs) {
    Fill({"Eins", "Zwei", "Drei"});
    Pump();
    // The steps run in order on one list, and each expectation assumes the selection left by the
    // one before. With three rows, row 3 is past the end: nothing is posted and row 2 stays
    // selected. EnsureVisibleRow also selects the row it brings into view.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<UINT, int>> posted;
        int selected;
    };
    const std::vector<Step> steps = {
        {"select 1", [&] { list->SelectOnly(1); }, {{WM_LIST_SELCHANGED, 1}, {WM_LIST_STATECHANGED, 1}}, 1},
        {"select 2",
         [&] { list->SelectOnly(2); },
         {{WM_LIST_SELCHANGED, -1},
          {WM_LIST_STATECHANGED, -1},
          {WM_LIST_STATECHANGED, 1},
          {WM_LIST_SELCHANGED, 2},
          {WM_LIST_STATECHANGED, 2}},
         2},
        {"row past the end", [&] { list->SelectOnly(3); }, {}, 2},
        {"none",
         [&] { list->SelectOnly(-1); },
         {{WM_LIST_SELCHANGED, -1}, {WM_LIST_STATECHANGED, -1}, {WM_LIST_STATECHANGED, 2}},
         -1},
        {"ensure visible",
         [&] { list->EnsureVisibleRow(0); },
         {{WM_LIST_SELCHANGED, 0}, {WM_LIST_STATECHANGED, 0}},
         0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        MessageLog log;
        s.act();
        Pump();
        EXPECT_EQ(Posted(log), s.posted);
        EXPECT_EQ(list->GetSelectedRow(), s.selected);
    }
}

TEST_F(VirtualListTest, LayoutSpreadsNaturalWidthsUntilTheUserDragsADivider) {
    AddColumn("Betrag", 0);
    CRect client;
    list->GetClientRect(&client);
    // Room for the vertical scroll bar is kept free even though the list has no rows and needs
    // none.
    const int w = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
    CColumnWnd band;
    // The band receives the same column widths as the list. It is a local object, so the pointer
    // has to be cleared before the test ends.
    list->m_totals = &band;

    // No stretch column: every column grows by the same factor.
    list->m_naturalWidths[0] = 50;
    list->m_naturalWidths[1] = 100;
    // The widths 50 and 100 share w in proportion, rounded down: with w = 285 they become 95 and
    // 190.
    list->LayoutColumns(-1, -1);
    EXPECT_EQ(list->GetColumnWidth(0), int(50.0 * w / 150));
    EXPECT_EQ(list->GetColumnWidth(1), int(100.0 * w / 150));
    EXPECT_EQ(band.m_cellWidth[1], list->GetColumnWidth(1));

    // Widths in characters make column 0 the stretch column.
    const int counts[] = {4, 6};
    // Column 0 takes what column 1 leaves, less 2 pixels. With a = 7 and w = 300, column 1 gets 7
    // * 6 + 14 = 56 and column 0 gets 58 + (300 - 58 - 56) - 2 = 242.
    list->SetColumnWidths(0, counts);
    const int a = g_virtualListAvgCharWidth;
    EXPECT_EQ(list->GetColumnWidth(1), a * 6 + 14);
    EXPECT_EQ(list->GetColumnWidth(0), (a * 4 + 30) + (w - (a * 4 + 30) - (a * 6 + 14)) - 2);

    // Too wide: natural widths as they are.
    list->m_naturalWidths[0] = 600;
    list->LayoutColumns(-1, -1);
    EXPECT_EQ(list->GetColumnWidth(0), 600);

    // A divider drag switches the layout off for good.
    NMHEADER track{};
    track.hdr = {list->GetHeaderCtrl()->m_hWnd, 0, UINT(HDN_BEGINTRACKA)};
    list->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track));
    // A layout would now give column 0 a different width, so the 600 that remains shows that
    // neither the resize nor the direct call moves the columns.
    list->m_naturalWidths[0] = 50;
    list->SetWindowPos(nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    list->LayoutColumns(-1, -1);
    EXPECT_EQ(list->GetColumnWidth(0), 600);
    list->m_totals = nullptr;
}

TEST_F(VirtualListTest, ResizingLaysTheColumnsOutAgain) {
    Fill({"Eins"});
    list->m_naturalWidths[0] = 40;
    list->SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    // Read after the resize, because the expected width follows the new client area. A single
    // column of natural width 40 grows to fill all of it except the scroll bar's share.
    CRect client;
    list->GetClientRect(&client);
    EXPECT_EQ(list->GetColumnWidth(0), client.Width() - GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(VirtualListTest, KeysPostTheirCommandsOrPassThrough) {
    list->m_copyCommand = 501;
    list->m_keyMap.Set(VK_DELETE, 502);
    // A key mapped to command 0 counts as not mapped and goes on to the list view.
    list->m_keyMap.Set(VK_F2, 0);
    // Delete appears twice to show that a mapping is not used up by its first key press. Ctrl+V
    // and Shift+Insert pass through here because no paste command is set yet.
    struct Case {
        bool ctrl, shift;
        UINT key;
        int posted; // 0: the key goes on to the list view
    };
    const Case cases[] = {
        {true, false, 'C', 501},     {true, false, VK_INSERT, 501},  {true, false, 'V', 0},
        {false, true, VK_INSERT, 0}, {false, false, VK_DELETE, 502}, {false, false, VK_DELETE, 502},
        {false, false, VK_F2, 0},    {false, false, 'X', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A key-down message does not say whether Ctrl or Shift is held, so the state is given to
        // the platform layer first. Shift comes before Ctrl in the arguments.
        platform::win::NoteModifiers(c.shift, c.ctrl, false);
        MessageLog log;
        MSG msg{};
        msg.hwnd = list->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = c.key;
        // TRUE means the list has used the key itself, which has to coincide with a posted
        // command.
        EXPECT_EQ(list->PreTranslateMessage(&msg), c.posted != 0);
        Pump();
        auto commands = log.Of(parent.m_hWnd, {WM_COMMAND});
        ASSERT_EQ(commands.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(int(commands[0].wParam), c.posted);
        }
    }
    // The modifier state outlives the message, so it is released here and again at the end;
    // otherwise later key presses would seem to have Ctrl or Shift held.
    platform::win::NoteModifiers(false, false, false);
    // The paste command, once set, takes Ctrl+V and Shift+Insert.
    list->m_pasteCommand = 503;
    for (auto [ctrl, shift, key] :
         {std::tuple{true, false, UINT('V')}, std::tuple{false, true, UINT(VK_INSERT)}}) {
        platform::win::NoteModifiers(shift, ctrl, false);
        MSG msg{};
        msg.hwnd = list->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        EXPECT_TRUE(list->PreTranslateMessage(&msg));
    }
    platform::win::NoteModifiers(false, false, false);
}

TEST_F(VirtualListTest, RightClickWithTheNotifyMenuPostsThePositionAndMovesOnlyTheMark) {
    Fill({"Eins", "Zwei", "Drei"});
    list->SelectOnly(0);
    list->m_contextMenuId = kListMenuNotifyParent;
    CRect row;
    list->GetItemRect(2, &row, LVIR_BOUNDS);
    CPoint screen(row.left + 30, row.top + 3);
    list->ClientToScreen(&screen);
    // The notification below carries no usable position, so the list has to work from the cursor,
    // and the test moves the real one over row 2.
    QCursor::setPos(screen.x, screen.y);
    Pump();
    // Not every desktop lets a program move the cursor, so the position is read back and the
    // posted message is compared with where the cursor really is.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    Pump();
    MessageLog log;
    NMITEMACTIVATE nm{};
    nm.hdr = {list->m_hWnd, UINT_PTR(kListId), UINT(NM_RCLICK)};
    ::SendMessage(parent.m_hWnd, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm));
    Pump();
    auto posted = log.Of(parent.m_hWnd, {WM_LIST_RIGHTCLICK});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(int(posted[0].wParam), kListId);
    // x sits in the low word and y in the high word: 130 and 80 give 80 * 65536 + 130 = 5243010.
    // Going through WORD keeps a negative x from spilling into the half that holds y.
    EXPECT_EQ(posted[0].lParam, LPARAM(DWORD(WORD(cursor.x)) | DWORD(WORD(cursor.y)) << 16));
    // The mark can be expected on row 2 only if the cursor did arrive there; the selection must
    // stay on row 0 either way.
    if (cursor == screen) {
        EXPECT_EQ(list->GetSelectionMark(), 2);
    }
    EXPECT_EQ(list->GetSelectedRow(), 0);
}
