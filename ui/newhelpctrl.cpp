/*
 * Draws a short markup text with an icon and remembers where its links lie, so that mouse messages
 * can be matched to them. Paint fills the background, records the icon as the first link and hands
 * the window text to DrawMarkupText. That method takes token after token from NextMarkupToken and
 * passes words to DrawWord and tags to ApplyTag, which share position, font and line height
 * through one Layout. HitTestLink later reads the rectangles of the last paint, and WindowProc
 * uses it for the cursor and for m_clickedLink.
 */
#include "ui/newhelpctrl.h"

#include "core/filehelpers.h"
#include "core/stringarrayhelpers.h"
#include "ui/drawmarkuptext.h"
#include "ui/newtextctrl.h"
#include "ui/theme.h"
#include "platform/win/systemcursor.h"

IMPLEMENT_DYNAMIC(CNewHelpCtrl, CButton)

namespace {

constexpr COLORREF kRedText = 0x000ACD;
constexpr COLORREF kMaskColor = 0x800080;

// The order must match the Tag enum, since FindTag returns the index as the token kind. Slot 0
// stays empty because 0 means a word.
const char* const kTags[CNewHelpCtrl::kTagCount] = {"",        "<b>",   "</b>",   "<u>",  "</u>",   "<link>",
                                                    "</link>", "<big>", "</big>", "<br>", "<line>", "<blue>",
                                                    "</blue>", "<red>", "</red>", "<h1>", "</h1>"};

int Scaled(int value) {
    return ScaleSizeForDpi(value, value).cx;
}

// Upper and lower case are equal, so "<BR>" gives 9. An unknown tag gives 0, which is kWord, and
// is therefore drawn as text.
int FindTag(const CString& token) {
    for (int i = 1; i < CNewHelpCtrl::kTagCount; ++i)
        if (token.CompareNoCase(kTags[i]) == 0) return i;
    return 0;
}

} // namespace

struct CNewHelpCtrl::Layout {
    CDC* dc;
    RECT area; // the text area
    int lineTop, lineBottom;
    int x;
    bool big = false;            // inside <big> or <h1>
    int normalHeight, bigHeight; // line heights
    LOGFONT font, normalFont;
    LONG bigFontHeight;
    CFont current;
    int linkStartX = 0, linkStartTop = 0;
    // The kind of the token before the current one, -1 at the start; ApplyTag needs it to
    // recognise consecutive breaks.
    int lastKind = -1;
    int LineHeight() const { return big ? bigHeight : normalHeight; }
    void SelectFont() {
        // Select the replacement before the old font is deleted under the DC.
        CFont next;
        next.CreateFontIndirect(&font);
        dc->SelectObject(&next);
        current.DeleteObject();
        // Detach leaves `next` empty, so its destructor does not delete the font that is now
        // selected.
        current.Attach(next.Detach());
    }
    void NewLine() {
        lineTop = lineBottom;
        lineBottom = lineTop + LineHeight();
        x = area.left;
    }
};

CNewHelpCtrl::CNewHelpCtrl()
    : m_lineColor(GetThemeColor(ThemeColor::PageLine)), m_cursor(platform::win::SystemCursor(IDC_HAND)) {}

// Splits "Go <b>now</b>" into "Go ", "<b>", "now" and "</b>". Each call on a non-empty text
// removes at least one character, so the drawing loop ends.
int CNewHelpCtrl::NextMarkupToken(CString& token, CString& rest, int& kind) {
    token.Empty();
    kind = kWord;
    if (rest.IsEmpty()) return 0;
    int n = rest.GetLength();
    int i = 0;
    while (i < n && rest[i] != '<' && rest[i] != ' ') ++i;
    token = rest.Left(i);
    // The space stays with its word, so its width moves the next word along.
    if (i < n && rest[i] == ' ') {
        token += ' ';
        ++i;
    }
    if (!token.IsEmpty()) {
        rest = rest.Mid(i);
        return 1;
    }
    // The text starts with "<".
    while (i < n && rest[i] != '>' && rest[i] != ' ') ++i;
    if (i < n && rest[i] == '>') {
        token = rest.Left(i + 1);
        rest = rest.Mid(i + 1);
        kind = FindTag(token);
        return 1;
    }
    // A broken tag such as "<b old" yields the word "<b" and leaves "old".
    token = rest.Left(i);
    rest = rest.Mid(i < n ? i + 1 : i); // a stopping space is consumed, not kept
    return 1;
}

