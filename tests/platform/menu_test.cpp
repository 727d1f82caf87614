// Menus: the building and query calls, menus from the resources, and TrackPopupMenu driven by
// Qt key and mouse events with the messages its owner receives.
#include "wintest.h"

#include "platform/mfc/afxwin.h"
#include "platform/win/menu.h"
#include "tests/resources/testresource.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace wintest;
using platform::win::OpenMenuWindows;

namespace {

// ---- Building and querying ------------------------------------------------------------------

TEST(MenuBuild, CallsChangeItemsAsWindowsDoes) {
    // The items land at positions 0 to 4: command 100, the separator, 101, 102 and the popup. The
    // rows and checks below count on these positions until a row inserts an item.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 200, "Innen");
    HMENU m = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(m, MF_STRING, 100, "&Neu\tStrg+N"));
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_GRAYED, 101, "Grau");
    AppendMenu(m, MF_STRING | MF_CHECKED, 102, "Markiert");
    AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Mehr");

    // One step: `call` acts on the menu and must return `result`; GetMenuState(m, item, flags)
    // must then return `state`. Rows whose call just returns 0 only query.
    struct Case {
        const char* what;
        std::function<UINT()> call;
        UINT result;
        UINT item, flags, state; // GetMenuState afterwards
    };
    // The rows share one menu and run in order, so each starts from what the earlier ones left.
    // Inserting 150 before 101 puts it at position 2 and moves 101, 102 and the popup to 3, 4 and
    // 5. For the popup, the state carries the item count in its high byte: one item gives MF_POPUP
    // | 0x100.
    const Case cases[] = {
        {"state of a plain item", [&] { return 0u; }, 0, 100, MF_BYCOMMAND, MF_STRING},
        {"separator", [&] { return 0u; }, 0, 1, MF_BYPOSITION, MF_SEPARATOR},
        {"popup: flag and item count", [&] { return 0u; }, 0, 4, MF_BYPOSITION, MF_POPUP | (1 << 8)},
        {"command search reaches submenus", [&] { return 0u; }, 0, 200, MF_BYCOMMAND, MF_STRING},
        {"check returns the previous check", [&] { return UINT(CheckMenuItem(m, 100, MF_CHECKED)); },
         MF_UNCHECKED, 100, MF_BYCOMMAND, MF_CHECKED},
        {"uncheck by position", [&] { return UINT(CheckMenuItem(m, 3, MF_BYPOSITION | MF_UNCHECKED)); },
         MF_CHECKED, 102, MF_BYCOMMAND, 0},
        {"enable returns the previous state", [&] { return UINT(EnableMenuItem(m, 101, MF_ENABLED)); },
         MF_GRAYED, 101, MF_BYCOMMAND, 0},
        {"disable in a submenu", [&] { return UINT(EnableMenuItem(m, 200, MF_GRAYED | MF_DISABLED)); }, 0,
         200, MF_BYCOMMAND, MF_GRAYED | MF_DISABLED},
        {"default item", [&] { return UINT(SetMenuDefaultItem(m, 102, FALSE)); }, TRUE, 102, MF_BYCOMMAND,
         MF_DEFAULT},
        {"a second default replaces the first", [&] { return UINT(SetMenuDefaultItem(m, 0, TRUE)); }, TRUE,
         102, MF_BYCOMMAND, 0},
        {"insert before a command", [&] { return UINT(InsertMenu(m, 101, MF_BYCOMMAND, 150, "Davor")); },
         TRUE, 2, MF_BYPOSITION, MF_STRING},
        {"modify into owner-drawn",
         [&] {
             // With MF_OWNERDRAW the text argument is no string but the item's data, here 0x55,
             // which is read back through GetMenuItemInfo further down.
             return UINT(
                 ModifyMenu(m, 150, MF_BYCOMMAND | MF_OWNERDRAW, 151, reinterpret_cast<LPCSTR>(0x55)));
         },
         TRUE, 151, MF_BYCOMMAND, MF_OWNERDRAW},
        {"radio check by command", [&] { return UINT(CheckMenuRadioItem(m, 101, 102, 102, MF_BYCOMMAND)); },
         TRUE, 102, MF_BYCOMMAND, MF_CHECKED | MFT_RADIOCHECK},
        {"unknown command", [&] { return UINT(CheckMenuItem(m, 999, MF_CHECKED)); }, UINT(-1), 999,
         MF_BYCOMMAND, UINT(-1)},
    };
    for (const Case& c : cases) {
        // The call has to finish before the state is read, hence two statements. For an unknown
        // command both the call and the state are UINT(-1).
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(GetMenuState(m, c.item, c.flags), c.state) << c.what;
    }
    // Asked by position, so 0 means the first item, command 100, which took the default over from
    // 102; it does not mean that there is no default.
    EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 0u);
    // Five items appended plus one inserted; ModifyMenu changed that one in place and added
    // nothing.
    EXPECT_EQ(GetMenuItemCount(m), 6);
    EXPECT_EQ(GetMenuItemID(m, 5), UINT(-1)) << "popups have no command";
    EXPECT_EQ(GetSubMenu(m, 5), sub);

    char text[32];
    // The length counts the raw text, with the ampersand and the tab: 4 + 1 + 6 = 11 characters,
    // without the terminating zero.
    EXPECT_EQ(GetMenuString(m, 100, text, sizeof text, MF_BYCOMMAND), 11);
    EXPECT_STREQ(text, "&Neu\tStrg+N");
    // A buffer of 4 leaves room for 3 characters and the terminating zero.
    EXPECT_EQ(GetMenuString(m, 0, text, 4, MF_BYPOSITION), 3) << "cut to the buffer";
    EXPECT_STREQ(text, "&Ne");

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfo(m, 151, FALSE, &info));
    EXPECT_EQ(info.dwItemData, 0x55u);
    EXPECT_EQ(info.fType, UINT(MFT_OWNERDRAW));
    // Without MIIM_FTYPE in the mask the type is left alone, so the item is still owner-drawn
    // after the call; only its data and state are replaced.
    info.fMask = MIIM_DATA | MIIM_STATE;
    info.dwItemData = 0x1234;
    info.fState = MFS_CHECKED | MFS_DEFAULT;
    // TRUE selects by position: 2 is where command 151 now stands.
    ASSERT_TRUE(SetMenuItemInfo(m, 2, TRUE, &info));
    EXPECT_EQ(GetMenuState(m, 151, MF_BYCOMMAND), UINT(MF_OWNERDRAW | MF_CHECKED | MF_DEFAULT));
    // Setting MFS_DEFAULT through the item info moves the default here from position 0. This time
    // the answer is a command, because the second argument is FALSE.
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 151u);

    // RemoveMenu keeps the submenu alive, DeleteMenu destroys it with the item.
    ASSERT_TRUE(RemoveMenu(m, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    // The removal left five items, so the appended popup takes position 5 again and the deletion
    // below meets the same submenu.
    AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Mehr");
    ASSERT_TRUE(DeleteMenu(m, 5, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(DeleteMenu(m, 42, MF_BYCOMMAND));

    ASSERT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
    EXPECT_EQ(GetMenuItemCount(m), -1) << "a destroyed handle fails softly";
    EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
    // The error code is read straight after the failing AppendMenu, before another call can
    // replace it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
}

// Checks the menu resource through the same query calls: two top-level entries, with the first
// submenu looked at item by item. An unknown resource number must give a null handle.
TEST(MenuBuild, LoadsTheDemonstrationMenu) {
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_DEMO_MENU));
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 5);
    char text[64];
    GetMenuString(file, ID_DEMO_OPEN, text, sizeof text, MF_BYCOMMAND);
    // \xD6 is a single byte, the capital O with umlaut in Windows-1252. The ampersand after it
    // makes f the mnemonic.
    EXPECT_STREQ(text, "\xD6&ffnen...");
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
    // The search starts at the bar, although the command may lie in one of its submenus: a search
    // by command goes down into them.
    EXPECT_EQ(GetMenuState(bar, ID_DEMO_CHECKED, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(bar, ID_DEMO_GRAYED, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(4711)), nullptr);
    DestroyMenu(bar);
    // Destroying the bar takes its submenus with it, so the handle held in `file` is dead as well.
    EXPECT_FALSE(IsMenu(file));
}

// ---- Tracking --------------------------------------------------------------------------------

struct DrawCall {
    // A copy of the fields from DRAWITEMSTRUCT, because the pointer passed with WM_DRAWITEM is
    // good only while that message is handled.
    UINT itemID, action, state;
    HWND hwndItem;
    RECT rc;
    ULONG_PTR data;
};

// Gives each test an owner window, a five-item menu with a submenu, and helpers that feed input
// while TrackPopupMenu blocks. Track queues the input first and then enters the menu's own event
// loop; the input finds popups through OpenMenuWindows. The owner's handler answers measure
// requests and collects draw requests in `draws`.
class TrackTest : public WinTest {
protected:
    void SetUp() override {
        owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 500, 400}, 0,
                           [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                               // Supplies a fixed size of 90 by 26 for owner-drawn items; the test
                               // of the menu messages compares the drawn rectangle with these
                               // numbers.
                               if (m == WM_MEASUREITEM) {
                                   auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                                   mis->itemWidth = 90;
                                   mis->itemHeight = 26;
                                   return TRUE;
                               }
                               if (m == WM_DRAWITEM) {
                                   auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
                                   if (d->CtlType == ODT_MENU)
                                       draws.push_back({d->itemID, d->itemAction, d->itemState, d->hwndItem,
                                                        d->rcItem, d->itemData});
                                   return TRUE;
                               }
                               return std::nullopt;
                           });
        // Positions: 0 is command 10, 1 the separator, 2 the greyed 11, 3 command 12, 4 the
        // submenu with 20 and 21. Keys can therefore stop only at 0, 3 and 4. The tests use both
        // the positions and the mnemonics, so a change here reaches most of them.
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 10, "&Erstes");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_GRAYED, 11, "&Grau");
        AppendMenu(menu, MF_STRING, 12, "&Zweites\tF2");
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 20, "&Innen");
        AppendMenu(sub, MF_STRING, 21, "Inn&er");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
        Pump();
    }
    void TearDown() override {
        // The submenu hangs on `menu` and is destroyed with it, so it must not be destroyed a
        // second time here.
        DestroyMenu(menu);
        WinTest::TearDown();
    }

    // Tracks `m` and runs `during` from the event loop once the popup is open; a menu left open
    // is ended after a few seconds so that a failing test cannot hang.
    BOOL Track(UINT flags, std::function<void()> during, HMENU m = nullptr, POINT at = {150, 150}) {
        // The timer fires only once an event loop runs, which is the one inside TrackPopupMenu
        // below. `during` is copied into the timer's function. If no popup is open by then, the
        // input is skipped, because the key helpers need one.
        QTimer::singleShot(0, [during] {
            if (!OpenMenuWindows().empty()) during();
        });
        // Lives on the stack, so it stops when TrackPopupMenu returns and cannot end the menu of a
        // later call.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { EndMenu(); });
        safety.start(4000);
        // With TPM_RETURNCMD the result is the chosen command, or 0 for a cancelled menu; without
        // it, TRUE or FALSE for success. A null `m` stands for the fixture's menu.
        return TrackPopupMenu(m ? m : menu, flags, at.x, at.y, 0, owner, nullptr);
    }
    // Takes the last entry of the list, the innermost popup, so keys go to an open submenu before
    // its parent. At least one popup must be open, as back() needs an element.
    static QWidget* Top() { return platform::win::FrameWidgetOf(OpenMenuWindows().back()); }
    static void Key(Qt::Key key) { QTest::keyClick(Top(), key); }
    static void Char(char c) { QTest::keyClick(Top(), c); }
    // The centre of an item of an open popup, in the popup's client coordinates.
    QPoint ItemPoint(HMENU m, UINT position) {
        // GetMenuItemRect answers in screen coordinates, so the centre can be compared with the
        // window rectangles before it is turned into client coordinates.
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(owner, m, position, &r));
        POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        std::vector<HWND> open = OpenMenuWindows();
        // Goes from the last popup to the first, so that where a submenu overlaps its parent the
        // submenu is found.
        for (auto w = open.rbegin(); w != open.rend(); ++w) {
            RECT wr;
            GetWindowRect(*w, &wr);
            if (PtInRect(&wr, c)) {
                ScreenToClient(*w, &c);
                return QPoint(c.x, c.y);
            }
        }
        // The function returns a value, so a fatal ASSERT is not possible here; the failure is
        // recorded and the caller goes on with a null point.
        ADD_FAILURE() << "item not on screen";
        return {};
    }
    // The client widget of the open popup that shows `m` (submenus overlap their parent a little).
    QWidget* PopupOf(HMENU m) {
        // The popup is recognised by the centre of its first item: the last window in the list
        // that contains this point is taken. If the menu is not on screen the result is null.
        RECT r{};
        if (!GetMenuItemRect(owner, m, 0, &r)) return nullptr;
        POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        std::vector<HWND> open = OpenMenuWindows();
        for (auto w = open.rbegin(); w != open.rend(); ++w) {
            RECT wr;
            GetWindowRect(*w, &wr);
            if (PtInRect(&wr, c)) return Client(*w);
        }
        return nullptr;
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU sub = nullptr;
    // Filled in the order of the WM_DRAWITEM messages. A test that tracks twice has to clear it in
    // between.
    std::vector<DrawCall> draws;
};

