// The metro bar row: colours derived from the background (read against the theme table),
// item texts and tooltips from the command strings, the placement of left- and right-aligned
// items, and the mouse: what is posted, what is never hot.
#include "frame/metrobar.h"
#include "frame/metrobarctrl.h"

#include "core/translationtable.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/menu.h"
#include "tests/resources/testresource.h"
#include "tests/ui/window_fixture.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"

#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(MetroColors, DerivedFromTheBackground) {
    InitThemeColors();
    const COLORREF line = GetThemeColor(2);
    struct {
        COLORREF back;
        COLORREF text, disabled, hover, separator, frame;
        UINT strip;
    } cases[] = {
        {0x825A3C, 0xFFFFFF, 0xC8A082, 0xB48C6E, 0xB48C6E, 0x785032, kDarkCommandStrip},
        {0xFFFFFF, 0x141414, 0xBEBEBE, 0xCDCDCD, line, AddToColor(line, -20), kLightCommandStrip},
        // luma 150 is still dark enough for white text, 151 is not
        {0x969696, 0xFFFFFF, 0xDCDCDC, 0xC8C8C8, 0xC8C8C8, 0x8C8C8C, kDarkCommandStrip},
        {0x979797, 0x141414, 0xDDDDDD, 0xC9C9C9, 0xC9C9C9, 0x8D8D8D, kDarkCommandStrip},
        // luma 221 counts as light, 219 (grey 220) does not
        {0xDDDDDD, 0x141414, 0xBEBEBE, 0xABABAB, line, AddToColor(line, -20), kLightCommandStrip},
        {0xDCDCDC, 0x141414, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xD2D2D2, kDarkCommandStrip},
        // channels clamp at both ends
        {0x000005, 0xFFFFFF, 0x46464B, 0x323237, 0x323237, 0x000000, kDarkCommandStrip},
    };
    for (const auto& c : cases) {
        const MetroColors m = CMetroBarCtrl::DeriveColors(c.back);
        SCOPED_TRACE(::testing::Message() << std::hex << c.back);
        EXPECT_EQ(m.back, c.back);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.disabledText, c.disabled);
        EXPECT_EQ(m.hover, c.hover);
        EXPECT_EQ(m.separator, c.separator);
        EXPECT_EQ(m.boxFrame, c.frame);
        EXPECT_EQ(m.strip, c.strip);
    }
    EXPECT_EQ(GetColorLuminance(0x825A3C), 86);
}

TEST(MetroItems, TextsAndToolTipsFromTheCommandString) {
    struct {
        const char* resource;
        bool iconOnly;
        const char* text;
        const char* tip;
    } cases[] = {
        {"Rechnungsjournal\nJournal", false, "Journal", "Rechnungsjournal"},
        {"Rechnungsjournal\nJournal", true, "", "Journal"},
        {"\nJournal", false, "\nJournal", ""},
        {"Journal\n", false, "Journal\n", "Journal"},
        {"Drucken", false, "Drucken", "Drucken"},
        {"Drucken", true, "", ""},
        {"", false, "", ""},
        {"A\nB\nC", false, "B\nC", "A"},
    };
    for (const auto& c : cases) {
        const CString text = CMetroItemArray::ItemText(c.resource, c.iconOnly);
        EXPECT_EQ(text, c.text) << c.resource << c.iconOnly;
        EXPECT_EQ(CMetroItemArray::ToolTipText(c.resource, !text.IsEmpty()), c.tip)
            << c.resource << c.iconOnly;
    }
}

