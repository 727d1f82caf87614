// The side bar's command groups: records built from a menu resource, the colours and fonts of
// the records and group boxes (recording DC), mouse input through Qt events (hover, posted
// commands, the hook's leave message), command-state updates through the command routing, and
// a picture of the control for people to look at ("sidebar_groups.png" in the build folder).
#include "../../resources/resource.h"
#include "recorded.h"
#include "tests/resources/testresource.h"
#include "ui/groupctrl2.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives CGroupCtrl2 in two ways: attached to an owner-drawn button inside a parent window, or
// unattached with a hand-made record drawn into a RecordingCanvas. Drawing checks work on the
// recorded calls as strings, which Fills and DrawnTexts reduce to comparable rectangles, colours
// and fonts. Input checks aim at points that CenterOf takes from the layout, pump the queue, and
// then read the control's state and a MessageLog. The command images and theme tables are global,
// so a change to them must be undone before the next test. In tests on IDR_TEST_GROUPS, records 0,
// 7 and 12 are the headings.
constexpr int kGroupId = 500;

// The fills of a recorded drawing: "l,t,r,b=0xCOLOR" for each opaque ExtTextOut.
std::vector<std::string> Fills(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    std::string color;
    for (const std::string& c : calls) {
        // The colour stays in force until the next SetBkColor, so several fills in a row can share
        // it. "SetBkColor(" is 11 characters long and a colour such as 0xFFFFFF takes 8, hence the
        // two numbers.
        if (c.rfind("SetBkColor(", 0) == 0) color = c.substr(11, 8);
        // 0x2 is ETO_OPAQUE, the flag that makes ExtTextOut fill its rectangle. The prefix is 19
        // characters long, so the rest starts with the rectangle's left edge.
        if (c.rfind("ExtTextOut(0,0,0x2,", 0) == 0) {
            std::string rect = c.substr(19);
            rect = rect.substr(0, rect.rfind(',')); // drop the empty text
            out.push_back(rect + "=" + color);
        }
    }
    return out;
}

class GroupCtrlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // SetCommandImage writes to a global table, so each test starts by copying it; TearDown
        // puts the copy back.
        std::copy(g_commandImages, g_commandImages + kCommandImageSlots, savedImages);
        button = Child("Button", "<group>", BS_OWNERDRAW, {10, 10, 210, 40}, kGroupId);
        // A fatal failure here skips the test body but still runs TearDown, which therefore has to
        // cope with a control that was never attached.
        ASSERT_TRUE(groups.Attach(kGroupId, &parent));
    }
    void TearDown() override {
        // The handle is tested because a test may already have destroyed the control, as the hover
        // test does.
        if (groups.m_hWnd) groups.DestroyWindow();
        std::copy(savedImages, savedImages + kCommandImageSlots, g_commandImages);
        WindowTest::TearDown();
    }
    CRect ChildRect() const {
        CRect r;
        ::GetWindowRect(button, &r);
        // GetWindowRect answers in screen coordinates; in the parent's client coordinates the
        // result can be compared with the {10, 10, 210, 40} the button was created with.
        parent.ScreenToClient(&r);
        return r;
    }
    // Lays the records out first, so the point is right even if nothing has been painted since the
    // last load. The result is in the control's client coordinates, which is what MoveTo, Press
    // and Release are given together with the button. The index must be that of an existing
    // record.
    POINT CenterOf(int index) {
        CRect client;
        groups.GetClientRect(&client);
        groups.Layout(client);
        return CRect(groups.GetRecord(index)->m_rect).CenterPoint();
    }
    // Keeps only commands that went through the message queue; one sent directly to the parent is
    // not counted. Callers pump first so that the posted ones have arrived.
    std::vector<RecordedMessage> PostedCommands(const MessageLog& log) const {
        std::vector<RecordedMessage> out;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            if (m.kind == platform::win::MessageKind::Posted) out.push_back(m);
        return out;
    }
    CommandImageSlot savedImages[kCommandImageSlots];
    HWND button = nullptr;
    CGroupCtrl2 groups;
};

