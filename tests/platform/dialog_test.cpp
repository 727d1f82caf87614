// Dialogs from templates: creation order, dialog units, WM_INITDIALOG focus, modal runs with the
// owner disabled, Tab/Shift+Tab/arrows/Enter/Escape/mnemonics driven by Qt key events, the
// default push button, DWLP_MSGRESULT and child dialogs.
#include "dialogtest.h"

#include "platform/win/resources.h"
#include "tests/resources/testresource.h"

#include <QKeyEvent>

using namespace wintest;
using namespace dialogtest;

namespace {

// Control ids of the test template. They stay clear of IDOK (1) and IDCANCEL (2), which the same
// template uses for its last two buttons.
enum Ids : int {
    kStatic = 100,
    kEdit = 101,
    kButton = 102,
    kRadio1 = 103,
    kRadio2 = 104,
    kDisabled = 105,
    kHidden = 106,
    kMulti = 107,
    kMissing = 108
};

// Shared by the visible controls; kHidden spells out its style without WS_VISIBLE, which is what
// makes it hidden.
const DWORD kChild = WS_CHILD | WS_VISIBLE;
// The order of the rows is creation order and tab order, and many expected lists below depend on
// it. WS_GROUP on kRadio1 opens the radio group and the one on kDisabled closes it. kRadio2 has no
// WS_TABSTOP, so Tab passes it while the arrows reach it. NoSuchClass is registered nowhere here,
// so that its row is left out of the dialog.
const platform::res::DialogItem kItems[] = {
    {"DlgTestStatic", "&Name:", 0, kStatic, kChild, 0, 5, 5, 40, 8, 0},
    {"DlgTestEdit", "Inhalt", 0, kEdit, kChild | WS_TABSTOP, 0, 50, 5, 80, 12, 0},
    {"NoSuchClass", "", 0, kMissing, kChild | WS_TABSTOP, 0, 5, 20, 40, 12, 0},
    {"DlgTestButton", "&Suchen", 0, kButton, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 5, 40, 50, 14, 0},
    {"DlgTestButton", "Bar", 0, kRadio1, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 5, 60, 50,
     10, 0},
    {"DlgTestButton", "Karte", 0, kRadio2, kChild | BS_AUTORADIOBUTTON, 0, 5, 72, 50, 10, 0},
    {"DlgTestEdit", "", 0, kDisabled, kChild | WS_TABSTOP | WS_GROUP | WS_DISABLED, 0, 60, 60, 50, 12, 0},
    {"DlgTestEdit", "", 0, kHidden, WS_CHILD | WS_TABSTOP, 0, 60, 75, 50, 12, 0},
    {"DlgTestEdit", "", 0, kMulti, kChild | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, 60, 90, 80, 30, 0},
    {"DlgTestButton", "OK", 0, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 100, 130, 50, 14,
     0},
    {"DlgTestButton", "Abbrechen", 0, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 155, 130, 50, 14, 0},
};

// Builds a template by value; a test may change its copy, but the copies share kItems, which lives
// as long as the program. Sizes are dialog units: the Cancel button ends at 155 + 50 = 205 and 130
// + 14 = 144, inside the 220 x 150 client area.
platform::res::DialogTemplate MakeTemplate(DWORD style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION) {
    platform::res::DialogTemplate t{};
    t.id = 9001;
    t.extended = true;
    t.style = style;
    t.x = 10;
    t.y = 10;
    t.cx = 220;
    t.cy = 150;
    t.caption = "Test";
    t.className = "";
    t.fontPointSize = 9;
    t.fontWeight = 400;
    t.fontFace = "Segoe UI";
    t.items = kItems;
    t.itemCount = int(std::size(kItems));
    return t;
}

// Gives each test a visible, enabled owner window and the registered test control classes.
// Modeless dialogs are destroyed by the test that makes them, while modal ones run through RunBox,
// whose callback works on the running dialog and ends it with EndDialog.
class DialogTest : public WinTest {
protected:
    void SetUp() override {
        // Comes before a dialog is made, because an item whose class is unknown at that moment is
        // silently left out.
        RegisterTestControls();
        owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {50, 50, 650, 450});
        Pump();
    }
    HWND owner = nullptr;
};

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}