TEST(MetroItems, AddFindAndRemove) {
    EnsureMarkupGuiApp();
    SetCommandImage(IDS_TEST_JOURNAL, 7);
    CMetroItemArray items;
    EXPECT_EQ(items.Add(IDS_TEST_JOURNAL, 0x0402, false), 0);
    EXPECT_EQ(items.Add(0, 0, false), 1);
    EXPECT_EQ(items.Add(IDS_TEST_JOURNAL, kMetroNoImage | kMetroPageIcon, true), 2);
    const CMetroItem* a = items.GetAt(0);
    EXPECT_EQ(a->m_kind, 1);
    EXPECT_EQ(a->m_text, "Journal");
    EXPECT_EQ(a->m_image, 7);
    EXPECT_TRUE(a->IsRightAligned());
    EXPECT_TRUE(a->m_dropDown);
    EXPECT_EQ(items.GetAt(1)->m_kind, 0);
    EXPECT_EQ(items.GetAt(1)->m_image, -1);
    EXPECT_EQ(items.GetAt(2)->m_image, -1);
    EXPECT_EQ(items.GetAt(2)->m_text, "");
    EXPECT_TRUE(items.GetAt(2)->m_pageIcon);
    EXPECT_EQ(items.Find(IDS_TEST_JOURNAL), 0);
    EXPECT_EQ(items.Find(4711), -1);
    items.RemoveAll();
    EXPECT_EQ(items.GetSize(), 0);
    SetCommandImage(IDS_TEST_JOURNAL, -1);
}

// Collects the commands posted to it.
class CommandSink : public CWnd {
public:
    std::vector<WPARAM> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class MetroRowTest : public WindowTest {
protected:
    CMetroBarCtrl row;
    CommandSink sink;
    void SetUp() override {
        WindowTest::SetUp();
        SetCurrentLanguage(0);
        Child("Button", "", BS_OWNERDRAW, RECT{0, 0, 400, 40}, 1959);
        ASSERT_TRUE(row.Attach(1959, &parent));
        ASSERT_TRUE(
            sink.CreateEx(0, AfxRegisterWndClass(0), "Ziel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        row.m_pTarget = &sink;
    }
    void TearDown() override {
        sink.DestroyWindow();
        WindowTest::TearDown();
    }
    void Click(POINT down, POINT up) {
        row.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(down.x, down.y));
        row.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        row.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, up.y));
        row.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        Pump();
    }
    static POINT Middle(const CMetroItem* item) {
        return POINT{(item->m_rect.left + item->m_rect.right) / 2,
                     (item->m_rect.top + item->m_rect.bottom) / 2};
    }
};

CUIntArray Array(std::initializer_list<UINT> values) {
    CUIntArray a;
    for (UINT v : values) a.Add(v);
    return a;
}

TEST_F(MetroRowTest, LeftItemsFromTheLeftRightItemsEndAtTheEdge) {
    row.SetItems(Array({IDS_TEST_JOURNAL, 0, IDS_TEST_PRINT, IDS_TEST_JOURNAL, IDS_TEST_PRINT}),
                 Array({0, 0, 0, 2, 2}), Array({}));
    const CMetroItemArray& items = row.GetItems();
    ASSERT_EQ(items.GetSize(), 5);
    int x = 0;
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(items.GetAt(i)->m_rect.left, x) << i;
        x = items.GetAt(i)->m_rect.right;
    }
    EXPECT_EQ(row.m_leftWidth, x);
    const CMetroItem* a = items.GetAt(3);
    const CMetroItem* b = items.GetAt(4);
    EXPECT_EQ(b->m_rect.right, 400);
    EXPECT_EQ(a->m_rect.right, b->m_rect.left);
    EXPECT_EQ(a->m_rect.left, 400 - a->m_width - b->m_width);
    for (int i = 0; i < items.GetSize(); ++i) {
        EXPECT_EQ(items.GetAt(i)->m_rect.top, 0);
        EXPECT_EQ(items.GetAt(i)->m_rect.bottom, row.m_barHeight);
    }
    EXPECT_EQ(items.GetAt(1)->m_width, row.m_textInset); // a separator is one character wide
    // Tooltips: "Rechnungsjournal" for both text items of the journal, "Drucken" for print.
    EXPECT_EQ(row.m_toolTexts,
              (std::vector<CString>{"Rechnungsjournal", "Drucken", "Rechnungsjournal", "Drucken"}));
    EXPECT_EQ(row.m_toolTip.GetToolCount(), 4);
}

