#include "ui/measuretext.h"

#include "ui/textmeasurer.h"

#include "platform/win/gdi/gdi.h"

#include <algorithm>

namespace {

constexpr double kMmPerPoint = 3.5278; // tenths of a millimetre (254 / 72)

// Advance widths of the bytes 32 to 122 in a bold sans face with Arial's metrics, thousandths
// of the font size. 39 and 96 are the typographic single quotes, as the standard encoding of
// the printer fonts has them.
constexpr short kBoldSansWidths[] = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, // 32
    389, 584, 278, 333, 278, 278, 556, 556, 556, 556, // 42
    556, 556, 556, 556, 556, 556, 333, 333, 584, 584, // 52
    584, 611, 975, 722, 722, 722, 722, 667, 611, 778, // 62
    722, 278, 556, 722, 611, 833, 722, 778, 667, 778, // 72
    722, 667, 611, 722, 667, 944, 667, 667, 611, 333, // 82
    278, 333, 584, 556, 278, 556, 611, 556, 611, 556, // 92
    333, 611, 611, 278, 278, 556, 278, 889, 611, 611, // 102
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, // 112
    500,                                              // 122
};
static_assert(sizeof(kBoldSansWidths) / sizeof(kBoldSansWidths[0]) == 122 - 32 + 1);

long long TableSum(const char* text) {
    long long sum = 0;
    for (const char* p = text; p && *p; ++p) sum += BoldSansCharWidth(static_cast<unsigned char>(*p));
    return sum;
}

// Line height of `size` points in tenths of a millimetre, before the factor.
int LinePoints(int size) {
    return size + size * 200 / 1000;
}

} // namespace

int BoldSansCharWidth(unsigned char c) {
    if (c < 32 || c > 122) return 500;
    return kBoldSansWidths[c - 32];
}

int MeasureTextLines(const char* text, RECT* rect, int size) {
    long long widest = 0, line = 0;
    int lines = 1;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\r') continue;
        if (*p == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += BoldSansCharWidth(static_cast<unsigned char>(*p));
    }
    widest = std::max(widest, line);
    if (rect) rect->right = rect->left + int(widest / 1000.0 * size * kMmPerPoint);
    return lines * int(LinePoints(size) * kMmPerPoint);
}

CSize& MeasureTextTableMm(CSize& out, int size, const char* text) {
    out.cx = int(TableSum(text) * size * 35.4 / 10000);
    out.cy = int(LinePoints(size) * 35.4 / 10);
    return out;
}

void ScreenMmPerPixel(HDC screen, double* x, double* y) {
    static double factorX = 0, factorY = 0;
    if (factorX == 0) {
        factorX = 254.0 / std::max(72, GetDeviceCaps(screen, LOGPIXELSX));
        factorY = 254.0 / std::max(72, GetDeviceCaps(screen, LOGPIXELSY));
    }
    *x = factorX;
    *y = factorY;
}

CSize& MeasureTextMm(CSize& out, const char* face, int size, int bold, const char* text) {
    CTextMeasurer measurer;
    out = measurer.Measure(face, size, bold, text);
    return out;
}
