// The base dialog opened from the test templates: the special controls, widening, translation,
// metrics, the help line, the colours of focused and invalid controls, the background and the
// routing of frame notifications to owned dialogs.
#include "dialog_fixture.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/mfc/windowdcs.h"
#include "platform/sys/screen.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/resource_data.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"
#include "ui/darkwndstack.h"
#include "ui/newdialog.h"

#include <QImage>

namespace {

// Opens the base dialog without a modal loop and checks what its initialisation makes of the
// template, then how it answers messages. Expected positions are converted from dialog units by
// the dialog itself, and expected widths are measured in its own font, so few pixel numbers are
// fixed. Notifications, colour requests and draw requests are sent straight to the dialog, while
// backgrounds are painted on a canvas and read back pixel by pixel. Theme colours, theme switches,
// the language, the resolution and the state of the help panel are global; tests that depend on
// how the dialog initialises set them before opening it.
CRect DlgRect(CNewDialog& dlg, int l, int t, int r, int b) {
    CRect rect(l, t, r, b);
    dlg.MapDialogRect(&rect);
    return rect;
}

// Converted from screen to client coordinates, so the result can be compared directly with
// DlgRect.
CRect ChildRect(CNewDialog& dlg, int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

CString ItemText(CNewDialog& dlg, int id) {
    CString text;
    dlg.GetDlgItem(id)->GetWindowText(text);
    return text;
}

// Extent of `text` in the dialog's font and the font's metrics.
struct Measure {
    TEXTMETRIC tm{};
    CClientDC dc;
    CFont* old;
    explicit Measure(CNewDialog& dlg) : dc(&dlg) {
        // Text must be measured in the font the dialog uses; the DC's default font would give
        // other widths.
        old = dc.SelectObject(CFont::FromHandle(dlg.GetFontHandle()));
        dc.GetTextMetrics(&tm);
    }
    // The destructor body runs before the members are destroyed, so the old font is back in place
    // while the DC still exists.
    ~Measure() { dc.SelectObject(old); }
    int Width(const char* text) { return dc.GetTextExtent(text, int(strlen(text))).cx; }
};

class NewDialogTest : public DialogFixture {
protected:
    // A failed ASSERT leaves just this helper, not the calling test, which then continues with a
    // dialog that has no window.
    void Open(CNewDialog& dlg, UINT id) {
        ASSERT_TRUE(dlg.Create(id, dlg.m_pParentWnd));
        dlg.ShowWindow(SW_SHOW);
        PumpEvents();
    }
};

TEST_F(NewDialogTest, SpecialControlsBecomeFrameBandAndHelpLine) {
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    EXPECT_EQ(dlg.m_bInitialised, 1);

    // The frame control serves as a marker: its template rectangle is taken over in pixels and the
    // control itself is hidden.
    EXPECT_EQ(CRect(dlg.m_rcLayout), DlgRect(dlg, 4, 4, 204, 120));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_LAYOUTFRAME)->IsWindowVisible());

    CRect client;
    dlg.GetClientRect(&client);
    // Only the top edge comes from the template, at 126 dialog units; the band reaches across the
    // whole client area and down to its lower edge.
    EXPECT_EQ(CRect(dlg.m_rcBottomBand),
              CRect(0, DlgRect(dlg, 0, 126, 0, 0).top, client.right, client.bottom));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_BOTTOMBAND)->IsWindowVisible());

    EXPECT_EQ(dlg.m_bHasHelpLine, 1);
    EXPECT_EQ(dlg.m_bFixedHelpText, 0);
    // The first field has the focus: its help text is shown.
    EXPECT_EQ(ItemText(dlg, IDC_HELPLINE), "Der Name der Firma, wie er auf der Rechnung steht.");
    EXPECT_EQ(dlg.m_helpCtrl.m_hWnd, dlg.GetDlgItem(IDC_HELPLINE)->m_hWnd);
    CRect help, window;
    dlg.m_helpCtrl.GetWindowRect(&help);
    dlg.GetWindowRect(&window);
    // Both widths are those of the open help line, which collapsing and reopening are measured
    // against.
    EXPECT_EQ(dlg.m_nHelpWidth, help.Width());
    EXPECT_EQ(dlg.m_nDialogWidth, window.Width());

    // Without a white frame there are no group panels; the layout frame keeps the gradient.
    EXPECT_EQ(dlg.m_frames.GetSize(), 0);
    EXPECT_TRUE(dlg.IsOutsideFrames(POINT{1, 1}));
    EXPECT_FALSE(dlg.IsOutsideFrames(POINT{dlg.m_rcLayout.left + 10, dlg.m_rcLayout.top + 10}));
}

