// Owner-drawn menus: item measuring and drawing as drawing-call tables, the choice menu driven
// through its popup (chosen value, cancel, default item, no images), a menu resource tracked
// for its owner, and a picture of an open menu in the build folder.
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "recorded.h"
#include "tests/resources/testresource.h"
#include "core/translationtable.h"
#include "ui/choicemenu.h"
#include "ui/metromenu.h"
#include "ui/theme.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::win::OpenMenuWindows;

// Items are drawn at this size with the origin at 0,0, so a full highlight box reads
// Rectangle(0,0,200,30) and the separator line lies at y = 15.
constexpr int kW = 200, kH = 30;

// The tests address these items by position: 0 has an accelerator, 1 is the separator, 2 is
// disabled, 3 is checked. New items belong at the end, or those positions shift.
struct MenuFixture {
    CMetroMenu menu;
    RecordingCanvas canvas{kW, kH};
    MenuFixture() {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 100, "&Neu\tStrg+N");
        menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Gesperrt");
        menu.AppendMenu(MF_STRING | MF_CHECKED, 102, "Markiert");
        // Runs after the items are appended, because it works on what the menu holds at that
        // moment. A test that appends more items has to call it again before drawing them.
        CMetroMenu::TranslateItems(&menu, 1);
        menu.m_imageStrip = IDB_BOXICONS;
    }
    // Looks the item up by position (the TRUE argument) and returns the packed value that
    // measuring and drawing receive. The check on the type flag makes each use also prove that the
    // item is owner-drawn.
    ULONG_PTR Data(int pos) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE;
        menu.GetMenuItemInfo(UINT(pos), &info, TRUE);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        return info.dwItemData;
    }
    // Draws one item directly, without opening a popup. The recording is cleared first, so the
    // result, and any later query of `canvas`, covers this item alone until the next Draw. For
    // menus the window field of the structure carries the menu handle.
    std::vector<std::string> Draw(int pos, UINT state) {
        canvas.Clear();
        DRAWITEMSTRUCT dis{ODT_MENU,
                           0,
                           menu.GetMenuItemID(pos),
                           ODA_DRAWENTIRE,
                           state,
                           reinterpret_cast<HWND>(menu.m_hMenu),
                           canvas.hdc,
                           RECT{0, 0, kW, kH},
                           Data(pos)};
        menu.DrawItem(&dis);
        return canvas.Calls();
    }
};

// Compares the whole call, arguments included; ColourBefore below matches by prefix instead.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The call that follows the last `before` ahead of `at`.
std::string ColourBefore(const std::vector<std::string>& calls, const std::string& at) {
    // Remembers the latest SetTextColor call while walking forward and returns it at the first
    // call that starts with `at`, so colours set for later texts do not count.
    std::string colour;
    for (const std::string& c : calls) {
        if (c.rfind("SetTextColor(", 0) == 0) colour = c;
        if (c.rfind(at, 0) == 0) return colour;
    }
    // Reached when no call starts with `at`. An expected colour then fails to match instead of
    // passing on a colour that was set but not drawn with.
    return "";
}

