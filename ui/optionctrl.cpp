/*
 * Lays out tiles of text and pictures once into an off-screen bitmap and serves later paints by
 * copying a band of it. Adding a tile or resizing just sets m_render; the next DrawItem calls
 * Render, which measures the tiles, sizes the bitmap, draws, records the link rectangles and
 * finally updates the scroll range. Mouse handling depends on those rectangles, so a tile can't be
 * clicked before it has been rendered. Scrolling moves the copied band and needs no new layout.
 */
#include "ui/optionctrl.h"

#include "core/numbertext.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "ui/hookbutton.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

// Measuring and drawing must break lines alike, or a tile's height would not fit its text;
// DT_NOPREFIX keeps an ampersand as a visible character.
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kDraw = DT_WORDBREAK | DT_NOPREFIX;

struct TileFonts {
    CXFont title, text, link, boldText;
};

// The point fonts of the tiles (no window font, or the own-font flag).
void MakePointFonts(TileFonts& f, CDC* dc, int titleSize, int textSize, bool onWhite) {
    const bool boldTitle = IsMetroLook() && !onWhite;
    if (boldTitle)
        f.title.CreateLangBoldPointFont(ScaleFontSize(titleSize), GetUiFontName(), dc);
    else
        f.title.CreateLangPointFont(ScaleFontSize(titleSize), GetUiFontName(), dc);
    f.text.CreateLangPointFont(textSize, GetUiFontName(), dc);
    LOGFONT lf{};
    // Reading back the created font gives the link and bold faces the same height and face name as
    // the text, whatever the point size became in pixels.
    f.text.GetLogFont(&lf);
    LOGFONT link = lf;
    link.lfUnderline = onWhite ? 0 : 1;
    f.link.CreateLangFontIndirect(&link);
    lf.lfWeight = FW_BOLD;
    f.boldText.CreateLangFontIndirect(&lf);
}

// The window's own font at the tiles' heights.
void MakeWindowFonts(TileFonts& f, HFONT windowFont) {
    LOGFONT lf{};
    ::GetObject(windowFont, sizeof lf, &lf);
    // A negative height asks for the character height without internal leading, here 15 pixels for
    // the title and 12 for the other three fonts.
    lf.lfHeight = -15;
    f.title.CreateLangFontIndirect(&lf);
    lf.lfHeight = -12;
    f.text.CreateLangFontIndirect(&lf);
    f.link.CreateLangFontIndirect(&lf);
    f.boldText.CreateLangFontIndirect(&lf);
}

// The rectangle is passed by value because DT_CALCRECT overwrites it; with word breaks its bottom
// grows to the wrapped height. The font stays selected in the DC, so the caller has to put the old
// one back.
int Measure(CDC* dc, CFont* font, const CString& text, RECT area) {
    dc->SelectObject(font);
    dc->DrawText(text, &area, kMeasure);
    return area.bottom - area.top;
}

} // namespace

COptionCtrl::COptionCtrl() : m_cursor(LoadHandCursor()), m_backColor(GetThemeColor(ThemeColor::PageBack)) {}

COptionCtrl::~COptionCtrl() = default;

BOOL COptionCtrl::Attach(UINT id, CWnd* parent) {
    if (!SubclassDlgItem(id, parent)) return FALSE;
    ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    return TRUE;
}

int COptionCtrl::AddOption(const CString& title, const CString& text, const CString& link, int picture,
                           int command) {
    for (int i = 0; i < kMaxOptions; ++i) {
        OptionEntry& e = m_entries[i];
        if (!e.title.IsEmpty()) continue;
        // Resetting the slot also empties its link rectangle, so the new tile can't be hit at the
        // place of an earlier one.
        e = OptionEntry{};
        e.title = title;
        e.text = text;
        e.link = link;
        e.picture = picture;
        e.command = command;
        // Layout waits for the next paint, so adding ten tiles in a row costs one rendering.
        m_render = 1;
        return i;
    }
    return -1;
}

int COptionCtrl::AddItem(UINT stringId, int picture, int command) {
    CString text;
    if (!LoadText(text, stringId)) return -1;
    // Anything after a third bar is not part of the tile.
    const std::vector<CString> parts = SplitText(text.view(), '|');
    if (parts.size() < 3) return -1;
    return AddOption(parts[0], parts[1], parts[2], picture, command);
}

int COptionCtrl::HitTest(POINT content) const {
    for (int i = 0; i < kMaxOptions; ++i)
        if (!m_entries[i].title.IsEmpty() && ::PtInRect(&m_entries[i].linkRect, content)) return i;
    return -1;
}

void COptionCtrl::UpdateScrollRange() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_maxScroll = std::max(0, m_contentHeight - client.Height());
    // A shrunken range pulls the position back: content 900 and client 600 give a maximum of 300,
    // and a position of 350 becomes 300.
    m_scroll = std::clamp(m_scroll, 0, m_maxScroll);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = m_maxScroll;
    // The highest position a scroll bar reaches is nMax - nPage + 1, so a page of 1 makes it
    // exactly m_maxScroll.
    si.nPage = 1;
    si.nPos = m_scroll;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int COptionCtrl::PictureSize() {
    if (m_pictureSize == 0) {
        TEXTMETRIC tm{};
        GetUiFontMetrics(&tm, 120);
        // One and a half times the font height, but at least 32: a height of 24 gives 36, a height
        // of 18 gives 27 and is raised to 32.
        m_pictureSize = std::max(32, int(tm.tmHeight) * 3 / 2);
    }
    return m_pictureSize;
}