TEST_F(TrackTest, KeysSkipSeparatorsAndGreyedItemsAndReturnTheCommand) {
    struct Case {
        std::vector<Qt::Key> keys;
        UINT result;
    };
    // Up from nothing selected starts at the end, on the popup item. Right opens the submenu with
    // its first item selected, so one Down reaches 21. Left or Escape there closes only the
    // submenu: after Left, Up goes from position 4 to command 12; after Escape, Home and Return
    // choose 10.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Return}, 10},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 12}, // separator and "Grau" skipped
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 12},     // from the end, past the popup item
        {{Qt::Key_Down, Qt::Key_Escape}, 0},
        {{Qt::Key_End, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, 21},
        {{Qt::Key_End, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return}, 12},
        {{Qt::Key_End, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Home, Qt::Key_Return}, 10},
    };
    for (const Case& c : cases) {
        Recorder rec;
        BOOL r = Track(TPM_RETURNCMD, [&] {
            for (Qt::Key k : c.keys) Key(k);
        });
        EXPECT_EQ(UINT(r), c.result);
        // A posted WM_COMMAND would arrive only now, so checking before this call would prove
        // nothing.
        Pump();
        EXPECT_TRUE(rec.Only({WM_COMMAND}).empty()) << "TPM_RETURNCMD sends no command";
        EXPECT_TRUE(OpenMenuWindows().empty());
    }
}