TEST_F(MetroRowTest, ClicksPostOnlyForPressAndReleaseOnTheSameEnabledItem) {
    row.SetItems(Array({IDS_TEST_JOURNAL, 0, IDS_TEST_PRINT}), Array({}), Array({}));
    const CMetroItemArray& items = row.GetItems();
    const POINT journal = Middle(items.GetAt(0)), separator = Middle(items.GetAt(1)),
                print = Middle(items.GetAt(2));

    Click(journal, print); // pressed, moved off, released elsewhere
    EXPECT_TRUE(sink.commands.empty());
    Click(journal, journal);
    EXPECT_EQ(sink.commands, std::vector<WPARAM>{IDS_TEST_JOURNAL});

    sink.commands.clear();
    row.EnableItem(IDS_TEST_PRINT, false);
    row.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(print.x, print.y));
    EXPECT_EQ(row.m_hot, -1);
    Click(print, print);
    Click(separator, separator);
    EXPECT_TRUE(sink.commands.empty());
    EXPECT_EQ(row.m_pressed, -1);

    // Look-ups of a command that no item has change nothing.
    row.EnableItem(4711, false);
    row.SetItemText(4711, "x");
    EXPECT_TRUE(items.GetAt(0)->m_enabled);
    Click(journal, journal);
    EXPECT_EQ(sink.commands, std::vector<WPARAM>{IDS_TEST_JOURNAL});
}

// The idle pass sets every state each time: only a change asks for a paint, and the paint
// waits for the window's next one.
TEST_F(MetroRowTest, StatesPaintOnlyWhenTheyChange) {
    row.SetItems(Array({IDS_TEST_JOURNAL, IDS_TEST_PRINT}), Array({}), Array({}));
    const struct {
        bool enable;
        bool check;
        bool paints;
    } cases[] = {
        {true, false, false}, // the states it has
        {false, false, true}, {false, false, false}, {false, true, true},
        {false, true, false}, {true, false, true},
    };
    for (const auto& c : cases) {
        row.ValidateRect(nullptr);
        row.EnableItem(IDS_TEST_PRINT, c.enable);
        row.CheckItem(IDS_TEST_PRINT, c.check);
        EXPECT_EQ(::GetUpdateRect(row.m_hWnd, nullptr, FALSE) != FALSE, c.paints) << c.enable << c.check;
        EXPECT_EQ(row.GetItems().GetAt(1)->m_enabled, int(c.enable));
        EXPECT_EQ(row.GetItems().GetAt(1)->m_checked, int(c.check));
    }
}

TEST_F(MetroRowTest, ChangedTextReLaysTheRowOut) {
    row.SetItems(Array({IDS_TEST_PRINT, IDS_TEST_JOURNAL}), Array({}), Array({}));
    const int before = row.GetItems().GetAt(1)->m_rect.left;
    row.SetItemText(IDS_TEST_PRINT, "Drucken und Vorschau");
    EXPECT_EQ(row.GetItems().GetAt(0)->m_text, "Drucken und Vorschau");
    EXPECT_GT(row.GetItems().GetAt(1)->m_rect.left, before);
}

