// The combo boxes: type-ahead completion driven by real keys, the uniform item height, the
// bitmap combo's rows as drawing calls and its letter search, and the converter's combo rows.
#include "dialog_fixture.h"
#include "recorded.h"
#include "tests/resources/testresource.h"
#include "ui/autocombobox.h"
#include "ui/bitmapcombo.h"
#include "ui/newdialog.h"
#include "ui/xcombobox.h"
#include "ui/xfont.h"
#include "window_fixture.h"

#include <QTest>

namespace {

// Runs the combo box classes on real windows: a plain ComboBox is created as a child, a C++ object
// is attached to it by control id, and the outcome is read back through messages, public fields or
// recorded drawing calls. The bitmap fixture does this in SetUp, so its tests start with the
// images set but without entries. Simulated keys go to the widget that has the focus, so SetFocus
// and Pump must come before the first key. The converter test works the other way round: a dialog
// picks the classes itself from two settings.
class ComboTest : public WindowTest {
protected:
    HWND Combo(DWORD style, int id) {
        // The rectangle is much taller than the field because a combo box's height includes its
        // drop-down list.
        return Child("ComboBox", "", style | WS_VSCROLL, RECT{10, 10, 200, 150}, id);
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
};

// The steps form one session: each continues from the text and selection the previous one left, so
// their order matters. "ba" gives "Barzahlung" with 2 to 10 selected, and "r" then replaces that
// tail and makes "Bar".
TEST_F(ComboTest, TypeAheadCompletesAndLeavesDeletionsAlone) {
    CAutoComboBox combo;
    Combo(CBS_DROPDOWN, 1874);
    ASSERT_TRUE(combo.SubclassDlgItem(1874, &parent));
    // "Barzahlung" stands before "Bar" on purpose: "ba" must take the first match, while "bar"
    // must pass over it for the exact entry.
    for (const char* entry : {"Barzahlung", "Bar", "Bank", "Scheck"}) combo.AddString(entry);
    combo.SetFocus();
    Pump();
    ASSERT_NE(Focus(), nullptr);
    struct Step {
        const char* name;
        std::function<void()> keys;
        const char* text;
        int selStart, selEnd;
    };
    // Focus() is called when the step runs, not when the table is built, so the key reaches the
    // widget focused at that moment.
    auto type = [](const char* s) { return [s] { QTest::keyClicks(Focus(), s); }; };
    auto key = [](Qt::Key k) { return [k] { QTest::keyClick(Focus(), k); }; };
    const Step steps[] = {
        {"two letters complete to the first entry", type("ba"), "Barzahlung", 2, 10},
        {"the exact entry wins over a longer one", type("r"), "Bar", 3, 3},
        {"Backspace does not complete again", key(Qt::Key_Backspace), "Ba", 2, 2},
        {"the next letter completes again", type("n"), "Bank", 3, 4},
        {"typing over the tail", type("k"), "Bank", 4, 4},
        {"no match: the text stays", type("x"), "Bankx", 5, 5},
    };
    for (const Step& s : steps) {
        s.keys();
        Pump();
        CString text;
        combo.GetWindowText(text);
        EXPECT_EQ(text, s.text) << s.name;
        // The start is in the low word and the end in the high word; equal values mean a bare
        // caret, as with 3, 3 after "Bar".
        DWORD sel = combo.GetEditSel();
        EXPECT_EQ(int(LOWORD(sel)), s.selStart) << s.name;
        EXPECT_EQ(int(HIWORD(sel)), s.selEnd) << s.name;
    }
    // The field was prepared on its first colour request.
    HWND edit = ::GetDlgItem(combo.m_hWnd, 1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(combo.m_editPrepared, 1);
    EXPECT_EQ(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0), kAutoComboTextLimit);
    EXPECT_TRUE(::GetWindowLong(edit, GWL_STYLE) & ES_AUTOHSCROLL);
}

TEST_F(ComboTest, UniformItemHeights) {
    XComboBox combo;
    Combo(CBS_DROPDOWNLIST, 1875);
    ASSERT_TRUE(combo.SubclassDlgItem(1875, &parent));
    EXPECT_TRUE(combo.SetItemHeights()); // an empty list: the field still gets the height
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, 90);
    // The expected height is that of the 9-point font plus 4 pixels, so a font height of 15 would
    // give 19.
    const int expected = tm.tmHeight + 4;
    EXPECT_EQ(combo.m_itemHeight, expected);
    EXPECT_EQ(combo.GetItemHeight(-1), expected);
    combo.AddString("Eins");
    combo.m_itemHeight = 30; // computed once: a set height stays
    combo.SetItemHeights();
    // Index -1 asks for the field and 0 for the first list row; both have to follow the preset 30.
    EXPECT_EQ(combo.GetItemHeight(-1), 30);
    EXPECT_EQ(combo.GetItemHeight(0), 30);
}

class BitmapComboTest : public ComboTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the lines below attach to a child of its parent
        // window.
        ComboTest::SetUp();
        Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 1876);
        ASSERT_TRUE(combo.SubclassDlgItem(1876, &parent));
        // Takes the resource id of the image strip, not a height; the rows test expects an image
        // list and a field of image size plus 4 afterwards.
        combo.SetItemHeight(IDB_SYMBOLS16);
    }
    // The item data is the image number. Using the index AddString returns keeps text and number
    // together wherever the entry lands.
    void Add(const char* text, DWORD data) { combo.SetItemData(combo.AddString(text), data); }
    // The combo's sizes come from the font, which needs the application first.
    const bool appReady = (EnsureMarkupGuiApp(), true);
    CBitmapCombo combo;
};