TEST_F(GroupCtrlTest, MenuPopupsBecomeHeadingsAndEntries) {
    // Only this command gets an image before the load, so record 3 is expected to carry index 3
    // and the other fifteen -1.
    SetCommandImage(32817, 3);
    ASSERT_TRUE(groups.LoadFromMenu(IDR_TEST_GROUPS, 0));
    // The top-level command, the separator and the nested popup are left out.
    struct Row {
        const char* text;
        UINT id;
    } rows[] = {{"Programm", 0},       {"Offen", 32781},         {"F\xE4llig", 32923},
                {"Rechnungen", 32817}, {"Suchen", 32822},        {"Firmenliste", 32811},
                {"Firmen", 32824},     {"Auswertung", 0},        {"Statistik", 32791},
                {"Bericht", 32930},    {"Journal", 32790},       {"Zahlungen", 32820},
                {"Optionen", 0},       {"Einstellungen", 32773}, {"Schriftgr\xF6sse anpassen", 33002},
                {"Handbuch", 32996}};
    ASSERT_EQ(groups.GetRecordCount(), 16);
    for (int i = 0; i < 16; ++i) {
        const CGroupItem& r = *groups.GetRecord(i);
        EXPECT_STREQ(r.m_text, rows[i].text) << i;
        EXPECT_EQ(r.m_commandId, rows[i].id) << i;
        // With colour 0 the entries carry 0, while headings, known by their command id 0, carry
        // -1.
        EXPECT_EQ(r.m_colorIndex, rows[i].id ? 0 : -1) << i;
        EXPECT_EQ(r.m_imageIndex, rows[i].id == 32817 ? 3 : -1) << i;
    }
    // Sixteen records are 3 headings and 6 + 4 + 3 = 13 entries, with 2 pixels above and 5 below.
    // Without records only 2 + 5 = 7 is left, the height expected after the failed load at the
    // end.
    int expected = 2 + 3 * groups.m_headingHeight + 13 * groups.m_entryHeight + 5;
    EXPECT_EQ(groups.GetHeight(), expected);
    // The control keeps its place and width and takes the height.
    EXPECT_EQ(ChildRect(), CRect(10, 10, 210, 10 + expected));
    // The compact flag must not change the height.
    groups.m_compact = 1;
    EXPECT_EQ(groups.GetHeight(), expected);

    // A negative colour numbers the groups, the seventh colour serving all further groups.
    ASSERT_TRUE(groups.LoadFromMenu(IDR_TEST_NINEGROUPS, -1));
    std::vector<int> colors;
    // Headings are passed over by their command id 0. Nine entries remain, one for each group, so
    // group 3 shows as 3 while groups 8 and 9 both show as 7.
    for (int i = 0; i < groups.GetRecordCount(); ++i)
        if (groups.GetRecord(i)->m_commandId) colors.push_back(groups.GetRecord(i)->m_colorIndex);
    EXPECT_EQ(colors, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7, 7}));

    // A missing menu leaves an empty control of height 7.
    groups.m_hot = 3;
    EXPECT_FALSE(groups.LoadFromMenu(1899, 0));
    EXPECT_EQ(groups.GetRecordCount(), 0);
    EXPECT_EQ(groups.m_hot, -1);
    EXPECT_EQ(ChildRect().Height(), 7);
}

