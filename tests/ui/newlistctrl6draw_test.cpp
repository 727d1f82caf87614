// The virtual list's row drawing through the recording DC (texts, colours, fonts, check boxes,
// symbols, images) and a picture of a filled list in the build folder.
#include "recorded.h"
#include "ui/theme.h"
#include "virtuallist_fixture.h"

#include <QImage>

namespace {

// One drawn text with the font in effect when it was drawn.
struct Drawn {
    std::string text;
    // The text colour set last before the text, in the recorded form, such as 0x0000A4.
    std::string color;
    bool bold = false;
    bool struck = false;
};

// Walks through the calls in order and remembers the latest font and text colour; each DrawText
// takes a copy of both. A font or colour set after a text therefore does not affect it, and a text
// drawn before any colour was set has an empty one.
std::vector<Drawn> DrawnCells(const std::vector<std::string>& calls) {
    std::vector<Drawn> out;
    std::string color;
    bool bold = false, struck = false;
    for (const std::string& c : calls) {
        if (c.rfind("SelectFont(", 0) == 0) {
            // The weight follows the second comma of the SelectFont line, after face and height.
            // stoi stops at the first character that is no digit, so "700)" and "0,strike)" both
            // read correctly. Weights from 700 up count as bold.
            const size_t a = c.find(','), b = c.find(',', a + 1);
            bold = std::stoi(c.substr(b + 1)) >= 700;
            struck = c.find(",strike") != std::string::npos;
        } else if (c.rfind("SetTextColor(", 0) == 0) {
            // Skips the 13 characters of "SetTextColor(" and takes the 8 of the colour.
            color = c.substr(13, 8);
        } else if (c.rfind("DrawText(\"", 0) == 0) {
            // The text starts after the 10 characters of the call's opening and ends at the first
            // quote followed by a comma. For "Eins" that quote is at position 14, and 14 - 10
            // gives the length 4.
            out.push_back({c.substr(10, c.find("\",") - 10), color, bold, struck});
        }
    }
    return out;
}

class VirtualListDrawTest : public VirtualListTest {
protected:
    // Draws display row `row` into a recording DC and returns the calls.
    std::vector<std::string> DrawRow(int row, UINT state = 0) {
        // A column of width 0 would leave its cell no room for text, so it gets 120 pixels; widths
        // a test has set are kept.
        for (int c = 0; c < list->m_columnCount; ++c)
            if (list->GetColumnWidth(c) == 0) list->SetColumnWidth(c, 120);
        RecordingCanvas canvas(400, 40);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = kListId;
        dis.itemID = UINT(row);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hwndItem = list->m_hWnd;
        dis.hDC = canvas.hdc;
        list->GetItemRect(row, &dis.rcItem, LVIR_BOUNDS);
        // Called directly, so the result does not depend on a paint message or on whether the
        // window is visible.
        list->DrawItem(&dis);
        return canvas.Calls();
    }
    // Writes a colour the way the canvas records it, so the two can be compared as strings.
    // COLORREF keeps red in the lowest byte, which makes 0x0000A4 a red.
    static std::string Hex(COLORREF c) { return Format("0x%06X", unsigned(c)); }
};

} // namespace

