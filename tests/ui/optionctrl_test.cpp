// The option tiles: options from string entries, the two-column and one-column layouts with
// their link rectangles, equal rows, link clicks posting commands to the top-level window, the
// scroll range, and a picture for people to look at ("option_tiles.png" in the build folder).
#include "tests/resources/testresource.h"
#include "ui/optionctrl.h"
#include "ui/theme.h"
#include "window_fixture.h"

#include <QImage>
#include <string>

namespace {

constexpr int kTilesId = 530;
// The umlaut is a Latin-1 byte escape. The text is long enough to wrap in a tile, which the height
// comparisons and the scroll range below depend on.
const char* kLong = "Sichern Sie regelm\xE4ssig Ihre Daten auf ein externes Laufwerk, z.B. einen USB-Stick, "
                    "damit nach einem Defekt nichts verloren geht.";

class OptionCtrlTest : public WindowTest {
protected:
    // The button child has to exist first, because Attach is given only its id and the parent. The
    // tests never delete the returned object; m_autoDelete is set before attaching. The default
    // rectangle is 380 x 220, which gives two columns of about half that width.
    COptionCtrl* Make(RECT r = {10, 10, 390, 230}) {
        Child("Button", "<optionctrl>", BS_OWNERDRAW, r, kTilesId);
        auto* tiles = new COptionCtrl;
        tiles->m_autoDelete = 1;
        EXPECT_TRUE(tiles->Attach(kTilesId, &parent));
        return tiles;
    }
    // RDW_UPDATENOW paints before the call returns, so link rectangles and heights may be read
    // straight afterwards. Tests that add options or switch the layout call this first, as those
    // values would otherwise be out of date.
    static void Paint(COptionCtrl* tiles) {
        tiles->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }
    static POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Keeps just WM_COMMAND messages that were posted with a zero lParam, the form a menu command
    // has, and so leaves out notifications sent by controls. The whole wParam is returned in order
    // of arrival, so a set high word would fail the comparison too.
    std::vector<WPARAM> PostedCommands(const MessageLog& log) const {
        std::vector<WPARAM> out;
        for (const RecordedMessage& m : log.Of(parent.m_hWnd, {WM_COMMAND}))
            if (m.kind == platform::win::MessageKind::Posted && m.lParam == 0) out.push_back(m.wParam);
        return out;
    }
};

TEST_F(OptionCtrlTest, OptionsFromStringsAndFreeSlots) {
    COptionCtrl* tiles = Make();
    EXPECT_TRUE(tiles->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(tiles->AddItem(IDS_TEST_OPTION, 2, 33000), 0);
    EXPECT_STREQ(tiles->m_entries[0].title, "Datensicherung");
    EXPECT_STREQ(tiles->m_entries[0].link, "Daten jetzt sichern...");
    EXPECT_EQ(tiles->m_entries[0].command, 33000);
    EXPECT_EQ(tiles->AddItem(IDS_TEST_OPTION_SHORT, 0, 1), -1); // two parts only
    EXPECT_EQ(tiles->AddItem(1899, 0, 1), -1);                  // no such string
    // Starts at 1 because slot 0 is taken. The two refused AddItem calls must not have used up a
    // slot, or the first index here would be 3 instead of 1.
    for (int i = 1; i < COptionCtrl::kMaxOptions; ++i) EXPECT_EQ(tiles->AddOption("T", "x", "y", -1, i), i);
    EXPECT_EQ(tiles->AddOption("Zuviel", "x", "y", -1, 99), -1);
}

TEST_F(OptionCtrlTest, ColumnsLinksAndEqualRows) {
    COptionCtrl* tiles = Make();
    tiles->AddOption("Datensicherung", kLong, "Daten jetzt sichern...", -1, 1);
    tiles->AddOption("Regeln", "Kurz.", "Regeln bearbeiten", -1, 2);
    tiles->AddOption("Drei", "Kurz.", "Weiter", -1, 3);
    tiles->AddOption("Vier", "Kurz.", "Weiter", -1, 4);
    Paint(tiles);
    CRect client;
    tiles->GetClientRect(&client);
    // Links start at four thirds of the picture size, which leaves a third of it as a gap beside
    // the picture. With two columns, tiles 0 and 2 are on the left and tiles 1 and 3 on the right.
    const int picture = tiles->m_pictureSize * 4 / 3, half = client.Width() / 2;
    const OptionEntry* e = tiles->m_entries;
    EXPECT_EQ(e[0].linkRect.left, picture);
    EXPECT_GT(e[1].linkRect.left, half + picture); // the right column starts a gap after the middle
    EXPECT_EQ(e[2].linkRect.left, picture);
    EXPECT_LE(e[0].linkRect.right, half);
    EXPECT_GT(e[0].height, e[1].height); // the long text wraps
    // Each column stacks its own tiles: the link of tile 2 lies below tile 0, tile 3's below 1.
    EXPECT_GT(e[2].linkRect.top, e[0].height);
    // Tile 3 follows the short tile 1, so its link is already above the bottom of the long tile 0.
    // A layout by common rows would put it lower.
    EXPECT_LT(e[3].linkRect.top, e[0].height);

    tiles->m_equalRows = 1;
    // The switches are plain members, so m_render is set along with them to have the next paint
    // lay out the tiles again.
    tiles->m_render = 1;
    Paint(tiles);
    EXPECT_EQ(e[0].height, e[1].height);
    EXPECT_EQ(e[2].linkRect.top, e[3].linkRect.top); // both next tiles start at the same height

    // Equal rows stay switched on here, so the single column has to work together with that
    // setting.
    tiles->m_singleColumn = 1;
    tiles->m_render = 1;
    Paint(tiles);
    EXPECT_EQ(e[1].linkRect.left, picture);
    EXPECT_GT(e[1].linkRect.top, e[0].linkRect.bottom);
    EXPECT_GT(e[1].linkRect.top, e[0].height);
}

TEST_F(OptionCtrlTest, OnlyLinksPostTheirCommands) {
    COptionCtrl* tiles = Make();
    // Both ids lie above 32767. Passed through a signed 16-bit value, 32773 would turn into -32763
    // and the posted wParam would no longer match.
    tiles->AddOption("Eins", "Text eins", "Erster Link", -1, 32773);
    tiles->AddOption("Zwei", "Text zwei", "Zweiter Link", -1, 33017);
    tiles->AddOption("Drei", "Text drei", "Ohne Befehl", -1, 0);
    Paint(tiles);
    const OptionEntry* e = tiles->m_entries;
    HWND h = tiles->m_hWnd;
    EXPECT_EQ(tiles->HitTest(Center(e[1].linkRect)), 1);
    // Two pixels right of the link, at the same height, is already a miss: the hit area is the
    // link's rectangle and not the whole row.
    EXPECT_EQ(tiles->HitTest({e[1].linkRect.right + 2, Center(e[1].linkRect).y}), -1);
    // The release point decides which command is posted. A press on link 0 with a release on link
    // 1 gives 33017, not 32773, and an empty list means that nothing may be posted.
    struct Case {
        POINT press, release;
        std::vector<WPARAM> posted;
    } cases[] = {
        {Center(e[0].linkRect), Center(e[0].linkRect), {32773}},
        {Center(e[0].linkRect), Center(e[1].linkRect), {33017}},        // released on another link
        {{e[0].linkRect.left + 2, 4}, {e[0].linkRect.left + 2, 4}, {}}, // the title
        {Center(e[0].linkRect), {5, 200}, {}},                          // released beside every link
        {Center(e[2].linkRect), Center(e[2].linkRect), {}},             // a link without a command
    };
    for (const Case& c : cases) {
        // A fresh log for each case keeps the commands of earlier clicks out of the comparison.
        MessageLog log;
        Press(h, c.press);
        Release(h, c.release);
        // The commands are posted, not sent, so the queue is emptied before the log is read.
        Pump();
        EXPECT_EQ(PostedCommands(log), c.posted) << c.press.x << "," << c.press.y;
        // The capture must be gone after each release, also when no command was posted; otherwise
        // the control would go on receiving the mouse input meant for other windows.
        EXPECT_EQ(tiles->m_capture, 0);
        EXPECT_NE(::GetCapture(), h);
    }
}

TEST_F(OptionCtrlTest, ScrollRangeAndSteps) {
    COptionCtrl* tiles = Make();
    tiles->AddOption("Eins", "Kurz.", "Link", -1, 1);
    Paint(tiles);
    EXPECT_EQ(tiles->m_maxScroll, 0); // lower than the client area: no scrolling
    tiles->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(tiles->m_scroll, 0);

    // Twelve more options make 13 tiles, so the last one has index 12. Stacked in one column, the
    // wrapped texts are much higher than the client area.
    for (int i = 0; i < 12; ++i) tiles->AddOption("Mehr", kLong, "Link", -1, 2);
    tiles->m_singleColumn = 1;
    Paint(tiles);
    CRect client;
    tiles->GetClientRect(&client);
    // The furthest position shows the end of the content at the bottom edge of the client area.
    const int max = tiles->m_contentHeight - client.Height();
    // The steps below go to position 13 and to max - 5. With a smaller range the end stop would
    // interfere and the expected numbers would not hold.
    ASSERT_GT(max, 20);
    EXPECT_EQ(tiles->m_maxScroll, max);
    // The steps build on each other from position 0: up stays at 0, a line down gives 1, a page of
    // 12 gives 13, a page back gives 1. From max - 5 another page would pass the end and stops at
    // max.
    struct Step {
        WPARAM wParam;
        int scroll;
    } steps[] = {{SB_LINEUP, 0},
                 {SB_LINEDOWN, 1},
                 {SB_PAGEDOWN, 13},
                 {SB_PAGEUP, 1},
                 {MAKELONG(SB_THUMBPOSITION, max - 5), max - 5},
                 {SB_PAGEDOWN, max}};
    for (const Step& s : steps) {
        tiles->SendMessage(WM_VSCROLL, s.wParam, 0);
        EXPECT_EQ(tiles->m_scroll, s.scroll) << s.wParam;
    }
    // A click is tested where the content is: the scroll position counts.
    const OptionEntry& last = tiles->m_entries[12];
    POINT onScreen = Center(last.linkRect);
    // Link rectangles are in content coordinates, mouse messages in client coordinates, so the
    // scroll position is subtracted for the click.
    onScreen.y -= tiles->m_scroll;
    MessageLog log;
    Press(tiles->m_hWnd, onScreen);
    Release(tiles->m_hWnd, onScreen);
    Pump();
    // The braces make a list with the single command 2, not a vector of two zeros.
    EXPECT_EQ(PostedCommands(log), std::vector<WPARAM>{2});
}

TEST_F(OptionCtrlTest, Screenshot) {
    ::SetWindowPos(parent.m_hWnd, nullptr, 0, 0, 620, 330, SWP_NOMOVE | SWP_NOZORDER);
    COptionCtrl* tiles = Make({10, 10, 610, 320});
    tiles->m_backColor = 0xFFFFFF;
    tiles->m_stripId = IDB_BOXICONS;
    tiles->m_ownFont = 1;
    tiles->m_equalRows = 1;
    tiles->AddItem(IDS_TEST_OPTION, 0, 1);
    tiles->AddOption("Erkennungsregeln", "Legen Sie fest, wie Rechnungsdaten aus PDF-Dateien gelesen werden.",
                     "Regeln bearbeiten...", 1, 2);
    tiles->AddOption("Grundeinstellungen",
                     "W\xE4hrung, Mehrwertsteuers\xE4tze, Zahlungsfristen und Druckrand.",
                     "Einstellungen \xE4ndern...", 2, 3);
    // The literals are split after the escape because a hex escape takes in each hex digit that
    // follows: the f of "fen" would become part of the character.
    tiles->AddOption("Programm-Update", kLong,
                     "Jetzt pr\xFC"
                     "fen...",
                     3, 4);
    tiles->AddOption("Handbuch",
                     "Alles \xFC"
                     "ber das Programm.",
                     "Handbuch \xF6"
                     "ffnen",
                     -1, 5);
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    QImage image = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    EXPECT_TRUE(image.save("option_tiles.png"));
    // Every tile's title is drawn in the title colour near the top of its tile.
    int top[2] = {0, 0};
    // top holds where the next tile of each column begins. Tile 2 is searched from the height of
    // tile 0, tile 3 from that of tile 1.
    for (int i = 0; i < 5; ++i) {
        const OptionEntry& e = tiles->m_entries[i];
        bool found = false;
        // Searches an area 80 pixels wide and 24 high, starting at the link's left edge. One pixel
        // in the exact title colour is enough, since smoothed letter edges have mixed colours. The
        // added 10 is the control's offset in the window.
        for (int x = e.linkRect.left; x < e.linkRect.left + 80 && !found; ++x)
            for (int y = top[i % 2]; y < top[i % 2] + 24 && !found; ++y)
                found = image.pixel(10 + x, 10 + y) == qRgb(0x00, 0x6E, 0x12);
        EXPECT_TRUE(found) << i;
        top[i % 2] += e.height;
    }
}

} // namespace
