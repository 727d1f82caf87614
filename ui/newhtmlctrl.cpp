/*
 * Turns a string of HTML-like markup into a list of positioned items, then paints, scrolls,
 * selects and hit-tests from that list. DrawHtml makes the fonts, cuts the string into tokens and
 * hands each one to ApplyTag or PlaceWord, which move one shared Layout cursor and append to the
 * item, word, click and print lists. PaintVisible is the drawing entry: it runs Render when the
 * text has changed or the layout is marked invalid, then paints the band at the scroll position.
 * Stored rectangles are in layout coordinates, so mouse points get the scroll position added
 * before they are compared.
 */
#include "ui/newhtmlctrl.h"

#include "core/filehelpers.h"
#include "core/stringarrayhelpers.h"
#include "core/translationtable.h"
#include "ui/linkopen.h"
#include "core/markupescape.h"
#include "platform/mfc/cmenu.h"
#include "ui/hookbutton.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The position in this table is the tag kind that HtmlTagKind returns and ApplyTag switches on, so
// inserting or reordering entries shifts the case labels. "<tabx>", "<imgx>", "<bmpx>", "<rtabx>"
// and "<newlinex>" hold the places 7, 8, 9, 12 and 14 of the numbered tags, which are matched by
// prefix instead.
const char* const kHtmlTags[] = {
    "<br>",     "<strong>",  "</strong>", "<red>", "</red>",  "<hr>",      "<yellowline>", "<tabx>",
    "<imgx>",   "<bmpx>",    "<h1>",      "</h1>", "<rtabx>", "<smallhr>", "<newlinex>",   "<hbmp>",
    "<button>", "</button>", "<b>",       "</b>",  "<blue>",  "</blue>",   "<green>",      "</green>"};
constexpr int kTagCount = int(sizeof(kHtmlTags) / sizeof(kHtmlTags[0]));

constexpr int kMaxLinkAreas = 10;
constexpr int kMaxClickAreas = 20;
constexpr int kAnsweringAreas = 10;
// COLORREF values are 0xBBGGRR: 0x006400 is green 100 with no red or blue, and 0xC0FFFF is full
// red and green with blue 192, a pale yellow.
constexpr COLORREF kGreen = 0x006400;
constexpr COLORREF kYellowLine = 0xC0FFFF;
constexpr COLORREF kImageKey = 0x800080;

// The values index both m_fonts and Layout::tm, and the first three follow the order of the faces
// array in MakeFonts.
enum Font { kNormal = 0, kBold = 1, kLinkFont = 2, kHeading = 3 };

bool StartsNoCase(const CString& s, const char* prefix) {
    int n = int(std::char_traits<char>::length(prefix));
    return s.GetLength() >= n && s.Left(n).CompareNoCase(prefix) == 0;
}

// The number of a numbered tag "<name" N ">"; false when the token is not of that form.
bool NumberAfter(const CString& token, const char* prefix, int& value) {
    int n = int(std::char_traits<char>::length(prefix));
    // At least one character must stand between the prefix and ">": "<tab>" has 5 characters where
    // 6 are needed, so it is no numbered tag.
    if (!StartsNoCase(token, prefix) || token.GetLength() < n + 2 || token[token.GetLength() - 1] != '>')
        return false;
    CString digits = token.Mid(n, token.GetLength() - n - 1);
    for (int i = 0; i < digits.GetLength(); ++i) {
        char c = digits[i];
        // A minus sign counts only in first place. "<img-1>" is therefore recognised as a tag, and
        // ApplyTag draws nothing for it, instead of appearing as text.
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-')) return false;
    }
    value = std::atoi(digits);
    return true;
}

} // namespace

// The cursor and current style of one DrawHtml pass. It lives on the stack of that call, so no
// style or open tag carries over to the next layout.
struct CNewHtmlCtrl::Layout {
    CDC* dc = nullptr;
    bool draw = false;
    int left = 0, top = 0, rightLimit = 0;
    // The height of a plain line. lineHeight starts from it, grows with taller content and falls
    // back to it on each new line.
    int normal = 10;
    int lineHeight = 10;
    int x = 0;
    // Distances from the left margin, 0 for none. The tab stop holds until a line-break tag clears
    // it, while the right tab serves a single word.
    int tabStop = 0, rightTab = 0;
    int font = kNormal;
    COLORREF color = 0;
    int links = 0;
    bool buttonOpen = false;
    RECT button{};
    TEXTMETRIC tm[4]{};
    int printScale = 72;
    bool printBold = false;
    // Kept apart from the screen colour because ordinary text prints black even when m_textColor
    // is light on a dark background.
    COLORREF printColor = 0;
    // Index of the next placed piece. It advances together with m_wordRects, so it is also the
    // index of that piece's rectangle.
    int word = 0;
    bool glued = false; // the piece goes on the word before it (a long word broken)
};