TEST_F(DialogTest, ControlsAreMadeInTemplateOrderWithFontAndThenInitDialog) {
    auto t = MakeTemplate();
    // Set up before the dialog, since the messages checked below are sent while it is being
    // created.
    Recorder rec;
    Script s;
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, s.Proc(), 77);
    ASSERT_TRUE(dlg);
    // The missing class is left out; the others exist in template order with their texts.
    EXPECT_FALSE(Item(dlg, kMissing));
    std::vector<int> order;
    // The walk from the top child through GW_HWNDNEXT meets the controls in the order they were
    // made, so one list checks both which exist and their order.
    for (HWND c = GetTopWindow(dlg); c; c = GetWindow(c, GW_HWNDNEXT)) order.push_back(GetDlgCtrlID(c));
    EXPECT_EQ(order, (std::vector<int>{kStatic, kEdit, kButton, kRadio1, kRadio2, kDisabled, kHidden, kMulti,
                                       IDOK, IDCANCEL}));
    char text[64];
    GetDlgItemText(dlg, kButton, text, sizeof text);
    EXPECT_STREQ(text, "&Suchen");
    EXPECT_FALSE(IsWindowVisible(Item(dlg, kHidden)));
    EXPECT_TRUE(GetWindowLong(Item(dlg, kRadio1), GWL_STYLE) & WS_GROUP);
    // Every control got the dialog's font before the dialog's WM_INITDIALOG with the caller's value.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    // The expected run is the dialog's own font, then one WM_SETFONT per control in creation
    // order, then WM_INITDIALOG. Its WPARAM is the control proposed for the focus, the first tab
    // stop kEdit, and its LPARAM is the 77 given at creation.
    std::vector<Step> want{{dlg, WM_SETFONT, false, WPARAM(font)}};
    for (int id : order) want.push_back({Item(dlg, id), WM_SETFONT, false, WPARAM(font), 0});
    want.push_back({dlg, WM_INITDIALOG, false, WPARAM(Item(dlg, kEdit)), 77});
    EXPECT_TRUE(Sequence(rec.Only({WM_SETFONT, WM_INITDIALOG}), want));
    EXPECT_EQ(s.initParam, 77);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, DialogUnitsFollowTheFontsAverageCharacterWidthAndHeight) {
    auto t = MakeTemplate();
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, nullptr, 0);
    ASSERT_TRUE(dlg);
    // The formula, measured here on the dialog's own font.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE letters{};
    GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    DeleteDC(dc);
    // The average width of the 52 letters, rounded to the nearest pixel without fractions: a width
    // of 390 gives 390 / 26 = 15, and (15 + 1) / 2 = 8 for the true 7.5. A horizontal unit is a
    // quarter of this width, a vertical one an eighth of the font height.
    int cx = (letters.cx / 26 + 1) / 2, cy = tm.tmHeight;
    ASSERT_GT(cx, 2);
    ASSERT_GT(cy, 8);
    // The control at (50, 5, 80 x 12) dialog units.
    RECT r;
    GetWindowRect(Item(dlg, kEdit), &r);
    // A RECT is passed as its two corner points; a null source window means that they are screen
    // coordinates.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    // MulDiv rounds to the nearest pixel where plain division would cut off: with cx = 7, 50 * 7 /
    // 4 is 87.5 and gives 88.
    EXPECT_EQ(r.left, MulDiv(50, cx, 4));
    EXPECT_EQ(r.top, MulDiv(5, cy, 8));
    EXPECT_EQ(r.right - r.left, MulDiv(80, cx, 4));
    EXPECT_EQ(r.bottom - r.top, MulDiv(12, cy, 8));
    // The same control written as edges instead of a size: 50 + 80 = 130 and 5 + 12 = 17.
    RECT du{50, 5, 130, 17};
    ASSERT_TRUE(MapDialogRect(dlg, &du));
    EXPECT_EQ(du.left, MulDiv(50, cx, 4));
    EXPECT_EQ(du.bottom, MulDiv(17, cy, 8));
    // The template's size is the client area.
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, MulDiv(220, cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(150, cy, 8));
    // A bigger font gives bigger units.
    auto big = t;
    // Only the point size differs, and both dialogs are open together, so each has to keep the
    // units of its own font.
    big.fontPointSize = 18;
    HWND dlg2 = CreateDialogIndirectParam(nullptr, &big, owner, nullptr, 0);
    RECT big10{0, 0, 100, 100};
    RECT small10{0, 0, 100, 100};
    MapDialogRect(dlg2, &big10);
    MapDialogRect(dlg, &small10);
    EXPECT_GT(big10.right, small10.right);
    EXPECT_GT(big10.bottom, small10.bottom);
    EXPECT_FALSE(MapDialogRect(owner, &du)); // not a dialog
    EXPECT_GT(LOWORD(GetDialogBaseUnits()), 0);
    DestroyWindow(dlg);
    DestroyWindow(dlg2);
}