TEST(GroupCtrlDrawing, RecordColoursFontsAndTags) {
    // Each row gives a record's state and the look expected of it. Colours are COLORREF values,
    // with blue in the high byte and red in the low one. Colour indices 0 and -1 both fill white
    // when not hot. Hovering replaces the colour of a tag but not its weight: the red bold text
    // goes from 0x000ACD to 0x141414 and stays at 700. A disabled record is drawn in grey 0xA0A0A0
    // and keeps its normal fill even when hot.
    struct Case {
        const char* text;
        int colorIndex;
        int enabled;
        bool hot;
        const char* fill;
        const char* color;
        const char* shown;
        // Compared only as bold or not bold, so 400 here means any weight other than FW_BOLD.
        int weight;
    } cases[] = {
        {"Offen", 0, 1, false, "0xFFFFFF", "0x141414", "Offen", 400},
        {"Offen", 0, 1, true, "0xE4C2AB", "0x141414", "Offen", 400},
        {"Offen", 1, 1, true, "0xFFE0D6", "0x141414", "Offen", 400},
        {"Offen", 6, 1, true, "0xE4C2AB", "0x141414", "Offen", 400},
        {"Offen", 1, 1, false, "0xFFF4EA", "0x141414", "Offen", 400},
        {"Offen", -1, 1, false, "0xFFFFFF", "0x141414", "Offen", 400},
        {"<b>Neue Rechnung<red>", 0, 1, false, "0xFFFFFF", "0x000ACD", "Neue Rechnung", 700},
        {"<b>Neue Rechnung<red>", 0, 1, true, "0xE4C2AB", "0x141414", "Neue Rechnung", 700},
        {"<green>Gezahlt<green>", 2, 1, false, "0xF4FFEA", "0x006400", "Gezahlt", 400},
        {"Gesperrt", 0, 0, false, "0xFFFFFF", "0xA0A0A0", "Gesperrt", 400},
        {"Gesperrt", 1, 0, true, "0xFFF4EA", "0xA0A0A0", "Gesperrt", 400}, // hot but no hover look
    };
    for (const Case& c : cases) {
        CGroupCtrl2 groups;
        auto record = std::make_unique<CGroupItem>();
        record->m_text = c.text;
        // Any id other than 0 makes the record an entry; 0 would mark it as a heading.
        record->m_commandId = 32781;
        record->m_colorIndex = c.colorIndex;
        record->m_enabled = c.enabled;
        record->m_rect = {5, 40, 195, 68};
        groups.m_records.push_back(std::move(record));
        groups.m_hot = c.hot ? 0 : -1;
        RecordingCanvas canvas(200, 100);
        groups.DrawRecord(canvas.dc, 0);
        std::vector<std::string> calls = canvas.Calls();
        // The fill leaves one pixel row free at the top and bottom: a record from 40 to 68 is
        // filled from 41 to 67. Comparing the whole vector also proves that there is exactly one
        // fill.
        EXPECT_EQ(Fills(calls), std::vector<std::string>{std::string("5,41,195,67=") + c.fill}) << c.text;
        std::vector<DrawnText> texts = DrawnTexts(calls);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        // The quotes belong to the searched text, so a tag left at either end of the drawn string
        // would make the search fail.
        EXPECT_NE(texts[0].call.find(std::string("\"") + c.shown + "\""), std::string::npos) << texts[0].call;
        EXPECT_EQ(texts[0].color, c.color) << c.text;
        EXPECT_EQ(texts[0].weight == FW_BOLD, c.weight == FW_BOLD) << c.text;
    }
}

TEST(GroupCtrlDrawing, LongTextsShrinkOnePointOnlyAbove8Points) {
    const char* longText = "Eine sehr lange Beschriftung, die nicht passt";
    struct Case {
        // In tenths of a point: 100 is drawn as 10 points.
        int fontSize;
        const char* text;
        int points; // the size drawn
    } cases[] = {
        {100, "Offen", 10},
        {100, longText, 9},
        {90, longText, 8},
        {80, longText, 8},
    };
    for (const Case& c : cases) {
        CGroupCtrl2 groups;
        groups.m_fontSize = c.fontSize;
        auto record = std::make_unique<CGroupItem>();
        record->m_text = c.text;
        record->m_commandId = 1;
        // The record is 120 pixels wide, enough for "Offen" but far too narrow for the long text
        // at 9 points as well. The 100 case thus shows a single step down, not a search for a size
        // that fits.
        record->m_rect = {5, 0, 125, 28};
        groups.m_records.push_back(std::move(record));
        RecordingCanvas canvas(200, 40);
        groups.DrawRecord(canvas.dc, 0);
        std::vector<DrawnText> texts = DrawnTexts(canvas.Calls());
        ASSERT_EQ(texts.size(), 1u);
        // Character heights are negative pixels at 96 dpi, and MulDiv rounds to the nearest: 10
        // points give -13, 9 give -12 and 8 give -11.
        EXPECT_EQ(texts[0].height, -MulDiv(c.points, 96, 72)) << c.fontSize << " " << c.text;
    }
}

