/*
 * Checks the file-backed registry, the application profile on top of it, and the translation of
 * locale names and date formats to their Windows forms. The registry tests share a fixture that
 * directs the store to a file in a temporary folder through an environment variable. Profile
 * values are registry values too, with the section as the last part of the key path. The remaining
 * tests set environment variables themselves, so tests of this program must not run side by side
 * in one process.
 */
#include "platform/mfc/winappprofile.h"
#include "platform/sys/registry.h"
#include "platform/sys/userlocale.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::RegistryRoot;

class RegistryTest : public ::testing::Test {
protected:
    // Nothing here makes the "reg" subfolder, so the first write has to cope with a missing
    // folder.
    void SetUp() override { ::setenv("ZULAUF_REGISTRY_FILE", (m_dir / "reg/registry.ini").c_str(), 1); }
    void TearDown() override { ::unsetenv("ZULAUF_REGISTRY_FILE"); }
    TempDir m_dir;
};

TEST_F(RegistryTest, ValuesByKeyPath) {
    struct {
        const char* in;
        const char* normalised;
    } paths[] = {{"Software/quandor//zulauf3/", "Software\\quandor\\zulauf3"},
                 {"\\Software\\x", "Software\\x"},
                 {"", ""},
                 {"Software/a]b", ""}};
    // Both kinds of slash become one backslash, and doubled, leading and trailing ones vanish. A
    // "]" in any part makes the whole path empty, the same result as for no path.
    for (const auto& p : paths) EXPECT_EQ(platform::RegistryKeyPath(p.in), p.normalised) << p.in;

    std::string value;
    EXPECT_FALSE(platform::RegistryRead(RegistryRoot::CurrentUser, "Software/quandor", "Path", value));
    EXPECT_TRUE(platform::RegistryWrite("Software/quandor/zulauf3", "Path", "/home/x/daten"));
    // Key and value name differ from the written ones in case and in the kind of slash, yet must
    // find the same value.
    EXPECT_TRUE(
        platform::RegistryRead(RegistryRoot::CurrentUser, "SOFTWARE\\Quandor\\ZULAUF3", "path", value));
    EXPECT_EQ(value, "/home/x/daten");
    // RegistryWrite takes no root: its values belong to the current user and must not appear under
    // the local machine.
    EXPECT_FALSE(
        platform::RegistryRead(RegistryRoot::LocalMachine, "Software/quandor/zulauf3", "Path", value));
    EXPECT_FALSE(platform::RegistryWrite("Software/quandor", "a=b", "x"));
    EXPECT_FALSE(platform::RegistryWrite("", "Path", "x"));
}

TEST_F(RegistryTest, ApplicationProfile) {
    CWinAppProfile profile;
    profile.SetRegistryKey("quandor");
    profile.SetAppName("zulauf3");
    // The name appears twice because the section is called the same as the application.
    EXPECT_EQ(profile.GetSectionKey("zulauf3"), "Software\\quandor\\zulauf3\\zulauf3");
    EXPECT_EQ(int(profile.GetProfileInt("zulauf3", "Language", -1)), -1);
    EXPECT_TRUE(profile.WriteProfileInt("zulauf3", "Language", 2));
    EXPECT_EQ(int(profile.GetProfileInt("zulauf3", "LANGUAGE", -1)), 2);
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Path", "/data"));
    EXPECT_EQ(profile.GetProfileString("settings", "path"), "/data");
    EXPECT_EQ(profile.GetProfileString("settings", "fehlt", "def"), "def");
    // A second object (another program copy) sees the same values.
    CWinAppProfile other;
    other.SetRegistryKey("quandor");
    EXPECT_EQ(int(other.GetProfileInt("zulauf3", "Language", -1)), 2);
}

// The override variable is cleared first, as it would decide the path. XDG_CONFIG_HOME comes next,
// then .config below HOME.
TEST(RegistryFile, FollowsTheConfigFolder) {
    ::unsetenv("ZULAUF_REGISTRY_FILE");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(platform::RegistryFilePath(), "/tmp/cfg/zulauf3/registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(platform::RegistryFilePath(), "/home/u/.config/zulauf3/registry.ini");
}

TEST(UserLocale, NamesAndPatterns) {
    struct {
        const char* name;
        uint32_t lcid;
    } ids[] = {{"en_US.UTF-8", 1033}, {"nl_NL", 1043}, {"de_AT.UTF-8@euro", 3079},
               {"de_BE", 1031},       {"xx_YY", 0},    {"C", 0}};
    // An id is the sublanguage times 1024 plus the language: de_AT is 3 * 1024 + 7 = 3079. For
    // de_BE plain German, 1031, is expected, and unknown names give 0.
    for (const auto& c : ids) EXPECT_EQ(platform::LocaleIdFromName(c.name), c.lcid) << c.name;
    struct {
        const char* format;
        const char* pattern;
    } patterns[] = {{"%m/%d/%Y", "MM/dd/yyyy"}, {"%d-%m-%y", "dd-MM-yy"}, {"%d.%m.%Y", "dd.MM.yyyy"},
                    {"%F", "yyyy-MM-dd"},       {"%D", "MM/dd/yy"},       {"%e/%-m/%Ey", "d/MM/yy"}};
    // The unpadded forms %e and %-m give the single letters d and M, and the E modifier in %Ey is
    // dropped.
    for (const auto& c : patterns) EXPECT_EQ(platform::PatternFromStrftime(c.format), c.pattern) << c.format;
}

TEST(UserLocale, PlainCLocaleHasNoUserSettings) {
    ::setenv("LC_ALL", "C", 1);
    platform::UserLocale locale = platform::GetUserLocale();
    EXPECT_EQ(locale.shortDatePattern, "");
    EXPECT_EQ(locale.isoLanguage, "");
    ::setenv("LC_ALL", "nl_NL.UTF-8", 1);
    locale = platform::GetUserLocale();
    EXPECT_EQ(locale.isoLanguage, "nl");
    EXPECT_EQ(locale.lcid, 1043u);
    EXPECT_GE(locale.shortDatePattern.size(), 4u) << "installed or not, Qt knows the Dutch date form";
    EXPECT_EQ(locale.shortDatePattern.substr(0, 1), "d");
    EXPECT_EQ(locale.decimalSeparator, ",");
    ::unsetenv("LC_ALL");
}

} // namespace