TEST_F(TrackTest, MnemonicsChooseTheirItemOrCycleWhenShared) {
    // A lower-case z finds the "&Z" of "&Zweites", so case does not matter, and a mnemonic held by
    // one item chooses at once without Return.
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD, [] { Char('z'); })), 12u);
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [] {
                             // The greyed item's mnemonic neither chooses nor closes, so Escape is
                             // still needed to end the menu, with 0.
                             Char('g');
                             Key(Qt::Key_Escape);
                         })),
              0u)
        << "greyed";
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [] {
                             // M opens the submenu, and the next letter is looked up there: e
                             // gives "Inn&er", 21, and not "&Erstes", 10, in the outer menu.
                             Char('M');
                             Char('e');
                         })),
              21u);
    HMENU twin = CreatePopupMenu();
    AppendMenu(twin, MF_STRING, 30, "&Anna");
    AppendMenu(twin, MF_STRING, 31, "&Anton");
    EXPECT_EQ(UINT(Track(
                  TPM_RETURNCMD,
                  [] {
                      // A shared mnemonic only moves the selection: the first a selects Anna, the
                      // second Anton, and Return then chooses 31.
                      Char('a');
                      Char('a');
                      Key(Qt::Key_Return);
                  },
                  twin)),
              31u);
    // This menu belongs to no other one, so TearDown would not reach it.
    DestroyMenu(twin);
}

