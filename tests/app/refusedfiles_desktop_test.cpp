// Files of the data folder that the program refuses, as a user meets them on a desktop: settings
// and a book that are FIFOs (the window comes up, the message says what they are), settings that
// are a link (told at each start, a sort on a list page changes nothing behind the link), and a
// damaged book (one file-error box at the start with the way back from the backups that are
// there, then at most one for each click in the side bar). The program's boxes are printed and
// answered by its test build (ZULAUF_TEST_BOXES), or answered with Return where a picture shows
// them.
// Pictures "desktop-fifo-settings-and-book*.png", "desktop-linked-settings.png" and
// "desktop-damaged-book-*.png" in the build folder.
#include "datafolder.h"
#include "desktopsession.h"
#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The box lines the test build printed since `from`.
std::vector<std::string> BoxesIn(const std::string& output, size_t from = 0) {
    std::vector<std::string> boxes;
    std::istringstream lines(output.substr(std::min(from, output.size())));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
    return boxes;
}

int Count(const std::vector<std::string>& boxes, const std::string& part) {
    int n = 0;
    for (const std::string& box : boxes) n += box.find(part) != std::string::npos;
    return n;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr int kOpenX = 61, kOpenY = 185;         // "Offen" in the side bar
constexpr int kInvoicesX = 80, kInvoicesY = 240; // "Rechnungen"
constexpr int kGrossX = 1464, kGrossY = 169;     // "Gesamt" in the invoice list's header

class RefusedFilesDesktop : public DesktopSession {
protected:
    // Waits for the first paint, answering every box with Return meanwhile; true when it came.
    bool UpThroughBoxes(Child& program) {
        for (int i = 0; i < 60 && !program.WaitFor("painted\n", 1000); ++i) Keys({"Return"});
        return program.WaitFor("painted\n", 1000);
    }
};

} // namespace

// The settings and the book are FIFOs (anyone may make one in a shared folder): the start does
// not wait for a partner that never comes; the message about the settings and the file-error box
// of the book say what the files are, and the main window comes up.
TEST_F(RefusedFilesDesktop, FifosAsSettingsAndBookLetTheWindowComeUpWithTheMessage) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    fs::remove(home / "daten/zulauf3.vdt");
    ASSERT_EQ(::mkfifo((home / "daten/data.ini").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo((home / "daten/zulauf3.vdt").c_str(), 0666), 0);
    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    std::string seen;
    for (const char* picture :
         {"desktop-fifo-settings-and-book.png", "desktop-fifo-settings-and-book-2.png"}) {
        const std::string box = WaitForActive([&](const std::string& w) { return w != seen; }, 30000);
        ASSERT_FALSE(box.empty()) << "no message for " << picture << ": " << program.output;
        ::usleep(600000);
        Picture(picture);
        Tool({kXdotool, "windowactivate", "--sync", box});
        Keys({"Return"});
        seen = box;
    }
    ASSERT_TRUE(UpThroughBoxes(program)) << "no window: " << program.output;
    ::usleep(800000);
    Picture("desktop-fifo-settings-and-book-window.png");
    EndProgram(program);
    EXPECT_TRUE(fs::is_fifo(home / "daten/data.ini"));
    EXPECT_TRUE(fs::is_fifo(home / "daten/zulauf3.vdt"));
}