TEST_F(NewDialogTest, NarrowControlsGrowToTheirCaptionsOnly) {
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    Measure m(dlg);
    const CRect check = ChildRect(dlg, IDC_TEST_CHECK);
    // A check box needs its caption, one "0" as a margin, a line height for the box and two
    // average characters. A static, below, needs just the caption and the "0".
    EXPECT_EQ(check.Width(), m.Width("X") + m.Width("0") + m.tm.tmHeight + 2 * m.tm.tmAveCharWidth);
    // Growth goes to the right, so the upper left corner stays where the template puts it.
    EXPECT_EQ(check.TopLeft(), DlgRect(dlg, 12, 86, 0, 0).TopLeft());
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_LABEL).Width(), m.Width("Betrag") + m.Width("0"));
    // Two text lines high: never widened. Wide enough already: never narrowed.
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_TALL).Width(), DlgRect(dlg, 0, 0, 6, 0).Width());
    EXPECT_EQ(ChildRect(dlg, IDOK).Width(), DlgRect(dlg, 0, 0, 50, 0).Width());
    // Edits and combo boxes keep their template width.
    EXPECT_EQ(ChildRect(dlg, IDC_TEST_NAME).Width(), DlgRect(dlg, 0, 0, 140, 0).Width());
    EXPECT_EQ(dlg.m_nDpi, 96);
    EXPECT_EQ(dlg.m_nLineHeight, m.tm.tmHeight);
    EXPECT_EQ(dlg.m_nCharWidth, m.tm.tmAveCharWidth);
}

// The same check box that grows in the test above must keep its 6 dialog units here. The flag is
// set in the constructor because the widening happens while the dialog is being created.
TEST_F(NewDialogTest, EmbeddedPagesAreNeverWidened) {
    struct Page : CNewDialog {
        Page(CWnd* parent) : CNewDialog(IDD_TEST_BASEDLG, parent) { m_bEmbedded = 1; }
    } page(&mainWnd);
    Open(page, IDD_TEST_BASEDLG);
    EXPECT_EQ(ChildRect(page, IDC_TEST_CHECK).Width(), DlgRect(page, 0, 0, 6, 0).Width());
}

TEST_F(NewDialogTest, HighDpiMetricsFollowTheResolution) {
    // The override and the reset of the factors belong together, and both are repeated at the end
    // because they outlive this test.
    platform::SetScreenDpiForTest(120);
    ResetDpiFactorsForTest();
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    EXPECT_EQ(dlg.m_nDpi, 120);
    EXPECT_EQ(dlg.m_nLineHeight, 18);
    EXPECT_EQ(dlg.m_nCharWidth, 7);
    dlg.DestroyWindow();
    platform::SetScreenDpiForTest(0);
    ResetDpiFactorsForTest();
}

// Each row holds one text in all languages, indexed by language number: 0 keeps the template's
// text and 2 picks the third column.
TEST_F(NewDialogTest, TextsAreTranslatedOnlyInAnotherLanguage) {
    CString row1[kLanguageCount] = {"Firma bearbeiten", "Bedrijf bewerken", "Edit company"};
    CString row2[kLanguageCount] = {"Betrag", "Bedrag", "Amount due"};
    GetTranslationTable().AddEntry(row1);
    GetTranslationTable().AddEntry(row2);
    struct Case {
        int language;
        const char *caption, *label;
    } cases[] = {{0, "Firma bearbeiten", "Betrag"}, {2, "Edit company", "Amount due"}};
    for (const Case& c : cases) {
        SetCurrentLanguage(c.language);
        CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
        Open(dlg, IDD_TEST_BASEDLG);
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(ItemText(dlg, IDC_TEST_LABEL), c.label);
        Measure m(dlg); // widened for the translated caption
        // Holds only if translation comes before widening: "Amount due" measured against a label
        // sized for "Betrag" would not fit this width.
        EXPECT_EQ(ChildRect(dlg, IDC_TEST_LABEL).Width(), m.Width(c.label) + m.Width("0"));
        dlg.DestroyWindow();
    }
}