// The cases fix which source of the text colour wins. Selection comes before everything else, then
// the contrast colour for a row with its own background, then the row's colour index, then a tag
// in the text, and last the default.
TEST_F(VirtualListDrawTest, RowKindsChooseTextColourAndFont) {
    InitThemeColors();
    struct Case {
        const char* what;
        const char* text;
        DWORD flags;
        COLORREF background;
        UINT state;
        Drawn drawn;
    };
    const COLORREF dark = 0x303030;
    // A leading colour tag is removed wherever it recurs, but a second, different tag stays in the
    // text, as "1,00<green>" shows. Colour indexes above the range are held at 6, and a white
    // background counts as none.
    const std::vector<Case> cases = {
        {"plain", "Meyer", 0, 0, 0, {"Meyer", "0x141414", false, false}},
        {"colour index 1, bold",
         "Meyer",
         kRowBold | 1 << kRowColorShift,
         0,
         0,
         {"Meyer", "0x0000A4", true, false}},
        {"colour index 9 reads as 6",
         "Meyer",
         9 << kRowColorShift,
         0,
         0,
         {"Meyer", "0xC8C8C8", false, false}},
        {"struck", "Meyer", kRowStruck, 0, 0, {"Meyer", "0x141414", false, true}},
        {"two red tags", "<red>1,00<red> EUR", 0, 0, 0, {"1,00 EUR", "0x0000A4", false, false}},
        {"red before green", "<red>1,00<green>", 0, 0, 0, {"1,00<green>", "0x0000A4", false, false}},
        {"grey tag", "<gray>offen", 0, 0, 0, {"offen", "0x6E6E6E", false, false}},
        {"index beats tag", "<red>x", 2 << kRowColorShift, 0, 0, {"x", "0x209000", false, false}},
        {"own background",
         "<red>x",
         1 << kRowColorShift,
         dark,
         0,
         {"x", Hex(GetContrastTextColor(dark)), false, false}},
        {"list background is no highlight", "x", 0, 0xFFFFFF, 0, {"x", "0x141414", false, false}},
        {"selected",
         "<green>x",
         1 << kRowColorShift,
         0,
         ODS_SELECTED,
         {"x", Hex(GetThemeColor(52)), false, false}},
    };
    // Set once for all cases, so it also has to survive the Clear at the start of each round.
    list->m_markup = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->Clear();
        Fill({c.text});
        // Flags and background belong to a data row, so they can be written only after Fill has
        // created it.
        list->m_data.m_flags[0] = c.flags;
        list->m_data.m_backgrounds[0] = c.background;
        const std::vector<std::string> calls = DrawRow(0, c.state);
        const std::vector<Drawn> drawn = DrawnCells(calls);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, c.drawn.text);
        EXPECT_EQ(drawn[0].color, c.drawn.color);
        EXPECT_EQ(drawn[0].bold, c.drawn.bold);
        EXPECT_EQ(drawn[0].struck, c.drawn.struck);
        // The cell is filled with the highlight, the row's own or the column's background.
        const COLORREF fill = c.state                                      ? GetThemeColor(51)
                              : (c.background && c.background != 0xFFFFFF) ? c.background
                                                                           : 0xFFFFFF;
        // One matching call is enough, since drawing a row may set other background colours as
        // well.
        bool filled = false;
        for (const std::string& call : calls) filled |= call == "SetBkColor(" + Hex(fill) + ")";
        EXPECT_TRUE(filled);
    }
    // Without the markup flag the tags are text.
    list->m_markup = 0;
    list->Clear();
    Fill({"<red>x"});
    EXPECT_EQ(DrawnCells(DrawRow(0))[0].text, "<red>x");
}

// In the symbol column the first character is the number of symbols and is not drawn as text:
// "3offen" gives three symbols and "offen". A 0 or a character that is no digit gives no symbol,
// but is still cut off.
TEST_F(VirtualListDrawTest, StrikeColumnSymbolsAndCheckBoxes) {
    list->m_checkBoxes = 1;
    AddColumn("Symbole", 0);
    AddColumn("Betrag", 0);
    list->m_symbolColumn = 1;
    list->m_strikeColumn = 2;
    Fill({"Eins", "Zwei", "Drei"});
    const char* symbols[] = {"3offen", "0leer", "Xtext"};
    for (int i = 0; i < 3; ++i) {
        list->m_data.Column(1)[i] = symbols[i];
        list->m_data.Column(2)[i] = "9,99";
    }
    list->SetCheckState(0, 1);
    list->SetCheckState(2, 2);
    // Added with |= because the check state set above is in the same word and a plain assignment
    // would clear it.
    list->m_data.m_flags[0] |= kRowStruck;

    // The box image is 6 plus the check state: row 0 with state 1 uses 7, unchecked row 1 uses 6,
    // and row 2 with state 2 uses 8.
    struct Case {
        int row;
        std::vector<std::string> texts;
        int symbols;
        int checkImage;
    };
    for (const Case& c : {Case{0, {"Eins", "offen", "9,99"}, 3, 7}, Case{1, {"Zwei", "leer", "9,99"}, 0, 6},
                          Case{2, {"Drei", "text", "9,99"}, 0, 8}}) {
        SCOPED_TRACE(c.row);
        const std::vector<std::string> calls = DrawRow(c.row);
        const std::vector<Drawn> drawn = DrawnCells(calls);
        ASSERT_EQ(drawn.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].text, c.texts[i]);
        // Only the strike column is struck through.
        EXPECT_EQ(drawn[0].struck, false);
        // With a strike column set, the struck flag reaches that column alone, and only in row 0,
        // which carries the flag.
        EXPECT_EQ(drawn[2].struck, c.row == 0);
        int symbolDraws = 0, checkDraws = 0;
        for (const std::string& call : calls) {
            if (call.rfind("ImageList_Draw(", 0) != 0) continue;
            // The image index comes right after the 15 characters of "ImageList_Draw(". It tells
            // the two kinds apart: symbols are image 0, boxes are 6 to 8.
            const int index = std::stoi(call.substr(15));
            if (index == c.checkImage) ++checkDraws;
            if (index == 0) ++symbolDraws;
        }
        // The box belongs to the row, so it is drawn once and not again for each of the three
        // columns.
        EXPECT_EQ(checkDraws, 1);
        EXPECT_EQ(symbolDraws, c.symbols);
    }
}

