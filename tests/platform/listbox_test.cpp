// The "ListBox" class: items and sorting, owner-drawn rows (only visible ones, with the right
// DRAWITEMSTRUCT), mouse and keyboard selection with their notifications, scrolling and
// WM_DELETEITEM.
#include "listparent.h"
#include "wintest.h"

#include <QMouseEvent>
#include <QScrollBar>

using namespace wintest;

namespace {

// The lists are children of top with the control id 5, the number that comes back in CtlID and in
// the low word of WM_COMMAND's wParam.
class ListBoxTest : public ListParentTest {
protected:
    HWND Make(DWORD style, int height = 100) {
        // For a child window the menu argument carries the control id, hence the cast of 5 to
        // HMENU.
        HWND h = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, top,
                                reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr);
        Pump();
        return h;
    }
    static void Add(HWND lb, std::initializer_list<const char*> texts) {
        for (const char* t : texts) SendMessage(lb, LB_ADDSTRING, 0, LPARAM(t));
    }
    static std::string Text(HWND lb, int i) {
        char buf[256] = {};
        SendMessage(lb, LB_GETTEXT, WPARAM(i), LPARAM(buf));
        return buf;
    }
    // With dbl the click is followed by a double-click event and a second release, the order in
    // which Qt reports a real double click.
    static void Click(HWND lb, QPoint p, bool dbl = false) {
        QWidget* w = Client(lb);
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
        if (dbl) {
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
            QTest::mouseRelease(w, Qt::LeftButton, {}, p);
        }
    }
};

TEST_F(ListBoxTest, SortedInsertionAndTheItemMessages) {
    HWND lb = Make(LBS_SORT | LBS_NOTIFY);
    Add(lb, {"Birne", "apfel", "\xC4pfel", "Zitrone", "Banane"});
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 5);
    const char* expected[] = {"apfel", "Banane", "Birne", "Zitrone", "\xC4pfel"}; // 1252 order, no case
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(lb, i), expected[i]) << i;
    // LB_INSERTSTRING does not sort.
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, LPARAM("zz")), 0);
    // Index 9 lies beyond the six items, so the call fails and adds nothing.
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 9, LPARAM("x")), LB_ERR);
    // The list is now zz, apfel, Banane, Birne, Zitrone, \xC4pfel: item 1 has five characters, and
    // 6 is the first index past the end.
    EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 6, 0), LB_ERR);

    struct Find {
        UINT message;
        int start;
        const char* text;
        LRESULT found;
    };
    // A search begins at the item after start, so -1 begins at the top. From 2, "B" skips Banane
    // and finds Birne at 3; from 3 it runs past the end and comes back to Banane at 2. The byte
    // \xE4 finds \xC4pfel because case is ignored for umlauts too, and the exact search wants the
    // whole text, so "Bir" finds nothing.
    const Find finds[] = {
        {LB_FINDSTRING, -1, "b", 2},          {LB_FINDSTRING, 2, "B", 3},
        {LB_FINDSTRING, 3, "b", 2}, // wraps
        {LB_FINDSTRINGEXACT, -1, "BIRNE", 3}, {LB_FINDSTRINGEXACT, -1, "Bir", LB_ERR},
        {LB_FINDSTRING, -1, "\xE4", 5},       {LB_FINDSTRING, -1, "q", LB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(SendMessage(lb, f.message, WPARAM(f.start), LPARAM(f.text)), f.found) << f.text;

    Recorder rec;
    EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, WPARAM(-1), LPARAM("zi")), 4);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
    // An index out of range is an error and also clears the selection, which is why the next line
    // expects -1 and not 4.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(Codes(rec, lb).empty()); // messages do not notify
    EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 1, 42), TRUE);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 42);
    // The answer is the number of items left. With zz gone, apfel moves up to index 0.
    EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 5);
    EXPECT_EQ(Text(lb, 0), "apfel");
}