// WM_INITDIALOG's answer decides who sets the focus: TRUE gives it to the first tab stop, even
// over a choice made in the handler, and FALSE leaves it where the handler put it.
TEST_F(DialogTest, InitDialogAnswerDecidesTheFirstFocus) {
    struct Case {
        const char* name;
        bool answer;
        int focusInHandler; // 0 = none
        int expected;       // 0 = not inside the dialog
    };
    const Case cases[] = {
        {"TRUE: first tab stop", true, 0, kEdit},
        {"FALSE, handler focuses Cancel", false, IDCANCEL, IDCANCEL},
        {"TRUE overrides the handler's choice", true, IDCANCEL, kEdit},
    };
    auto t = MakeTemplate();
    for (const Case& c : cases) {
        // Puts the focus back outside, so that a round cannot pass on the focus of the dialog
        // before it.
        SetFocus(owner);
        Script s;
        s.on[WM_INITDIALOG] = [&](HWND dlg, WPARAM, LPARAM) -> INT_PTR {
            if (c.focusInHandler) SetFocus(Item(dlg, c.focusInHandler));
            return c.answer;
        };
        HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, s.Proc(), 0);
        ASSERT_TRUE(dlg) << c.name;
        HWND focus = GetFocus();
        // A focus outside the dialog counts as 0, so an id that happens to match in another window
        // is not mistaken for a hit.
        EXPECT_EQ(focus && IsChild(dlg, focus) ? GetDlgCtrlID(focus) : 0, c.expected) << c.name;
        DestroyWindow(dlg);
    }
    // The edit that gets the first focus has its text selected.
    SetFocus(owner);
    // The rounds above also gave edits the focus; without clearing, their selections would still
    // be in the log.
    ClearEditLog();
    Script s;
    s.on[WM_INITDIALOG] = [](HWND, WPARAM, LPARAM) -> INT_PTR { return TRUE; };
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, s.Proc(), 0);
    EXPECT_EQ(GetFocus(), Item(dlg, kEdit));
    // A selection from 0 to -1 is the Win32 way to select the whole text.
    EXPECT_TRUE(EditLog().count({Item(dlg, kEdit), 0, -1}));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ModalRunDisablesTheOwnerAndReturnsEndDialogsResult) {
    auto t = MakeTemplate();
    // Both flags start with the opposite of what is expected, so the test also fails when the
    // callback or the WM_DESTROY handler does not run.
    bool ownerEnabledWhileRunning = true, ownerEnabledAtDestroy = false;
    Script s;
    s.on[WM_DESTROY] = [&](HWND, WPARAM, LPARAM) -> INT_PTR {
        // The owner has to be enabled before the dialog goes away; with a disabled owner, the
        // system would activate some other window instead.
        ownerEnabledAtDestroy = IsWindowEnabled(owner);
        return FALSE;
    };
    INT_PTR r = RunBox(t, owner, s, [&](HWND dlg) {
        ownerEnabledWhileRunning = IsWindowEnabled(owner);
        EXPECT_TRUE(IsWindowVisible(dlg));
        // The second argument becomes the result of the modal run, here 4711.
        EndDialog(dlg, 4711);
    });
    EXPECT_EQ(r, 4711);
    EXPECT_FALSE(ownerEnabledWhileRunning);
    EXPECT_TRUE(ownerEnabledAtDestroy);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A missing template fails at once.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(31999), owner, nullptr, 0), -1);
}