class HelpDialog : public CNewDialog {
public:
    explicit HelpDialog(CWnd* parent) : CNewDialog(IDD_TEST_BASEDLG, parent) {}
    // Fills in a text for one field and leaves the others untouched, so the name field still shows
    // its normal help text.
    void OnHelpText(int id, CString& text) override {
        if (id == IDC_TEST_GROUP) text = "Eigener Hilfetext";
    }
};

TEST_F(NewDialogTest, HelpLineShowsTheHelpTextOfTheFocusedField) {
    HelpDialog dlg(&mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    struct Case {
        int id;
        WORD code;
        const char* expected;
    } cases[] = {
        {IDC_TEST_NAME, EN_SETFOCUS, "Der Name der Firma, wie er auf der Rechnung steht."},
        {IDC_TEST_GROUP, CBN_SETFOCUS, "Eigener Hilfetext"},
        {IDC_TEST_NAME, EN_CHANGE, "Eigener Hilfetext"},   // other notifications: unchanged
        {IDC_TEST_MEMO, EN_SETFOCUS, "Eigener Hilfetext"}, // no help text: unchanged
    };
    // The order matters: the last two cases expect the text that the second one left behind.
    for (const Case& c : cases) {
        // The notification is sent by hand; the focus itself does not move.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), LPARAM(dlg.GetDlgItem(c.id)->m_hWnd));
        EXPECT_EQ(ItemText(dlg, IDC_HELPLINE), c.expected) << c.id << "/" << c.code;
    }
}

TEST_F(NewDialogTest, HelpLineCollapsesForEveryDialogAndComesBack) {
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    const int helpWidth = dlg.m_nHelpWidth, dialogWidth = dlg.m_nDialogWidth;
    // Reads the real window widths, not the dialog's remembered values.
    auto widths = [](CNewDialog& d) {
        CRect h, w;
        d.m_helpCtrl.GetWindowRect(&h);
        d.GetWindowRect(&w);
        return std::pair<int, int>(h.Width(), w.Width());
    };
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HELPLINE, BN_CLICKED), LPARAM(dlg.m_helpCtrl.m_hWnd));
    EXPECT_EQ(g_bHelpPanelShown, 0);
    // The help line shrinks to 20 pixels and the dialog gives up the difference. With a help width
    // of 200 and a dialog width of 600, the dialog would end at 420.
    EXPECT_EQ(widths(dlg), std::make_pair(20, dialogWidth - helpWidth + 20));
    EXPECT_EQ(dlg.m_helpCtrl.m_collapsed, 1);

    // Opened while the panel is switched off globally, so it has to come up collapsed without any
    // click of its own.
    CNewDialog second(IDD_TEST_BASEDLG, &mainWnd);
    Open(second, IDD_TEST_BASEDLG);
    EXPECT_EQ(widths(second), std::make_pair(20, dialogWidth - helpWidth + 20));

    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HELPLINE, BN_CLICKED), LPARAM(dlg.m_helpCtrl.m_hWnd));
    EXPECT_EQ(g_bHelpPanelShown, 1);
    EXPECT_EQ(widths(dlg), std::make_pair(helpWidth, dialogWidth));
    // Puts the global back even when an expectation above has failed, so that later dialogs open
    // with the help line shown.
    g_bHelpPanelShown = 1;
}

