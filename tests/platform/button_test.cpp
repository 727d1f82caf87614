// The "Button" class driven through Qt events: clicks and keys, check states of every kind,
// radio groups, dialog codes, owner drawing and the colours asked from the parent.
#include "platform/win/gdi/gdi.h"
#include "wintest.h"

#include <QImage>
#include <QMouseEvent>

using namespace wintest;

namespace {

// Shared by the parent window's procedure and the tests: a test sets brush and ownerFill to choose
// the answers, and the procedure fills in the rest.
struct Parent {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // Copies for checking the fields later; the hDC in them is valid only while WM_DRAWITEM is
    // handled.
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<HWND> colourAsked; // the control of each WM_CTLCOLOR* message
    UINT colourMessage = 0;
    // While this is null, colour requests are recorded but get no answer from the test.
    HBRUSH brush = nullptr;
    COLORREF ownerFill = RGB(255, 0, 0);
};

class ButtonTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0,
                         [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                             switch (m) {
                             case WM_COMMAND:
                                 // The low word of wParam is the control's id, the high word the
                                 // notification code; lParam is the control's handle.
                                 parent.commands.push_back({w, l});
                                 return 0;
                             case WM_DRAWITEM: {
                                 auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
                                 parent.drawn.push_back(*d);
                                 HBRUSH b = CreateSolidBrush(parent.ownerFill);
                                 // Fills the whole item, so a test can tell from the pixels where
                                 // the parent painted.
                                 FillRect(d->hDC, &d->rcItem, b);
                                 DeleteObject(b);
                                 return TRUE;
                             }
                             case WM_CTLCOLORBTN:
                             case WM_CTLCOLORSTATIC:
                                 parent.colourAsked.push_back(reinterpret_cast<HWND>(l));
                                 parent.colourMessage = m;
                                 if (!parent.brush) return std::nullopt;
                                 // Text colour and background mode are set on the control's own DC
                                 // before the brush is returned, so they apply to what the control
                                 // draws next.
                                 SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
                                 SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
                                 return reinterpret_cast<LRESULT>(parent.brush);
                             }
                             return std::nullopt;
                         });
        Pump();
    }
    void TearDown() override {
        WinTest::TearDown();
        // Deleted after the base teardown, because the parent's procedure hands this brush out for
        // as long as it gets colour messages.
        if (parent.brush) DeleteObject(parent.brush);
    }
    // The rectangle is in the parent's client coordinates with right and bottom exclusive: {10,
    // 10, 110, 30} makes a button of 100 by 20. For a child window the menu argument carries the
    // control id.
    HWND Button(const char* text, DWORD style, RECT r, int id) {
        HWND h =
            CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, top, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    // Both points are relative to the button, not to the parent.
    static void Click(HWND h, QPoint at = QPoint(5, 5), QPoint releaseAt = QPoint(5, 5)) {
        QTest::mousePress(Client(h), Qt::LeftButton, {}, at);
        if (releaseAt != at) QTest::mouseMove(Client(h), releaseAt);
        QTest::mouseRelease(Client(h), Qt::LeftButton, {}, releaseAt);
    }
    // Renders the parent with its children at once, so pixel positions are the parent's. Some
    // tests call it only to force a paint, which is what makes the button send its drawing and
    // colour messages.
    QImage Grab() { return platform::win::FrameWidgetOf(top)->grab().toImage(); }
    HWND top = nullptr;
    Parent parent;
};