TEST_F(GroupCtrlTest, GroupBoxesFollowTheGroupColours) {
    groups.LoadFromMenu(IDR_TEST_GROUPS, -1);
    CRect client;
    groups.GetClientRect(&client);
    RecordingCanvas canvas(client.Width(), client.Height());
    groups.Paint(canvas.dc, client);
    std::vector<std::string> calls = canvas.Calls();
    // Each box: the heading's bottom - 3 to its bottom + 3 + its entries; group k's marker frame
    // and palette fill.
    std::vector<std::string> boxes;
    // The pen and brush selected last are remembered, so each RoundRect is listed with the two
    // that were in force when it was drawn, whatever calls lie between.
    std::string pen, brush;
    for (const std::string& c : calls) {
        if (c.rfind("SelectPen(", 0) == 0) pen = c;
        if (c.rfind("SelectBrush(", 0) == 0) brush = c;
        if (c.rfind("RoundRect(", 0) == 0) boxes.push_back(c + " " + pen + " " + brush);
    }
    int eh = groups.m_entryHeight;
    // Records 0, 7 and 12 are the headings, so their groups hold 7 - 0 - 1 = 6, 12 - 7 - 1 = 4 and
    // 16 - 12 - 1 = 3 entries, the factors of eh in the boxes below.
    int y1 = groups.GetRecord(0)->m_rect.bottom, y2 = groups.GetRecord(7)->m_rect.bottom,
        y3 = groups.GetRecord(12)->m_rect.bottom;
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         Format("RoundRect(0,%d,200,%d,5,5) SelectPen(0,1,0xFFCCAA) SelectBrush(0,0xFFF4EA)",
                                y1 - 3, y1 + 3 + 6 * eh),
                         Format("RoundRect(0,%d,200,%d,5,5) SelectPen(0,1,0xCCFFC2) SelectBrush(0,0xF4FFEA)",
                                y2 - 3, y2 + 3 + 4 * eh),
                         Format("RoundRect(0,%d,200,%d,5,5) SelectPen(0,1,0xAAF5F5) SelectBrush(0,0xEAFFFF)",
                                y3 - 3, y3 + 3 + 3 * eh)}));
    // Headings are drawn right-aligned at the bottom in the heading colour, one point larger.
    std::vector<DrawnText> texts = DrawnTexts(calls);
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[0].call.find("\"Programm\""), 9u);
    EXPECT_NE(texts[0].call.find(Format("0x%X", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX)),
              std::string::npos);
    EXPECT_EQ(texts[0].color, Format("0x%06X", GetThemeColor(67)));
    EXPECT_LT(texts[0].height, texts[1].height); // negative heights: the heading is larger

    // Colour 0 in the flat style: white bands between grey lines along the top and bottom edges.
    groups.LoadFromMenu(IDR_TEST_GROUPS, 0);
    groups.m_flatStyle = 1;
    // Drops the calls of the first painting; its rounded boxes would otherwise be found by the
    // check that the flat style draws none.
    canvas.Clear();
    groups.Paint(canvas.dc, client);
    calls = canvas.Calls();
    EXPECT_TRUE(canvas.Calls("RoundRect(").empty());
    // One grey pen for each of the three groups, and two lines drawn with it, which makes six.
    EXPECT_EQ(canvas.Calls("SelectPen(0,1,0xDCDCDC)").size(), 3u);
    EXPECT_EQ(canvas.Calls("LineTo(").size(), 6u);
    std::vector<std::string> fills = Fills(calls);
    // The band covers the same height as the rounded box of the first group. The values y1 and eh
    // from the earlier load still serve, as the same menu is loaded and only the colour differs.
    EXPECT_NE(std::find(fills.begin(), fills.end(), Format("0,%d,200,%d=0xFFFFFF", y1 - 3, y1 + 3 + 6 * eh)),
              fills.end());
}