// The adjustment for a dark background is only noted as pending here. PaintVisible makes it on the
// first paint, so a background colour set after construction is taken into account.
CNewHtmlCtrl::CNewHtmlCtrl()
    : m_lineColor(GetThemeColor(ThemeColor::Rule)), m_darkCheckPending(IsMetroLook()),
      m_highlightBack(GetThemeColor(ThemeColor::MenuHotBack)),
      m_highlightText(GetContrastTextColor(GetThemeColor(ThemeColor::MenuHotBack))) {}

CNewHtmlCtrl::~CNewHtmlCtrl() = default;

// A non-empty string loses at least one character per call, which is what ends the loop in
// DrawHtml. "Hello  world<br>" gives "Hello  ", "world" and "<br>"; the spaces stay with the word
// before them and count in its width.
CString CNewHtmlCtrl::NextHtmlToken(CString& rest) {
    int n = rest.GetLength();
    const char* s = rest;
    int i = 0;
    if (n > 0 && s[0] == '<') {
        while (i < n && s[i] != '>' && s[i] != ' ') ++i;
        if (i < n && s[i] == '>') ++i;
    } else {
        while (i < n && s[i] != '<' && s[i] != ' ') ++i;
        while (i < n && s[i] == ' ') ++i;
    }
    CString token = rest.Left(i);
    rest = rest.Mid(i);
    return token;
}

// Whole tags are compared first, then the numbered forms. A tag of neither form gets -1 and is
// shown as an ordinary word.
int CNewHtmlCtrl::HtmlTagKind(const CString& token, int& value) {
    value = 0;
    for (int k = 0; k < kTagCount; ++k)
        if (token.CompareNoCase(kHtmlTags[k]) == 0) return k;
    // Tab and line distances must be at least 1, so "<tab0>" is a word, while images and bitmaps
    // accept any number here and ApplyTag drops the negative ones.
    if (NumberAfter(token, "<tab", value) && value >= 1) return 7;
    if (NumberAfter(token, "<img", value)) return 8;
    if (NumberAfter(token, "<bmp", value)) return 9;
    if (NumberAfter(token, "<rtab", value) && value >= 1) return 12;
    if (NumberAfter(token, "<newline", value) && value >= 1) return 14;
    // A number that was read but then rejected, as in "<tab0>" or "<tab-5>", must not reach the
    // caller.
    value = 0;
    return -1;
}

// Every layout pass replaces the fonts, so none of them may still be selected into a device
// context at this point. DrawHtml and Paint ensure that by wrapping their work in SaveDC and
// RestoreDC.
void CNewHtmlCtrl::MakeFonts(CDC* dc) {
    // An empty face name means that no font was set. The default is stored in m_font, so later
    // passes start from the same font.
    if (m_font.lfFaceName[0] == 0) {
        CXFont ui;
        if (ui.CreateLangPointFont(90, GetUiFontName(), dc)) ui.GetLogFont(&m_font);
    }
    LOGFONT lf = m_font;
    ApplyLangCharSet(lf);
    // Copied after the character set was applied, so that bold and link text share it with the
    // normal face.
    LOGFONT bold = lf, link = lf;
    bold.lfWeight = 700;
    link.lfWeight = 400;
    link.lfUnderline = 1;
    const LOGFONT* faces[3] = {&lf, &bold, &link};
    for (int i = 0; i < 3; ++i) {
        auto font = std::make_unique<CXFont>();
        font->CreateLangFontIndirect(faces[i]);
        m_fonts[i] = std::move(font);
    }
    auto heading = std::make_unique<CXFont>();
    heading->CreateLangPointFont(120, lf.lfFaceName, dc);
    m_fonts[kHeading] = std::move(heading);
}

// The new line starts at the tab stop when one is set, which keeps wrapped text in its column. A
// tag that should return to the left margin has to clear the tab stop first.
void CNewHtmlCtrl::NewLine(Layout& l) {
    l.top += l.lineHeight;
    l.lineHeight = l.normal;
    l.x = l.tabStop ? l.left + l.tabStop : l.left;
}

void CNewHtmlCtrl::PlaceWord(Layout& l, const CString& raw) {
    // Unescaping comes before measuring and before the address test, so width, link target and
    // shown text all use the final characters. Tokens are already cut by then, so an escaped "<"
    // cannot start a tag.
    CString word = UnescapeMarkup(raw);
    int kind = kNone;
    if (l.links < kMaxLinkAreas) {
        CString bare = word; // the trailing spaces are no part of an address
        bare.Trim();
        int len = bare.GetLength();
        if ((StartsNoCase(word, "http://") && len > 6) || (StartsNoCase(word, "www.") && len > 4) ||
            (StartsNoCase(word, "https://") && len > 7))
            kind = kWeb;
        else if (StartsNoCase(word, "mailto:") && len > 7) {
            kind = kMail;
            // The prefix is dropped from the shown word as well as from the target, because
            // PlacePiece uses the same string for both.
            word = word.Mid(7);
        }
    }
    // With a line of 100 pixels and 25 characters of 10 pixels each, the loop places 10 and 10
    // characters on lines of their own; the last 5 fit a line, so they leave the loop and are
    // placed below.
    if (kind == kNone && !l.rightTab) {
        // A word wider than a whole line (a file name without blanks) is broken where the line
        // ends: it shows whole instead of cut at the right edge.
        const int lineStart = l.tabStop ? l.left + l.tabStop : l.left;
        l.dc->SelectObject(m_fonts[l.font].get());
        while (word.GetLength() > 1 && l.dc->GetTextExtent(word).cx > l.rightLimit - lineStart) {
            if (l.x > lineStart) NewLine(l);
            const int fit = FittingChars(l.dc, word, l.rightLimit - l.x);
            PlacePiece(l, word.Left(fit), kNone);
            // Set after the first piece, so that only the later pieces are joined to the one
            // before without a space. It is reset once the word is complete.
            l.glued = true;
            word = word.Mid(fit);
        }
    }
    PlacePiece(l, word, kind);
    l.glued = false;
}