// A press on an item with a menu is the menu's: once the menu has closed, by a key, a click
// beside it, a click on another item, a click on the item itself or a choice, the row holds
// neither the capture nor a press, so the next click goes where the mouse is, and one more
// press on the item opens its menu again. The click on the item itself comes as a person
// clicks: the press closes the menu and the button is still down when its loop has ended; the
// release goes to the window that had the press (the menu's), never to the row.
TEST_F(MetroRowTest, TheClickAfterAClosedMenuGoesWhereTheMouseIs) {
    if (!AfxGetApp()) new CWinApp("test_app");
    AfxGetApp()->m_pMainWnd = &parent; // the menu's owner
    row.SetItems(Array({IDS_TEST_JOURNAL, IDS_TEST_PRINT}), Array({}), Array({}));
    row.SetItemData(IDS_TEST_PRINT, IDR_DEMO_MENU);
    const HWND page = Child("Button", "Seite", BS_PUSHBUTTON, RECT{0, 100, 200, 140}, 1960);
    const POINT journal = Middle(row.GetItems().GetAt(0)), print = Middle(row.GetItems().GetAt(1));
    const POINT onPage{50, 20};
    auto popup = [] {
        const std::vector<HWND> open = platform::win::OpenMenuWindows();
        return open.empty() ? HWND(nullptr) : open.front();
    };
    // The press and release of a person's click go through the window system, so that the
    // button counts as held between them.
    QWindow* top = platform::win::FrameWidgetOf(parent.m_hWnd)->windowHandle();
    POINT printInTop = print;
    ::MapWindowPoints(row.m_hWnd, parent.m_hWnd, &printInTop, 1);
    QWindow elsewhere; // where the release of the press that the menu took goes
    elsewhere.setGeometry(600, 600, 20, 20);
    elsewhere.show();
    const struct {
        const char* name;
        std::function<void()> close;
        std::function<void()> afterwards;
    } cases[] = {
        {"Escape", [&] { QTest::keyClick(platform::win::FrameWidgetOf(popup()), Qt::Key_Escape); }},
        {"a click on the item itself",
         [&] {
             const QPoint at(printInTop.x, printInTop.y);
             QCursor::setPos(top->mapToGlobal(at));
             QTest::mousePress(top, Qt::LeftButton, {}, at);
         },
         [&] {
             QTest::qWait(100); // the button held as a person holds it
             QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
         }},
        {"a click on the page", [&] { Press(page, onPage), Release(page, onPage); }},
        {"a click on another item", [&] { Press(row.m_hWnd, journal), Release(row.m_hWnd, journal); }},
        {"a choice",
         [&] {
             RECT item{};
             ASSERT_TRUE(::GetMenuItemRect(nullptr, platform::win::TrackedMenu(), 0, &item));
             POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
             ::ScreenToClient(popup(), &at);
             Press(popup(), at), Release(popup(), at);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = popup() != nullptr;
            Release(row.m_hWnd, print); // the press's own release, over the item
            c.close();
        });
        MoveTo(row.m_hWnd, print);
        Press(row.m_hWnd, print);
        Pump();
        if (c.afterwards) c.afterwards();
        ASSERT_TRUE(opened) << "no menu";
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(row.m_pressed, -1);

        MessageLog log;
        MoveTo(page, onPage);
        Press(page, onPage);
        Release(page, onPage);
        EXPECT_EQ(log.Of(page, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u)
            << "the click on the page was lost";
        EXPECT_TRUE(log.Of(row.m_hWnd, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());

        bool again = false;
        QTimer::singleShot(0, [&] {
            again = popup() != nullptr;
            Release(row.m_hWnd, print);
            ::EndMenu();
        });
        MoveTo(row.m_hWnd, print);
        Press(row.m_hWnd, print);
        Pump();
        EXPECT_TRUE(again) << "the next press on the item opened no menu";
        MoveTo(page, onPage);
    }
    AfxGetApp()->m_pMainWnd = nullptr;
}

} // namespace

namespace {

// The bar lays its rows out at creation: as wide as its parent, the window buttons hidden,
// and the page's items reach the row through the page host's interface.
TEST_F(MetroRowTest, BarSizesItselfAndKeepsTheWindowButtonsHidden) {
    CMetroBar bar;
    ASSERT_TRUE(bar.Create(&parent));
    CRect parentClient, barWindow, itemsWindow;
    parent.GetClientRect(&parentClient);
    bar.GetWindowRect(&barWindow);
    bar.m_items.GetWindowRect(&itemsWindow);
    const int height = int(bar.m_items.GetBarSize().cy) + bar.m_topMargin + bar.m_extraHeight;
    EXPECT_EQ(barWindow.Width(), parentClient.Width());
    EXPECT_EQ(barWindow.Height(), height + bar.m_topMargin + 1);
    EXPECT_EQ(itemsWindow.Width(), parentClient.Width());
    EXPECT_FALSE(bar.m_windowButtons.IsWindowVisible());
    EXPECT_EQ(bar.m_windowButtons.GetItems().GetSize(), 3);
    EXPECT_GT(bar.m_windowButtonsWidth, 0);

    IPageCommandBar& host = bar;
    host.SetItems(Array({IDS_TEST_JOURNAL}), Array({}), Array({}));
    host.SetItemData(IDS_TEST_JOURNAL, 4711);
    ASSERT_EQ(bar.m_items.GetItems().GetSize(), 1);
    EXPECT_EQ(bar.m_items.GetItems().GetAt(0)->m_menu, 4711u);
    bar.DestroyWindow();
}

} // namespace