TEST_F(BitmapComboTest, RowsWithImagesMarkupAndStates) {
    ASSERT_NE(combo.m_imageList.GetSafeHandle(), nullptr);
    const int size = combo.m_imageSize;
    EXPECT_EQ(combo.GetItemHeight(-1), size + 4);
    Add("Normal", 2);
    Add("<b>Fett", 1);
    Add("<tab><gray>Grau<n>", 200); // no such image: the indent stays
    Add("<line>Trenner", 0);
    struct Case {
        const char* name;
        int item;
        UINT state;
        bool image;
        int textLeft; // -1: no text
        const char* color;
        int weight; // 0: the font's default
    };
    // With an image size of 16, plain text starts at 24 and <tab> adds another 8, giving 32. The
    // selected colour wins over <gray>.
    const Case cases[] = {
        {"plain", 0, 0, true, size * 3 / 2, "0x141414", 0},
        {"selected", 0, ODS_SELECTED, true, size * 3 / 2, "0xFFFFFF", 0},
        {"bold", 1, 0, true, size * 3 / 2, "0x141414", 700},
        {"grey and indented", 2, 0, false, size * 3 / 2 + size / 2, "0x6E6E6E", 0},
        {"grey but selected", 2, ODS_SELECTED, false, size * 3 / 2 + size / 2, "0xFFFFFF", 0},
        {"disabled", 0, ODS_DISABLED, true, size * 3 / 2, "0x787878", 0},
        {"separator", 3, 0, true, -1, "", 0},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case keeps the call counts below to a single row.
        RecordingCanvas canvas(200, 20);
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, 1876,       UINT(c.item),        ODA_DRAWENTIRE,           c.state,
                           combo.m_hWnd, canvas.hdc, RECT{0, 0, 200, 20}, combo.GetItemData(c.item)};
        combo.DrawItem(&dis);
        // The separator row has image 0 and so still draws one beside its line, while number 200
        // draws none.
        EXPECT_EQ(canvas.Calls("ImageList_Draw(").size(), c.image ? 1u : 0u) << c.name;
        auto texts = DrawnTexts(canvas.Calls());
        if (c.textLeft < 0) {
            EXPECT_TRUE(texts.empty()) << c.name;
            EXPECT_EQ(canvas.Calls("LineTo(").size(), 1u) << c.name;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.name;
        // No tag may reach the drawn text, and its rectangle must run from the expected left edge
        // to the row's right edge.
        EXPECT_EQ(texts[0].call.find("<"), std::string::npos) << c.name << texts[0].call;
        EXPECT_NE(texts[0].call.find(Format(",%d,0,200,20,", c.textLeft)), std::string::npos)
            << c.name << texts[0].call;
        EXPECT_EQ(texts[0].color, c.color) << c.name;
        EXPECT_EQ(texts[0].weight, c.weight) << c.name;
    }
    // The focus rectangle starts right of the image.
    RecordingCanvas canvas(200, 20);
    DRAWITEMSTRUCT focus{ODT_COMBOBOX,        1876, 0, ODA_FOCUS, ODS_FOCUS, combo.m_hWnd, canvas.hdc,
                         RECT{0, 0, 200, 20}, 2};
    combo.DrawItem(&focus);
    EXPECT_EQ(canvas.Calls("DrawFocusRect("),
              std::vector<std::string>{Format("DrawFocusRect(%d,0,200,20)", size + 1)});
}

