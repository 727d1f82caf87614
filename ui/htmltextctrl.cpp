/*
 * Lays out and paints a small HTML-like markup in an owner-drawn button and answers the mouse and
 * keys on its links and arrows. LayoutText is the one engine for measuring and drawing: NextToken
 * cuts the text, words go to LayoutRun and tags to ApplyTag, and a Layout object carries the state
 * of the pass. PaintContent measures, places the text and runs the engine again to draw. Every
 * pass rebuilds the link rectangles that the mouse code tests later, so the drawing pass must come
 * last. Clicks reach the parent as WM_COMMAND or open a link's menu.
 */
#include "ui/htmltextctrl.h"

#include "ui/contrast.h"

#include "core/stringarrayhelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "core/markupescape.h"
#include "ui/theme.h"
#include "ui/xfont.h"
#include "ui/gradient.h"
#include "core/filehelpers.h"
#include "core/privatemessages.h"
#include "platform/mfc/cmenu.h"
#include "ui/metromenu.h"

#include <algorithm>
#include <cstring>
#include <memory>

// The position in this table is the tag number, so the table, the Tag enumeration and the search
// bound 43 in NextToken must change together. Entry 0 is empty because tag 0 means plain text.
const char* const CHtmlTextCtrl::kTags[43] = {
    "",          "<b>",        "</b>",     "<u>",      "</u>",      "<link>",    "</link>", "<big>",
    "</big>",    "<br>",       "<line>",   "<blue>",   "</blue>",   "<red>",     "</red>",  "<h1>",
    "</h1>",     "<green>",    "</green>", "<iblue>",  "<igreen>",  "<iyellow>", "<ired>",  "<iwhite>",
    "<right>",   "<grayline>", "<iview>",  "<igear>",  "<itablet>", "<gray>",    "</gray>", "<mark>",
    "</mark>",   "<tab>",      "<br.5>",   "<orange>", "</orange>", "<sign>",    "</sign>", "<ltgray>",
    "</ltgray>", "<strike>",   "</strike>"};

// COLORREF values hold blue in the high byte: 0xFFCCAA is red AA, green CC, blue FF, the light
// blue that "<iblue>" picks with index 1.
const COLORREF CHtmlTextCtrl::kBoxColors[8] = {0xFFFFFF, 0xFFCCAA, 0xCCFFC2, 0xAAF5F5,
                                               0xC8C8FF, 0xF0B4D2, 0xD2D2D2, 0x78AAF5};

namespace {

// Counts on from 1 in the order of kTags, up to kStrikeEnd = 42. The three picture tags must stay
// adjacent, as ApplyTag gets the image index by subtracting kIView.
enum Tag {
    kBold = 1,
    kBoldEnd,
    kUnder,
    kUnderEnd,
    kLink,
    kLinkEnd,
    kBig,
    kBigEnd,
    kBr,
    kLine,
    kBlue,
    kBlueEnd,
    kRed,
    kRedEnd,
    kH1,
    kH1End,
    kGreen,
    kGreenEnd,
    kIBlue,
    kIGreen,
    kIYellow,
    kIRed,
    kIWhite,
    kRight,
    kGrayLine,
    kIView,
    kIGear,
    kITablet,
    kGray,
    kGrayEnd,
    kMark,
    kMarkEnd,
    kTab,
    kBrHalf,
    kOrange,
    kOrangeEnd,
    kSign,
    kSignEnd,
    kLtGray,
    kLtGrayEnd,
    kStrike,
    kStrikeEnd
};

// The LOGFONT of a point font of `face` made for `dc`, in the language's character set.
LOGFONT PointLogFont(int tenths, const char* face, CDC* dc) {
    CXFont f;
    LOGFONT lf{};
    if (f.CreateLangPointFont(tenths, face, dc)) f.GetLogFont(&lf);
    return lf;
}

} // namespace

// The state of a single LayoutText pass. `line` is the box of the current line and `x` the pen
// position in it; the next line starts at line.bottom.
struct CHtmlTextCtrl::Layout {
    CDC* dc = nullptr;
    bool draw = false;
    RECT rect{};
    int left = 0, right = 0;
    RECT line{};
    int x = 0;
    // The height that the next "<br>" gives to the line it opens; a sign's frame uses it too.
    int nextLineHeight = 0;
    int baseOffset = 2;
    TEXTMETRIC tmB{}, tmH{};
    int headingHeight = 0;
    bool marker = false, sign = false, big = false, link = false, rightAlign = false;
    bool textHasLink = false;
    POINT linkStart{};
    // Covers finished lines only; LayoutText adds the line still open at the end.
    int widest = 0;
    LOGFONT baseLf{}; // the control's font
    LOGFONT curLf{};  // the font in use, with the current weight, underline and strike-out
    // Owns the font selected into `dc`, so it must not be released while still selected there.
    std::unique_ptr<CFont> font;
    COLORREF color = 0;
    int headingSize = 0, bigSize = 0;

    int Width() const { return right - left; }
    int DrawTop() const { return big ? line.top : line.top + baseOffset; }
};

// Theme colours and the heading size are read here and not at each paint; a heading size of 0 or
// less falls back to 120.
CHtmlTextCtrl::CHtmlTextCtrl()
    : m_imageBackground(0xFFFFFF), m_blue(GetThemeColor(ThemeColor::Blue)),
      m_blueDisabled(GetThemeColor(ThemeColor::BlueDisabled)), m_red(GetThemeColor(ThemeColor::Red)),
      m_linkColor(GetThemeColor(ThemeColor::Link)), m_ruleColor(GetThemeColor(ThemeColor::Rule)),
      m_headingSize(GetThemeSwitch(ThemeSwitch::HeadingSize) > 0 ? GetThemeSwitch(ThemeSwitch::HeadingSize)
                                                                 : 120),
      m_arrowTint(GetThemeColor(ThemeColor::ArrowTint)) {
    DialogUnitsToPixels(m_highlightMargins);
}

