/*
 * Walks the direct children of a dialog once and replaces standard controls with the program's own
 * classes by subclassing them. Run picks a converter by window class; for buttons, FindButtonRule
 * decides from the style and a marker at the start of the caption which object is made. The skin
 * supplies colours, font and switches, and a child's colours depend on whether it lies inside one
 * of the skin's groups. Lists and totals bands find each other through pending pointers, so the
 * order of the children matters. The new objects are set to delete themselves with their windows.
 */
#include "ui/convertdialogcontrols.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapcombo.h"
#include "ui/bitmaplist.h"
#include "ui/buttonbar.h"
#include "ui/coloredbutton.h"
#include "ui/columnwnd.h"
#include "ui/drawmarkuptext.h"
#include "ui/groupbuttonctrl.h"
#include "ui/htmltextctrl.h"
#include "ui/imagelistbutton.h"
#include "ui/linectrl.h"
#include "ui/mytabctrl.h"
#include "ui/newbuttonctrl2.h"
#include "ui/newgrouplist.h"
#include "ui/newcheckbox.h"
#include "ui/newhtmlctrl.h"
#include "ui/newlistctrl6.h"
#include "ui/newlistctrl3.h"
#include "ui/newlistctrl5.h"
#include "ui/newspinctrl.h"
#include "ui/newtextctrl.h"
#include "ui/optionctrl.h"
#include "ui/textwnd.h"
#include "ui/theme.h"
#include "ui/xcombobox.h"
#include "ui/xfont.h"
#include "ui/xdesignbutton.h"
#include "ui/xeditctrl.h"
#include "ui/xtogglectrl.h"
#include "ui/xdropdownctrl.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr DWORD kBsOwnerDraw = 0xB;

// Length 7 for "<spin>", which has six characters, takes in the terminating zero: only a caption
// that is exactly "<spin>" matches, while "<spin>5" fails at the seventh character.
struct MarkerRule {
    ButtonRule rule;
    const char* marker;
    int length; // characters compared; 0 = the marker's length
};

// Tried in this order after the check-box rule; the first match wins.
const MarkerRule kMarkerRules[] = {
    {kRuleGroupList, "<group>", 0},   {kRuleOptionCtrl, "<optionctrl>", 0},
    {kRuleHtml, "<html>", 0},         {kRuleText, "<text>", 0},
    {kRuleColored, "<colored>", 0},   {kRuleToggle, "<xtoggle>", 0},
    {kRuleHtmlText, "<htext>", 7},    {kRuleHtmlText, "<btext>", 7},
    {kRuleHtmlText, "<ctext>", 7},    {kRuleHtmlText, "<itext>", 7},
    {kRuleHtmlText, "<stext>", 7},    {kRuleHtmlText, "<xtext>", 7},
    {kRuleHtmlText, "<ptext>", 7},    {kRuleColumnWnd, "<colwnd>", 8},
    {kRuleColumnWnd, "<colwnd2>", 9}, {kRuleHead, "<head>", 0},
    {kRuleTextWnd, "<textwnd>", 9},   {kRuleTextWnd, "<bluewnd>", 9},
    {kRuleHeadWnd, "<headwnd>", 0},   {kRuleButtonBar, "<buttonbar>", 0},
    {kRuleLine, "<line>", 0},         {kRuleGrayLine, "<grayline>", 0},
    {kRuleImage, "<img>", 0},         {kRuleImageButton, "<imgbt>", 0},
    {kRuleSpin, "<spin>", 7},         {kRuleDropDown, "<dropdown>", 0},
    {kRuleTab, "<tab>", 0},
};

// strnicmp over the 1252 case table: the terminating zero takes part in the comparison.
bool MatchesMarker(const CString& caption, const char* marker, int n) {
    const char* c = caption;
    for (int i = 0; i < n; ++i) {
        const unsigned char a = static_cast<unsigned char>(c[i]);
        const unsigned char b = static_cast<unsigned char>(marker[i]);
        // A caption shorter than the marker fails here, because its terminating zero differs from
        // the marker's character; nothing behind the zero is read.
        if (std::tolower(a) != std::tolower(b)) return false;
        // Both strings ended together, so they are equal and the loop must not run past their
        // ends.
        if (a == 0) return true;
    }
    return true;
}

// What the walk learned about one child before converting it. The style is a snapshot: the
// converters change the window's style and still need the original type and alignment bits from
// here.
struct Child {
    CWnd* wnd;
    int id;
    DWORD style;
    COLORREF back, text;
    bool inside;
};

