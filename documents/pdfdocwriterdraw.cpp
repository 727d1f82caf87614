// The drawing operations of the own PDF writer: each appends content-stream operators to the
// page being drawn. Rules:
// 1. Rectangles (left, top, right, bottom) become "left (H - bottom) width height re".
// 2. Lines clamp y' at 0; images clamp the lower edge at 0.
// 3. Text widths come from the bold sans table (ui/measuretext.h) whatever the font, so the
//    layout is the same on every machine.
// 4. Text strings escape "\", "(" and ")"; every other byte goes in as it is.
#include "documents/pdfdocwriter.h"

#include "documents/pdfnumbers.h"
#include "ui/measuretext.h"

#include "platform/pdf/qrsymbol.h"
#include "platform/win/gdi/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// A COLORREF holds red in its lowest byte, so shifts of 0, 8 and 16 give the red, green, blue
// order PDF expects. The operator decides the use: "rg" sets the fill colour, "RG" the stroke
// colour.
void AppendColor(std::string& out, COLORREF color, const char* op) {
    for (int shift = 0; shift <= 16; shift += 8) {
        PdfAppendHundredths(out, PdfColorHundredths(int((color >> shift) & 0xFF)));
        out += ' ';
    }
    out += op;
    out += "\r\n";
}

// Adds only the path; the caller must append "S" to stroke it or "f" to fill it. With height 842,
// the rectangle (50, 100, 150, 120) becomes "50 722 100 20 re". Nothing is clamped here.
void AppendRectangle(std::string& out, int height, int left, int top, int right, int bottom) {
    PdfAppendInts(out, {left, height - bottom, right - left, bottom - top});
    out += " re\r\n";
}

void AppendEscaped(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\\' || *p == '(' || *p == ')') out += '\\';
        out += *p;
    }
}

} // namespace

int PdfColorHundredths(int component) {
    // Integer arithmetic throughout: 255 gives 996, then 1001, then 100 (1.00); 128 gives 500,
    // then 505, then 50 (0.50). The result stays between 0 and 100 for a component from 0 to 255.
    return (component * 1000 / 256 + 5) / 10;
}

void CPdfDocWriter::SetTextColor(COLORREF color) {
    // Kept because PDF paints text and filled areas with the same colour; FillRect needs the value
    // to set the text colour again after its own.
    m_textColor = color;
    AppendColor(m_pageContent, color, "rg");
}

void CPdfDocWriter::SetStrokeColor(COLORREF color) {
    AppendColor(m_pageContent, color, "RG");
}

void CPdfDocWriter::DrawLine(int /*dashed*/, int x1, int y1, int x2, int y2) {
    // A point below the page's lower edge is pulled up to 0: on a page 842 high, y1 = 900 gives 0,
    // not -58. The line width is the one in force, which DrawDottedLine uses to set its own before
    // calling this.
    PdfAppendInts(m_pageContent, {x1, std::max(0, m_pageHeight - y1)});
    m_pageContent += " m\r\n";
    PdfAppendInts(m_pageContent, {x2, std::max(0, m_pageHeight - y2)});
    m_pageContent += " l\r\nS\r\n";
}

void CPdfDocWriter::DrawRect(int left, int top, int right, int bottom) {
    AppendRectangle(m_pageContent, m_pageHeight, left, top, right, bottom);
    m_pageContent += "S\r\n";
}

// Draws square corners; the curved frame is drawn by DrawRoundedRect.
void CPdfDocWriter::DrawRoundRect(int left, int top, int right, int bottom) {
    DrawRect(left, top, right, bottom);
}

void CPdfDocWriter::FillRect(COLORREF color, int left, int top, int right, int bottom) {
    AppendColor(m_pageContent, color, "rg");
    AppendRectangle(m_pageContent, m_pageHeight, left, top, right, bottom);
    m_pageContent += "f\r\n";
    // Without this, the text that follows would appear in the colour of the filled area.
    AppendColor(m_pageContent, m_textColor, "rg");
}

// Writes nothing to the page; DrawText puts font and size before each text. The index must be 0 or
// 1, since the resources name only F0 and F1.
int CPdfDocWriter::SetFontIndex(int index, int size) {
    m_fontIndex = index;
    m_fontSize = size;
    return 1;
}

void CPdfDocWriter::SelectFont(const char* /*face*/, int bold, int size) {
    SetFontIndex(bold ? 1 : 0, size);
}

