// The markup text block: tokens, runs, link areas and heights as golden tables, and a picture
// of a laid-out block in the build folder.
#include "markup_fixture.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Tokens = std::vector<std::pair<std::string, int>>;

Tokens Tokenize(const char* text) {
    Tokens out;
    CString rest = text, token;
    int tag = -1;
    while (CHtmlTextCtrl::NextToken(token, tag, rest)) out.emplace_back(std::string(token), tag);
    return out;
}

TEST(HtmlTextTokens, GoldenTable) {
    struct Case {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"Hallo Welt", {{"Hallo ", 0}, {"Welt", 0}}},
        {"<B>x</b>", {{"<B>", 1}, {"x", 0}, {"</b>", 2}}},
        {"x<link>y</LINK>", {{"x", 0}, {"<link>", 5}, {"y", 0}, {"</LINK>", 6}}},
        {"<foo>bar", {{"<foo", 0}, {"bar", 0}}},    // unknown tag: shown without ">"
        {"a < b", {{"a ", 0}, {"<", 0}, {"b", 0}}}, // "<" and a space: the space is dropped
        {"<br.5><strike>", {{"<br.5>", 34}, {"<strike>", 41}}},
        {"<abc", {{"<abc", 0}}}, // broken tag at the end
        {"  z", {{" ", 0}, {" ", 0}, {"z", 0}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokenize(c.text), c.tokens) << c.text;
}

TEST(MarkupEscape, OutsideTextNeverBecomesATag) {
    EXPECT_EQ(std::string(EscapeMarkup("<a&b<")), "&lt;a&amp;b&lt;");
    EXPECT_EQ(std::string(EscapeMarkup("Firma")), "Firma");
    // A text read from a file may hold a NUL: what follows it is kept too.
    EXPECT_EQ(EscapeMarkup(CString("a<\0b&", 5)).str(), std::string("a&lt;\0b&amp;", 12));
    const char* texts[] = {"<b>Firma & Co</b>", "&lt;", "a<link>b", "plain", "<", "&amp;&"};
    for (const char* t : texts) {
        CString escaped = EscapeMarkup(t);
        EXPECT_EQ(std::string(UnescapeMarkup(escaped)), t);
        CString rest = escaped, token;
        int tag = 0;
        while (CHtmlTextCtrl::NextToken(token, tag, rest)) EXPECT_EQ(tag, 0) << t;
    }
}

class HtmlTextLayout : public ::testing::Test {
protected:
    MarkupCanvas canvas{300, 200};
    CHtmlTextCtrl ctrl;
    int Height(const char* text, RECT rc = {0, 0, 300, 200}) {
        return ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::MeasureHeight, text, rc);
    }
    int Extent(const char* text) { // in the control's font
        CFont f;
        f.CreateFontIndirect(&ctrl.m_font);
        CFont* old = canvas.dc.SelectObject(&f);
        int cx = canvas.dc.GetTextExtent(text).cx;
        canvas.dc.SelectObject(old);
        return cx;
    }
    std::string Joined() {
        std::string s;
        for (const auto& r : ctrl.GetLastRuns()) s += std::string(r.text);
        return s;
    }
};

TEST_F(HtmlTextLayout, HeightsFollowLineBreaks) {
    int one = Height("a");
    int line = ctrl.m_lineHeight;
    ASSERT_GT(line, 8);
    struct Case {
        const char* text;
        int height;
    } cases[] = {
        {"a", line},           {"a<br>b", 2 * line}, {"a<BR>b<br>c", 3 * line}, {"a<br.5>b", line + line / 2},
        {"<line>x", line + 4},
    };
    EXPECT_EQ(one, line);
    for (const auto& c : cases) EXPECT_EQ(Height(c.text), c.height) << c.text;
}

TEST_F(HtmlTextLayout, WidthIsTheWidestLine) {
    Height("x");
    int w = ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::MeasureWidth, "Hallo<br>Hallo Welt", {0, 0, 300, 100});
    EXPECT_EQ(w, Extent("Hallo ") + Extent("Welt"));
}

TEST_F(HtmlTextLayout, WordsWrapButAnOverlongWordStays) {
    Height("x");
    int line = ctrl.m_lineHeight;
    int narrow = Extent("Wort ") * 2 + 8 + 2; // two words and the margins
    RECT rc{0, 0, narrow, 200};
    EXPECT_EQ(Height("Wort Wort Wort", rc), 2 * line);
    const auto& runs = ctrl.GetLastRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].rect.left, 4);
    EXPECT_EQ(runs[2].rect.top - runs[0].rect.top, line);
    // A word wider than the whole width stays on the first line, clipped.
    EXPECT_EQ(Height("Donaudampfschifffahrtsgesellschaft", RECT{0, 0, 40, 100}), line);
}

