// A store that may only be read (a read-only medium, no write permission): it opens for
// reading, shows its records, and refuses every change without touching the file.
#include "storetest.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadOnlyStore, OpensForReadingAndRefusesChangesWithoutTouchingTheFile) {
    // Windows names the two cases differently, but both must lead to the same read-only store.
    for (DWORD refusal : {DWORD(ERROR_WRITE_PROTECT), DWORD(ERROR_ACCESS_DENIED)}) {
        TempDir dir;
        std::string path = dir / "zulauf3.vdt";
        uint32_t id = 0;
        {
            CVarBase writable(path.c_str());
            TestRecord r(&writable);
            r.m_text = "Bestand";
            ASSERT_TRUE(writable.Insert(r, TRUE));
            id = r.m_id;
        }
        // A journal left by the writable session would make the last check fail; remove() accepts
        // a file that is not there.
        std::filesystem::remove(path + "-journal");
        const std::string before = dir.Read("zulauf3.vdt");
        RecordedFileErrors().clear();
        SetStoreFileErrorSink(RecordFileError);
        // Set before the store opens, and taken back only after the inner block has destroyed the
        // store, so its whole life runs on the refusing table.
        SetStoreOs(&StoreOsRefusingWrites(refusal));
        {
            CVarBase store(path.c_str());
            TestRecord seen(&store);
            ASSERT_TRUE(store.LoadById(seen, id)) << refusal;
            EXPECT_TRUE(store.IsReadOnly());
            EXPECT_EQ(seen.m_text, "Bestand");
            EXPECT_TRUE(RecordedFileErrors().empty()) << "reading is no error";

            seen.m_text = "geändert";
            EXPECT_FALSE(store.Save(seen));
            TestRecord added(&store);
            EXPECT_FALSE(store.Insert(added, TRUE));
            // Refused before an id is given out, unlike an insert whose write fails on a full
            // disk, where the record keeps its id.
            EXPECT_EQ(added.m_id, 0u);
            // Expected in both passes: a store opened under ERROR_ACCESS_DENIED reports a refused
            // change as write-protected too.
            EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_PROTECT));
            EXPECT_FALSE(RecordedFileErrors().empty()) << "a refused change is reported";
        }
        SetStoreOs(nullptr);
        SetStoreFileErrorSink(nullptr);
        // Compares the header as well, so the next id has not moved either.
        EXPECT_EQ(dir.Read("zulauf3.vdt"), before) << refusal;
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << "no journal beside a read-only store";
    }
}

TEST(ReadOnlyStore, AStoreThatCannotBeFoundIsNoReadOnlyStore) {
    TempDir dir;
    RecordedFileErrors().clear();
    SetStoreFileErrorSink(RecordFileError);
    // The directory is empty, so the same refusal that means read-only for an existing file must
    // here count as a failed open, reported once.
    SetStoreOs(&StoreOsRefusingWrites(ERROR_WRITE_PROTECT));
    CVarBase store((dir / "zulauf3.vdt").c_str());
    EXPECT_FALSE(store.Open());
    EXPECT_FALSE(store.IsReadOnly());
    SetStoreOs(nullptr);
    SetStoreFileErrorSink(nullptr);
    ASSERT_EQ(RecordedFileErrors().size(), 1u);
}

} // namespace
