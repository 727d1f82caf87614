// The leading markup tags of list cells and the text alignment of column formats.
#include "ui/listmarkup.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/listview_types.h"

#include <gtest/gtest.h>

namespace {

TEST(ListMarkup, TagsMatchAtTheStartWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* tag;
        bool starts;
        const char* rest; // after TakeMarkupTag
    } cases[] = {
        {"<b>fett", "<b>", true, "fett"},   {"<B>fett", "<b>", true, "fett"},
        {"<GrEeN>5", "<green>", true, "5"}, {"<b>", "<b>", true, ""},
        {"<b", "<b>", false, "<b"},         {"", "<b>", false, ""},
        {" <b>x", "<b>", false, " <b>x"},   {"x<b>", "<b>", false, "x<b>"},
        {"<\xC4>", "<\xE4>", true, ""}, // the 1252 case table, not only ASCII
        {"<\xE4>", "<a>", false, "<\xE4>"},
    };
    for (const Case& c : cases) {
        // Each case gets its own CString because TakeMarkupTag cuts the tag out of its argument in
        // place; c.text stays whole for the failure message.
        CString text(c.text);
        // Has to run before TakeMarkupTag: once "<b>fett" is cut to "fett", the tag would no
        // longer be found.
        EXPECT_EQ(StartsWithMarkupTag(text, c.tag), c.starts) << c.text;
        EXPECT_EQ(TakeMarkupTag(text, c.tag), c.starts) << c.text;
        // Without a match the text must come back unchanged, so "<b" stays "<b".
        EXPECT_STREQ(text.GetString(), c.rest) << c.text;
    }
}

TEST(ListMarkup, RightWinsOverCentre) {
    // LVCFMT_LEFT is 0, so left is what remains when neither the right nor the centre bit is set.
    EXPECT_EQ(ListTextAlignment(LVCFMT_LEFT), UINT(DT_LEFT));
    EXPECT_EQ(ListTextAlignment(LVCFMT_RIGHT), UINT(DT_RIGHT));
    EXPECT_EQ(ListTextAlignment(LVCFMT_CENTER), UINT(DT_CENTER));
    // Right is 1 and centre is 2; together they give 3, which equals neither constant, so the
    // result depends on right taking precedence.
    EXPECT_EQ(ListTextAlignment(LVCFMT_RIGHT | LVCFMT_CENTER), UINT(DT_RIGHT));
    EXPECT_EQ(ListTextAlignment(LVCFMT_CENTER | 0x800), UINT(DT_CENTER)); // other bits ignored
}

} // namespace
