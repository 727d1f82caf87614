// Single-entry ZIP helpers with archives made here: plain and encrypted archives read back,
// damaged archives, entry names, plain text files, the derived password and write failures.
#include "core/messageboxsink.h"
#include "core/singleentryzip.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Keeps the text of each message box in place of showing it, so a test can count them.
// ShowMessageBox answers 1 at once and nothing waits for a user.
struct RecordingBoxes : IMessageBoxSink {
    std::vector<CString> texts;
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        texts.push_back(markup);
        return 1;
    }
};

// Makes an archive with one entry, encrypted with AES-256 when a password is given.
void MakeArchive(const std::string& path, const char* entry, const std::string& text,
                 const CString& password = "") {
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file held. The password test depends on it when it makes
    // a second archive at the same path.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT in this helper ends the helper, not the calling test, which then goes on and
    // reports the unreadable archive too.
    ASSERT_NE(nullptr, zip);
    // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close, so the
    // text has to live until then.
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    zip_int64_t index = zip_file_add(zip, entry, source, 0);
    ASSERT_GE(index, 0);
    if (!password.IsEmpty()) {
        ASSERT_EQ(0, zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, password));
    }
    // zip_close is the step that compresses, encrypts and writes the file; before it nothing is at
    // the path.
    ASSERT_EQ(0, zip_close(zip));
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps "\r\n" as two bytes, which the line end checks below need.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The literal is split after \xDF because the "e" that follows is a hex digit and would be taken
// into the escape.
const std::string kXml = "<?xml version=\"1.0\"?>\r\n<Invoice>Gr\xF6\xDF"
                         "e</Invoice>\r\n";

TEST(SingleEntryZip, WrittenArchiveHoldsOnePlainEntryAndReadsBack) {
    for (const char* name : {"rechnung.xml.zip", "RECHNUNG.XML.ZIP"}) {
        SCOPED_TRACE(name);
        TempDir dir; // one folder each: names that differ in case only are one file
        std::string path = dir / name;
        ASSERT_TRUE(WriteSingleEntryZip(path.c_str(), CString(kXml)));
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(nullptr, zip);
        EXPECT_EQ(1, zip_get_num_entries(zip, 0));
        zip_stat_t st;
        ASSERT_EQ(0, zip_stat_index(zip, 0, 0, &st));
        // The entry is named like the archive without its last four characters, in the case given:
        // "RECHNUNG.XML.ZIP" holds "RECHNUNG.XML".
        EXPECT_EQ(std::string(name).substr(0, std::string(name).size() - 4), st.name);
        EXPECT_EQ(ZIP_EM_NONE, st.encryption_method);
        // Closes the archive without writing to it, before the helper opens the same file.
        zip_discard(zip);
        EXPECT_EQ(CString(kXml), ReadTextFromZipOrFile(path.c_str()));
    }
}

TEST(SingleEntryZip, EncryptedArchiveOpensWithTheDerivedPasswordOnly) {
    TempDir dir;
    std::string path = dir / "x-rechnung.xml.zip";
    // The password comes from the file name, so it has to be made from the path under which the
    // archive is read later.
    MakeArchive(path, "x-rechnung.xml", kXml, MakeZipPassword(path.c_str()));
    EXPECT_EQ(CString(kXml), ReadTextFromZipOrFile(path.c_str()));
    MakeArchive(path, "x-rechnung.xml", kXml, "some other password");
    // A wrong password shows as an empty text, the same result as for a missing file.
    EXPECT_EQ(CString(), ReadTextFromZipOrFile(path.c_str()));
}