TEST(MetroMenu, ItemDataAndMeasuring) {
    MenuFixture f;
    // The low word holds the level given to TranslateItems, plus 0x0100 for a separator: 0x0001
    // and 0x0101 at level 1. The high word holds the image index, 0xFFFF standing for none.
    EXPECT_EQ(f.Data(0) & 0xFFFF, 0x0001u); // command, top level
    EXPECT_EQ(f.Data(1) & 0xFFFF, 0x0101u); // separator
    EXPECT_EQ(f.Data(0) >> 16, 0xFFFFu);    // no command image bound
    // The fixture packed its items before this binding existed, so they are translated again to
    // pick it up. With image 7 and level 0 the value becomes 7 << 16, or 0x00070000.
    SetCommandImage(101, 7);
    CMetroMenu::TranslateItems(&f.menu, 0);
    EXPECT_EQ(f.Data(2), ULONG_PTR(7 << 16));
    EXPECT_EQ(f.menu.GetItemText(100), CString("&Neu\tStrg+N"));
    EXPECT_TRUE(f.menu.GetItemText(999).IsEmpty());

    // Width and height start at 0 and are filled in by MeasureItem; the last field must be the
    // item's own packed data.
    MEASUREITEMSTRUCT item{ODT_MENU, 0, 102, 0, 0, f.Data(3)}, sep{ODT_MENU, 0, 0, 0, 0, f.Data(1)},
        longer{ODT_MENU, 0, 100, 0, 0, f.Data(0)};
    f.menu.MeasureItem(&item);
    f.menu.MeasureItem(&sep);
    f.menu.MeasureItem(&longer);
    // The text height is worked back from the separator, which is half as high. Halving can lose a
    // pixel, hence the tolerance: a text height of 15 gives a separator of 7, so 14 here and 23
    // expected, while 15 * 5 / 3 is 25.
    int textHeight = int(sep.itemHeight) * 2;
    EXPECT_NEAR(int(item.itemHeight), textHeight * 5 / 3, 2);
    EXPECT_LT(sep.itemWidth, item.itemWidth);
    EXPECT_GT(longer.itemWidth, item.itemWidth); // the accelerator counts
    EXPECT_GE(f.menu.m_iconWidth, 20);
}

TEST(MetroMenu, ItemsAreTranslatedAndCutAt199Characters) {
    InitTranslationTable();
    CTranslationTable& table = GetTranslationTable();
    CString longDutch(std::string(300, 'x').c_str());
    // Column 0 is the text as written in the fixture, column 1 its translation. The key includes
    // the ampersand and the tab with the accelerator.
    CString rows[][2] = {{"&Neu\tStrg+N", "&Nieuw\tCtrl+N"}, {"Gesperrt", longDutch}};
    for (auto& row : rows) {
        CString texts[kLanguageCount] = {row[0], row[1]};
        table.AddEntry(texts);
    }
    table.m_loaded = 1;
    // Language 1 is needed just while the fixture's constructor translates the items. Language and
    // table are global, so both are reset before the checks, which then read texts stored in the
    // menu itself.
    SetCurrentLanguage(1);
    MenuFixture f;
    SetCurrentLanguage(0);
    InitTranslationTable();
    EXPECT_EQ(f.menu.GetItemText(100), CString("&Nieuw\tCtrl+N"));
    EXPECT_EQ(f.menu.GetItemText(101).GetLength(), 199);
    EXPECT_EQ(f.menu.GetItemText(102), CString("Markiert")); // no translation: kept
}

