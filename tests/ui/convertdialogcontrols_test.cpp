// The control converter: the button rules as a table of captions and styles, the controls it
// makes from caption markers (with the marker cut), the colours inside and outside the group
// panels, the other classes' adjustments, and a picture of a converted dialog.
#include "dialog_fixture.h"

#include <algorithm>

#include "tests/resources/testresource.h"
#include "ui/convertdialogcontrols.h"
#include "ui/drawmarkuptext.h"
#include "ui/buttonbar.h"
#include "ui/columnwnd.h"
#include "ui/groupbuttonctrl.h"
#include "ui/hookbutton.h"
#include "ui/htmltextctrl.h"
#include "ui/linectrl.h"
#include "ui/newbuttonctrl2.h"
#include "ui/newcheckbox.h"
#include "ui/newdialog.h"
#include "ui/newhtmlctrl.h"
#include "ui/newspinctrl.h"
#include "ui/newtextctrl.h"
#include "ui/mytabctrl.h"
#include "ui/newgrouplist.h"
#include "ui/optionctrl.h"
#include "ui/textwnd.h"
#include "ui/coloredbutton.h"
#include "ui/xdesignbutton.h"
#include "ui/xtogglectrl.h"

#include <QImage>
#include <QWidget>

namespace {

// Checks the converter at three levels. The rule table passes captions and styles straight to
// FindButtonRule without a window. The host tests create real buttons, run ConvertDialogControls
// with a CDialogSkin and then ask which C++ object is attached to each handle; the handles stay
// the same through the conversion, so they serve as keys before and after. The dialog tests let
// CNewDialog convert its own template. Theme globals and skin fields are set before the conversion
// in each case, since the new controls take their look from them at that point.
const DWORD kOwnerDraw = BS_OWNERDRAW;

// Markers match in any letter case, as <HTML> and <Tab> show. Rows that share a caption but not a
// style show what the style decides: "<spin>x" is a plain button as BS_PUSHBUTTON but matches no
// rule when owner drawn.
TEST(ButtonRules, MarkersStylesAndTheRestOfTheCaption) {
    struct Case {
        const char* caption;
        DWORD style;
        ButtonRule rule;
        const char* rest;
    } cases[] = {
        {"<html>", kOwnerDraw, kRuleHtml, ""},
        {"<html><h1>Titel", kOwnerDraw, kRuleHtml, "<h1>Titel"},
        {"<HTML>Gro\xDF", kOwnerDraw, kRuleHtml, "Gro\xDF"},
        {"<HText>x", kOwnerDraw, kRuleHtmlText, "x"},
        {"<ptext>sym:2", kOwnerDraw, kRuleHtmlText, "sym:2"},
        {"<text>", kOwnerDraw, kRuleText, ""},
        {"<textwnd>Hinweis", kOwnerDraw, kRuleTextWnd, "Hinweis"},
        {"<bluewnd>Blau", kOwnerDraw, kRuleTextWnd, "Blau"},
        {"<colwnd>", kOwnerDraw, kRuleColumnWnd, ""},
        {"<colwnd2>", kOwnerDraw, kRuleColumnWnd, ""},
        {"<img>", kOwnerDraw, kRuleImage, ""},
        {"<imgbt>", kOwnerDraw, kRuleImageButton, ""},
        {"<line>3", kOwnerDraw, kRuleLine, "3"},
        {"<grayline>", kOwnerDraw, kRuleGrayLine, ""},
        {"<spin>", BS_PUSHBUTTON, kRuleSpin, ""},
        {"<spin>x", BS_PUSHBUTTON, kRulePlainButton, ""}, // only the whole caption is a spin button
        {"<spin>x", kOwnerDraw, kRuleNone, ""},
        {"<b>Bezahlt", BS_AUTOCHECKBOX, kRuleCheckBox, ""}, // the style comes before every marker
        {"<text>x", BS_3STATE, kRuleCheckBox, ""},
        {"<text>Gruppe", BS_GROUPBOX, kRuleText, "Gruppe"}, // a group box follows its marker
        {"Gruppe", BS_GROUPBOX, kRuleGroupBox, ""},
        {"OK", BS_DEFPUSHBUTTON, kRulePlainButton, ""},
        {"", BS_PUSHBUTTON, kRuleNone, ""},
        {"Eigen", kOwnerDraw, kRuleNone, ""},
        {"<dropdown>Wahl", BS_PUSHBUTTON, kRuleDropDown, "Wahl"},
        {"<unbekannt>", BS_PUSHBUTTON, kRulePlainButton, ""},
        {"<Tab>Eins|Zwei", kOwnerDraw, kRuleTab, "Eins|Zwei"},
    };
    for (const Case& c : cases) {
        ButtonMatch m = FindButtonRule(c.caption, c.style, 1);
        EXPECT_EQ(m.rule, c.rule) << c.caption;
        // The rest is filled only when a marker was cut. "OK" matches the plain button rule with
        // an empty rest, not with its caption.
        EXPECT_EQ(m.rest, c.rest) << c.caption;
    }
    EXPECT_EQ(FindButtonRule("OK", BS_PUSHBUTTON, 0).rule, kRuleNone); // conversion switched off
}

// Names the class of the object attached to a handle: an empty string when there is none, "other"
// for a class not in the chain. The first cast that fits wins, so a class derived from another one
// tested here has to stand before its base.
const char* KindOf(HWND hwnd) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (dynamic_cast<CHtmlTextCtrl*>(wnd)) return "CHtmlTextCtrl";
    if (dynamic_cast<CNewHtmlCtrl*>(wnd)) return "CNewHtmlCtrl";
    if (dynamic_cast<CNewTextCtrl*>(wnd)) return "CNewTextCtrl";
    if (dynamic_cast<CNewCheckBox*>(wnd)) return "CNewCheckBox";
    if (dynamic_cast<CColumnWnd*>(wnd)) return "CColumnWnd";
    if (dynamic_cast<CTextWnd*>(wnd)) return "CTextWnd";
    if (dynamic_cast<CButtonBar*>(wnd)) return "CButtonBar";
    if (dynamic_cast<CLineCtrl*>(wnd)) return "CLineCtrl";
    if (dynamic_cast<CNewSpinCtrl*>(wnd)) return "CNewSpinCtrl";
    if (dynamic_cast<CGroupButtonCtrl*>(wnd)) return "CGroupButtonCtrl";
    if (dynamic_cast<XDesignButton*>(wnd)) return "XDesignButton";
    if (dynamic_cast<CColoredButton*>(wnd)) return "CColoredButton";
    if (dynamic_cast<XToggleCtrl*>(wnd)) return "XToggleCtrl";
    if (dynamic_cast<CNewButtonCtrl2*>(wnd)) return "CNewButtonCtrl2";
    if (dynamic_cast<CMyTabCtrl*>(wnd)) return "CMyTabCtrl";
    if (dynamic_cast<CNewGroupList*>(wnd)) return "CNewGroupList";
    if (dynamic_cast<COptionCtrl*>(wnd)) return "COptionCtrl";
    return wnd ? "other" : "";
}

