// The cloud-synchronised record with the cloud off: its JSON form, column schema, unique ids and
// filters, and every record operation on its own record file.
#include "cloud/cloudnote.h"
#include "cloud/jsontext.h"
#include "cloud/xtable.h"
#include "core/filehelpers.h"
#include "store/invoicefixture.h"

#include <set>

namespace {

// Runs the note tests on a record file of their own. SetUp prepares the base fixture before it
// calls UseDataFolder; TearDown closes the store that the notes share before the base fixture
// goes. A test fills the store with Add and keeps the ids, then reads it back with Walk as one
// string, such as "1:eins 2:zwei " with a blank after the last note too.
class LocalNotes : public InvoiceFolder {
protected:
    void SetUp() override {
        InvoiceFolder::SetUp();
        CloudNote::UseDataFolder();
    }
    void TearDown() override {
        CloudNote::Store().Close();
        InvoiceFolder::TearDown();
    }
    static uint32_t Add(const char* text, int betrag) {
        CloudNote note;
        note.m_text = text;
        note.m_betrag = betrag;
        EXPECT_TRUE(note.Insert());
        return note.m_id;
    }
    // "id:text" of every note in store order, read with the iteration given.
    template <class Step> static std::string Walk(Step step) {
        std::string text;
        // One note serves the whole walk: each step gets it back with what the last step left in
        // it, so it must stay outside the loop.
        CloudNote note;
        while (step(note)) text += std::to_string(note.m_id) + ":" + note.m_text.str() + " ";
        return text;
    }
};
} // namespace

TEST(VarData3, JsonFormReadTolerantly) {
    // The used flag follows the id: 42, "17" as text and 5 give 1, an id of 0 or none gives 0.
    // With two ids the later one wins, and a stamp without a time or without seconds is filled up
    // with zeros.
    struct Case {
        const char* json;
        uint32_t id;
        int used;
        const char* stamp; // as Format gives it afterwards (the record starts with 2020-01-01 ...)
        const char* uuid;
    } cases[] = {
        {R"({"id":42,"stamp":"2026-12-15 10:11:12","_uuid":"AB"})", 42, 1, "2026-12-15 10:11:12", "AB"},
        {R"({"id":"17","stamp":"2026-12-15"})", 17, 1, "2026-12-15 00:00:00", ""},
        {R"({"id":0,"stamp":""})", 0, 0, "2020-01-01 08:09:10", ""},
        {R"({"stamp":"2026-12-15 10:11"})", 0, 0, "2026-12-15 10:11:00", ""},
        {R"({"id":3,"id":5})", 5, 1, "2020-01-01 08:09:10", ""},
    };
    for (const Case& c : cases) {
        VarData3 record;
        // Start values tell a kept member from a cleared one. A missing or empty stamp leaves
        // 2020-01-01 08:09:10 standing, while a missing _uuid empties the old "alt".
        record.m_stamp.Parse("2020-01-01 08:09:10");
        record._uuid = "alt";
        EXPECT_TRUE(record.ReadJson(Json(c.json)));
        EXPECT_EQ(c.id, record.m_id) << c.json;
        EXPECT_EQ(c.used, record.m_used) << c.json;
        EXPECT_EQ(c.stamp, record.m_stamp.Format().str()) << c.json;
        EXPECT_EQ(c.uuid, record._uuid.str()) << c.json;
    }
    VarData3 empty;
    XJsonValue written;
    empty.WriteJson(written);
    EXPECT_EQ(R"({"id":0,"stamp":"0000-00-00 00:00:00","_uuid":""})", written.ToJson().str());
}