// The two other painters: every record filled (the hot entry in the hover fill), no group
// boxes, the four image lists from the dark strip; the large style's headings larger than its
// entries, the alternative style's records all of the heading height and its headings a line.
TEST_F(GroupCtrlTest, TheLargeAndTheAlternativeStylePaintEveryRecord) {
    // The program's dark strip (the theme is put back after the test).
    SetThemeLook(ThemeLook::MetroVariant);
    SetThemeValue(ThemeValue::CommandsDark1, IDB_COMMANDS_DARK1);
    SetThemeValue(ThemeValue::CommandsDark2, IDB_COMMANDS_DARK2);
    for (const bool alternative : {false, true}) {
        SCOPED_TRACE(alternative ? "alternative style" : "large style");
        ASSERT_TRUE(groups.LoadFromMenu(IDR_TEST_GROUPS, 0));
        // Both flags are written in each pass, so the second pass also switches off the style of
        // the first.
        groups.m_largeStyle = alternative ? 0 : 1;
        groups.m_altStyle = alternative ? 1 : 0;
        // Record 1 is "Offen", the first entry; the fill and text colour checks below expect the
        // hover colours there.
        groups.m_hot = 1;
        CRect client;
        groups.GetClientRect(&client);
        RecordingCanvas canvas(client.Width(), client.Height());
        groups.Paint(canvas.dc, client);
        const std::vector<std::string> calls = canvas.Calls();
        EXPECT_TRUE(canvas.Calls("RoundRect(").empty());
        for (CNewImageList* list :
             {&groups.m_images, &groups.m_compactImages, &groups.m_hoverImages, &groups.m_compactHoverImages})
            EXPECT_GT(list->GetImageCount(), 0);

        const std::vector<std::string> fills = Fills(calls);
        for (int i = 0; i < groups.GetRecordCount(); ++i) {
            const CRect r(groups.GetRecord(i)->m_rect);
            if (alternative) {
                EXPECT_EQ(r.Height(), groups.m_headingHeight) << i;
            }
            if (alternative && groups.GetRecord(i)->m_commandId == 0) continue; // a line, below
            // These painters fill the record's whole rectangle, without the free pixel row that
            // DrawRecord leaves at the top and bottom.
            const std::string fill =
                Format("%d,%d,%d,%d=0x%06X", int(r.left), int(r.top), int(r.right), int(r.bottom),
                       unsigned(i == 1 ? groups.m_hoverColor : groups.m_backColor));
            EXPECT_NE(std::find(fills.begin(), fills.end(), fill), fills.end()) << fill;
        }

        const std::vector<DrawnText> texts = DrawnTexts(calls);
        const CRect heading(groups.GetRecord(0)->m_rect), entry(groups.GetRecord(1)->m_rect);
        const int iconSize = groups.m_iconSize;
        // Both sums come to the icon size plus 15: with an icon of 24 pixels, the text would start
        // 39 pixels right of the record's left edge.
        const int textStart = alternative ? entry.left + iconSize + 15 : entry.left + 10 + iconSize + 5;
        ASSERT_FALSE(texts.empty());
        if (alternative) {
            // The heading is a line across its middle in the background shaded by 50, not a text.
            EXPECT_EQ(texts.size(), size_t(groups.GetRecordCount() - 3));
            EXPECT_EQ(texts[0].call.find("\"Offen\","), 9u);
            EXPECT_FALSE(
                canvas.Calls(Format("SelectPen(0,1,0x%06X)", unsigned(ShadeByLuminance(0xFFFFFF, 50))))
                    .empty());
            const int middle = (heading.top + heading.bottom) / 2;
            EXPECT_FALSE(canvas.Calls(Format("MoveTo(%d,%d)", textStart, middle)).empty());
            EXPECT_FALSE(canvas.Calls(Format("LineTo(%d,%d)", int(heading.right), middle)).empty());
        } else {
            EXPECT_EQ(texts.size(), size_t(groups.GetRecordCount()));
            EXPECT_EQ(texts[0].call.find("\"Programm\","), 9u);
            EXPECT_LT(texts[0].height, texts[1].height); // negative heights: 13 pt against 11 pt
            EXPECT_EQ(texts[0].color, Format("0x%06X", unsigned(groups.m_headingTextColor)));
            EXPECT_EQ(texts[1].color, Format("0x%06X", unsigned(groups.m_hoverTextColor)));
        }
        // Both indices lead to record 1: its text is the first where headings are lines, and the
        // second where the heading's text comes before it.
        EXPECT_NE(texts[alternative ? 0 : 1].call.find(Format("\",%d,%d,", textStart, int(entry.top))),
                  std::string::npos)
            << texts[alternative ? 0 : 1].call;
    }
}