TEST_F(DialogTest, NestedModalDialogsDisableEachOtherInTurn) {
    auto t = MakeTemplate();
    Script outer, inner;
    bool outerEnabledInside = true;
    INT_PTR innerResult = 0;
    INT_PTR r = RunBox(t, owner, outer, [&](HWND dlg) {
        // Inside this callback the parameter inner, the nested dialog's window, hides the Script
        // of the same name that is passed to RunBox.
        innerResult = RunBox(t, dlg, inner, [&](HWND inner) {
            outerEnabledInside = IsWindowEnabled(dlg);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EndDialog(inner, 2);
        });
        // The nested run has ended here while the outer one goes on, so its dialog must already
        // take input again.
        EXPECT_TRUE(IsWindowEnabled(dlg));
        EndDialog(dlg, 1);
    });
    EXPECT_EQ(innerResult, 2);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(outerEnabledInside);
}

TEST_F(DialogTest, TheFocusComesBackToItsControlWhenANestedDialogEnds) {
    // Disabling the outer dialog takes the focus away; its control gets it back, not the
    // first tab stop, and the inner dialog's own focus stays out of the outer one.
    auto t = MakeTemplate();
    Script outer, inner;
    HWND focusInside = nullptr, focusAfter = nullptr;
    RunBox(t, owner, outer, [&](HWND dlg) {
        // Cancel is chosen because it is not the first tab stop: a dialog that merely set its
        // initial focus again would land on kEdit and fail.
        SetFocus(Item(dlg, IDCANCEL));
        RunBox(t, dlg, inner, [&](HWND in) {
            focusInside = GetFocus();
            EXPECT_TRUE(IsChild(in, focusInside));
            EndDialog(in, 2);
        });
        focusAfter = GetFocus();
        EXPECT_EQ(focusAfter, Item(dlg, IDCANCEL));
        EndDialog(dlg, 1);
    });
    // Both handles start as null, so these checks show that both callbacks ran.
    EXPECT_NE(focusInside, nullptr);
    EXPECT_NE(focusAfter, nullptr);
}