// A colour other than the library's needs the focus. The error colour then wins over the focus
// colour, while a white focus colour or a multi-line edit leaves the library's answer. With the
// design switch on, every edit is white and the focus shows in the text colour instead.
TEST_F(NewDialogTest, OnlyTheFocusedControlIsColoured) {
    // Preset as both colours of the DC, so a handler that sets nothing would be noticed.
    const COLORREF kSentinel = 0x123456;
    const COLORREF kLibrary = ::GetSysColor(COLOR_WINDOW); // the class library's own answer
    struct Case {
        const char* name;
        COLORREF focusColor;
        int errorId, focusId, askedId, design;
        COLORREF expected;
        COLORREF text = 0; // 0: not checked
    } cases[] = {
        {"focused edit", 0xE0FFFF, 0, IDC_TEST_NAME, IDC_TEST_NAME, 0, 0xE0FFFF},
        {"white focus colour", 0xFFFFFF, 0, IDC_TEST_NAME, IDC_TEST_NAME, 0, kLibrary},
        {"invalid and focused", 0xFFFFFF, IDC_TEST_NAME, IDC_TEST_NAME, IDC_TEST_NAME, 0, kErrorBackColor},
        {"invalid, not focused", 0xE0FFFF, IDC_TEST_NAME, IDC_TEST_GROUP, IDC_TEST_NAME, 0, kLibrary},
        {"other control", 0xE0FFFF, 0, IDC_TEST_GROUP, IDC_TEST_NAME, 0, kLibrary},
        {"multi-line edit", 0xE0FFFF, IDC_TEST_MEMO, IDC_TEST_MEMO, IDC_TEST_MEMO, 0, kLibrary},
        {"design, focused", 0xE0FFFF, 0, IDC_TEST_NAME, IDC_TEST_NAME, 1, 0xFFFFFF, 0x0A0A0A},
        {"design, other", 0xE0FFFF, 0, IDC_TEST_GROUP, IDC_TEST_NAME, 1, 0xFFFFFF, 0x3C3C3C},
    };
    for (const Case& c : cases) {
        g_themeColors[63] = c.focusColor;
        g_themeSwitches[14] = c.design;
        CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
        Open(dlg, IDD_TEST_BASEDLG);
        // Set after opening, and before the focus is moved and the colour is asked for.
        dlg.m_nErrorCtrlId = c.errorId;
        ::SetFocus(dlg.GetDlgItem(c.focusId)->m_hWnd);
        MarkupCanvas canvas(10, 10);
        canvas.dc.SetBkColor(kSentinel);
        canvas.dc.SetTextColor(kSentinel);
        // askedId names the control about to be painted, which need not be the one that has the
        // focus.
        dlg.SendMessage(WM_CTLCOLOREDIT, WPARAM(canvas.dc.m_hDC), LPARAM(dlg.GetDlgItem(c.askedId)->m_hWnd));
        EXPECT_EQ(canvas.dc.GetBkColor(), c.expected) << c.name;
        if (c.text) {
            EXPECT_EQ(canvas.dc.GetTextColor(), c.text) << c.name;
        }
        dlg.DestroyWindow();
    }
}

