// The drop-down selector: its item array, the combo-box messages, the choice menu driven by
// mouse and keys (choice, cancel, notification), and its painting as drawing calls.
#include "platform/win/menu.h"
#include "recorded.h"
#include "platform/win/window.h"
#include "ui/metromenu.h"
#include "ui/newlistctrl6.h"
#include "ui/uniselectdlg.h"
#include "ui/xdropdownctrl.h"
#include "window_fixture.h"

#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using platform::win::OpenMenuWindows;

// Drives the drop-down control in a real window and checks what it stores, what it tells its
// parent and what it draws. The fixture turns a push button into the control; the tests fill its
// item array and send it messages, clicks and keys. Menu and pick list hold their caller until
// they close, so a test first queues a timer callback and only then opens them. The callback looks
// inside and picks or cancels, and afterwards the test checks the selection and the commands the
// parent recorded. Painting is checked by calling DrawItem on a recording canvas.
TEST(XDropDownArray, InsertFindAndCopy) {
    XDropDownArray items;
    struct Case {
        int position;
        bool inserted;
    };
    // Positions from 0 up to the current count are accepted. After the first three insertions the
    // array holds three items, so 4 is past the end and refused, while 3 equals the count and
    // appends. The values end up in the order 0, 0, 1, 3.
    const Case cases[] = {{0, true}, {1, true}, {0, true}, {4, false}, {-1, false}, {3, true}};
    for (const Case& c : cases) {
        XDropDownItem* item = NewXDropDownItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_image, -1);
        item->m_value = c.position;
        EXPECT_EQ(items.InsertAt(c.position, item), c.inserted) << c.position;
        if (!c.inserted) delete item; // refused: still ours
    }
    ASSERT_EQ(items.GetCount(), 4);
    EXPECT_EQ(items.GetAt(0)->m_value, 0); // the last insertion at 0 went first
    EXPECT_EQ(items.FindValue(0), 1);      // the last item with the value
    EXPECT_EQ(items.FindValue(7), -1);
    EXPECT_EQ(items.GetAt(9)->m_value, 0); // the spare
    items.GetAt(2)->m_text = "Bar";
    items.GetAt(2)->m_image = 5;
    XDropDownArray copy;
    copy.AddItem("Vorher", 9);
    // CopyFrom appends instead of replacing: "Vorher" stays at 0 and the four copies follow it, so
    // the source's item 2 is found at 3. The copies are objects of their own, not shared pointers.
    ASSERT_TRUE(copy.CopyFrom(items));
    ASSERT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy.GetAt(3)->m_text, "Bar");
    EXPECT_EQ(copy.GetAt(3)->m_image, 5);
    EXPECT_NE(copy.GetAt(3), items.GetAt(2));
}

// Also the WPARAM expected of a notification: with a notification code of 0 in the high word,
// WPARAM is just the id.
constexpr int kId = 1870;

class DropDownTest : public ParentWindowTest<CommandParent, 300, 160> {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        // A failed ASSERT in the base class only leaves the base's SetUp, so without this check
        // the button would be created on a parent that may not exist.
        if (HasFatalFailure()) return;
        hwnd = ::CreateWindowEx(0, "Button", "<dropdown>", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                10, 10, 180, 24, parent.m_hWnd, reinterpret_cast<HMENU>(intptr_t(kId)),
                                nullptr, nullptr);
        ctrl = new XDropDownCtrl; // deletes itself with its window
        // The button has to exist by now, because SubclassDlgItem attaches to a child the parent
        // already has under this id.
        ASSERT_TRUE(ctrl->SubclassDlgItem(kId, &parent));
        Pump();
    }
    // Item i gets the value 10 + i, so a value never equals its own index and mixing up the two
    // shows. Fill(3) gives Gruppe A to Gruppe C with the values 10 to 12.
    void Fill(int count) {
        for (int i = 0; i < count; ++i)
            ctrl->m_items.AddItem(CString("Gruppe ") + char('A' + i % 26), 10 + i);
    }
    // Runs `during` once the menu is open; a menu left open ends after a few seconds.
    static void WhenMenuOpen(std::function<void()> during) {
        // Queue this before opening the menu: the timer fires inside the menu's own loop, while
        // the opening call is still waiting. The callback is copied because this function has
        // returned by then. With no menu open it is skipped, and the start values of the test's
        // variables then make the checks fail.
        QTimer::singleShot(0, [during] {
            if (!OpenMenuWindows().empty()) during();
        });
        QTimer::singleShot(4000, [] { EndMenu(); });
    }
    // The front window is looked up again for each key and there must be one, so a key that closes
    // the menu (Return, Escape) has to come last.
    static void MenuKeys(std::vector<Qt::Key> keys) {
        for (Qt::Key k : keys) QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), k);
    }
    HWND hwnd = nullptr;
    XDropDownCtrl* ctrl = nullptr;
};