TEST_F(TrackTest, WithoutReturnCmdTheCommandIsPostedToTheOwner) {
    Recorder rec;
    BOOL r = Track(TPM_LEFTALIGN, [] {
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(r, TRUE);
    EXPECT_TRUE(rec.Only({WM_COMMAND}).empty()) << "not yet delivered";
    Pump();
    EXPECT_TRUE(Sequence(rec.Only({WM_COMMAND}), {{owner, WM_COMMAND, false, 10, 0}}));
    rec.Clear();
    // Cancelling also returns TRUE. Without TPM_RETURNCMD, only the missing WM_COMMAND tells a
    // cancelled menu from a choice.
    EXPECT_EQ(Track(0, [] { Key(Qt::Key_Escape); }), TRUE);
    Pump();
    EXPECT_TRUE(rec.Only({WM_COMMAND}).empty()) << "cancelled";
}

TEST_F(TrackTest, MouseChoosesEnabledItemsAndAClickOutsideCancels) {
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [&] {
                             QTest::mouseMove(PopupOf(menu), ItemPoint(menu, 3));
                             QTest::mouseClick(PopupOf(menu), Qt::LeftButton, {}, ItemPoint(menu, 3));
                         })),
              12u);
    // Clicks on the greyed item and on the separator keep the menu open.
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [&] {
                             QTest::mouseClick(PopupOf(menu), Qt::LeftButton, {}, ItemPoint(menu, 2));
                             QTest::mouseClick(PopupOf(menu), Qt::LeftButton, {}, ItemPoint(menu, 1));
                             EXPECT_EQ(OpenMenuWindows().size(), 1u);
                             // The popup opens at 150,150 on the screen; this point lies well to
                             // the right of and below it, over the owner. The click ends the menu
                             // with 0.
                             QTest::mouseClick(Client(owner), Qt::LeftButton, {}, QPoint(390, 290));
                         })),
              0u);
    // The right button chooses only with TPM_RIGHTBUTTON.
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [&] {
                             QTest::mouseClick(PopupOf(menu), Qt::RightButton, {}, ItemPoint(menu, 0));
                             // Shows that the right click did nothing, which is why Escape must
                             // close the menu afterwards.
                             EXPECT_EQ(OpenMenuWindows().size(), 1u);
                             Key(Qt::Key_Escape);
                         })),
              0u);
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD | TPM_RIGHTBUTTON,
                         [&] { QTest::mouseClick(PopupOf(menu), Qt::RightButton, {}, ItemPoint(menu, 0)); })),
              10u);
}