TEST_F(ButtonTest, AClickSendsItsMessagesInOrder) {
    HWND b = Button("&Ja", BS_AUTOCHECKBOX, {10, 10, 110, 30}, 101);
    // Created after the button, so the messages of its creation aren't in the record.
    Recorder rec;
    Click(b);
    // The order matters to a parent's handler: when BN_CLICKED arrives, the capture is already
    // released and the new check state already set, so the handler can read it with BM_GETCHECK.
    EXPECT_TRUE(Sequence(
        rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED, WM_SETFOCUS, BM_SETCHECK, WM_COMMAND}),
        {
            {b, WM_LBUTTONDOWN},
            {b, WM_SETFOCUS},
            {b, WM_LBUTTONUP},
            {b, WM_CAPTURECHANGED, false, 0, 0},
            {b, BM_SETCHECK, false, BST_CHECKED},
            {top, WM_COMMAND, false, MAKEWPARAM(101, BN_CLICKED), LPARAM(b)},
        }));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, ReleasingOutsideDoesNotClick) {
    HWND b = Button("OK", BS_PUSHBUTTON, {10, 10, 110, 30}, 1);
    QTest::mousePress(Client(b), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetCapture(), b);
    // The button is 100 pixels wide, so x = 150 is outside. It still hears of the move because it
    // holds the capture, and it must come up without giving the capture away.
    QTest::mouseMove(Client(b), QPoint(150, 5));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "shown up while the mouse is outside";
    // Coming back inside with the mouse button still down presses it again.
    QTest::mouseMove(Client(b), QPoint(6, 6));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    QTest::mouseMove(Client(b), QPoint(150, 5));
    QTest::mouseRelease(Client(b), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, ClicksMoveTheCheckStateOfEachKind) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> afterClicks;
    };
    // Only the AUTO kinds move their own state; the others just notify and leave the check to the
    // parent. BS_AUTO3STATE goes round 0, 1, 2, 0, so its fourth click gives 1 again. A second
    // click on a BS_AUTORADIOBUTTON leaves it at 1, since clicking never unchecks it.
    const Case cases[] = {
        {BS_PUSHBUTTON, {0, 0}},      {BS_CHECKBOX, {0, 0}},         {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_3STATE, {0, 0}},          {BS_AUTO3STATE, {1, 2, 0, 1}}, {BS_RADIOBUTTON, {0, 0}},
        {BS_AUTORADIOBUTTON, {1, 1}},
    };
    int id = 200;
    for (const Case& c : cases) {
        // WS_GROUP puts each button into a group of its own, so no other radio button can
        // influence the result.
        HWND b = Button("x", c.style | WS_GROUP, {10, 10, 110, 30}, ++id);
        parent.commands.clear();
        for (size_t i = 0; i < c.afterClicks.size(); ++i) {
            Click(b);
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.afterClicks[i])
                << "style " << c.style << " click " << i;
        }
        EXPECT_EQ(parent.commands.size(), c.afterClicks.size()) << "every click notifies, style " << c.style;
        // The next kind is created at the same place, so this one has to go first.
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, SetCheckKeepsToTheKindsStates) {
    struct Case {
        DWORD style;
        WPARAM set;
        LRESULT got;
    };
    // A value beyond the kind's range is brought down to its highest state: BST_INDETERMINATE (2)
    // becomes BST_CHECKED (1) on a check box, and 7 becomes 2 on a three-state one. Push and
    // owner-drawn buttons have no check state and stay at 0.
    const Case cases[] = {
        {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},   {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {BS_AUTO3STATE, 7, BST_INDETERMINATE},           {BS_PUSHBUTTON, BST_CHECKED, 0},
        {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},  {BS_OWNERDRAW, BST_CHECKED, 0},
        {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        HWND b = Button("x", c.style, {10, 10, 110, 30}, 5);
        SendMessage(b, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.got) << "style " << c.style;
        DestroyWindow(b);
    }
    // Created without WS_TABSTOP, so the style bit seen below can only come from BM_SETCHECK. This
    // way the Tab key reaches a radio group at its checked button.
    HWND radio = Button("r", BS_AUTORADIOBUTTON, {10, 10, 110, 30}, 6);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetWindowLong(radio, GWL_STYLE) & WS_TABSTOP) << "a checked radio button is a tab stop";
    SendMessage(radio, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(GetWindowLong(radio, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheirGroupOnly) {
    // A group starts at a control with WS_GROUP and runs up to the next one that has it: a, b and
    // c belong together, while d starts another group.
    HWND a = Button("a", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 100, 30}, 11);
    HWND b = Button("b", BS_AUTORADIOBUTTON, {10, 40, 100, 60}, 12);
    HWND c = Button("c", BS_AUTORADIOBUTTON, {10, 70, 100, 90}, 13);
    HWND d = Button("d", BS_AUTORADIOBUTTON | WS_GROUP, {10, 100, 100, 120}, 14);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    // Clicks the last member of the group, so the search for the others has to go backwards to
    // reach a.
    Click(c);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), BST_CHECKED) << "the next group is left alone";
    // The opposite direction: from the first member on to the last.
    Click(a);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, TheCheckedRadioDotIsRound) {
    // The button is 23 pixels high, so the circle starts at 10 + (23 - 13) / 2 = 15, and its
    // centre is at (10 + 6, 15 + 6) = (16, 21).
    HWND r = Button("", BS_AUTORADIOBUTTON, {10, 10, 110, 33}, 15); // the 13-pixel circle at 10, 15
    SendMessage(r, BM_SETCHECK, BST_CHECKED, 0);
    QImage img = Grab();
    const QRgb mark = qRgb(0, 0, 0);
    EXPECT_EQ(img.pixel(16, 21), mark) << "the centre";
    EXPECT_EQ(img.pixel(13, 21), mark) << "the left edge of the dot";
    // The dot's box runs from (13, 18) to (19, 24). A filled square would pass the two checks
    // above, and only the clear corners show that the dot is round.
    EXPECT_NE(img.pixel(13, 18), mark) << "a corner of the dot's box stays clear";
    EXPECT_NE(img.pixel(19, 24), mark) << "the opposite corner too";
}

TEST_F(ButtonTest, SpaceKeyClicksOnRelease) {
    HWND b = Button("OK", BS_PUSHBUTTON, {10, 10, 110, 30}, 21);
    SetFocus(b);
    QTest::keyPress(Client(b), Qt::Key_Space);
    // Compared as a whole, without a mask: the key press must show the pushed look and the focus,
    // and nothing else.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    EXPECT_TRUE(parent.commands.empty()) << "nothing until the key goes up";
    QTest::keyRelease(Client(b), Qt::Key_Space);
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].first, MAKEWPARAM(21, BN_CLICKED));
    // Losing the focus while the key is down cancels the press.
    HWND other = Button("x", BS_PUSHBUTTON, {10, 40, 110, 60}, 22);
    SetFocus(b);
    QTest::keyPress(Client(b), Qt::Key_Space);
    SetFocus(other);
    QTest::keyRelease(Client(other), Qt::Key_Space);
    // Still the one click from the first part: b lost its press with the focus, and the other
    // button got a release without a press of its own.
    EXPECT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 0);
}