TEST_F(GroupCtrlTest, HoverClicksAndLeavingThroughTheHook) {
    groups.LoadFromMenu(IDR_TEST_GROUPS, 0);
    // Record 2 is used to show that a disabled entry still becomes hot but posts nothing when
    // clicked.
    groups.GetRecord(2)->m_enabled = 0;
    // With this field set, a click posts the control's own id, 500, in place of the record's
    // command 32817.
    groups.GetRecord(3)->m_postControlId = 1;
    // Works off the messages left over from loading before the log starts.
    Pump();
    MessageLog log;
    MoveTo(button, CenterOf(1));
    Pump();
    EXPECT_EQ(groups.m_hot, 1);
    MoveTo(button, CenterOf(0)); // a heading is never hot
    EXPECT_EQ(groups.m_hot, -1);

    struct Case {
        int record;
        int hot;
        WPARAM posted; // 0 = nothing
    } cases[] = {{1, 1, 32781}, {2, 2, 0}, {0, -1, 0}, {3, 3, WPARAM(kGroupId)}, {8, 8, 32791}};
    for (const Case& c : cases) {
        // The log runs through the whole test, so it is emptied to let each case count only its
        // own commands.
        log.rows.clear();
        Press(button, CenterOf(c.record));
        Release(button, CenterOf(c.record));
        Pump();
        EXPECT_EQ(groups.m_hot, c.hot) << c.record;
        std::vector<RecordedMessage> posted = PostedCommands(log);
        if (c.posted == 0) {
            EXPECT_TRUE(posted.empty()) << c.record;
        } else {
            ASSERT_EQ(posted.size(), 1u) << c.record;
            // The whole wParam is compared, so its high word, the notification code, must be 0.
            // The lParam is 0 too, where a button's own notification would carry its window
            // handle.
            EXPECT_EQ(posted[0].wParam, c.posted);
            EXPECT_EQ(posted[0].lParam, 0);
        }
    }

    // Leaving the control straight from an entry: the hook's message clears the hot entry.
    MoveTo(button, CenterOf(4));
    Pump();
    ASSERT_EQ(groups.m_hot, 4);
    // The control ends at x = 210, so 300 lies outside it. The control itself gets no Qt move from
    // there; the hook posts the leave message, and the hot index changes only once that has been
    // pumped.
    MoveTo(parent.m_hWnd, {300, 20});
    Pump();
    EXPECT_EQ(groups.m_hot, -1);
    groups.DestroyWindow();
    // Destroying the control must also take it out of the hook's list, or the hook would keep a
    // dead window handle.
    EXPECT_TRUE(GetMouseHookWnds().empty());
}

