// Pictures inside markup: the picture runs of the text block (size, wrapping, tint for the
// background), its leading symbol and step arrows, the images, bitmaps, print mirror and word
// selection of the HTML control, and a picture of a block with images in the build folder.
#include "core/filehelpers.h"
#include "core/shellui.h"
#include "resources/resource.h"
#include "ui/htmltextctrl.h"
#include "ui/newhtmlctrl.h"
#include "window_fixture.h"

#include <QTest>
#include <algorithm>

namespace {

int Grey(COLORREF c) {
    return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
}

// The darkest and the lightest grey level inside `r`.
std::pair<int, int> GreyRange(CDC& dc, RECT r) {
    int lo = 255, hi = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            int g = Grey(dc.GetPixel(x, y));
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return {lo, hi};
}

class MarkupImages : public WindowTest {
protected:
    CHtmlTextCtrl ctrl;
    HWND item = nullptr;
    void Make(const char* text, RECT r = {10, 10, 330, 90}) {
        item = Child("Button", text, BS_OWNERDRAW, r, 320);
        ASSERT_TRUE(ctrl.Attach(320, &parent));
    }
    void TearDown() override {
        if (ctrl.m_hWnd) ctrl.DestroyWindow();
        RemoveMouseHookWnd(static_cast<HWND>(nullptr));
        WindowTest::TearDown();
    }
    std::vector<MarkupRun> Pictures() const {
        std::vector<MarkupRun> out;
        for (const MarkupRun& r : ctrl.GetLastRuns())
            if (r.kind == MarkupRun::Picture) out.push_back(r);
        return out;
    }
};

TEST_F(MarkupImages, PictureRunsTakeTheFontHeightAndWrap) {
    MarkupCanvas canvas(320, 120);
    Make("x");
    TEXTMETRIC tm{};
    ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::MeasureHeight, "x", {0, 0, 320, 120});
    {
        CFont f;
        f.CreateFontIndirect(&ctrl.m_font);
        CFont* old = canvas.dc.SelectObject(&f);
        canvas.dc.GetTextMetrics(&tm);
        canvas.dc.SelectObject(old);
    }
    int s = std::clamp(int(tm.tmHeight), 8, 32);
    int advance = s + std::max(2, s / 4);
    struct Case {
        const char* text;
        int width;               // of the text rectangle
        std::vector<int> images; // picture index of each run
        std::vector<int> lines;  // the line of each run (0 first)
    } cases[] = {
        {"<iview><IGEAR><itablet>", 320, {0, 1, 2}, {0, 0, 0}},
        // Room for two pictures a line: the third one wraps.
        {"<iview><igear><itablet>", 8 + 2 * advance + advance / 2, {0, 1, 2}, {0, 0, 1}},
        // A rectangle narrower than one picture never wraps.
        {"<iview><igear>", 8 + advance / 2, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        ctrl.LayoutText(&canvas.dc, CHtmlTextCtrl::MeasureHeight, c.text, {0, 0, c.width, 120});
        auto pics = Pictures();
        ASSERT_EQ(pics.size(), c.images.size()) << c.text;
        int firstTop = pics[0].rect.top;
        for (size_t i = 0; i < pics.size(); ++i) {
            EXPECT_EQ(pics[i].weight, c.images[i]) << c.text;
            EXPECT_EQ(pics[i].rect.right - pics[i].rect.left, s) << c.text;
            EXPECT_EQ(pics[i].rect.top - firstTop, c.lines[i] * ctrl.m_lineHeight) << c.text << " " << i;
        }
        EXPECT_EQ(pics[1].rect.left - pics[0].rect.left, c.lines[1] == 0 ? advance : 0) << c.text;
    }
}

TEST_F(MarkupImages, PicturesAreTintedForTheBackground) {
    Make("<iview>");
    struct Case {
        COLORREF background;
        bool lightInk;
    } cases[] = {{0xFFFFFF, false}, {0x202020, true}, {0xF0F0F0, false}};
    for (const Case& c : cases) {
        ctrl.m_backColor = c.background;
        MarkupCanvas canvas(320, 80);
        ctrl.Paint(&canvas.dc, RECT{0, 0, 320, 80}, false);
        auto pics = Pictures();
        ASSERT_EQ(pics.size(), 1u);
        auto [lo, hi] = GreyRange(canvas.dc, pics[0].rect);
        int back = Grey(c.background);
        if (c.lightInk)
            EXPECT_GT(hi, back + 100) << std::hex << c.background;
        else
            EXPECT_LT(lo, back - 100) << std::hex << c.background;
        EXPECT_EQ(ctrl.m_imageBackground, c.background);
    }
}

TEST_F(MarkupImages, SymbolAndArrowsMoveTheText) {
    Make("<link>Januar 2026</link>");
    MarkupCanvas plain(320, 80);
    ctrl.Paint(&plain.dc, RECT{0, 0, 320, 80}, false);
    int bare = ctrl.GetLinkAreas().GetRect(0).left;

    ctrl.m_symbolBitmap = IDB_SYMBOLS16;
    ctrl.m_symbolSize = 16;
    ctrl.m_symbolIndex = 1; // the green tick
    ctrl.m_arrows = 1;
    ctrl.SendMessage(WM_SIZE, 0, MAKELPARAM(320, 80)); // a new measurement
    MarkupCanvas canvas(320, 80);
    ctrl.Paint(&canvas.dc, RECT{0, 0, 320, 80}, false);
    ASSERT_EQ(ctrl.m_arrowAreas.GetSize(), 2);
    RECT back = ctrl.m_arrowAreas.GetRect(0), fwd = ctrl.m_arrowAreas.GetRect(1);
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(fwd.left, back.right);
    EXPECT_EQ(back.top, (80 - ctrl.m_arrowSize) / 2); // centred by default
    // The arrows are drawn from their picture strip in the arrow tint.
    auto [lo, hi] = GreyRange(canvas.dc, back);
    EXPECT_LT(lo, 200);
    // Then the symbol, then the text.
    int link = ctrl.GetLinkAreas().GetRect(0).left;
    EXPECT_GE(link - bare, 2 * ctrl.m_arrowSize + 16 + 16 / 5);
    bool green = false;
    for (int x = link - 16 - 16 / 5; x < link && !green; ++x)
        for (int y = 30; y < 50 && !green; ++y) {
            COLORREF p = canvas.dc.GetPixel(x, y);
            green = GetGValue(p) > 120 && GetRValue(p) < 100;
        }
    EXPECT_TRUE(green);
    // Disabled arrows come from the faded list: close to the background.
    ctrl.m_arrowsEnabled = 0;
    MarkupCanvas faded(320, 80);
    ctrl.Paint(&faded.dc, RECT{0, 0, 320, 80}, false);
    EXPECT_GT(GreyRange(faded.dc, back).first, 200);
}

TEST_F(MarkupImages, PictureOfABlockWithImages) {
    Make("<h1>Zahlungen</h1><br><iview> Ansicht <igear> Einstellungen <itablet> Tablett<br>"
         "<iblue><igreen><ired> Farben und <link>ein Link</link>",
         {10, 10, 390, 110});
    ctrl.m_symbolBitmap = IDB_SYMBOLS16;
    ctrl.m_symbolSize = 16;
    ctrl.m_symbolIndex = 0;
    ctrl.m_arrows = 1;
    ctrl.m_frame = 1;
    MarkupCanvas light(380, 200);
    ctrl.Paint(&light.dc, RECT{0, 0, 380, 100}, false);
    ctrl.m_backColor = 0x303030;
    ctrl.m_textColor = 0xFFFFFF;
    ctrl.m_symbols.DeleteImageList();
    ctrl.Paint(&light.dc, RECT{0, 100, 380, 200}, false);
    EXPECT_TRUE(light.SavePng("markup_images.png"));
    EXPECT_EQ(Pictures().size(), 3u);
}

// ---- The HTML control ------------------------------------------------------------------------

struct RecordingShell : IShellUi {
    std::vector<std::string> clipboard;
    bool RunFileDialog(const FileDialogRequest&, CString&, CString&) override { return false; }
    bool SetClipboardText(const CString& text) override {
        clipboard.emplace_back(text);
        return true;
    }
    bool GetUiFontMetrics(int, int&, int&) override { return false; }
};

class HtmlImages : public ::testing::Test {
protected:
    MarkupCanvas canvas{240, 120};
    CNewHtmlCtrl ctrl;
    void Show(const char* text) {
        ctrl.m_lastText = text;
        ctrl.m_layoutValid = FALSE;
        ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 240, 120});
    }
    std::vector<CNewHtmlCtrl::Item> Of(CNewHtmlCtrl::Item::Kind kind) const {
        std::vector<CNewHtmlCtrl::Item> out;
        for (const auto& i : ctrl.GetItems())
            if (i.kind == kind) out.push_back(i);
        return out;
    }
};

