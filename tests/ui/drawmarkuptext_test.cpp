// The one-block renderer of the owner-drawn statics: prefixes, formats, wrapping and the
// transparent background, read from the drawing calls of a recording device context.
#include "markup_fixture.h"
#include "ui/drawmarkuptext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests run DrawMarkupText on a throwaway context and search the log it leaves. Draw does the
// rendering and hands the log back in a Recorded, whose two methods pick out the first DrawText
// call or tell whether a shape was painted behind the text. The checks work on recorded strings,
// so no pixel is read.
struct Recorded {
    std::vector<std::string> calls;
    std::string DrawTextCall() const {
        for (const auto& c : calls)
            if (c.rfind("DrawText", 0) == 0) return c;
        return "";
    }
    bool Filled() const {
        for (const auto& c : calls)
            if (c.rfind("Rectangle", 0) == 0 || c.rfind("RoundRect", 0) == 0) return true;
        return false;
    }
};

Recorded Draw(const char* text, COLORREF back, UINT format, int indent, RECT rc = {0, 0, 200, 30}) {
    EnsureMarkupGuiApp();
    HDC rec = gdi::CreateRecordingDC(200, 60);
    gdi::ClearRecordedCalls(rec);
    DrawMarkupText(CDC::FromHandle(rec), text, back, 0x141414, format, nullptr, 0, indent, rc);
    // The log is looked up by the handle, so it has to be fetched before DeleteDC ends that
    // handle.
    Recorded r{gdi::RecordedCalls(rec)};
    DeleteDC(rec);
    return r;
}

// The closing parenthesis pins the flags to the end of the call: 0x82 cannot match a recorded
// 0x820.
std::string Hex(UINT f) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X)", f);
    return buf;
}

TEST(DrawMarkupText, PrefixesAndFormats) {
    struct Case {
        const char* text;
        UINT format;
        int indent;
        std::string drawn; // the start of the DrawText call
        UINT expected;
    } cases[] = {
        {"Plain", DT_VCENTER, 0, "DrawText(\"Plain\",0,0,", DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
        {"<big><b><c>Mitte", DT_VCENTER, 0, "DrawText(\"Mitte\",0,0,",
         DT_CENTER | DT_SINGLELINE | DT_NOPREFIX},
        {"<b><big>x", 0, 0, "DrawText(\"<big>x\",0,0,", DT_SINGLELINE | DT_NOPREFIX}, // fixed order
        {"<r>Rechts", DT_VCENTER, 7, "DrawText(\"Rechts\",0,0,", DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX},
        {"Links", 0, 7, "DrawText(\"Links\",7,0,", DT_SINGLELINE | DT_NOPREFIX},
        {"A & B", 0, 0, "DrawText(\"A & B\",0,0,", DT_SINGLELINE | DT_NOPREFIX},
        {"zwei\nZeilen", DT_VCENTER, 0, "DrawText(\"zwei\nZeilen\",0,0,",
         DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX},
    };
    // An alignment prefix drops DT_VCENTER, and the indent of 7 moves left-aligned text to x 7 but
    // leaves right-aligned text at 0.
    for (const auto& c : cases) {
        std::string call = Draw(c.text, 0xFFFFFF, c.format, c.indent).DrawTextCall();
        EXPECT_EQ(call.rfind(c.drawn, 0), 0u) << c.text << " -> " << call;
        EXPECT_NE(call.find(Hex(c.expected)), std::string::npos) << c.text << " -> " << call;
    }
    // At 40 pixels the text no longer fits one line, so DT_WORDBREAK takes the place of
    // DT_SINGLELINE.
    std::string wide =
        Draw("ein sehr langer Text, der nicht passt", 0xFFFFFF, 0, 0, {0, 0, 40, 30}).DrawTextCall();
    EXPECT_NE(wide.find(Hex(DT_WORDBREAK | DT_NOPREFIX)), std::string::npos) << wide;
}

TEST(DrawMarkupText, TransparentBackgroundFillsNothing) {
    EXPECT_TRUE(Draw("", 0xFFFFFF, 0, 0).Filled()); // an empty text still paints the background
    EXPECT_FALSE(Draw("x", kParentPaintsColor, 0, 0).Filled());
}

} // namespace
