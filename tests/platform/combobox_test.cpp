// The "ComboBox" class: the notification order of opening, picking and cancelling by mouse and
// keys, the edit field of CBS_DROPDOWN, owner-drawn field and rows, heights and sorting.
#include "listparent.h"
#include "wintest.h"

#include <QKeyEvent>
#include <QWindow>

using namespace wintest;

namespace {

// The order this layer sends the combo box notifications in (mouse or Enter picks a row:
// CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE; Escape or a click elsewhere: CBN_SELENDCANCEL,
// CBN_CLOSEUP), checked against these tables.
class ComboBoxTest : public ListParentTest {
protected:
    // The owner-drawn test reads these back through CB_GETITEMHEIGHT: 22 for the field, 18 for a
    // row.
    ComboBoxTest() {
        fieldHeight = 22;
        rowHeight = 18;
    }
    // The second child needs the parent window made by the base, so the base runs first. It lies
    // clear of the combo box and serves as the place for outside clicks and for taking the focus
    // away.
    void SetUp() override {
        ListParentTest::SetUp();
        other = MakeWindow(WS_CHILD | WS_VISIBLE, top, {300, 300, 350, 350}, 9);
        Pump();
    }
    // The height of 200 is that of the dropped list, not of the closed window. Without CBS_SORT
    // the rows keep the order given here, so "Bar" is row 0 and "Scheck" row 3; the row numbers in
    // the tests rely on it.
    HWND Make(DWORD style,
              std::initializer_list<const char*> items = {"Bar", "Karte", "Lastschrift", "Scheck"}) {
        HWND h = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 150,
                                200, top, reinterpret_cast<HMENU>(intptr_t(6)), nullptr, nullptr);
        for (const char* t : items) SendMessage(h, CB_ADDSTRING, 0, LPARAM(t));
        Pump();
        return h;
    }
    static COMBOBOXINFO Info(HWND cb) {
        // The size member is filled in first, as Windows expects of such structures. The handles
        // start as null, so an unanswered message shows up as a missing list.
        COMBOBOXINFO info{sizeof(COMBOBOXINFO), {}, {}, 0, nullptr, nullptr, nullptr};
        SendMessage(cb, CB_GETCOMBOBOXINFO, 0, LPARAM(&info));
        return info;
    }
    // Index 0 asks for the height of a row; -1 would ask for the field.
    static int RowHeight(HWND cb) { return int(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0)); }
    // Keys enter through the Qt widget, so they take the same way as real input instead of being
    // sent as finished window messages.
    static void KeyTo(HWND target, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(Client(target), key, mods);
    }
    HWND other = nullptr;
};

TEST_F(ComboBoxTest, MousePickSendsSelEndOkCloseUpAndSelChange) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    HWND list = Info(cb).hwndList;
    ASSERT_TRUE(IsWindow(list));
    EXPECT_FALSE(IsWindowVisible(list));
    Recorder rec;
    QTest::mouseClick(Client(cb), Qt::LeftButton, {}, QPoint(20, 5));
    // The first click also brings the focus, and that notification comes before the opening.
    EXPECT_EQ(Codes(rec, cb), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN}));
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    // The list lies under the combo box.
    RECT cr, lr;
    GetWindowRect(cb, &cr);
    GetWindowRect(list, &lr);
    // Both rectangles are in screen coordinates, so they can be compared although one window is a
    // child and the other a popup.
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);

    rec.Clear();
    int h = RowHeight(cb);
    // Row 1 is only hovered. The click at 2 * h + 3 lies three pixels inside row 2, so index 2
    // below proves that the clicked row counts.
    QTest::mouseMove(Client(list), QPoint(10, h + 3));
    QTest::mouseClick(Client(list), Qt::LeftButton, {}, QPoint(10, 2 * h + 3));
    EXPECT_EQ(Codes(rec, cb), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
    char text[32] = {};
    GetWindowText(cb, text, sizeof text);
    EXPECT_STREQ(text, "Lastschrift");
    // The click fell on the list, yet the focus must stay with the combo box or the keys would
    // stop working.
    EXPECT_EQ(GetFocus(), cb);
}