// daten/data.ini a link to a file outside: each start says once which settings file it is and that
// the program works without its settings until it is replaced; a sort on "Rechnungen" and a page
// change after it write nothing through the link, and the next start says it again.
TEST_F(RefusedFilesDesktop, LinkedSettingsAreToldAndNothingIsWrittenThroughThem) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    ASSERT_TRUE(MakeInvoiceDataFolder(home.string(), 30, 4));
    const fs::path outside = fs::canonical(m_dir.path()) / "fremd.ini";
    std::ofstream(outside) << "[GLOBAL]\nChildID=2\n";
    fs::remove(home / "daten/data.ini");
    fs::create_symlink(outside, home / "daten/data.ini");
    const std::string before = ReadAll(outside);
    for (int start = 0; start < 2; ++start) {
        Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        ::usleep(1500000);
        if (start == 0) Picture("desktop-linked-settings.png");
        const auto boxes = BoxesIn(program.output);
        ASSERT_EQ(Count(boxes, "Einstellungsdatei nicht verwendet"), 1) << program.output;
        for (const std::string& box : boxes)
            if (box.find("Einstellungsdatei") != std::string::npos) {
                EXPECT_NE(box.find((home / "daten/data.ini").string()), std::string::npos) << box;
                EXPECT_NE(box.find("Verknüpfung"), std::string::npos) << box;
                EXPECT_NE(box.find("bis die Datei durch eine gewöhnliche Datei ersetzt ist"),
                          std::string::npos)
                    << box;
            }
        const size_t told = program.output.size();
        Click(kInvoicesX, kInvoicesY);
        ::usleep(1500000);
        Click(kGrossX, kGrossY);
        ::usleep(1000000);
        Click(kOpenX, kOpenY);
        ::usleep(1500000);
        EXPECT_TRUE(BoxesIn(program.output, told).empty()) << "told again: " << program.output.substr(told);
        EndProgram(program);
        EXPECT_EQ(ReadAll(outside), before) << "written through the link";
        EXPECT_TRUE(fs::is_symlink(home / "daten/data.ini"));
    }
}

// A book zeroed over its length, started with and without archives in backup/: one file-error box
// and the message of a damaged book at the start, which names the newest archive there (a user's
// own one newer than an automatic one) or says that there is none; then three clicks in the side
// bar bring at most one box each.
TEST_F(RefusedFilesDesktop, ADamagedBookIsToldOnceAtTheStartAndOnceAClick) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    fs::create_directories(home / "daten");
    fs::create_directories(home / "backup");
    const std::string zeros(size_t(1) << 20, '\0');
    std::ofstream(home / "daten/zulauf3.vdt", std::ios::binary) << zeros;
    for (const bool archives : {false, true}) {
        SCOPED_TRACE(archives ? "with archives" : "without archives");
        if (archives) {
            std::ofstream(home / "backup/AutoBackup.zip") << "PK";
            std::ofstream(home / "backup/sicherung-mai.zip") << "PK";
            const auto now = fs::file_time_type::clock::now();
            fs::last_write_time(home / "backup/AutoBackup.zip", now - std::chrono::hours(48));
            fs::last_write_time(home / "backup/sicherung-mai.zip", now - std::chrono::hours(2));
        }
        Child program = StartProgram(home.string(), {"ZULAUF_TEST_BOXES=1"}, TestProgramPath());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
        ::usleep(1500000);
        const auto atStart = BoxesIn(program.output);
        EXPECT_EQ(Count(atStart, "Dateifehler"), 1) << program.output;
        ASSERT_EQ(Count(atStart, "Datendatei beschädigt"), 1) << program.output;
        for (const std::string& box : atStart)
            if (box.find("Datendatei beschädigt") != std::string::npos) {
                EXPECT_NE(box.find((home / "daten/zulauf3.vdt").string()), std::string::npos) << box;
                EXPECT_NE(box.find("Wiederherstellen"), std::string::npos) << box;
                const std::string named = archives ? (home / "backup/sicherung-mai.zip").string()
                                                   : std::string("liegt keine Sicherung");
                EXPECT_NE(box.find(named), std::string::npos) << box;
                EXPECT_EQ(box.find("AutoBackup*"), std::string::npos) << box;
            }
        const struct {
            int x, y;
        } clicks[] = {{kInvoicesX, kInvoicesY}, {kOpenX, kOpenY}, {kInvoicesX, kInvoicesY}};
        for (const auto& click : clicks) {
            const size_t before = program.output.size();
            Click(click.x, click.y);
            ::usleep(2000000);
            EXPECT_LE(BoxesIn(program.output, before).size(), 1u) << program.output.substr(before);
        }
        Picture(archives ? "desktop-damaged-book-with-archives.png"
                         : "desktop-damaged-book-without-archives.png");
        EndProgram(program);
        EXPECT_TRUE(ReadAll(home / "daten/zulauf3.vdt") == zeros) << "the book was written";
    }
}