void CNewHelpCtrl::ClearLinks() {
    DeletePtrArrayElements(m_links);
}

void CNewHelpCtrl::MakeIcons(CDC* dc, int size) {
    // The list is built only once per window, so a later size or background colour does not change
    // it.
    if (m_icons.GetSafeHandle()) return;
    CBitmap strip;
    if (!strip.LoadBitmap(kHelpIconBitmap)) return;
    BITMAP info{};
    strip.GetBitmap(&info);
    if (info.bmHeight <= 0) return;
    if (!m_icons.Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0)) return;
    if (info.bmHeight == size) {
        m_icons.Add(&strip, kMaskColor);
    } else {
        // Scale the strip to the icon height on the background; key pixels stay keyed.
        int width = MulDiv(info.bmWidth, size, info.bmHeight);
        CDC src, dst;
        src.CreateCompatibleDC(dc);
        dst.CreateCompatibleDC(dc);
        CBitmap scaled;
        scaled.CreateCompatibleBitmap(dc, width, size);
        CBitmap* oldSrc = src.SelectObject(&strip);
        CBitmap* oldDst = dst.SelectObject(&scaled);
        dst.FillSolidRect(0, 0, width, size, kMaskColor);
        // This mode drops or repeats pixels instead of blending them; blended edges would no
        // longer equal the mask colour.
        dst.SetStretchBltMode(COLORONCOLOR);
        dst.StretchBlt(0, 0, width, size, &src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // Both bitmaps leave their DCs before Add, since a bitmap can be selected into only one DC
        // at a time.
        src.SelectObject(oldSrc);
        dst.SelectObject(oldDst);
        m_icons.Add(&scaled, kMaskColor);
    }
    m_icons.SetBkColor(m_backColor);
}

void CNewHelpCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    RECT client{};
    GetClientRect(&client);
    Paint(CDC::FromHandle(dis->hDC), client);
}

void CNewHelpCtrl::Paint(CDC* dc, const RECT& c) {
    int size = Scaled(16);
    MakeIcons(dc, size);
    // With this marker colour the parent paints the area behind the control. The message carries
    // the address of a local rectangle, so it has to be sent, not posted.
    if (m_backColor == kParentPaintsColor && m_hWnd && ::GetParent(m_hWnd)) {
        RECT inParent = c;
        ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&inParent), 2);
        ::SendMessage(::GetParent(m_hWnd), WM_PAINTPARENTRECT, 0, reinterpret_cast<LPARAM>(&inParent));
    } else {
        dc->FillSolidRect(&c, m_backColor);
    }
    ClearLinks();
    bool icons = m_icons.GetSafeHandle() && m_icons.GetImageCount() > 0;
    if (m_collapsed) {
        m_links.Add(RECT{c.left + 1, c.top + 1, c.left + 1 + size, c.top + 1 + size});
        if (icons) m_icons.Draw(dc, 0, POINT{c.left + 1, c.top + 1}, ILD_TRANSPARENT);
        return;
    }
    // Added before the text is laid out, so that the icon keeps index 0 and the text links start
    // at 1.
    m_links.Add(RECT{c.right - size - 1, c.top + 1, c.right - 1, c.top + size + 1});
    DrawMarkupText(dc, c);
    int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, m_lineColor);
    dc->SelectObject(&pen);
    dc->MoveTo(c.left, c.top);
    dc->LineTo(c.left, c.bottom);
    dc->RestoreDC(saved);
    if (icons && m_icons.GetImageCount() > 1)
        m_icons.Draw(dc, 1, POINT{c.right - size - 2, c.top + 1}, ILD_TRANSPARENT);
}