// The host window is created by MakeHost and not in SetUp, because the dialog tests bring their
// own window. A test that uses AddButton has to call MakeHost first.
class ConverterTest : public DialogFixture {
protected:
    CWnd host;
    void MakeHost() {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Wirt", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                                  300, nullptr, nullptr));
    }
    // The rectangle holds edges, which are turned into a width and height: the default makes a
    // button of 190 by 20. For a child window the menu argument carries the control id.
    HWND AddButton(const char* caption, DWORD style, int id, RECT r = {10, 10, 200, 30}) {
        return ::CreateWindowEx(0, "Button", caption, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, host.m_hWnd, HMENU(intptr_t(id)), nullptr,
                                nullptr);
    }
    // FromHandle supplies a temporary object where none is attached, so this also reads buttons
    // the converter left alone.
    static CString Text(HWND h) {
        CString s;
        CWnd::FromHandle(h)->GetWindowText(s);
        return s;
    }
};

TEST_F(ConverterTest, MarkedButtonsBecomeTextControlsWithTheMarkerCut) {
    MakeHost();
    // The row positions matter: the checks after the loop address controls by index, such as 11
    // for <headwnd> and 20 for <tab>. New rows belong at the end.
    struct Case {
        const char* caption;
        const char* kind;
        const char* text;
        // Only compared for CHtmlTextCtrl rows. "sym:12 Wort" gives 12 and keeps the blank before
        // the word; "sym:Wort" loses its prefix but has no number and gives -1; "Symbol" is
        // ordinary text.
        int symbol = 0;
        DWORD style = kOwnerDraw;
    } cases[] = {
        {"<htext>sym:12 Wort", "CHtmlTextCtrl", " Wort", 12},
        {"<htext>sym:Wort", "CHtmlTextCtrl", "Wort", -1},
        {"<htext>Symbol", "CHtmlTextCtrl", "Symbol", -1},
        {"<HTML>", "CNewHtmlCtrl", ""},
        {"<html>Absatz", "CNewHtmlCtrl", "Absatz"},
        {"<head>Titel", "CNewTextCtrl", "<big>Titel"},
        {"<head><b>Titel", "CNewTextCtrl", "<b>Titel"},
        {"<Text>Hallo", "CNewTextCtrl", "Hallo"},
        {"<b>Bezahlt", "CNewCheckBox", "<b>Bezahlt", 0, BS_AUTOCHECKBOX},
        {"<colwnd>", "CColumnWnd", ""},
        {"<textwnd>Hinweis", "CTextWnd", "Hinweis"},
        {"<headwnd><b>Kopf", "CTextWnd", "Kopf"},
        {"<buttonbar>", "CButtonBar", ""},
        {"<line>3", "CLineCtrl", ""},
        {"<grayline>", "CLineCtrl", ""},
        {"<spin>", "CNewSpinCtrl", "<spin>", 0, BS_PUSHBUTTON},
        {"Gruppe", "CGroupButtonCtrl", "Gruppe", 0, BS_GROUPBOX},
        {"Speichern", "CNewButtonCtrl2", "Speichern", 0, BS_PUSHBUTTON},
        {"<colored><red>Rot", "CColoredButton", "Rot"},
        {"<xtoggle>Ja|Nein", "XToggleCtrl", "false"},
        {"<tab>Alle Firmen|Suchen", "CMyTabCtrl", "Alle Firmen|Suchen"},
        {"<group>", "CNewGroupList", "<group>", 0, BS_PUSHBUTTON},
        {"<optionctrl>", "COptionCtrl", "<optionctrl>", 0, BS_PUSHBUTTON},
    };
    std::vector<HWND> buttons;
    int id = 300;
    for (const Case& c : cases) buttons.push_back(AddButton(c.caption, c.style, id++));
    // Control id -1 is left out of the conversion, even with a valid marker: no object is attached
    // and the caption stays whole.
    HWND untouched = AddButton("<text>Nie", kOwnerDraw, -1);
    CDialogSkin skin;
    EXPECT_EQ(ConvertDialogControls(&host, skin), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_STREQ(KindOf(buttons[i]), c.kind) << c.caption;
        // The window text is not simply the caption without its marker. "<line>3" turns the 3 into
        // a thickness and leaves no text, the toggle reports its state "false", and "<head>Titel"
        // gains <big> unless the caption brings its own tag.
        EXPECT_EQ(Text(buttons[i]), c.text) << c.caption;
        if (auto* html = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(buttons[i]))) {
            EXPECT_EQ(html->m_symbolIndex, c.symbol) << c.caption;
        }
    }
    EXPECT_STREQ(KindOf(untouched), "");
    EXPECT_EQ(Text(untouched), "<text>Nie");
    // Row 3 is the bare <HTML> button, which gets a vertical scroll bar in the conversion.
    EXPECT_TRUE(CWnd::FromHandle(buttons[3])->GetStyle() & WS_VSCROLL);
    auto at = [&](int i) { return CWnd::FromHandlePermanent(buttons[size_t(i)]); };
    EXPECT_EQ(dynamic_cast<CTextWnd*>(at(11))->m_bold, 1);
    // The thickness comes from the caption's number; <grayline> has none and gets 1 pixel and a
    // fixed grey.
    EXPECT_EQ(dynamic_cast<CLineCtrl*>(at(13))->m_thickness, 3);
    EXPECT_EQ(dynamic_cast<CLineCtrl*>(at(14))->m_thickness, 1);
    EXPECT_EQ(dynamic_cast<CLineCtrl*>(at(14))->m_lineColor, 0xDCDCDCu);
    CRect spin;
    at(15)->GetWindowRect(&spin);
    // The spin button gets a fixed size: it was created as 190 by 20 and ends as 64 by 32.
    EXPECT_EQ(spin.Size(), CSize(64, 32));
    // The low four bits hold the button type. Row 17 was created as BS_PUSHBUTTON and must have
    // become owner drawn.
    EXPECT_EQ(at(17)->GetStyle() & 0xF, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(at(21)->GetStyle() & 0xF, DWORD(BS_OWNERDRAW)); // the group list and the tiles
    EXPECT_EQ(at(22)->GetStyle() & (0xF | WS_VSCROLL),
              DWORD(BS_OWNERDRAW | WS_VSCROLL)); // become owner drawn
    auto* tabs = dynamic_cast<CMyTabCtrl*>(at(20));
    EXPECT_EQ(tabs->m_backColor, skin.m_insideBack);
    EXPECT_EQ(tabs->m_selectedTextColor, skin.m_insideText);
    EXPECT_EQ(tabs->m_autoDelete, 1);
}