CHtmlTextCtrl::~CHtmlTextCtrl() = default;

// Takes the next word or tag off the front of `rest`. "one <b>two three</b>" gives "one ", tag 1,
// "two ", "three" and tag 2. Each successful call removes at least one character, so a loop over
// it ends; false means that `rest` was empty.
bool CHtmlTextCtrl::NextToken(CString& token, int& tag, CString& rest) {
    token.Empty();
    tag = 0;
    int n = rest.GetLength();
    if (n == 0) return false;
    const char* s = rest;
    int i = 0;
    while (i < n && s[i] != '<' && s[i] != ' ') ++i;
    if (i > 0 || s[0] == ' ') {
        // Keeping the space with its word makes the measured width include the gap; a second space
        // in a row becomes a run of its own.
        if (i < n && s[i] == ' ') ++i; // the space belongs to the run
        token = rest.Left(i);
        rest = rest.Mid(i);
        return true;
    }
    // A "<": read up to ">" or a space.
    while (i < n && s[i] != '>' && s[i] != ' ') ++i;
    if (i < n && s[i] == '>') {
        CString name = rest.Left(i + 1);
        rest = rest.Mid(i + 1);
        for (int t = 0; t < 43; ++t) {
            if (name.CompareNoCase(kTags[t]) == 0) {
                token = name;
                tag = t;
                return true;
            }
        }
        token = name.Left(i); // unknown: shown without its ">"
        return true;
    }
    token = rest.Left(i);
    rest = rest.Mid(i < n ? i + 1 : i); // a space ending a broken tag is dropped
    return true;
}

// Without a window, links count as enabled, so LayoutText can also work on a control that was not
// created.
bool CHtmlTextCtrl::IsEnabledForLinks() const {
    return m_hWnd == nullptr || ::IsWindowEnabled(m_hWnd);
}

// The index follows the order of the links in the text and also selects the entry in m_linkMenus;
// callers take a negative value as no link.
int CHtmlTextCtrl::HitTestLink(POINT point) const {
    return m_linkAreas.HitTest(point.x, point.y);
}

// Every change of style or size makes a whole new font. curLf keeps its description, so the next
// tag can alter one field and leave the others as they are.
void CHtmlTextCtrl::SetFont(Layout& l, const LOGFONT& lf) {
    auto font = std::make_unique<CXFont>();
    font->CreateLangFontIndirect(&lf);
    l.dc->SelectObject(font.get());
    l.font = std::move(font); // the previous font is deleted only after it is deselected
    l.curLf = lf;
    ApplyLangCharSet(l.curLf);
}

// Takes the new height from a fresh point font but carries weight, underline and strike-out over,
// so text in "<b><big>" stays bold.
void CHtmlTextCtrl::SetPointFont(Layout& l, int size) {
    LOGFONT lf = PointLogFont(size, l.baseLf.lfFaceName, l.dc);
    lf.lfWeight = l.curLf.lfWeight;
    lf.lfUnderline = l.curLf.lfUnderline;
    lf.lfStrikeOut = l.curLf.lfStrikeOut;
    SetFont(l, lf);
}

// The new line hangs from the bottom of the old one, whatever height that had. The old x is lost
// here, so a caller that wants the ended line counted in `widest` must record it first.
void CHtmlTextCtrl::NewLine(Layout& l, int height) {
    l.line = RECT{l.left, l.line.bottom, l.right, l.line.bottom + height};
    l.x = l.left;
}