TEST_F(TrackTest, HoverOpensTheSubmenuAfterADelayAndAClickThere) {
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [&] {
                             QTest::mouseMove(PopupOf(menu), ItemPoint(menu, 4));
                             // PumpUntil lets the hover delay run out. A failing ASSERT leaves
                             // only this lambda, not the test: the menu stays open until Track's
                             // safety timer ends it, and the comparison with 20 then fails too.
                             ASSERT_TRUE(PumpUntil([] { return OpenMenuWindows().size() == 2; }));
                             QTest::mouseMove(PopupOf(sub), ItemPoint(sub, 0));
                             QTest::mouseClick(PopupOf(sub), Qt::LeftButton, {}, ItemPoint(sub, 0));
                         })),
              20u);
    // Moving back to another item of the outer popup closes the submenu once the pointer rests.
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [&] {
                             // The click opens the submenu without the delay, so its two popups
                             // can be checked with no waiting in between.
                             QTest::mouseClick(PopupOf(menu), Qt::LeftButton, {}, ItemPoint(menu, 4));
                             EXPECT_EQ(OpenMenuWindows().size(), 2u) << "a click opens at once";
                             QTest::mouseMove(PopupOf(menu), ItemPoint(menu, 0));
                             ASSERT_TRUE(PumpUntil([] { return OpenMenuWindows().size() == 1; }));
                             Key(Qt::Key_Escape);
                         })),
              0u);
}