// With a fixed row height the parent is asked once, at creation, while the list is still empty.
// Its answer of 20 pixels is the base of the row numbers below.
TEST_F(ListBoxTest, OwnerDrawnRowsMeasureOnceAndDrawOnlyVisibleRows) {
    HWND lb = Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 70);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(measures[0].CtlID, 5u);
    EXPECT_EQ(measures[0].itemID, 0u);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    for (int i = 0; i < 50; ++i) {
        std::string t = "Zeile " + std::to_string(i);
        SendMessage(lb, LB_ADDSTRING, 0, LPARAM(t.c_str()));
        // Data of 1000 + i ties a row to its index, so a drawn row that carries the wrong item's
        // data is noticed.
        SendMessage(lb, LB_SETITEMDATA, WPARAM(i), LPARAM(1000 + i));
    }
    // 70 pixels hold three whole rows of 20 and half of a fourth. For 11 to be the last whole row,
    // 9 has to be on top.
    SendMessage(lb, LB_SETCURSEL, 11, 0); // scrolls 11 into view as the last whole row
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 9);
    // Forgets rows drawn so far. repaint() draws before it returns, so the list can be checked at
    // once.
    draws.clear();
    Client(lb)->repaint();
    ASSERT_EQ(draws.size(), 4u); // rows 9, 10, 11 and the half row 12
    for (size_t k = 0; k < draws.size(); ++k) {
        const DRAWITEMSTRUCT& d = draws[k];
        EXPECT_EQ(d.CtlType, UINT(ODT_LISTBOX));
        EXPECT_EQ(d.CtlID, 5u);
        EXPECT_EQ(d.itemID, UINT(9 + k));
        EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(d.hwndItem, lb);
        EXPECT_EQ(d.itemData, ULONG_PTR(1009 + k));
        EXPECT_EQ(d.rcItem.top, LONG(20 * k));
        EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 20);
        EXPECT_EQ(bool(d.itemState & ODS_SELECTED), d.itemID == 11) << d.itemID;
        EXPECT_NE(d.hDC, nullptr);
    }
    RECT r;
    // A row outside the visible part still has a rectangle, counted from the top row: (13 - 9) *
    // 20 = 80, below the 70-pixel window.
    EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, 13, LPARAM(&r)), 1);
    EXPECT_EQ(r.top, 80);
    // The scroll bar follows the top row, and moving it scrolls the list.
    auto* bar = Client(lb)->findChild<QScrollBar*>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 9);
    bar->setValue(20);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 20);
    SendMessage(lb, WM_VSCROLL, SB_BOTTOM, 0);
    // The last page starts at 50 - 3 whole rows = 47.
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 47);
}

// Without LBS_HASSTRINGS the lParam of LB_ADDSTRING is the item's data and not a text pointer.
// LB_FINDSTRING then compares that value, so 10 is found at index 1.
TEST_F(ListBoxTest, ListsWithoutStringsKeepItemDataAndAnnounceDeletions) {
    HWND lb = Make(LBS_OWNERDRAWFIXED | LBS_SORT);
    SendMessage(lb, LB_ADDSTRING, 0, 30);
    SendMessage(lb, LB_ADDSTRING, 0, 10); // no strings: no sorting
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 30);
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, WPARAM(-1), 10), 1);
    // An item with data 0, to show at the end that it is removed without a WM_DELETEITEM.
    SendMessage(lb, LB_ADDSTRING, 0, 0);
    SendMessage(lb, LB_DELETESTRING, 0, 0);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(deletes[0].itemID, 0u);
    EXPECT_EQ(deletes[0].itemData, 30u);
    EXPECT_EQ(deletes[0].hwndItem, lb);
    DestroyWindow(lb); // item 10 has data, the empty one does not
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[1].itemData, 10u);
}

