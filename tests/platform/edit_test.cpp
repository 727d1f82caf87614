// The "Edit" class: typing through the window procedure chain, notifications, 1252 texts with CR LF,
// limits and styles, selection and lines, clipboard, colours and dialog codes.
#include "wintest.h"

#include "platform/win/gdi/gdi.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace wintest;

namespace {

// Each test gets its own visible popup as parent; the edits are its children, and it is the window
// that receives their notifications.
class EditTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 500, 400});
        Pump();
    }
    // The default id 7 is what the tests expect in the low word of WM_COMMAND. Pumping lets
    // pending events finish before a test starts recording.
    HWND Make(DWORD style, const char* text = "", int id = 7) {
        HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200,
                                60, top, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    // The Qt widget behind the edit's client area. Keys are sent to it, not to the HWND, so tests
    // cover the whole way from Qt input to window messages.
    static QWidget* Field(HWND edit) { return Client(edit)->focusProxy(); }
    static std::string Text(HWND h) {
        char buf[512] = {};
        // The size includes the terminating null, so texts beyond 511 bytes would be compared cut
        // off.
        GetWindowText(h, buf, sizeof buf);
        return buf;
    }
    static void Type(HWND edit, const QString& keys) {
        // toLatin1 yields 0 for characters outside Latin-1, so keys should hold Latin-1 characters
        // only.
        for (QChar c : keys) QTest::keyClick(Field(edit), c.toLatin1());
    }
    static void Key(HWND edit, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(Field(edit), key, mods);
    }
    // The notification codes the parent received from `edit`.
    std::vector<UINT> Codes(const Recorder& rec, HWND edit) const {
        std::vector<UINT> out;
        // The high word of WPARAM is the notification code and LPARAM the control's handle.
        // Checking the handle keeps two edits under the same parent apart.
        for (const Row& r : rec.Only({WM_COMMAND}))
            if (r.hwnd == top && HWND(r.l) == edit) out.push_back(HIWORD(r.w));
        return out;
    }
    HWND top = nullptr;
};

TEST_F(EditTest, TypingPassesTheWindowProcedureAndNotifiesTheParent) {
    HWND e = Make(ES_AUTOHSCROLL);
    SetFocus(e);
    Recorder rec;
    Type(e, "a");
    // WM_KEYDOWN carries the virtual key 'A' and WM_CHAR the character 'a'. The parent hears
    // EN_UPDATE before EN_CHANGE, and both only after the character message.
    EXPECT_TRUE(Sequence(rec.Only({WM_KEYDOWN, WM_CHAR, WM_COMMAND}),
                         {{e, WM_KEYDOWN, false, 'A'},
                          {e, WM_CHAR, false, 'a'},
                          {top, WM_COMMAND, false, MAKEWPARAM(7, EN_UPDATE), LPARAM(e)},
                          {top, WM_COMMAND, false, MAKEWPARAM(7, EN_CHANGE), LPARAM(e)}}));
    EXPECT_EQ(Text(e), "a");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, SetTextNotifiesOnlyForSingleLineEditsAndClearsTheModifyFlag) {
    struct Case {
        DWORD style;
        std::vector<UINT> codes;
    };
    for (const Case& c : {Case{ES_AUTOHSCROLL, {EN_UPDATE, EN_CHANGE}}, Case{ES_MULTILINE, {}}}) {
        HWND e = Make(c.style);
        // Set first, because a flag that was clear from the start would prove nothing about
        // SetWindowText.
        SendMessage(e, EM_SETMODIFY, TRUE, 0);
        Recorder rec;
        SetWindowText(e, "neu");
        EXPECT_EQ(Codes(rec, e), c.codes) << c.style;
        EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
        DestroyWindow(e);
    }
}

TEST_F(EditTest, SubclassThatSwallowsCharactersStopsThem) {
    HWND e = Make(ES_AUTOHSCROLL);
    // A lambda that converts to a plain function pointer cannot capture, so the previous procedure
    // is kept in a static.
    static WNDPROC old = nullptr;
    old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_CHAR && w == 'x') return 0;
            if (m == WM_KEYDOWN && w == VK_HOME) return 0;
            return CallWindowProc(old, h, m, w, l);
        })));
    SetFocus(e);
    Type(e, "axb");
    Key(e, Qt::Key_Home); // swallowed: the caret stays at the end
    Type(e, "c");
    // Had Home got through, the caret would have moved to the front and the result would be "cab".
    EXPECT_EQ(Text(e), "abc");
}