// Breaks the line if needed, records the run and, in draw mode only, paints it. Recording and pen
// movement do not depend on the mode, so measuring and drawing break lines alike.
void CHtmlTextCtrl::LayoutRun(Layout& l, const CString& raw) {
    // Unescaping comes after the text was cut into tokens, so a character it yields is shown and
    // not read as part of a tag.
    CString run = UnescapeMarkup(raw);
    SIZE ext = l.dc->GetTextExtent(run);
    int w = ext.cx;
    if (w > l.line.right - l.x && w < l.Width()) {
        l.widest = std::max(l.widest, l.x - l.left);
        // A link whose first word wraps must start with that word; otherwise its area would begin
        // at the end of the line before.
        bool linkAtX = l.link && l.linkStart.x == l.x;
        NewLine(l, m_lineHeight);
        if (linkAtX) l.linkStart = POINT{l.left, l.line.top};
    }
    RECT rc{l.x, l.DrawTop(), l.line.right, l.line.bottom};
    MarkupRun out;
    out.kind = l.sign ? MarkupRun::Sign : MarkupRun::Text;
    out.text = run;
    out.color = l.color;
    out.weight = l.curLf.lfWeight ? int(l.curLf.lfWeight) : 400;
    out.underline = l.curLf.lfUnderline != 0;
    out.strike = l.curLf.lfStrikeOut != 0;
    out.marker = l.marker;
    out.rightAligned = l.rightAlign;
    // A right-aligned run records the whole rest of the line, any other its own width cut off at
    // the right margin.
    out.rect = l.rightAlign ? rc : RECT{l.x, rc.top, std::min(l.x + w, l.line.right), rc.bottom};
    if (l.sign) {
        // The frame is two average characters wider than the text, and DT_CENTER shares that room
        // between both sides.
        out.rect = RECT{l.x, rc.top, std::min(l.x + w, l.line.right) + 2 * l.tmB.tmAveCharWidth,
                        rc.top + l.nextLineHeight};
    }
    if (l.draw) {
        // The marker goes down before the text, which is drawn with a transparent background.
        if (l.marker) l.dc->FillSolidRect(&out.rect, m_markerColor);
        if (l.sign) {
            CPen pen(PS_SOLID, 1, l.color);
            CPen* oldPen = l.dc->SelectObject(&pen);
            CGdiObject* oldBrush = l.dc->SelectStockObject(HOLLOW_BRUSH);
            l.dc->RoundRect(out.rect.left, out.rect.top, out.rect.right, out.rect.bottom, 8, 8);
            // The old pen goes back before the local one is destroyed, because GDI does not delete
            // an object that is still selected.
            l.dc->SelectObject(oldPen);
            l.dc->SelectObject(static_cast<CBrush*>(oldBrush));
            RECT box = out.rect;
            l.dc->DrawText(run, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else {
            l.dc->DrawText(run, &rc, DT_SINGLELINE | DT_NOPREFIX | (l.rightAlign ? DT_RIGHT : 0));
        }
    }
    m_runs.push_back(out);
    // Right alignment holds for one run: it uses up the line, so a new line follows and the flag
    // is cleared.
    if (l.rightAlign) {
        l.widest = std::max(l.widest, l.Width());
        NewLine(l, m_lineHeight);
        l.rightAlign = false;
    } else {
        l.x += w;
    }
}

void CHtmlTextCtrl::LayoutBox(Layout& l, int colorIndex) {
    // A box takes 20 pixels: 4 before it, 12 for itself and 4 after. When the whole line is no
    // wider than that, a break would gain nothing and is left out.
    if (l.line.right - l.x < 20 && l.Width() > 20) {
        l.widest = std::max(l.widest, l.x - l.left);
        NewLine(l, m_lineHeight);
    }
    COLORREF fill = colorIndex >= 0 && colorIndex < 8 ? kBoxColors[colorIndex] : 0xFFFFFF;
    int top = l.DrawTop();
    RECT box{l.x + 4, top + 1, l.x + 16, top + 14};
    if (l.draw) {
        CPen pen(PS_SOLID, 1, 0xA0A0A0);
        CBrush brush(fill);
        CPen* oldPen = l.dc->SelectObject(&pen);
        CBrush* oldBrush = l.dc->SelectObject(&brush);
        l.dc->Rectangle(&box);
        l.dc->SelectObject(oldPen);
        l.dc->SelectObject(oldBrush);
    }
    MarkupRun out;
    out.kind = MarkupRun::Box;
    out.rect = box;
    out.color = fill;
    m_runs.push_back(out);
    l.x += 20;
}

void CHtmlTextCtrl::LayoutPicture(Layout& l, int picture) {
    // The picture follows the height of the text beside it: 16 gives a picture of 16 and an
    // advance of 20, while 40 is held to 32 with an advance of 40.
    int s = std::clamp(int(l.big ? l.tmH.tmHeight : l.tmB.tmHeight), 8, 32);
    int advance = s + std::max(2, s / 4);
    if (advance > l.line.right - l.x && l.Width() > advance) {
        l.widest = std::max(l.widest, l.x - l.left);
        NewLine(l, m_lineHeight);
    }
    int top = l.DrawTop();
    // Centres the picture in the room below the drawing top; when the picture is taller than that
    // room, it starts at the top.
    int offset = std::max(0, (int(l.line.bottom) - top - s) / 2);
    MarkupRun out;
    out.kind = MarkupRun::Picture;
    out.rect = RECT{l.x, top + offset, l.x + s, top + offset + s};
    // For a picture run, `weight` carries the image index instead of a font weight.
    out.weight = picture;
    // Without loaded pictures the run is still recorded and the pen still moves, so the layout
    // does not depend on the bitmap.
    if (l.draw && m_pictures.GetSafeHandle())
        m_pictures.DrawStretched(l.dc, picture, m_backColor, s, out.rect.left, out.rect.top);
    m_runs.push_back(out);
    l.x += advance;
}

void CHtmlTextCtrl::LayoutRule(Layout& l, COLORREF color) {
    int y = l.line.bottom;
    // The rule gets a line of its own, 4 pixels high and reaching 4 pixels past both margins. The
    // pen stays on that low line until a break or a wrap opens the next one.
    l.line = RECT{l.left - 4, y, l.right + 4, y + 4};
    l.x = l.left - 4;
    if (l.draw) {
        CPen pen(PS_SOLID, 1, color);
        CPen* old = l.dc->SelectObject(&pen);
        l.dc->MoveTo(l.left - 4, y + 2);
        l.dc->LineTo(l.right + 4, y + 2);
        l.dc->SelectObject(old);
    }
    MarkupRun out;
    out.kind = MarkupRun::Rule;
    out.rect = RECT{l.left - 4, y + 2, l.right + 4, y + 3};
    out.color = color;
    m_runs.push_back(out);
}

COLORREF CHtmlTextCtrl::Readable(COLORREF color, double ratio) const {
    // Where the parent paints, the background is not known here; the colour stays.
    return m_backColor == kParentPaints ? color : WithContrast(color, m_backColor, ratio);
}

// Applies one tag to the pass. Nesting is not remembered: a closing tag goes back to a fixed
// default, so in "<red>a<blue>b</blue>c" the "c" has the normal text colour, not red.
void CHtmlTextCtrl::ApplyTag(Layout& l, int tag) {
    auto setColor = [&](COLORREF c) {
        l.color = c;
        l.dc->SetTextColor(c);
    };
    LOGFONT lf = l.curLf;
    switch (tag) {
    case kBold:
    case kBoldEnd:
        lf.lfWeight = tag == kBold ? 700 : 400;
        SetFont(l, lf);
        break;
    case kUnder:
    case kUnderEnd:
        lf.lfUnderline = tag == kUnder;
        SetFont(l, lf);
        break;
    case kStrike:
    case kStrikeEnd:
        lf.lfStrikeOut = tag == kStrike;
        SetFont(l, lf);
        break;
    case kLink:
        lf.lfUnderline = m_linkUnderline != 0;
        SetFont(l, lf);
        // A link stays readable on whatever background the control has (a dark one too).
        setColor(Readable(IsEnabledForLinks() ? m_linkColor : m_gray,
                          IsEnabledForLinks() ? kNormalTextContrast : kDisabledTextContrast));
        l.link = true;
        l.linkStart = POINT{l.x, l.line.top};
        break;
    case kLinkEnd: {
        lf.lfUnderline = 0;
        SetFont(l, lf);
        setColor(m_textColor);
        // A "</link>" without an open link resets underline and colour but adds no area, which
        // keeps the area indexes in step with the links.
        if (!l.link) break;
        bool sameLine = l.linkStart.y == l.line.top;
        // A link over several lines gets a single rectangle: from its starting point to the right
        // margin, down to the bottom of its last line.
        m_linkAreas.Add(RECT{l.linkStart.x, l.linkStart.y, sameLine ? l.x : l.right, l.line.bottom});
        l.link = false;
        break;
    }
    case kBig:
        SetPointFont(l, l.bigSize);
        l.big = true;
        break;
    case kH1:
        SetPointFont(l, l.headingSize);
        l.big = true;
        l.nextLineHeight = l.headingHeight;
        // A heading is placed at the top of the layout rectangle, whatever came before it, so the
        // tag belongs at the start of the text.
        l.line = RECT{l.left, l.rect.top, l.right, l.rect.top + l.headingHeight};
        l.x = l.left;
        break;
    case kBigEnd:
    case kH1End: {
        // Back to the base size, but with weight, underline and strike-out as they are now, since
        // their own tags may still be open.
        LOGFONT base = l.baseLf;
        base.lfWeight = l.curLf.lfWeight;
        base.lfUnderline = l.curLf.lfUnderline;
        base.lfStrikeOut = l.curLf.lfStrikeOut;
        SetFont(l, base);
        l.big = false;
        break;
    }
    case kBr:
        l.widest = std::max(l.widest, l.x - l.left);
        // After a heading the first "<br>" opens a line of the heading's height; from the next one
        // on m_lineHeight holds again.
        NewLine(l, l.nextLineHeight);
        l.nextLineHeight = m_lineHeight;
        break;
    case kBrHalf:
        // Integer division: a height of 21 opens a line of 10.
        NewLine(l, l.nextLineHeight / 2);
        l.nextLineHeight = m_lineHeight;
        break;
    case kLine:
        LayoutRule(l, m_ruleColor);
        break;
    case kGrayLine:
        LayoutRule(l, GetThemeColor(ThemeColor::DialogFrameBorder));
        break;
    case kBlue:
        // A disabled control shows "<blue>" in the disabled shade unless its text contains a link.
        setColor(IsEnabledForLinks() || l.textHasLink ? m_blue : m_blueDisabled);
        break;
    case kRed:
        setColor(m_red);
        break;
    case kGreen:
        setColor(m_green);
        break;
    case kGray:
        setColor(m_gray);
        break;
    case kOrange:
        setColor(m_orange);
        break;
    case kLtGray:
        setColor(m_lightGray);
        break;
    case kBlueEnd:
    case kRedEnd:
    case kGreenEnd:
    case kGrayEnd:
    case kOrangeEnd:
    case kLtGrayEnd:
        setColor(m_textColor);
        break;
    case kIBlue:
        LayoutBox(l, 1);
        break;
    case kIGreen:
        LayoutBox(l, 2);
        break;
    case kIYellow:
        LayoutBox(l, 3);
        break;
    case kIRed:
        LayoutBox(l, 4);
        break;
    case kIWhite:
        LayoutBox(l, 0);
        break;
    case kIView:
    case kIGear:
    case kITablet:
        LayoutPicture(l, tag - kIView);
        break;
    case kRight:
        l.rightAlign = true;
        break;
    case kTab:
        // A single fixed column measured from the left margin; the pen goes there even when it has
        // already passed it.
        l.x = l.left + m_tabPos;
        break;
    case kMark:
    case kMarkEnd:
        l.marker = tag == kMark;
        break;
    case kSign:
    case kSignEnd:
        l.sign = tag == kSign;
        break;
    default:
        break;
    }
}

// Runs one complete pass; `mode` only decides whether it paints and which measurement is returned.
// Both measurements are stored in any mode, and the link areas and runs of the pass before are
// replaced. The bottom of `rect` is not read, so text may run past it.
int CHtmlTextCtrl::LayoutText(CDC* dc, int mode, const CString& text, RECT rect) {
    if (m_font.lfFaceName[0] == 0) m_font = PointLogFont(90, GetUiFontName(), dc);
    CString source = text;
    if (source.IsEmpty() && m_hWnd) GetWindowText(source);
    Layout l;
    l.dc = dc;
    l.draw = mode == Draw;
    l.rect = rect;
    // Looked up before the pass because "<blue>" may stand ahead of the link that influences its
    // colour.
    l.textHasLink = CString(source).MakeLower().Find("<link>") >= 0;
    DeletePtrArrayElements(m_linkAreas);
    m_runs.clear();
    int saved = dc->SaveDC();

    l.baseLf = m_font;
    ApplyLangCharSet(l.baseLf);
    l.headingSize = ScaleFontSize(m_headingSize);
    l.bigSize = ScaleFontSize(m_bigSize);
    // The heading font is selected here only to be measured. Setting the base font afterwards also
    // resets curLf, from which the tags derive their fonts.
    SetPointFont(l, l.headingSize);
    dc->GetTextMetrics(&l.tmH);
    l.headingHeight = dc->GetTextExtent("Abq").cy;
    SetFont(l, l.baseLf);
    dc->GetTextMetrics(&l.tmB);
    // Lines take their height from the heading font, so large and normal text can share one.
    m_lineHeight = l.tmH.tmHeight + l.tmH.tmExternalLeading;
    // Lowers normal text until its baseline meets that of large text: ascents of 20 and 12,
    // without external leading, give 8. The offset is at least 2.
    l.baseOffset = std::max(
        2, int((l.tmH.tmAscent + l.tmH.tmExternalLeading) - (l.tmB.tmAscent + l.tmB.tmExternalLeading)));

    l.color = m_textColor;
    dc->SetTextColor(m_textColor);
    dc->SetBkMode(TRANSPARENT);
    l.left = rect.left + m_margin;
    l.right = rect.right - m_margin;
    l.line = RECT{l.left, rect.top, l.right, rect.top + m_lineHeight};
    l.nextLineHeight = m_lineHeight;
    l.x = l.left;

    CString rest = source, token;
    int tag = 0;
    while (NextToken(token, tag, rest)) {
        if (tag == 0)
            LayoutRun(l, token);
        else
            ApplyTag(l, tag);
    }
    // Restoring the context deselects the last font, so it has to come before the font is deleted.
    dc->RestoreDC(saved);
    l.font.reset();
    m_measuredWidth = std::max(l.widest, l.x - l.left);
    // Counts the line still open at the end, even an empty one left by a closing "<br>".
    m_measuredHeight = l.line.bottom - rect.top;
    return mode == MeasureWidth ? m_measuredWidth : m_measuredHeight;
}

// ---- Painting ---------------------------------------------------------------------------------
//
// State machine of the arrow auto-repeat:
// 1. idle (phase 0) -- button down on an active arrow: one step, capture, timer 97 with the
//    keyboard delay -> first delay (phase 1).
// 2. phase 1 -- timer: timer 97 ends, timer 96 with the repeat rate starts -> repeating
//    (phase 2), and a step runs at the cursor.
// 3. phase 2 -- timer: a step at the cursor (nothing is posted while the cursor is off the
//    arrows).
// 4. any phase -- button up, or a timer without the capture: kill the timer, release the
//    capture -> idle.

namespace {

constexpr UINT_PTR kFirstDelayTimer = 97, kRepeatTimer = 96;
// The desktop offers no keyboard repeat settings here: the usual delay (1) and speed (31).
constexpr int kKeyboardDelay = 1, kKeyboardSpeed = 31;
constexpr int kPictureSize = 32;

// Pictures are drawn light on dark backgrounds and dark on light ones.
COLORREF PictureTint(COLORREF background) {
    return GetColorLuminance(background) < 151 ? 0xFFFFFF : 0x141414;
}

} // namespace

void CHtmlTextCtrl::LoadPictures() {
    // The images are tinted for one background colour, so they are made again when m_backColor
    // differs from the colour they were made for.
    if (m_imageBackground == m_backColor && m_pictures.GetSafeHandle()) return;
    m_imageBackground = m_backColor;
    m_pictures.LoadBitmapTinted(kPictureBitmap, m_backColor, PictureTint(m_backColor), kPictureSize);
}

void CHtmlTextCtrl::LoadArrowLists(bool parentPaints) {
    if (m_arrowImages.GetSafeHandle() && m_arrowFaded.GetSafeHandle()) return;
    UINT id = parentPaints ? kParentArrowBitmap : UINT(GetThemeValue(ThemeValue::MarkupArrows));
    // Disabled arrows stand out only slightly from the background: 30 darker on one lighter than
    // 220, otherwise 30 lighter.
    COLORREF faded = AddToColor(m_backColor, GetColorLuminance(m_backColor) > 220 ? -30 : 30);
    m_arrowImages.LoadBitmapTinted(id, m_backColor, m_arrowTint, m_naturalArrowSize);
    m_arrowFaded.LoadBitmapTinted(id, m_backColor, faded, m_naturalArrowSize);
}

// Draws image 0 on the left and image 1 beside it, and adds their areas in that order, so a hit
// index of 0 or 1 names the arrow.
void CHtmlTextCtrl::DrawArrows(CDC* dc, int x, int y, int size) {
    DeletePtrArrayElements(m_arrowAreas);
    CNewImageList& list = m_arrowsEnabled ? m_arrowImages : m_arrowFaded;
    for (int i = 0; i < 2; ++i) {
        int left = x + i * size;
        if (!list.GetSafeHandle())
            ; // no picture: the areas still answer the mouse
        else if (size == m_naturalArrowSize)
            list.Draw(dc, i, POINT{left, y}, ILD_TRANSPARENT);
        else
            list.DrawStretched(dc, i, m_backColor == kParentPaints ? 0xFFFFFF : m_backColor, size, left, y);
        m_arrowAreas.Add(RECT{left, y, left + size, y + size});
    }
}

// Places the arrows and takes their room off `text`, at the right for a right-aligned control and
// at the left otherwise. Arrows of 32 with an average character width of 7 cost the text 71
// pixels.
void CHtmlTextCtrl::PlaceArrows(CDC* dc, RECT& text, RECT client, bool parentPaints) {
    DeletePtrArrayElements(m_arrowAreas);
    if (!m_arrows) return;
    LoadArrowLists(parentPaints);
    int height = client.bottom - client.top;
    // The arrows shrink with a low control, but not below 16 pixels.
    int size = std::min(m_naturalArrowSize, std::max(16, height));
    m_arrowSize = size;
    bool right = !parentPaints && m_hWnd && (GetStyle() & BS_RIGHT) == BS_RIGHT;
    int x = right ? text.right - (2 * size + 8) : text.left;
    int y = client.top;
    // Bit 4 centres and bit 8 aligns to the bottom; the later test wins when both are set.
    if (height > m_naturalArrowSize && (m_symbolAlign & 4)) y += (height - size) / 2;
    if (height > m_naturalArrowSize && (m_symbolAlign & 8)) y = client.bottom - size;
    DrawArrows(dc, x, y, size);
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, ScaleFontSize(m_headingSize));
    if (right)
        text.right -= 2 * size + tm.tmAveCharWidth;
    else
        text.left += 2 * size + tm.tmAveCharWidth;
}

// Draws the leading symbol at x; the room it takes (0 when none is shown).
int CHtmlTextCtrl::DrawSymbol(CDC* dc, int x, RECT client) {
    if (!m_symbols.GetSafeHandle() || m_symbolIndex < 0) return 0;
    int size = m_symbols.GetImageSize().cy;
    int height = client.bottom - client.top;
    int y = client.top;
    if (height > size && (m_symbolAlign & 4)) y += (height - size) / 2;
    if (height > size && (m_symbolAlign & 8)) y = client.bottom - size;
    m_symbols.Draw(dc, m_symbolIndex, POINT{x, y}, ILD_TRANSPARENT);
    // The symbol takes a fifth of its size as a gap: 32 pixels need 38.
    return size + size / 5;
}

// Paints everything in a fixed order. Symbol, arrows and alignment narrow or move `text` one after
// another, so changing the order moves the content. `opaque` is false when the parent has painted
// the background.
void CHtmlTextCtrl::PaintContent(CDC* dc, RECT client, bool opaque, bool focused) {
    if (opaque) {
        if (m_gradient)
            FillGradientV(dc, m_backColor, client, 0xFFFFFF);
        else
            dc->FillSolidRect(&client, m_backColor);
    }
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, ScaleFontSize(m_headingSize));
    // Must be set before the symbol and the arrows are sized, as both are limited by it.
    m_naturalArrowSize = std::max(32, int(tm.tmHeight));
    if (m_symbolBitmap && !m_symbols.GetSafeHandle()) {
        int height = client.bottom - client.top;
        // The automatic size is the height rounded down to a multiple of 8, from 16 up to the
        // arrow size: a height of 45 allows 40.
        if (m_autoSymbolSize && opaque)
            m_symbolSize = std::min(m_naturalArrowSize, std::max(16, height / 8 * 8));
        m_symbols.LoadBitmapColored(m_symbolBitmap, opaque ? m_backColor : 0xFFFFFF, m_symbolSize);
    }
    RECT text = client;
    // Over the parent the symbol comes first and the arrows follow it.
    if (!opaque && m_symbols.GetSafeHandle()) {
        int size = m_symbols.GetImageSize().cy;
        DrawSymbol(dc, client.left + 1, client);
        text.left += size + size / 5;
    }
    PlaceArrows(dc, text, client, !opaque);
    CString windowText;
    if (m_hWnd) GetWindowText(windowText);
    // The height is kept until the text changes or a WM_SIZE sets it to 0.
    if (windowText != m_measuredText || m_measuredTextHeight == 0) {
        m_measuredTextHeight = LayoutText(dc, MeasureHeight, windowText, text);
        m_measuredText = windowText;
    }
    int height = m_measuredTextHeight;
    bool symbolShown = opaque && m_symbols.GetSafeHandle() && m_symbolIndex >= 0;
    int symbolRoom = symbolShown ? m_symbols.GetImageSize().cy + m_symbols.GetImageSize().cy / 5 : 0;
    if (m_hWnd && (GetStyle() & BS_RIGHT) == BS_RIGHT) {
        int width = LayoutText(dc, MeasureWidth, windowText, text) + symbolRoom;
        // Moves the left edge so that the content ends at the right margin: an area from 0 to 200
        // with margin 2 and width 100 starts at 96. It does not move left of the room taken by
        // arrows.
        text.left = std::max(int(text.left), int(text.right) - 2 * m_margin - width);
    }
    // The margin is subtracted because LayoutText adds it again: a width of 100 in 200 with margin
    // 2 gives 48, and the text starts at 50.
    if (m_hCenter) text.left += std::max(0, int(text.right - m_measuredWidth - text.left) / 2 - m_margin);
    if (opaque && m_buttonMode && focused) {
        const RECT& m = m_highlightMargins;
        RECT hl{text.left - m.left, text.top - m.top, text.left + m_measuredWidth + m.right,
                text.top + height + m.bottom};
        dc->FillSolidRect(&hl, 0xE6E6E6);
    }
    // Drawn only after the horizontal placement, so the symbol moves along with the text.
    if (symbolShown) text.left += DrawSymbol(dc, text.left, client);
    // Text taller than its area is not aligned to the bottom, which would push its first lines out
    // at the top.
    if (m_bottomAlign && height < text.bottom - text.top)
        text.top = text.bottom - height - 1;
    else if (m_vCenter)
        text.top += (text.bottom - height - text.top) / 2;
    // This pass also leaves the link areas where the text is really drawn; measuring passes had
    // put them at other places.
    LayoutText(dc, Draw, windowText, text);
    if (m_frame) {
        CPen pen(PS_SOLID, 1, m_frameColor);
        CPen* oldPen = dc->SelectObject(&pen);
        CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Rectangle(&client);
        dc->SelectObject(oldPen);
        dc->SelectObject(static_cast<CBrush*>(oldBrush));
    }
    if (opaque && m_focusFlag && focused) {
        RECT f = client;
        // One pixel inwards, so the focus rectangle does not invert the frame.
        if (m_frame) ::InflateRect(&f, -1, -1);
        dc->DrawFocusRect(&f);
    }
}