// The most characters of the word's start (at least one) that fit into `width`.
int CNewHtmlCtrl::FittingChars(CDC* dc, const CString& word, int width) {
    // Binary search, relying on the width growing with the length. The middle is rounded up so
    // that low = middle makes progress when two candidates are left. For 10 characters of which 6
    // fit, it tries 6, 8 and 7 and returns 6. The result is never below 1 for a non-empty word, so
    // PlaceWord's loop shrinks its word even when no width is left.
    int low = 1, high = word.GetLength();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (dc->GetTextExtent(word.Left(middle)).cx <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// One word (or a piece of a long one) at the current place, on the next line when it does not fit.
void CNewHtmlCtrl::PlacePiece(Layout& l, const CString& word, int kind) {
    int font = kind ? int(kLinkFont) : l.font;
    l.dc->SelectObject(m_fonts[font].get());
    SIZE ext = l.dc->GetTextExtent(word);
    // At the left margin there is no wrap, since a new line would give a too wide link no more
    // room. The trailing spaces count in the width here.
    if (l.x > l.left && l.x + ext.cx > l.rightLimit) NewLine(l);
    // Raised only after a possible wrap, because NewLine resets the height.
    l.lineHeight = std::max(l.lineHeight, int(ext.cy));
    Item item;
    item.text = word;
    item.font = font;
    item.color = kind ? m_blue : l.color;
    // The piece ends at the right tab. With left 3, a right tab of 200 and a width of 40, end is
    // 203 and x becomes 163; the click and word rectangles below then start at 163, and the final
    // advance leaves x at 203.
    if (l.rightTab) {
        int end = l.left + l.rightTab;
        item.rect = RECT{l.x, l.top, end, l.top + l.lineHeight};
        item.format = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;
        l.rightTab = 0;
        l.x = end - ext.cx;
    } else {
        // The rectangle runs to the right limit, not to the end of the word. The measured width is
        // kept in m_wordRects, where WordWidth looks it up for the highlight.
        item.rect = RECT{l.x, l.top, l.rightLimit, l.top + l.lineHeight};
        item.format = DT_SINGLELINE | DT_NOPREFIX;
        item.word = l.word;
        item.glued = l.glued;
        // The selected indexes outlive a new layout, so the marks return at the same word numbers.
        // The marked text is rebuilt alongside because DrawHtml emptied it.
        item.selected = m_selection && std::find(m_selectedWords.begin(), m_selectedWords.end(), l.word) !=
                                           m_selectedWords.end();
        if (item.selected) {
            CString bare = word;
            bare.Trim();
            if (!m_markedText.IsEmpty() && !item.glued) m_markedText += ' ';
            m_markedText += bare;
        }
        // An inch is 254 tenths of a millimetre: at a print scale of 72, pixel 72 becomes 254 and
        // pixel 36 becomes 127.
        auto tenths = [&](LONG v) { return LONG(MulDiv(v, 254, l.printScale)); };
        m_printMirror.push_back({word,
                                 RECT{tenths(item.rect.left), tenths(item.rect.top), tenths(item.rect.right),
                                      tenths(item.rect.bottom)},
                                 DT_SINGLELINE | DT_NOPREFIX, 10, l.printBold, l.printColor});
    }
    m_items.push_back(item);
    if (kind && int(m_clickAreas.size()) < kMaxClickAreas) {
        CString target = word;
        target.Trim();
        m_clickAreas.push_back({RECT{l.x, l.top, l.x + ext.cx, l.top + ext.cy}, target, kind});
        ++l.links;
    }
    // One rectangle is added for each placed piece, right-tab words included, and the word counter
    // advances with it. SelectTo and WordWidth depend on this match.
    m_wordRects.Add(RECT{l.x, l.top, l.x + ext.cx, l.top + l.lineHeight});
    ++l.word;
    // An open button area widens with each word placed inside it; its bottom edge is set by the
    // closing tag.
    if (l.buttonOpen) l.button.right = std::max(l.button.right, l.x + ext.cx);
    l.x += ext.cx;
    l.dc->SelectObject(m_fonts[l.font].get());
}

// A bitmap resource (or the extra bitmap) at the position, at its size scaled for the screen;
// the position stays. A missing bitmap draws nothing.
void CNewHtmlCtrl::PlaceBitmap(Layout& l, UINT id, HBITMAP extra) {
    BITMAP info{};
    if (extra) {
        if (!::GetObject(extra, sizeof info, &info)) return;
    } else {
        // Loaded here only to learn its size. The item keeps the id, and DrawBitmapItem loads the
        // bitmap again for each paint.
        CBitmap bitmap;
        if (!bitmap.LoadBitmap(id) || !bitmap.GetBitmap(&info)) return;
    }
    SIZE size = ScaleSizeForDpi(info.bmWidth, info.bmHeight);
    Item item;
    item.kind = Item::Bitmap;
    item.rect = RECT{l.x, l.top, l.x + size.cx, l.top + size.cy};
    // The id travels in the font field; 0 stands for the extra bitmap, and DrawBitmapItem decides
    // by it.
    item.font = int(id);
    m_items.push_back(item);
}

void CNewHtmlCtrl::ApplyTag(Layout& l, int kind, int value) {
    auto addLine = [&](int x0, int y) {
        Item line;
        line.kind = Item::Line;
        line.rect = RECT{x0, y, l.rightLimit, y + 1};
        line.color = m_lineColor;
        m_items.push_back(line);
    };
    switch (kind) {
    case 0: // <br>
        // Cleared before NewLine, which would otherwise start the new line at the old tab stop.
        l.tabStop = l.rightTab = 0;
        NewLine(l);
        break;
    case 1:
    case 18: // bold
        l.font = kBold;
        // A quarter is added to the font height, the same spacing that plain lines get: a bold
        // height of 16 gives a line of 20.
        l.lineHeight = std::max(l.lineHeight, int(l.tm[kBold].tmHeight) * 5 / 4);
        l.printBold = true;
        break;
    case 2:
    case 19:
        // Styles do not nest. A closing tag returns to the normal font whatever was active before,
        // so "</b>" inside a heading also ends the heading font.
        l.font = kNormal;
        l.printBold = false;
        break;
    case 3:
        l.color = l.printColor = m_red;
        break;
    case 20:
        l.color = l.printColor = m_blue;
        break;
    case 22:
        l.color = l.printColor = kGreen;
        break;
    case 4:
    case 21:
    case 23:
        // As with fonts, no earlier colour is remembered: each closing colour tag goes back to the
        // plain text colour.
        l.color = m_textColor;
        l.printColor = 0;
        break;
    case 5: // <hr>
        // A rule in the middle of a line first ends that line, so it does not run through the
        // words already placed.
        if (l.x != l.left) NewLine(l);
        addLine(l.x, l.top + l.normal / 2);
        l.top += l.normal;
        break;
    case 6: { // <yellowline>
        Item fill;
        fill.kind = Item::Fill;
        // The band takes the line height known at this moment and is painted in list order, so the
        // tag has to stand before the words that it lies behind.
        fill.rect = RECT{l.left - 1, l.top - 1, l.rightLimit + 1, l.top + l.lineHeight + 1};
        fill.color = kYellowLine;
        m_items.push_back(fill);
        break;
    }
    case 7: // tab stop
        l.tabStop = value > 0 ? ScaleSizeForDpi(value, value).cx : 0;
        // The position only moves forward. With a left margin of 3 and a scaled stop of 100, x =
        // 50 becomes 103, while x = 150 stays and the next word follows without overlap.
        l.x = std::max(l.x, l.left + l.tabStop);
        break;
    case 8: // image of the image list
        if (value < 0) break;
        // An image that does not fit goes to the left margin of the next line, not to the tab stop
        // as a word would.
        if (l.x + m_imageSize > l.rightLimit) {
            l.top += l.lineHeight;
            l.lineHeight = l.normal;
            l.x = l.left;
        }
        {
            Item image;
            image.kind = Item::Image;
            image.rect = RECT{l.x, l.top, l.x + m_imageSize, l.top + m_imageSize};
            image.font = value;
            m_items.push_back(image);
        }
        l.x += m_imageSize + 4;
        break;
    case 9: // bitmap resource
        if (value >= 0) PlaceBitmap(l, UINT(value), nullptr);
        break;
    case 15: // the extra bitmap
        PlaceBitmap(l, 0, m_extraBitmap);
        break;
    case 10: // <h1>
        l.font = kHeading;
        l.color = l.printColor = m_headingColor;
        l.lineHeight = std::max(l.lineHeight, int(l.tm[kHeading].tmHeight));
        break;
    case 11:
        l.color = m_textColor;
        l.printColor = 0;
        l.font = kNormal;
        l.printBold = false;
        break;
    case 12:
        l.rightTab = value > 0 ? ScaleSizeForDpi(value, value).cx : 0;
        break;
    case 13: // <smallhr>
        addLine(l.x, l.top + 2);
        l.top += 5;
        break;
    case 14: // new line by N pixels
        // The number replaces the line height instead of being added to it: "<newline30>" on a
        // line with top 2 puts the next line at 32, however tall the current line is.
        l.top += value;
        l.lineHeight = l.normal;
        l.tabStop = l.rightTab = 0;
        l.x = l.left;
        break;
    case 16:
        l.buttonOpen = true;
        // Starts with no width at the cursor; the words placed until the closing tag widen it.
        l.button = RECT{l.x, l.top, l.x, l.top};
        break;
    case 17:
        if (!l.buttonOpen) break;
        l.buttonOpen = false;
        l.button.bottom = l.top + l.lineHeight;
        // A button has no target and does not raise the link count, so buttons and links share
        // only the limit of the click area list.
        if (int(m_clickAreas.size()) < kMaxClickAreas) m_clickAreas.push_back({l.button, CString(), kButton});
        break;
    default:
        break;
    }
    l.dc->SelectObject(m_fonts[l.font].get());
}

int CNewHtmlCtrl::DrawHtml(CDC* dc, const CString& text, bool measuring, RECT rect) {
    MakeFonts(dc);
    m_clickAreas.clear();
    m_items.clear();
    m_printMirror.clear();
    m_markedText.Empty();
    DeletePtrArrayElements(m_wordRects);
    int saved = dc->SaveDC();
    Layout l;
    l.dc = dc;
    l.draw = !measuring;
    for (int i = 0; i < 4; ++i) {
        dc->SelectObject(m_fonts[i].get());
        dc->GetTextMetrics(&l.tm[i]);
    }
    dc->SelectObject(m_fonts[kNormal].get());
    int abq = dc->GetTextExtent("Abq").cy;
    // The line is the text height plus a quarter, so 16 becomes 20. The same value is the step for
    // the wheel and for paging.
    l.normal = l.lineHeight = abq + abq / 4;
    m_lineStep = l.normal;
    l.left = l.x = rect.left + m_marginLeft;
    l.top = rect.top + m_marginTop;
    l.rightLimit = rect.right - m_marginRight;
    l.color = m_textColor;
    {
        HDC screen = ::GetDC(nullptr);
        l.printScale = std::min(72, ::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
        if (l.printScale <= 0) l.printScale = 72;
    }

    CString rest = text;
    while (!rest.IsEmpty()) {
        // The token is never empty while text remains, so reading its first character below is
        // valid.
        CString token = NextHtmlToken(rest);
        int value = 0;
        int kind = token[0] == '<' ? HtmlTagKind(token, value) : -1;
        if (kind >= 0)
            ApplyTag(l, kind, value);
        else
            PlaceWord(l, token);
    }
    dc->RestoreDC(saved);
    // Direct drawing shows the text unscrolled over the whole rectangle. Render passes true for
    // measuring and leaves the painting to PaintVisible.
    if (!measuring) {
        dc->FillSolidRect(&rect, m_backColor);
        Paint(dc, 0, rect.top, rect.bottom);
    }
    return l.top + l.lineHeight;
}

// The visible band is given in layout coordinates and compared with the items before they are
// shifted up by offsetY. Items are drawn in list order, so earlier ones lie behind later ones.
void CNewHtmlCtrl::Paint(CDC* dc, int offsetY, int visibleTop, int visibleBottom) {
    int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    for (const Item& item : m_items) {
        if (item.rect.bottom <= visibleTop || item.rect.top >= visibleBottom) continue;
        RECT rc = item.rect;
        rc.top -= offsetY;
        rc.bottom -= offsetY;
        switch (item.kind) {
        case Item::Word:
            dc->SelectObject(m_fonts[item.font].get());
            dc->SetTextColor(item.selected ? m_highlightText : item.color);
            if (item.selected) {
                // The item's rectangle reaches to the right limit, so the highlight is cut to the
                // measured width of the word.
                RECT fill{rc.left, rc.top, std::min(rc.right, rc.left + WordWidth(item)), rc.bottom};
                dc->FillSolidRect(&fill, m_highlightBack);
            }
            dc->DrawText(item.text, &rc, item.format);
            break;
        case Item::Bitmap:
            DrawBitmapItem(dc, item, rc);
            break;
        case Item::Line: {
            CPen pen(PS_SOLID, 1, item.color);
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(rc.left, rc.top);
            dc->LineTo(rc.right, rc.top);
            // The pen has to leave the device context before it is destroyed at the end of this
            // block.
            dc->SelectObject(old);
            break;
        }
        case Item::Fill:
            dc->FillSolidRect(&rc, item.color);
            break;
        case Item::Image:
            if (m_images.GetSafeHandle())
                m_images.Draw(dc, item.font, POINT{rc.left, rc.top}, ILD_TRANSPARENT);
            break;
        }
    }
    dc->RestoreDC(saved);
}

int CNewHtmlCtrl::WordWidth(const Item& item) const {
    // Right-tab words keep the index -1 and have no width to look up under it, so the item's own
    // rectangle is used.
    if (item.word < 0 || item.word >= m_wordRects.GetSize()) return item.rect.right - item.rect.left;
    const RECT& r = m_wordRects.GetRect(item.word);
    return r.right - r.left;
}

void CNewHtmlCtrl::DrawBitmapItem(CDC* dc, const Item& item, const RECT& rc) {
    CBitmap loaded;
    // A loaded bitmap belongs to the local object and is freed on return, after it has been taken
    // out of the source context. The extra bitmap is only borrowed.
    HBITMAP bitmap =
        item.font ? (loaded.LoadBitmap(UINT(item.font)) ? HBITMAP(loaded) : nullptr) : m_extraBitmap;
    BITMAP info{};
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info)) return;
    CDC source;
    source.CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source.m_hDC, bitmap);
    int mode = dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &source, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
    dc->SetStretchBltMode(mode);
    ::SelectObject(source.m_hDC, old);
}

