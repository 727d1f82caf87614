/*
 * Pins down how CUniStdioFile recognises the encoding of a text file, cuts it into lines and
 * writes it back. Texts in memory are single-byte Windows-1252, so reading and writing convert
 * whenever the file holds marked UTF-8 or UTF-16. ReadAll goes through the class, while Bytes
 * reads the file past it, so a fault in writing cannot be hidden by a matching one in reading.
 */
#include "core/unistdiofile.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The mode is taken before the first ReadString, so it shows what Open alone detected. A failed
// open returns a marker line, which keeps it apart from an empty file.
std::vector<std::string> ReadAll(const std::string& path, int* mode = nullptr) {
    CUniStdioFile file;
    std::vector<std::string> lines;
    if (!file.Open(path.c_str(), CFile::modeRead)) return {"<open failed>"};
    if (mode) *mode = file.m_readMode;
    CString line;
    while (file.ReadString(line)) lines.push_back(line.str());
    EXPECT_TRUE(line.IsEmpty()); // the end of the file leaves the text empty
    return lines;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts the low byte first, so U+20AC becomes AC 20. It adds no byte order mark; callers prepend FF
// FE where they need it.
std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) bytes += char(c & 0xFF), bytes += char(c >> 8);
    return bytes;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(CUniStdioFile, DetectsAndReadsEveryEncoding) {
    TempDir dir;
    // Mode 0 is UTF-16, 1 ANSI and 2 UTF-8, and the mark alone decides: UTF-8 without one stays in
    // mode 1 with its bytes untouched. CR LF and LF end a line, a lone CR does not. The euro sign
    // becomes 0x80, a character outside 1252 a question mark, and an odd last byte in UTF-16 is
    // dropped.
    struct {
        const char* name;
        std::string bytes;
        int mode;
        Lines lines;
    } cases[] = {
        {"ansi-crlf",
         "Gr\xF6\xDF"
         "e\r\nzwei\r\n",
         1,
         {"Gr\xF6\xDF"
          "e",
          "zwei"}},
        {"ansi-lf", "a\n\nb", 1, {"a", "", "b"}},
        {"ansi-lone-cr", "a\rb\n", 1, {"a\rb"}},
        {"utf8-bom",
         "\xEF\xBB\xBF"
         "M\xC3\xA4rz\r\n\xC3\xBC"
         "ber\n",
         2,
         {"M\xE4rz", "\xFC"
                     "ber"}},
        {"utf8-no-bom", "M\xC3\xA4rz\n", 1, {"M\xC3\xA4rz"}},
        {"utf8-bad-bom",
         "\xEF\xBB"
         "x\n",
         1,
         {"\xEF\xBB"
          "x"}},
        {"utf8-euro", "\xEF\xBB\xBF\xE2\x82\xAC \xE4\xB8\xAD\n", 2, {"\x80 ?"}},
        {"utf16-crlf", "\xFF\xFE" + Utf16(u"M\u00E4rz\r\n\u20AC\r\n"), 0, {"M\xE4rz", "\x80"}},
        {"utf16-lf-last", "\xFF\xFE" + Utf16(u"a\n\nlast"), 0, {"a", "", "last"}},
        {"utf16-odd", "\xFF\xFE" + Utf16(u"ab") + "x", 0, {"ab"}},
        {"one-byte", "x", 1, {"x"}},
        {"empty", "", 1, {}},
        {"bom-only", "\xFF\xFE", 0, {}},
        {"nul-inside", std::string("a\0b\n", 4), 1, {std::string("a\0b", 3)}},
    };
    for (auto& c : cases) {
        dir.Write(c.name, c.bytes);
        int mode = -1;
        EXPECT_EQ(ReadAll((dir / c.name), &mode), c.lines) << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
    }
}

TEST(CUniStdioFile, LongLinesComeBackInPieces) {
    TempDir dir;
    // A piece holds at most 511999 characters, so this line returns as 511999 and 88001. The
    // caller gets no sign that the two belong together.
    dir.Write("long", std::string(600000, 'a') + "\nb\n");
    Lines lines = ReadAll(dir / "long");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 511999u);
    EXPECT_EQ(lines[1].size(), 600000u - 511999u);
    EXPECT_EQ(lines[2], "b");

    // UTF-16 has a smaller limit of 29999 characters, which leaves a single w for the second
    // piece.
    dir.Write("longwide", "\xFF\xFE" + Utf16(std::u16string(30000, u'w') + u"\n"));
    lines = ReadAll(dir / "longwide");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 29999u);
    EXPECT_EQ(lines[1], "w");
}

TEST(CUniStdioFile, WritesEachModeAndReadsItBack) {
    TempDir dir;
    // ANSI and UTF-8 turn "\n" into CR LF, while UTF-16 writes a mark first and keeps the bare LF.
    struct {
        int mode;
        std::string bytes;
    } cases[] = {
        {CUniStdioFile::modeAnsi, "M\xE4rz\r\nzwei\r\n"},
        {CUniStdioFile::modeUtf8, "M\xC3\xA4rz\r\nzwei\r\n"},
        {CUniStdioFile::modeUtf16, "\xFF\xFE" + Utf16(u"M\u00E4rz\nzwei\n")},
    };
    for (auto& c : cases) {
        std::string path = dir / "out" + std::to_string(c.mode);
        {
            // The inner block closes the file, so its text is on disk before Bytes opens it.
            CUniStdioFile file;
            ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
            file.m_writeMode = c.mode;
            file.WriteString("M\xE4rz\n");
            file.WriteString("zwei\n");
        }
        EXPECT_EQ(Bytes(path), c.bytes) << c.mode;
        // UTF-8 is written without a mark, so it reads back byte for byte.
        Lines expected =
            c.mode == CUniStdioFile::modeUtf8 ? Lines{"M\xC3\xA4rz", "zwei"} : Lines{"M\xE4rz", "zwei"};
        EXPECT_EQ(ReadAll(path), expected) << c.mode;
    }

    // Appending UTF-16 to a file that already has its mark adds no second one.
    std::string path = dir / "out0";
    {
        CUniStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate));
        // modeNoTruncate keeps the old text but the position starts at the beginning, so without
        // this step the new line would overwrite it.
        file.SeekToEnd();
        file.m_writeMode = CUniStdioFile::modeUtf16;
        file.WriteString("drei\n");
    }
    EXPECT_EQ(ReadAll(path), (Lines{"M\xE4rz", "zwei", "drei"}));
}

TEST(CUniStdioFile, ClosedOrMissingFiles) {
    CUniStdioFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("/nonexistent-folder-of-the-test/x.txt", CFile::modeRead, &error));
    // The old text shows that a failed read clears its argument instead of leaving the previous
    // line in it.
    CString line = "old";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    file.WriteString("nothing happens\n");
}