TEST_F(HtmlTextLayout, LinkAreas) {
    Height("x");
    int line = ctrl.m_lineHeight;
    Height("Text <link>Hier</link> weiter");
    ASSERT_EQ(ctrl.GetLinkAreas().GetSize(), 1);
    RECT a = ctrl.GetLinkAreas().GetRect(0);
    EXPECT_EQ(a.left, 4 + Extent("Text "));
    EXPECT_EQ(a.right, a.left + Extent("Hier"));
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.bottom, line);
    EXPECT_EQ(ctrl.HitTestLink({a.left + 1, 2}), 0);
    EXPECT_EQ(ctrl.HitTestLink({2, 2}), -1);

    // A link that wraps: one area from its start to the right edge down to its last line.
    int width = 4 + Extent("aaaa bbbb ") + 4;
    Height("aaaa <link>bbbb cccc</link>", RECT{0, 0, width, 100});
    ASSERT_EQ(ctrl.GetLinkAreas().GetSize(), 1);
    a = ctrl.GetLinkAreas().GetRect(0);
    EXPECT_EQ(a.left, 4 + Extent("aaaa "));
    EXPECT_EQ(a.right, width - 4);
    EXPECT_EQ(a.bottom, 2 * line);
    EXPECT_EQ(ctrl.HitTestLink({5, line + 2}), -1); // second line, left of the start
}

TEST_F(HtmlTextLayout, TagsSetFontAndColour) {
    Height("n <B>fett</b> <u>u</u> <strike>s</strike> <red>r</red> <big><b>g</b></big>");
    const auto& runs = ctrl.GetLastRuns();
    ASSERT_EQ(runs.size(), 10u); // the spaces between the tags are runs of their own
    EXPECT_EQ(runs[0].weight, 400);
    EXPECT_EQ(runs[1].weight, 700);
    EXPECT_TRUE(runs[3].underline);
    EXPECT_TRUE(runs[5].strike);
    EXPECT_EQ(runs[7].color, ctrl.m_red);
    EXPECT_EQ(runs[9].weight, 700); // bold inside "<big>" keeps the bigger font
}

TEST_F(HtmlTextLayout, HeadingRestartsAtTheTop) {
    Height("x");
    int line = ctrl.m_lineHeight;
    Height("vorher<br>und<h1>Titel</h1><br>danach");
    const auto& runs = ctrl.GetLastRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[2].rect.left, 4); // the heading starts again at the top-left
    EXPECT_LE(runs[2].rect.top, runs[0].rect.top);
    // The line after the heading's "<br>" has the heading's height, the next one the normal.
    int heading = Height("<h1>T</h1>");
    EXPECT_GT(heading, 0);
    EXPECT_EQ(Height("<h1>T</h1><br>d"), 2 * heading);
    EXPECT_EQ(Height("<h1>T</h1><br>d<br>e"), 2 * heading + line);
}

TEST_F(HtmlTextLayout, EscapedOutsideTextShowsAsItCame) {
    CString text = "Datei: " + EscapeMarkup("<b>a&lt;b.pdf");
    Height(text);
    EXPECT_EQ(Joined(), "Datei: <b>a&lt;b.pdf");
    for (const auto& r : ctrl.GetLastRuns()) EXPECT_EQ(r.weight, 400);
}

TEST_F(HtmlTextLayout, PictureOfABlock) {
    ctrl.m_tabPos = 120;
    const char* text = "<h1>Zahlungen</h1><br><b>Offen:</b><tab><red>1.234,56</red><br>"
                       "<mark>markiert</mark> <sign>Neu</sign> <iblue><igreen><ired><br>"
                       "<line><br>Mehr unter <link>diesem Link</link>, dann<right>rechts"
                       "<grayline><br><strike>alt</strike> <green>gr\xFCn</green> <orange>orange</orange>";
    int h = ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::Draw, text, {0, 0, 300, 200});
    EXPECT_GT(h, 5 * ctrl.m_lineHeight);
    EXPECT_EQ(ctrl.GetLinkAreas().GetSize(), 1);
    EXPECT_TRUE(canvas.SavePng("markup_block.png"));
    // Something was painted inside the link area.
    RECT a = ctrl.GetLinkAreas().GetRect(0);
    bool inked = false;
    for (int x = a.left; x < a.right && !inked; ++x)
        for (int y = a.top; y < a.bottom && !inked; ++y) inked = canvas.dc.GetPixel(x, y) != 0xFFFFFF;
    EXPECT_TRUE(inked);
}

} // namespace