int CNewHelpCtrl::DrawMarkupText(CDC* dc, const RECT& rect) {
    int saved = dc->SaveDC();
    Layout l;
    l.dc = dc;
    l.normalFont = UiPointLogFont(dc, 90);
    LOGFONT bigFont = UiPointLogFont(
        dc, GetThemeSwitch(ThemeSwitch::HeadingSize) > 0 ? GetThemeSwitch(ThemeSwitch::HeadingSize) : 108);
    l.bigFontHeight = bigFont.lfHeight;
    {
        CFont probe;
        probe.CreateFontIndirect(&l.normalFont);
        CFont* old = dc->SelectObject(&probe);
        // The 2 extra pixels match the offset at which DrawWord places normal text, which would
        // otherwise be cut off at the bottom.
        l.normalHeight = dc->GetTextExtent("Abq", 3).cy + 2;
        CFont probeBig;
        probeBig.CreateFontIndirect(&bigFont);
        dc->SelectObject(&probeBig);
        l.bigHeight = dc->GetTextExtent("Abq", 3).cy;
        // The DC gets its old font back while both probes still exist; a font must not be deleted
        // while selected.
        dc->SelectObject(old);
    }
    m_lineHeight = l.bigHeight;
    l.area = RECT{rect.left + Scaled(14), rect.top, rect.right - Scaled(4), rect.bottom};
    l.lineTop = rect.top;
    // The first line has the big height whatever the text starts with, so an empty text also
    // returns one big line.
    l.lineBottom = rect.top + l.bigHeight;
    l.x = l.area.left;
    l.font = l.normalFont;
    l.SelectFont();
    dc->SetTextColor(m_textColor);
    dc->SetBkMode(TRANSPARENT);
    CString rest, token;
    if (m_hWnd) GetWindowText(rest);
    int kind = 0;
    while (NextMarkupToken(token, rest, kind)) {
        if (kind == kWord)
            DrawWord(l, token);
        else
            ApplyTag(l, kind);
        l.lastKind = kind;
    }
    dc->RestoreDC(saved); // deselects the layout's font before it is deleted
    return l.lineBottom - rect.top;
}

void CNewHelpCtrl::DrawWord(Layout& l, const CString& word) {
    int width = l.dc->GetTextExtent(word).cx;
    int areaWidth = l.area.right - l.area.left;
    // A word wraps only if a fresh line can hold it. In an area from 14 to 196, a 60 pixel word at
    // x = 150 has 46 left and moves down; one of 182 or more stays and is clipped.
    if (width > l.area.right - l.x && width < areaWidth) l.NewLine();
    RECT r{l.x, l.lineTop + (l.big ? 0 : 2), l.area.right, l.lineBottom};
    l.dc->DrawText(word, &r, DT_SINGLELINE | DT_NOPREFIX);
    l.x += width;
}