// Enter, Escape and friends as the dialog's commands.
TEST_F(DialogTest, EnterAndEscapeSendTheDefaultButtonsOrCancelsCommand) {
    struct Case {
        const char* name;
        int focus;           // the control with the focus
        int key;             // Qt key
        int defId;           // DM_SETDEFID before the key (-1: keep the template's)
        bool disableDefault; // the default button is disabled
        int expected;        // WM_COMMAND id, 0 = none
    };
    const Case cases[] = {
        {"Enter in an edit: the template's default button", kEdit, Qt::Key_Return, -1, false, IDOK},
        {"keypad Enter likewise", kEdit, Qt::Key_Enter, -1, false, IDOK},
        {"Enter on a push button clicks it", kButton, Qt::Key_Return, -1, false, kButton},
        {"Enter after DM_SETDEFID", kEdit, Qt::Key_Return, kButton, false, kButton},
        {"Enter with a disabled default button does nothing", kEdit, Qt::Key_Return, -1, true, 0},
        {"Enter in an edit that wants it stays there", kMulti, Qt::Key_Return, -1, false, 0},
        {"Escape", kEdit, Qt::Key_Escape, -1, false, IDCANCEL},
        {"Escape in a multi-line edit", kMulti, Qt::Key_Escape, -1, false, IDCANCEL},
    };
    auto t = MakeTemplate();
    for (const Case& c : cases) {
        Script s;
        std::vector<int> commands;
        // Records each WM_COMMAND whatever its notification code, so this test relies on the test
        // edits sending none of their own. It handles nothing further, so the dialog stays open
        // until EndDialog below.
        s.on[WM_COMMAND] = [&](HWND, WPARAM w, LPARAM) -> INT_PTR {
            commands.push_back(LOWORD(w));
            return TRUE;
        };
        RunBox(t, owner, s, [&](HWND dlg) {
            // The default id and the disabled state are set before the focus moves, so the key
            // meets the finished state.
            if (c.defId >= 0) SendMessage(dlg, DM_SETDEFID, c.defId, 0);
            if (c.disableDefault) EnableWindow(Item(dlg, IDOK), FALSE);
            SetFocus(Item(dlg, c.focus));
            // The key goes to the Qt widget of the window that has the focus, so it takes the way
            // of a real key press through the dialog's keyboard handling.
            QTest::keyClick(Client(GetFocus()), Qt::Key(c.key));
            EndDialog(dlg, 0);
        });
        // With 0 expected the list stays empty: the key must give no command at all, not just a
        // different one.
        std::vector<int> want;
        if (c.expected) want.push_back(c.expected);
        EXPECT_EQ(commands, want) << c.name;
    }
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsSkippingHiddenAndDisabledOnes) {
    auto t = MakeTemplate();
    std::vector<int> forward, backward;
    RunBox(t, owner, Script{}, [&](HWND dlg) {
        SetFocus(Item(dlg, kEdit));
        // Six presses for six reachable stops: from kEdit through the button, the first radio
        // button, the multi-line edit, OK and Cancel, and round to kEdit again. kRadio2 lacks the
        // tab stop style, kDisabled is disabled and kHidden is not visible.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(Client(GetFocus()), Qt::Key_Tab);
            forward.push_back(GetDlgCtrlID(GetFocus()));
        }
        for (int i = 0; i < 6; ++i) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            QTest::keyClick(Client(GetFocus()), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(GetDlgCtrlID(GetFocus()));
        }
        EndDialog(dlg, 0);
    });
    EXPECT_EQ(forward, (std::vector<int>{kButton, kRadio1, kMulti, IDOK, IDCANCEL, kEdit}));
    EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK, kMulti, kRadio1, kButton, kEdit}));
}