int CNewHtmlCtrl::ClientHeight() const {
    // Without a window the rectangle of the last Render stands in for the client area.
    if (!m_hWnd) return m_textRect.bottom - m_textRect.top;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}

void CNewHtmlCtrl::UpdateScrollRange(int clientHeight) {
    // A layout of 500 in a client height of 200 gives a maximum of 300; a layout that fits gives
    // 0, and the position is then forced to 0.
    m_scrollMax = std::max(0, m_layoutHeight - clientHeight);
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollMax);
    if (!m_hWnd) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_scrollMax;
    // With a page of 1 the bar can be dragged as far as nMax itself, so its end matches
    // m_scrollMax.
    si.nPage = 1;
    si.nPos = m_scrollPos;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CNewHtmlCtrl::Render(CDC* dc, const CString& text, RECT rect) {
    // A new layout starts at the top, so a resize or a text change also resets the scroll
    // position.
    m_scrollPos = 0;
    int bottom = DrawHtml(dc, text, true, rect);
    int clientHeight = rect.bottom - rect.top;
    // DrawHtml returns an absolute bottom, so the top is subtracted. The client height is the
    // lower bound for short texts.
    m_layoutHeight = std::max(bottom - int(rect.top), clientHeight);
    m_textRect = rect;
    m_layoutValid = TRUE;
    UpdateScrollRange(clientHeight);
}

