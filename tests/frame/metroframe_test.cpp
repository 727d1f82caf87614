// The library frame in the caption-bar style: the metro bar and the hidden cloud banner it
// makes, the page items that reach the bar, its end before the page, and a frame that opens
// without a metro bar.
#include "frame/newframe.h"
#include "frame_fixture.h"
#include "platform/win/resources.h"

#include <map>
#include <vector>

namespace {

// Which pages the frame makes: the command-bar items per page id, and drop-down menus.
struct PagePlan {
    std::vector<UINT> items;
    std::vector<std::pair<UINT, UINT>> menus;
};

// Set by a page while it is deleted: whether the metro bar's window still existed then.
HWND g_metroWindow = nullptr;
std::vector<bool> g_metroAliveAtPageEnd;

class WatchingPage : public CMainChildDlg {
public:
    WatchingPage() : CMainChildDlg(IDD_TEST_PAGE) {}
    ~WatchingPage() override {
        if (g_metroWindow) g_metroAliveAtPageEnd.push_back(::IsWindow(g_metroWindow) != FALSE);
    }
};

class MetroFrame : public CNewFrame {
public:
    std::map<UINT, PagePlan> plans;
    CMainChildDlg* CreatePage(UINT id) override {
        auto it = plans.find(id);
        if (it == plans.end()) return nullptr;
        auto* page = new WatchingPage;
        for (UINT command : it->second.items) page->AddBarItem(command);
        for (auto [command, menu] : it->second.menus) page->SetCommandMenu(command, menu);
        return page;
    }
};

// Records the drop-down requests that reach the bar.
class MenuRecorder : public IPageCommandBar {
public:
    std::vector<std::pair<UINT, CWnd*>> opened;
    CWnd* GetBarWindow() override { return nullptr; }
    void SetItems(const CUIntArray&, const CUIntArray&, const CUIntArray&) override {}
    void SetItemData(UINT, UINT) override {}
    BOOL ShowItemMenu(UINT command, CWnd* target) override {
        opened.emplace_back(command, target);
        return TRUE;
    }
};

class MetroFrameTest : public FrameFixture {
protected:
    MetroFrame* main = nullptr;

    void SetUp() override {
        App();
        InitThemeColors();
        g_themeSwitches[6] = 2;
        g_metroAliveAtPageEnd.clear();
        g_metroWindow = nullptr;
    }
    void TearDown() override {
        if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
        App().m_pMainWnd = nullptr;
        g_metroWindow = nullptr;
        PumpEvents();
    }
    void Open() {
        main = new MetroFrame;
        main->plans[1] = {{IDS_TEST_JOURNAL, 0, IDS_TEST_PRINT}, {}};
        main->plans[2] = {{IDS_TEST_PRINT}, {{IDS_TEST_PRINT, IDR_TEST_GROUPS}}};
        main->plans[3] = {{}, {}};
        ASSERT_TRUE(main->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   900, 600, nullptr, nullptr));
        App().m_pMainWnd = main;
    }
    CRect InFrame(HWND wnd) const {
        CRect rc;
        ::GetWindowRect(wnd, &rc);
        main->ScreenToClient(&rc);
        return rc;
    }
    std::vector<UINT> BarItems() const {
        std::vector<UINT> ids;
        const CMetroItemArray& items = main->m_wndMetroBar.m_items.GetItems();
        for (int i = 0; i < items.GetSize(); ++i) ids.push_back(items.GetAt(i)->m_command);
        return ids;
    }
};

TEST_F(MetroFrameTest, CaptionBarStyleMakesTheMetroBarAndTheHiddenCloudBanner) {
    Open();
    EXPECT_EQ(main->GetControlBar(0xE800), &main->m_wndMetroBar);
    EXPECT_EQ(main->m_pMetroBar, static_cast<IPageCommandBar*>(&main->m_wndMetroBar));
    EXPECT_EQ(main->GetChildFrame()->m_pCommandBar, main->m_pMetroBar);
    EXPECT_EQ(main->m_wndMetroBar.GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_TOP));

    CControlBar* cloud = main->GetControlBar(24716);
    ASSERT_EQ(cloud, &main->m_wndCloudBar);
    EXPECT_FALSE(cloud->IsWindowVisible());
    EXPECT_EQ(cloud->GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_BOTTOM));
    EXPECT_FALSE(main->m_wndStatusBar.IsWindowVisible());

    // With a page that has items the bar spans the top and the pages start below it; the
    // hidden banner and status bar take no room at the bottom.
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    CRect client, bar, pages;
    main->GetClientRect(&client);
    bar = InFrame(main->m_wndMetroBar.m_hWnd);
    pages = InFrame(main->m_hWndMDIClient);
    EXPECT_TRUE(main->m_wndMetroBar.IsWindowVisible());
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(pages.top, bar.bottom);
    EXPECT_EQ(pages.bottom, client.bottom);
}