TEST_F(VirtualListDrawTest, EraseFillsColumnStripsOnlyWhenAColumnHasItsOwnColour) {
    AddColumn("Betrag", 0);
    for (int own = 0; own < 2; ++own) {
        // A column colour equal to the list's background counts as no colour of its own, so the
        // first round expects a plain erase.
        list->m_columnBacks[1] = own ? 0xE0F0FF : list->m_listBack;
        RecordingCanvas canvas(400, 240);
        EXPECT_TRUE(list->OnEraseBkgnd(canvas.dc));
        int strips = 0;
        for (const std::string& call : canvas.Calls("SetBkColor(")) strips += call == "SetBkColor(0xE0F0FF)";
        EXPECT_EQ(strips, own);
        // One coloured column is enough for both to be painted as strips and excluded from the
        // final fill.
        EXPECT_EQ(canvas.Calls("ExcludeClipRect(").size(), own ? 2u : 0u);
    }
}

TEST_F(VirtualListDrawTest, PictureOfAFilledList) {
    InitThemeColors();
    list->SetColumnText(0, "Firma");
    AddColumn("Bewertung", 0);
    AddColumn("Betrag", 0);
    LVCOLUMN right{};
    // With only LVCF_FMT in the mask the alignment changes while the column's title and width stay
    // as they are.
    right.mask = LVCF_FMT;
    right.fmt = LVCFMT_RIGHT;
    list->SetColumn(2, &right);
    list->m_checkBoxes = 1;
    list->m_markup = 1;
    list->m_symbolColumn = 1;
    // The umlauts are single bytes in the Windows code page. The first name is split after \xE4
    // because a hex escape takes in every hex digit that follows, and the "c" of "ckerei" is one.
    const char* names[] = {"B\xE4"
                           "ckerei Meyer",
                           "Abel & S\xF6hne", "Zander GmbH", "M\xFCller KG", "Otto Versand"};
    // Digits with nothing after them, so these cells show symbols and no text.
    const char* stars[] = {"3", "1", "0", "2", "4"};
    const char* amounts[] = {"1.234,56 EUR", "<red>-12,00 EUR", "99,00 EUR", "<green>0,00 EUR", "7,50 EUR"};
    for (int i = 0; i < 5; ++i) {
        list->AppendRow(names[i], -1, DWORD(i));
        list->m_data.Column(1)[i] = stars[i];
        list->m_data.Column(2)[i] = amounts[i];
    }
    // These assignments replace the whole flag word, check state included; the checks set below
    // are on rows 0 and 3, which are not assigned here.
    list->m_data.m_flags[1] = kRowBold;
    list->m_data.m_flags[2] = kRowStruck | 3 << kRowColorShift;
    list->m_data.m_flags[4] = kRowIndent;
    list->m_data.m_backgrounds[3] = 0xD0F0FF;
    list->SetCheckState(0, 1);
    list->SetCheckState(3, 2);
    const int counts[] = {16, 8, 10};
    list->SetColumnWidths(0, counts);
    list->SelectOnly(0);
    Pump();
    // The redraw is asked of the parent, so RDW_ALLCHILDREN is needed for the list to be painted
    // before the window is grabbed.
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    QImage image = platform::win::FrameWidgetOf(parent.m_hWnd)->grab().toImage();
    EXPECT_TRUE(image.save("virtual_list.png", "PNG"));
    // The selected row shows the highlight colour somewhere in the list.
    CRect row;
    list->GetItemRect(0, &row, LVIR_BOUNDS);
    const COLORREF hl = GetThemeColor(51);
    bool found = false;
    // Searches one line of pixels, 2 below the top of the selected row, and stops at the first
    // match, since a box, symbols or text may cover part of the highlight.
    for (int x = 20; x < 300 && !found; ++x) {
        // The 10 added to both coordinates leads from the list's client area to the grabbed
        // picture of the parent.
        const QColor c = image.pixelColor(10 + x, 10 + row.top + 2);
        found = c.red() == int(GetRValue(hl)) && c.green() == int(GetGValue(hl)) &&
                c.blue() == int(GetBValue(hl));
    }
    EXPECT_TRUE(found);
}