TEST_F(ComboBoxTest, EscapeAndClicksElsewhereCancelAndForgetTheHoveredRow) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    HWND list = Info(cb).hwndList;
    SendMessage(cb, CB_SETCURSEL, 1, 0);
    int h = RowHeight(cb);
    struct Case {
        const char* name;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"escape", [&] { KeyTo(cb, Qt::Key_Escape); }},
        {"click outside", [&] { QTest::mouseClick(Client(other), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"click on the combo box", [&] { QTest::mouseClick(Client(cb), Qt::LeftButton, {}, QPoint(20, 5)); }},
    };
    for (const Case& c : cases) {
        // The click outside can take the focus away, so each turn sets it again. This happens
        // before the recorder exists, which keeps CBN_SETFOCUS out of the compared codes.
        SetFocus(cb);
        SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(IsWindowVisible(list));
        QTest::mouseMove(Client(list), QPoint(10, 3 * h + 3)); // hover row 3
        // Recording starts after opening and hovering, so only the codes of the cancelling action
        // are collected.
        Recorder rec;
        c.cancel();
        EXPECT_EQ(Codes(rec, cb), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP})) << c.name;
        EXPECT_FALSE(IsWindowVisible(list)) << c.name;
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1) << c.name;
    }
}

TEST_F(ComboBoxTest, KeysChangeTheSelectionOfAClosedListAndF4OpensIt) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    HWND list = Info(cb).hwndList;
    SetFocus(cb);
    // The steps form one sequence: each starts from the selection and list state the previous one
    // left, so they cannot be reordered. Nothing is selected at first, hence Down leads to row 0.
    // Return reports CBN_SELCHANGE although the selection stays at 2, and Escape keeps row 1
    // because Up had already chosen it.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<UINT> codes;
        int selected;
        bool dropped;
    };
    const Step steps[] = {
        {Qt::Key_Down, {}, {CBN_SELCHANGE}, 0, false},
        {Qt::Key_Down, {}, {CBN_SELCHANGE}, 1, false},
        {Qt::Key_F4, {}, {CBN_DROPDOWN}, 1, true},
        {Qt::Key_Down, {}, {CBN_SELCHANGE}, 2, true},
        {Qt::Key_Return, {}, {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}, 2, false},
        {Qt::Key_Down, Qt::AltModifier, {CBN_DROPDOWN}, 2, true},
        {Qt::Key_Up, {}, {CBN_SELCHANGE}, 1, true},
        {Qt::Key_Escape, {}, {CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false}, // keys already chose
        {Qt::Key_S, {}, {CBN_SELCHANGE}, 3, false},                      // type-ahead
        {Qt::Key_Home, {}, {CBN_SELCHANGE}, 0, false},
    };
    for (const Step& s : steps) {
        // A fresh recorder for each key ties the codes to that key alone.
        Recorder rec;
        KeyTo(cb, s.key, s.mods);
        EXPECT_EQ(Codes(rec, cb), s.codes) << s.key;
        EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), s.selected) << s.key;
        EXPECT_EQ(bool(IsWindowVisible(list)), s.dropped) << s.key;
    }
    // Messages send no notifications.
    Recorder rec;
    // This really moves the selection from row 0, where Home left it, to row 3, so the silence is
    // not due to an unchanged value.
    SendMessage(cb, CB_SETCURSEL, 3, 0);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(Codes(rec, cb).empty());
}