// There is no stack of styles: an end tag sets a fixed default, so "</red>" inside a link gives
// the plain text colour, not the link colour.
void CNewHelpCtrl::ApplyTag(Layout& l, int kind) {
    switch (kind) {
    case kBold:
    case kBoldEnd:
        l.font.lfWeight = kind == kBold ? 700 : 400;
        l.SelectFont();
        break;
    case kUnderline:
    case kUnderlineEnd:
        l.font.lfUnderline = kind == kUnderline;
        l.SelectFont();
        break;
    case kLink:
        l.font.lfUnderline = 1;
        l.SelectFont();
        l.dc->SetTextColor(m_hWnd && !IsWindowEnabled() ? m_disabledLinkColor : m_linkColor);
        l.linkStartX = l.x;
        l.linkStartTop = l.lineTop;
        break;
    case kLinkEnd:
        l.font.lfUnderline = 0;
        l.SelectFont();
        l.dc->SetTextColor(m_textColor);
        m_links.Add(RECT{l.linkStartX, l.linkStartTop, l.x, l.lineBottom});
        break;
    case kBig:
    case kBigEnd:
        // The current line keeps its height; the new size counts from the next NewLine.
        l.big = kind == kBig;
        l.font.lfHeight = l.big ? l.bigFontHeight : l.normalFont.lfHeight;
        l.SelectFont();
        break;
    case kBreak:
        // A break directly after another adds only half a line: at line height 18, "<br><br>"
        // moves down 18 and then 9. x is already at the left edge.
        if (l.lastKind == kBreak) {
            int half = l.LineHeight() / 2;
            l.lineTop += half;
            l.lineBottom += half;
        } else {
            l.NewLine();
        }
        break;
    case kRule: {
        int y = l.lineBottom + Scaled(2);
        int saved = l.dc->SaveDC();
        CPen pen(PS_SOLID, 1, m_lineColor);
        l.dc->SelectObject(&pen);
        l.dc->MoveTo(l.area.left - 4, y);
        l.dc->LineTo(l.area.right + Scaled(4), y);
        l.dc->RestoreDC(saved);
        // The rule gets a thin line of its own, so a following break starts the text below it. At
        // 96 dpi, a line ending at 40 puts the rule at 42 and the next text line at 46.
        l.lineTop = y;
        l.lineBottom = y + Scaled(4);
        l.x = l.area.left - 4;
        break;
    }
    case kBlue:
        l.dc->SetTextColor(m_blue);
        break;
    case kRed:
        l.dc->SetTextColor(kRedText);
        break;
    case kBlueEnd:
    case kRedEnd:
        l.dc->SetTextColor(m_textColor);
        break;
    case kHeading:
        l.big = true;
        l.font.lfHeight = l.bigFontHeight;
        l.SelectFont();
        l.dc->SetTextColor(m_blue);
        // The heading restarts at the left edge of the current line without a break, so words
        // before it need a "<br>" in between.
        l.x = l.area.left;
        l.lineBottom = l.lineTop + l.bigHeight;
        break;
    case kHeadingEnd:
        l.big = false;
        l.font.lfHeight = l.normalFont.lfHeight;
        l.SelectFont();
        l.dc->SetTextColor(m_textColor);
        break;
    default:
        break;
    }
}

int CNewHelpCtrl::HitTestLink(int x, int y) const {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    // The step must be positive, or the strip loop below would not advance.
    int step = m_lineHeight > 0 ? m_lineHeight : 1;
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const RECT& r = m_links.GetRect(i);
        if (r.right >= r.left) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
            continue;
        }
        // A wrapped link: its first strip from its left edge to the right, full-width strips
        // in between, the last strip ending at its right edge.
        for (int top = r.top; top < r.bottom; top += step) {
            // For a link stored as 150, 0, 40, 36 and a step of 18, the first strip covers x from
            // 150 to the client's right edge and the last one x from 0 to 40.
            int bottom = top + step;
            bool first = top == r.top, last = bottom >= r.bottom;
            int left = first ? r.left : client.left;
            int right = last ? r.right : client.right;
            if (x >= left && x < right && y >= top && y < bottom) return i;
        }
    }
    return -1;
}

LRESULT CNewHelpCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    case WM_MOUSEMOVE:
        if (HitTestLink(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) >= 0) ::SetCursor(m_cursor);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Stored before the button sees the press, so a click handler can read which link was hit.
        // A double click counts as another press.
        m_clickedLink = HitTestLink(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_clickedLink < 0 && m_links.GetSize() > 0) return 0;
        break;
    case WM_DESTROY: {
        LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // Deleting the list clears its handle, so MakeIcons would build it again for a new window.
        m_icons.DeleteImageList();
        return r;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewHelpCtrl::PostNcDestroy() {
    ClearLinks();
    if (m_selfDelete) delete this;
}
