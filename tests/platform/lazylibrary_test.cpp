// A library loaded on its first call: a present one gives its entry points, a missing one gives
// null and its calls the failure value instead of ending the program.
#include "platform/sys/lazylibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
platform::LazyLibrary g_missing("libzulauf-not-installed.so.7");
platform::LazyLibrary g_libc("libc.so.6");
} // namespace

extern "C" int zulauf_missing_entry(int value);

ZULAUF_LAZY_CALL(g_missing, int, zulauf_missing_entry, (int value), (value), -5)

TEST(LazyLibrary, PresentAndMissingLibraries) {
    EXPECT_FALSE(g_missing.IsLoaded());
    EXPECT_EQ(zulauf_missing_entry(3), -5) << "the failure value";
    EXPECT_EQ(g_missing.Symbol("zulauf_missing_entry"), nullptr);
    EXPECT_FALSE(g_missing.IsLoaded());

    EXPECT_FALSE(g_libc.IsLoaded()) << "nothing is opened before the first call";
    auto length = g_libc.Get<size_t (*)(const char*)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_TRUE(g_libc.IsLoaded());
    EXPECT_EQ(length("zulauf"), 6u);
    EXPECT_EQ(g_libc.Symbol("zulauf_no_such_entry_point"), nullptr);
}