TEST_F(EditTest, TextRoundTripsIn1252WithLineBreaks) {
    struct Case {
        DWORD style;
        const char* text;
    };
    // The literals are split after \xDF because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    for (const Case& c : {Case{ES_AUTOHSCROLL, "Gr\xF6\xDF"
                                               "e \x80 \xC4\xD6\xDC\xE4\xF6\xFC\xA0!"},
                          Case{ES_MULTILINE, "Stra\xDF"
                                             "e 1\r\n\r\n\xC4rger\r\n"}}) {
        HWND e = Make(c.style, c.text);
        EXPECT_EQ(Text(e), c.text);
        // The length counts bytes, with CR and LF as one each: the second text has 8 + 4 + 5 + 2 =
        // 19.
        EXPECT_EQ(GetWindowTextLength(e), int(strlen(c.text)));
        DestroyWindow(e);
    }
    // A lone CR is a line break too.
    HWND m = Make(ES_MULTILINE, "a\rb");
    EXPECT_EQ(Text(m), "a\r\nb");
}

TEST_F(EditTest, LinesAndSelectionCountCrLfAsTwoCharacters) {
    // Offsets used below: "eins" starts at 0 with its CR LF at 4 and 5, "zwei" at 6 with its CR LF
    // at 10 and 11, "drei" at 12.
    HWND e = Make(ES_MULTILINE | ES_WANTRETURN, "eins\r\nzwei\r\ndrei");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 6);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 12);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
    // EM_LINELENGTH takes a character position, not a line number: 7 lies in "zwei", whose 4
    // characters are counted without the line break.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 7, 0), 4);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 13, 0), 2);
    // EM_GETLINE reads the buffer's capacity from its first WORD and adds no terminating null.
    // Announcing 15 of the 16 zeroed bytes leaves a null at the end for the string comparison.
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = 15;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, LPARAM(line)), 4);
    EXPECT_STREQ(line, "zwei");

    SendMessage(e, EM_SETSEL, 6, 12); // "zwei\r\n"
    DWORD start = 0, end = 0;
    SendMessage(e, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 12u);
    Recorder rec;
    // Six characters give way to three, so the text shrinks from 16 to 13, the end expected after
    // selecting everything. Unlike SetWindowText, this message does notify the parent of a
    // multi-line edit.
    SendMessage(e, EM_REPLACESEL, TRUE, LPARAM("2\r\n"));
    EXPECT_EQ(Text(e), "eins\r\n2\r\ndrei");
    EXPECT_EQ(Codes(rec, e), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(end, 13u);
}

TEST_F(EditTest, EditingKeysReachTheQtWidgetThroughKeyDown) {
    HWND e = Make(ES_AUTOHSCROLL, "abcd");
    SetFocus(e);
    // From the end at 4, Left moves the caret to 3 and Shift+Left extends to 2, which selects "c".
    // Delete removes it and leaves the caret at 2, so Backspace then takes "b".
    SendMessage(e, EM_SETSEL, 4, 4);
    Key(e, Qt::Key_Left);
    Key(e, Qt::Key_Left, Qt::ShiftModifier);
    DWORD start = 0, end = 0;
    SendMessage(e, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 3u);
    Key(e, Qt::Key_Delete);
    EXPECT_EQ(Text(e), "abd");
    Key(e, Qt::Key_Backspace);
    EXPECT_EQ(Text(e), "ad");
    Key(e, Qt::Key_End);
    Type(e, "x");
    EXPECT_EQ(Text(e), "adx");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    // Undo takes back the typed "x" alone; the earlier deletions stay.
    SendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "ad");
}

TEST_F(EditTest, StylesFilterTypedCharacters) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {ES_NUMBER | ES_AUTOHSCROLL, "1a2-3", "123"},
        {ES_UPPERCASE | ES_AUTOHSCROLL, "ab", "AB"},
        {ES_LOWERCASE | ES_AUTOHSCROLL, "AB", "ab"},
        {ES_READONLY | ES_AUTOHSCROLL, "ab", ""},
    };
    for (const Case& c : cases) {
        HWND e = Make(c.style);
        SetFocus(e);
        // Filtered keys are dropped one at a time, not the whole input: "1a2-3" keeps its three
        // digits.
        Type(e, c.typed);
        EXPECT_EQ(Text(e), c.expected) << c.style;
        DestroyWindow(e);
    }
    // Umlauts follow the 1252 case table.
    HWND up = Make(ES_UPPERCASE | ES_AUTOHSCROLL);
    // This text arrives by message instead of by key, so the case conversion has to cover
    // replacement too: 0xE4 becomes 0xC4.
    SendMessage(up, EM_REPLACESEL, 0, LPARAM("\xE4\xF6\xFC"));
    EXPECT_EQ(Text(up), "\xC4\xD6\xDC");
}