// With theme switch 14 at 1, push buttons become XDesignButton objects; without it the marker test
// gets CNewButtonCtrl2 for the same style.
TEST_F(ConverterTest, DesignStyleMakesDesignButtons) {
    MakeHost();
    g_themeSwitches[14] = 1;
    HWND ok = AddButton("OK", BS_DEFPUSHBUTTON, IDOK);
    HWND other = AddButton("Weiter", BS_PUSHBUTTON, 600, {10, 40, 100, 60});
    CDialogSkin skin;
    ConvertDialogControls(&host, skin);
    auto* okButton = dynamic_cast<XDesignButton*>(CWnd::FromHandlePermanent(ok));
    auto* otherButton = dynamic_cast<XDesignButton*>(CWnd::FromHandlePermanent(other));
    ASSERT_TRUE(okButton && otherButton);
    // The first button has both the IDOK id and the default-button style; the other has neither
    // and must get a different colour index.
    EXPECT_EQ(okButton->m_colorIndex, 2);
    EXPECT_NE(otherButton->m_colorIndex, 2);
}

TEST_F(ConverterTest, MarkupBlocksTakeTheirMarkersLook) {
    MakeHost();
    // The two numbers differ so that the strip column shows which theme value was used: slot 3 for
    // <stext>, slot 15 for <ptext>. The other three markers must leave the strip at 0.
    g_themeValues[3] = 24634;
    g_themeValues[15] = 24700;
    struct Case {
        const char* marker;
        int bottom, centre, size;
        UINT strip;
    } cases[] = {
        {"<htext>", 0, 0, 32, 0},     {"<btext>", 1, 0, 32, 0},     {"<ctext>", 0, 1, 32, 0},
        {"<stext>", 0, 0, 16, 24634}, {"<ptext>", 0, 0, 24, 24700},
    };
    std::vector<HWND> blocks;
    int id = 400;
    for (const Case& c : cases) blocks.push_back(AddButton(CString(c.marker) + "Text", kOwnerDraw, id++));
    CDialogSkin skin;
    // A recognisable value, expected again in the m_gray of each block.
    skin.m_grey = 0x808080;
    ConvertDialogControls(&host, skin);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* html = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(blocks[i]));
        ASSERT_TRUE(html) << cases[i].marker;
        EXPECT_EQ(html->m_bottomAlign, cases[i].bottom) << cases[i].marker;
        EXPECT_EQ(html->m_vCenter, cases[i].centre) << cases[i].marker;
        EXPECT_EQ(html->m_symbolSize, cases[i].size) << cases[i].marker;
        EXPECT_EQ(html->m_symbolBitmap, cases[i].strip) << cases[i].marker;
        EXPECT_EQ(html->m_gray, 0x808080u);
        EXPECT_EQ(html->m_autoDelete, 1);
        // The conversion also has to enter each block's window in the shared mouse hook list, so
        // the list is searched for its handle.
        const auto& hooked = GetMouseHookWnds();
        EXPECT_TRUE(std::any_of(hooked.begin(), hooked.end(),
                                [&](const MouseHookWnd& w) { return w.hwnd == blocks[i]; }))
            << cases[i].marker << " hovers through the shared hook";
    }
}