TEST_F(TrackTest, OwnerReceivesTheMenuMessagesInOrder) {
    // Becomes position 5, the last one, so a single Up reaches it. The text argument carries the
    // item data 0xABCD, which must come back in the draw request.
    AppendMenu(menu, MF_OWNERDRAW, 13, reinterpret_cast<LPCSTR>(0xABCD));
    CheckMenuItem(menu, 13, MF_CHECKED);
    // WM_DRAWITEM is left out on purpose: the number of paints is not fixed, and the fixture
    // collects them in `draws`.
    const std::set<UINT> kMenu = {WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                                  WM_MENUSELECT,    WM_MEASUREITEM,  WM_COMMAND};
    Recorder rec;
    BOOL r = Track(TPM_RETURNCMD, [&] {
        // Lets the first paint happen while nothing is selected; `draws.front()` is expected
        // without ODS_SELECTED.
        Pump();
        Key(Qt::Key_Up); // the owner-drawn item, last in the menu
        // The selected state must be painted before Return closes the popup, or the last draw
        // request would not be ODA_SELECT.
        Pump();
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(UINT(r), 13u);
    const LPARAM m = reinterpret_cast<LPARAM>(menu);
    // The second WM_MENUSELECT, with flags 0xFFFF and no menu, reports that the menu has closed.
    // No WM_COMMAND appears in the list, because TPM_RETURNCMD hands the command to the caller.
    EXPECT_TRUE(Sequence(rec.Only(kMenu), {
                                              {owner, WM_ENTERMENULOOP, false, TRUE, 0},
                                              {owner, WM_INITMENUPOPUP, false, WPARAM(menu), 0},
                                              {owner, WM_MEASUREITEM, false, 0},
                                              {owner, WM_MENUSELECT, false,
                                               MAKEWPARAM(13, MF_OWNERDRAW | MF_CHECKED | MF_HILITE), m},
                                              {owner, WM_UNINITMENUPOPUP, false, WPARAM(menu), 0},
                                              {owner, WM_MENUSELECT, false, MAKEWPARAM(0, 0xFFFF), 0},
                                              {owner, WM_EXITMENULOOP, false, TRUE, 0},
                                          }));
    // The first paint draws the whole item, the change of selection draws it selected.
    ASSERT_GE(draws.size(), 2u);
    const DrawCall& first = draws.front();
    EXPECT_EQ(first.itemID, 13u);
    EXPECT_EQ(first.action, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(first.state, UINT(ODS_CHECKED));
    // For menu items hwndItem carries the menu handle, not a window.
    EXPECT_EQ(first.hwndItem, reinterpret_cast<HWND>(menu));
    EXPECT_EQ(first.data, 0xABCDu);
    EXPECT_EQ(first.rc.bottom - first.rc.top, 26);
    // The height is exactly the one measured, while the row may be wider than the 90 asked for.
    EXPECT_GE(first.rc.right - first.rc.left, 90);
    const DrawCall& selected = draws.back();
    EXPECT_EQ(selected.action, UINT(ODA_SELECT));
    EXPECT_EQ(selected.state, UINT(ODS_CHECKED | ODS_SELECTED));

    // The item is measured once; TPM_NONOTIFY leaves only the owner-draw requests.
    rec.Clear();
    draws.clear();
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD | TPM_NONOTIFY,
                         [] {
                             Pump();
                             Key(Qt::Key_Escape);
                         })),
              0u);
    // WM_MEASUREITEM is part of this set too: the size from the first tracking is kept, so no
    // second request comes.
    EXPECT_TRUE(rec.Only(kMenu).empty());
    EXPECT_FALSE(draws.empty());
}

TEST_F(TrackTest, ItemsArePaintedInTheMenuColours) {
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_DEMO_MENU));
    SetMenuDefaultItem(GetSubMenu(bar, 0), ID_DEMO_OPEN, FALSE);
    QImage shot;
    QPoint hot, plain;
    Track(
        TPM_RETURNCMD,
        [&] {
            // Selects the first item, so item 0 shows the highlight colour and item 1 the plain
            // background in the same picture. The Pump lets the change be painted before the grab.
            Key(Qt::Key_Down);
            Pump();
            HWND popup = OpenMenuWindows().front();
            shot = Client(popup)->grab().toImage();
            RECT r0{}, r1{};
            GetMenuItemRect(owner, GetSubMenu(bar, 0), 0, &r0);
            GetMenuItemRect(owner, GetSubMenu(bar, 0), 1, &r1);
            // The item rectangles are in screen coordinates, the picture starts at the client
            // area's corner; subtracting the corner converts them. With right edge 300 and origin
            // 150, x becomes 300 - 3 - 150 = 147. The points near the upper right corner are meant
            // to hit background, not text.
            POINT origin{0, 0};
            ClientToScreen(popup, &origin);
            hot = QPoint(r0.right - 3 - origin.x, r0.top + 2 - origin.y);
            plain = QPoint(r1.right - 3 - origin.x, r1.top + 2 - origin.y);
            // Comes last, because the picture and the rectangles need the popup to be open.
            Key(Qt::Key_Escape);
        },
        GetSubMenu(bar, 0));
    // For people to look at: the popup as it was shown, in the test's working folder (the build).
    shot.save("menu_popup.png");
    auto colour = [&](QPoint p) {
        QRgb c = shot.pixel(p);
        // QRgb holds red in the higher bytes, while the COLORREF from GetSysColor holds it in the
        // lowest; RGB() puts the parts in that order so the two can be compared.
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    EXPECT_EQ(colour(hot), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colour(plain), GetSysColor(COLOR_MENU));
    DestroyMenu(bar);
}

