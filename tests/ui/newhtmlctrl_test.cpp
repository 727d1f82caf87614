// The HTML markup control: tokens and tag kinds, link detection and the link rules, clicks
// reaching the recorded opener, scrolling with the wheel, painting only the visible band, and a
// word wider than a line broken over lines instead of cut.
#include "markup_fixture.h"
#include "ui/linkopen.h"
#include "core/markupescape.h"
#include "ui/newhtmlctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows markup from text to opened link: the text is split into tokens, tags get a kind,
// PaintVisible lays out items and click areas, and ClickAt passes a target to the link opener. The
// HtmlCtrl fixture puts a recording opener in place for each test and restores the previous one.
// The layout is kept between paints, so tests set new text through Show, which marks it stale
// first. The token and link rules are tested as plain functions without a control.
std::vector<std::string> Tokens(const char* text) {
    std::vector<std::string> out;
    // NextHtmlToken shortens rest from the front. It has to take at least one character per call,
    // or the loop would not end.
    CString rest = text;
    while (!rest.IsEmpty()) out.emplace_back(CNewHtmlCtrl::NextHtmlToken(rest));
    return out;
}

TEST(HtmlCtrlTokens, GoldenTable) {
    struct Case {
        const char* text;
        // In each row the tokens joined together give the input back. Blanks stay with the plain
        // word before them, while the blank after a broken tag is a token of its own.
        std::vector<std::string> tokens;
    } cases[] = {
        {"ein  Wort<b>x", {"ein  ", "Wort", "<b>", "x"}},
        {"<tab20>a", {"<tab20>", "a"}},
        {"<broken rest", {"<broken", " ", "rest"}},
        {"a<", {"a", "<"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(HtmlCtrlTokens, TagKinds) {
    // For <tab> and <newline> a missing number and a bad one differ: "<tabx>" has no digits and
    // keeps its kind with value 0, but "<tab0>" and "<tab2x>" are no tags. <img> also takes 0 and
    // negative numbers.
    struct Case {
        const char* token;
        int kind;
        int value;
    } cases[] = {
        {"<BR>", 0, 0},        {"<Strong>", 1, 0}, {"</green>", 23, 0},  {"<tabx>", 7, 0},
        {"<TAB20>", 7, 20},    {"<tab0>", -1, 0},  {"<img0>", 8, 0},     {"<img-1>", 8, -1},
        {"<imgx>", 8, 0},      {"<bmp3>", 9, 3},   {"<rtab40>", 12, 40}, {"<newline7>", 14, 7},
        {"<newline0>", -1, 0}, {"<foo>", -1, 0},   {"<tab2x>", -1, 0},
    };
    for (const auto& c : cases) {
        // 99 is in no row, so a kind that leaves value unwritten fails the check below. For
        // unknown tags (-1) the value is not looked at.
        int value = 99;
        EXPECT_EQ(CNewHtmlCtrl::HtmlTagKind(c.token, value), c.kind) << c.token;
        if (c.kind >= 0) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
}

TEST(LinkRules, WebAndMailTargets) {
    struct Web {
        const char* target;
        const char* opened; // "" = refused
    } web[] = {
        {"  https://example.org/a  ", "https://example.org/a"},
        {"www.example.org", "https://www.example.org"},
        {"HTTP://x.de", "HTTP://x.de"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://a b", ""},
        {"https://", ""},
        {"-https://x", ""},
    };
    for (const auto& c : web) EXPECT_EQ(std::string(NormalizeWebLink(c.target)), c.opened) << c.target;

    // In a mailto link '?' and '&' introduce header fields, '%' an escape and ',' another
    // recipient, so an address holding one of them would no longer mean a single recipient. There
    // must also be exactly one '@' with text on both sides.
    struct Mail {
        const char* address;
        bool ok;
    } mail[] = {
        {"info@example.org", true}, {"a@b@c", false},       {"-x@y.de", false},
        {"a b@c.de", false},        {"x@y.de?cc=z", false}, {"x&y@z.de", false},
        {"x%y@z.de", false},        {"@z.de", false},       {"x@", false},
        {"a\x01@b.de", false},      {"a#b@c.de", false},    {"a@b.de,c@d.de", false},
        {"a@b.de;c@d.de", false},   {"<a@b.de>", false},    {"\"a\"@b.de", false},
        {"a'b@c.de", false},        {"a\\b@c.de", false},
    };
    for (const auto& c : mail) EXPECT_EQ(IsValidMailAddress(c.address), c.ok) << c.address;
}

class HtmlCtrl : public ::testing::Test {
protected:
    MarkupCanvas canvas{240, 60};
    CNewHtmlCtrl ctrl;
    std::vector<std::string> opened;
    LinkOpener previous;
    void SetUp() override {
        previous = SetLinkOpener([this](const std::string& t) {
            opened.push_back(t);
            return true;
        });
    }
    // The recording opener captures this fixture; left in place it would write into a destroyed
    // vector on a later click.
    void TearDown() override { SetLinkOpener(previous); }
    // Without the reset of m_layoutValid, a second Show in the same test could paint the layout of
    // the earlier text.
    void Show(const char* text) {
        ctrl.m_lastText = text;
        ctrl.m_layoutValid = FALSE;
        ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 240, 60});
    }
    // Click areas are kept in layout coordinates, clicks come in view coordinates. An area from
    // 130 to 146 with the view scrolled by 100 is clicked at 138 - 100 = 38.
    POINT Centre(int area) {
        const RECT& r = ctrl.GetClickAreas()[area].rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 - ctrl.GetScrollPos()};
    }
};

TEST_F(HtmlCtrl, LinksAreDetectedAndClickedThroughTheOpener) {
    Show("Mehr: www.x www. mailto:info@example.org https://example.org/rechnung");
    const auto& areas = ctrl.GetClickAreas();
    ASSERT_EQ(areas.size(), 3u); // "www." alone is no link
    EXPECT_EQ(std::string(areas[0].target), "www.x");
    EXPECT_EQ(areas[1].kind, CNewHtmlCtrl::kMail);
    EXPECT_EQ(std::string(areas[1].target), "info@example.org"); // shown without "mailto:"
    EXPECT_TRUE(ctrl.IsOverClickArea(Centre(0)));
    EXPECT_FALSE(ctrl.IsOverClickArea(POINT{1, 1}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ctrl.ClickAt(Centre(i)));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.x", "mailto:info@example.org",
                                                "https://example.org/rechnung"}));
    opened.clear();
    EXPECT_FALSE(ctrl.ClickAt(POINT{1, 1}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlCtrl, AnEscapedAddressIsStillALinkButNoTag) {
    Show(EscapeMarkup("<b>Fehler</b> www.a.de").GetString());
    ASSERT_EQ(ctrl.GetClickAreas().size(), 1u);
    // The escaped tags stay inside the first item as visible characters, together with the blank
    // before the link.
    EXPECT_EQ(std::string(ctrl.GetItems()[0].text), "<b>Fehler</b> ");
}

TEST_F(HtmlCtrl, OnlyTenLinks) {
    std::string text;
    for (int i = 0; i < 11; ++i) text += "www.a" + std::to_string(i) + ".de<br>";
    Show(text.c_str());
    EXPECT_EQ(ctrl.GetClickAreas().size(), 10u);
}

TEST_F(HtmlCtrl, LineBreaksAndLineFeeds) {
    Show("a<br><br>b");
    int step = ctrl.m_lineStep;
    const auto& items = ctrl.GetItems();
    ASSERT_EQ(items.size(), 2u);
    // Here each <br> moves down a full m_lineStep, also the second of two in a row.
    EXPECT_EQ(items[1].rect.top - items[0].rect.top, 2 * step);
    int withSpace = ctrl.MeasureHeight("a b c", RECT{0, 0, 200, 50});
    CString lf = "a\nb c";
    lf.Replace('\n', ' ');
    EXPECT_EQ(ctrl.MeasureHeight(lf, RECT{0, 0, 200, 50}), withSpace);
}

TEST_F(HtmlCtrl, WheelAndScrollStayInRange) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Zeile<br>";
    Show(text.c_str());
    ASSERT_GT(ctrl.GetScrollMax(), 0);
    int step = ctrl.m_lineStep;
    ctrl.Wheel(-60);
    EXPECT_EQ(ctrl.GetScrollPos(), 0); // half a notch does nothing yet
    // Partial wheel turns add up: -60 and -60 make -120, one notch, which scrolls by one line
    // step.
    ctrl.Wheel(-60);
    EXPECT_EQ(ctrl.GetScrollPos(), step);
    CNewHtmlCtrl other; // the wheel total belongs to each control
    // If the total were shared, this -60 and the 120 sent to ctrl next would leave 60, less than a
    // notch, and ctrl would stay at step instead of going back to 0.
    other.Wheel(-60);
    ctrl.Wheel(120);
    EXPECT_EQ(ctrl.GetScrollPos(), 0);
    ctrl.Wheel(120);
    EXPECT_EQ(ctrl.GetScrollPos(), 0); // clamped at the top
    ctrl.ScrollTo(1 << 20);
    EXPECT_EQ(ctrl.GetScrollPos(), ctrl.GetScrollMax());
}

TEST_F(HtmlCtrl, PaintsOnlyTheVisibleBand) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "<red>Zeile</red><br>";
    Show(text.c_str());
    // The layout must be much taller than the 60-pixel view, or drawing everything would pass the
    // count below as well.
    EXPECT_GT(ctrl.GetLayoutHeight(), 4 * 60);
    // Painting a scrolled view draws the words of that band at their on-screen place.
    HDC rec = gdi::CreateRecordingDC(240, 60);
    CDC* dc = CDC::FromHandle(rec);
    ctrl.ScrollTo(ctrl.GetScrollMax());
    // Drops what was recorded so far, so that the count covers the next paint alone.
    gdi::ClearRecordedCalls(rec);
    ctrl.PaintVisible(dc, RECT{0, 0, 240, 60});
    int texts = 0;
    for (const auto& call : gdi::RecordedCalls(rec)) texts += call.rfind("DrawText", 0) == 0;
    EXPECT_GT(texts, 0);
    // Each line holds one word. With a step of 16, 60 / 16 = 3 lines fit, and a band that starts
    // inside a line can show a cut line at either end: at most 5.
    EXPECT_LE(texts, 60 / ctrl.m_lineStep + 2);
    DeleteDC(rec);
}

TEST_F(HtmlCtrl, LinkAddressesAreTrimmed) {
    // A word token carries the blanks that follow it, so the target has to be cut down to the
    // address.
    Show("https://example.org/x   weiter");
    ASSERT_EQ(ctrl.GetClickAreas().size(), 1u);
    EXPECT_EQ(std::string(ctrl.GetClickAreas()[0].target), "https://example.org/x");
}

// A word wider than a whole line (a file name without blanks) fills the lines in pieces, each
// inside the right margin, that read as the word again; a link stays whole.
TEST_F(HtmlCtrl, AWordWiderThanALineIsBrokenNotCut) {
    const std::string name = "Rechnung_Elektro_Wagner_OHG_2026-12-15_Leuchten_und_Zubehoer_4711.pdf";
    const struct Case {
        std::string text;  // markup
        std::string words; // the unbroken word's text as it shows
        int from;          // the first line's left edge of the pieces after the first: left or tab
    } cases[] = {
        {name, name, 3},
        {"Datei:<br><tab45>" + name, name, 3 + 45},
        {"vorne " + name + " hinten", name + " ", 3},
        {EscapeMarkup(("a<b&" + name).c_str()).GetString(), "a<b&" + name, 3},
    };
    constexpr int kRight = 240 - 3; // the right margin
    for (const Case& c : cases) {
        Show(c.text.c_str());
        std::string joined;
        int lines = 0, lastTop = -1;
        for (const CNewHtmlCtrl::Item& item : ctrl.GetItems()) {
            if (item.kind != CNewHtmlCtrl::Item::Word) continue;
            const std::string text(item.text);
            // Passes over the neighbours: "vorne ", "hinten" and "Datei:" do not occur in c.words,
            // the pieces of the long word do.
            if (c.words.find(text) == std::string::npos) continue;
            joined += text;
            // The word rectangle supplies only the width; the place on the line comes from the
            // item. Together they give the piece's right edge.
            EXPECT_LE(item.rect.left + ctrl.GetWordRects().GetRect(item.word).right -
                          ctrl.GetWordRects().GetRect(item.word).left,
                      kRight)
                << c.text << ": " << text;
            if (item.rect.top != lastTop) {
                ++lines;
                // The first line is exempt, because the word may start behind "vorne " there.
                if (lastTop >= 0) {
                    EXPECT_EQ(item.rect.left, c.from) << c.text << ": " << text;
                }
                lastTop = item.rect.top;
            }
        }
        EXPECT_EQ(joined, c.words) << c.text;
        EXPECT_GE(lines, 2) << c.text;
        // Selects down to the bottom right corner of the layout, so the marked text takes in every
        // piece. The search below drops the trailing blank of the expected word.
        ctrl.SelectTo(POINT{239, ctrl.GetLayoutHeight()});
        EXPECT_NE(
            std::string(ctrl.GetMarkedText()).find(c.words.substr(0, c.words.find_last_not_of(' ') + 1)),
            std::string::npos)
            << "the pieces join without a space: " << ctrl.GetMarkedText().GetString();
    }
    Show(("https://example.org/" + name).c_str());
    ASSERT_EQ(ctrl.GetClickAreas().size(), 1u);
    EXPECT_EQ(std::string(ctrl.GetClickAreas()[0].target), "https://example.org/" + name);
}

} // namespace
