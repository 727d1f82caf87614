// The cloud banner and the cloud transfer progress on a desktop, shown by the tests' build of the
// program (nothing in the program shows them while the cloud drive stays off): the banner
// offline and after a probe that found the service, at the bottom of the main window, and the
// progress dialog, which "Abbrechen" (Escape) ends with the cancelled transfer's result.
// Pictures "desktop-cloud-banner-*.png" and "desktop-cloud-progress.png" in the build folder.
#include "desktopsession.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CloudBannerDesktop : public DesktopSession {
protected:
    // The tests' build of the program on a fresh data folder showing `what`, its main window painted.
    Child Open(const char* what) {
        const std::string home = m_dir / (std::string("home-") + what);
        std::filesystem::create_directories(home + "/daten");
        Child program =
            StartProgram(home, {std::string("ZULAUF_TEST_CLOUD_BANNER=") + what}, TestProgramPath());
        EXPECT_GT(program.pid, 0);
        EXPECT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        return program;
    }
    // How many pixels of the picture's bottom rows (above the desktop's edge) have `rgb`.
    static int CountColour(const QImage& picture, QRgb rgb, int fromY, int toY) {
        int count = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < picture.width(); x += 4)
                count += (picture.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
        return count;
    }
};

} // namespace

TEST_F(CloudBannerDesktop, BannerOfflineAndAvailableAndTheProgressDialog) {
    // COLORREF 0x4646C8 is red 0xC8, green 0x46, blue 0x46; 0x3CAF78 is 0x78, 0xAF, 0x3C.
    const QRgb red = qRgb(0xC8, 0x46, 0x46), green = qRgb(0x78, 0xAF, 0x3C);
    struct Case {
        const char* what;
        const char* picture;
        QRgb colour, other;
    } cases[] = {
        {"offline", "desktop-cloud-banner-offline.png", red, green},
        {"available", "desktop-cloud-banner-available.png", green, red},
    };
    for (const Case& c : cases) {
        Child program = Open(c.what);
        ASSERT_TRUE(program.WaitFor("cloud banner shown\n", 20000)) << program.output;
        ::usleep(1500000); // the probe's first answer comes at once; its message is posted
        const QImage picture(QString::fromStdString(Picture(c.picture)));
        ASSERT_FALSE(picture.isNull());
        // The banner lies across the bottom of the maximised main window in its colour.
        const int lower = CountColour(picture, c.colour, picture.height() * 3 / 4, picture.height());
        EXPECT_GT(lower, picture.width() / 4 * 10) << c.what;
        EXPECT_LT(CountColour(picture, c.other, picture.height() * 3 / 4, picture.height()), lower / 10)
            << c.what;
        EndProgram(program);
    }

    Child program = Open("progress");
    ASSERT_TRUE(program.WaitFor("cloud progress\n", 20000)) << program.output;
    // The dialog opens right after the first paint and may be activated before the main window
    // ever was: it is known by its caption.
    ASSERT_FALSE(WaitForActiveTitled("Clouddrive").empty()) << "the progress dialog did not open";
    ::usleep(1200000);
    Picture("desktop-cloud-progress.png");
    Keys({"Escape"}); // "Abbrechen": the transfer stops and the dialog ends with its result
    ASSERT_TRUE(program.WaitFor("cloud progress: result=0\n", 10000)) << program.output;
    EndProgram(program);
}