// The sum is in thousandths of the font size. Callers scale the whole sum once, so rounding does
// not add up per character.
int CPdfDocWriter::LineTableSum(const char* text, size_t length) const {
    int sum = 0;
    for (size_t i = 0; i < length; ++i) sum += BoldSansCharWidth(static_cast<unsigned char>(text[i]));
    return sum;
}

int CPdfDocWriter::TextWidth(const char* text) const {
    // Rounds down to whole points: a sum of 5568 at size 10 gives 55.
    return text ? LineTableSum(text, std::strlen(text)) * m_fontSize / 1000 : 0;
}

// Breaks at blanks and line feeds, skips carriage returns, and never splits a word. Without
// wordBreak only line feeds start a new line. Null or empty text gives no lines, and a line feed
// at the very end adds no empty line, while two in a row keep an empty one between them.
int CPdfDocWriter::WrapText(const char* text, int width, CStringArray& lines, int wordBreak) const {
    lines.RemoveAll();
    const int space = BoldSansCharWidth(' ');
    std::string line, word;
    int lineSum = 0, wordSum = 0; // table sums, so a width costs nothing per word
    auto tooWide = [&] {
        return wordBreak &&
               lineSum * m_fontSize / 1000 + wordSum * m_fontSize / 1000 + space * m_fontSize / 1000 > width;
    };
    auto joinWord = [&] {
        // A blank is added only to a line that has text, so leading blanks vanish. Several blanks
        // between words survive, because each extra one joins an empty word.
        if (!line.empty()) {
            line += ' ';
            lineSum += space;
        }
        line += word;
        lineSum += wordSum;
    };
    const size_t length = text ? std::strlen(text) : 0;
    for (size_t i = 0; i <= length; ++i) {
        // Acts as if a blank followed the text, so the last word is handled like the others.
        const char c = i == length ? ' ' : text[i];
        if (c == ' ') {
            if (tooWide()) {
                lines.Add(line.c_str());
                line = word;
                lineSum = wordSum;
            } else {
                joinWord();
            }
        } else if (c == '\n') {
            if (tooWide()) {
                lines.Add(line.c_str());
                lines.Add(word.c_str());
            } else {
                joinWord();
                lines.Add(line.c_str());
            }
            line.clear();
            lineSum = 0;
        } else if (c != '\r') {
            word += c;
            wordSum += BoldSansCharWidth(static_cast<unsigned char>(c));
            continue;
        } else {
            continue;
        }
        word.clear();
        wordSum = 0;
    }
    if (!line.empty()) lines.Add(line.c_str());
    return int(lines.GetSize());
}

// Writes one line with its baseline at box.top. Without m_clipText or a link number of 0 or more,
// text that is too wide is written in full and runs past the right edge.
int CPdfDocWriter::DrawText(const char* text, const RECT& box, UINT flags, int link) {
    std::string shown = text ? text : "";
    int sum = LineTableSum(shown.data(), shown.size());
    if (m_clipText || link >= 0) {
        // Removes characters from the end until the text fits, but keeps at least one, even if
        // that one is too wide.
        while (sum * m_fontSize / 1000 > box.right - box.left && shown.size() >= 2) {
            sum -= BoldSansCharWidth(static_cast<unsigned char>(shown.back()));
            shown.pop_back();
        }
    }
    const int width = sum * m_fontSize / 1000;
    int x = box.left;
    if (flags & DT_RIGHT)
        x = std::max(int(box.left), int(box.right) - width);
    else if (flags & DT_CENTER)
        x = std::max(int(box.left), int(box.left) + (int(box.right - box.left) - width) / 2);
    m_pageContent += "BT\r\n/F";
    PdfAppendInts(m_pageContent, {m_fontIndex, m_fontSize});
    m_pageContent += " Tf\r\n";
    PdfAppendInts(m_pageContent, {x, box.top});
    m_pageContent += " Td\r\n(";
    AppendEscaped(m_pageContent, shown.c_str());
    // Records the bytes still shown after shortening, once each and per font, so that Build can
    // embed glyphs for them.
    std::string& used = m_usedCodes[m_fontIndex ? 1 : 0];
    for (unsigned char c : shown)
        if (used.find(char(c)) == std::string::npos) used += char(c);
    m_pageContent += ") Tj\r\nET\r\n";
    return m_fontSize;
}