TEST_F(TrackTest, SubmenusAnnounceThemselvesWithTheirPosition) {
    std::vector<std::pair<HMENU, LPARAM>> inits;
    // Takes the place of the handler from SetUp, so `draws` stays empty here; this menu has no
    // owner-drawn item.
    SetHandler(owner, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_INITMENUPOPUP) {
            inits.push_back({reinterpret_cast<HMENU>(w), l});
            // Update handlers change items before the popup is laid out.
            if (reinterpret_cast<HMENU>(w) == sub) EnableMenuItem(sub, 20, MF_GRAYED);
        }
        return std::nullopt;
    });
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD,
                         [] {
                             Key(Qt::Key_End);
                             Key(Qt::Key_Right);
                             Key(Qt::Key_Return); // the first selectable item is "Inn&er" now
                         })),
              21u);
    // One message for the outer popup, then one for the submenu.
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].first, sub);
    // The low word is the submenu's position in its parent, 4; the high word FALSE says that it is
    // not the window menu.
    EXPECT_EQ(inits[1].second, MAKELPARAM(4, FALSE));
}

TEST_F(TrackTest, AlignmentFlagsAndTheScreenEdgesPlaceThePopup) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        UINT flags;
        POINT at;
        std::function<bool(const RECT&)> ok;
    };
    // On a screen 1920 wide, the fourth row asks for a left edge at 1915; the popup does not fit
    // and gets its right edge there instead. In the last row a right edge at 3 would put the popup
    // off the left side, so only a left edge of at least 0 is required.
    const Case cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN,
         {150, 160},
         [](const RECT& r) { return r.left == 150 && r.top == 160; }},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
         {300, 320},
         [](const RECT& r) { return r.right == 300 && r.bottom == 320; }},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN,
         {300, 300},
         [](const RECT& r) {
             // Halving whole numbers can lose half a pixel, so the centre may be off by one.
             return std::abs((r.left + r.right) / 2 - 300) <= 1 &&
                    std::abs((r.top + r.bottom) / 2 - 300) <= 1;
         }},
        // Too far right and down: flipped to the other side of the point.
        {0, {sw - 5, sh - 5}, [&](const RECT& r) { return r.right == sw - 5 && r.bottom == sh - 5; }},
        {TPM_RIGHTALIGN, {3, 3}, [&](const RECT& r) { return r.left >= 0 && r.top == 3; }},
    };
    for (const Case& c : cases) {
        // Stays all zero if the popup never opens, and no row accepts that rectangle.
        RECT got{};
        Track(
            TPM_RETURNCMD | c.flags,
            [&] {
                GetWindowRect(OpenMenuWindows().front(), &got);
                Key(Qt::Key_Escape);
            },
            nullptr, c.at);
        EXPECT_TRUE(c.ok(got)) << c.flags << ": " << got.left << "," << got.top << "," << got.right << ","
                               << got.bottom;
        EXPECT_GE(got.left, 0);
        EXPECT_LE(got.right, sw);
        EXPECT_LE(got.bottom, sh);
    }
}

TEST_F(TrackTest, BadArgumentsAndAnEmptyMenuFailSoftly) {
    HMENU empty = CreatePopupMenu();
    // Called directly and not through Track: with nothing to show or a bad handle the call must
    // come back at once, with no input to end it.
    EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(7), 0, 10, 10, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, 0, reinterpret_cast<HWND>(99999), nullptr));
    DestroyMenu(empty);
    // The owner going away ends the menu.
    EXPECT_EQ(UINT(Track(TPM_RETURNCMD, [&] { DestroyWindow(owner); })), 0u);
    EXPECT_TRUE(OpenMenuWindows().empty());
}

// ---- The class library ------------------------------------------------------------------------