TEST_F(ConverterTest, ColoursFollowTheGroupRectangles) {
    MakeHost();
    HWND in = AddButton("<text>Innen", kOwnerDraw, 501, {20, 20, 120, 40});
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "e" of "en" would become part of \xDF.
    HWND out = AddButton("<text>Au\xDF"
                         "en",
                         kOwnerDraw, 502, {250, 20, 350, 40});
    HWND edge = AddButton("<htext>Rand", kOwnerDraw, 503, {200, 20, 240, 40}); // right edge is outside
    CDialogSkin skin;
    // The group covers x from 10 up to but not including 200. The button at 20 is inside, the one
    // at 250 is outside, and the one that starts exactly at 200 already counts as outside.
    skin.m_groups.Add(RECT{10, 10, 200, 200});
    // Four different colours, so that each comparison below can match only one of the skin's
    // fields.
    skin.m_insideBack = 0xFFFFFF;
    skin.m_insideText = 0x101010;
    skin.m_outsideBack = 0xF0E0D0;
    skin.m_outsideText = 0x202020;
    ConvertDialogControls(&host, skin);
    auto* inside = dynamic_cast<CNewTextCtrl*>(CWnd::FromHandlePermanent(in));
    auto* outside = dynamic_cast<CNewTextCtrl*>(CWnd::FromHandlePermanent(out));
    auto* border = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(edge));
    ASSERT_TRUE(inside && outside && border);
    EXPECT_EQ(inside->m_backColor, 0xFFFFFFu);
    EXPECT_EQ(inside->m_textColor, 0x101010u);
    // Outside a group the control does not take m_outsideBack but the marker value
    // kParentPaintsColor; only the text colour comes from the outside pair.
    EXPECT_EQ(outside->m_backColor, kParentPaintsColor); // the host paints under it
    EXPECT_EQ(outside->m_textColor, 0x202020u);
    EXPECT_EQ(border->m_backColor, kParentPaintsColor);
}