TEST_F(ButtonTest, BmClickAndDoubleClicks) {
    HWND b = Button("OK", BS_PUSHBUTTON, {10, 10, 110, 30}, 31);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(parent.commands.size(), 1u);
    EnableWindow(b, FALSE);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(parent.commands.size(), 1u) << "a disabled button is not clicked";

    struct Case {
        DWORD style;
        std::vector<WORD> codes; // notifications of press, release, double click, release
    };
    // A plain push button takes the second press as an ordinary one, so it clicks twice. With
    // BS_NOTIFY the first press also reports the focus, and the double click is reported when
    // pressed, so the release after it sends nothing more. BS_OWNERDRAW reports double clicks
    // without BS_NOTIFY, but not the focus.
    const Case cases[] = {
        {BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}},
        {BS_PUSHBUTTON | BS_NOTIFY, {BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED}},
        {BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}},
    };
    for (const Case& c : cases) {
        HWND h = Button("x", c.style, {10, 40, 110, 60}, 32);
        parent.commands.clear();
        // Qt's order for a double click: press, release, double click, release.
        QWidget* w = Client(h);
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
        // Built by hand so that just this one event is sent between the two releases, and the
        // codes can be matched to the four steps.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &dbl);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
        std::vector<WORD> got;
        // The high word holds the notification code; the id in the low word is the same for all of
        // them.
        for (auto& cmd : parent.commands) got.push_back(HIWORD(cmd.first));
        EXPECT_EQ(got, c.codes) << "style " << c.style;
        DestroyWindow(h);
    }
}

TEST_F(ButtonTest, DialogCodesAndStyleSwitching) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    // A dialog uses these codes to find its default button and to treat radio buttons as such. A
    // group box answers as static, since it takes no input.
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTO3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const Case& c : cases) {
        HWND b = Button("x", c.style, {10, 10, 110, 30}, 41);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(b);
    }
    // BM_SETSTYLE replaces the low word: the dialog makes a button the default and back, and the
    // control converter makes a centred push button owner-drawn keeping its other bits.
    HWND b = Button("OK", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, {10, 10, 110, 30}, 42);
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // BS_CENTER is gone, because the message carried only BS_DEFPUSHBUTTON and the low word is
    // replaced as a whole. WS_TABSTOP lies in the high word and survives.
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0xFFFF, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
    // BS_CENTER has to be sent along here, or it would be lost with the old low word.
    SendMessage(b, BM_SETSTYLE, BS_CENTER | BS_OWNERDRAW, TRUE);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0xFFFF, BS_CENTER | BS_OWNERDRAW);
    // The parent is asked to draw only when the button paints, so a paint is forced before the
    // check.
    Grab();
    ASSERT_FALSE(parent.drawn.empty()) << "now drawn by the parent";
}

