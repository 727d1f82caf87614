/*
 * Checks reading and writing of registry-style values by path and name, with each test using its
 * own registry file. The fixture makes a temporary folder and names the file in an environment
 * variable before the first access, then removes both. Failed reads give an empty string, so the
 * return value of the write is what tells a refused value from one that cannot be read back.
 */
#include "core/registryvalues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class RegistryValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zulauf-reg-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a
        // literal.
        m_dir = ::mkdtemp(tmpl.data());
        ::setenv("ZULAUF_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZULAUF_REGISTRY_FILE");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(RegistryValuesTest, ReadAndWriteByPath) {
    EXPECT_TRUE(WriteRegistryValue("HKEY_CURRENT_USER/Software/quandor/X/Deep", "Path", "C:/x"));
    struct {
        const char* path;
        const char* name;
        const char* expected;
    } reads[] = {
        {"HKEY_CURRENT_USER/Software/quandor/X/Deep", "Path", "C:/x"},
        {"hkey_current_user/Software/quandor/X/Deep", "Path", "C:/x"},  // root in any case
        {"HKEY_CURRENT_USER/Software//quandor/X/Deep", "Path", "C:/x"}, // empty part skipped
        {"HKEY_CURRENT_USER/Software/quandor/X/Deep", "Fehlt", ""},     // missing value
        {"HKEY_CURRENT_USER/Software/quandor/Y", "Path", ""},           // missing key
        {"HKEY_LOCAL_MACHINE/Software/quandor/X/Deep", "Path", ""},     // other root
        {"HKEY_CURRENT_USER", "Path", ""},                              // root only
    };
    for (const auto& r : reads) EXPECT_EQ(ReadRegistryValue(r.path, r.name), r.expected) << r.path;
    // A write needs a key below the root, and the local machine root refuses writes; the read
    // after it shows that nothing was stored.
    EXPECT_FALSE(WriteRegistryValue("HKEY_CURRENT_USER", "Path", "x"));
    EXPECT_FALSE(WriteRegistryValue("HKEY_LOCAL_MACHINE/Software/quandor", "Path", "x"));
    EXPECT_EQ(ReadRegistryValue("HKEY_LOCAL_MACHINE/Software/quandor", "Path"), "");
    // The reader's limit: 4,095 bytes are read, 4,096 are not.
    EXPECT_TRUE(WriteRegistryValue("HKEY_CURRENT_USER/Software/big", "v", std::string(4095, 'a').c_str()));
    EXPECT_EQ(ReadRegistryValue("HKEY_CURRENT_USER/Software/big", "v").GetLength(), 4095);
    // The write succeeds and replaces the 4095-byte value under the same name. The empty result
    // therefore comes from the read limit, not from a missing value.
    EXPECT_TRUE(WriteRegistryValue("HKEY_CURRENT_USER/Software/big", "v", std::string(4096, 'a').c_str()));
    EXPECT_EQ(ReadRegistryValue("HKEY_CURRENT_USER/Software/big", "v"), "");
}

} // namespace