int CPdfDocWriter::DrawTextInRect(const char* text, RECT& rect, UINT flags, int link) {
    const int size = m_fontSize;
    const int lower = m_pageHeight - rect.bottom;
    int upper = m_pageHeight - rect.top;
    // The caller's rectangle is changed in place: top and bottom come back in PDF coordinates,
    // measured from the lower edge, so it cannot be passed in again as it is.
    rect.top = upper;
    rect.bottom = lower;
    if (flags & DT_SINGLELINE) {
        // Measuring only: the width goes into rect.right and the height is the return value;
        // nothing is drawn.
        if (flags & DT_CALCRECT) {
            rect.right = rect.left + TextWidth(text);
            return size;
        }
        if (flags & DT_VCENTER) {
            const int gap = upper - size - lower;
            // Lowers the upper edge by half the free space. With upper 800, lower 770 and size 10
            // the gap is 20, so upper becomes 790 and the baseline 780.
            if (gap >= 2) upper -= gap / 2;
        }
        return DrawText(text, RECT{rect.left, upper - size, rect.right, lower}, flags, link);
    }
    CStringArray lines;
    int n = WrapText(text, rect.right - rect.left, lines, (flags & DT_WORDBREAK) ? 1 : 0);
    // Size plus a fifth, rounded down: 10 gives 12, 9 gives 10.
    const int lineHeight = size + size * 200 / 1000;
    // Keeps only whole lines that fit, but at least one: 40 points at line height 12 hold 3 lines.
    // The inner max avoids a division by zero at font size 0.
    if (m_clipText) n = std::max(1, std::min(n, (upper - lower) / std::max(lineHeight, 1)));
    // Empty text has no lines although clipping raised n to 1; this limit keeps the loops within
    // the list, while the return value still counts one line.
    const int drawn = std::min(n, int(lines.GetSize()));
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (int i = 0; i < drawn; ++i) widest = std::max(widest, TextWidth(lines[i]));
        rect.right = rect.left + widest;
    } else {
        for (int i = 0; i < drawn; ++i)
            DrawText(lines[i], RECT{rect.left, upper - size - i * lineHeight, rect.right, lower}, flags, -1);
    }
    return n * lineHeight;
}

// Only notes the path; the file is read in Build and must still be there then. Adding the same
// path twice gives two image objects.
int CPdfDocWriter::AddImageFile(const char* path) {
    m_imageFiles.Add(path ? path : "");
    return int(m_imageFiles.GetSize());
}

void CPdfDocWriter::DrawImage(int image, int x, int y, int width, int height) {
    m_pageContent += "q\r\n";
    // A PDF image fills a square of one unit, which this matrix stretches to width x height and
    // moves into place. An image reaching below the page is shifted up to the edge, not cut: on a
    // page 842 high, y = 800 and height 100 give 0. The surrounding "q" and "Q" keep the matrix
    // from affecting later drawing.
    PdfAppendInts(m_pageContent, {width, 0, 0, height, x, std::max(0, m_pageHeight - y - height)});
    m_pageContent += " cm\r\n/Im";
    PdfAppendInt(m_pageContent, image);
    m_pageContent += " Do\r\nQ\r\n";
}

bool CPdfDocWriter::DrawQrCode(int size, const char* text, int left, int top) {
    pdf::QrSymbol symbol;
    // Checked before anything is appended, so a failed call leaves the page unchanged.
    if (size <= 0 || !text || !pdf::MakeQrSymbol(text, symbol)) return false;
    const int w = symbol.width;
    // A white square, then the dark modules in a space of one unit per module, a row's run of
    // dark modules as one rectangle.
    m_pageContent += "q\r\n1 1 1 rg\r\n";
    AppendRectangle(m_pageContent, m_pageHeight, left, top, left + size, top + size);
    m_pageContent += "f\r\n";
    // Rounded down, so the symbol does not grow beyond its white square: 100 points for 21 modules
    // give 476, and 21 x 4.76 is 99.96. The small rest stays at the right and top.
    const int scale = size * 100 / w; // hundredths of a point per module
    PdfAppendHundredths(m_pageContent, scale);
    m_pageContent += " 0 0 ";
    PdfAppendHundredths(m_pageContent, scale);
    m_pageContent += ' ';
    PdfAppendInts(m_pageContent, {left, m_pageHeight - top - size});
    m_pageContent += " cm\r\n0 0 0 rg\r\n";
    for (int row = 0; row < w; ++row) {
        for (int col = 0; col < w;) {
            if (!symbol.dark[size_t(row * w + col)]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < w && symbol.dark[size_t(row * w + end)]) ++end;
            // Row 0 is the symbol's top row, but y grows upwards here, so it goes to w - 1. The
            // path is filled once, after all runs have been added.
            PdfAppendInts(m_pageContent, {col, w - 1 - row, end - col, 1});
            m_pageContent += " re\r\n";
            col = end;
        }
    }
    // "Q" brings back the fill colour from before the symbol, so the text colour need not be set
    // again as in FillRect.
    m_pageContent += "f\r\nQ\r\n";
    return true;
}