TEST_F(EditTest, TextLimitStopsTypingAndReplacingButNotSetText) {
    HWND e = Make(ES_AUTOHSCROLL);
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(e);
    Recorder rec;
    Type(e, "abcd");
    EXPECT_EQ(Text(e), "abc");
    std::vector<UINT> codes = Codes(rec, e);
    // The letters a, b and c each bring one EN_CHANGE; d finds the edit full and brings EN_MAXTEXT
    // instead. The codes were collected before the replacement below, so it does not affect the
    // counts.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(EN_MAXTEXT)), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(EN_CHANGE)), 3);
    // An empty selection at the end frees no room, so the replacement has nowhere to go. A
    // selected range would have made space for part of it.
    SendMessage(e, EM_SETSEL, 3, 3);
    SendMessage(e, EM_REPLACESEL, 0, LPARAM("xyz"));
    EXPECT_EQ(Text(e), "abc");
    SetWindowText(e, "abcdef");
    EXPECT_EQ(Text(e), "abcdef");
    // A limit of 0 asks for the largest one, which reads back as 0x7FFFFFFE.
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, ClipboardCarries1252TextAndReplacesWhatItLacks) {
    HWND e = Make(ES_AUTOHSCROLL, "S\xFC\xDF");
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_COPY, 0, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Süß"));

    // The euro sign has a place in 1252, 0x80, while the check mark has none and turns into a
    // question mark. The line feed separates the single-line result from the multi-line one.
    QApplication::clipboard()->setText(QString::fromUtf8("€ ✓\nzweite Zeile"));
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "\x80 ?"); // single-line: the first line only

    HWND m = Make(ES_MULTILINE);
    SendMessage(m, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(m), "\x80 ?\r\nzweite Zeile");
    // Five characters: the euro sign, the space, the question mark, CR and LF. On the Qt clipboard
    // the CR LF pair becomes a single line feed.
    SendMessage(m, EM_SETSEL, 0, 5);
    SendMessage(m, WM_CUT, 0, 0);
    EXPECT_EQ(Text(m), "zweite Zeile");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("€ ?\n"));

    // A password never reaches the clipboard.
    HWND p = Make(ES_PASSWORD | ES_AUTOHSCROLL, "geheim");
    EXPECT_EQ(SendMessage(p, EM_GETPASSWORDCHAR, 0, 0), '*');
    SendMessage(p, EM_SETSEL, 0, -1);
    SendMessage(p, WM_COPY, 0, 0);
    SendMessage(p, WM_CUT, 0, 0);
    EXPECT_EQ(Text(p), "geheim");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("€ ?\n"));
}

TEST_F(EditTest, FocusChangesNotifyTheParent) {
    HWND a = Make(ES_AUTOHSCROLL, "", 7);
    HWND b = Make(ES_AUTOHSCROLL, "", 8);
    // Recording starts after both edits exist and before the first SetFocus, so the lists hold
    // just the codes caused by the focus moves.
    Recorder rec;
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(Codes(rec, a), (std::vector<UINT>{EN_SETFOCUS, EN_KILLFOCUS}));
    EXPECT_EQ(Codes(rec, b), (std::vector<UINT>{EN_SETFOCUS}));
    // A click into the Qt widget moves the focus the same way.
    rec.Clear();
    QTest::mouseClick(Field(a), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(Codes(rec, b), (std::vector<UINT>{EN_KILLFOCUS}));
    EXPECT_EQ(Codes(rec, a), (std::vector<UINT>{EN_SETFOCUS}));
}

TEST_F(EditTest, ColoursComeFromTheParentBeforePainting) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    UINT asked = 0;
    // The handler answers with the background brush and sets the text colour on the device context
    // it is handed; other messages fall through with nullopt. It captures brush and asked by
    // reference, so it must be removed before they go out of scope.
    SetHandler(top, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORSTATIC) return std::nullopt;
        asked = m;
        SetTextColor(HDC(w), RGB(200, 100, 50));
        return LRESULT(brush);
    });
    struct Case {
        DWORD style;
        UINT message;
    };
    for (Case c :
         {Case{ES_AUTOHSCROLL, WM_CTLCOLOREDIT}, Case{ES_AUTOHSCROLL | ES_READONLY, WM_CTLCOLORSTATIC},
          Case{ES_MULTILINE, WM_CTLCOLOREDIT}}) {
        HWND e = Make(c.style, "Farbe");
        asked = 0;
        // Grabbing forces a paint, and that makes the edit ask its parent for colours. Events are
        // then pumped before the palette and a second image are checked.
        Field(e)->grab();
        EXPECT_EQ(asked, c.message);
        Pump();
        QImage shot = Field(e)->grab().toImage();
        QPalette p = Field(e)->palette();
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(10, 20, 30));
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), QColor(200, 100, 50));
        // A pixel near the bottom right corner lies clear of the short text, so it shows the
        // background brush.
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), QColor(10, 20, 30));
        DestroyWindow(e);
    }
    SetHandler(top, {});
    DeleteObject(brush);
}

