/*
 * Guards the table kPrivateMessages, in which a number may occur twice as long as the receivers
 * differ. A helper collects the clashing pairs of a table; it is run on the real table, which must
 * give none, and on a small made-up one, which shows that it can find a clash. The last test pins
 * each name to its number.
 */
#include "core/privatemessages.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

// Rows that share a number and a receiver: one window would get two meanings from one number.
std::vector<std::string> SharedNumberClashes(std::span<const PrivateMessage> table) {
    // The inner loop starts behind the outer row, so a row is never compared with itself and a
    // pair is reported once, in table order.
    std::vector<std::string> clashes;
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            if (table[i].number == table[j].number && table[i].receiver == table[j].receiver)
                clashes.push_back(std::string(table[i].name) + " / " + table[j].name);
    return clashes;
}

TEST(PrivateMessages, NoWindowGetsTwoMeaningsFromOneNumber) {
    EXPECT_EQ(SharedNumberClashes(kPrivateMessages), std::vector<std::string>{});
}

TEST(PrivateMessages, ClashCheckFindsTwoNamesForOneReceiver) {
    // All three rows share 0x468. The middle one has another receiver and is therefore allowed, so
    // only the first and the third clash.
    const PrivateMessage table[] = {
        {"LIST_RELAYOUT", 0x468, PrivateMessageReceiver::ListSelf, "relayout"},
        {"PAINT_RECT", 0x468, PrivateMessageReceiver::BackgroundOwner, "paint"},
        {"OTHER_RELAYOUT", 0x468, PrivateMessageReceiver::ListSelf, "something else"},
    };
    EXPECT_EQ(SharedNumberClashes(table), std::vector<std::string>{"LIST_RELAYOUT / OTHER_RELAYOUT"});
}

// The numbers are a contract with every receiver's message map: a slip in the table moves one.
TEST(PrivateMessages, EveryNameHasItsFixedNumber) {
    const std::map<std::string, UINT> expected = {
        {"WM_DELIVEROBJECT", 0x33},     {"WM_GROUP_TOGGLE", 0x40A},   {"WM_GROUP_ITEMCLICKED", 0x40B},
        {"WM_HOOK_CLICKOUTSIDE", 1123}, {"WM_LIST_SELCHANGED", 1126}, {"WM_LIST_STATECHANGED", 1127},
        {"WM_LIST_RELAYOUT", 1128},     {"WM_PAINTPARENTRECT", 1128}, {"WM_LIST_RIGHTCLICK", 1129},
        {"WM_ISNEWCHECKBOX", 1130},     {"WM_WORKER_PROGRESS", 1136}, {"WM_UPDATE_FOUND", 1137},
        {"WM_LIST_SORTED", 1138}};
    // The count catches a row added or dropped on one side only. The contains check in the loop
    // stops the test before at() would throw for an unknown name.
    EXPECT_EQ(std::size(kPrivateMessages), expected.size());
    for (const PrivateMessage& m : kPrivateMessages) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(expected.contains(m.name));
        EXPECT_EQ(m.number, expected.at(m.name));
    }
}

} // namespace
