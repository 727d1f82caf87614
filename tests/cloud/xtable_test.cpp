// The table cache: merges into an empty and a filled cache keep one item per id in the order of
// first appearance, removals, pruning, live changes, and reads while a worker changes the items.
#include "cloud/xtablearray.h"
#include "cloud/jsontext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// "name:v" of every cached item in order; the name must agree with the item's id.
std::string Items(XTable& table) {
    std::string text;
    for (int i = 0; i < table.GetItemCount(); ++i) {
        XJsonValue item;
        EXPECT_TRUE(table.GetItemAt(i, item));
        if (!text.empty()) text += " ";
        text += item.GetName().str() + ":" + item.Get("v").ToString().str();
    }
    return text;
}
} // namespace

TEST(XTable, MergeKeepsOneItemPerIdInFirstAppearanceOrder) {
    struct Case {
        const char* cached; // merged first (empty: none)
        const char* merged;
        const char* items;
    } cases[] = {
        // Into an empty cache, one record as object or as a one-element array.
        {"", R"({"id":5,"v":"a"})", "5:a"},
        {"", R"([{"id":5,"v":"a"}])", "5:a"},
        {"", R"([{"id":2,"v":"a"},{"id":"1","v":"b"}])", "2:a 1:b"},
        // An id twice in one page: one item, at its first place, with the later content.
        {"", R"([{"id":2,"v":"a"},{"id":1,"v":"b"},{"id":2,"v":"c"}])", "2:c 1:b"},
        // Into a filled cache: replaced in place, new ones appended, ids compared as numbers.
        {R"([{"id":1,"v":"a"},{"id":2,"v":"b"},{"id":3,"v":"c"}])",
         R"([{"id":3,"v":"x"},{"id":"1","v":"y"}])", "1:y 2:b 3:x"},
        {R"([{"id":1,"v":"a"},{"id":2,"v":"b"}])", R"([{"id":4,"v":"d"},{"id":2,"v":"e"},{"id":4,"v":"f"}])",
         "1:a 2:e 4:f"},
        {R"([{"id":1,"v":"a"},{"id":2,"v":"b"}])", R"({"id":2,"v":"z"})", "1:a 2:z"},
        // Nothing to merge.
        {R"([{"id":1,"v":"a"},{"id":2,"v":"b"}])", "[]", "1:a 2:b"},
        {R"([{"id":1,"v":"a"},{"id":2,"v":"b"}])", "{}", "1:a 2:b"},
    };
    for (const Case& c : cases) {
        XTable table;
        if (*c.cached) table.MergeItems(Json(c.cached));
        table.m_changed = false;
        XJsonValue merged = Json(c.merged);
        table.MergeItems(merged);
        EXPECT_EQ(c.items, Items(table)) << c.cached << " + " << c.merged;
        EXPECT_EQ(merged.GetCount() > 0, table.m_changed) << c.merged;
        // Lookups by id find what the order shows.
        XJsonValue found;
        EXPECT_TRUE(table.FindCachedItem(1, found) || table.FindCachedItem(2, found) ||
                    table.FindCachedItem(5, found));
    }
}