TEST_F(MetroFrameTest, PageSwitchReplacesTheItemsAndAPageWithoutItemsHidesTheBar) {
    Open();
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    EXPECT_EQ(BarItems(), (std::vector<UINT>{IDS_TEST_JOURNAL, 0, IDS_TEST_PRINT}));

    ASSERT_TRUE(main->ShowPage(2, FALSE));
    EXPECT_EQ(BarItems(), (std::vector<UINT>{IDS_TEST_PRINT}));
    EXPECT_EQ(main->m_wndMetroBar.m_items.GetItems().GetAt(0)->m_menu, UINT(IDR_TEST_GROUPS));

    ASSERT_TRUE(main->ShowPage(3, FALSE));
    EXPECT_FALSE(main->m_wndMetroBar.IsWindowVisible());
    EXPECT_EQ(InFrame(main->m_hWndMDIClient).top, 0);

    main->SendMessage(WM_COMMAND, ID_BACK, 0);
    EXPECT_EQ(main->GetCurrentPage(), 2u);
    EXPECT_TRUE(main->m_wndMetroBar.IsWindowVisible());
    EXPECT_EQ(InFrame(main->m_hWndMDIClient).top, InFrame(main->m_wndMetroBar.m_hWnd).bottom);
}

// The bar's items take their states from the frame's update handlers in idle time, and the
// frame's "Symbolleiste" command hides and shows the bar with its check mark.
TEST_F(MetroFrameTest, IdleUpdateAndToolbarToggleReachTheMetroBar) {
    Open();
    main->plans[0] = {{ID_BACK, ID_TOGGLE_TOOLBAR}, {}};
    main->plans[1] = {{ID_BACK, ID_TOGGLE_TOOLBAR}, {}};
    auto idle = [this] {
        main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    };
    auto item = [this](UINT command) { return main->m_wndMetroBar.m_items.ItemOf(command); };
    ASSERT_TRUE(main->ShowPage(0, FALSE)); // the current page again: nothing to go back to
    idle();
    EXPECT_EQ(item(ID_BACK)->m_enabled, 0);
    EXPECT_EQ(item(ID_TOGGLE_TOOLBAR)->m_checked, 1);
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    idle();
    EXPECT_EQ(item(ID_BACK)->m_enabled, 1);

    main->SendMessage(WM_COMMAND, ID_TOGGLE_TOOLBAR, 0);
    PumpEvents();
    EXPECT_FALSE(main->m_wndMetroBar.IsWindowVisible());
    EXPECT_EQ(InFrame(main->m_hWndMDIClient).top, 0);
    main->SendMessage(WM_COMMAND, ID_TOGGLE_TOOLBAR, 0);
    PumpEvents();
    EXPECT_TRUE(main->m_wndMetroBar.IsWindowVisible());
    EXPECT_EQ(InFrame(main->m_hWndMDIClient).top, InFrame(main->m_wndMetroBar.m_hWnd).bottom);
}

TEST_F(MetroFrameTest, ClosingTheFrameTakesTheMetroBarDownBeforeThePage) {
    Open();
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    g_metroWindow = main->m_wndMetroBar.m_hWnd;
    main->DestroyWindow(); // the frame deletes itself
    main = nullptr;
    EXPECT_EQ(g_metroAliveAtPageEnd, std::vector<bool>{false});
    EXPECT_FALSE(::IsWindow(g_metroWindow));
}

TEST_F(MetroFrameTest, DropDownPressOpensTheItemMenuWithTheFrameAsOwner) {
    Open();
    MenuRecorder recorder;
    IPageCommandBar* real = main->m_pMetroBar;
    main->m_pMetroBar = &recorder;
    NMTOOLBAR notify{};
    notify.hdr.idFrom = kMetroItemsRowId;
    notify.hdr.code = TBN_DROPDOWN;
    notify.iItem = int(IDS_TEST_PRINT);
    LRESULT result = main->SendMessage(WM_NOTIFY, kMetroItemsRowId, LPARAM(&notify));
    main->m_pMetroBar = real;
    EXPECT_EQ(result, 0);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0].first, UINT(IDS_TEST_PRINT));
    EXPECT_EQ(recorder.opened[0].second, main);
}