// QRgb and COLORREF keep red and blue in opposite places, so the channels are taken apart and put
// together again. The COLORREF 0x804020 means red 0x20, green 0x40 and blue 0x80.
COLORREF Pixel(MarkupCanvas& canvas, int x, int y) {
    QRgb p = gdi::BitmapImage(HBITMAP(canvas.bitmap))->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The outer and inner colours differ, so every probe tells which area was painted there. Metro
// without white frames uses the inner colour throughout; the other two cases use it inside the
// frame alone.
TEST_F(NewDialogTest, BackgroundFollowsTheStyleAndTheFrames) {
    const COLORREF outer = 0xE8D8C8, inner = 0xFAFAFA;
    g_themeColors[3] = outer;
    g_themeColors[4] = inner;
    struct Case {
        const char* name;
        UINT id;
        int style, gradient;
        COLORREF cornerTop, inside, below; // below the bottom band's top (or the panel)
    } cases[] = {
        {"classic, layout frame", IDD_TEST_BASEDLG, 0, 0, outer, inner, outer},
        {"metro, no white frames", IDD_TEST_BASEDLG, 1, 0, inner, inner, inner},
        {"metro, white frame", IDD_TEST_CONVERT, 2, 0, outer, inner, outer},
    };
    for (const Case& c : cases) {
        g_themeSwitches[6] = c.style;
        g_themeSwitches[0] = c.gradient;
        CNewDialog dlg(c.id, &mainWnd);
        Open(dlg, c.id);
        CRect client;
        dlg.GetClientRect(&client);
        MarkupCanvas canvas(client.Width(), client.Height());
        // An empty rectangle stands for no clipping: the whole client area is painted.
        dlg.DrawBackground(&canvas.dc, RECT{});
        // Where there are panels the first one is probed, otherwise the layout frame. The probe
        // lies 20 pixels inside to stay clear of the edge.
        const RECT& area = dlg.m_frames.GetSize() ? dlg.m_frames.GetRect(0) : dlg.m_rcLayout;
        EXPECT_EQ(Pixel(canvas, 1, 1), c.cornerTop) << c.name;
        EXPECT_EQ(Pixel(canvas, area.left + 20, area.top + 20), c.inside) << c.name;
        EXPECT_EQ(Pixel(canvas, 1, client.bottom - 2), c.below) << c.name;
        dlg.DestroyWindow();
    }
}

TEST_F(NewDialogTest, ClassicBottomBandAndGradient) {
    g_themeSwitches[6] = 0;
    g_themeSwitches[0] = 1;
    g_themeColors[3] = 0x804020;
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    ASSERT_EQ(dlg.m_bGradient, 1); // kept: the template has a layout frame
    CRect client;
    dlg.GetClientRect(&client);
    MarkupCanvas canvas(client.Width(), client.Height());
    dlg.DrawBackground(&canvas.dc, RECT{});
    // The top row still has the theme colour. Its red is just 0x20, so a red above 0xF0 at the
    // bottom can only come from the run towards white.
    EXPECT_EQ(Pixel(canvas, 1, 0), 0x804020u);
    const COLORREF low = Pixel(canvas, 1, client.bottom - 1);
    EXPECT_GT(GetRValue(low), 0xF0); // white towards the bottom
    EXPECT_GT(GetBValue(low), 0xF0);

    // Without the layout frame the band is painted: light grey below a line.
    dlg.m_rcLayout = RECT{};
    // Blackened first, so that nothing left from the gradient can pass for the new painting.
    canvas.dc.FillSolidRect(0, 0, canvas.width, canvas.height, 0);
    dlg.DrawBackground(&canvas.dc, RECT{});
    // The first row of the band is the line; three rows further down the grey has begun.
    EXPECT_EQ(Pixel(canvas, 1, dlg.m_rcBottomBand.top), 0xDFDFDFu);
    EXPECT_EQ(Pixel(canvas, 1, dlg.m_rcBottomBand.top + 3), 0xF0F0F0u);
    EXPECT_EQ(Pixel(canvas, 1, 1), dlg.m_crFrameBack);

    // A clip rectangle leaves everything else alone.
    canvas.dc.FillSolidRect(0, 0, canvas.width, canvas.height, 0);
    dlg.DrawBackground(&canvas.dc, RECT{0, 0, 10, 10});
    EXPECT_EQ(Pixel(canvas, 5, 5), dlg.m_crFrameBack);
    // Still the black from the fill, since the point lies outside the 10 by 10 clip.
    EXPECT_EQ(Pixel(canvas, 20, 20), 0u);
}

// Accepts one code and hands every other to the base class, which passes it on to the dialogs this
// one owns. The counter shows whether the dialog was asked at all.
class RoutingDialog : public CNewDialog {
public:
    RoutingDialog(CWnd* parent, int handles) : CNewDialog(IDD_TEST_BASEDLG, parent), m_handles(handles) {}
    bool RouteToOwnedDialogs(int code, XJsonValue* data) override {
        ++m_calls;
        return code == m_handles || CNewDialog::RouteToOwnedDialogs(code, data);
    }
    int m_handles, m_calls = 0;
};

TEST_F(NewDialogTest, FrameNotificationsReachVisibleOwnedDialogs) {
    CNewDialog top(IDD_TEST_BASEDLG, &mainWnd);
    Open(top, IDD_TEST_BASEDLG);
    EXPECT_FALSE(top.RouteToOwnedDialogs(7, nullptr)); // nobody owned

    // Owners are declared before the dialogs they own. Locals are destroyed in reverse, so the
    // grandchild goes before its owner.
    RoutingDialog hidden(&top, 7), shown(&top, 8), grandchild(&shown, 9);
    // Created but never shown, which makes it the invisible one.
    ASSERT_TRUE(hidden.Create(IDD_TEST_BASEDLG, &top));
    Open(shown, IDD_TEST_BASEDLG);
    ASSERT_TRUE(grandchild.Create(IDD_TEST_BASEDLG, &shown));
    grandchild.ShowWindow(SW_SHOW);

    EXPECT_FALSE(top.RouteToOwnedDialogs(7, nullptr)); // only the invisible one knows 7
    // An invisible dialog is not even asked; its answer is not merely ignored.
    EXPECT_EQ(hidden.m_calls, 0);
    EXPECT_TRUE(top.RouteToOwnedDialogs(8, nullptr));
    // The shown dialog does not accept 9, so its base class carries the code down to the
    // grandchild.
    EXPECT_TRUE(top.RouteToOwnedDialogs(9, nullptr)); // passed down through the owned dialog
    // More than zero rather than exactly one, because the code 7 that nobody accepted went down
    // the same way.
    EXPECT_GT(grandchild.m_calls, 0);
}

} // namespace