TEST_F(DialogTest, TheDefaultButtonLookFollowsTheFocus) {
    auto t = MakeTemplate();
    struct Case {
        int focus;
        int defaultLook; // the one button with BS_DEFPUSHBUTTON
    };
    // A focused push button takes the look of the default button; an edit or a radio button gives
    // it back to OK, the template's default.
    const Case cases[] = {
        {kEdit, IDOK}, {kButton, kButton}, {IDCANCEL, IDCANCEL}, {kRadio1, IDOK}, {IDOK, IDOK}};
    RunBox(t, owner, Script{}, [&](HWND dlg) {
        // The answer holds the default id in its low word and DC_HASDEFID in its high word as the
        // sign that there is one.
        EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
        for (const Case& c : cases) {
            // TRUE as LPARAM says that WPARAM is the window to focus; with FALSE it would mean a
            // step to the next or previous control.
            SendMessage(dlg, WM_NEXTDLGCTL, WPARAM(Item(dlg, c.focus)), TRUE);
            std::vector<int> looks;
            // The cast gives the list a single element type, which the loop needs. The low four
            // bits of a button's style are its kind, and each match is collected, so two buttons
            // with the default look at once would fail the check.
            for (int id : {int(kButton), IDOK, IDCANCEL})
                if ((GetWindowLong(Item(dlg, id), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON) looks.push_back(id);
            EXPECT_EQ(looks, std::vector<int>{c.defaultLook}) << "focus on " << c.focus;
        }
        // DM_SETDEFID moves the default id and the look while no push button has the focus.
        SendMessage(dlg, WM_NEXTDLGCTL, WPARAM(Item(dlg, kEdit)), TRUE);
        SendMessage(dlg, DM_SETDEFID, kButton, 0);
        EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(kButton, DC_HASDEFID));
        EXPECT_EQ(GetWindowLong(Item(dlg, kButton), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
        // The old default button must lose the look as the new one gains it, or the dialog would
        // show two.
        EXPECT_EQ(GetWindowLong(Item(dlg, IDOK), GWL_STYLE) & 0xF, BS_PUSHBUTTON);
        EndDialog(dlg, 0);
    });
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndClickAutoRadioButtons) {
    auto t = MakeTemplate();
    std::vector<std::pair<int, int>> got; // focus, checked radio
    RunBox(t, owner, Script{}, [&](HWND dlg) {
        SetFocus(Item(dlg, kRadio1));
        // From kRadio1 the first Down reaches kRadio2, the second wraps to kRadio1, and Up wraps
        // backwards to kRadio2.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(Client(GetFocus()), k);
            // kRadio1 is asked first, so a reading of kRadio2 also proves that kRadio1 was
            // cleared.
            int checked = IsDlgButtonChecked(dlg, kRadio1)   ? kRadio1
                          : IsDlgButtonChecked(dlg, kRadio2) ? kRadio2
                                                             : 0;
            got.push_back({GetDlgCtrlID(GetFocus()), checked});
        }
        EndDialog(dlg, 0);
    });
    // The group is the two radio buttons (the disabled edit starts the next group): it wraps.
    EXPECT_EQ(got,
              (std::vector<std::pair<int, int>>{{kRadio2, kRadio2}, {kRadio1, kRadio1}, {kRadio2, kRadio2}}));
}

// Alt+N belongs to the label "&Name:", which cannot take the focus and passes it to the next
// control, kEdit. Alt+S belongs to "&Suchen", and a button's mnemonic clicks it.
TEST_F(DialogTest, MnemonicsFocusTheLabelledControlOrClickTheButton) {
    auto t = MakeTemplate();
    std::vector<int> commands;
    Script s;
    s.on[WM_COMMAND] = [&](HWND, WPARAM w, LPARAM) -> INT_PTR {
        if (HIWORD(w) == BN_CLICKED) commands.push_back(LOWORD(w));
        return TRUE;
    };
    HWND afterLabel = nullptr;
    RunBox(t, owner, s, [&](HWND dlg) {
        // Starts away from kEdit, so that finding the focus there shows the mnemonic moved it.
        SetFocus(Item(dlg, IDCANCEL));
        QTest::keyClick(Client(GetFocus()), Qt::Key_N, Qt::AltModifier);
        afterLabel = GetFocus();
        QTest::keyClick(Client(GetFocus()), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(afterLabel, Item(dlg, kEdit));
        EndDialog(dlg, 0);
    });
    EXPECT_EQ(commands, std::vector<int>{kButton});
}

TEST_F(DialogTest, DialogProcedureAnswersThroughTheMessageResult) {
    auto t = MakeTemplate();
    Script s;
    // Two ways of one procedure: for WPARAM 1 it leaves 42 in the message result and returns TRUE;
    // for other values it returns FALSE, and the default answer counts.
    s.on[WM_NOTIFY] = [](HWND dlg, WPARAM w, LPARAM) -> INT_PTR {
        if (w != 1) return FALSE;
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, 42);
        return TRUE;
    };
    s.on[WM_CTLCOLORDLG] = [](HWND, WPARAM, LPARAM) -> INT_PTR {
        return INT_PTR(GetStockObject(WHITE_BRUSH)); // answered directly, not through the result
    };
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, s.Proc(), 0);
    NMHDR nm{Item(dlg, kEdit), kEdit, 0};
    EXPECT_EQ(SendMessage(dlg, WM_NOTIFY, 1, LPARAM(&nm)), 42);
    // The 42 stored by the call before must not leak into this answer, which the procedure did not
    // handle.
    EXPECT_EQ(SendMessage(dlg, WM_NOTIFY, 2, LPARAM(&nm)), 0);
    EXPECT_EQ(SendMessage(dlg, WM_CTLCOLORDLG, 0, LPARAM(dlg)), LRESULT(GetStockObject(WHITE_BRUSH)));
    // WM_CLOSE becomes IDCANCEL (posted, as the system does).
    std::vector<int> commands;
    // Added while the dialog is already open: the procedure looks its handlers up in the script
    // for each message, so the script must outlive the dialog.
    s.on[WM_COMMAND] = [&](HWND, WPARAM w, LPARAM) -> INT_PTR {
        commands.push_back(LOWORD(w));
        return TRUE;
    };
    SendMessage(dlg, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
    // The handler just records the command, and nothing else closes the window: WM_CLOSE asks, the
    // dialog's own code decides.
    EXPECT_TRUE(IsWindow(dlg));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ChildDialogsArePanelsInTheOuterTabOrder) {
    static const platform::res::DialogItem pageItems[] = {
        {"DlgTestEdit", "", 0, 201, kChild | WS_TABSTOP, 0, 5, 5, 60, 12, 0},
        {"DlgTestEdit", "", 0, 202, kChild | WS_TABSTOP, 0, 5, 20, 60, 12, 0},
    };
    platform::res::DialogTemplate page{};
    page.id = 9002;
    // WS_CAPTION is put in on purpose: the checks below expect creation to drop it for a
    // DS_CONTROL page and to add WS_EX_CONTROLPARENT, which lets Tab enter the panel.
    page.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CAPTION | WS_SYSMENU;
    page.cx = 100;
    page.cy = 40;
    page.className = "";
    page.caption = "";
    page.fontPointSize = 9;
    page.fontFace = "Segoe UI";
    page.items = pageItems;
    page.itemCount = 2;
    std::vector<int> order;
    RunBox(MakeTemplate(), owner, Script{}, [&](HWND dlg) {
        HWND panel = CreateDialogIndirectParam(nullptr, &page, dlg, nullptr, 0);
        ASSERT_TRUE(panel);
        EXPECT_EQ(GetParent(panel), dlg);
        EXPECT_FALSE(GetWindowLong(panel, GWL_STYLE) & WS_CAPTION);
        EXPECT_TRUE(GetWindowLong(panel, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        // The panel was made last, so it comes after Cancel in the tab order.
        ShowWindow(panel, SW_SHOW);
        SetFocus(Item(dlg, IDCANCEL));
        // From Cancel, the last control of the outer dialog, Tab enters the panel's 201 and 202
        // and then wraps to the outer kEdit. The panel window itself is no stop.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(Client(GetFocus()), Qt::Key_Tab);
            order.push_back(GetDlgCtrlID(GetFocus()));
        }
        EndDialog(dlg, 0);
    });
    EXPECT_EQ(order, (std::vector<int>{201, 202, kEdit}));
}

TEST_F(DialogTest, ItemHelpersReadAndWriteTexts) {
    auto t = MakeTemplate();
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, nullptr, 0);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // The limits lie at both ends of 32 bits: 4294967295 is the largest UINT and one more fails,
    // while 2147483648 is one above the largest signed value. Spaces around a number are accepted,
    // trailing letters are not.
    const Case cases[] = {{"42", TRUE, 42, TRUE},
                          {" -7 ", TRUE, UINT(-7), TRUE},
                          {"-7", FALSE, 0, FALSE},
                          {"12a", TRUE, 0, FALSE},
                          {"", TRUE, 0, FALSE},
                          {"4294967295", FALSE, 4294967295u, TRUE},
                          {"4294967296", FALSE, 0, FALSE},
                          {"2147483648", TRUE, 0, FALSE}};
    for (const Case& c : cases) {
        SetDlgItemText(dlg, kEdit, c.text);
        // 2 is neither TRUE nor FALSE, so the check below fails if the call leaves the flag
        // unwritten.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // The value is passed as a UINT and TRUE has it read as signed; read as unsigned, it would
    // come out as 4294967284.
    SetDlgItemInt(dlg, kEdit, UINT(-12), TRUE);
    char text[16];
    GetDlgItemText(dlg, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    // For an unknown id the buffer must be emptied as well, or the "-12" from the call above would
    // pass for that control's text.
    EXPECT_EQ(GetDlgItemText(dlg, 9999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    CheckRadioButton(dlg, kRadio1, kRadio2, kRadio2);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), UINT(BST_CHECKED));
    // Unlike CheckRadioButton, this sets the state of the one button named.
    CheckDlgButton(dlg, kRadio1, BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(dlg, kRadio1, BM_GETCHECK, 0, 0), BST_CHECKED);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, TheDemonstrationDialogOpensWhateverControlsExist) {
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_DEMO), owner, nullptr, 0);
    ASSERT_TRUE(dlg);
    char caption[64];
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Steuerelemente");
    // The size of the demonstration template in dialog units, repeated here; a change of the
    // template's size has to be made here too. Mapping it with the dialog's own units makes the
    // check independent of the font's pixel size.
    RECT rc{0, 0, 420, 236};
    MapDialogRect(dlg, &rc);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, rc.right);
    EXPECT_EQ(client.bottom, rc.bottom);
    DestroyWindow(dlg);
}

} // namespace