TEST_F(ComboBoxTest, DropDownHasAnEditFieldWhoseNotificationsBecomeComboNotifications) {
    HWND cb = Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // 1001 is the child id under which Windows combo boxes keep their edit field.
    HWND edit = GetDlgItem(cb, 1001);
    ASSERT_TRUE(edit);
    EXPECT_EQ(Info(cb).hwndItem, edit);
    char cls[16] = {};
    GetClassName(edit, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit");
    Recorder rec;
    SetFocus(cb); // passes the focus on to the field
    EXPECT_EQ(GetFocus(), edit);
    QTest::keyClick(Client(edit), 'k');
    // CBN_EDITUPDATE comes before CBN_EDITCHANGE, in the order of the field's own EN_UPDATE and
    // EN_CHANGE.
    EXPECT_EQ(Codes(rec, cb), (std::vector<UINT>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    char text[32] = {};
    GetWindowText(cb, text, sizeof text);
    EXPECT_STREQ(text, "k");
    // The list keys go to the combo box.
    rec.Clear();
    // The keys are given to the field, not to the combo box. Typing "k" selected no row, so the
    // first Down goes to row 0 rather than on from "Karte".
    KeyTo(edit, Qt::Key_Down, Qt::AltModifier);
    KeyTo(edit, Qt::Key_Down);
    KeyTo(edit, Qt::Key_Return);
    EXPECT_EQ(Codes(rec, cb),
              (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    GetWindowText(cb, text, sizeof text);
    EXPECT_STREQ(text, "Bar");
    // Selection and limit of the field.
    SendMessage(cb, CB_SETCURSEL, 1, 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "Karte");
    // The low word is the start and the high word the end, which is exclusive: 1 to 3 marks "ar"
    // in "Karte". CB_GETEDITSEL packs its answer the same way.
    SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    DWORD sel = DWORD(SendMessage(cb, CB_GETEDITSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 1);
    EXPECT_EQ(HIWORD(sel), 3);
    SendMessage(cb, CB_LIMITTEXT, 2000, 0);
    // Asking the field itself shows that the limit was passed on and not just kept by the combo
    // box.
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 2000);
    // Focus leaving the field leaves the combo box.
    rec.Clear();
    SetFocus(other);
    EXPECT_EQ(Codes(rec, cb), std::vector<UINT>{CBN_KILLFOCUS});
}

TEST_F(ComboBoxTest, OwnerDrawnFieldAndRows) {
    HWND cb = Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {});
    // The box is created empty, so both measurements come from the creation and not from adding
    // rows.
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].itemID, UINT(-1)); // the field first
    EXPECT_EQ(measures[1].itemID, 0u);
    for (const MEASUREITEMSTRUCT& m : measures) {
        EXPECT_EQ(m.CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(m.CtlID, 6u);
    }
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), 22);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), 18);
    for (const char* t : {"Eins", "Zwei", "Drei"}) SendMessage(cb, CB_ADDSTRING, 0, LPARAM(t));
    // Row 1 gets both the data and the selection, so the field's draw request below can be traced
    // to it by the 77.
    SendMessage(cb, CB_SETITEMDATA, 1, 77);
    SendMessage(cb, CB_SETCURSEL, 1, 0);

    // Requests caused by the messages above are dropped first. repaint() paints at once, so
    // exactly one request for the field can be expected without pumping.
    draws.clear();
    Client(cb)->repaint();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(draws[0].itemID, 1u);
    EXPECT_EQ(draws[0].itemData, 77u);
    EXPECT_TRUE(draws[0].itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(draws[0].hwndItem, cb);
    EXPECT_EQ(draws[0].rcItem.bottom - draws[0].rcItem.top, 22);

    HWND list = Info(cb).hwndList;
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    // The popup has no native window until it is shown, hence the null check before isExposed().
    // Waiting for exposure makes sure that the repaint below really draws.
    PumpUntil([&] {
        return Client(list)->window()->windowHandle() && Client(list)->window()->windowHandle()->isExposed();
    });
    draws.clear();
    Client(list)->repaint();
    ASSERT_EQ(draws.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(draws[i].CtlID, 6u);
        // The rows are drawn in the list window, but the request names the combo box, which is the
        // control the parent knows.
        EXPECT_EQ(draws[i].hwndItem, cb);
        EXPECT_EQ(draws[i].itemID, i);
        EXPECT_FALSE(draws[i].itemState & ODS_COMBOBOXEDIT);
        EXPECT_EQ(bool(draws[i].itemState & ODS_SELECTED), i == 1);
        // Rows lie without gaps: tops at 0, 18 and 36.
        EXPECT_EQ(draws[i].rcItem.top, LONG(18 * i));
    }
}

TEST_F(ComboBoxTest, TheTemplateHeightIsTheDroppedHeight) {
    HWND cb = Make(CBS_DROPDOWNLIST | CBS_SORT, {"Zahlung", "Abbuchung", "Mahnung"});
    RECT wr;
    GetWindowRect(cb, &wr);
    int field = int(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    // The closed window is six pixels higher than its field, whatever height was asked for; a
    // field of 30 gives the 36 below.
    EXPECT_EQ(wr.bottom - wr.top, field + 6);
    RECT dropped;
    SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    // The 200 passed at creation comes back here.
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    // Sizing the window sets the dropped height; the window keeps the field's height.
    SetWindowPos(cb, nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(cb, &wr);
    EXPECT_EQ(wr.bottom - wr.top, field + 6);
    SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 120);
    // Index -1 means the field, and the window follows its new height at once.
    SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), 30);
    GetWindowRect(cb, &wr);
    EXPECT_EQ(wr.bottom - wr.top, 36);

    char text[32] = {};
    // CBS_SORT puts the rows in the order Abbuchung, Mahnung, Zahlung, so the indexes below differ
    // from the order of adding.
    SendMessage(cb, CB_GETLBTEXT, 0, LPARAM(text));
    EXPECT_STREQ(text, "Abbuchung");
    // Starting at -1 searches from the first row, and case does not matter even for the exact
    // search.
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("mahnung")), 1);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRING, WPARAM(-1), LPARAM("Za")), 2);
    EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, WPARAM(-1), LPARAM("Ab")), 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
    // Deleting answers with the number of rows left, not with the index.
    EXPECT_EQ(SendMessage(cb, CB_DELETESTRING, 0, 0), 2);
    SendMessage(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

} // namespace