namespace {

const DWORD kChild = WS_CHILD | WS_VISIBLE;
// A template built in memory whose help line brings a text of its own after the "<help>" prefix.
// The other tests use a template where that text is left to the focused field.
const platform::res::DialogItem kFixedHelpItems[] = {
    {"Edit", "", 0, IDC_TEST_NAME, kChild | WS_TABSTOP | WS_BORDER, 0, 5, 5, 80, 12, 0},
    {"Static", "Hinweis", 0, -1, kChild | SS_OWNERDRAW, 0, 5, 25, 60, 8, 0},
    {"Button", "<help>Feste Hilfe", 0, int(IDC_HELPLINE), kChild | BS_OWNERDRAW, 0, 100, 5, 60, 60, 0},
};
// Refers to the item array and takes its length from it, so a new item needs no second change
// here.
const platform::res::DialogTemplate kFixedHelp = {9201,
                                                  true,
                                                  DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION,
                                                  0,
                                                  10,
                                                  10,
                                                  170,
                                                  80,
                                                  "Hilfe",
                                                  "",
                                                  0,
                                                  9,
                                                  400,
                                                  false,
                                                  0,
                                                  "Segoe UI",
                                                  kFixedHelpItems,
                                                  int(std::size(kFixedHelpItems))};

TEST_F(NewDialogTest, AHelpLineWithItsOwnTextKeepsIt) {
    // No resource id, because the template is handed over directly by CreateIndirect.
    CNewDialog dlg(0, &mainWnd);
    ASSERT_TRUE(dlg.CreateIndirect(&kFixedHelp, &mainWnd));
    EXPECT_EQ(dlg.m_bFixedHelpText, 1);
    // The prefix is a marker and must not show up in the visible text.
    EXPECT_EQ(ItemText(dlg, IDC_HELPLINE), "Feste Hilfe");
    // The same notification that changes the help line in the test with the ordinary template;
    // here it must have no effect.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_NAME, EN_SETFOCUS),
                    LPARAM(dlg.GetDlgItem(IDC_TEST_NAME)->m_hWnd));
    EXPECT_EQ(ItemText(dlg, IDC_HELPLINE), "Feste Hilfe");
}

TEST_F(NewDialogTest, PolishGetsTheUserInterfaceFontWithItsCharacterSet) {
    SetCurrentLanguage(6);
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    // An ASSERT, since reading the LOGFONT below makes sense only if the dialog has created a
    // font.
    ASSERT_TRUE(dlg.m_font.GetSafeHandle());
    LOGFONT lf{};
    dlg.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfCharSet, EASTEUROPE_CHARSET);
    EXPECT_EQ(dlg.GetFontHandle(), HFONT(dlg.m_font));
    // The children share the dialog's font handle instead of getting copies, so the font has to
    // last as long as they use it.
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_LABEL)->GetFontHandle(), HFONT(dlg.m_font));
}

