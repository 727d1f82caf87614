// ConvertDialogControls: turns the marked resource controls of a dialog into the library's
// owner-drawn controls, once, right after the host's initialisation. Invariants:
// 1. The children are visited once each, in z-order; a child whose class name can't be read is
//    skipped. The class decides first ("Button", "Edit", "ListBox", "ComboBox", "Static",
//    "SysListView32", compared without case), then, for buttons, the button rules in table
//    order: the check-box style, the caption markers, the group-box style, the plain button.
// 2. A marker matches when the caption's first n characters equal it without regard to case
//    (n its length unless the rule says otherwise, compared like strnicmp, so "<spin>" with
//    n = 7 matches only the whole caption "<spin>"); the rest is the caption after n characters.
// 3. A "Button" with the id -1 is never touched; other classes are left as they are.
// 4. Every control object made here deletes itself with its window; neither the converter nor
//    the host keeps a pointer to it.
// 5. A rule whose control class this program does not have yet leaves the control in its
//    resource form (caption included).
// 6. An allocation failure while converting a button stops the walk (answer 0); the controls
//    converted so far stay.
// 7. Totals bands ("<colwnd>", "<colwnd2>") and converted lists pair in walk order, whichever
//    comes first waiting for the other; a later band replaces a waiting band. A paired band is
//    moved directly below its list until a "<colwnd2>" band switches placing off for the rest
//    of the walk.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/dialogskin.h"

// The button rules, numbered in the order they are tried.
enum ButtonRule {
    kRuleNone = 0,
    kRuleCheckBox = 1,
    kRuleGroupList,
    kRuleOptionCtrl,
    kRuleHtml,
    kRuleText,
    kRuleColored,
    kRuleToggle,
    kRuleHtmlText,
    kRuleColumnWnd,
    kRuleHead,
    kRuleTextWnd,
    kRuleHeadWnd,
    kRuleButtonBar,
    kRuleLine,
    kRuleGrayLine,
    kRuleImage,
    kRuleImageButton,
    kRuleSpin,
    kRuleDropDown,
    kRuleGroupBox,
    kRulePlainButton,
    kRuleTab, // tried after the other markers
};

struct ButtonMatch {
    ButtonRule rule = kRuleNone;
    const char* marker = nullptr; // the matched marker, null for the style rules
    CString rest;                 // the caption after the marker
};

// The rule that applies to a "Button" with this caption and style.
ButtonMatch FindButtonRule(const CString& caption, DWORD style, int convertButtons);

int ConvertDialogControls(CWnd* dialog, CDialogSkin& skin);
// Removes WS_BORDER and the 3D edges, then ORs `styleBits` into the style (WS_BORDER gives a
// one-pixel border) and applies the frame change.
void SetFlatBorder(CWnd* wnd, DWORD styleBits);