TEST_F(HtmlImages, ImagesFromTheImageList) {
    ASSERT_TRUE(ctrl.SetImageList(IDB_BOXICONS));
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_BOXICONS));
    BITMAP info{};
    strip.GetBitmap(&info);
    EXPECT_EQ(ctrl.m_imageSize, ScaleSizeForDpi(info.bmWidth, info.bmHeight).cy);
    struct Case {
        const char* text;
        size_t images;
        bool inked;
    } cases[] = {
        // The strip's pictures 0 and 1 are empty, 2 and 27 are drawn.
        {"<img2>", 1, true},   {"<IMG27>", 1, true},  {"<imgx>", 1, false},
        {"<img-1>", 0, false}, {"<img99>", 1, false},
    };
    for (const Case& c : cases) {
        canvas.dc.FillSolidRect(0, 0, 240, 120, 0xFFFFFF);
        Show(c.text);
        auto images = Of(CNewHtmlCtrl::Item::Image);
        ASSERT_EQ(images.size(), c.images) << c.text;
        if (images.empty()) continue;
        auto [lo, hi] = GreyRange(canvas.dc, images[0].rect);
        EXPECT_EQ(lo < 200, c.inked) << c.text;
    }
    // An image that does not fit before the right limit starts a new line at the left margin.
    Show("<tab220><img2>");
    auto images = Of(CNewHtmlCtrl::Item::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.left, ctrl.m_marginLeft);
    EXPECT_GT(images[0].rect.top, ctrl.m_marginTop);
}

