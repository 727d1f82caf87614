// The cloud banner in the library frame: shown offline with its probe running, green with its
// button once the probe finds the service, and hidden only by a connect from the button that
// leaves the client holding a token. The cloud drive above the frame is a recording link here.
#include "core/translationtable.h"
#include "frame/cloudbarlink.h"
#include "frame/newframe.h"
#include "frame_fixture.h"
#include "platform/win/window.h"
#include "ui/htmltextctrl.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class RecordingLink : public ICloudBarLink {
public:
    std::atomic<int> probes{0};
    std::atomic<int> answerAt{1}; // the probe of this number finds the service
    BOOL connectResult = TRUE;
    bool online = true;
    int connects = 0;
    std::function<void()> duringConnect;

    BOOL Connect() override {
        ++connects;
        if (duringConnect) duringConnect();
        return connectResult;
    }
    bool IsOnline() override { return online; }
    bool Probe() override { return ++probes >= answerAt; }
};

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
    return done();
}

class CloudBarTest : public FrameFixture {
protected:
    CNewFrame* main = nullptr;
    RecordingLink link;

    void SetUp() override {
        App();
        InitThemeColors();
        g_themeSwitches[6] = 2;
        SetCloudBarLink(&link);
        main = new CNewFrame;
        ASSERT_TRUE(main->CreateEx(0, AfxRegisterWndClass(0), "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   900, 600, nullptr, nullptr));
        App().m_pMainWnd = main;
        Bar().m_probeIntervalMs = 20;
    }
    void TearDown() override {
        if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
        App().m_pMainWnd = nullptr;
        SetCloudBarLink(nullptr);
        PumpEvents();
    }
    XCloudBar& Bar() { return main->m_wndCloudBar; }
    CRect InFrame(HWND wnd) const {
        CRect rc;
        ::GetWindowRect(wnd, &rc);
        main->ScreenToClient(&rc);
        return rc;
    }
    CString BannerText() {
        CString text;
        Bar().TextCtrl()->GetWindowText(text);
        return text;
    }
    bool ButtonShown() { return Bar().GetDlgItem(kCloudBarConnectButton)->IsWindowVisible() != FALSE; }
    void ClickConnect() {
        QWidget* button = platform::win::ClientWidgetOf(Bar().GetDlgItem(kCloudBarConnectButton)->m_hWnd);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        PumpEvents();
    }
    // The banner at the bottom edge over the whole width, the pages above it.
    void ExpectBannerAtTheBottom() {
        CRect client, banner = InFrame(Bar().m_hWnd), pages = InFrame(main->m_hWndMDIClient);
        main->GetClientRect(&client);
        EXPECT_EQ(banner.bottom, client.bottom);
        EXPECT_EQ(banner.Width(), client.Width());
        EXPECT_GT(banner.Height(), 0);
        EXPECT_EQ(pages.bottom, banner.top);
        CRect text = InFrame(Bar().TextCtrl()->m_hWnd), button = InFrame(Bar().GetDlgItem(2)->m_hWnd);
        EXPECT_LE(text.right, button.left);
        EXPECT_LE(button.right, banner.right);
        EXPECT_GT(text.Width(), banner.Width() / 2);
    }
};

} // namespace

TEST_F(CloudBarTest, OfflineThenAvailableThenHiddenOnlyByAConnectThatEndsOnline) {
    const CString offline = "<h1>" + LoadedText(kCloudBarOfflineText);
    const CString available = "<h1>" + LoadedText(kCloudBarAvailableText);
    ASSERT_EQ(offline, "<h1>Keine Verbindung zum Clouddrive.Programm ist im Offlinemodus.");
    EXPECT_FALSE(Bar().IsWindowVisible());

    link.answerAt = 3; // two probes fail silently, the third finds the service
    ASSERT_TRUE(ShowCloudBar());
    EXPECT_TRUE(Bar().IsWindowVisible());
    EXPECT_EQ(Bar().BackColor(), kCloudBarOffline);
    EXPECT_EQ(Bar().TextCtrl()->m_backColor, kCloudBarOffline);
    EXPECT_EQ(Bar().TextCtrl()->m_textColor, kCloudBarTextColor);
    EXPECT_EQ(BannerText(), offline);
    EXPECT_FALSE(ButtonShown());
    ExpectBannerAtTheBottom();

    ASSERT_TRUE(WaitUntil([&] { return Bar().BackColor() == kCloudBarAvailable; }));
    EXPECT_EQ(link.probes, 3);
    EXPECT_EQ(BannerText(), available);
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(WaitUntil([&] { return !Bar().IsProbing(); }));

    // A connect that fails keeps the banner as it is.
    link.connectResult = FALSE;
    ClickConnect();
    EXPECT_EQ(link.connects, 1);
    EXPECT_TRUE(Bar().IsWindowVisible());
    EXPECT_TRUE(ButtonShown());

    // A connect that ends offline shows the banner again, red with its probe: it stays.
    link.connectResult = TRUE;
    link.online = false;
    link.answerAt = 1000;
    link.duringConnect = [] { ShowCloudBar(); };
    ClickConnect();
    EXPECT_EQ(link.connects, 2);
    EXPECT_TRUE(Bar().IsWindowVisible());
    EXPECT_EQ(Bar().BackColor(), kCloudBarOffline);
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(Bar().IsProbing());

    // Once the probe found the service again, a connect that logs in hides the banner.
    link.answerAt = 0;
    ASSERT_TRUE(WaitUntil([&] { return ButtonShown(); }));
    link.online = true;
    link.duringConnect = nullptr;
    ClickConnect();
    EXPECT_EQ(link.connects, 3);
    EXPECT_FALSE(Bar().IsWindowVisible());
    CRect client, pages = InFrame(main->m_hWndMDIClient);
    main->GetClientRect(&client);
    EXPECT_EQ(pages.bottom, client.bottom);
}

TEST_F(CloudBarTest, AWorkerThreadShowsTheBannerThroughTheUserInterfaceThread) {
    link.answerAt = 1000; // the service never answers
    Bar().m_probeIntervalMs = 30000;
    bool shown = false;
    std::thread([&shown] { shown = ShowCloudBar(); }).join();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(WaitUntil([&] { return Bar().IsWindowVisible() != FALSE; }));
    EXPECT_TRUE(Bar().IsProbing());
    EXPECT_EQ(Bar().BackColor(), kCloudBarOffline);
    // Closing the main window ends the probe that waits for its next turn.
    main->DestroyWindow(); // the frame deletes itself
    main = nullptr;
    EXPECT_EQ(link.probes, 1);
}

TEST_F(CloudBarTest, WithoutAFrameBannerNothingIsShown) {
    App().m_pMainWnd = nullptr;
    EXPECT_FALSE(ShowCloudBar());
    App().m_pMainWnd = main;
}