TEST_F(ButtonTest, OwnerDrawnButtonsGetAFullDrawItemStruct) {
    HWND b = Button("Rechnung", BS_OWNERDRAW, {20, 30, 120, 60}, 51);
    Grab();
    ASSERT_FALSE(parent.drawn.empty());
    DRAWITEMSTRUCT d = parent.drawn.back();
    EXPECT_EQ(d.CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(d.CtlID, 51u);
    EXPECT_EQ(d.itemID, 0u);
    EXPECT_EQ(d.hwndItem, b);
    EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(d.itemState, 0u);
    // rcItem is relative to the button: {20, 30, 120, 60} in the parent becomes a box of 100 by 30
    // at the origin.
    RECT want{0, 0, 100, 30};
    EXPECT_TRUE(EqualRect(&d.rcItem, &want));
    // The DC paints into the button: the parent's red fill shows at the button's place only.
    QImage img = Grab();
    // x = 25 lies inside the button, which starts at 20; x = 15 is just left of it and must not be
    // red.
    EXPECT_EQ(img.pixel(25, 35), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(15, 35), qRgb(255, 0, 0));

    struct Step {
        std::function<void()> act;
        UINT action;
        UINT state;
    };
    // The steps build on each other, each starting from the state the last one left. The action
    // names what changed, while the state describes the button afterwards: the focus set in the
    // third step is gone in the fourth, so only ODS_DISABLED remains.
    const Step steps[] = {
        {[&] { SendMessage(b, BM_SETSTATE, TRUE, 0); }, ODA_SELECT, ODS_SELECTED},
        {[&] { SendMessage(b, BM_SETSTATE, FALSE, 0); }, ODA_SELECT, 0},
        {[&] { SetFocus(b); }, ODA_FOCUS, ODS_FOCUS},
        // Disabling the focused button takes the focus away.
        {[&] { EnableWindow(b, FALSE); }, ODA_FOCUS, ODS_DISABLED},
    };
    for (const Step& s : steps) {
        // Cleared before each step, so that the last entry belongs to this step and not to an
        // earlier one.
        parent.drawn.clear();
        s.act();
        Grab();
        ASSERT_FALSE(parent.drawn.empty());
        EXPECT_EQ(parent.drawn.back().itemAction, s.action);
        EXPECT_EQ(parent.drawn.back().itemState, s.state);
    }
}

TEST_F(ButtonTest, ColoursComeFromTheParent) {
    parent.brush = CreateSolidBrush(RGB(0, 200, 0));
    struct Case {
        DWORD style;
        UINT message;
        bool parentBackground; // the answered brush shows
    };
    // Every kind asks the parent, but not every kind shows the answer at the tested point: a push
    // button paints its own face, an owner-drawn one is covered by the parent's red fill, and a
    // group box leaves its inside unpainted.
    const Case cases[] = {
        {BS_PUSHBUTTON, WM_CTLCOLORBTN, false},     {BS_OWNERDRAW, WM_CTLCOLORBTN, false},
        {BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC, true}, {BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC, true},
        {BS_GROUPBOX, WM_CTLCOLORSTATIC, false},
    };
    for (const Case& c : cases) {
        HWND b = Button("", c.style, {10, 10, 110, 40}, 61);
        parent.colourAsked.clear();
        parent.ownerFill = RGB(255, 0, 0);
        QImage img = Grab();
        ASSERT_FALSE(parent.colourAsked.empty()) << "style " << c.style;
        EXPECT_EQ(parent.colourAsked[0], b);
        EXPECT_EQ(parent.colourMessage, c.message) << "style " << c.style;
        // The point is near the right end of the button and the caption is empty, so no text or
        // check mark can cover the background. Comparing with the flag also tests that the brush
        // doesn't show where it shouldn't.
        EXPECT_EQ(img.pixel(100, 25) == qRgb(0, 200, 0), c.parentBackground) << "style " << c.style;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, CheckBoxTextUsesTheParentsTextColour) {
    parent.brush = CreateSolidBrush(RGB(255, 255, 255));
    HWND b = Button("MMMMMMMM", BS_AUTOCHECKBOX, {10, 10, 210, 40}, 71);
    // Large and bold, so that the strokes have pixels in the full text colour; on thin strokes
    // smoothing could leave only mixed tones.
    HFONT big = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    SendMessage(b, WM_SETFONT, WPARAM(big), TRUE);
    // Leaves out the first 20 pixels of the button, where the check square is, since its dark
    // lines would count as black text.
    QImage img = Grab().copy(10 + 20, 10, 180, 30);
    bool blue = false, black = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            // Smoothed edges mix blue with the white background and count as neither colour.
            // Near-black pixels would mean that the text colour set by the parent was ignored.
            blue |= qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
            black |= qBlue(p) < 40 && qRed(p) < 40 && qGreen(p) < 40;
        }
    EXPECT_TRUE(blue);
    EXPECT_FALSE(black);
    // The control goes before its font, because WM_SETFONT doesn't pass ownership and the control
    // may use the font as long as it exists.
    DestroyWindow(b);
    DeleteObject(big);
}

} // namespace