TEST_F(DropDownTest, CurSelMessagesAndAddItem) {
    Fill(3);
    EXPECT_EQ(::SendMessage(hwnd, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(::SendMessage(hwnd, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(::SendMessage(hwnd, CB_GETCURSEL, 0, 0), 2);
    // Beyond the items: kept as it is (and painted without text).
    EXPECT_EQ(::SendMessage(hwnd, CB_SETCURSEL, 7, 0), 7);
    EXPECT_EQ(::SendMessage(hwnd, CB_GETCURSEL, 0, 0), 7);

    // The 5 and 6 do not reach the item's value or image: an entry added this way gets
    // kDropDownAddValue and no image. The result is the position it was put at.
    EXPECT_EQ(ctrl->AddItem(1, "Neue Gruppe hinzuf\xFCgen...", 5, 6), 1);
    EXPECT_EQ(ctrl->m_items.GetAt(1)->m_value, kDropDownAddValue);
    EXPECT_EQ(ctrl->m_items.GetAt(1)->m_image, -1);
    // The list has four items by now, so position 9 is refused with -1 and the count stays at 4.
    EXPECT_EQ(ctrl->AddItem(9, "zu weit"), -1);
    EXPECT_EQ(ctrl->m_items.GetCount(), 4);
    EXPECT_TRUE(parent.commands.empty()); // messages never notify
}

TEST_F(DropDownTest, MenuChoiceAndCancelByMouseAndKeys) {
    // Exactly the limit, twenty items, still opens the menu; one more brings up the pick list.
    Fill(kDropDownMenuLimit);
    ctrl->SetCurSel(1);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<Qt::Key> keys;
        int selection;
        bool notified;
    };
    auto click = [&] {
        QWidget* w = platform::win::ClientWidgetOf(hwnd);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    };
    auto key = [&](Qt::Key k) {
        // The key is captured by copy, since the returned function runs after key() has ended.
        return [this, k] { QTest::keyClick(platform::win::ClientWidgetOf(hwnd), k); };
    };
    // The menu opens with no item highlighted: the first Down reaches item 0, so three of them
    // reach index 2, and Up goes straight to the last, index 19. The cases share one control and
    // depend on their order: the cancelled one expects the 2 left by the case before it.
    const Case cases[] = {
        {"click, third item", click, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2, true},
        {"click, cancelled", click, {Qt::Key_Escape}, 2, false},
        {"Enter, first item", key(Qt::Key_Return), {Qt::Key_Down, Qt::Key_Return}, 0, true},
        {"Down, the last of twenty", key(Qt::Key_Down), {Qt::Key_Up, Qt::Key_Return}, 19, true},
    };
    for (const Case& c : cases) {
        parent.commands.clear();
        bool menuSeen = false;
        int strip = -1;
        WhenMenuOpen([&] {
            menuSeen = ActiveMetroMenu != nullptr;
            strip = ActiveMetroMenu ? ActiveMetroMenu->m_imageStrip : -1;
            MenuKeys(c.keys);
        });
        c.open();
        Pump();
        EXPECT_TRUE(menuSeen) << c.name;
        EXPECT_EQ(strip, 0) << c.name; // no item has an image: no strip
        EXPECT_EQ(ctrl->GetCurSel(), c.selection) << c.name;
        std::vector<std::pair<WPARAM, LPARAM>> expected;
        // The whole list is compared, so a choice notified twice fails just as a missing
        // notification does.
        if (c.notified) expected.push_back({WPARAM(kId), 0});
        EXPECT_EQ(parent.commands, expected) << c.name;
        EXPECT_EQ(::GetFocus(), hwnd) << c.name;
    }
}

TEST_F(DropDownTest, ItemImagesBringTheStripAndEmptyListsOpenNothing) {
    // No callback is queued here, because an empty list has to return -1 at once.
    EXPECT_EQ(ctrl->OpenSelection(), -1);
    Fill(2);
    // One item with an image is enough to give the whole menu the strip.
    ctrl->m_items.GetAt(1)->m_image = 3;
    int strip = -1;
    WhenMenuOpen([&] {
        strip = ActiveMetroMenu->m_imageStrip;
        MenuKeys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    });
    EXPECT_EQ(ctrl->OpenSelection(), 1);
    EXPECT_EQ(strip, kDropDownImageStrip);
    Pump();
    EXPECT_TRUE(parent.commands.empty()); // OpenSelection alone does not notify
}

// The pick list that the control has open, null when there is none.
UniSelectDlg* OpenPickList() {
    for (HWND h : platform::win::TopLevelWindows())
        if (auto* dlg = dynamic_cast<UniSelectDlg*>(CWnd::FromHandlePermanent(h))) return dlg;
    return nullptr;
}

TEST_F(DropDownTest, LongListsOpenThePickListAndTakeTheChosenEntry) {
    Fill(kDropDownMenuLimit); // one more below: the add entry, 21 items in all
    ctrl->AddItem(kDropDownMenuLimit, "Neue Gruppe hinzuf\xFCgen...");
    ctrl->m_items.GetAt(3)->m_image = 2;
    ctrl->SetCurSel(4);
    auto press = [](UniSelectDlg& d, int id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
    };
    struct Case {
        const char* what;
        std::function<void(UniSelectDlg&)> act;
        int preselected; // the row selected when the list comes up
        int selection;
        bool notified;
    };
    // The selection carries over from case to case: it starts at 4, OK on row 7 makes it 7, and
    // the next two cases must leave it there, OK without a row counting as a cancel. The add
    // button selects the add entry's own index, 20.
    const Case cases[] = {
        {"row 7, OK", [&](UniSelectDlg& d) { d.GetList()->SelectOnly(7), press(d, IDOK); }, 4, 7, true},
        {"cancelled", [&](UniSelectDlg& d) { d.GetList()->SelectOnly(2), press(d, IDCANCEL); }, 7, 7, false},
        {"OK without a row", [&](UniSelectDlg& d) { d.GetList()->SelectOnly(-1), press(d, IDOK); }, 7, 7,
         false},
        {"the add button", [&](UniSelectDlg& d) { press(d, kUniSelectAdd); }, 7, kDropDownMenuLimit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent.commands.clear();
        // Start values that no good run leaves behind. The preselection starts at -2 because -1
        // could be read as a list with no row selected.
        int rows = -1, preselected = -2, strip = -1;
        bool addShown = false, menu = false;
        QTimer::singleShot(0, [&] {
            UniSelectDlg* dlg = OpenPickList();
            menu = !OpenMenuWindows().empty();
            if (!dlg || !dlg->GetList()) return;
            MSG msg; // the list's own posted start (the preselection) first
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
            rows = dlg->GetList()->GetItemCount();
            preselected = dlg->GetList()->GetSelectedRow();
            strip = dlg->GetList()->m_rowBitmap;
            addShown = dlg->GetDlgItem(kUniSelectAdd)->IsWindowVisible();
            c.act(*dlg);
        });
        // Captures nothing, as it can fire after this case's variables are gone; it looks for an
        // open dialog itself.
        QTimer::singleShot(5000, [] {
            if (UniSelectDlg* dlg = OpenPickList()) dlg->EndDialog(IDCANCEL);
            EndMenu();
        });
        QTest::mousePress(platform::win::ClientWidgetOf(hwnd), Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, 10));
        Pump();
        EXPECT_FALSE(menu);
        EXPECT_EQ(rows, kDropDownMenuLimit); // the add entry is the button, not a row
        EXPECT_TRUE(addShown);
        EXPECT_EQ(strip, kDropDownImageStrip);
        EXPECT_EQ(preselected, c.preselected);
        EXPECT_EQ(::SendMessage(hwnd, CB_GETCURSEL, 0, 0), c.selection);
        std::vector<std::pair<WPARAM, LPARAM>> expected;
        if (c.notified) expected.push_back({WPARAM(kId), 0});
        EXPECT_EQ(parent.commands, expected);
    }
    // The drop-down's own items keep their values: the add entry is still 400.
    EXPECT_EQ(ctrl->m_items.GetAt(kDropDownMenuLimit)->m_value, kDropDownAddValue);
}

TEST_F(DropDownTest, PaintingColoursAndTexts) {
    Fill(2);
    struct Case {
        const char* name;
        int selection;
        bool enabled;
        bool hot;
        const char* brush; // the fill of the rounded frame
        const char* pen;
        const char* text; // empty: none drawn
    };
    // Among these cases only the disabled one changes the brush and only the hot one the pen.
    // Selection 5 of two items still gets its frame, but no text.
    const Case cases[] = {
        {"selected", 1, true, false, "SelectBrush(0,0xFFFFFF)", "SelectPen(0,1,0xD2D2D2)", "Gruppe B"},
        {"beyond the items", 5, true, false, "SelectBrush(0,0xFFFFFF)", "SelectPen(0,1,0xD2D2D2)", ""},
        {"disabled", 0, false, false, "SelectBrush(0,0xF0F0F0)", "SelectPen(0,1,0xD2D2D2)", "Gruppe A"},
        {"hot", 0, true, true, "SelectBrush(0,0xFFFFFF)", "SelectPen(0,1,0xD77800)", "Gruppe A"},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(180, 24);
        ctrl->m_selection = c.selection;
        ctrl->m_hot = c.hot;
        DRAWITEMSTRUCT dis{
            ODT_BUTTON, UINT(kId),           0, ODA_DRAWENTIRE, UINT(c.enabled ? 0 : ODS_DISABLED), hwnd,
            canvas.hdc, RECT{0, 0, 180, 24}, 0};
        // The disabled state is given twice, in the item state and on the window, so that the two
        // agree whichever one the painting reads.
        ctrl->EnableWindow(c.enabled);
        ::SetFocus(parent.m_hWnd);
        ctrl->DrawItem(&dis);
        auto calls = canvas.Calls();
        auto has = [&](const std::string& s) {
            return std::find(calls.begin(), calls.end(), s) != calls.end();
        };
        EXPECT_TRUE(has(c.brush)) << c.name;
        EXPECT_TRUE(has(c.pen)) << c.name;
        EXPECT_EQ(canvas.Calls("RoundRect(0,0,180,24,4,4)").size(), 1u) << c.name;
        auto texts = DrawnTexts(calls);
        if (*c.text) {
            ASSERT_EQ(texts.size(), 1u) << c.name;
            EXPECT_NE(texts[0].call.find(c.text), std::string::npos) << c.name;
            EXPECT_EQ(texts[0].color, "0x141414") << c.name;
        } else {
            EXPECT_TRUE(texts.empty()) << c.name;
        }
        // The chevron zone is the right end: 2 x margin + chevron width.
        EXPECT_EQ(ctrl->m_chevronZone.right, 180) << c.name;
        EXPECT_GT(ctrl->m_chevronZone.Width(), 2 * ctrl->m_innerMargin) << c.name;
    }
    ctrl->EnableWindow(TRUE);
}

TEST_F(DropDownTest, HoverOverTheChevronAndLeaving) {
    Fill(1);
    // Painted first, so that m_chevronZone is up to date before a point is taken from it; an empty
    // zone ends the test, as there would be nothing to hover over.
    ctrl->Invalidate();
    ctrl->UpdateWindow();
    Pump();
    ASSERT_GT(ctrl->m_chevronZone.Width(), 0);
    CPoint inZone(ctrl->m_chevronZone.left + 2, 10);
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(inZone.x, inZone.y));
    EXPECT_EQ(ctrl->m_hot, 1);
    ::SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 10));
    // x = 5 is still over the button but left of the zone, so the hot state belongs to the chevron
    // and not to the whole control.
    EXPECT_EQ(ctrl->m_hot, 0);
}

} // namespace