int CNewHtmlCtrl::MeasureHeight(const CString& text, RECT rect) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 1, 1);
    CBitmap* old = dc.SelectObject(&bmp);
    // The width of a vertical scroll bar is reserved, so the text is measured at the width left
    // beside one.
    rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    // Measuring must not disturb the layout that is on screen.
    std::vector<ClickArea> areas = std::move(m_clickAreas);
    // DrawHtml clears and refills these lists, so they are moved out here and put back afterwards.
    // Another list filled by DrawHtml would need the same treatment.
    std::vector<Item> items = std::move(m_items);
    std::vector<PrintText> mirror = std::move(m_printMirror);
    CString marked = m_markedText;
    CRectList words;
    words.AddAll(m_wordRects);
    int bottom = DrawHtml(&dc, text, true, rect);
    m_clickAreas = std::move(areas);
    m_items = std::move(items);
    m_printMirror = std::move(mirror);
    m_markedText = marked;
    DeletePtrArrayElements(m_wordRects);
    m_wordRects.AddAll(words);
    dc.SelectObject(old);
    return bottom;
}

BOOL CNewHtmlCtrl::SetImageList(UINT bitmapId) {
    // The old list goes first, so after a failed load there are no pictures left from before.
    m_images.DeleteImageList();
    CNewBitmapX bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
    if (IsMetroLook() && m_backColor != 0xFFFFFF) bitmap.Tint(m_backColor);
    BITMAP info{};
    bitmap.GetBitmap(&info);
    if (info.bmHeight <= 0) return FALSE;
    SIZE scaled = ScaleSizeForDpi(info.bmWidth, info.bmHeight);
    // Strips are only ever enlarged. The size is read again only when scaling succeeded, so on
    // failure the original dimensions stay in use.
    if (scaled.cy > info.bmHeight && bitmap.ScaleTo(scaled.cx, scaled.cy)) bitmap.GetBitmap(&info);
    // The strip's height is the side of each square picture: a strip of 64 by 16 holds four
    // pictures of 16.
    m_imageSize = info.bmHeight;
    UINT depth = info.bmBitsPixel > 23 ? ILC_COLOR24 : ILC_COLOR4;
    if (!m_images.Create(m_imageSize, m_imageSize, depth | ILC_MASK, 8, 8)) return FALSE;
    return m_images.Add(&bitmap, kImageKey) >= 0;
}

