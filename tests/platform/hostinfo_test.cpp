/*
 * Checks that a host name is cut at its first dot and then to at most 15 characters, and that the
 * computer name the platform reports already has that form.
 */
#include "platform/sys/hostinfo.h"

#include <gtest/gtest.h>

namespace {

TEST(HostInfo, ShortHostName) {
    const struct {
        const char* host;
        const char* name;
    } cases[] = {
        {"buero-pc", "buero-pc"},
        {"buero-pc.example.org", "buero-pc"},
        {"a-very-long-host-name-indeed", "a-very-long-hos"},
        {"exactly15chars.x", "exactly15chars"},
        {".local", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ShortHostName(c.host), c.name) << c.host;
    std::string name;
    ASSERT_TRUE(platform::GetComputerName(name));
    EXPECT_EQ(name, platform::ShortHostName(name));
}

} // namespace
