// Text: extents and DrawText's flags as relations and formulas, never a font's exact widths.
#include "gdi_app.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/uithread.h"

#include <QIcon>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct TextDC {
    HDC dc;
    HFONT font;
    TEXTMETRIC tm{};
    TextDC(LONG height = -12, LONG weight = FW_NORMAL, const char* face = "Segoe UI") {
        EnsureGuiApp();
        dc = gdi::CreateRecordingDC(400, 200);
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        strcpy(lf.lfFaceName, face);
        font = CreateFontIndirect(&lf);
        SelectObject(dc, font);
        GetTextMetrics(dc, &tm);
    }
    ~TextDC() {
        DeleteDC(dc);
        DeleteObject(font);
    }
    int Width(const char* s) {
        SIZE sz{};
        GetTextExtentPoint32(dc, s, int(strlen(s)), &sz);
        return sz.cx;
    }
    RECT Calc(const char* s, UINT fmt, int width = 1000) {
        RECT rc{10, 20, 10 + width, 20};
        DrawText(dc, s, -1, &rc, fmt | DT_CALCRECT);
        return rc;
    }
};

TEST(GdiText, MetricsAndExtents) {
    TextDC t(-20);
    EXPECT_EQ(t.tm.tmHeight, t.tm.tmAscent + t.tm.tmDescent);
    EXPECT_EQ(t.tm.tmInternalLeading, t.tm.tmHeight - 20); // character height 20 px
    EXPECT_GT(t.tm.tmAveCharWidth, 0);
    EXPECT_EQ(t.Width(""), 0);
    EXPECT_EQ(t.Width("abcabc"), 2 * t.Width("abc")); // no kerning between runs
    EXPECT_GT(t.Width("WWW"), t.Width("iii"));
    SIZE sz;
    GetTextExtentPoint32(t.dc, "x", 1, &sz);
    EXPECT_EQ(sz.cy, t.tm.tmHeight);
    TextDC bold(-20, FW_BOLD);
    EXPECT_GE(bold.Width("Rechnung"), t.Width("Rechnung"));
    TextDC big(-40);
    EXPECT_GT(big.Width("Rechnung"), t.Width("Rechnung") * 3 / 2);
    // A positive height is the cell height.
    TextDC cell(30);
    EXPECT_LE(cell.tm.tmHeight, 30);
    EXPECT_GE(cell.tm.tmHeight, 26);
    // Fixed and variable pitch are told apart (the flag is set for variable pitch).
    TextDC mono(-12, FW_NORMAL, "Courier New");
    EXPECT_EQ(mono.tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_NE(t.tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(mono.Width("iii"), mono.Width("WWW"));
}

TEST(GdiText, CalcRectCases) {
    TextDC t;
    int h = t.tm.tmHeight;
    int w = t.Width("Rechnung 17");
    struct Case {
        const char* name;
        const char* text;
        UINT format;
        int width;
        int right, bottom; // expected, relative to left 10 / top 20
    } cases[] = {
        {"single line", "Rechnung 17", DT_SINGLELINE, 1000, w, h},
        {"line feed ignored on one line", "Rechnung\n 17", DT_SINGLELINE, 1000, t.Width("Rechnung 17"), h},
        {"line feed breaks", "Rechnung\n17", 0, 1000, t.Width("Rechnung"), 2 * h},
        {"CR LF is one break", "a\r\nb\rc\nd", 0, 1000,
         std::max({t.Width("a"), t.Width("b"), t.Width("c"), t.Width("d")}), 4 * h},
        {"word break to width", "Rechnung 17", DT_WORDBREAK, t.Width("Rechnung") + 2, t.Width("Rechnung"),
         2 * h},
        {"long word keeps its line", "Rechnungsnummer", DT_WORDBREAK, 5, t.Width("Rechnungsnummer"), h},
        {"prefix removed", "&Rechnung 17", DT_SINGLELINE, 1000, w, h},
        {"double ampersand", "a&&b", DT_SINGLELINE, 1000, t.Width("a&b"), h},
        {"no prefix", "&Rechnung 17", DT_SINGLELINE | DT_NOPREFIX, 1000, t.Width("&Rechnung 17"), h},
        {"ellipsis shortens", "Rechnung 17", DT_SINGLELINE | DT_END_ELLIPSIS, w / 2, -1, h},
        {"tabs expand", "a\tb", DT_SINGLELINE | DT_EXPANDTABS, 1000, 8 * t.tm.tmAveCharWidth + t.Width("b"),
         h},
        {"empty text is one empty line", "", 0, 1000, 0, h},
    };
    for (const Case& c : cases) {
        RECT rc = t.Calc(c.text, c.format, c.width);
        EXPECT_EQ(rc.left, 10) << c.name;
        EXPECT_EQ(rc.top, 20) << c.name;
        EXPECT_EQ(rc.bottom - 20, c.bottom) << c.name;
        if (c.right >= 0)
            EXPECT_EQ(rc.right - 10, c.right) << c.name;
        else
            EXPECT_LE(rc.right - 10, c.width) << c.name;
    }
}

TEST(GdiText, DrawTextPlacesAndClips) {
    TextDC t;
    int h = t.tm.tmHeight;
    // Vertical centring and bottom alignment only act on single lines; the result tells where
    // the text ends.
    RECT rc{0, 0, 200, 100};
    EXPECT_EQ(DrawText(t.dc, "x", 1, &rc, DT_SINGLELINE | DT_VCENTER), (100 - h) / 2 + h);
    EXPECT_EQ(DrawText(t.dc, "x", 1, &rc, DT_SINGLELINE | DT_BOTTOM), 100);
    EXPECT_EQ(DrawText(t.dc, "x", 1, &rc, DT_VCENTER), h);
    EXPECT_EQ(DrawText(t.dc, "a\nb", 3, &rc, DT_VCENTER), 2 * h);

    // Ink lands inside the rectangle: right-aligned text in a white DC leaves the left half white,
    // and clipped text never paints below the rectangle.
    QImage* img = gdi::DCImage(t.dc);
    img->fill(Qt::white);
    SetBkMode(t.dc, TRANSPARENT);
    RECT right{0, 0, 200, 30};
    DrawText(t.dc, "Rechnung", -1, &right, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((img->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
        return false;
    };
    EXPECT_FALSE(inkIn(0, 0, 200 - t.Width("Rechnung") - 1, 30));
    EXPECT_TRUE(inkIn(200 - t.Width("Rechnung"), 0, 200, 30));
    img->fill(Qt::white);
    RECT small{0, 0, 200, h / 2};
    DrawText(t.dc, "Rechnung", -1, &small, DT_SINGLELINE);
    EXPECT_FALSE(inkIn(0, h / 2, 200, h + 2));
    EXPECT_TRUE(inkIn(0, 0, 200, h / 2));
    // Opaque mode fills the text's box with the background colour.
    img->fill(Qt::white);
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, 0x00FF00);
    RECT box{0, 0, 200, 50};
    DrawText(t.dc, "ab", -1, &box, DT_SINGLELINE);
    EXPECT_EQ(GetPixel(t.dc, 0, h - 1), 0x00FF00u);
    EXPECT_EQ(GetPixel(t.dc, t.Width("ab") + 1, 1), 0xFFFFFFu);
}

TEST(GdiText, TextOutAlignment) {
    TextDC t;
    QImage* img = gdi::DCImage(t.dc);
    SetBkMode(t.dc, TRANSPARENT);
    auto inkColumns = [&](int& first, int& last) {
        first = 1000;
        last = -1;
        for (int x = 0; x < img->width(); ++x)
            for (int y = 0; y < img->height(); ++y)
                if ((img->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int f, l;
    img->fill(Qt::white);
    SetTextAlign(t.dc, TA_RIGHT | TA_TOP);
    TextOut(t.dc, 100, 10, "HH", 2);
    inkColumns(f, l);
    EXPECT_LT(l, 100);
    EXPECT_GE(f, 100 - t.Width("HH"));
    img->fill(Qt::white);
    SetTextAlign(t.dc, TA_LEFT | TA_UPDATECP);
    MoveToEx(t.dc, 20, 10, nullptr);
    TextOut(t.dc, 0, 0, "HH", 2);
    POINT p;
    GetCurrentPositionEx(t.dc, &p);
    EXPECT_EQ(p.x, 20 + t.Width("HH"));
    inkColumns(f, l);
    EXPECT_GE(f, 20);
}

} // namespace

// Text measured while the font list is still being read on the warm-up worker measures as it
// does afterwards; ending the warm-up twice is harmless; the warm-up sets the window icon.
TEST(GdiText, FontWarmUpChangesNoMeasure) {
    EnsureGuiApp();
    platform::win::StartWarmUp();
    const int during = TextDC().Width("Rechnungseingang 2026");
    platform::win::EndWarmUp();
    platform::win::EndWarmUp();
    EXPECT_GT(during, 0);
    EXPECT_EQ(TextDC().Width("Rechnungseingang 2026"), during);
    // The window icon it decoded is the application's once the queued call has run.
    QCoreApplication::processEvents();
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(48, 48)) && sizes.contains(QSize(256, 256)));
}
