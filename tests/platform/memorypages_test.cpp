// Making the pages of a block present never changes what the block holds, whether the block
// starts on a page or inside one, covers whole pages or none, and wherever it lies.
#include "platform/sys/memorypages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(MemoryPages, MakingPagesPresentKeepsTheContent) {
    const struct Case {
        size_t offset; // from a page start
        size_t bytes;
    } cases[] = {{0, 3 * 4096}, {1, 3 * 4096}, {100, 4000}, {4095, 2}, {17, 5 * 4096 + 123}, {0, 0}};
    std::vector<uint8_t> arena(8 * 4096 + 4096);
    uint8_t* base = reinterpret_cast<uint8_t*>((uintptr_t(arena.data()) + 4095) & ~uintptr_t(4095));
    for (const Case& c : cases) {
        for (size_t i = 0; i < 7 * 4096; ++i) base[i] = uint8_t(i * 31 + c.offset);
        platform::MakePagesPresent(base + c.offset, c.bytes);
        bool same = true;
        for (size_t i = 0; i < 7 * 4096; ++i) same = same && base[i] == uint8_t(i * 31 + c.offset);
        EXPECT_TRUE(same) << c.offset << " " << c.bytes;
    }
    platform::MakePagesPresent(nullptr, 4096); // nothing to do, and no fault
}