namespace {

// The bounding box of the parent's blue text pixels inside `area` of the image.
QRect TextBox(const QImage& img, QRect area) {
    // Starts as a null rectangle, which uniting ignores, so the first hit alone sets the box.
    // Without any hit it stays empty, and the caller has to check for that.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb p = img.pixel(x, y);
            // Looser limits than in the test above, so that partly smoothed pixels at the edge of
            // the letters still count towards the box.
            if (qBlue(p) > 180 && qRed(p) < 120 && qGreen(p) < 120) box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(ButtonTest, CaptionFollowsTheAlignmentBits) {
    parent.brush = CreateSolidBrush(RGB(255, 255, 255));
    HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    struct Case {
        DWORD style;
        int h; // -1 left, 0 centre, 1 right
        int v; // -1 top, 0 middle, 1 bottom
    };
    // Without alignment bits a check box puts its caption left and in the middle, so the first and
    // the last case expect the same place.
    const Case cases[] = {
        {0, -1, 0},
        {BS_RIGHT, 1, 0},
        {BS_CENTER, 0, 0},
        {BS_TOP, -1, -1},
        {BS_BOTTOM | BS_RIGHT, 1, 1},
        {BS_VCENTER | BS_LEFT, -1, 0},
    };
    const QRect area(10, 10, 300, 80); // the check box; its text area starts 17 pixels in
    for (const Case& c : cases) {
        // QRect's right() and bottom() are the last pixels inside, 309 and 89 here, while RECT's
        // are exclusive, hence the + 1.
        HWND b = Button("Wwww", BS_CHECKBOX | c.style,
                        {area.left(), area.top(), area.right() + 1, area.bottom() + 1}, 81);
        SendMessage(b, WM_SETFONT, WPARAM(font), TRUE);
        // The search skips the check square too, so only the caption can decide the box.
        QRect box = TextBox(Grab(), area.adjusted(17, 0, 0, 0));
        ASSERT_FALSE(box.isEmpty()) << "style " << c.style;
        int left = box.left() - (area.left() + 17), right = area.right() - box.right();
        int top = box.top() - area.top(), bottom = area.bottom() - box.bottom();
        // How far the text is from where the bits put it: an edge, or the middle.
        int hOff = c.h < 0 ? left : c.h > 0 ? right : std::abs(left - right) / 2;
        int vOff = c.v < 0 ? top : c.v > 0 ? bottom : std::abs(top - bottom) / 2;
        EXPECT_LT(hOff, 5) << "style " << c.style << " left " << left << " right " << right;
        // Some slack is needed because the box covers the inked pixels, not the text line: "Wwww"
        // has no descenders, so even at the bottom a gap stays below it.
        EXPECT_LT(vOff, 6) << "style " << c.style << " top " << top << " bottom " << bottom;
        DestroyWindow(b);
    }
    DeleteObject(font);
}

} // namespace