void CHtmlTextCtrl::Paint(CDC* dc, RECT client, bool focused) {
    if (m_backColor == kParentPaints) {
        if (m_hWnd && ::GetParent(m_hWnd)) {
            // The parent is given the rectangle in its own coordinates. The message is sent, not
            // posted, so the background is finished before the content is drawn over it.
            RECT inParent = client;
            ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&inParent), 2);
            ::SendMessage(::GetParent(m_hWnd), WM_PAINTPARENTRECT, 0, reinterpret_cast<LPARAM>(&inParent));
        }
        PaintContent(dc, client, false, focused);
        return;
    }
    LoadPictures();
    // Off screen, then one copy to the screen.
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bmp;
    int w = client.right - client.left, h = client.bottom - client.top;
    // For a width or height of 0 GDI would hand out a 1 by 1 monochrome bitmap, hence at least 1
    // each.
    bmp.CreateCompatibleBitmap(dc, std::max(1, w), std::max(1, h));
    CBitmap* old = mem.SelectObject(&bmp);
    RECT local{0, 0, w, h};
    PaintContent(&mem, local, true, focused);
    dc->BitBlt(client.left, client.top, w, h, &mem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected first.
    mem.SelectObject(old);
    // Link and arrow areas were laid out off screen at (0, 0): move them to the client place.
    if (client.left || client.top) {
        for (INT_PTR i = 0; i < m_linkAreas.GetSize(); ++i)
            ::OffsetRect(static_cast<RECT*>(m_linkAreas.GetAt(i)), client.left, client.top);
        for (INT_PTR i = 0; i < m_arrowAreas.GetSize(); ++i)
            ::OffsetRect(static_cast<RECT*>(m_arrowAreas.GetAt(i)), client.left, client.top);
    }
}

void CHtmlTextCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    Paint(CDC::FromHandle(dis->hDC), dis->rcItem, (dis->itemState & ODS_FOCUS) != 0);
}

// Gives the point 4 pixels below the first link, for something to be opened there; without links
// it is the control's top left corner.
POINT CHtmlTextCtrl::GetLinkScreenPos(BOOL rightEdge) const {
    POINT pt{0, 0};
    if (m_linkAreas.GetSize() > 0) {
        const RECT& r = m_linkAreas.GetRect(0);
        pt = POINT{rightEdge ? r.right : r.left, r.bottom + 4};
    }
    if (m_hWnd) ::ClientToScreen(m_hWnd, &pt);
    return pt;
}

// ---- Mouse and keys ---------------------------------------------------------------------------

bool CHtmlTextCtrl::OpenLinkMenu(int link) {
    if (link < 0 || size_t(link) >= m_linkMenus.size() || m_linkMenus[size_t(link)] == 0) return false;
    const RECT& area = m_linkAreas.GetRect(link);
    bool right = m_hWnd && (GetStyle() & BS_RIGHT) == BS_RIGHT;
    POINT at{right ? area.right : area.left, area.bottom + 3};
    if (m_hWnd) ::ClientToScreen(m_hWnd, &at);
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    CWnd* owner = m_menuOwner ? m_menuOwner : parent;
    UINT flags = TPM_LEFTBUTTON | (right ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    if (GetThemeLook() == ThemeLook::Classic) {
        CMenu plain;
        if (!plain.LoadMenu(m_linkMenus[size_t(link)]) || !plain.GetSubMenu(0)) return false;
        plain.GetSubMenu(0)->TrackPopupMenu(flags, at.x, at.y, owner);
        return true;
    }
    CMetroMenu menu;
    if (!menu.LoadMenu(m_linkMenus[size_t(link)]) || !menu.GetSubMenu(0)) return false;
    CMetroMenu::TranslateItems(&menu, 1);
    // The item states come from the parent, even when m_menuOwner is the window that receives the
    // chosen command.
    menu.UpdateCommandStates(parent);
    menu.SetZoom(100);
    ActiveMetroMenuScope active(&menu);
    menu.GetSubMenu(0)->TrackPopupMenu(flags, at.x, at.y, owner);
    return true;
}

int CHtmlTextCtrl::ArrowAt(POINT pt) const {
    // Disabled arrows answer -1, so they show no hand cursor and start no repeat, although their
    // areas exist.
    if (!m_arrows || !m_arrowsEnabled) return -1;
    return m_arrowAreas.HitTest(pt.x, pt.y);
}

// A high word of 0 is BN_CLICKED, so the parent sees an ordinary button click. Posting lets the
// mouse or key handling finish before the parent acts.
void CHtmlTextCtrl::PostCommand() {
    if (m_hWnd && ::GetParent(m_hWnd))
        ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, WPARAM(::GetDlgCtrlID(m_hWnd)), 0);
}