// Holds the state of one walk: measurements taken in the constructor and the bands and lists still
// waiting for a partner. It keeps a reference to the skin, which must outlive it.
class Converter {
public:
    Converter(CWnd* dialog, CDialogSkin& skin) : m_dialog(dialog), m_skin(skin) { Prepare(); }
    int Run();

private:
    void Prepare();
    // The button converters share one convention: false means that memory ran out, and it ends the
    // whole walk. A control that could not be subclassed still gives true, because the remaining
    // children can be converted without it.
    bool ConvertButton(Child& c);
    void ConvertEdit(Child& c);
    void ConvertListBox(Child& c);
    void ConvertCombo(Child& c);
    void ConvertStatic(Child& c);
    void ConvertListView(Child& c);
    void ConvertVirtualList(Child& c);
    bool MakeHtml(Child& c, const CString& rest);
    bool MakeText(Child& c, const CString& rest, bool heading);
    bool MakeHtmlText(Child& c, const char* marker, const CString& rest);
    bool MakeCheckBox(Child& c);
    bool MakeColored(Child& c, const CString& rest);
    bool MakeToggle(Child& c, const CString& rest);
    bool MakeColumnWnd(Child& c, const char* marker);
    bool MakeTextWnd(Child& c, const char* marker, const CString& rest);
    bool MakeHeadWnd(Child& c, const CString& rest);
    bool MakeButtonBar(Child& c, const CString& rest);
    bool MakeLine(Child& c, const CString& rest, bool gray);
    bool MakeSpin(Child& c);
    bool MakeImageButton(Child& c, bool command);
    bool MakeDropDown(Child& c, const CString& rest);
    bool MakeGroupBox(Child& c);
    bool MakeGroupList(Child& c);
    bool MakeOptionCtrl(Child& c);
    bool MakeTab(Child& c, const CString& rest);
    bool MakePlainButton(Child& c);

    CWnd* m_dialog;
    CDialogSkin& m_skin;
    LOGFONT m_font{};
    // Text height of the dialog font in pixels; it sets the height of a combo box's closed field.
    int m_textHeight = 0;
    int m_editHeight = 14;
    int m_comboItemHeight = 12;
    // Pairing of totals bands with lists, for one walk.
    CColumnWnd* m_pendingBand = nullptr;
    CNewListCtrl2* m_pendingList = nullptr;        // a markup or check-box list still without a band
    CNewListCtrl6* m_pendingVirtualList = nullptr; // a virtual list still without a band
    // Cleared by a "<colwnd2>" band and not set again, so that band and those paired later in the
    // walk keep their own position.
    bool m_placeBelow = true;

    // Gives `list` its totals band and, while placing is on, moves the band below it.
    template <class List> void PairBand(List* list, CColumnWnd* band) {
        list->m_totals = band;
        if (m_placeBelow) band->PlaceBelow(list);
    }
    // A converted list takes the waiting band, or waits in `waiting` for the next band.
    template <class List> void PairOrWait(List* list, List*& waiting) {
        if (!m_pendingBand) {
            // A later list overwrites one that is still waiting, so the next band goes to the list
            // met last.
            waiting = list;
            return;
        }
        PairBand(list, m_pendingBand);
        m_pendingBand = nullptr;
    }
};

// Subclasses the dialog's control `id` with `ctrl`; a failed subclass deletes the object and
// leaves the control as it was.
template <class T> bool Subclass(T* ctrl, int id, CWnd* dialog) {
    // Once this succeeds the window owns the object through its self-delete flag. Before that no
    // window exists to trigger the deletion, so the failure path has to delete it here.
    if (ctrl->SubclassDlgItem(UINT(id), dialog)) return true;
    delete ctrl;
    return false;
}

// Works out the sizes once, before the first child is touched, since the converters only read
// them.
void Converter::Prepare() {
    CDC screen; // measures like the screen
    screen.CreateCompatibleDC(nullptr);
    m_font = m_skin.m_font ? *m_skin.m_font : UiPointLogFont(&screen, 90);
    m_textHeight = GetLangFontMetrics(&screen, m_font).tmHeight;
    const int ch = m_skin.m_charHeight;
    // The heights are given for a character height of 8 and scaled with rounding: at 13, an edit
    // gets 14 * 13 / 8 = 22.75, so 23 pixels. A character height of 0 means unknown and keeps the
    // unscaled value.
    m_editHeight = ch ? MulDiv(14, ch, 8) : 14;
    m_comboItemHeight = (ch ? MulDiv(12, ch, 8) : 12) - GetSystemMetrics(SM_CYEDGE);
}

