// The about box: its texts in the maker's and a partner's edition, the picture and logo sizes
// for the screen resolution, and the link's click.
#include "frame/uniinfodlg.h"

#include "core/filehelpers.h"
#include "core/unilibsettings.h"
#include "platform/mfc/ctime.h"
#include "platform/sys/screen.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/htmltextctrl.h"
#include "ui/linkopen.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

std::string ItemText(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.GetString();
}

// STM_GETIMAGE does not hand over the bitmap, so it is not deleted here. Without a bitmap the size
// is 0 by 0, which fails the caller's comparison.
SIZE PictureSize(CWnd& dlg) {
    HBITMAP shown =
        reinterpret_cast<HBITMAP>(dlg.GetDlgItem(kInfoPictureId)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (!shown || !::GetObject(shown, sizeof info, &info)) return SIZE{};
    return SIZE{info.bmWidth, info.bmHeight};
}

class InfoDlgTest : public DialogFixture {
protected:
    // A copy made when the fixture is constructed, before SetUp changes the global settings.
    UniLibSettings saved = GetUniLibSettings();
    void SetUp() override {
        DialogFixture::SetUp();
        GetUniLibSettings().m_versionTextId = IDS_TEST_VERSION;
        GetUniLibSettings().m_aboutBitmap = IDB_ABOUT;
    }
    void TearDown() override {
        // Also undoes the edition that the partner test sets, so it cannot leak into another test.
        GetUniLibSettings() = saved;
        platform::SetScreenDpiForTest(0);
        // Goes with each change of the resolution in these tests, so that dialog sizes are not
        // carried over from the previous one.
        ResetDialogMetricsForTest();
        DialogFixture::TearDown();
    }
};

TEST(InfoDlgTexts, VersionAndTextBlock) {
    // The last two digits follow the point and are padded with a zero: 5 is 0 and 05, 1234 is 12
    // and 34.
    struct {
        int version;
        const char* text;
    } versions[] = {{306, "3.06"}, {5, "0.05"}, {1234, "12.34"}};
    for (const auto& v : versions) EXPECT_EQ(CUniInfoDlg::FormatVersion(v.version), v.text);
    EXPECT_EQ(CUniInfoDlg::MakeInfoText("Buch", "Version 3.06", 2031, "Quandor", "http://x"),
              "<h1>Buch</h1><br>Version 3.06<br>\xA9 2031 Quandor<br>http://x");
}

TEST_F(InfoDlgTest, MakersEditionShowsHomePageAndOpensItOnClick) {
    platform::SetScreenDpiForTest(96);
    ResetDialogMetricsForTest();
    CUniInfoDlg dlg(&mainWnd);
    ASSERT_TRUE(dlg.Create(kInfoDlgTemplate, &mainWnd));
    // Taken from the clock, because the box shows the current year and a fixed number would fail
    // next January.
    const std::string year = std::to_string(CTime::GetCurrentTime().GetYear());
    EXPECT_EQ(ItemText(dlg, kInfoTextId), "<h1>Rechnungszulaufsbuch</h1><br>Version 3.06<br>\xA9 " + year +
                                              " Quandor<br>http://www.quandor.de");
    EXPECT_EQ(ItemText(dlg, kInfoLinkId), "<link>http://www.quandor.de</link>");
    // The cast succeeds only if the dialog has attached its own control object to the link; a
    // plain CWnd wrapper would give null.
    auto* link = dynamic_cast<CHtmlTextCtrl*>(dlg.GetDlgItem(kInfoLinkId));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_backColor, CHtmlTextCtrl::kParentPaints);
    EXPECT_EQ(PictureSize(dlg).cx, 32);

    MarkupCanvas canvas(400, 400);
    // The logo size is read only after this paint. The next two values are its size at 96 DPI, the
    // base for the enlarged one in the next test.
    dlg.DrawBackground(&canvas.dc, RECT{});
    EXPECT_EQ(dlg.m_logoSize.cx, 170);
    EXPECT_EQ(dlg.m_logoSize.cy, 31);

    std::vector<std::string> opened;
    // Stands in for the real opener, so no browser starts and the target can be compared.
    LinkOpener previous = SetLinkOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    dlg.SendMessage(WM_COMMAND, kInfoLinkId, 0);
    SetLinkOpener(previous);
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.quandor.de"});
    dlg.DestroyWindow();
}

