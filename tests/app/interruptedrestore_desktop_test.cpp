// A restore that a power cut interrupted after its list of moves, and a list of moves that no
// restore of this folder wrote, as a user meets them at the next start on a desktop: one message
// each over the main window before it is used (centred on it), the restored data in place, the
// foreign list set aside. Then a list refused after moves were made (a file moved aside lies in
// the data folder): its message says the data are half restored and where the automatic backup
// lies.
// Pictures "desktop-restore-finished-at-start.png", "desktop-move-list-refused.png" and
// "desktop-move-list-refused-half-restored.png" in the build folder.
#include "desktopsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

class InterruptedRestoreDesktop : public DesktopSession {};

TEST_F(InterruptedRestoreDesktop, TheNextStartSaysWhatBecameOfIt) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    fs::create_directories(home / "daten");
    std::ofstream(home / "daten/regruppen.txt") << "Waren\n";
    // What a restore staged and decided before the power cut.
    const fs::path stage = home / ".restore-Qw3rTz";
    fs::create_directories(stage / "daten");
    std::ofstream(stage / "daten/regruppen.txt") << "Waren\nDienstleistungen\n";
    std::ofstream(stage / "backupinfo.txt")
        << "Zulaufsbuch 3 - Backup\r\nprgid=26\r\ncreated=2026-03-02 09:30:00\r\n";
    std::ofstream(stage / "moves") << "zulauf3 moves\n"
                                   << (stage / "daten/regruppen.txt").string() << "\n"
                                   << (home / "daten/regruppen.txt").string() << "\n"
                                   << (stage / "backupinfo.txt").string() << "\n"
                                   << (home / "backupinfo.txt").string() << "\nend\n";
    // A list that moves a file of another folder into the documents.
    std::ofstream(m_dir / "fremd.pdf") << "%PDF fremd";
    fs::create_directories(home / ".takeover-Ab12Cd");
    std::ofstream(home / ".takeover-Ab12Cd/moves") << "zulauf3 moves\n"
                                                   << (m_dir / "fremd.pdf") << "\n"
                                                   << (home / "pdf/fremd.pdf").string() << "\nend\n";

    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    std::string seen;
    for (const char* picture : {"desktop-restore-finished-at-start.png", "desktop-move-list-refused.png"}) {
        // The message, not the main window that the window manager may activate before it.
        const std::string box =
            WaitForActive([&](const std::string& w) { return w != seen && !OwnerOf(w).empty(); }, 60000);
        ASSERT_FALSE(box.empty()) << "no message for " << picture << ": " << program.output;
        ::usleep(500000);
        Picture(picture);
        // Over the main window, which the window manager maximised meanwhile.
        ExpectCentredOn(box, OwnerOf(box), picture);
        Tool({kXdotool, "windowactivate", "--sync", box});
        Keys({"Return"});
        seen = box;
    }
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    std::ifstream in(home / "daten/regruppen.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "Waren\nDienstleistungen\n");
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_TRUE(fs::exists(home / "abgelehnt.takeover-Ab12Cd/moves"));
    EXPECT_TRUE(fs::exists(m_dir / "fremd.pdf"));
    EXPECT_FALSE(fs::exists(home / "pdf/fremd.pdf"));
    EndProgram(program);

    std::ofstream(home / "daten/regruppen.txt.restore-old") << "Waren\n";
    fs::create_directories(home / ".restore-Zz9Yx8");
    std::ofstream(home / ".restore-Zz9Yx8/moves") << "zulauf3 moves\n"
                                                  << (m_dir / "fremd.pdf") << "\n"
                                                  << (home / "pdf/fremd.pdf").string() << "\nend\n";
    program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    // (The new program's windows may reuse the numbers of the last one's: the box is the active
    // window over an owner that is there.)
    auto isBox = [&](const std::string& w) { return !OwnerOf(w).empty() && !Place(OwnerOf(w)).isEmpty(); };
    ASSERT_FALSE(WaitForActive(isBox, 60000).empty()) << program.output;
    ::usleep(500000);
    const std::string box = WaitForActive(isBox);
    Picture("desktop-move-list-refused-half-restored.png");
    ExpectCentredOn(box, OwnerOf(box), "desktop-move-list-refused-half-restored.png");
    Tool({kXdotool, "windowactivate", "--sync", box});
    Keys({"Return"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    EXPECT_TRUE(fs::exists(home / "abgelehnt.restore-Zz9Yx8/moves"));
    EndProgram(program);
}

// A book that a crash left zeroed over its length: the start says that the file is damaged, then
// what to do (restore a backup, and where the automatic ones lie), and the file stays as it was.
// Pictures "desktop-damaged-store-error.png" and "desktop-damaged-store.png".
TEST_F(InterruptedRestoreDesktop, ADamagedBookIsToldAtTheStartWithTheWayBack) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    fs::create_directories(home / "daten");
    const std::string zeros(size_t(1) << 20, '\0');
    std::ofstream(home / "daten/zulauf3.vdt", std::ios::binary) << zeros;
    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    std::string seen;
    for (const char* picture : {"desktop-damaged-store-error.png", "desktop-damaged-store.png"}) {
        const std::string box = WaitForActive([&](const std::string& w) { return w != seen; }, 60000);
        ASSERT_FALSE(box.empty()) << "no message for " << picture << ": " << program.output;
        ::usleep(500000);
        Picture(picture);
        Tool({kXdotool, "windowactivate", "--sync", box});
        Keys({"Return"});
        seen = box;
    }
    // Every later read of the book is refused with the box of a damaged file.
    for (int i = 0; i < 20 && !program.WaitFor("painted\n", 1000); ++i) Keys({"Return"});
    ASSERT_TRUE(program.WaitFor("painted\n", 1000)) << program.output;
    std::ifstream in(home / "daten/zulauf3.vdt", std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), {}) == zeros) << "the book was written";
    EndProgram(program);
}

// A book that is a link to a file outside the data folder (planted by someone who can write into
// a shared folder): the start says that the program follows no link there, and the file the link
// points to stays as it was. Picture "desktop-linked-store.png".
TEST_F(InterruptedRestoreDesktop, ALinkedBookIsRefusedInWords) {
    const fs::path home = fs::canonical(m_dir.path()) / "daten-ordner";
    fs::create_directories(home / "daten");
    const fs::path outside = fs::canonical(m_dir.path()) / "fremd.txt";
    std::ofstream(outside) << "nicht anfassen\n";
    fs::create_symlink(outside, home / "daten/zulauf3.vdt");
    Child program = StartProgram(home.string(), {}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    const std::string box = WaitForActive([](const std::string&) { return true; }, 60000);
    ASSERT_FALSE(box.empty()) << "no message: " << program.output;
    ::usleep(500000);
    Picture("desktop-linked-store.png");
    for (int i = 0; i < 20 && !program.WaitFor("painted\n", 1000); ++i) Keys({"Return"});
    ASSERT_TRUE(program.WaitFor("painted\n", 1000)) << program.output;
    EndProgram(program);
    std::ifstream in(outside);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "nicht anfassen\n");
    EXPECT_TRUE(fs::is_symlink(home / "daten/zulauf3.vdt"));
}
