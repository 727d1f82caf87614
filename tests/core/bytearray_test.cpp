/*
 * Checks ByteArray's conversions to and from base64, hex and strings, and its reading and writing
 * of files, along with ReadFileAsBase64. Small helpers convert between ByteArray and std::string,
 * so that contents are compared by length and may hold zero bytes. Targets are often filled
 * beforehand, since decoding and reading must replace old contents while the Append functions add
 * to them. File tests work in a TempDir that goes away with the test.
 */
#include "core/bytearray.h"
#include "recordingmessagebox.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

std::string Bytes(const ByteArray& a) {
    return std::string(a.begin(), a.end());
}

ByteArray Of(const std::string& bytes) {
    ByteArray a;
    a.Append(bytes.data(), int(bytes.size()));
    return a;
}

// Reads with the standard library instead of ReadFile, so that SaveFile is judged independently of
// the class under test.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the reads that ReadFile makes.
class CountingFile : public CFile {
public:
    // ReadFile reaches this through the virtual call, so the count shows how many blocks it asked
    // for.
    UINT Read(void* buffer, UINT count) override {
        ++reads;
        return CFile::Read(buffer, count);
    }
    int reads = 0;
};

TEST(ByteArray, Base64Decoding) {
    // Each character carries 6 bits and only whole bytes are kept: "SGVsbA" has 36 bits, which
    // give 4 bytes, and "SGVsb" has 30, which give 3. Characters outside the alphabet are skipped.
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"////", "\xFF\xFF\xFF"},
        {"____", "\xFF\xFF\xFF"}, // the URL-safe alphabet
        {"-_-_", "\xFB\xFF\xBF"},
        {"SGVsbG8h", "Hello!"},
        {"SGVsbG8", "Hello"}, // padding is optional
        {"SGVsbG8=", "Hello"},
        {"SGVsbA", "Hell"},
        {"SGVsbA==", "Hell"},
        {"SGVsb", "Hel"}, // a lone last character gives nothing
        {"S G\r\nV s\tbG8h", "Hello!"},
        {"SG*Vs!bG8h\x80\xFF", "Hello!"},
        {"", ""},
        {"====", ""},
        {"\xE4\xF6\xFC", ""},
    };
    for (const Case& c : cases) {
        ByteArray a = Of("old contents");
        // True even when no character was usable, so the return value does not tell whether the
        // text was base64.
        EXPECT_TRUE(a.FromBase64(c.text)) << c.text;
        EXPECT_EQ(Bytes(a), c.bytes) << c.text;
    }
}

TEST(ByteArray, Base64RoundTripsWithAndWithoutLineBreaks) {
    // The fixed seed gives the same bytes on each run. The lengths grow by 1 at first, so all
    // three remainders of a division by 3, and with them every form of padding, occur.
    std::mt19937 random(11);
    for (int length = 0; length < 300; length += 1 + length / 10) {
        std::string bytes;
        for (int i = 0; i < length; ++i) bytes += char(random());
        CString text = Of(bytes).ToBase64();
        // Every started group of 3 bytes takes 4 characters, padding included: 4 bytes make 2
        // groups, so 8 characters.
        EXPECT_EQ(text.GetLength(), (length + 2) / 3 * 4);
        EXPECT_EQ(text.FindOneOf("\r\n"), -1);
        ByteArray back;
        ASSERT_TRUE(back.FromBase64(text));
        EXPECT_EQ(Bytes(back), bytes) << length;

        CString wrapped;
        // Lines of 76 characters ending in CR LF, as in mail; the decoder has to skip the breaks.
        for (int at = 0; at < text.GetLength(); at += 76) wrapped += text.Mid(at, 76) + "\r\n";
        CString unpadded = text;
        unpadded.Remove('=');
        for (const CString& variant : {wrapped, unpadded}) {
            ASSERT_TRUE(back.FromBase64(variant));
            EXPECT_EQ(Bytes(back), bytes) << length;
        }
    }
    EXPECT_EQ(ByteArray().ToBase64(), "");
    EXPECT_EQ(Of("\xFF\xFF\xFF").ToBase64(), "////");
}