BOOL CNewHtmlCtrl::SetImageListTinted(UINT bitmapId) {
    COLORREF tint = m_backColor == 0xFFFFFF ? GetThemeColor(ThemeColor::ButtonFill) : 0xFFFFFF;
    if (!m_images.LoadBitmapTinted(bitmapId, m_backColor, tint, ScaleForDpi(32).cx)) return FALSE;
    m_imageSize = m_images.GetImageSize().cy;
    return TRUE;
}

BOOL CNewHtmlCtrl::AddImage(UINT bitmapId) {
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId)) return FALSE;
    BITMAP info{};
    strip.GetBitmap(&info);
    if (info.bmHeight <= 0) return FALSE;
    // The size in use wins over the strip's own height, so that appended pictures match those
    // already in the list.
    int size = m_imageSize > 0 ? m_imageSize : info.bmHeight;
    if (!m_images.GetSafeHandle() && !m_images.Create(size, size, ILC_COLOR24 | ILC_MASK, 8, 8)) return FALSE;
    if (info.bmHeight == size) return m_images.Add(&strip, kImageKey) >= 0;
    // Another resolution: the strip is scaled to the image height first, key pixels kept.
    int width = MulDiv(info.bmWidth, size, info.bmHeight);
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    dst.CreateCompatibleDC(nullptr);
    CBitmap scaled;
    scaled.CreateCompatibleBitmap(&src, width, size);
    CBitmap* oldSrc = src.SelectObject(&strip);
    CBitmap* oldDst = dst.SelectObject(&scaled);
    dst.SetStretchBltMode(COLORONCOLOR);
    dst.StretchBlt(0, 0, width, size, &src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    src.SelectObject(oldSrc);
    dst.SelectObject(oldDst);
    return m_images.Add(&scaled, kImageKey) >= 0;
}

