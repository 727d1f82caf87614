// A data folder on a share whose locks stay on this computer, as a user meets it at the start on a
// desktop: one warning before the main window opens, one entry in the record store's log, and the
// program goes on working. The same folder on a share that carries the locks starts without a
// word. The tests' build of the program reads a mount table of the test's own instead of the
// system's. Picture "desktop-local-locks.png" in the build folder.
#include "desktopsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SharedFolderDesktop : public DesktopSession {
protected:
    // A mount table in which the data folder lies on `type` mounted with `options` at the home
    // folder (its blank written as the system writes it).
    std::string Table(const std::string& name, const std::string& home, const std::string& type,
                      const std::string& options) {
        std::string mountPoint;
        for (char c : std::filesystem::canonical(home).string())
            mountPoint += c == ' ' ? std::string("\\040") : std::string(1, c);
        const std::string path = m_dir / name;
        std::ofstream(path) << "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                            << "97 22 0:63 / " << mountPoint << " rw,relatime shared:70 - " << type
                            << " //server/buero " << options << "\n";
        return path;
    }
    // The entries of the record store's log that speak of the locks.
    static int LockEntries(const std::string& home) {
        std::ifstream in(home + "/daten/zulauf3.vdt-log.txt");
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int count = 0;
        for (size_t at = log.find("Dateisperren"); at != std::string::npos;
             at = log.find("Dateisperren", at + 1))
            ++count;
        return count;
    }
};

} // namespace

TEST_F(SharedFolderDesktop, ASharesLocalLocksAreSaidOnceAndTheProgramGoesOn) {
    const std::string home = m_dir / "B\xC3\xBCro Daten";
    std::filesystem::create_directories(home + "/daten");
    const std::string nobrl = Table("nobrl", home, "cifs", "rw,vers=3.1.1,cache=strict,nobrl,actimeo=1");
    Child program = StartProgram(home, {"ZULAUF_TEST_MOUNTINFO=" + nobrl}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    const std::string box = WaitForActiveOtherThan("", 60000);
    ASSERT_FALSE(box.empty()) << "no warning at the start: " << program.output;
    EXPECT_FALSE(program.WaitFor("painted\n", 800)) << "the main window came before the warning";
    Picture("desktop-local-locks.png");
    EXPECT_EQ(LockEntries(home), 1) << "the warning is not in the log";
    Tool({kXdotool, "windowactivate", "--sync", box});
    Keys({"Return"});
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    // The program goes on in its main window, and no second warning comes.
    const std::string main = WaitForActiveOtherThan(box);
    ASSERT_FALSE(main.empty()) << "the main window did not come up";
    ::usleep(1500000);
    EXPECT_EQ(ActiveWindow(), main) << "a second window came up";
    EXPECT_EQ(LockEntries(home), 1);
    EndProgram(program);

    // The same folder on an SMB 3 share that carries the locks: nothing is said.
    const std::string good = Table("good", home, "cifs", "rw,vers=3.1.1,cache=strict,actimeo=1");
    program = StartProgram(home, {"ZULAUF_TEST_MOUNTINFO=" + good}, TestProgramPath());
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    EXPECT_EQ(LockEntries(home), 1);
    EndProgram(program);
}