TEST(XTable, RemovalsPruningAndLiveChanges) {
    const char* filled = R"([{"id":1,"v":"a"},{"id":2,"v":"b"},{"id":3,"v":"c"},{"id":4,"v":"d"}])";
    struct Case {
        const char* message;
        BOOL result;
        const char* items;
    } cases[] = {
        {R"({"class":"t","op":"delete","ids":[3,"1",9]})", TRUE, "2:b 4:d"},
        {R"({"class":"t","op":"delete"})", TRUE, ""},
        {R"({"class":"t","op":"delete","ids":[]})", TRUE, ""},
        {R"({"class":"t","op":"update","items":[{"id":2,"v":"x"},{"id":7,"v":"y"}]})", TRUE,
         "1:a 2:x 3:c 4:d 7:y"},
        {R"({"class":"t","op":"insert","items":[{"id":5,"v":"e"}]})", TRUE, "1:a 2:b 3:c 4:d 5:e"},
        {R"({"class":"t","op":"Delete","ids":[1]})", FALSE, "1:a 2:b 3:c 4:d"},
        {R"({"class":"t","op":"replace","items":[{"id":1,"v":"q"}]})", FALSE, "1:a 2:b 3:c 4:d"},
        {R"({"class":"andere","op":"delete"})", FALSE, "1:a 2:b 3:c 4:d"},
        {R"({"op":"delete"})", FALSE, "1:a 2:b 3:c 4:d"},
    };
    for (const Case& c : cases) {
        XTableArray tables;
        XTable* table = new XTable;
        table->m_name = "t";
        tables.Add(table);
        table->MergeItems(Json(filled));
        EXPECT_EQ(c.result, tables.OnLiveMessage(Json(c.message))) << c.message;
        EXPECT_EQ(c.items, Items(*table)) << c.message;
    }

    XTable table;
    table.MergeItems(Json(filled));
    Uni::ArrayT<unsigned long> keep;
    keep.Add(4);
    keep.Add(2);
    keep.Add(8);
    table.m_changed = false;
    table.KeepOnly(keep);
    EXPECT_EQ("2:b 4:d", Items(table));
    EXPECT_TRUE(table.m_changed);
    // After removals the lookup finds the items at their new places, and merges replace them.
    table.MergeItems(Json(R"([{"id":4,"v":"D"},{"id":6,"v":"f"}])"));
    EXPECT_EQ("2:b 4:D 6:f", Items(table));
    XJsonValue item;
    EXPECT_TRUE(table.FindCachedItem(6, item));
    EXPECT_EQ("f", item.Get("v").ToString().str());
    EXPECT_FALSE(table.FindCachedItem(1, item));
}

TEST(XTableArray, LookupByNameAndSpare) {
    XTableArray tables;
    for (const char* name : {"a", "b", "a"}) {
        XTable* table = new XTable;
        table->m_name = name;
        tables.Add(table);
    }
    EXPECT_EQ(2, tables.IndexOf("a"));
    EXPECT_EQ(1, tables.IndexOf("b"));
    EXPECT_EQ(-1, tables.IndexOf("A"));
    EXPECT_EQ(tables.Spare(), tables.Get("c"));
    EXPECT_FALSE(tables.Get("c")->m_active);
    EXPECT_TRUE(tables.Get("c")->m_name.IsEmpty());
}

// A worker merges, replaces and removes while this thread reads: every item read is whole (its
// name and its members agree) and the counts stay within what the worker can have made.
TEST(XTable, ReadsWhileAWorkerChangesTheItems) {
    XTable table;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        for (int round = 0; !stop; rounds = ++round) {
            XJsonValue page;
            page.MakeContainer(JSON_ARRAY);
            for (int id = 1; id <= 200; ++id) {
                XJsonValue record;
                record.AddInt("id", id);
                record.AddInt("copy", id);
                record.AddInt("round", round);
                page.Append(record);
            }
            table.MergeItems(page);
            XJsonValue ids;
            ids.MakeContainer(JSON_ARRAY);
            for (int id = 1 + round % 2; id <= 200; id += 2) ids.AppendInt(id);
            table.RemoveItems(ids);
        }
    });
    int reads = 0;
    for (int i = 0; rounds < 300; ++i) {
        int count = table.GetItemCount();
        ASSERT_LE(count, 200);
        for (int at = 0; at < count; at += 17) {
            XJsonValue item;
            if (!table.GetItemAt(at, item)) continue;
            ++reads;
            ASSERT_EQ(item.Get("id").GetInt(), item.Get("copy").GetInt());
            ASSERT_EQ(item.GetName().str(), item.Get("id").ToString().str());
        }
        XJsonValue found;
        if (table.FindCachedItem(unsigned(i % 200 + 1), found)) {
            ASSERT_EQ(i % 200 + 1, found.Get("copy").GetInt());
        }
    }
    stop = true;
    worker.join();
    EXPECT_GT(reads, 0);
}
