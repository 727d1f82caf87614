#include "store/recordidset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// Every id answers new once and only once, below and above the bit map's limit and on the edges
// of its words, in any order, and again after Clear.
TEST(RecordIdSet, AnswersEachIdOnceWhateverItsValue) {
    const uint32_t limit = RecordIdSet::kMaxMappedIds;
    std::vector<uint32_t> ids = {0,    1,    63,        64,    65,        127,        128,
                                 4095, 4096, limit - 1, limit, limit + 1, 0xFFFFFFFFu};
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t r = rng();
        ids.push_back(i % 3 == 0 ? r : i % 3 == 1 ? r % 200000 : limit - 64 + r % 128);
    }
    for (int round = 0; round < 2; ++round) {
        RecordIdSet set;
        std::set<uint32_t> seen;
        for (uint32_t id : ids) EXPECT_EQ(set.Insert(id), seen.insert(id).second) << id;
        for (uint32_t id : ids) EXPECT_FALSE(set.Insert(id)) << id;
        set.Clear();
        for (uint32_t id : {0u, 64u, limit - 1, limit, 0xFFFFFFFFu}) EXPECT_TRUE(set.Insert(id)) << id;
        std::reverse(ids.begin(), ids.end()); // the map grown from its high end first
    }
}

} // namespace
