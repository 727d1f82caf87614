// Text: metrics, extents, DrawText and TextOut over Qt's font engine. Texts arrive as 1252 bytes
// and become UTF-16 only here.
//
// DrawText's rules, as the program relies on them:
// 1. Without DT_NOPREFIX "&x" draws x underlined and "&&" draws "&"; DT_HIDEPREFIX keeps the
//    underline away, DT_PREFIXONLY draws nothing but the underline.
// 2. DT_SINGLELINE ignores line breaks; otherwise CR, LF and CR LF break lines, and DT_WORDBREAK
//    wraps at spaces to the rectangle's width. A word wider than the rectangle keeps its own line.
// 3. DT_VCENTER and DT_BOTTOM act only with DT_SINGLELINE.
// 4. DT_CALCRECT draws nothing: it sets right to left + the widest line and bottom to top + the
//    height of all lines, and returns that height.
// 5. DT_END_ELLIPSIS (and the word and path variants) shortens each line that does not fit and
//    ends it with "...".
// 6. DT_EXPANDTABS puts tab stops every 8 average character widths (DT_TABSTOP: the format's high
//    byte gives the count).
// 7. Unless DT_NOCLIP, nothing is drawn outside the rectangle.
// 8. The return value is the text height, or with DT_VCENTER/DT_BOTTOM the offset from the
//    rectangle's top to the bottom of the drawn text.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"

#include <QTextLayout>

#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

struct TextLine {
    QString text;
    int underline = -1; // index into text of the prefixed character
};

struct TextContext {
    HDC__* dc;
    HFONT__* font;
    const QFontMetrics& fm;
    int tabWidth; // 0: tabs are not expanded
};

int Advance(const TextContext& c, const QString& s) {
    if (c.tabWidth <= 0 || !s.contains(QLatin1Char('\t'))) return c.fm.horizontalAdvance(s);
    int x = 0, start = 0;
    for (int i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == QLatin1Char('\t')) {
            x += c.fm.horizontalAdvance(s.mid(start, i - start));
            if (i < s.size()) x = (x / c.tabWidth + 1) * c.tabWidth;
            start = i + 1;
        }
    }
    return x;
}