TEST(SingleEntryZip, DamagedOrForeignArchivesGiveEmptyText) {
    TempDir dir;
    std::string good = dir / "good.xml.zip";
    std::string text(20000, 'a');
    // Changing every seventh letter keeps the compressed data long enough for byte 60 to lie
    // inside it. A run of one letter would shrink to almost nothing.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = char('a' + i % 26);
    MakeArchive(good, "good.xml", text);
    std::string bytes = ReadBytes(good);
    ASSERT_EQ(CString(text), ReadTextFromZipOrFile(good.c_str()));

    std::string flipped = bytes;
    flipped[60] = char(flipped[60] ^ 0x55); // inside the compressed data
    std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"garbage", std::string(500, '\x50')},
        {"empty", ""},
        {"data flipped", flipped},
        {"directory cut", bytes.substr(0, bytes.size() - 10)},
    };
    for (auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        dir.Write("bad.xml.zip", damaged);
        EXPECT_EQ(CString(), ReadTextFromZipOrFile((dir / "bad.xml.zip").c_str()));
    }
    // An archive whose entry is named otherwise, and a missing archive.
    MakeArchive((dir / "mine.xml.zip"), "other.xml", kXml);
    // The entry looked for is the file name without ".zip", here "mine.xml", so an archive holding
    // "other.xml" gives nothing.
    EXPECT_EQ(CString(), ReadTextFromZipOrFile((dir / "mine.xml.zip").c_str()));
    EXPECT_EQ(CString(), ReadTextFromZipOrFile((dir / "missing.xml.zip").c_str()));
}

TEST(SingleEntryZip, PlainFilesReadLineByLine) {
    TempDir dir;
    dir.Write("a.xml", "eins\r\nzwei");
    // Each line comes back with a single "\n", also the last one, which has no line end in the
    // file.
    EXPECT_EQ(CString("eins\nzwei\n"), ReadTextFromZipOrFile((dir / "a.xml").c_str()));
    EXPECT_EQ(CString(), ReadTextFromZipOrFile((dir / "missing.xml").c_str()));
    // Without ".zip" at the end of the name the text is written as a plain file. "\n" becomes
    // "\r\n" on disk, and reading turns it back.
    ASSERT_TRUE(WriteSingleEntryZip((dir / "b.xml").c_str(), "x\ny\n"));
    EXPECT_EQ("x\r\ny\r\n", ReadBytes(dir / "b.xml"));
    EXPECT_EQ(CString("x\ny\n"), ReadTextFromZipOrFile((dir / "b.xml").c_str()));
}

TEST(SingleEntryZip, PasswordFollowsTheNameBeforeTheFirstDot) {
    CString a = MakeZipPassword("/daten/rechnung.xml.zip");
    EXPECT_EQ(64, a.GetLength());
    // FindOneOf gives -1 when none of the characters occurs, so no lower-case letter after "f" may
    // be in the password.
    EXPECT_EQ(-1, a.FindOneOf("ghijklmnopqrstuvwxyz"));
    // Both kinds of slash end the folder part and the name stops at its first dot, so these two
    // paths share the stem "rechnung" and the password. An archive can move to another folder, but
    // a new stem changes its password.
    EXPECT_EQ(a, MakeZipPassword("C:\\andere\\rechnung.pdf.zip"));
    EXPECT_NE(a, MakeZipPassword("/daten/rechnung2.xml.zip"));
    // With nothing before the first dot there is no stem, and the password is empty.
    EXPECT_EQ(CString(), MakeZipPassword("/daten/.versteckt.zip"));
    EXPECT_EQ(CString(), MakeZipPassword(""));
}

TEST(SingleEntryZip, WriteFailureIsReportedAndReturnsFalse) {
    TempDir dir;
    RecordingBoxes boxes;
    // The sink is process-wide and points at a local object, so the old one must be back before
    // this test returns. The checks in between are EXPECTs, which do not leave early.
    IMessageBoxSink* old = SetMessageBoxSink(&boxes);
    EXPECT_FALSE(WriteSingleEntryZip((dir / "no-folder/a.xml.zip").c_str(), CString(kXml)));
    EXPECT_FALSE(WriteSingleEntryZip((dir / "no-folder/a.xml").c_str(), CString(kXml)));
    SetMessageBoxSink(old);
    // Both writes return false, but together they show one box, not two.
    EXPECT_EQ(1u, boxes.texts.size());
}

} // namespace