TEST(MetroMenu, DrawingByItemState) {
    MenuFixture f;
    // The theme table is global: the entry is kept here and put back once the highlight cases are
    // done.
    const COLORREF highlight = g_themeColors[33];
    g_themeColors[33] = 0xF0D8C0; // a light highlight
    struct Case {
        const char* name;
        int pos;
        UINT state;
        const char* textColour; // before the item text
        bool highlightBox;
    };
    // A named string, because the table below stores a pointer into it and needs it alive through
    // the loop.
    const std::string normal = Format("SetTextColor(0x%06X)", GetThemeColor(30));
    const Case cases[] = {
        {"normal", 0, 0, normal.c_str(), false},
        {"highlighted on a light colour", 0, ODS_SELECTED, "SetTextColor(0x141414)", true},
        {"disabled", 2, ODS_GRAYED, "SetTextColor(0xA0A0A0)", false},
        {"disabled and highlighted", 2, ODS_GRAYED | ODS_SELECTED, "SetTextColor(0xD2D2D2)", true},
    };
    for (const Case& c : cases) {
        auto calls = f.Draw(c.pos, c.state);
        EXPECT_EQ(ColourBefore(calls, "DrawText"), c.textColour) << c.name;
        // Checked in both directions: the box over the full item must appear for the highlighted
        // states and must be absent for the others.
        EXPECT_EQ(Has(calls, Format("Rectangle(0,0,%d,%d)", kW, kH)), c.highlightBox) << c.name;
        if (c.highlightBox) {
            EXPECT_TRUE(Has(calls, Format("SelectBrush(0,0x%06X)", GetThemeColor(33)))) << c.name;
        }
    }
    // A dark highlight gets white text.
    g_themeColors[33] = 0x6B4A2A;
    // The text colour follows the brightness of the highlight: the light one averages 216 over its
    // three channels and gets 0x141414, this one averages 74 and gets white.
    EXPECT_EQ(ColourBefore(f.Draw(0, ODS_SELECTED), "DrawText"), "SetTextColor(0xFFFFFF)");
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT there would leave
    // the test before this line and pass the changed colour on to later tests.
    g_themeColors[33] = highlight;

    // The accelerator after the tab stands in its own column, in a grey readable on the menu.
    auto calls = f.Draw(0, 0);
    auto texts = DrawnTexts(calls);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].call.find("\"&Neu\""), std::string::npos);
    // The format is the last argument, so the closing bracket pins the exact value: 0x20 | 0x04 is
    // searched as "0x24)", and an extra alignment flag would not match.
    EXPECT_NE(texts[0].call.find(Format("0x%X)", DT_SINGLELINE | DT_VCENTER)), std::string::npos);
    EXPECT_NE(texts[1].call.find("\"Strg+N\""), std::string::npos);
    EXPECT_EQ(texts[1].color, Format("0x%06X", CMetroMenu::ShortcutTextColor(false)));

    // The separator: a line in theme colour 2 across the text area at the middle.
    calls = f.Draw(1, 0);
    EXPECT_TRUE(calls.end() != std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
                    return c == Format("SelectPen(0,1,0x%06X)", GetThemeColor(2));
                }));
    EXPECT_EQ(f.canvas.Calls("MoveTo").size(), 1u);
    EXPECT_NE(f.canvas.Calls("MoveTo")[0].find(Format(",%d)", kH / 2)), std::string::npos);
    EXPECT_TRUE(DrawnTexts(calls).empty());

    // A checked item shows the check-mark image; the default item is bold on its own colour.
    calls = f.Draw(3, ODS_CHECKED);
    EXPECT_EQ(f.canvas.Calls("ImageList_Draw").size(), 1u);
    EXPECT_EQ(f.canvas.Calls("ImageList_Draw")[0].rfind("ImageList_Draw(27,", 0), 0u);
    // The default item is set by command, and the item is then drawn with state 0, so the bold
    // text comes from the menu's default item and not from a state flag.
    f.menu.SetDefaultItem(102);
    calls = f.Draw(3, 0);
    EXPECT_EQ(DrawnTexts(calls)[0].weight, 700);
    EXPECT_TRUE(Has(calls, "SetBkColor(0xF0F0F0)"));
}

// The rectangle and format of a recorded DrawText call.
struct TextBox {
    int left, right, format;
};
// Expects a call with a quoted text followed by the rectangle and the format. A call ending in
// "F3",120,0,190,30,0x26) gives left 120, right 190 and format 0x26.
TextBox BoxOf(const std::string& call) {
    TextBox box{};
    int top = 0, bottom = 0;
    // Searching from the end finds the quote that closes the text, so commas inside the text do no
    // harm; + 2 steps over the quote and the comma. Top and bottom are read just to reach the
    // format.
    std::sscanf(call.c_str() + call.rfind("\",") + 2, "%d,%d,%d,%d,0x%X)", &box.left, &top, &box.right,
                &bottom, reinterpret_cast<unsigned*>(&box.format));
    return box;
}