// Strips "&" prefixes; returns the index of the underlined character in the result, or -1.
QString StripPrefix(const QString& s, int& underline) {
    QString out;
    out.reserve(s.size());
    underline = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            } else if (i + 1 < s.size()) {
                underline = int(out.size());
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

void WrapParagraph(const TextContext& c, const QString& para, int paraStart, int underline, int maxWidth,
                   std::vector<TextLine>& lines) {
    auto push = [&](int from, int len) {
        TextLine l;
        l.text = para.mid(from, len);
        int u = underline - paraStart - from;
        l.underline = (u >= 0 && u < len) ? u : -1;
        lines.push_back(l);
    };
    // Greedy: a word joins the line when the line up to the word's end still fits; the first
    // word of a line always stays on it. Spaces at a break are dropped.
    int n = int(para.size());
    int lineStart = 0, lineEnd = -1;
    int i = 0;
    while (i < n) {
        while (i < n && para[i] == QLatin1Char(' ')) ++i;
        if (i == n) break;
        int wStart = i;
        while (i < n && para[i] != QLatin1Char(' ')) ++i;
        int wEnd = i;
        if (lineEnd < 0) {
            if (lineStart > wStart) lineStart = wStart;
            lineEnd = wEnd;
            continue;
        }
        if (Advance(c, para.mid(lineStart, wEnd - lineStart)) > maxWidth) {
            push(lineStart, lineEnd - lineStart);
            lineStart = wStart;
        }
        lineEnd = wEnd;
    }
    if (lineEnd < 0)
        push(0, 0);
    else
        push(lineStart, lineEnd - lineStart);
}

QString Ellipsize(const TextContext& c, const QString& s, int maxWidth) {
    // One layout gives the width of every prefix; the longest prefix that fits with the dots wins.
    static const QString dots = QStringLiteral("...");
    int dotsWidth = c.fm.horizontalAdvance(dots);
    QTextLayout layout(s, c.font->font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    int keep = 0;
    for (int i = int(s.size()); i > 0; --i) {
        if (int(std::ceil(line.cursorToX(i))) + dotsWidth <= maxWidth) {
            keep = i;
            break;
        }
    }
    return s.left(keep) + dots;
}

void PrepareFont(HDC__* dc, QPainter* p, HFONT__* f) {
    // Setting a font on the painter costs a font resolution; skip it while ours is still set.
    if (dc->painterFont != f->id) {
        p->setFont(f->font);
        dc->painterFont = f->id;
    }
    p->setPen(ToQColor(dc->st.textColor));
}

// Draws one line with its top-left at (x, y) (logical coordinates).
void DrawLineAt(const TextContext& c, QPainter* p, int x, int y, const TextLine& line, bool textToo,
                bool underlineToo) {
    int ascent = c.fm.ascent();
    if (textToo) {
        if (c.tabWidth > 0 && line.text.contains(QLatin1Char('\t'))) {
            int start = 0, cx = 0;
            for (int i = 0; i <= line.text.size(); ++i) {
                if (i == line.text.size() || line.text[i] == QLatin1Char('\t')) {
                    QString part = line.text.mid(start, i - start);
                    p->drawText(QPoint(x + cx, y + ascent), part);
                    cx += c.fm.horizontalAdvance(part);
                    if (i < line.text.size()) cx = (cx / c.tabWidth + 1) * c.tabWidth;
                    start = i + 1;
                }
            }
        } else {
            p->drawText(QPoint(x, y + ascent), line.text);
        }
    }
    if (underlineToo && line.underline >= 0 && line.underline < line.text.size()) {
        int ux = x + Advance(c, line.text.left(line.underline));
        int uw = c.fm.horizontalAdvance(line.text.at(line.underline));
        p->fillRect(QRect(ux, y + ascent + 1, std::max(1, uw), 1), ToQColor(c.dc->st.textColor));
    }
}

} // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !tm) return FALSE;
    *tm = CurrentFont(dc)->Tm();
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !size || count < 0) return FALSE;
    HFONT__* f = CurrentFont(dc);
    size->cx = count == 0 ? 0 : f->Metrics().horizontalAdvance(ToQString(text, count));
    size->cy = f->Tm().tmHeight;
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || count < 0) return FALSE;
    HFONT__* f = CurrentFont(dc);
    QString s = ToQString(text, count);
    int fits = 0;
    int total = 0;
    for (int i = 0; i < s.size(); ++i) {
        total = f->Metrics().horizontalAdvance(s.left(i + 1));
        if (dx) dx[i] = total;
        if (total <= maxExtent) fits = i + 1;
    }
    if (fit) *fit = fits;
    if (size) *size = SIZE{total, f->Tm().tmHeight};
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return 0;
    const char* name = CurrentFont(dc)->lf.lfFaceName;
    int n = int(strnlen(name, LF_FACESIZE));
    if (!face) return n + 1;
    if (count <= 0) return 0;
    int k = std::min(n, count - 1);
    memcpy(face, name, size_t(k));
    face[k] = 0;
    return k;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, int* widths) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !widths || last < first || last > 255) return FALSE;
    const QFontMetrics& fm = CurrentFont(dc)->Metrics();
    for (UINT c = first; c <= last; ++c) {
        char ch = char(c);
        widths[c - first] = fm.horizontalAdvance(ToQString(&ch, 1));
    }
    return TRUE;
}