TEST_F(InfoDlgTest, FinerScreenEnlargesPictureAndLogo) {
    platform::SetScreenDpiForTest(144);
    ResetDialogMetricsForTest();
    CUniInfoDlg dlg(&mainWnd);
    ASSERT_TRUE(dlg.Create(kInfoDlgTemplate, &mainWnd));
    EXPECT_EQ(PictureSize(dlg).cx, 48);
    EXPECT_EQ(PictureSize(dlg).cy, 48);
    MarkupCanvas canvas(600, 600);
    dlg.DrawBackground(&canvas.dc, RECT{});
    // At 144 DPI the factor is 1.5: 170 becomes 255, and 31 becomes 46.5, which is cut to 46. The
    // picture goes from 32 to 48 in the same way.
    EXPECT_EQ(dlg.m_logoSize.cx, 255);
    EXPECT_EQ(dlg.m_logoSize.cy, 46);
    dlg.DestroyWindow();
}

TEST_F(InfoDlgTest, PartnerEditionNamesThePartnerAndGrowsTheBox) {
    CRect plainWindow, plainOk;
    {
        CUniInfoDlg plain(&mainWnd);
        ASSERT_TRUE(plain.Create(kInfoDlgTemplate, &mainWnd));
        plain.GetWindowRect(&plainWindow);
        plain.GetDlgItem(IDOK)->GetWindowRect(&plainOk);
        // Measured from the box's own corner, so it does not matter where on the screen either box
        // opens.
        plainOk.OffsetRect(-plainWindow.left, -plainWindow.top);
        plain.DestroyWindow();
    }
    // Set before the second box is constructed; the first was measured with the edition unchanged
    // and serves as the yardstick.
    GetUniLibSettings().m_edition = 2;
    CUniInfoDlg dlg(&mainWnd);
    ASSERT_TRUE(dlg.Create(kInfoDlgTemplate, &mainWnd));
    EXPECT_EQ(ItemText(dlg, kInfoLinkId), "<link>www.olvan.de</link>");
    EXPECT_NE(ItemText(dlg, kInfoTextId).find(" Olvan Software<br>www.olvan.de"), std::string::npos);
    EXPECT_NE(ItemText(dlg, kInfoHintId).find("www.olvan.de"), std::string::npos);
    EXPECT_EQ(ItemText(dlg, kInfoHintId).find("quandor"), std::string::npos);
    CRect window, ok;
    dlg.GetWindowRect(&window);
    dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
    ok.OffsetRect(-window.left, -window.top);
    // 30 dialog units in pixels, at 8 units to a line height. MulDiv rounds to the nearest: a line
    // height of 13 gives 390 / 8 = 48.75, so 49.
    const int dy = MulDiv(30, dlg.m_nLineHeight, 8);
    EXPECT_EQ(window.Height(), plainWindow.Height() + dy);
    // The button moves down by the same amount as the box grows, which keeps its distance from the
    // bottom edge.
    EXPECT_EQ(ok.top, plainOk.top + dy);
    dlg.DestroyWindow();
}

} // namespace

namespace {

// A picture of the box in the build folder, to look at after a change of the layout.
TEST_F(InfoDlgTest, Screenshot) {
    CUniInfoDlg dlg(&mainWnd);
    ASSERT_TRUE(dlg.Create(kInfoDlgTemplate, &mainWnd));
    dlg.ShowWindow(SW_SHOW);
    // Lets the pending show and paint events run before the picture is taken.
    PumpEvents();
    QImage image = platform::win::FrameWidgetOf(dlg.m_hWnd)->grab().toImage();
    // A relative name, so the picture lands in the working directory. Only the saving is checked,
    // not what the picture shows.
    EXPECT_TRUE(image.save("about_box.png"));
    dlg.DestroyWindow();
}

} // namespace
