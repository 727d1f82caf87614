// The dialog-bar base: placeholders of its template, the background it paints (read as pixels
// of a memory bitmap), the task groups' compact layout in a low bar, and the logo with its
// click, driven through Qt mouse events.
#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "frame/newdialogbar.h"
#include "frame_fixture.h"
#include "platform/sys/screen.h"
#include "platform/win/window.h"
#include "platform/win/winuser.h"
#include "ui/hookbutton.h"
#include "ui/theme.h"

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace {

struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, 0x123456);
    }
    ~Canvas() { dc.SelectObject(old); }
};

// Commands posted to one window while the log lives.
struct PostedCommands {
    HWND target;
    std::vector<WPARAM> commands;
    explicit PostedCommands(HWND h) : target(h) { platform::win::SetMessageRecorder(&Record, this); }
    ~PostedCommands() { platform::win::SetMessageRecorder(nullptr, nullptr); }
    static void Record(const platform::win::MessageEvent& e, void* self) {
        auto* log = static_cast<PostedCommands*>(self);
        if (e.hwnd == log->target && e.message == WM_COMMAND && e.kind == platform::win::MessageKind::Posted)
            log->commands.push_back(e.wParam);
    }
};

class DialogBarTest : public FrameFixture {
protected:
    void SetUp() override {
        std::copy(g_themeColors, g_themeColors + kThemeColorCount, savedColors);
        // Distinct colours for every part the bar paints, so that no part can stand in for another.
        const std::pair<int, COLORREF> distinct[] = {
            {7, 0xF0F0F0}, {9, 0x404040}, {61, 0xC0A080}, {62, 0x80C0A0}, {64, 0xA080C0}};
        FrameFixture::SetUp();
        for (auto [index, color] : distinct) g_themeColors[index] = color;
    }
    void TearDown() override {
        FrameFixture::TearDown();
        std::copy(savedColors, savedColors + kThemeColorCount, g_themeColors);
    }
    void Make(UINT templateId, int width, int height) {
        bar = std::make_unique<CNewDialogBar>();
        ASSERT_TRUE(bar->Create(frame, templateId, CBRS_ALIGN_LEFT, 0xE805));
        Resize(width, height);
    }
    void Resize(int width, int height) {
        bar->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpEvents();
    }
    // The bar's background painted into a memory bitmap of its client size.
    std::unique_ptr<Canvas> Paint() {
        CRect client;
        bar->GetClientRect(&client);
        auto canvas = std::make_unique<Canvas>(client.Width(), client.Height());
        bar->DrawBackground(&canvas->dc, CRect());
        return canvas;
    }
    CRect GroupRect() const {
        CRect r;
        bar->m_taskGroups.GetWindowRect(&r);
        bar->ScreenToClient(&r);
        return r;
    }
    void Move(POINT client) {
        QWidget* w = platform::win::ClientWidgetOf(bar->m_hWnd);
        ASSERT_NE(w, nullptr);
        QPointF local(client.x, client.y);
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    void Press(POINT client) {
        QWidget* w = platform::win::ClientWidgetOf(bar->m_hWnd);
        ASSERT_NE(w, nullptr);
        QPointF local(client.x, client.y);
        QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    COLORREF savedColors[kThemeColorCount];
    std::unique_ptr<CNewDialogBar> bar; // its window goes with the frame
};

TEST_F(DialogBarTest, PlaceholdersOfTheTemplate) {
    // Without a "<group>" button there is no task group control: the menu is only remembered.
    Make(IDD_TEST_BAR_PLAIN, 180, 400);
    EXPECT_EQ(bar->m_nGroupId, 0);
    EXPECT_EQ(bar->m_taskGroups.m_hWnd, nullptr);
    EXPECT_FALSE(bar->SetTaskMenu(IDR_TEST_GROUPS, COLORREF(-1)));
    EXPECT_EQ(bar->GetTaskMenuId(), UINT(IDR_TEST_GROUPS));
    EXPECT_TRUE(bar->m_frames.empty());
    EXPECT_EQ(bar->m_nTopBandHeight, 0);
    bar->DestroyWindow();

    Make(IDD_TEST_BAR_FRAMED, 180, 600);
    EXPECT_EQ(bar->m_nGroupId, IDC_TEST_BAR_GROUP);
    ASSERT_NE(bar->m_taskGroups.m_hWnd, nullptr);
    CString caption;
    bar->m_taskGroups.GetWindowText(caption);
    EXPECT_EQ(caption, ""); // the marker is no text of the control
    EXPECT_EQ(bar->m_taskGroups.m_backColor, GetThemeColor(7));
    EXPECT_TRUE(bar->SetTaskMenu(IDR_TEST_GROUPS, COLORREF(-1)));
    EXPECT_EQ(bar->m_taskGroups.GetRecordCount(), 16);
    // Both frame statics and the top-band marker are hidden and leave their places.
    ASSERT_EQ(bar->m_frames.size(), 2u);
    for (int id : {20480, 49201, -16216}) {
        HWND placeholder = ::GetDlgItem(bar->m_hWnd, id);
        ASSERT_NE(placeholder, nullptr) << id;
        EXPECT_FALSE(::IsWindowVisible(placeholder)) << id;
    }
    CRect marker;
    ::GetWindowRect(::GetDlgItem(bar->m_hWnd, -16216), &marker);
    bar->ScreenToClient(&marker);
    EXPECT_EQ(bar->m_nTopBandHeight, marker.top);
    EXPECT_GT(bar->m_nTopBandHeight, 0);
    EXPECT_LT(bar->m_frames[0].top, bar->m_frames[1].top);
}

TEST_F(DialogBarTest, BackgroundWithAndWithoutFrames) {
    const COLORREF barColor = GetThemeColor(7), line = GetThemeColor(9), outside = GetThemeColor(61),
                   bottomBand = GetThemeColor(62), topBand = GetThemeColor(64);
    // Without frames the whole bar takes the bar colour; the right border and the bottom band
    // (60 pixels with a line on top) are drawn over it.
    Make(IDD_TEST_BAR_PLAIN, 180, 400);
    auto plain = Paint();
    EXPECT_EQ(plain->dc.GetPixel(90, 100), barColor);
    EXPECT_EQ(plain->dc.GetPixel(1, 1), barColor);
    EXPECT_EQ(plain->dc.GetPixel(179, 100), line);
    EXPECT_EQ(plain->dc.GetPixel(1, 340), line);
    EXPECT_EQ(plain->dc.GetPixel(1, 370), bottomBand);
    EXPECT_EQ(plain->dc.GetPixel(1, 339), barColor);
    bar->DestroyWindow();

    // With frames: outside them the outside colour, inside the bar colour, the rounded frame in
    // the line colour; above the marker the top band with its line along the bottom.
    Make(IDD_TEST_BAR_FRAMED, 180, 600);
    auto framed = Paint();
    const CRect frame = bar->m_frames[0];
    const int band = bar->m_nTopBandHeight;
    EXPECT_EQ(framed->dc.GetPixel(frame.CenterPoint()), barColor);
    EXPECT_EQ(framed->dc.GetPixel(frame.left, frame.CenterPoint().y), line);
    EXPECT_EQ(framed->dc.GetPixel(frame.right - 1, frame.CenterPoint().y), line);
    EXPECT_EQ(framed->dc.GetPixel(1, frame.CenterPoint().y), outside);
    EXPECT_EQ(framed->dc.GetPixel(90, (frame.bottom + bar->m_frames[1].top) / 2), outside);
    EXPECT_EQ(framed->dc.GetPixel(90, band / 2), topBand);
    EXPECT_EQ(framed->dc.GetPixel(90, band - 1), line);
    EXPECT_EQ(framed->dc.GetPixel(1, 570), bottomBand);

    // Switched off, neither band nor border is painted.
    bar->m_bBottomBand = 0;
    bar->m_bRightBorder = 0;
    bar->m_nTopBandHeight = 0;
    auto bare = Paint();
    EXPECT_EQ(bare->dc.GetPixel(1, 570), outside);
    EXPECT_EQ(bare->dc.GetPixel(179, 300), outside);
    EXPECT_EQ(bare->dc.GetPixel(90, band / 2), outside);
}

TEST_F(DialogBarTest, LowBarMakesTheTaskGroupsCompactUntilItGrowsAgain) {
    Make(IDD_TEST_BAR_FRAMED, 180, 600);
    ASSERT_TRUE(bar->SetTaskMenu(IDR_TEST_GROUPS, COLORREF(-1)));
    const int full = bar->m_taskGroups.GetHeight();
    const int top = bar->m_rcGroup.top;
    EXPECT_EQ(GroupRect().Height(), full);
    EXPECT_EQ(bar->m_taskGroups.m_compact, 0);

    // The room ends 70 pixels above the bottom while the bottom band is on; compact groups leave the logo its
    // room below them where they fit above it.
    const int low = top + full / 2 + 70;
    Resize(180, low);
    const int aboveLogo = full / 2 - bar->GetLogoRoom();
    const int compact = aboveLogo >= bar->m_taskGroups.GetCompactHeight() ? aboveLogo : full / 2;
    EXPECT_EQ(GroupRect(), CRect(bar->m_rcGroup.left, top, bar->m_rcGroup.right, top + compact));
    EXPECT_EQ(bar->m_taskGroups.m_compact, 1);

    // Reloading the menu in a low bar keeps the control inside the room.
    ASSERT_TRUE(bar->SetTaskMenu(IDR_TEST_GROUPS, 0));
    EXPECT_EQ(GroupRect().Height(), compact);

    // Without the band the room reaches the bottom.
    bar->m_bBottomBand = 0;
    Resize(180, top + full);
    EXPECT_EQ(GroupRect().Height(), full);
    EXPECT_EQ(bar->m_taskGroups.m_compact, 0);
    bar->m_bBottomBand = 1;
    Resize(180, 900);
    EXPECT_EQ(GroupRect().Height(), full);
    EXPECT_EQ(bar->m_taskGroups.m_compact, 0);
}

TEST_F(DialogBarTest, NarrowBarShrinksTheLogoAndOnlyItsClickPosts) {
    Make(IDD_TEST_BAR_PLAIN, 400, 400);
    {
        // The logo is loaded and drawn by the first paint.
        auto first = Paint();
        int drawn = 0;
        for (int y = bar->m_rcLogo.top; y < bar->m_rcLogo.bottom; ++y)
            for (int x = bar->m_rcLogo.left; x < bar->m_rcLogo.right; ++x)
                if (first->dc.GetPixel(x, y) != GetThemeColor(7)) ++drawn;
        EXPECT_GT(drawn, bar->m_rcLogo.Width() * bar->m_rcLogo.Height() / 10);
    }
    CNewBitmapX logo;
    ASSERT_TRUE(logo.LoadBitmap(UINT(GetThemeValueA(10))));
    const SIZE natural = logo.GetSize();
    ASSERT_LT(natural.cx, 400 - 30);
    // Centred at its own size, its bottom 15 pixels above the bar's bottom.
    EXPECT_EQ(bar->m_rcLogo, CRect((400 - natural.cx) / 2, 385 - natural.cy, (400 + natural.cx) / 2, 385));

    const int narrow = int(natural.cx) / 2;
    Resize(narrow, 400);
    Paint();
    EXPECT_EQ(bar->m_rcLogo.Width(), narrow - 30);
    EXPECT_EQ(bar->m_rcLogo.left, 15);
    EXPECT_EQ(bar->m_rcLogo.Height(), natural.cy);

    // The hand shows over the logo only.
    Move({1, 1});
    EXPECT_NE(::GetCursor(), LoadHandCursor());
    Move(bar->m_rcLogo.CenterPoint());
    EXPECT_EQ(::GetCursor(), LoadHandCursor());

    PostedCommands posted(frame->m_hWnd);
    Press({bar->m_rcLogo.left - 3, bar->m_rcLogo.CenterPoint().y});
    Press({bar->m_rcLogo.CenterPoint().x, bar->m_rcLogo.top - 3});
    PumpEvents();
    EXPECT_TRUE(posted.commands.empty());
    Press(bar->m_rcLogo.CenterPoint());
    PumpEvents();
    EXPECT_EQ(posted.commands, std::vector<WPARAM>{kMakerWebPageCommand});
}

TEST_F(DialogBarTest, HighResolutionScalesBandRoomAndLogo) {
    struct DpiScope {
        explicit DpiScope(int dpi) { Set(dpi); }
        ~DpiScope() { Set(0); }
        static void Set(int dpi) {
            platform::SetScreenDpiForTest(dpi);
            ResetDialogMetricsForTest();
            ResetDpiFactorsForTest();
        }
    } dpi(144); // factor 1.5
    CNewBitmapX logo;
    ASSERT_TRUE(logo.LoadBitmap(UINT(GetThemeValueA(10))));
    const SIZE natural = logo.GetSize();
    Make(IDD_TEST_BAR_FRAMED, 400, 900);
    ASSERT_TRUE(bar->SetTaskMenu(IDR_TEST_GROUPS, COLORREF(-1)));
    auto canvas = Paint();
    // The band is 90 pixels high, the logo half as large again and 22 pixels above the bottom.
    EXPECT_EQ(canvas->dc.GetPixel(1, 900 - 90), GetThemeColor(9));
    EXPECT_EQ(canvas->dc.GetPixel(1, 900 - 91), GetThemeColor(61));
    EXPECT_EQ(bar->m_rcLogo.bottom, 900 - 22);
    EXPECT_EQ(bar->m_rcLogo.Width(), natural.cx * 3 / 2);
    EXPECT_EQ(bar->m_rcLogo.Height(), natural.cy * 3 / 2);
    // The task groups leave 105 pixels at the bottom; a narrow bar limits the logo by 45.
    const int full = bar->m_taskGroups.GetHeight();
    Resize(100, bar->m_rcGroup.top + full / 2 + 105);
    EXPECT_EQ(GroupRect().Height(), full / 2);
    Paint();
    EXPECT_EQ(bar->m_rcLogo.Width(), 100 - 45);
}

} // namespace