int DrawTextEx(HDC hdc, LPSTR text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params) {
    if (!params) return DrawText(hdc, text, count, rc, format);
    if (!rc) return 0;
    RECT r = *rc;
    r.left += params->iLeftMargin;
    r.right -= params->iRightMargin;
    int h = DrawText(hdc, text, count, &r, format);
    if (format & DT_CALCRECT) {
        rc->right = r.right + params->iRightMargin;
        rc->bottom = r.bottom;
    }
    params->uiLengthDrawn = UINT(count < 0 && text ? strlen(text) : size_t(std::max(count, 0)));
    return h;
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rc, UINT format) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !rc || !text) return 0;
    if (count < 0) count = int(strlen(text));
    if (Recording(dc))
        Record(dc, "DrawText(\"%.*s\",%d,%d,%d,%d,0x%X)", count, text, int(rc->left), int(rc->top),
               int(rc->right), int(rc->bottom), format);
    HFONT__* f = CurrentFont(dc);
    const TEXTMETRIC& tm = f->Tm();
    int aveTabs = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    if (format & DT_TABSTOP) format &= ~0xFF00u; // the high byte held the tab count, not flags
    TextContext c{dc, f, f->Metrics(),
                  (format & DT_EXPANDTABS) ? std::max(1, aveTabs) * tm.tmAveCharWidth : 0};

    QString s = ToQString(text, count);
    int underline = -1;
    if (!(format & DT_NOPREFIX)) s = StripPrefix(s, underline);

    // Lines.
    std::vector<TextLine> lines;
    int rectWidth = rc->right - rc->left;
    if (format & DT_SINGLELINE) {
        TextLine l;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n')) continue;
            if (i == underline) l.underline = int(l.text.size());
            l.text += s[i];
        }
        lines.push_back(l);
    } else {
        int start = 0;
        for (int i = 0; i <= s.size(); ++i) {
            bool end = i == s.size();
            if (!end && s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n')) continue;
            QString para = s.mid(start, i - start);
            if (format & DT_WORDBREAK) {
                WrapParagraph(c, para, start, underline, rectWidth, lines);
            } else {
                TextLine l;
                l.text = para;
                int u = underline - start;
                l.underline = (u >= 0 && u < para.size()) ? u : -1;
                lines.push_back(l);
            }
            if (end) break;
            if (s[i] == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int total = lineHeight * int(lines.size());
    std::vector<int> widths;
    widths.reserve(lines.size());
    int widest = 0;
    bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    for (auto& l : lines) {
        int w = Advance(c, l.text);
        if (ellipsis && w > rectWidth) {
            QString e = Ellipsize(c, l.text, rectWidth);
            if (l.underline >= e.size() - 3) l.underline = -1;
            l.text = e;
            w = Advance(c, e);
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    if (format & DT_CALCRECT) {
        rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }

    int y = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineHeight;
    }
    int result =
        (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rc->top + total : total;

    QPainter* p = dc->Painter();
    if (!p || s.isEmpty()) return result;
    QRect box = ToQRect(*rc);
    bool clip = false;
    std::vector<int> xs;
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = widths[i];
        int x = (format & DT_CENTER)  ? rc->left + (rectWidth - w) / 2
                : (format & DT_RIGHT) ? rc->right - w
                                      : rc->left;
        xs.push_back(x);
        int ly = y + int(i) * lineHeight;
        if (x < rc->left || x + w > rc->right || ly < rc->top || ly + lineHeight > rc->bottom) clip = true;
    }
    clip = clip && !(format & DT_NOCLIP);
    if (clip) {
        p->save();
        p->setClipRect(box, Qt::IntersectClip);
    }
    PrepareFont(dc, p, f);
    bool textToo = !(format & DT_PREFIXONLY);
    bool underlineToo = !(format & DT_HIDEPREFIX);
    for (size_t i = 0; i < lines.size(); ++i) {
        int ly = y + int(i) * lineHeight;
        if (dc->st.bkMode == OPAQUE && textToo)
            p->fillRect(QRect(xs[i], ly, widths[i], lineHeight), ToQColor(dc->st.bkColor));
        DrawLineAt(c, p, xs[i], ly, lines[i], textToo, underlineToo);
    }
    if (clip) {
        p->restore();
        dc->painterFont = 0; // restore() brought the previous font back
    }
    return result;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const int* dx) {
    HDC__* dc = CheckDC(hdc);
    if (!dc) return FALSE;
    if (Recording(dc)) {
        if (rc)
            Record(dc, "ExtTextOut(%d,%d,0x%X,%d,%d,%d,%d,\"%.*s\")", x, y, options, int(rc->left),
                   int(rc->top), int(rc->right), int(rc->bottom), int(count), text ? text : "");
        else
            Record(dc, "ExtTextOut(%d,%d,0x%X,\"%.*s\")", x, y, options, int(count), text ? text : "");
    }
    HFONT__* f = CurrentFont(dc);
    const QFontMetrics& fm = f->Metrics();
    QString s = text ? ToQString(text, int(count)) : QString();
    UINT align = dc->st.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int w = 0;
    if (dx) {
        for (UINT i = 0; i < count; ++i) w += dx[i];
    } else {
        w = fm.horizontalAdvance(s);
    }
    int h = f->Tm().tmHeight;
    int left = (align & TA_CENTER) == TA_CENTER ? x - w / 2 : (align & TA_RIGHT) ? x - w : x;
    int top = (align & TA_BASELINE) == TA_BASELINE ? y - fm.ascent() : (align & TA_BOTTOM) ? y - h : y;
    if (align & TA_UPDATECP)
        dc->st.pos.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? left : left + w;

    QPainter* p = dc->Painter();
    if (!p) return TRUE;
    bool clipped = rc && (options & ETO_CLIPPED);
    if (clipped) {
        p->save();
        p->setClipRect(ToQRect(*rc), Qt::IntersectClip);
    }
    if (rc && (options & ETO_OPAQUE)) {
        RECT r = *rc; // Windows fills an inverted rectangle as its normalised form
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        p->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQColor(dc->st.bkColor));
    } else if (dc->st.bkMode == OPAQUE && !s.isEmpty())
        p->fillRect(QRect(left, top, w, h), ToQColor(dc->st.bkColor));
    if (!s.isEmpty()) {
        PrepareFont(dc, p, f);
        if (dx) {
            int cx = left;
            for (int i = 0; i < s.size() && i < int(count); ++i) {
                p->drawText(QPoint(cx, top + fm.ascent()), QString(s[i]));
                cx += dx[i];
            }
        } else {
            p->drawText(QPoint(left, top + fm.ascent()), s);
        }
    }
    if (clipped) {
        p->restore();
        dc->painterFont = 0;
    }
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabs, int origin) {
    HDC__* dc = CheckDC(hdc);
    if (!dc || !text) return 0;
    if (count < 0) count = int(strlen(text));
    HFONT__* f = CurrentFont(dc);
    int defaultTab = 8 * f->Tm().tmAveCharWidth;
    auto nextStop = [&](int cx) {
        for (int i = 0; i < tabCount && tabs; ++i)
            if (origin + tabs[i] > cx) return origin + tabs[i];
        int step = (tabCount == 1 && tabs) ? tabs[0] : defaultTab;
        if (step <= 0) step = defaultTab;
        return origin + ((cx - origin) / step + 1) * step;
    };
    int cx = x, start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i == count || text[i] == '\t') {
            int n = i - start;
            if (n > 0) {
                ExtTextOut(hdc, cx, y, 0, nullptr, text + start, UINT(n), nullptr);
                SIZE sz;
                GetTextExtentPoint32(hdc, text + start, n, &sz);
                cx += sz.cx;
            }
            if (i < count) cx = nextStop(cx);
            start = i + 1;
        }
    }
    return LONG(MAKELONG(WORD(cx - x), WORD(f->Tm().tmHeight)));
}