// The program's resources without the metro bar's template.
class WithoutMetroTemplate {
public:
    WithoutMetroTemplate() {
        const platform::res::ResourceTable& program = platform::res::ProgramResources();
        for (int32_t i = 0; i < program.dialogCount; ++i)
            if (program.dialogs[i].id != int32_t(kMetroBarTemplate)) dialogs_.push_back(program.dialogs[i]);
        table_ = program;
        table_.dialogs = dialogs_.data();
        table_.dialogCount = int32_t(dialogs_.size());
        platform::res::SetResources(&table_);
    }
    ~WithoutMetroTemplate() { platform::res::SetResources(nullptr); }

private:
    std::vector<platform::res::DialogTemplate> dialogs_;
    platform::res::ResourceTable table_{};
};

TEST_F(MetroFrameTest, FrameOpensAndShowsPagesWhenTheMetroBarCannotBeMade) {
    WithoutMetroTemplate missing;
    Open();
    EXPECT_EQ(main->m_pMetroBar, nullptr);
    EXPECT_EQ(main->GetControlBar(0xE800), nullptr);
    EXPECT_EQ(main->GetControlBar(24716), &main->m_wndCloudBar);
    ASSERT_TRUE(main->ShowPage(1, FALSE));
    EXPECT_EQ(main->GetCurrentPage(), 1u);
    EXPECT_EQ(InFrame(main->m_hWndMDIClient).top, 0);
    // A drop-down notification without a bar is answered and ignored.
    NMTOOLBAR notify{};
    notify.hdr.idFrom = kMetroItemsRowId;
    notify.hdr.code = TBN_DROPDOWN;
    EXPECT_EQ(main->SendMessage(WM_NOTIFY, kMetroItemsRowId, LPARAM(&notify)), 0);
}

} // namespace

#include "ui/newbitmapx.h"

namespace {

// The program's command-image strips as its theme names them: the metro bar draws from the dark
// strip, the side-bar groups and image buttons from the light one. Every part must share one
// height and every image the program's bars bind must have a picture in both.
TEST(CommandStrips, EveryBoundImageHasAPictureOnDarkAndLightBackgrounds) {
    const int saved[4] = {g_themeValues[17], g_themeValues[18], g_themeValues[19], g_themeValues[20]};
    const int savedLook = g_themeSwitches[6];
    g_themeSwitches[6] = 2;
    g_themeValues[17] = 24713, g_themeValues[18] = 24715, g_themeValues[19] = 24714,
    g_themeValues[20] = 24716;
    struct Case {
        UINT strip;
        COLORREF background;
    };
    // back, info, print, exit, open, all invoices, search, company list, mail, bank, statistics,
    // payments, report, settings, manual, new invoice, scan
    const int bound[] = {25, 2, 9, 32, 31, 14, 13, 43, 41, 56, 57, 63, 39, 19, 36, 7, 96};
    for (Case c : {Case{kDarkCommandStrip, 0x825A3C}, Case{kLightCommandStrip, 0xFFFFFF}}) {
        CNewBitmapX strip;
        ASSERT_TRUE(strip.LoadColored(c.strip, c.background, 1)) << std::hex << c.strip;
        const SIZE size = strip.GetSize();
        ASSERT_GT(size.cy, 0);
        EXPECT_EQ(size.cx % size.cy, 0) << "parts of different heights";
        ASSERT_GE(size.cx / size.cy, 97);
        // The light strip keeps the key colour where the dark one shows the background.
        const COLORREF empty = c.strip == kDarkCommandStrip ? c.background : COLORREF(0x800080);
        for (int index : bound) {
            int drawn = 0;
            for (int y = 0; y < size.cy; ++y)
                for (int x = index * size.cy; x < (index + 1) * size.cy; ++x)
                    drawn += strip.PixelAt(x, y) != empty;
            EXPECT_GT(drawn, size.cy) << "image " << index << " of strip " << std::hex << c.strip;
        }
    }
    g_themeSwitches[6] = savedLook;
    for (int i = 0; i < 4; ++i) g_themeValues[17 + i] = saved[i];
}

} // namespace