TEST_F(ListBoxTest, MouseSelectionNotifiesOnReleaseAndDoubleClick) {
    HWND lb = Make(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
    Add(lb, {"eins", "zwei", "drei"});
    int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    Recorder rec;
    // Two pixels below the first row's height, so the click hits row 1.
    Click(lb, QPoint(10, h + 2), true);
    EXPECT_EQ(GetFocus(), lb);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    // The press brings the focus, but the new selection is reported only on release. The release
    // that ends the double click reports nothing more.
    EXPECT_TRUE(Sequence(rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_COMMAND}),
                         {{lb, WM_LBUTTONDOWN},
                          {top, WM_COMMAND, false, MAKEWPARAM(5, LBN_SETFOCUS), LPARAM(lb)},
                          {lb, WM_LBUTTONUP},
                          {top, WM_COMMAND, false, MAKEWPARAM(5, LBN_SELCHANGE), LPARAM(lb)},
                          {lb, WM_LBUTTONDBLCLK},
                          {top, WM_COMMAND, false, MAKEWPARAM(5, LBN_DBLCLK), LPARAM(lb)},
                          {lb, WM_LBUTTONUP}}));
    // Without LBS_NOTIFY only the focus notifications come.
    HWND quiet = Make(LBS_NOINTEGRALHEIGHT);
    Add(quiet, {"a", "b"});
    rec.Clear();
    Click(quiet, QPoint(10, 2), true);
    EXPECT_EQ(Codes(rec, quiet), std::vector<UINT>{LBN_SETFOCUS});
    EXPECT_EQ(Codes(rec, lb), std::vector<UINT>{LBN_KILLFOCUS});
    // The low word is the item, the high word tells whether the point missed: h + 1 lies in row 1,
    // while 5 * h is far below the two rows.
    EXPECT_EQ(SendMessage(quiet, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, h + 1)), MAKELRESULT(1, 0));
    EXPECT_EQ(HIWORD(SendMessage(quiet, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, 5 * h))), 1);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndLettersJumpToItems) {
    HWND lb = Make(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 60);
    Add(lb, {"Anton", "Berta", "Bruno", "Caesar", "Dora", "Emil", "Friedrich", "Gustav"});
    SetFocus(lb);
    struct Case {
        int key; // Qt key, or a letter
        int selected;
    };
    // The cases build on each other, each starting from the selection the last one left. The first
    // Down selects item 0 because nothing is selected yet. PageUp moves by one row less than fit
    // into the window: with 20-pixel rows three fit, and 5 - 3 + 1 = 3.
    const Case cases[] = {
        {Qt::Key_Down, 0}, {Qt::Key_Down, 1},
        {Qt::Key_End, 7},  {Qt::Key_Up, 6},
        {Qt::Key_Home, 0}, {'b', 1},
        {'b', 2},          {'b', 1}, // next item with the letter, wrapping
        {'E', 5},          {Qt::Key_PageUp, 5 - (60 / int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0))) + 1},
    };
    for (const Case& c : cases) {
        Recorder rec;
        // Letters are below 128 and Qt's codes for the navigation keys far above, so one field can
        // hold both.
        if (c.key < 128)
            QTest::keyClick(Client(lb), char(c.key));
        else
            QTest::keyClick(Client(lb), Qt::Key(c.key));
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.selected) << c.key;
        // One key press must give exactly one notification, even where the list scrolls as well.
        EXPECT_EQ(Codes(rec, lb), std::vector<UINT>{LBN_SELCHANGE}) << c.key;
        int topIndex = int(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
        EXPECT_LE(topIndex, c.selected);
    }
    // Tells a dialog to leave arrow keys and characters to the list instead of using them for
    // navigation.
    EXPECT_EQ(SendMessage(lb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl) {
    HWND lb = Make(LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 120);
    Add(lb, {"a", "b", "c", "d", "e"});
    int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // The plain click selects row 1 and sets the anchor, Shift extends the range to rows 1 to 3,
    // and Ctrl takes row 2 out again, which leaves 1 and 3.
    QTest::mouseClick(Client(lb), Qt::LeftButton, {}, QPoint(5, 1 * h + 2));
    QTest::mouseClick(Client(lb), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 3 * h + 2));
    QTest::mouseClick(Client(lb), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 2 * h + 2));
    int sel[5] = {};
    ASSERT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
    SendMessage(lb, LB_GETSELITEMS, 5, LPARAM(sel));
    EXPECT_EQ(sel[0], 1);
    EXPECT_EQ(sel[1], 3);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 0, 0), LB_ERR); // not for multiple selection
    // Index -1 addresses all items at once.
    SendMessage(lb, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 5);
}

// Without LBS_NOINTEGRALHEIGHT the list shrinks until no row is cut off. With rows of 18 pixels,
// 100 would become 90. The second check makes sure that less than one row is taken away: 90 is
// more than 100 - 18 = 82.
TEST_F(ListBoxTest, IntegralHeightCutsTheWindowToWholeRows) {
    HWND lb = Make(0, 100);
    int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    RECT rc;
    GetClientRect(lb, &rc);
    EXPECT_EQ(rc.bottom % h, 0);
    EXPECT_GT(rc.bottom, 100 - h);
}

} // namespace