// Shortcuts of different widths end at one right edge, highlighted or not, each item's text
// starting on the left, in one column for all of them.
TEST(MetroMenu, ShortcutsAreRightAlignedInTheirColumn) {
    MenuFixture f;
    f.menu.AppendMenu(MF_STRING, 103, "Drucken\tStrg+Umschalt+P");
    f.menu.AppendMenu(MF_STRING, 104, "Suchen\tF3");
    // The two added items, at positions 4 and 5, become owner-drawn here; Data() checks for that
    // on each draw.
    CMetroMenu::TranslateItems(&f.menu, 1);
    std::vector<TextBox> shortcuts;
    for (int pos : {0, 4, 5})
        for (UINT state : {0u, UINT(ODS_SELECTED)}) {
            auto texts = DrawnTexts(f.Draw(pos, state));
            ASSERT_EQ(texts.size(), 2u) << pos;
            // DT_LEFT is 0 and cannot be tested as a bit, so left alignment shows as the absence
            // of the other two.
            EXPECT_EQ(BoxOf(texts[0].call).format & (DT_RIGHT | DT_CENTER), 0) << pos;
            shortcuts.push_back(BoxOf(texts[1].call));
            EXPECT_EQ(texts[1].color, Format("0x%06X", CMetroMenu::ShortcutTextColor(state != 0))) << pos;
        }
    // Three items in two states give six boxes, all compared with the first.
    for (const TextBox& box : shortcuts) {
        EXPECT_EQ(box.format, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        EXPECT_EQ(box.right, shortcuts[0].right);
        EXPECT_EQ(box.left, shortcuts[0].left) << "one column for every shortcut";
    }
}

// The owner of the popups hands the menu's owner-draw messages to the active menu.
class MenuOwner : public CWnd {
public:
    std::vector<int> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // TRUE marks the message as handled. Messages that the active menu does not take go on to
        // the base class.
        if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && MetroMenuOwnerDraw(message, lParam))
            return TRUE;
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Driven {
    MenuOwner owner;
    // The application must exist before the window is created, so this call comes first.
    Driven() {
        EnsureMarkupGuiApp();
        owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                       nullptr);
    }
    ~Driven() { owner.DestroyWindow(); }
    // Runs `during` once the popup is open; a popup left open is ended after a few seconds.
    static void When(std::function<void()> during) {
        // When() has to be called before Track(), which does not return until the popup closes;
        // the timer fires inside the popup's own event loop. That is also why callbacks may
        // capture the test's locals by reference. With no popup open, `during` is skipped.
        QTimer::singleShot(0, [during] {
            if (!OpenMenuWindows().empty()) during();
        });
        QTimer::singleShot(4000, [] { EndMenu(); });
    }
    static void Key(int key) {
        // The last window in the list gets the key. It is looked up anew for each key and must
        // exist, so a key that closes the menu has to be the last of a sequence.
        QTest::keyClick(platform::win::FrameWidgetOf(OpenMenuWindows().back()), Qt::Key(key));
    }
    // Owner-drawn items have no mnemonics of their own: the tests walk with the arrow keys.
    static void Keys(const std::vector<int>& keys) {
        for (int key : keys) Key(key);
    }
};

TEST(ChoiceMenu, ChosenValuesCancelAndTheDefaultItem) {
    Driven d;
    CChoiceMenu choices;
    // The arguments are text, image index (-1 for none) and the value that Track hands back.
    choices.AddItem("&Null", -1, 0);
    choices.AddItem("&F\xFCnf", 3, 5);
    choices.AddItem("", -1, int(kChoiceSeparator));
    choices.AddItem("&Sieben", -1, 7);
    struct Case {
        const char* name;
        int current;
        std::vector<int> keys;
        bool chosen;
        int value;
        UINT defaultCommand; // during tracking
    };
    // Down starts at the top item whatever the default is, and skips the separator: three presses
    // reach value 7. The default command is the value plus 1 (5 gives 6), which keeps the choice 0
    // apart from command 0; UINT(-1) means no default item.
    const Case cases[] = {
        {"0 is a valid choice", 5, {Qt::Key_Down, Qt::Key_Return}, true, 0, 6},
        {"past the separator", 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, true, 7, 1},
        {"cancel keeps the value", 7, {Qt::Key_Escape}, false, 7, 8},
        {"a current value that is not offered: no default",
         42,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         true,
         5,
         UINT(-1)},
    };
    for (const Case& c : cases) {
        int value = c.current;
        // 0 is none of the expected defaults, so a callback that never ran fails the comparison.
        UINT seenDefault = 0;
        CMetroMenu* seenActive = nullptr;
        Driven::When([&] {
            // Read before the keys are sent: the last key closes the popup, and the pointer is
            // null again after Track.
            seenActive = ActiveMetroMenu;
            seenDefault = ::GetMenuDefaultItem(ActiveMetroMenu->m_hMenu, FALSE, GMDI_USEDISABLED);
            Driven::Keys(c.keys);
        });
        bool chosen = choices.Track(&value, &d.owner, 0, 0xFFFF, 0, 150, 150);
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(seenDefault, c.defaultCommand) << c.name;
        ASSERT_NE(seenActive, nullptr) << c.name;
        EXPECT_EQ(ActiveMetroMenu, nullptr) << c.name;   // restored afterwards
        EXPECT_TRUE(d.owner.commands.empty()) << c.name; // the choice is returned, not sent
    }
}