void CHtmlTextCtrl::ArrowStep(POINT pt) {
    // Looked up anew at each step: off the arrows the repeat goes on without posting, and sliding
    // to the other arrow steps that one.
    m_pressedArrow = ArrowAt(pt);
    if (m_pressedArrow < 0) return;
    ::SetCursor(LoadHandCursor());
    PostCommand();
}

// The phase tells which of the two timers is running, so it may be reset only after the timer is
// stopped.
void CHtmlTextCtrl::StopRepeat() {
    if (m_hWnd) {
        ::KillTimer(m_hWnd, m_repeatPhase == 2 ? kRepeatTimer : kFirstDelayTimer);
        if (m_repeatCapture) ::ReleaseCapture();
    }
    m_repeatPhase = 0;
    m_repeatCapture = false;
}

void CHtmlTextCtrl::OnLButtonDown(POINT pt) {
    m_pressedArrow = ArrowAt(pt);
    m_clickedLink = HitTestLink(pt);
    m_menuOpened = false;
    // A link the keys reach takes the focus when pressed, as a button does (invariant 11).
    if (m_linkFocus && m_clickedLink >= 0 && (GetStyle() & WS_TABSTOP) && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    // An arrow takes precedence over a link. The menu opens on the press and runs until it closes;
    // m_menuOpened then keeps the release from posting a second command.
    if (m_pressedArrow < 0 && m_clickedLink >= 0) m_menuOpened = OpenLinkMenu(m_clickedLink);
    if (m_pressedArrow >= 0) {
        ArrowStep(pt);
        ::SetCapture(m_hWnd);
        m_repeatCapture = true;
        // The first repeat comes after (1 + 1) * 250 = 500 milliseconds.
        m_repeatPhase = 1;
        ::SetTimer(m_hWnd, kFirstDelayTimer, UINT((kKeyboardDelay + 1) * 250), nullptr);
    }
}

void CHtmlTextCtrl::OnLButtonUp(POINT pt) {
    // The arrow's steps were posted on the press and by the timer, so its release only ends the
    // repeat.
    if (m_repeatPhase) {
        StopRepeat();
        return;
    }
    if (m_menuOpened) return; // the menu's command is the answer to this click
    int link = HitTestLink(pt);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    bool inClient = ::PtInRect(&client, pt);
    // A link counts only when pressed and released on the same one; in a text without links, a
    // release anywhere in the client area counts.
    if ((link >= 0 && link == m_clickedLink) || (m_linkAreas.GetSize() == 0 && inClient)) PostCommand();
}

void CHtmlTextCtrl::OnTimer() {
    if (!m_repeatPhase) return;
    // If another window has taken the capture, the button's release may not arrive here, so the
    // repeat must end itself.
    if (::GetCapture() != m_hWnd) {
        StopRepeat();
        return;
    }
    // From here on a step comes every 400 - 12 * 31 = 28 milliseconds.
    if (m_repeatPhase == 1) {
        ::KillTimer(m_hWnd, kFirstDelayTimer);
        ::SetTimer(m_hWnd, kRepeatTimer, UINT(400 - 12 * kKeyboardSpeed), nullptr);
        m_repeatPhase = 2;
    }
    // The timer message carries no mouse position, so the cursor is asked.
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    ArrowStep(pt);
}

BOOL CHtmlTextCtrl::PreTranslateMessage(MSG* msg) {
    const bool space = m_linkFocus && msg->wParam == VK_SPACE;
    if (m_focusFlag && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_DOWN || space)) {
        // Keys act on the first link only: its menu if it has one, otherwise the plain command.
        // Returning TRUE keeps the dialog from using Enter or the arrow key itself.
        if (!OpenLinkMenu(0)) PostCommand();
        return TRUE;
    }
    // The button underneath would click on the space bar's release as well.
    if (space && (msg->message == WM_KEYUP || msg->message == WM_CHAR)) return TRUE;
    return CButton::PreTranslateMessage(msg);
}