TEST_F(BitmapComboTest, LetterKeysSearchAfterTheSelection) {
    // Tags do not count for the search: "<b>Birne" is found under B and "<tab>Avocado" under A.
    // From Banane (2), B tries 3, 4 and 0 before it stops at Birne (1).
    for (const char* text : {"Apfel", "<b>Birne", "Banane", "<tab>Avocado", "Kirsche"}) Add(text, 0);
    struct Case {
        int selection;
        char key;
        int result;
    };
    const Case cases[] = {
        {-1, 'A', 3}, // nothing selected: from the second item, no wrap to the first
        {-1, 'K', 4}, {0, 'B', 1}, {1, 'B', 2}, {2, 'B', 1}, // wraps up to the selection
        {3, 'A', 0},  {0, 'Z', 0},                           // no match: the selection stays
        {2, 'b', 1},                                         // lower-case letter works the same
    };
    for (const Case& c : cases) {
        combo.SetCurSel(c.selection);
        // A letter's key code equals its capital, so only capitals can be sent as WM_KEYDOWN; the
        // code of 'b' would mean a numeric keypad key, so it goes straight to the search.
        if (c.key >= 'A' && c.key <= 'Z')
            combo.SendMessage(WM_KEYDOWN, WPARAM(c.key), 0);
        else
            combo.SelectByLetter(c.key);
        EXPECT_EQ(combo.GetCurSel(), c.result) << c.selection << " " << c.key;
    }
    // Through the keyboard: one step per key press, not two.
    combo.SetCurSel(0);
    combo.SetFocus();
    Pump();
    // From Apfel one step reaches Birne (1); if the key were handled twice, the selection would
    // move on to Banane (2).
    QTest::keyClick(Focus(), Qt::Key_B);
    Pump();
    EXPECT_EQ(combo.GetCurSel(), 1);
}

class ConverterComboTest : public DialogFixture {};

TEST_F(ConverterComboTest, OwnerDrawAndDropDownListCombos) {
    struct Case {
        int switch13;
        int convert;
        bool bitmapCombo, xCombo;
    };
    const Case cases[] = {{2, 1, true, true}, {1, 1, true, false}, {2, 0, false, false}};
    for (const Case& c : cases) {
        // Both settings have to be in place before Create, because the controls are already
        // converted when it returns.
        g_themeSwitches[13] = c.switch13;
        CNewDialog dlg(IDD_TEST_DDX, &mainWnd);
        dlg.m_bConvertCombos = c.convert;
        ASSERT_TRUE(dlg.Create(IDD_TEST_DDX, &mainWnd));
        // FromHandlePermanent finds only objects attached to the window. An unconverted combo
        // gives null, the cast of null stays null, and the comparison reads it as not converted.
        auto* owner = CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_BITMAPCOMBO)->m_hWnd);
        auto* list = CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_XCOMBO)->m_hWnd);
        EXPECT_EQ(dynamic_cast<CBitmapCombo*>(owner) != nullptr, c.bitmapCombo) << c.switch13 << c.convert;
        auto* x = dynamic_cast<XComboBox*>(list);
        EXPECT_EQ(x != nullptr, c.xCombo) << c.switch13 << c.convert;
        if (x) {
            EXPECT_EQ(x->m_autoDelete, 1);
            EXPECT_EQ(x->GetItemHeight(-1), x->m_itemHeight);
        }
        dlg.DestroyWindow();
    }
}

} // namespace
