// Making the pages of a block present never changes what the block holds, whether the block
// starts on a page or inside one, covers whole pages or none, and wherever it lies; the program
// heap grows onto large pages.
#include "platform/sys/memorypages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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

namespace {
// The flags of the mapping that holds address, from /proc/self/smaps ("" when none does).
std::string MappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find(' ') > line.find('-'))
            inside = uintptr_t(address) >= from && uintptr_t(address) < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}
} // namespace

// After the set-up, the heap's next blocks, even one of 3 MB, come from the heap grown onto
// large pages; each still holds what is written to it. Where the block starts relative to a
// large-page boundary varies from run to run with the address space's layout.
TEST(MemoryPages, TheProgramHeapGrowsOntoLargePages) {
    platform::SetUpProgramHeap();
    std::vector<uint8_t> rows(3 << 20);
    for (size_t i = 0; i < rows.size(); i += 4096) rows[i] = uint8_t(i >> 12);
    // The marked range starts at the first large-page boundary inside the grown heap, which may
    // lie up to 2 MB into the block: its last byte is always inside.
    const std::string flags = MappingFlags(rows.data() + rows.size() - 1);
    ASSERT_FALSE(flags.empty());
    if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
    bool same = true;
    for (size_t i = 0; i < rows.size(); i += 4096) same = same && rows[i] == uint8_t(i >> 12);
    EXPECT_TRUE(same);
}