void CHtmlTextCtrl::SetLinkFocus(bool on) {
    m_linkFocus = on;
    m_focusFlag = on ? 1 : 0;
    UpdateLinkTabStop();
}

// Keeps WS_TABSTOP on only while the text contains a link, so the Tab key skips a control with
// nothing to activate. The style is touched only when it differs.
void CHtmlTextCtrl::UpdateLinkTabStop() {
    if (!m_linkFocus || !m_hWnd) return;
    CString text;
    GetWindowText(text);
    text.MakeLower();
    const bool link = text.Find("<link") >= 0;
    if (link == ((GetStyle() & WS_TABSTOP) != 0)) return;
    ModifyStyle(link ? 0 : WS_TABSTOP, link ? WS_TABSTOP : 0);
}

LRESULT CHtmlTextCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Means a point only for the mouse messages below. The macros keep the sign, so positions left
    // of or above the control come out negative.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        if (ArrowAt(pt) >= 0 || HitTestLink(pt) >= 0) ::SetCursor(LoadHandCursor());
        break;
    case WM_ERASEBKGND:
        // Painting covers the background itself; erasing first would only flicker.
        return 1;
    case WM_LBUTTONDOWN:
        // In button mode the press and release go on to the base class, which treats them as an
        // ordinary button's.
        if (!m_buttonMode) {
            OnLButtonDown(pt);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (!m_buttonMode) {
            OnLButtonUp(pt);
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kFirstDelayTimer || wParam == kRepeatTimer) {
            OnTimer();
            return 0;
        }
        break;
    case WM_SETTEXT: {
        // The base class must store the new text first, because UpdateLinkTabStop reads it back
        // from the window.
        const LRESULT result = HookButton::WindowProc(message, wParam, lParam);
        UpdateLinkTabStop();
        return result;
    }
    case WM_SIZE:
        // A new width can break lines differently, and the symbol's size may follow the height, so
        // both are made again at the next paint.
        m_measuredTextHeight = 0;
        m_symbols.DeleteImageList();
        break;
    case WM_DESTROY: {
        LRESULT result = HookButton::WindowProc(message, wParam, lParam);
        m_symbols.DeleteImageList();
        return result;
    }
    default:
        break;
    }
    return HookButton::WindowProc(message, wParam, lParam);
}

void CHtmlTextCtrl::PostNcDestroy() {
    // MFC calls this last for a window, so the object may go here; with m_autoDelete set it must
    // have been created with new and not be used afterwards.
    if (m_autoDelete) delete this;
}