// An owner-drawn static fills its area with the colour of the place where it stands. Outside the
// frames with a gradient there is no single colour to match, so it must leave its background
// alone.
TEST_F(NewDialogTest, OwnerDrawnStaticsTakeTheColoursOfWhereTheyStand) {
    g_themeColors[3] = 0xE0D0C0; // outside
    g_themeColors[4] = 0xFCFCFC; // inside the layout frame
    // A colour that neither area uses, filled in beforehand, so an unpainted background can be
    // told from a painted one.
    const COLORREF kUntouched = 0x00FF00;
    struct Case {
        int id;
        int gradient;
        COLORREF back;
    } cases[] = {
        {IDC_TEST_LABEL, 0, 0xFCFCFC},
        {IDC_TEST_OUTSIDE, 0, 0xE0D0C0},
        {IDC_TEST_OUTSIDE, 1, kUntouched},
        {IDC_TEST_LABEL, 1, 0xFCFCFC}, // the gradient shows through outside the frames only
    };
    CNewDialog dlg(IDD_TEST_BASEDLG, &mainWnd);
    Open(dlg, IDD_TEST_BASEDLG);
    for (const Case& c : cases) {
        // Changed on the open dialog, so a single window serves all cases; the flag is read when
        // the item is drawn.
        dlg.m_bGradient = c.gradient;
        CWnd* item = dlg.GetDlgItem(c.id);
        // The mask strips the other style bits, which share the value with the static's type.
        EXPECT_EQ(item->GetStyle() & SS_TYPEMASK, DWORD(SS_OWNERDRAW));
        CRect r;
        item->GetClientRect(&r);
        MarkupCanvas canvas(r.Width(), r.Height());
        canvas.dc.FillSolidRect(&r, kUntouched);
        DRAWITEMSTRUCT dis{ODT_STATIC, UINT(c.id), 0, ODA_DRAWENTIRE, 0, item->m_hWnd, canvas.dc.m_hDC, r, 0};
        dlg.SendMessage(WM_DRAWITEM, WPARAM(c.id), LPARAM(&dis));
        // The lower right corner is probed to keep clear of the caption, which starts at the left.
        EXPECT_EQ(Pixel(canvas, r.right - 1, r.bottom - 1), c.back) << c.id << "/" << c.gradient;
    }
}

} // namespace

namespace {

// Yields 0 for a missing bitmap or a failed query, so a picture that was not loaded fails the
// comparison instead of giving a random height.
int BitmapHeight(HBITMAP bitmap) {
    BITMAP info{};
    return bitmap && ::GetObject(bitmap, sizeof info, &info) ? int(info.bmHeight) : 0;
}

TEST_F(NewDialogTest, PicturesGrowWithTheResolutionAbove100Dpi) {
    HBITMAP original = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CHECKS));
    const int height = BitmapHeight(original);
    ::DeleteObject(original);
    // With a height of 0 the comparisons below would hold even if no picture were there.
    ASSERT_GT(height, 0);
    for (int dpi : {96, 144}) {
        // Set before the dialog is created, because its pictures are sized while it opens.
        platform::SetScreenDpiForTest(dpi);
        CNewDialog dlg(IDD_DEMO, &mainWnd);
        Open(dlg, IDD_DEMO);
        // The control hands out the handle of the bitmap it is showing, so the test only borrows
        // it and does not delete it.
        HBITMAP shown = reinterpret_cast<HBITMAP>(
            dlg.SendDlgItemMessage(IDC_DEMO_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
        // At 96 the height stays as it is; at 144 it grows by half, so 16 rows would become 24.
        EXPECT_EQ(BitmapHeight(shown), height * dpi / 96) << dpi;
        dlg.DestroyWindow();
    }
    platform::SetScreenDpiForTest(0);
}

} // namespace