TEST(ChoiceMenu, ImageStripsAndSwatches) {
    Driven d;
    CChoiceMenu choices;
    choices.AddItem("Rot", 0, 1);
    struct Case {
        int strip;
        bool swatches;
        int menuStrip;
        int swatchMode;
    };
    // 0xFFFF means no images, 0 the strip of the command images, and another number is that strip
    // itself. Swatch colours win over a given strip: the menu then has strip 0 and swatch mode 1.
    const Case cases[] = {
        {0xFFFF, false, 0, 0},
        {0, false, kCommandImageStrip, 0},
        {IDB_BOXICONS, false, IDB_BOXICONS, 0},
        {IDB_BOXICONS, true, 0, 1},
    };
    for (const Case& c : cases) {
        // The same menu object serves all the cases, so colours from an earlier one are removed
        // first.
        choices.m_swatchColors.RemoveAll();
        if (c.swatches) choices.m_swatchColors.Add(0x0000FF);
        int strip = -1, mode = -1;
        Driven::When([&] {
            strip = ActiveMetroMenu->m_imageStrip;
            mode = ActiveMetroMenu->m_swatchMode;
            Driven::Key(Qt::Key_Escape);
        });
        int value = 1;
        choices.Track(&value, &d.owner, 0, c.strip, 0, 150, 150);
        EXPECT_EQ(strip, c.menuStrip) << c.strip;
        EXPECT_EQ(mode, c.swatchMode) << c.strip;
    }
}

TEST(MetroMenu, AMenuResourceSendsItsCommandToTheOwner) {
    Driven d;
    CMetroMenu missing;
    // No popup opens for an unknown resource, so no key driver is set up for this call.
    EXPECT_FALSE(missing.TrackMenuResource(4711, &d.owner, 150, 150));
    CMetroMenu menu;
    Driven::When([] { Driven::Keys({Qt::Key_Down, Qt::Key_Return}); });
    EXPECT_TRUE(menu.TrackMenuResource(IDR_DEMO_MENU, &d.owner, 150, 150));
    EXPECT_EQ(ActiveMetroMenu, nullptr);
    // Here the command reaches the owner through its message queue, unlike a choice menu's
    // returned value, so the queue is emptied before the check.
    MSG msg{};
    while (::PeekMessage(&msg, d.owner.m_hWnd, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_EQ(d.owner.commands, std::vector<int>{ID_DEMO_NEW});
}

TEST(MetroMenu, PictureOfAnOpenMenuInTheBuildFolder) {
    Driven d;
    CChoiceMenu choices;
    choices.AddItem("Alle Rechnungen", 2, 0);
    choices.AddItem("Offene Rechnungen\tStrg+O", 28, 1);
    choices.AddItem("", -1, int(kChoiceSeparator));
    choices.AddItem("&Bezahlte Rechnungen", 27, 2);
    choices.AddItem("Gel\xF6schte Rechnungen", 29, 3);
    QImage image;
    Driven::When([&] {
        // Two presses highlight the second item, which is also the default because `value` is 1;
        // the picture shows both effects on one line.
        Driven::Key(Qt::Key_Down);
        Driven::Key(Qt::Key_Down);
        QWidget* popup = platform::win::FrameWidgetOf(OpenMenuWindows().back());
        // Grabbed before Escape closes the popup. If the callback does not run, the image stays
        // null and the ASSERT below stops the test.
        image = popup->grab().toImage();
        Driven::Key(Qt::Key_Escape);
    });
    int value = 1;
    choices.Track(&value, &d.owner, 0, IDB_BOXICONS, 0, 150, 150);
    ASSERT_FALSE(image.isNull());
    QString path = QDir::current().absoluteFilePath("metro_menu.png");
    EXPECT_TRUE(image.save(path, "PNG"));
    std::fprintf(stderr, "menu written to %s\n", path.toLocal8Bit().constData());
}

} // namespace