int CPdfDocWriter::AddWebLink(const char* url, int x, int y, int width, int height) {
    const std::string address = url ? url : "";
    // Only addresses a reader opens as a web page or a mail; a link never starts a program.
    static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
    bool known = false;
    for (const char* scheme : kSchemes) known = known || address.compare(0, std::strlen(scheme), scheme) == 0;
    if (!known || width <= 0 || height <= 0) return -1;
    // Held apart from the page's content until FinishPage, which stores it with the page. Both
    // edges are clamped at 0, so a rectangle reaching below the page ends at its lower edge.
    m_pageLinks.push_back(WebLink{x, std::max(0, m_pageHeight - y - height), x + width,
                                  std::max(0, m_pageHeight - y), address});
    return 0;
}

void CPdfDocWriter::DrawDottedLine(int lineWidth, int x1, int y1, int x2, int y2) {
    m_pageContent += "q\r\n1 J\r\n[0 ";
    // A dash of length 0 with round caps shows as a dot as wide as the line. The gap is 250
    // hundredths per point of width, so width 2 gives 5.00. Width, caps and dash pattern end with
    // the closing "Q".
    PdfAppendHundredths(m_pageContent, lineWidth * 250);
    m_pageContent += "] 0 d\r\n";
    PdfAppendInt(m_pageContent, lineWidth);
    m_pageContent += " w\r\n";
    DrawLine(0, x1, y1, x2, y2);
    m_pageContent += "Q\r\n";
}

void CPdfDocWriter::DrawRoundedRect(int left, int top, int right, int bottom, int radius) {
    // Limited to half the shorter side, so opposite corners cannot overlap: a frame 30 high with
    // radius 20 uses 15. A radius of 0 or less, or an inverted rectangle, gives 0 and a plain
    // frame.
    const int r = std::max(0, std::min({radius, (right - left) / 2, (bottom - top) / 2}));
    if (r == 0) return DrawRect(left, top, right, bottom);
    const int x0 = left, x1 = right, y0 = m_pageHeight - bottom, y1 = m_pageHeight - top;
    // A quarter circle as one Bezier curve: control points 0.5523 of the radius from the
    // corner's ends; written in hundredths of a point.
    const int k = r * 5523 / 100; // hundredths
    // Writes a point with a blank after it, so that further points or the operator can follow
    // directly. Both values are in hundredths.
    auto point = [&](int xh, int yh) {
        PdfAppendHundredths(m_pageContent, xh);
        m_pageContent += ' ';
        PdfAppendHundredths(m_pageContent, yh);
        m_pageContent += ' ';
    };
    const int X0 = x0 * 100, X1 = x1 * 100, Y0 = y0 * 100, Y1 = y1 * 100, R = r * 100;
    // Runs anticlockwise from the lower edge, just right of the lower left corner, with a line and
    // a curve for each side. The last curve ends exactly at this starting point, which closes the
    // frame without a separate operator.
    point(X0 + R, Y0);
    m_pageContent += "m\r\n";
    point(X1 - R, Y0);
    m_pageContent += "l\r\n";
    point(X1 - R + k, Y0), point(X1, Y0 + R - k), point(X1, Y0 + R);
    m_pageContent += "c\r\n";
    point(X1, Y1 - R);
    m_pageContent += "l\r\n";
    point(X1, Y1 - R + k), point(X1 - R + k, Y1), point(X1 - R, Y1);
    m_pageContent += "c\r\n";
    point(X0 + R, Y1);
    m_pageContent += "l\r\n";
    point(X0 + R - k, Y1), point(X0, Y1 - R + k), point(X0, Y1 - R);
    m_pageContent += "c\r\n";
    point(X0, Y0 + R);
    m_pageContent += "l\r\n";
    point(X0, Y0 + R - k), point(X0 + R - k, Y0), point(X0 + R, Y0);
    m_pageContent += "c\r\nS\r\n";
}