TEST_F(EditTest, DialogCodesAsWindowsAnswersThem) {
    HWND single = Make(ES_AUTOHSCROLL);
    HWND multi = Make(ES_MULTILINE);
    HWND wants = Make(ES_MULTILINE | ES_WANTRETURN);
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    struct Case {
        HWND edit;
        WPARAM key; // 0: no message
        LRESULT code;
    };
    // Without a message a multi-line edit claims all keys. With one, the answer depends on the
    // key: Enter needs ES_WANTRETURN, while Escape and Tab are left to the dialog even then.
    const Case cases[] = {
        {single, 0, base},
        {multi, 0, base | DLGC_WANTALLKEYS},
        {multi, VK_RETURN, base},
        {wants, VK_RETURN, base | DLGC_WANTALLKEYS},
        {wants, VK_ESCAPE, base},
        {wants, VK_TAB, base},
        {wants, 'A', base | DLGC_WANTALLKEYS},
    };
    for (const Case& c : cases) {
        // LPARAM carries this message's address, so it must live until SendMessage returns; for
        // key 0 a null is passed instead.
        MSG msg{c.edit, WM_KEYDOWN, c.key, 0, 0, {}};
        EXPECT_EQ(SendMessage(c.edit, WM_GETDLGCODE, c.key, c.key ? LPARAM(&msg) : 0), c.code) << c.key;
    }
}

TEST_F(EditTest, MultiLineEditTakesEnterAndUsesItsOwnScrollBar) {
    HWND e = Make(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL);
    RECT rc;
    GetClientRect(e, &rc);
    EXPECT_EQ(rc.right, 200 - 4); // the scroll-bar area belongs to the client
    SetFocus(e);
    Type(e, "a");
    Key(e, Qt::Key_Return);
    Type(e, "b");
    EXPECT_EQ(Text(e), "a\r\nb");
    auto* w = qobject_cast<QPlainTextEdit*>(Field(e));
    // The cast gives null if the edit is built on another widget, and ASSERT ends the test before
    // w is used.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(EditTest, FormattingRectangleAndFont) {
    HWND e = Make(ES_AUTOHSCROLL);
    RECT r;
    SendMessage(e, EM_GETRECT, 0, LPARAM(&r));
    RECT c;
    GetClientRect(e, &c);
    EXPECT_LE(c.left, r.left);
    EXPECT_GE(c.right, r.right);
    // Negative amounts shrink the rectangle by 2 on the left and right and by 3 at the top and
    // bottom. It now differs from the default, so reading it back shows that EM_SETRECT took
    // effect.
    InflateRect(&r, -2, -3);
    SendMessage(e, EM_SETRECT, 0, LPARAM(&r));
    RECT back;
    SendMessage(e, EM_GETRECT, 0, LPARAM(&back));
    EXPECT_TRUE(EqualRect(&r, &back));

    LOGFONT lf{};
    // A negative height means the character height itself, without internal leading, which is why
    // Qt's pixel size is expected to be 20.
    lf.lfHeight = -20;
    strcpy(lf.lfFaceName, "Courier New");
    HFONT f = CreateFontIndirect(&lf);
    SendMessage(e, WM_SETFONT, WPARAM(f), TRUE);
    EXPECT_EQ(HFONT(SendMessage(e, WM_GETFONT, 0, 0)), f);
    EXPECT_EQ(Field(e)->font().pixelSize(), 20);
    // The edit still uses the font, so it goes first and the font after it.
    DestroyWindow(e);
    DeleteObject(f);
}

} // namespace