// Returns 1 after a complete walk and 0 when a button converter ran out of memory; children
// handled before that stay converted.
int Converter::Run() {
    std::vector<HWND> children;
    // The handles are collected before anything is converted, so changes to the windows during
    // conversion cannot disturb the enumeration. They come in z-order, which is therefore the
    // order in which bands and lists are paired.
    for (HWND h = ::GetTopWindow(m_dialog->m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
    for (HWND h : children) {
        // A conversion may have destroyed a window that was collected earlier, so each handle is
        // checked again before use.
        if (!::IsWindow(h)) continue;
        char name[200] = {};
        if (!::GetClassName(h, name, 199)) continue;
        CWnd* wnd = CWnd::FromHandle(h);
        Child c{wnd, ::GetDlgCtrlID(h), wnd->GetStyle(), m_skin.m_insideBack, m_skin.m_insideText, true};
        // Without groups every child counts as inside. With groups the child's top left corner
        // alone decides, so a control that starts in a group and sticks out of it still takes the
        // inside colours.
        if (m_skin.m_groups.GetSize() > 0) {
            CRect r;
            wnd->GetWindowRect(&r);
            m_dialog->ScreenToClient(&r);
            c.inside = m_skin.m_groups.HitTest(r.left, r.top) >= 0;
            if (!c.inside) c.back = m_skin.m_outsideBack, c.text = m_skin.m_outsideText;
        }
        const CString cls = name;
        // Window class names are not case sensitive, hence the comparison without regard to case.
        if (cls.CompareNoCase("Button") == 0) {
            // Subclassing goes by control id, and buttons with -1, or 0xFFFF as its 16-bit form,
            // cannot be told apart that way.
            if (c.id == -1 || c.id == 0xFFFF) continue;
            if (!ConvertButton(c)) return 0;
        } else if (cls.CompareNoCase("Edit") == 0) {
            ConvertEdit(c);
        } else if (cls.CompareNoCase("ListBox") == 0) {
            ConvertListBox(c);
        } else if (cls.CompareNoCase("ComboBox") == 0) {
            ConvertCombo(c);
        } else if (cls.CompareNoCase("Static") == 0) {
            ConvertStatic(c);
        } else if (cls.CompareNoCase("SysListView32") == 0) {
            ConvertListView(c);
        }
    }
    return 1;
}

// ---- Buttons ----------------------------------------------------------------------------------

bool Converter::ConvertButton(Child& c) {
    CString caption;
    c.wnd->GetWindowText(caption);
    // The rule also yields the text behind the marker and the marker as spelled in the table; the
    // converters below get these parts instead of parsing the caption again.
    const ButtonMatch m = FindButtonRule(caption, c.style, m_skin.m_convertButtons);
    switch (m.rule) {
    case kRuleHtml:
        return MakeHtml(c, m.rest);
    case kRuleText:
        return MakeText(c, m.rest, false);
    case kRuleHead:
        return MakeText(c, m.rest, true);
    case kRuleHtmlText:
        return MakeHtmlText(c, m.marker, m.rest);
    case kRuleCheckBox:
        return MakeCheckBox(c);
    case kRuleColored:
        return MakeColored(c, m.rest);
    case kRuleToggle:
        return MakeToggle(c, m.rest);
    case kRuleColumnWnd:
        return MakeColumnWnd(c, m.marker);
    case kRuleTextWnd:
        return MakeTextWnd(c, m.marker, m.rest);
    case kRuleHeadWnd:
        return MakeHeadWnd(c, m.rest);
    case kRuleButtonBar:
        return MakeButtonBar(c, m.rest);
    case kRuleLine:
    case kRuleGrayLine:
        return MakeLine(c, m.rest, m.rule == kRuleGrayLine);
    case kRuleSpin:
        return MakeSpin(c);
    case kRuleImage:
        return MakeImageButton(c, false);
    case kRuleImageButton:
        return MakeImageButton(c, true);
    case kRuleDropDown:
        return MakeDropDown(c, m.rest);
    case kRuleGroupBox:
        return MakeGroupBox(c);
    case kRuleGroupList:
        return MakeGroupList(c);
    case kRuleOptionCtrl:
        return MakeOptionCtrl(c);
    case kRuleTab:
        return MakeTab(c, m.rest);
    case kRulePlainButton:
        return MakePlainButton(c);
    default:
        // The other rules' controls are not part of this program yet: the button keeps its
        // resource form.
        return true;
    }
}

bool Converter::MakeHtml(Child& c, const CString& rest) {
    auto* ctrl = new (std::nothrow) CNewHtmlCtrl;
    if (!ctrl) return false;
    ctrl->m_font = m_font;
    ctrl->m_selfDelete = 1;
    // The object deletes itself only when its window goes, so a failed subclass leaves it to be
    // deleted here. The walk still continues.
    if (!ctrl->SubclassDlgItem(UINT(c.id), m_dialog)) {
        delete ctrl;
        return true;
    }
    ctrl->ModifyStyle(0, WS_VSCROLL);
    ctrl->m_backColor = c.back;
    ctrl->m_textColor = c.text;
    ctrl->m_layoutValid = FALSE;
    // Set after subclassing, so the text passes through the new control and replaces the caption
    // that still carried the marker.
    ctrl->SetWindowText(rest);
    return true;
}

bool Converter::MakeText(Child& c, const CString& rest, bool heading) {
    auto* ctrl = new (std::nothrow) CNewTextCtrl;
    if (!ctrl) return false;
    ctrl->m_font = m_font;
    ctrl->m_autoDelete = 1;
    CString text = rest;
    if (heading) {
        ctrl->m_backColor = m_skin.m_headingBack;
        ctrl->m_textColor = m_skin.m_headingText;
        ctrl->m_leftIndent = 10;
        // A heading with no tag at all is shown big: "Orders" becomes "<big>Orders", while
        // "<b>Orders" stays as written. Any "<" in the text counts as a tag here.
        if (text.Find('<') < 0) text = "<big>" + text;
    } else {
        // Outside the groups the control gets the marker colour that leaves its background to the
        // parent, instead of a colour of its own.
        ctrl->m_backColor = c.inside ? c.back : kParentPaintsColor;
        ctrl->m_textColor = c.text;
    }
    if (!ctrl->SubclassDlgItem(UINT(c.id), m_dialog)) {
        delete ctrl;
        return true;
    }
    ctrl->SetWindowText(text);
    return true;
}

bool Converter::MakeHtmlText(Child& c, const char* marker, const CString& rest) {
    auto* ctrl = new (std::nothrow) CHtmlTextCtrl;
    if (!ctrl) return false;
    ctrl->m_font = m_font;
    ctrl->m_backColor = c.inside ? c.back : kParentPaintsColor;
    ctrl->m_textColor = c.text;
    ctrl->m_gray = m_skin.m_grey;
    ctrl->m_autoDelete = 1;
    const struct {
        const char* marker;
        ThemeValue strip; // the symbol strip
        int size;         // symbol size, 0 unchanged
    } kinds[] = {{"<itext>", ThemeValue::Symbols, 0},
                 {"<stext>", ThemeValue::SmallImages, 16},
                 {"<xtext>", ThemeValue::MenuImages, 16},
                 {"<ptext>", ThemeValue::SheetImages, 24}};
    // The exact comparison is enough although captions match in any case, because marker points to
    // the table's spelling: a caption starting with "<BTEXT>" arrives here as "<btext>".
    if (!std::strcmp(marker, "<btext>")) ctrl->m_bottomAlign = 1;
    if (!std::strcmp(marker, "<ctext>")) ctrl->m_vCenter = 1;
    // The four kinds differ in their symbol strip and symbol size; other markers, such as
    // "<htext>", match none of them and get no strip.
    for (const auto& k : kinds) {
        if (std::strcmp(marker, k.marker)) continue;
        ctrl->m_symbolBitmap = UINT(GetThemeValue(k.strip));
        if (k.size) ctrl->m_symbolSize = k.size;
        ctrl->m_symbolAlign = 4;
    }
    // Attach registers the block with the shared mouse hook, which its hover depends on.
    if (!ctrl->Attach(UINT(c.id), m_dialog)) {
        delete ctrl;
        return true;
    }
    CString text = rest;
    // The text may begin with a symbol number: "sym:12Hello" gives index 12 and the text "Hello".
    // Without digits, as in "sym:Hello", the index stays as it was and only the prefix is cut.
    if (text.Left(4).CompareNoCase("sym:") == 0) {
        int digits = 0;
        while (4 + digits < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[4 + digits])))
            ++digits;
        if (digits > 0) ctrl->m_symbolIndex = std::atoi(text.Mid(4, digits));
        text = text.Mid(4 + digits);
    }
    ctrl->SetWindowText(text);
    return true;
}