class CDrawnMenu : public CMenu {
public:
    // Records the calls in order, so that the test can see measuring come before drawing.
    std::vector<std::string> log;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        log.push_back("measure " + std::to_string(mis->itemID));
        mis->itemWidth = 50;
        mis->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { log.push_back("draw " + std::to_string(dis->itemID)); }
};

class CMenuOwner : public CWnd {
public:
    // Read by the update handler whenever that runs, so a test can switch the command between two
    // messages.
    BOOL pasteEnabled = FALSE;
    std::vector<UINT> commands;

protected:
    afx_msg void OnUpdatePaste(CCmdUI* ui) {
        // Enable(FALSE) shows up in the item state as MF_GRAYED | MF_DISABLED, and the check below
        // adds MF_CHECKED.
        ui->Enable(pasteEnabled);
        ui->SetCheck(1);
    }
    afx_msg void OnUpdateRename(CCmdUI* ui) { ui->SetText("Umbenennen..."); }
    afx_msg void OnPaste() { commands.push_back(41); }
    DECLARE_MESSAGE_MAP()
};

// ON_WM_INITMENUPOPUP leads to the handler inherited from CWnd, which runs the two update handlers
// for the items of the popup about to open. Without that entry the labels and states would stay as
// appended.
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
ON_WM_INITMENUPOPUP()
ON_UPDATE_COMMAND_UI(41, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(42, OnUpdateRename)
ON_COMMAND(41, OnPaste)
END_MESSAGE_MAP()

TEST_F(TrackTest, ClassLibraryUpdatesItemsAndDrawsOwnerDrawnOnes) {
    CMenuOwner wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 200, nullptr,
                             nullptr));
    CDrawnMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 41, "Einf\xFCgen");
    popup.AppendMenu(MF_STRING, 42, "Name");
    popup.AppendMenu(MF_OWNERDRAW, 43, reinterpret_cast<LPCTSTR>(7));
    // The permanent map leads from the handle back to this object, which is how the owner's
    // default handlers reach its MeasureItem and DrawItem.
    EXPECT_EQ(CMenu::FromHandlePermanent(popup.m_hMenu), &popup);

    // Queued before TrackPopupMenu blocks, so it runs inside the menu's loop. The Pump lets the
    // item be drawn before Escape closes the popup.
    QTimer::singleShot(0, [] {
        Pump();
        QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), Qt::Key_Escape);
    });
    popup.TrackPopupMenu(TPM_LEFTALIGN, 60, 60, &wnd);
    // The update handlers ran before the popup opened; the default handlers drew the item.
    EXPECT_EQ(popup.GetMenuState(41, MF_BYCOMMAND), UINT(MF_GRAYED | MF_DISABLED | MF_CHECKED));
    CString name;
    popup.GetMenuString(42, name, MF_BYCOMMAND);
    EXPECT_EQ(name, "Umbenennen...");
    // A lower bound only, as repaints may add further draw entries.
    ASSERT_GE(popup.log.size(), 2u);
    EXPECT_EQ(popup.log[0], "measure 43");
    EXPECT_EQ(popup.log[1], "draw 43");

    // A command that its update handler disables does not run.
    wnd.pasteEnabled = FALSE;
    // The update handler is asked before the command runs: this first message adds nothing, the
    // second one, after enabling, adds the single 41.
    wnd.SendMessage(WM_COMMAND, 41, 0);
    wnd.pasteEnabled = TRUE;
    wnd.SendMessage(WM_COMMAND, 41, 0);
    EXPECT_EQ(wnd.commands, std::vector<UINT>{41});

    // Temporary objects of submenus stay until idle time and never destroy the menu.
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_DEMO_MENU));
    // The map of temporary objects owns this CMenu; the test must not delete it.
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetMenuItemCount(), 5u);
    EXPECT_EQ(CMenu::FromHandlePermanent(file->m_hMenu), nullptr);
    // The handle is copied because `file` points to nothing once the temporary map is emptied.
    HMENU fileHandle = file->m_hMenu;
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(fileHandle));
    // Kept for the check, as DestroyMenu clears the handle in the object.
    HMENU barHandle = bar.m_hMenu;
    bar.DestroyMenu();
    EXPECT_FALSE(IsMenu(barHandle));
    wnd.DestroyWindow();
}

} // namespace