int CNewHtmlCtrl::GetTextHeight() {
    CString text;
    RECT rc{};
    if (m_hWnd) {
        GetWindowText(text);
        ::GetClientRect(m_hWnd, &rc);
    }
    // PaintVisible makes the same replacement; without it the measured text would differ from the
    // drawn one.
    text.Replace('\n', ' ');
    return MeasureHeight(text, rc);
}

void CNewHtmlCtrl::PaintVisible(CDC* dc, RECT client) {
    // Done once, and before Render, because the items store their colours when they are placed.
    if (m_darkCheckPending) {
        m_darkCheckPending = false;
        if (GetColorLuminance(m_backColor) < 140) {
            m_red = 0xC8C8FF;
            m_blue = 0xFFC8C8;
            m_headingColor = m_textColor;
        }
    }
    CString text;
    if (m_hWnd)
        GetWindowText(text);
    else
        text = m_lastText;
    text.Replace('\n', ' ');
    // Without a window the text is m_lastText itself and can never differ from it, so a new layout
    // then depends on m_layoutValid being cleared.
    if (text != m_lastText || !m_layoutValid) Render(dc, text, client);
    m_lastText = text;
    // The background has to be filled completely here, because WM_ERASEBKGND is answered without
    // erasing.
    dc->FillSolidRect(&client, m_backColor);
    int h = client.bottom - client.top;
    Paint(dc, m_scrollPos, client.top + m_scrollPos, client.top + m_scrollPos + h);
    if (m_leftLine) {
        CPen pen(PS_SOLID, 1, m_lineColor);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(client.left, client.top);
        dc->LineTo(client.left, client.bottom);
        dc->SelectObject(old);
    }
}

void CNewHtmlCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    PaintVisible(dc, client);
}