TEST(VarData3, SchemaFollowsTheJsonTypes) {
    VarData3 base;
    std::unique_ptr<XTable> table(base.CreateTable());
    EXPECT_EQ(R"({"id":"id","stamp":"timestamp","_uuid":"text"})", table->m_schema.ToJson().str());
    EXPECT_EQ(1000, table->m_pageSize);
    EXPECT_EQ(60000, table->m_refreshInterval);

    const XJsonValue members = Json(R"({"ID":1,"anzahl":2,"Stampfer":"x","STAMPING":"x","st":"x","ok":true,)"
                                    R"("rate":1.5,"leer":null,"liste":[1],"objekt":{}})");
    // Expected types by position in members. For strings the name decides: a start of "stamp" in
    // upper or lower case gives timestamp, so "Stampfer" counts and "st" does not. true and 1.5
    // become int; null, lists and objects become text.
    const char* types[] = {"id",  "int", "timestamp", "timestamp", "text",
                           "int", "int", "text",      "text",      "text"};
    for (int i = 0; i < members.GetCount(); ++i)
        EXPECT_EQ(types[i], base.GetColumnType(members.GetAt(i)).str()) << members.GetAt(i).GetName().str();

    CloudNote note;
    table.reset(note.CreateTable());
    EXPECT_EQ("notizen", table->m_name.str());
    EXPECT_EQ(R"({"id":"id","stamp":"timestamp","_uuid":"text","text":"text","betrag":"int"})",
              table->m_schema.ToJson().str());
}

TEST(VarData3, UniqueIdsDifferInTheCounter) {
    VarData3 record;
    std::set<std::string> seen;
    CString previous;
    for (int i = 0; i < 1000; ++i) {
        CString id = record.MakeUniqueId();
        ASSERT_EQ(24, id.GetLength());
        for (char c : id.str()) ASSERT_TRUE(std::isdigit(uint8_t(c)) || (c >= 'A' && c <= 'F')) << id.str();
        seen.insert(id.str());
        if (!previous.IsEmpty()) {
            // Machine and process bytes stay; the counter (last six digits) moves on by one.
            EXPECT_EQ(previous.Mid(8, 10).str(), id.Mid(8, 10).str());
            // The counter is hexadecimal text, so it is compared as a number. After FFFFFF it
            // restarts at 100000, not at 0, which keeps it at six digits without leading zeros.
            const long before = std::strtol(previous.Right(6), nullptr, 16);
            const long after = std::strtol(id.Right(6), nullptr, 16);
            EXPECT_TRUE(after == before + 1 || (before == 0xFFFFFF && after == 0x100000)) << id.str();
            EXPECT_GE(after, 0x100000);
        }
        previous = id;
    }
    EXPECT_EQ(1000u, seen.size());
}

TEST(VarData3, FilterConditions) {
    const XJsonValue items = Json(R"([{"id":1,"n":50},{"id":2},{"id":3,"n":100},{"id":4,"n":150,"s":"b"}])");
    // With the values 50, 100 and 150 the expected ids show each op: 0 equal, 1 less, 2 greater, 3
    // at most, 4 at least, 5 unequal. Item 2 has no "n" and fails even op 5. Several conditions
    // must hold together, and op 6 matches nothing.
    struct Case {
        const char* filter;
        const char* ids;
    } cases[] = {
        {"{}", "1 2 3 4"},
        {R"({"n":{"op":4,"value":100}})", "3 4"},
        {R"({"n":{"op":"1","value":100}})", "1"},
        {R"({"n":{"op":0,"value":100}})", "3"},
        {R"({"n":{"op":5,"value":100}})", "1 4"},
        {R"({"n":{"op":3,"value":100}})", "1 3"},
        {R"({"n":{"op":2,"value":100},"s":{"op":0,"value":"b"}})", "4"},
        {R"({"n":{"op":6,"value":100}})", ""},
    };
    for (const Case& c : cases) {
        std::string ids;
        for (int i = 0; i < items.GetCount(); ++i)
            if (JsonMatchesFilter(Json(c.filter), items.GetAt(i)))
                ids += (ids.empty() ? "" : " ") + items.GetAt(i).Get("id").ToString().str();
        EXPECT_EQ(c.ids, ids) << c.filter;
    }
}