namespace {

// The same rules with the program's own push buttons and check boxes.
TEST_F(DialogTest, RealButtonsTakeTheDefaultLookAndAnswerEnter) {
    std::vector<int> commands;
    Script s;
    s.on[WM_COMMAND] = [&](HWND, WPARAM w, LPARAM) -> INT_PTR {
        if (HIWORD(w) == BN_CLICKED) commands.push_back(LOWORD(w)); // not the edits' notifications
        return TRUE;
    };
    // Masks out the button's kind, which changes between BS_PUSHBUTTON and BS_DEFPUSHBUTTON as the
    // default look moves.
    auto kind = [](HWND dlg, int id) { return GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE) & 0xF; };
    const platform::res::DialogTemplate* demo = platform::res::FindDialog(IDD_DEMO);
    ASSERT_TRUE(demo);
    RunBox(*demo, owner, s, [&](HWND dlg) {
        EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
        // Plain SetFocus is used here in place of WM_NEXTDLGCTL, so the look has to follow from
        // the focus change alone.
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        EXPECT_EQ(kind(dlg, IDCANCEL), BS_DEFPUSHBUTTON);
        EXPECT_EQ(kind(dlg, IDOK), BS_PUSHBUTTON);
        // Enter clicks the focused Cancel button. The script merely records the click, so the
        // dialog stays open for the keys that follow.
        QTest::keyClick(Client(GetFocus()), Qt::Key_Return);
        // A check box is no push button, so the default look goes back to OK, and Enter now gives
        // IDOK although the check box has the focus.
        SetFocus(GetDlgItem(dlg, IDC_DEMO_CHECK));
        EXPECT_EQ(kind(dlg, IDCANCEL), BS_PUSHBUTTON);
        EXPECT_EQ(kind(dlg, IDOK), BS_DEFPUSHBUTTON);
        QTest::keyClick(Client(GetFocus()), Qt::Key_Return);
        QTest::keyClick(Client(GetFocus()), Qt::Key_Escape);
        EndDialog(dlg, 0);
    });
    // One command for each key in turn: Enter on Cancel, Enter on the check box, Escape. The last
    // two pass the BN_CLICKED filter as well, because that code is 0.
    EXPECT_EQ(commands, (std::vector<int>{IDCANCEL, IDOK, IDCANCEL}));
}

} // namespace