bool CNewHtmlCtrl::IsOverClickArea(POINT client) const {
    int y = client.y + m_scrollPos;
    for (size_t i = 0; i < m_clickAreas.size() && i < size_t(kAnsweringAreas); ++i) {
        const RECT& r = m_clickAreas[i].rect;
        if (client.x >= r.left && client.x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

// True means that a link was opened and the press is used up. False with m_clickedButton at 0 or
// above means a button area was hit; false with -1 means that nothing was.
bool CNewHtmlCtrl::ClickAt(POINT client) {
    m_clickedButton = -1;
    int y = client.y + m_scrollPos;
    for (size_t i = 0; i < m_clickAreas.size() && i < size_t(kAnsweringAreas); ++i) {
        const ClickArea& a = m_clickAreas[i];
        if (::IsRectEmpty(&a.rect)) break;
        if (client.x < a.rect.left || client.x >= a.rect.right || y < a.rect.top || y >= a.rect.bottom)
            continue;
        ::SetCursor(LoadHandCursor());
        if (a.kind == kWeb) OpenWebLink(a.target);
        if (a.kind == kMail) OpenMailLink(a.target);
        if (a.kind == kButton) {
            m_clickedButton = int(i);
            return false; // the press goes on, so that the parent gets BN_CLICKED
        }
        return true;
    }
    return false;
}

void CNewHtmlCtrl::OnLButtonDown(POINT client, bool& handled) {
    handled = ClickAt(client);
    if (handled || m_clickedButton >= 0 || !m_selection || IsOverClickArea(client)) return;
    // Stored in layout coordinates, so the anchor stays on the same text if the view scrolls
    // during the drag.
    m_anchor = POINT{client.x, client.y + m_scrollPos};
    // SelectTo adds the scroll position back, so the point arrives as (-1, -1), and a negative
    // point selects nothing.
    if (!m_selectedWords.empty()) SelectTo(POINT{-1, -1 - m_scrollPos}); // clears the marks
    // The focus is needed for the copy keys to reach WM_KEYDOWN.
    if (m_hWnd) ::SetFocus(m_hWnd);
    handled = true;
}

void CNewHtmlCtrl::SelectTo(POINT client) {
    // The marks change only the colours: the placed words stay, so the view does not move.
    m_selectedWords.clear();
    POINT to{client.x, client.y + m_scrollPos};
    if (to.x >= 0 && to.y >= 0) {
        // The added 1 keeps the band from being empty, since IntersectRect finds nothing for an
        // empty rectangle. An anchor and end both at (10, 20) give a band of one pixel, which
        // still selects the word under it.
        RECT band{std::min(m_anchor.x, to.x), std::min(m_anchor.y, to.y), std::max(m_anchor.x, to.x) + 1,
                  std::max(m_anchor.y, to.y) + 1};
        for (int i = 0; i < int(m_wordRects.GetSize()); ++i) {
            RECT meet{};
            if (::IntersectRect(&meet, &m_wordRects.GetRect(i), &band)) m_selectedWords.push_back(i);
        }
    }
    m_markedText.Empty();
    for (Item& item : m_items) {
        // Right-tab words have a rectangle, so their number can enter m_selectedWords, but their
        // item index of -1 keeps them unmarked and out of the text.
        if (item.kind != Item::Word || item.word < 0) continue;
        item.selected =
            std::find(m_selectedWords.begin(), m_selectedWords.end(), item.word) != m_selectedWords.end();
        if (!item.selected) continue;
        CString bare = item.text;
        bare.Trim();
        if (!m_markedText.IsEmpty() && !item.glued) m_markedText += ' ';
        m_markedText += bare;
    }
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CNewHtmlCtrl::CopyMarkedText() {
    if (m_markedText.IsEmpty()) return false;
    return CopyTextToClipboard(m_markedText) != FALSE;
}

void CNewHtmlCtrl::OnContextMenu() {
    m_clickedButton = -1;
    CMenu menu;
    if (!menu.LoadMenu(kCopyMenu) || !menu.GetSubMenu(0)) return;
    POINT at{};
    ::GetCursorPos(&at);
    // This control owns the menu, so the chosen command comes back to its own WindowProc as
    // WM_COMMAND.
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CNewHtmlCtrl::ScrollTo(int position) {
    m_scrollPos = std::clamp(position, 0, m_scrollMax);
    // Clamps once more against the current client height and moves the scroll bar along.
    UpdateScrollRange(ClientHeight());
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CNewHtmlCtrl::Wheel(int delta) {
    // Small deltas add up: three of 40 make 120 and scroll one step. The total then restarts at 0,
    // so one message moves the view by one step at most.
    m_wheelTotal += delta;
    if (m_wheelTotal >= 120) {
        m_wheelTotal = 0;
        ScrollTo(m_scrollPos - m_lineStep);
    } else if (m_wheelTotal <= -120) {
        m_wheelTotal = 0;
        ScrollTo(m_scrollPos + m_lineStep);
    }
}

LRESULT CNewHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN: {
        bool handled = false;
        OnLButtonDown(pt, handled);
        // A handled press stops here, so the base button does not see it; a press on a button area
        // goes on to it.
        if (handled) return 0;
        break;
    }
    case WM_MOUSEMOVE:
        // An anchor at (0, 0) means that no drag has started in the text, so a move with the
        // button held then selects nothing.
        if (m_selection && (wParam & MK_LBUTTON) && (m_anchor.x > 0 || m_anchor.y > 0))
            SelectTo(pt);
        else if (IsOverClickArea(pt))
            ::SetCursor(LoadHandCursor());
        return 0;
    case WM_RBUTTONDOWN:
        if (m_selection) {
            OnContextMenu();
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCopyCommand) {
            CopyMarkedText();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (m_selection && (wParam == 'C' || wParam == VK_INSERT) && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            CopyMarkedText();
            return 0;
        }
        break;
    case WM_COPY: // Ctrl+C as the main window's accelerator gives it
        if (m_selection) CopyMarkedText();
        return 0;
    case WM_MOUSEWHEEL:
        Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        break;
    case WM_VSCROLL:
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            // The arrows move by a single pixel, while the page areas move by one text line.
            ScrollTo(m_scrollPos - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_scrollPos + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(m_scrollPos - m_lineStep);
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollPos + m_lineStep);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            ScrollTo(short(HIWORD(wParam)));
            break;
        default:
            break;
        }
        break;
    case WM_SIZE:
        // Only marks the layout as out of date; the next PaintVisible rebuilds it for the new
        // width.
        m_layoutValid = FALSE;
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids flicker; PaintVisible fills it in the
        // same pass as the text.
        return 1;
    case WM_DESTROY:
        m_images.DeleteImageList();
        m_items.clear();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CNewHtmlCtrl::PostNcDestroy() {
    // With the flag set, the control must have been created with new, and nothing may touch it
    // after this call.
    if (m_selfDelete) delete this;
}