TEST_F(LocalNotes, RecordOperationsWorkOnTheRecordFile) {
    const uint32_t a = Add("eins", 1), b = Add("zwei", 2), c = Add("drei", 3);
    EXPECT_TRUE(a && b > a && c > b);

    CloudNote note;
    ASSERT_TRUE(note.LoadById(b));
    EXPECT_EQ("zwei", note.m_text.str());
    EXPECT_TRUE(note._uuid.IsEmpty()); // only the JSON form carries it
    note.m_text = "zwei!";
    EXPECT_TRUE(note.Save());
    EXPECT_EQ(std::to_string(a) + ":eins " + std::to_string(b) + ":zwei! " + std::to_string(c) + ":drei ",
              Walk([](CloudNote& n) { return n.GetNext(); }));

    // The list is sorted at the start; an empty list finds nothing after a walk to the end.
    Uni::ArrayT<unsigned long> ids;
    ids.Add(c);
    ids.Add(a);
    EXPECT_EQ(std::to_string(a) + ":eins " + std::to_string(c) + ":drei ",
              Walk([&](CloudNote& n) { return n.GetNextInList(ids); }));
    // The walk sorted the caller's own array: c was added first, yet a now stands at the front.
    EXPECT_EQ(a, ids[0]);
    Uni::ArrayT<unsigned long> none;
    EXPECT_EQ("", Walk([&](CloudNote& n) { return n.GetNextInList(none); }));
    // With the cloud off the filter is not applied.
    const std::string all = Walk([](CloudNote& n) { return n.GetNextMatching(Json(R"({"x":{"op":6}})")); });
    // JsonMatchesFilter matches nothing for op 6, so three notes show that the filter was skipped.
    // Each note puts one colon into the text.
    EXPECT_EQ(3, std::count(all.begin(), all.end(), ':'));

    XTableInfo status;
    CloudNote counter;
    counter.GetLocalStatus(status);
    EXPECT_TRUE(status.present);
    EXPECT_EQ(3, status.rows);
    // Each record counts 256 bytes, so three give 768; next is one above the highest id handed
    // out.
    EXPECT_EQ(3 * 256, status.size);
    EXPECT_EQ(int(c) + 1, status.next);

    // Queued operations act at once; a flush only empties the queues.
    CloudNote queued;
    queued.m_text = "vier";
    EXPECT_TRUE(queued.QueueInsert());
    EXPECT_NE(0u, queued.m_id);
    queued.m_text = "vier!";
    EXPECT_TRUE(queued.QueueSave());
    ASSERT_TRUE(note.LoadById(queued.m_id));
    EXPECT_EQ("vier!", note.m_text.str());
    // The note was loaded with the queued id above, so this deletes that row and the next LoadById
    // fails.
    EXPECT_TRUE(note.QueueDelete());
    EXPECT_FALSE(note.LoadById(queued.m_id));
    EXPECT_EQ(0, queued.m_queuedInserts.GetCount() + queued.m_queuedSaves.GetCount());
    EXPECT_TRUE(queued.Flush());
    // Flush does not forget what was inserted: the one QueueInsert is still counted in
    // m_insertedIds.
    EXPECT_EQ(1, queued.m_insertedIds.GetCount());

    Uni::ArrayT<unsigned long> doomed;
    doomed.Add(a);
    doomed.Add(999);
    EXPECT_TRUE(note.DeleteIds(doomed));
    EXPECT_FALSE(note.LoadById(a));
    EXPECT_TRUE(note.LoadById(b));
    // Remote operations refuse with the cloud off.
    EXPECT_FALSE(note.DeleteAllRemote());
    EXPECT_FALSE(note.UploadTable(nullptr));
    EXPECT_FALSE(note.DownloadTable(nullptr));

    EXPECT_TRUE(note.DeleteAll());
    // Note b was still stored; deleting everything removes the file itself, not just its records.
    EXPECT_FALSE(FileExists(CloudNote::Store().GetPath()));
}
