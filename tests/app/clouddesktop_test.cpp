// The cloud option page on a desktop, opened by the tests' build of the program (nothing in the
// program opens it while the cloud drive stays off) and driven by keys: the check box, the
// user field that splits "user:password", the missing password's message and OK with the
// cloud switched off again. Pictures "desktop-cloud-*.png" in the build folder.
#include "desktopsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CloudDesktop : public DesktopSession {};

} // namespace

TEST_F(CloudDesktop, OptionPageByKeys) {
    const std::string home = m_dir / "home";
    std::filesystem::create_directories(home + "/daten");
    Child program = StartProgram(home, {"ZULAUF_TEST_CLOUD_OPTIONS=1"}, TestProgramPath());
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(program.WaitFor("painted\n", 60000)) << program.output;
    ASSERT_TRUE(program.WaitFor("cloud options\n", 20000)) << program.output;
    // The page opens right after the first paint, so the window manager may activate it before
    // the main window was ever active: it is known by its title.
    const std::string page = WaitForActiveTitled("Clouddrive");
    ASSERT_FALSE(page.empty()) << "the option page did not open";
    ::usleep(800000);
    Picture("desktop-cloud-options.png");

    Keys({"space"}); // the check box has the focus first
    Keys({"Tab"});
    Type("anna:geheim");
    ::usleep(400000);
    Picture("desktop-cloud-split.png");
    // The colon moved the typing into the password field; emptied, OK asks for it.
    Keys({"ctrl+a", "BackSpace", "Return"});
    const std::string box = WaitForActiveOtherThan(page);
    ASSERT_FALSE(box.empty()) << "no message for the missing password";
    ::usleep(600000);
    Picture("desktop-cloud-missing.png");
    Keys({"Return"});
    ::usleep(500000);
    EXPECT_EQ(page, ActiveWindow()) << "the option page did not come back after the message";
    Keys({"shift+Tab", "shift+Tab", "space", "Return"}); // from the password to the check box, off, OK
    ASSERT_TRUE(program.WaitFor("cloud options: ", 10000)) << program.output;
    program.WaitFor("user=anna\n", 5000);
    EXPECT_NE(std::string::npos, program.output.find("cloud options: changed=1 enabled=0 user=anna\n"))
        << program.output;
    EndProgram(program);
}