void COptionCtrl::BuildPictures() {
    // The list is built once, on the background colour of that moment. The strip and the colour
    // must therefore be set before the first rendering; a later change of colour does not reach
    // existing pictures.
    if (m_stripId == 0 || m_pictures.GetSafeHandle()) return;
    const int size = PictureSize();
    CNewBitmapX strip;
    if (!strip.LoadColored(m_stripId, m_backColor, 1)) return;
    if (strip.GetSize().cy != size && !strip.Resize(m_backColor, -1, size)) return;
    if (m_pictures.Create(size, size, ILC_COLOR24 | ILC_MASK, 8, 8)) {
        m_pictures.SetBkColor(m_backColor);
        m_pictures.Add(&strip, kKeyColor);
    }
}

void COptionCtrl::Render(CDC* dc, const RECT& client) {
    // On any background other than pure white, title, text and link are all drawn white and the
    // colour members are ignored.
    const bool onWhite = m_backColor == 0xFFFFFF;
    const COLORREF titleColor = onWhite ? m_titleColor : 0xFFFFFF;
    const COLORREF textColor = onWhite ? m_textColor : 0xFFFFFF;
    const COLORREF linkColor = onWhite ? GetThemeColor(ThemeColor::Link) : 0xFFFFFF;
    m_cache.reset();
    BuildPictures();

    TileFonts fonts;
    HFONT windowFont = m_hWnd ? GetFontHandle() : nullptr;
    if (!windowFont || m_ownFont)
        MakePointFonts(fonts, dc, m_titleSize, m_textSize, onWhite);
    else
        MakeWindowFonts(fonts, windowFont);

    CFont* oldFont = dc->SelectObject(&fonts.title);
    SIZE aa = dc->GetTextExtent("AA");
    const int gap = aa.cx * 5 / 4, u = aa.cy;
    const int width = client.right - client.left, half = width / 2;
    const int pictureColumn = PictureSize() * 4 / 3;
    // This width must equal the text width of the columns drawn below. With a client width of 600,
    // a gap of 25 and a picture column of 48, the left text runs from 48 to 275 and the right one
    // from 373 to 600, both 227 wide.
    RECT measuring{client.left + pictureColumn, 0, m_singleColumn ? client.right : client.left + half - gap,
                   0};

    for (OptionEntry& e : m_entries) {
        e.height = 0;
        e.linkRect = RECT{0, 0, 0, 0};
        if (e.title.IsEmpty()) continue;
        int sum = Measure(dc, &fonts.title, e.title, measuring) +
                  Measure(dc, &fonts.text, e.text, measuring) +
                  Measure(dc, &fonts.boldText, e.link, measuring);
        // The extra covers the spacing of the drawing loop plus a margin under the link. For u =
        // 16 it is 16 + 24 = 40, of which the loop uses 8 after the title and 8 after the text;
        // compact tiles get 10 + 16 = 26 and use 4 + 4.
        e.height = m_compact ? sum + 2 * (u / 3) + u : sum + 2 * (u / 2) + (3 * u) / 2;
    }
    const bool twoColumns = !m_singleColumn;
    // Must run before the column sums. A last tile without a neighbour lends its height to the
    // empty slot beside it, which draws nothing.
    if (m_equalRows && twoColumns)
        for (int i = 0; i + 1 < kMaxOptions; i += 2)
            m_entries[i].height = m_entries[i + 1].height =
                std::max(m_entries[i].height, m_entries[i + 1].height);
    int columnHeight[2] = {0, 0};
    for (int i = 0; i < kMaxOptions; ++i) columnHeight[twoColumns ? i % 2 : 0] += m_entries[i].height;
    const int clientHeight = client.bottom - client.top;
    // Not less than the client height, so the band copied by DrawItem has background below a short
    // list.
    m_contentHeight = std::max({columnHeight[0], columnHeight[1], clientHeight});

    m_cache = std::make_unique<CBitmapDC>(dc, std::max(1, width), std::max(1, m_contentHeight));
    CDC* out = m_cache.get();
    out->FillSolidRect(0, 0, width, m_contentHeight, m_backColor);
    out->SetBkMode(OPAQUE);
    out->SetBkColor(m_backColor);
    CFont* cacheFont = out->SelectObject(&fonts.title); // the fonts die with this call
    const RECT columns[2] = {{0, 0, m_singleColumn ? width : half - gap, 0}, {half + gap, 0, width, 0}};
    int top[2] = {0, 0};
    const int after = m_compact ? u / 4 : u / 2;
    for (int i = 0; i < kMaxOptions; ++i) {
        OptionEntry& e = m_entries[i];
        if (e.title.IsEmpty()) continue;
        const int c = twoColumns ? i % 2 : 0;
        const RECT& col = columns[c];
        if (e.picture >= 0 && m_pictures.GetSafeHandle())
            m_pictures.Draw(out, e.picture, POINT{col.left, top[c] + 4}, ILD_NORMAL);
        const int textLeft = col.left + pictureColumn;
        RECT area{textLeft, top[c], col.right, top[c] + e.height};
        struct Part {
            CFont* font;
            COLORREF color;
            const CString& text;
        } parts[] = {{&fonts.title, titleColor, e.title}, {&fonts.text, textColor, e.text}};
        for (const Part& p : parts) {
            out->SelectObject(p.font);
            out->SetTextColor(p.color);
            // DrawText returns the height it used, which places the next part; the bottom edge
            // stays at the end of the tile and clips whatever would run past it.
            area.top += out->DrawText(p.text, &area, kDraw) + after;
        }
        out->SelectObject(&fonts.link);
        out->SetTextColor(linkColor);
        const int linkHeight = out->DrawText(e.link, &area, kDraw);
        out->SelectObject(&fonts.boldText);
        const int linkWidth = out->GetTextExtent(e.link).cx;
        // Stored without the scroll offset. The one-line width is cut at the column edge: text
        // starting at 48 with a link 300 wide and a column ending at 275 gives a right edge of
        // 275.
        e.linkRect =
            RECT{textLeft, area.top, std::min<LONG>(col.right, textLeft + linkWidth), area.top + linkHeight};
        top[c] += e.height;
    }
    out->SelectObject(cacheFont);
    dc->SelectObject(oldFont);
    // Cleared before the scroll range is set: if the scroll bar appears or goes there, the
    // resulting WM_SIZE sets the flag again and the next paint uses the new width.
    m_render = 0;
    UpdateScrollRange();
}

void COptionCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    CRect client;
    GetClientRect(&client);
    if (m_render || !m_cache) Render(dc, client);
    if (m_cache) dc->BitBlt(0, 0, client.Width(), client.Height(), m_cache.get(), 0, m_scroll, SRCCOPY);
}

int COptionCtrl::LinkAt(POINT client) const {
    // Link rectangles are in content coordinates: a click at y = 50 with a scroll position of 120
    // tests y = 170.
    int hit = HitTest(POINT{client.x, client.y + m_scroll});
    return hit >= 0 && m_entries[hit].command != 0 ? hit : -1;
}

bool COptionCtrl::OnButtonDown(POINT pt) {
    if (LinkAt(pt) < 0) return false;
    if (m_cursor) ::SetCursor(m_cursor);
    // With the capture the release arrives here even when the pointer has left the control.
    SetCapture();
    m_capture = 1;
    return true;
}

void COptionCtrl::OnButtonUp(POINT pt) {
    if (!m_capture) return;
    m_capture = 0;
    int hit = LinkAt(pt);
    ::ReleaseCapture();
    if (hit < 0) return;
    CWnd* frame = GetTopLevelParent();
    // Posted, not sent, so this handler has finished before the command runs, even if the command
    // closes the window.
    if (frame && frame->m_hWnd != m_hWnd)
        ::PostMessage(frame->m_hWnd, WM_COMMAND, WPARAM(m_entries[hit].command), 0);
}

void COptionCtrl::OnVScroll(UINT code, int position) {
    int target = m_scroll;
    switch (code) {
    case SB_LINEUP:
        target -= 1;
        break;
    case SB_LINEDOWN:
        target += 1;
        break;
    case SB_PAGEUP:
        target -= 12;
        break;
    case SB_PAGEDOWN:
        target += 12;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = position;
        break;
    default:
        break;
    }
    // Other scroll codes leave the target unchanged and end at the comparison below, without a
    // repaint.
    target = std::clamp(target, 0, m_maxScroll);
    if (target == m_scroll) return;
    m_scroll = target;
    ::SetScrollPos(m_hWnd, SB_VERT, m_scroll, TRUE);
    Invalidate();
    UpdateWindow();
}

LRESULT COptionCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts keep the sign: under capture the pointer may be left of or above the client area,
    // and 0xFFFB has to become -5, not 65531.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        // Painting covers the whole client area from the cache, so erasing first would just
        // flicker.
        return TRUE;
    case WM_SIZE:
        m_render = 1;
        break;
    case WM_MOUSEMOVE:
        if ((m_capture || HitTest(POINT{pt.x, pt.y + m_scroll}) >= 0) && m_cursor) ::SetCursor(m_cursor);
        break;
    case WM_LBUTTONDOWN:
        // A press on a link is kept from the base class, so the button does not start its own
        // press handling and capture.
        if (OnButtonDown(pt)) return 0;
        break;
    case WM_LBUTTONUP:
        OnButtonUp(pt);
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        break;
    case WM_DESTROY:
        m_pictures.DeleteImageList();
        m_cache.reset();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void COptionCtrl::PostNcDestroy() {
    // Requires an object created with new when the flag is set; nothing may touch a member after
    // this.
    if (m_autoDelete) delete this;
}