// Here nothing is converted by hand: Create builds the dialog from its template, and the checks
// read the controls as they stand when it returns.
TEST_F(ConverterTest, DialogControlsAreAdjustedToTheDialog) {
    CNewDialog dlg(IDD_TEST_CONVERT, &mainWnd);
    ASSERT_TRUE(dlg.Create(IDD_TEST_CONVERT, &mainWnd));
    ASSERT_EQ(dlg.m_frames.GetSize(), 1);

    auto* head =
        dynamic_cast<CNewTextCtrl*>(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_HEAD)->m_hWnd));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->m_backColor, dlg.m_crAccentBack);
    EXPECT_EQ(head->m_leftIndent, 10);
    auto* symbol =
        dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_TEST_STEXT)->m_hWnd));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->m_symbolIndex, 3);

    // Plain statics are painted by the dialog; single-line edits get 14 dialog units.
    HWND label = ::GetWindow(dlg.GetDlgItem(IDC_TEST_NAME)->m_hWnd, GW_HWNDPREV);
    // The label has no id of its own to look up, so it is found as the window just before the edit
    // field. The low five bits are the static control's type.
    EXPECT_EQ(::GetWindowLong(label, GWL_STYLE) & 0x1F, SS_OWNERDRAW);
    CRect edit;
    dlg.GetDlgItem(IDC_TEST_NAME)->GetWindowRect(&edit);
    // Eight vertical dialog units make one line height, so 14 units at a line height of 16 would
    // be 28 pixels.
    EXPECT_EQ(edit.Height(), MulDiv(14, dlg.m_nLineHeight, 8));
    // List boxes get the flat one-pixel border.
    CWnd* list = dlg.GetDlgItem(IDC_TEST_LIST);
    EXPECT_TRUE(list->GetStyle() & WS_BORDER);
    // The border must replace the sunken edges, not add to them, so both extended styles have to
    // be gone.
    EXPECT_FALSE(list->GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// Writes a picture for a person to look at. The test itself only checks that the frame exists and
// that the file could be saved, in the current directory; wrong colours would not make it fail.
TEST_F(ConverterTest, PictureOfAConvertedDialog) {
    // The theme is filled before the dialog is constructed, so that the conversion inside Create
    // already works with these colours.
    g_themeSwitches[6] = 2;
    g_themeColors[3] = 0xF3ECE6;
    g_themeColors[6] = 0xD8C8B8;
    g_themeColors[39] = 0xDBBEA3;
    g_themeColors[40] = 0x000000;
    g_themeColors[63] = 0xE8FFFF;
    g_themeValues[3] = IDB_CHECKS; // a symbol strip of the program
    CNewDialog dlg(IDD_TEST_CONVERT, &mainWnd);
    ASSERT_TRUE(dlg.Create(IDD_TEST_CONVERT, &mainWnd));
    dlg.SetDlgItemText(IDC_TEST_NAME, "M\xFCller & S\xF6hne GmbH");
    // The same three strings go into the list box and the combo box, so that both show content in
    // the picture.
    for (const char* s : {"B\xFCromaterial", "Porto", "Miete"}) {
        dlg.SendDlgItemMessage(IDC_TEST_LIST, LB_ADDSTRING, 0, LPARAM(s));
        dlg.SendDlgItemMessage(IDC_TEST_GROUP, CB_ADDSTRING, 0, LPARAM(s));
    }
    dlg.SendDlgItemMessage(IDC_TEST_GROUP, CB_SETCURSEL, 1, 0);
    dlg.ShowWindow(SW_SHOW);
    // Pending events, painting among them, are handled before the frame is grabbed.
    PumpEvents();
    QWidget* frame = platform::win::FrameWidgetOf(dlg.m_hWnd);
    ASSERT_TRUE(frame);
    QImage image = frame->grab().toImage();
    EXPECT_TRUE(image.save("converted_dialog.png", "PNG"));
}

} // namespace