bool Converter::MakeCheckBox(Child& c) {
    auto* ctrl = new (std::nothrow) CNewCheckBox;
    if (!ctrl) return false;
    const DWORD type = c.style & 0xF;
    // Taken from the saved style, since the change to owner-draw below overwrites the type bits
    // that tell two states from three.
    ctrl->m_threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    ctrl->m_textColor = c.text;
    ctrl->m_backColor = c.back;
    ctrl->m_autoDelete = 1;
    c.wnd->SendMessage(BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    Subclass(ctrl, c.id, m_dialog);
    return true;
}

// Both controls paint themselves; a template button without the owner-draw type is given it,
// keeping its alignment bits.
void MakeOwnerDrawn(Child& c) {
    // Only the low type nibble is replaced: a centred push button with low style bits 0x0300
    // becomes 0x030B, so the control can still read its alignment.
    if ((c.style & 0xF) != kBsOwnerDraw)
        c.wnd->SendMessage(BM_SETSTYLE, (c.style & 0xFFF0) | kBsOwnerDraw, TRUE);
}

bool Converter::MakeColored(Child& c, const CString& rest) {
    auto* button = new (std::nothrow) CColoredButton;
    if (!button) return false;
    button->m_selfDelete = 1;
    MakeOwnerDrawn(c);
    if (!Subclass(button, c.id, m_dialog)) return true;
    // The marker must be off the window text before ApplyColorTag runs, because that function
    // reads the caption back from the window. "<colored><red>Delete" becomes "<red>Delete" here
    // and "Delete" there.
    button->SetWindowText(rest);
    ApplyColorTag(button);
    return true;
}

bool Converter::MakeToggle(Child& c, const CString& rest) {
    // The text without its marker is in place before the toggle is attached, unlike in most
    // converters, which set it afterwards.
    c.wnd->SetWindowText(rest);
    auto* toggle = new (std::nothrow) XToggleCtrl; // deletes itself by default
    if (!toggle) return false;
    MakeOwnerDrawn(c);
    if (!toggle->Attach(UINT(c.id), m_dialog)) {
        delete toggle;
        return true;
    }
    toggle->m_backColor = c.back;
    toggle->m_textColor = c.text;
    return true;
}

bool Converter::MakeColumnWnd(Child& c, const char* marker) {
    auto* band = new (std::nothrow) CColumnWnd;
    if (!band) return false;
    band->m_autoDelete = 1;
    if (!Subclass(band, c.id, m_dialog)) return true;
    band->SetWindowText("");
    // Has to come before the pairing below, since PairBand reads the flag to decide whether this
    // very band is moved.
    if (!std::strcmp(marker, "<colwnd2>")) m_placeBelow = false;
    // A band pairs with the list that waits for one, a waiting virtual list first; else it
    // waits itself (a second band replaces the first).
    if (m_pendingVirtualList) {
        PairBand(m_pendingVirtualList, band);
    } else if (m_pendingList) {
        PairBand(m_pendingList, band);
    } else {
        m_pendingBand = band;
        return true;
    }
    // Both pointers are cleared although one band serves one list: a markup list that waited
    // beside a virtual one goes without a band, and later bands look for later lists.
    m_pendingVirtualList = nullptr;
    m_pendingList = nullptr;
    return true;
}

bool Converter::MakeTextWnd(Child& c, const char* marker, const CString& rest) {
    auto* ctrl = new (std::nothrow) CTextWnd;
    if (!ctrl) return false;
    ctrl->m_selfDelete = 1;
    if (!Subclass(ctrl, c.id, m_dialog)) return true;
    ctrl->SetImageList(UINT(GetThemeValue(ThemeValue::SmallImages)));
    if (!std::strcmp(marker, "<bluewnd>")) {
        // The value is in COLORREF order, blue in the highest byte: red 0xC0, green 0xDC and blue
        // 0xFF, a light blue.
        ctrl->m_backColor = 0xFFDCC0;
        ctrl->m_textColor = 0x000000;
    }
    SetFlatBorder(ctrl, WS_BORDER);
    ctrl->SetWindowText(rest);
    return true;
}

bool Converter::MakeHeadWnd(Child& c, const CString& rest) {
    auto* ctrl = new (std::nothrow) CTextWnd;
    if (!ctrl) return false;
    ctrl->m_selfDelete = 1;
    ctrl->m_backColor = GetThemeColor(ThemeColor::ConverterHeadBack);
    ctrl->m_textColor = GetThemeColor(ThemeColor::ConverterHeadText);
    if (!Subclass(ctrl, c.id, m_dialog)) return true;
    ctrl->SetImageList(UINT(GetThemeValue(ThemeValue::SmallImages)));
    CString text = rest;
    // Bold is recognised only directly behind the marker: "<headwnd><b>Totals" shows "Totals" in
    // bold, while a tag further on is passed along in the text.
    if (text.Left(3).CompareNoCase("<b>") == 0) {
        text = text.Mid(3);
        ctrl->m_bold = 1;
    }
    // No style bits, so the heading ends up without a border, where the text window above gets a
    // thin one.
    SetFlatBorder(ctrl, 0);
    ctrl->SetWindowText(text);
    return true;
}

// The group list and the option tiles keep their caption, marker included; both become owner
// drawn first.
bool Converter::MakeGroupList(Child& c) {
    c.wnd->SendMessage(BM_SETSTYLE, WPARAM((c.style & 0xFFFF) | BS_OWNERDRAW), TRUE);
    auto* list = new (std::nothrow) CNewGroupList;
    if (!list) return false;
    list->m_autoDelete = 1;
    // The result needs no check: a failed subclass has already deleted the object, and nothing
    // more is set on it.
    Subclass(list, c.id, m_dialog);
    return true;
}

bool Converter::MakeOptionCtrl(Child& c) {
    c.wnd->SendMessage(BM_SETSTYLE, WPARAM((c.style & 0xFFFF) | BS_OWNERDRAW), TRUE);
    auto* tiles = new (std::nothrow) COptionCtrl;
    if (!tiles) return false;
    tiles->m_autoDelete = 1;
    // Set before attaching, so the strip is known from the moment the object receives messages.
    tiles->m_stripId = UINT(GetThemeValue(ThemeValue::OptionTiles));
    if (!tiles->Attach(UINT(c.id), m_dialog)) delete tiles;
    return true;
}

bool Converter::MakeTab(Child& c, const CString& rest) {
    auto* tabs = new (std::nothrow) CMyTabCtrl;
    if (!tabs) return false;
    tabs->m_autoDelete = 1;
    tabs->m_backColor = c.back;
    tabs->m_selectedTextColor = c.text;
    if (!tabs->Attach(UINT(c.id), m_dialog)) {
        delete tabs;
        return true;
    }
    tabs->SetWindowText(rest);
    return true;
}

bool Converter::MakeButtonBar(Child& c, const CString& rest) {
    auto* bar = new (std::nothrow) CButtonBar;
    if (!bar) return false;
    bar->m_selfDelete = 1;
    if (!bar->Attach(UINT(c.id), m_dialog)) {
        delete bar;
        return true;
    }
    bar->m_frameOwner = m_skin.m_embedded;
    bar->SetWindowText(rest);
    // The bar builds its buttons from the window text, so the text is set first; with nothing
    // behind the marker the bar starts without buttons.
    if (!rest.IsEmpty()) bar->SetButtons();
    return true;
}

bool Converter::MakeLine(Child& c, const CString& rest, bool gray) {
    auto* line = new (std::nothrow) CLineCtrl;
    if (!line) return false;
    line->m_selfDelete = 1;
    line->m_backColor = c.back;
    if (gray) {
        line->m_lineColor = 0xDCDCDC;
        line->m_thickness = 1;
    }
    // A number behind the marker overrides the thickness, also the 1 of a gray line: "<grayline>3"
    // is 3 thick. Text that does not start with a number gives 0.
    if (!rest.IsEmpty()) line->m_thickness = std::atoi(rest);
    if (!Subclass(line, c.id, m_dialog)) return true;
    line->SetWindowText("");
    return true;
}

bool Converter::MakeSpin(Child& c) {
    auto* spin = new (std::nothrow) CNewSpinCtrl;
    if (!spin) return false;
    spin->m_autoDelete = 1;
    if (!Subclass(spin, c.id, m_dialog)) return true;
    // A spin control outside an embedded page gets the fixed size of 64 by 32 pixels and keeps its
    // position; on an embedded page the template's size stays.
    if (!m_skin.m_embedded)
        spin->SetWindowPos(nullptr, 0, 0, 64, 32, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// "<img>" shows a 32-pixel picture of the symbol strip; "<imgbt>" a 24-pixel command picture,
// centred vertically, with the hand cursor. Both keep their caption, marker included.
bool Converter::MakeImageButton(Child& c, bool command) {
    auto* button = new (std::nothrow) CImagelistButton;
    if (!button) return false;
    button->m_autoDelete = 1;
    button->m_backColor = c.back;
    // Only the command form chooses a strip and takes its picture from the control id, so the id
    // decides which command image appears. The plain form keeps the strip and image the class
    // starts with.
    if (command) {
        button->m_bitmapId = GetThemeLook() == ThemeLook::MetroVariant
                                 ? kLightCommandStrip
                                 : UINT(GetThemeValue(ThemeValue::ToolbarImages));
        button->m_handCursor = 1;
        button->m_alignment = kImageAlignCenter;
        button->m_image = GetCommandImage(UINT(c.id));
    }
    if (!Subclass(button, c.id, m_dialog)) return true;
    // The size is set for the screen's resolution and after subclassing, when the control has its
    // window.
    button->SetImageSize(ScaleForDpi(command ? 24 : 32).cx);
    return true;
}

bool Converter::MakeDropDown(Child& c, const CString& rest) {
    auto* dropDown = new (std::nothrow) XDropDownCtrl; // deletes itself by default
    if (!dropDown) return false;
    // As with the toggle, the caption without its marker is written before the object takes over
    // the window.
    c.wnd->SetWindowText(rest);
    if (!dropDown->SubclassDlgItem(UINT(c.id), m_dialog)) delete dropDown;
    return true;
}

bool Converter::MakeGroupBox(Child& c) {
    auto* group = new (std::nothrow) CGroupButtonCtrl;
    if (!group) return false;
    group->m_autoDelete = 1;
    group->m_textColor = GetThemeColor(ThemeColor::GroupBoxText);
    group->m_font = m_font;
    if (!Subclass(group, c.id, m_dialog)) return true;
    // The type changes only after subclassing, so this message already passes through the new
    // class; FALSE leaves out the immediate redraw.
    group->SendMessage(BM_SETSTYLE, BS_OWNERDRAW, FALSE);
    return true;
}

bool Converter::MakePlainButton(Child& c) {
    // Adding the owner-draw bits turns a push button (type 0) and a default push button (type 1)
    // into type 0xB and keeps the other low style bits, such as the alignment.
    c.wnd->SendMessage(BM_SETSTYLE, (c.style & 0xFFFF) | BS_OWNERDRAW, TRUE);
    if (GetThemeSwitch(ThemeSwitch::DesignEdits)) {
        auto* button = new (std::nothrow) XDesignButton; // deletes itself by default
        if (!button) return false;
        if (!button->Attach(UINT(c.id), m_dialog)) {
            delete button;
            return true;
        }
        // The button with the id IDOK gets its own colour index, which sets it apart from the
        // dialog's other buttons.
        if (c.id == IDOK) button->m_colorIndex = 2;
        return true;
    }
    auto* button = new (std::nothrow) CNewButtonCtrl2;
    if (!button) return false;
    button->m_autoDelete = 1;
    Subclass(button, c.id, m_dialog);
    return true;
}

// ---- Other classes ----------------------------------------------------------------------------

void Converter::ConvertEdit(Child& c) {
    if (GetWindowsVersionCode() < 6) SetFlatBorder(c.wnd, WS_BORDER);
    // Multi-line edits get no more than the border treatment above; their height comes from the
    // template and must not be forced to one line.
    if (c.style & ES_MULTILINE) return;
    if (GetThemeSwitch(ThemeSwitch::DesignEdits)) {
        auto* edit = new (std::nothrow) XEditCtrl; // deletes itself by default
        if (edit && Subclass(edit, c.id, m_dialog)) edit->UpdateFont();
        return;
    }
    CRect r;
    c.wnd->GetWindowRect(&r);
    m_dialog->ScreenToClient(&r);
    // Single-line edits are brought to one common height and keep position and width. The
    // rectangle was converted to the dialog's client coordinates because MoveWindow expects those.
    if (r.Height() != m_editHeight) c.wnd->MoveWindow(r.left, r.top, r.Width(), m_editHeight, TRUE);
    RECT format{};
    c.wnd->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    ::InflateRect(&format, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    c.wnd->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
}

void Converter::ConvertListBox(Child& c) {
    SetFlatBorder(c.wnd, WS_BORDER);
    // The flat border is given to any list box, but the class is replaced only when the skin asks
    // for it and the template already made the list owner-drawn with fixed heights.
    if (!m_skin.m_ownerDrawLists || !(c.style & LBS_OWNERDRAWFIXED)) return;
    auto* list = new (std::nothrow) CBitmapList;
    if (!list) return;
    list->m_autoDelete = 1;
    if (Subclass(list, c.id, m_dialog)) list->SetImageList(UINT(GetThemeValue(ThemeValue::SmallImages)));
}

void Converter::ConvertCombo(Child& c) {
    // The item index -1 addresses the closed selection field, not the rows of the drop-down list.
    c.wnd->SendMessage(CB_SETITEMHEIGHT, WPARAM(-1), ScaleForDpi(4).cx + m_textHeight);
    if (!m_skin.m_ownerDrawCombos) return;
    if (c.style & CBS_OWNERDRAWFIXED) {
        // Replaces the height set above: owner-drawn combos use the scaled item height instead of
        // the text height.
        c.wnd->SendMessage(CB_SETITEMHEIGHT, WPARAM(-1), m_comboItemHeight);
        auto* combo = new (std::nothrow) CBitmapCombo;
        if (!combo) return;
        combo->m_autoDelete = 1;
        if (Subclass(combo, c.id, m_dialog))
            combo->SetItemHeight(UINT(GetThemeValue(ThemeValue::SmallImages)));
    } else if ((c.style & 3) == CBS_DROPDOWNLIST && GetThemeSwitch(ThemeSwitch::ComboStyle) > 1) {
        auto* combo = new (std::nothrow) XComboBox;
        if (!combo) return;
        combo->m_autoDelete = 1;
        combo->m_itemHeight = m_comboItemHeight;
        if (Subclass(combo, c.id, m_dialog)) combo->SetItemHeights();
    }
}

void Converter::ConvertStatic(Child& c) {
    // The low nibble is the kind of static control. Only the plain text kinds become owner-drawn,
    // after which the parent is asked to draw them through WM_DRAWITEM; icons, frames and the like
    // stay as they are.
    switch (c.style & 0xF) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        ::SetWindowLong(c.wnd->m_hWnd, GWL_STYLE, LONG((c.style & ~0xFu) | SS_OWNERDRAW));
        c.wnd->Invalidate();
        break;
    default:
        break;
    }
}

void Converter::ConvertListView(Child& c) {
    SetFlatBorder(c.wnd, WS_BORDER);
    if (!m_skin.m_ownerDrawLists) return;
    // A virtual list gets its own class only with list style 2; with other styles it continues
    // below like an ordinary list.
    if ((c.style & LVS_OWNERDATA) && GetThemeSwitch(ThemeSwitch::ListStyle) == 2)
        return ConvertVirtualList(c);
    CNewListCtrl3* list = GetThemeSwitch(ThemeSwitch::ListStyle) != 0 ? new (std::nothrow) CNewListCtrl5
                                                                      : new (std::nothrow) CNewListCtrl3;
    if (!list) return; // the walk goes on; the list stays as it was
    list->m_autoDelete = 1;
    if (!Subclass(list, c.id, m_dialog)) return;
    SetFullRowSelect(list);
    list->LoadImageList(GetThemeValue(ThemeValue::SmallImages), 24);
    // A list on an embedded page shows the frame's menu style.
    list->m_frameMenu = m_skin.m_embedded;
    // The template argument is spelled out because the list's type differs from the type of the
    // waiting pointer, and the compiler could not deduce one type from both.
    PairOrWait<CNewListCtrl2>(list, m_pendingList);
    // With several lists in a dialog the id of the one converted last remains in the output.
    if (m_skin.m_listIdOut) *m_skin.m_listIdOut = c.id;
}

void Converter::ConvertVirtualList(Child& c) {
    auto* list = new (std::nothrow) CNewListCtrl6;
    if (!list) return; // the walk goes on; the list stays as it was
    list->m_autoDelete = 1;
    list->m_frameMenu = 1;
    if (!list->SubclassList(c.id, m_dialog)) {
        delete list;
        return;
    }
    // Virtual lists wait in a pointer of their own, which MakeColumnWnd looks at first when a band
    // arrives.
    PairOrWait(list, m_pendingVirtualList);
    if (m_skin.m_listIdOut) *m_skin.m_listIdOut = c.id;
}

} // namespace

ButtonMatch FindButtonRule(const CString& caption, DWORD style, int convertButtons) {
    ButtonMatch m;
    const DWORD type = style & 0xF;
    // The check-box types are settled before any marker is looked at, so a marker in a check box's
    // caption has no effect and stays in the text.
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
        m.rule = kRuleCheckBox;
        return m;
    }
    for (const MarkerRule& r : kMarkerRules) {
        const int n = r.length ? r.length : int(std::strlen(r.marker));
        if (!MatchesMarker(caption, r.marker, n)) continue;
        m.rule = r.rule;
        m.marker = r.marker;
        // A caption that ends with the marker leaves an empty rest; so does "<spin>", whose six
        // characters are fewer than the compared 7. "<colored>OK" has a marker of 9 characters and
        // leaves "OK".
        m.rest = caption.GetLength() > n ? caption.Mid(n) : CString();
        return m;
    }
    // Reached only without a marker. Group boxes come first, then push buttons, which need the
    // skin's switch, a caption and a style that is not owner-drawn yet; what passes neither test
    // keeps the initial rule and is left alone.
    if (type == BS_GROUPBOX)
        m.rule = kRuleGroupBox;
    else if (convertButtons && !caption.IsEmpty() && (style & kBsOwnerDraw) != kBsOwnerDraw)
        m.rule = kRulePlainButton;
    return m;
}

int ConvertDialogControls(CWnd* dialog, CDialogSkin& skin) {
    // No dialog or no window means nothing to convert, which counts as success; the converter
    // itself uses the window without checking.
    if (!dialog || !dialog->GetSafeHwnd()) return 1;
    return Converter(dialog, skin).Run();
}

// Gives a window a thin border or none: the border bit is cleared and then set from styleBits, so
// WS_BORDER leaves a single line and 0 removes it. The sunken edges are extended styles and are
// removed separately. Windows caches the frame, so the change takes effect only through the final
// SetWindowPos with SWP_FRAMECHANGED, which neither moves, resizes nor activates the window.
void SetFlatBorder(CWnd* wnd, DWORD styleBits) {
    HWND h = wnd->GetSafeHwnd();
    if (!h) return;
    const DWORD style = DWORD(::GetWindowLong(h, GWL_STYLE));
    ::SetWindowLong(h, GWL_STYLE, LONG((style & ~DWORD(WS_BORDER)) | styleBits));
    const DWORD ex = DWORD(::GetWindowLong(h, GWL_EXSTYLE));
    ::SetWindowLong(h, GWL_EXSTYLE, LONG(ex & ~DWORD(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
