// The real program as a child process: "/version", a start on a data folder of 1,000 invoices
// with a picture of the main window, and the end request through the exit socket.
#include "datafolder.h"
#include "spawnprogram.h"
#include "platform/sys/exitsocket.h"
#include "tests/common/tempdir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int Luma(QRgb c) {
    return (2126 * qRed(c) + 7152 * qGreen(c) + 722 * qBlue(c)) / 10000;
}

// What the picture of the main window must show: the metro bar across the top (dark blue, with
// light icons at its left and right ends), the side bar down the left with its border line, and
// the page's text right of that line. Returns what is missing, or "".
std::string MissingInPicture(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    if (w < 300 || h < 200) return "a picture of the window";
    // The bar's height where no command stands on it: the longest dark blue run from the top
    // over a few places across the middle (a page's command may stand at any one of them).
    int bar = 0;
    for (int x : {w / 2, w * 3 / 5, w * 2 / 3, w * 3 / 4}) {
        int run = 0;
        while (run < h && qBlue(picture.pixel(x, run)) > qRed(picture.pixel(x, run)) + 40 &&
               Luma(picture.pixel(x, run)) < 128)
            ++run;
        bar = std::max(bar, run);
    }
    if (bar < 20 || bar > 60) return "the metro bar at the top";
    auto lightIn = [&](int x0, int x1) {
        for (int y = 0; y < bar; ++y)
            for (int x = x0; x < x1; ++x)
                if (Luma(picture.pixel(x, y)) > 200) return true;
        return false;
    };
    if (!lightIn(0, 40) || !lightIn(w - 40, w)) return "the back and info icons in the metro bar";
    int border = -1;
    for (int x = w / 10; x < w / 2 && border < 0; ++x) {
        const QRgb top = picture.pixel(x, bar + 2);
        bool line = Luma(top) < 230;
        for (int y = bar + 2; line && y < h - 2; ++y) line = picture.pixel(x, y) == top;
        if (line) border = x;
    }
    if (border < 0) return "the side bar's border line down the left";
    for (int y = bar; y < std::min(h, bar + 150); ++y)
        for (int x = border + 1; x < w; ++x)
            if (Luma(picture.pixel(x, y)) < 100) return "";
    return "the page's text right of the side bar";
}

TEST(Program, VersionPrintsTheVersionTextAndWritesNothing) {
    TempDir dir;
    std::string registry = dir / "registry.ini";
    Child child = Start({ProgramPath(), "/VERSION"}, dir.path(), {"ZULAUF_REGISTRY_FILE=" + registry});
    ASSERT_GT(child.pid, 0);
    child.WaitFor("\n", 10000);
    EXPECT_EQ(child.WaitExit(10000), 0);
    EXPECT_EQ(child.output, "Version 306\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was written";
}

// Starts the program on a data folder of 1,000 invoices with `display` entries in its
// environment, checks the picture of its main window, and ends it through its exit socket. The
// tests' build of the program takes the picture; it is the program with that hook added.
void ShowMainWindowAndEnd(const std::vector<std::string>& display, const std::string& pictureName) {
    TempDir dir;
    ASSERT_TRUE(MakeInvoiceDataFolder(dir.path(), 1000, 50));
    std::string run = dir / "run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    std::string picture = BuildFolder() + "/" + pictureName;
    std::filesystem::remove(picture);
    std::vector<std::string> env = display;
    for (std::string entry : {"XDG_RUNTIME_DIR=" + run, "ZULAUF_REGISTRY_FILE=" + dir / "registry.ini",
                              "ZULAUF_TEST_PICTURE=" + picture, std::string("ZULAUF_FIRST_PAINT_REPORT=1")})
        env.push_back(entry);
    Child child = Start({TestProgramPath()}, dir.path(), env);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.WaitFor("painted\n", 60000)) << child.output;
    ASSERT_TRUE(child.WaitFor("picture\n", 20000)) << child.output;
    // The libraries of mail reading, scanning, archives, PDF files and the live channel's
    // WebSockets load on their first use, not at the start (the HTTP library and the TLS library
    // of mail connections do too, but a fresh folder's start runs the update check in the
    // background, which needs both).
    std::ifstream maps("/proc/" + std::to_string(child.pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    for (const char* library :
         {"libgmime-3.0.so", "libgobject-2.0.so", "libzip.so", "libQt6WebSockets.so", "libQt6Network.so",
          "libsane.so", "libzulauf3-pdf.so", "libpoppler", "libqpdf.so", "libharfbuzz-subset.so",
          "libqrencode.so", "libnss3.so", "libopenjp2.so"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library << " was loaded at the start";
    QImage shown(QString::fromStdString(picture));
    EXPECT_EQ(MissingInPicture(shown), "") << "not in " << picture;
    std::string sockets = run + "/zulauf3";
    // Another program's id is ignored; the own id ends the program like "Beenden".
    EXPECT_EQ(platform::SendExitRequest(25, sockets), 1);
    ASSERT_TRUE(child.StillRunningAfter(500)) << "ended on a foreign id";
    EXPECT_EQ(platform::SendExitRequest(26, sockets), 1);
    EXPECT_EQ(child.WaitExit(20000), 0);
    std::ifstream ini(dir / "daten/data.ini");
    std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("ChildID=1"), std::string::npos) << settings;
    // The cloud drive stays off through start and exit: no account keys, no table caches.
    for (const char* key : {"clouduser", "cloudpw", "usecloud", "clouddrive"})
        EXPECT_EQ(settings.find(key), std::string::npos) << key;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "daten"))
        EXPECT_NE(entry.path().extension(), ".cache") << entry.path();
}

TEST(Program, StartsOnADataFolderShowsTheMainWindowAndEndsOnItsOwnId) {
    ShowMainWindowAndEnd({"QT_QPA_PLATFORM=offscreen"}, "zulauf3-main-window.png");
}

// The same under a real X server of its own, which picks a free display and names it.
TEST(Program, ShowsTheMainWindowUnderARealXServer) {
    const std::string server = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(server))
        GTEST_SKIP() << "Xvfb is not installed: the window was shown offscreen only";
    TempDir dir;
    XServer x;
    ASSERT_TRUE(x.Start("1280x800x24", dir.path())) << x.Log();
    ShowMainWindowAndEnd({"QT_QPA_PLATFORM=xcb", x.Display()}, "zulauf3-main-window-x11.png");
}

} // namespace
