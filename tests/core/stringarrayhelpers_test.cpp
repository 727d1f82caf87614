/*
 * Checks the helpers that search, split, join, fill and free arrays, and the one that writes an
 * array to a text file. The searches and the split and join functions work in memory, and the join
 * test feeds its results back into the split to show that the two fit together. The file tests
 * work in their own temporary folder and compare raw bytes, so line ends and code page count. One
 * of them limits the file size to make a write fail halfway and then looks at what is left.
 */
#include "core/stringarrayhelpers.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

namespace {

CStringArray Make(std::initializer_list<const char*> items) {
    CStringArray a;
    for (const char* s : items) a.Add(s);
    return a;
}

TEST(StringArrayHelpers, FindIgnoresCase) {
    CStringArray a = Make({"Rechnung", "\xC4nderung", "rechnung"});
    // Entries 0 and 2 both match when case is ignored; the first one wins.
    EXPECT_EQ(FindString(a, "RECHNUNG"), 0);
    // \xC4 and \xE4 are the capital and small a-umlaut in Windows-1252, so ignoring case has to
    // cover more than ASCII.
    EXPECT_EQ(FindStringNoCase(a, "\xE4"
                                  "NDERUNG"),
              1);
    // The whole entry must match, not just its beginning.
    EXPECT_EQ(FindString(a, "Rech"), -1);
    EXPECT_EQ(FindString(CStringArray(), "x"), -1);
    EXPECT_EQ(FindString(a, nullptr), -1);
    EXPECT_EQ(GetStringOrEmpty(a, 2), "rechnung");
    EXPECT_EQ(GetStringOrEmpty(a, 3), "");
    EXPECT_EQ(GetStringOrEmpty(a, -1), "");
}

TEST(StringArrayHelpers, SplitTable) {
    // The separator is matched as a whole string: "a||b|" cut at "||" leaves "b|". An empty or
    // null separator cuts nothing, and even an empty text gives one piece, never zero.
    const struct {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;;b", ";", {"a", "", "b"}}, {"a;;b", "", {"a;;b"}},       {"", ";", {""}},
        {";", ";", {"", ""}},          {"a||b|", "||", {"a", "b|"}}, {"x", nullptr, {"x"}},
    };
    for (const auto& c : cases) {
        // Starts with an old entry to show that SplitString replaces the array's contents and does
        // not append to them.
        CStringArray a = Make({"old"});
        EXPECT_EQ(SplitString(a, c.text, c.separator), int(c.pieces.size())) << c.text;
        std::vector<std::string> got;
        for (const CString& s : a) got.push_back(s.str());
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(StringArrayHelpers, JoinTable) {
    const struct {
        std::vector<const char*> items;
        const char* separator;
        BOOL keepEmpty;
        const char* joined;
    } cases[] = {
        {{"", ""}, ",", TRUE, ","},
        {{"", ""}, ",", FALSE, ""},
        {{"", "a", "", "b"}, ", ", FALSE, "a, b"},
        {{"", "a", "", "b"}, ",", TRUE, ",a,,b"},
        {{"a", "b"}, nullptr, TRUE, "ab"},
        {{}, ",", TRUE, ""},
    };
    for (const auto& c : cases) {
        CStringArray a;
        for (const char* s : c.items) a.Add(s);
        EXPECT_EQ(JoinStrings(a, c.separator, c.keepEmpty), c.joined);
        // Splitting gives back the same number of entries only under these conditions. An empty
        // array joins to "", which splits into one piece, and without a separator or without the
        // empty entries the borders are lost.
        if (c.keepEmpty && c.separator && !c.items.empty()) {
            CStringArray back;
            SplitString(back, JoinStrings(a, c.separator, TRUE), c.separator);
            EXPECT_EQ(back.GetSize(), a.GetSize());
        }
    }
}

TEST(StringArrayHelpers, AddFormattedAndFindValue) {
    CStringArray a;
    // The result is the index of the new entry, not the new count.
    EXPECT_EQ(AddFormatted(a, "%s-%03d", CString("R"), 7), 0);
    EXPECT_EQ(AddFormatted(a, "x"), 1);
    EXPECT_EQ(a.GetAt(0), "R-007");
    CDWordArray d;
    d.Add(4);
    d.Add(9);
    d.Add(9);
    // 9 is stored twice, at 1 and 2, and the first index is returned.
    EXPECT_EQ(FindValue(d, 9), 1);
    EXPECT_EQ(FindValue(d, 5), -1);
    int three = 3;
    std::vector<int*> v = {nullptr, &three};
    EXPECT_EQ(PtrVectorGetAt(v, 1), &three);
    EXPECT_EQ(PtrVectorGetAt(v, 2), nullptr);
    EXPECT_EQ(PtrVectorGetAt(v, -1), nullptr);
}

TEST(StringArrayHelpers, WriteTextFileLines) {
    TempDir dir;
    std::string path = dir / "zahlarten.txt";
    // The old content is longer than the new, so any remainder of it would show in the comparison
    // below.
    dir.Write("zahlarten.txt", "old content that is longer\r\n");
    EXPECT_TRUE(WriteTextFileLines(Make({"Bar",
                                         "\xDC"
                                         "berweisung",
                                         ""}),
                                   path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each entry ends with "\r\n", so the empty third entry shows as a second line end in a row.
    EXPECT_EQ(all, "Bar\r\n\xDC"
                   "berweisung\r\n\r\n");
    // No helper file under this name may stay beside the result.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(WriteTextFileLines(Make({"x"}), (dir / "missing/folder.txt").c_str()));
    EXPECT_FALSE(WriteTextFileLines(Make({"x"}), ""));
}

TEST(StringArrayHelpers, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    dir.Write("list.txt", "old\r\n");
    {
        // The text has 4096 characters against a limit of 1024 bytes. The inner block ends the
        // limit's lifetime before the file is read back.
        FileSizeLimit limit(1024); // the new file cannot be written whole
        EXPECT_FALSE(
            WriteTextFileLines(Make({std::string(4096, 'x').c_str()}), (dir / "list.txt").c_str()));
    }
    std::ifstream in((dir / "list.txt"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "old\r\n");
}

TEST(StringArrayHelpers, DeletePtrArrayElements) {
    CPtrArray a;
    a.Add(std::malloc(16));
    a.Add(nullptr);
    // The elements come from malloc, so they must be released to match. The null entry is
    // accepted, and the array is empty afterwards.
    DeletePtrArrayElements(a); // leaks or double frees show under the sanitizers
    EXPECT_EQ(a.GetSize(), 0);
}

} // namespace