TEST(ByteArray, HexAppendAndStrings) {
    EXPECT_EQ(Of("\x0A\xFF").ToHex(), "0AFF");
    EXPECT_EQ(ByteArray().ToHex(), "");

    ByteArray a = Of("\x09");
    const unsigned char three[] = {1, 2, 3};
    // Only the appended bytes are turned round; the 0x09 already there stays in front.
    a.AppendReversed(three, 3);
    EXPECT_EQ(Bytes(a), std::string("\x09\x03\x02\x01"));
    // A null source adds nothing, whatever the count, so the array stays at 1 + 3 bytes.
    a.Append(nullptr, 5);
    a.Append(three, 0);
    EXPECT_EQ(a.GetCount(), 4);

    a.FromString("abc");
    EXPECT_EQ(Bytes(a), "abc");
}

TEST(ByteArray, ReadFileReadsBlocksUntilAShortOne) {
    TempDir dir;
    // A block is 60000 bytes and a shorter read ends the loop. A file of exactly 60000 therefore
    // needs a second read that returns nothing, and 120001 is read as 60000, 60000 and 1.
    struct Case {
        size_t size;
        int reads;
    } cases[] = {{0, 1}, {59999, 1}, {60000, 2}, {120001, 3}};
    for (const Case& c : cases) {
        std::string content(c.size, '\0');
        // i * 7 alone would repeat every 256 bytes; the slowly growing i / 251 shifts the pattern,
        // so that a block read twice or out of place shows.
        for (size_t i = 0; i < c.size; ++i) content[i] = char(i * 7 + i / 251);
        dir.Write("f.bin", content);
        CountingFile file;
        ASSERT_TRUE(file.Open((dir / "f.bin").c_str(), CFile::modeRead));
        file.Seek(17, CFile::begin); // ReadFile starts at the beginning whatever the position
        ByteArray a = Of("old");
        EXPECT_TRUE(a.ReadFile(file));
        EXPECT_EQ(file.reads, c.reads) << c.size;
        EXPECT_EQ(Bytes(a), content) << c.size;
    }
}

TEST(ByteArray, SaveFile) {
    TempDir dir;
    std::string path = dir / "out.pdf";
    EXPECT_TRUE(ByteArray().SaveFile(path.c_str()));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    std::string pdf = "%PDF-1.4\n\x00\xFF binary";
    EXPECT_TRUE(Of(pdf).SaveFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), pdf);
    // The shorter content must replace the file as a whole, with no rest of the longer one behind
    // it.
    EXPECT_TRUE(Of("x").SaveFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), "x");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The missing folder is not created; saving fails instead.
    EXPECT_FALSE(Of("x").SaveFile((dir / "missing/out.pdf").c_str()));
    dir.MakeDir("taken");
    EXPECT_FALSE(Of("x").SaveFile((dir / "taken").c_str())); // a folder is not replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
}

TEST(ByteArray, ReadFileAsBase64) {
    TempDir dir;
    RecordingMessageBox box;
    dir.Write("doc.pdf", "Hello!");
    EXPECT_EQ(ReadFileAsBase64((dir / "doc.pdf").c_str()), "SGVsbG8h");
    dir.Write("empty.pdf", "");
    EXPECT_EQ(ReadFileAsBase64((dir / "empty.pdf").c_str()), "");
    // An empty file also gives "", so only the message tells it from a file that could not be
    // read.
    EXPECT_TRUE(box.calls.empty());

    std::string missing = dir / "missing.pdf";
    EXPECT_EQ(ReadFileAsBase64(missing.c_str()), "");
    // Stops the test here if there is no message, because the next line reads the first one.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_NE(box.calls[0].markup.Find(missing.c_str()), -1);
}

} // namespace