TEST_F(HtmlImages, BitmapsStayAtThePosition) {
    Show("a<bmp24605>b<bmp4711><bmp-1>c");
    auto bitmaps = Of(CNewHtmlCtrl::Item::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u); // a missing or negative bitmap draws nothing
    SIZE s = ScaleSizeForDpi(128, 16);
    EXPECT_EQ(bitmaps[0].rect.right - bitmaps[0].rect.left, s.cx);
    EXPECT_EQ(bitmaps[0].rect.bottom - bitmaps[0].rect.top, s.cy);
    auto words = Of(CNewHtmlCtrl::Item::Word);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(bitmaps[0].rect.left, words[1].rect.left); // "b" starts where the bitmap does
    EXPECT_LT(GreyRange(canvas.dc, bitmaps[0].rect).first, 200);
}

TEST_F(HtmlImages, PrintMirrorInTenthsOfAMillimetre) {
    Show("<b>Summe</b><red>rot </red><h1>Titel </h1>schwarz <rtab200>rechts");
    const auto& mirror = ctrl.GetPrintMirror();
    ASSERT_EQ(mirror.size(), 4u); // the word at the right tab is not printed
    struct Case {
        const char* text;
        bool bold;
        COLORREF color;
    } cases[] = {{"Summe", true, 0},
                 {"rot ", false, ctrl.m_red},
                 {"Titel ", false, ctrl.m_headingColor},
                 {"schwarz ", false, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(mirror[i].text), cases[i].text) << i;
        EXPECT_EQ(mirror[i].bold, cases[i].bold) << i;
        EXPECT_EQ(mirror[i].color, cases[i].color) << i;
        EXPECT_EQ(mirror[i].size, 10);
    }
    // 72 dots or more per inch print at 72: a point becomes 254/72 tenths of a millimetre.
    const auto& first = ctrl.GetItems()[0];
    EXPECT_EQ(mirror[0].rect.left, MulDiv(first.rect.left, 254, 72));
    EXPECT_EQ(mirror[0].rect.bottom, MulDiv(first.rect.bottom, 254, 72));
}

TEST_F(HtmlImages, SelectingWordsAndCopyingThem) {
    RecordingShell shell;
    IShellUi* previous = SetShellUi(&shell);
    EnsureMarkupGuiApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 50, 50, 300, 160,
                                nullptr, nullptr));
    ASSERT_TRUE(ctrl.Create("eins zwei drei<br>vier f\xFCnf", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                            CRect(0, 0, 240, 120), &parent, 90));
    ctrl.m_selection = 1;
    ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 240, 120});
    const auto& words = ctrl.GetWordRects();
    ASSERT_EQ(words.GetSize(), 5);
    auto centre = [&](int i) {
        const RECT& r = words.GetRect(i);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(1));
    ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, centre(2));
    EXPECT_EQ(ctrl.GetSelectedWords(), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::string(ctrl.GetMarkedText()), "zwei drei");
    // Without the button held the pointer only moves.
    ctrl.SendMessage(WM_MOUSEMOVE, 0, centre(4));
    EXPECT_EQ(ctrl.GetSelectedWords().size(), 2u);
    // Marked words are painted in the highlight colours.
    ctrl.PaintVisible(&canvas.dc, RECT{0, 0, 240, 120});
    const RECT& r = words.GetRect(1);
    EXPECT_EQ(canvas.dc.GetPixel(r.left + 1, r.top + 1), ctrl.m_highlightBack);
    // The command of the context menu copies them, and so does Ctrl+C.
    ctrl.SendMessage(WM_COMMAND, CNewHtmlCtrl::kCopyCommand, 0);
    EXPECT_EQ(shell.clipboard, std::vector<std::string>{"zwei drei"});
    ctrl.SetFocus();
    QTest::keyClick(platform::win::ClientWidgetOf(ctrl.m_hWnd), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(shell.clipboard.size(), 2u);
    // A new press clears the marks; a drag down to the second line marks words of both.
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(2));
    EXPECT_TRUE(ctrl.GetSelectedWords().empty());
    ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, centre(3));
    std::string marked(ctrl.GetMarkedText());
    EXPECT_NE(marked.find("drei"), std::string::npos);
    EXPECT_NE(marked.find("vier"), std::string::npos);
    ctrl.m_selection = 0; // without the selection nothing is copied
    QTest::keyClick(platform::win::ClientWidgetOf(ctrl.m_hWnd), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(shell.clipboard.size(), 2u);
    ctrl.DestroyWindow();
    parent.DestroyWindow();
    SetShellUi(previous);
}

} // namespace