// Stands in for the program's command routing. It handles two of the menu's commands and counts
// each call, which shows both which entries are asked about and whether an update took place at
// all.
class UpdateTarget : public CCmdTarget {
public:
    int asked = 0;
    BOOL enableInvoices = FALSE;
    // Also sets a check mark and another text, to show that the control takes over only the
    // enabled state.
    void OnUpdateInvoices(CCmdUI* ui) {
        ++asked;
        ui->Enable(enableInvoices);
        ui->SetCheck(1);
        ui->SetText("Anders");
    }
    void OnUpdateOpen(CCmdUI* ui) {
        ++asked;
        ui->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdateTarget, CCmdTarget)
ON_UPDATE_COMMAND_UI(32817, OnUpdateInvoices)
ON_UPDATE_COMMAND_UI(32781, OnUpdateOpen)
END_MESSAGE_MAP()

TEST_F(GroupCtrlTest, CommandStatesFollowTheUpdateHandlers) {
    groups.LoadFromMenu(IDR_TEST_GROUPS, 0);
    // Any painting still due from the load is done here, so that the counts below hold only what
    // OnUpdateCmdUI causes.
    Pump();
    UpdateTarget target;
    auto paints = [&](const MessageLog& log) { return log.Of(button, {WM_PAINT}).size(); };
    {
        MessageLog log;
        groups.OnUpdateCmdUI(&target);
        // Of the thirteen entries only 32817 and 32781 have a handler, so one round makes two
        // calls.
        EXPECT_EQ(target.asked, 2);
        EXPECT_EQ(groups.GetRecord(3)->m_enabled, 0);
        EXPECT_STREQ(groups.GetRecord(3)->m_text, "Rechnungen"); // text and check leave it alone
        EXPECT_EQ(groups.GetRecord(1)->m_enabled, 1);
        EXPECT_EQ(groups.GetRecord(8)->m_enabled, 1); // no handler: unchanged
        // Counted without pumping, so the repaint must have happened before OnUpdateCmdUI
        // returned.
        EXPECT_EQ(paints(log), 1u);
    }
    {
        MessageLog log; // nothing changed: no repaint
        groups.OnUpdateCmdUI(&target);
        EXPECT_EQ(paints(log), 0u);
    }
    // With m_update at 0 the call asks nobody: the count stays at the 2 + 2 = 4 of the first two
    // rounds, and record 3 stays disabled although its handler would now enable it.
    groups.m_update = 0;
    target.enableInvoices = TRUE;
    groups.OnUpdateCmdUI(&target);
    EXPECT_EQ(target.asked, 4);
    EXPECT_EQ(groups.GetRecord(3)->m_enabled, 0);
    groups.m_update = 1;
    groups.OnUpdateCmdUI(&target);
    EXPECT_EQ(groups.GetRecord(3)->m_enabled, 1);
}

TEST_F(GroupCtrlTest, Screenshot) {
    // InitThemeColors and the switch below overwrite global tables, so both are copied here and
    // written back once the picture has been taken.
    std::vector<COLORREF> savedColors(g_themeColors, g_themeColors + kThemeColorCount);
    std::vector<int> savedSwitches(g_themeSwitches, g_themeSwitches + kThemeSwitchCount);
    InitThemeColors();
    g_themeSwitches[6] = 2;
    ::SetWindowPos(parent.m_hWnd, nullptr, 0, 0, 460, 560, SWP_NOMOVE | SWP_NOZORDER);
    // Ids 32781 to 33080 get the images 0 to 11 in turn; 32817, for example, gets 36 % 12 = 0. The
    // fixture's TearDown restores the table.
    for (int i = 0; i < 300; ++i) SetCommandImage(UINT(32781 + i), i % 12);
    groups.LoadFromMenu(IDR_TEST_GROUPS, 0);
    groups.m_flatStyle = 1;
    groups.m_fontSize = 100;
    groups.GetRecord(2)->m_enabled = 0;
    groups.GetRecord(3)->m_text = "<b>Neue Rechnung<red>";
    HWND second = Child("Button", "", BS_OWNERDRAW, {230, 10, 430, 40}, kGroupId + 1);
    CGroupCtrl2 colored;
    ASSERT_TRUE(colored.Attach(kGroupId + 1, &parent));
    colored.LoadFromMenu(IDR_TEST_GROUPS, -1);
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    groups.m_hot = 5; // the pointer can light only one of the two
    MoveTo(second, CRect(colored.GetRecord(1)->m_rect).CenterPoint());
    Pump();
    QImage image = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    EXPECT_TRUE(image.save("sidebar_groups.png"));
    std::copy(savedColors.begin(), savedColors.end(), g_themeColors);
    std::copy(savedSwitches.begin(), savedSwitches.end(), g_themeSwitches);
    // The hot entries show their hover fills, the coloured group its palette fill (a point near
    // the record's top right corner, clear of text and icon).
    auto probe = [&](int left, const CGroupItem* r) {
        // The record's rectangle is relative to its control, so the control's position is added:
        // the left edge is passed in, and the top is 10 for both.
        return image.pixel(left + r->m_rect.right - 10, 10 + r->m_rect.top + 3);
    };
    // qRgb takes red first, so the COLORREF 0xE4C2AB from the drawing cases appears here as AB,
    // C2, E4.
    EXPECT_EQ(probe(10, groups.GetRecord(5)), qRgb(0xAB, 0xC2, 0xE4));
    EXPECT_EQ(probe(230, colored.GetRecord(1)), qRgb(0xD6, 0xE0, 0xFF));
    // Record 2 is in the same group but not hot, so it shows the plain fill of colour 1, 0xFFF4EA.
    EXPECT_EQ(probe(230, colored.GetRecord(2)), qRgb(0xEA, 0xF4, 0xFF));
}

} // namespace
