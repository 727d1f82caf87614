// The help line: its tokenizer, the layout's line spacing, collapsed and full drawing, links
// that wrap, and which presses reach the parent as BN_CLICKED.
#include "recorded.h"
#include "ui/newhelpctrl.h"

#include <gtest/gtest.h>

namespace {

// Drives the help control against a canvas that records its drawing calls and compares them with
// exact strings or searches them. The tokenizer is checked by itself; the later tests go through
// HelpPanel, which holds the parent window, the control and the canvas together. Link rectangles
// are read and pressed only after a paint. A press leaves its result in two places, m_clickedLink
// in the control and the click count in the parent, and the tests compare both.
TEST(NewHelpCtrl, TokensWordsTagsAndBrokenTags) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int>> tokens;
    };
    using H = CNewHelpCtrl;
    const Case cases[] = {
        {"Ein Wort", {{"Ein ", H::kWord}, {"Wort", H::kWord}}},
        {"a<B>b</b>", {{"a", H::kWord}, {"<B>", H::kBold}, {"b", H::kWord}, {"</b>", H::kBoldEnd}}},
        {"<LINK>x</Link>", {{"<LINK>", H::kLink}, {"x", H::kWord}, {"</Link>", H::kLinkEnd}}},
        {"<frei>", {{"<frei>", H::kWord}}},                // unknown tag: drawn literally
        {"<br x>", {{"<br", H::kWord}, {"x>", H::kWord}}}, // broken by a space, which is dropped
        {"a<b", {{"a", H::kWord}, {"<b", H::kWord}}},      // broken by the end
        {"a   b", {{"a ", H::kWord}, {" ", H::kWord}, {" ", H::kWord}, {"b", H::kWord}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // NextMarkupToken takes each token off the front of rest, so the loop ends when nothing is
        // left. "a<b" gives "a", then "<b" as a word, then false with rest empty.
        CString rest = c.text, token;
        int kind = -1;
        std::vector<std::pair<std::string, int>> got;
        while (H::NextMarkupToken(token, rest, kind)) got.emplace_back(token.GetString(), kind);
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_TRUE(rest.IsEmpty());
    }
}

// Counts the BN_CLICKED notifications the panel sends.
class ClickCounter : public CWnd {
public:
    int clicks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The high word of wParam is the notification code and the low word the control id, which
        // is not compared here: a BN_CLICKED from another child would count as well.
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++clicks;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct HelpPanel {
    ClickCounter parent;
    CNewHelpCtrl help;
    RecordingCanvas canvas{300, 200};
    HelpPanel(const char* text, int width = 300, int height = 200) {
        EnsureMarkupGuiApp();
        parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, width + 20, height + 20, nullptr,
                        nullptr);
        help.Create(text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, width, height), &parent, 49321);
    }
    // The child goes first. Destroying the parent would take the child window with it, and the
    // help control would then be asked to destroy a window that is already gone.
    ~HelpPanel() {
        help.DestroyWindow();
        parent.DestroyWindow();
    }
    // Clears the record first, so Calls() afterwards returns the calls of this one paint.
    void Paint() {
        canvas.Clear();
        RECT c{};
        help.GetClientRect(&c);
        help.Paint(canvas.dc, c);
    }
    // Returns the height of the laid-out text. Callers compare differences between two texts,
    // which keeps the expectations free of the font's real size.
    int Height(const char* text) {
        help.SetWindowText(text);
        return help.DrawMarkupText(canvas.dc, RECT{0, 0, 300, 200});
    }
    int Clicks() {
        int n = parent.clicks;
        parent.clicks = 0;
        return n;
    }
    // Both messages are sent, not posted, so the handlers have run when Press returns and Clicks()
    // can be read without pumping.
    void Press(POINT p) {
        help.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        help.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
};

TEST(NewHelpCtrl, BreaksGiveOneThenHalfLineSteps) {
    HelpPanel p("");
    int one = p.Height("a");
    int line = p.Height("a<br>b") - one; // normal mode: one normal line
    ASSERT_GT(line, 0);
    EXPECT_EQ(p.Height("a<br><br>b"), one + line + line / 2);
    // The halves are rounded one by one: with a line of 15 pixels, each further break adds 7, so
    // two add 14 and not 15.
    EXPECT_EQ(p.Height("a<br><br><br>b"), one + line + 2 * (line / 2));
    EXPECT_EQ(p.Height("a<BR><Br>b"), p.Height("a<br><br>b")); // tags ignore case
}

TEST(NewHelpCtrl, FullAndCollapsedDrawingWithTheIconAsLinkZero) {
    HelpPanel p("");
    p.Paint();
    // Empty text: background, the separator line at the left edge, icon 1 at the top right.
    EXPECT_TRUE(p.canvas.Calls("DrawText").empty());
    EXPECT_EQ(p.canvas.Calls("MoveTo"), std::vector<std::string>{"MoveTo(0,0)"});
    EXPECT_EQ(p.canvas.Calls("LineTo"), std::vector<std::string>{"LineTo(0,200)"});
    EXPECT_EQ(p.canvas.Calls("ImageList_Draw"), std::vector<std::string>{"ImageList_Draw(1,282,1,0x1)"});
    ASSERT_EQ(p.help.m_links.GetSize(), 1);
    RECT icon = p.help.m_links.GetRect(0);
    EXPECT_EQ(icon.left, 300 - 16 - 1);
    EXPECT_EQ(icon.top, 1);

    p.help.SetWindowText("Hilfe zu <b>diesem</b> Feld");
    p.help.m_collapsed = 1;
    p.Paint();
    EXPECT_TRUE(p.canvas.Calls("DrawText").empty());
    EXPECT_EQ(p.canvas.Calls("ImageList_Draw"), std::vector<std::string>{"ImageList_Draw(0,1,1,0x1)"});
    ASSERT_EQ(p.help.m_links.GetSize(), 1);
    // The collapsed icon is drawn at (1,1) instead of near the right edge, and its hit area moves
    // with it.
    EXPECT_EQ(p.help.HitTestLink(5, 5), 0);
}

TEST(NewHelpCtrl, PressesOnLinksAndTheIconClickPlainTextDoesNot) {
    HelpPanel p("Mehr dazu im <link>Handbuch</link> und <frei>", 300, 60);
    p.Paint();
    // Index 0 is the icon, so the links of the markup start at 1; the unknown <frei> adds none.
    ASSERT_EQ(p.help.m_links.GetSize(), 2);
    const RECT& link = p.help.m_links.GetRect(1);
    p.Press(POINT{(link.left + link.right) / 2, (link.top + link.bottom) / 2});
    EXPECT_EQ(p.help.m_clickedLink, 1);
    EXPECT_EQ(p.Clicks(), 1);
    p.Press(POINT{300 - 8, 8}); // the icon
    EXPECT_EQ(p.help.m_clickedLink, 0);
    EXPECT_EQ(p.Clicks(), 1);
    p.Press(POINT{20, 8}); // "Mehr": plain text
    // A miss resets m_clickedLink to -1 instead of keeping the last hit.
    EXPECT_EQ(p.help.m_clickedLink, -1);
    EXPECT_EQ(p.Clicks(), 0);
    // The unknown tag is drawn literally.
    bool literal = false;
    for (const std::string& c : p.canvas.Calls("DrawText")) literal |= c.find("<frei>") != std::string::npos;
    EXPECT_TRUE(literal);
}

TEST(NewHelpCtrl, AWrappedLinkIsHitOnBothLines) {
    HelpPanel p("Bitte lesen Sie <link>die ausf\xFChrliche Beschreibung</link> weiter", 150, 120);
    p.Paint();
    ASSERT_EQ(p.help.m_links.GetSize(), 2);
    RECT link = p.help.m_links.GetRect(1);
    // A wrapped link is still one RECT: left and top say where its first line starts, right and
    // bottom where its last line ends. From x 110 on one line to x 60 on the next gives right <
    // left, and the hit points below count on that shape.
    ASSERT_LT(link.right, link.left) << "the link should wrap in a 150-pixel panel";
    EXPECT_EQ(p.help.HitTestLink(link.left + 2, link.top + 2), 1);      // first line, after its start
    EXPECT_EQ(p.help.HitTestLink(link.right - 2, link.bottom - 2), 1);  // last line, before its end
    EXPECT_EQ(p.help.HitTestLink(link.left - 2, link.top + 2), -1);     // before the link
    EXPECT_EQ(p.help.HitTestLink(link.right + 2, link.bottom - 2), -1); // after it
}

} // namespace
