/*
 * Writes archives from files in a temporary directory and reads them back, checking contents,
 * progress, cancelling and the refusal of bad entries. Each test lists pairs of entry name and
 * source path, hands them to WriteZipArchive and judges the returned report; a ZipReader then
 * finds entries by name and extracts them by index. The system's unzip checks the writer and the
 * system's zip feeds the reader, so that the two sides cannot just agree on a shared mistake. Both
 * tools must be installed for the tests to pass.
 */
#include "platform/zip/ziparchive.h"

#include "platform/sys/lasterror.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>

using platform::ZipEntryInfo;
using platform::ZipReader;
using platform::ZipStatus;

namespace {

// The fixed seed gives the same bytes on every run, and random bytes hardly compress, unlike the
// runs of one letter used beside them.
std::string Noise(size_t bytes, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(bytes, '\0');
    for (char& c : s) c = char(gen());
    return s;
}

} // namespace

TEST(ZipArchive, ManyEntriesRoundTripWithProgressAndEntryNames) {
    TempDir dir;
    std::vector<platform::ZipSourceFile> files;
    for (int i = 0; i < 40; ++i) {
        std::string name = "pdf/doc" + std::to_string(i) + ".pdf";
        // Odd numbers get noise of differing length, even ones 5000 equal letters. doc2 is thus
        // 5000 times 'a' + 2 = 'c', which the ReadEntry checks below count on.
        dir.Write("src/" + name,
                  i % 2 ? Noise(70000 + i, unsigned(i)) : std::string(5000, char('a' + i % 26)));
        files.push_back({name, dir / ("src/" + name)});
    }
    dir.Write("src/leer.txt", "");
    files.push_back({"leer.txt", dir / "src/leer.txt"});
    files.push_back({"fehlt.txt", dir / "src/fehlt.txt"}); // left out and named
    ASSERT_EQ(::mkfifo((dir / "src/rohr.pdf").c_str(), 0600), 0);
    files.push_back({"pdf/rohr.pdf", dir / "src/rohr.pdf"}); // never waited on: no regular file
    std::vector<std::string> started;
    double last = 0;
    bool monotone = true;
    platform::ZipCallbacks cb;
    // Returning true lets the writer go on. The value is a fraction of the whole: it may not fall
    // and has to end at 1.0.
    cb.progress = [&](double done) {
        monotone = monotone && done >= last;
        last = done;
        return true;
    };
    cb.entryStarted = [&](const std::string& e) { started.push_back(e); };
    auto report = platform::WriteZipArchive(dir / "a.zip", files, 1, cb);
    // Skipped files do not spoil the status; they show up only in report.skipped, with the source
    // path and not the entry name.
    ASSERT_EQ(report.status, ZipStatus::Ok) << report.error;
    std::vector<std::pair<std::string, uint32_t>> skipped;
    for (const platform::ZipSkippedFile& file : report.skipped) skipped.emplace_back(file.path, file.reason);
    ASSERT_EQ(skipped,
              (std::vector<std::pair<std::string, uint32_t>>{{dir / "src/fehlt.txt", ERROR_FILE_NOT_FOUND},
                                                             {dir / "src/rohr.pdf", ERROR_BAD_FILE_TYPE}}));
    EXPECT_TRUE(monotone);
    EXPECT_DOUBLE_EQ(last, 1.0);
    // 40 documents and the empty leer.txt; the two skipped files are not announced.
    EXPECT_EQ(started.size(), 41u);

    // The system's unzip reads what we wrote, and we read it back entry by entry.
    ASSERT_EQ(std::system(("unzip -tq '" + dir / "a.zip" + "' >/dev/null").c_str()), 0);
    ZipReader reader;
    ASSERT_TRUE(reader.Open(dir / "a.zip"));
    ASSERT_EQ(reader.Entries().size(), 41u);
    std::filesystem::create_directories(dir / "out");
    for (const ZipEntryInfo& e : reader.Entries()) {
        EXPECT_EQ(e.kind, ZipEntryInfo::File);
        // Named by index, so that entry names with a folder in them need no folders below out.
        std::string target = dir / ("out/" + std::to_string(e.index));
        ASSERT_EQ(reader.ExtractEntry(e.index, target, nullptr, nullptr), ZipStatus::Ok) << e.name;
        EXPECT_EQ(dir.Read("out/" + std::to_string(e.index)), dir.Read("src/" + e.name)) << e.name;
    }
    // An extraction never replaces an existing file.
    EXPECT_EQ(reader.ExtractEntry(0, dir / "out/0", nullptr, nullptr), ZipStatus::WriteFailed);
    std::string text;
    ASSERT_TRUE(reader.ReadEntry(uint64_t(reader.Find("pdf/doc2.pdf")), 10000, &text));
    EXPECT_EQ(text, std::string(5000, 'c'));
    // The limit is one byte below the entry's 5000, and the read is refused, not cut short.
    EXPECT_FALSE(reader.ReadEntry(uint64_t(reader.Find("pdf/doc2.pdf")), 4999, &text));
}

TEST(ZipArchive, CancelLeavesTheOldArchiveAndNoTemporaryFile) {
    TempDir dir;
    dir.Write("old.zip", "alt");
    std::vector<platform::ZipSourceFile> files;
    for (int i = 0; i < 20; ++i) {
        dir.Write("f" + std::to_string(i), Noise(300000, unsigned(i)));
        files.push_back({"f" + std::to_string(i), dir / ("f" + std::to_string(i))});
    }
    platform::ZipCallbacks cb;
    int entries = 0;
    cb.entryStarted = [&](const std::string&) { ++entries; };
    // Asks to stop once the third entry has started, well before the twentieth, so the cancel
    // falls in the middle of the work.
    cb.progress = [&](double) { return entries < 3; };
    auto report = platform::WriteZipArchive(dir / "old.zip", files, 1, cb);
    EXPECT_EQ(report.status, ZipStatus::Cancelled);
    EXPECT_LT(entries, 20);
    EXPECT_EQ(dir.Read("old.zip"), "alt");
    int names = 0;
    // Counts names that begin with "old.zip", so a leftover such as the archive's name plus a
    // suffix would make it two.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        names += e.path().filename().string().rfind("old.zip", 0) == 0;
    EXPECT_EQ(names, 1);
}

TEST(ZipArchive, ReaderTellsLinksFoldersAndRefusesDamage) {
    TempDir dir;
    dir.Write("src/Daten/a.txt", "hallo");
    std::filesystem::create_symlink("/etc/passwd", dir / "src/Daten/link.txt");
    // -y stores the link itself instead of the file it points to, and -r adds an entry for the
    // folder, giving the three kinds checked below.
    ASSERT_EQ(std::system(("cd '" + dir / "src" + "' && zip -qry ../l.zip Daten").c_str()), 0);
    ZipReader reader;
    ASSERT_TRUE(reader.Open(dir / "l.zip"));
    std::map<std::string, ZipEntryInfo::Kind> kinds;
    for (const ZipEntryInfo& e : reader.Entries()) kinds[e.name] = e.kind;
    EXPECT_EQ(kinds["Daten/"], ZipEntryInfo::Folder);
    EXPECT_EQ(kinds["Daten/a.txt"], ZipEntryInfo::File);
    EXPECT_EQ(kinds["Daten/link.txt"], ZipEntryInfo::Link);
    EXPECT_EQ(reader.ExtractEntry(uint64_t(reader.Find("Daten/link.txt")), dir / "x", nullptr, nullptr),
              ZipStatus::Damaged);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));

    // A flipped byte in the data: the checksum fails and no file remains.
    std::vector<platform::ZipSourceFile> one{{"n.bin", dir / "n.bin"}};
    dir.Write("n.bin", std::string(100000, 'n'));
    ASSERT_EQ(platform::WriteZipArchive(dir / "n.zip", one, 0, {}).status, ZipStatus::Ok);
    std::string bytes = dir.Read("n.zip");
    // The local header has 30 fixed bytes, then the 5 of the name "n.bin", so the flip lands about
    // halfway into the data. The length and the directory at the end stay intact: Open succeeds
    // and only the extraction can notice.
    bytes[30 + 5 + 50000] ^= 1;
    dir.Write("n.zip", bytes);
    ZipReader damaged;
    ASSERT_TRUE(damaged.Open(dir / "n.zip"));
    EXPECT_EQ(damaged.ExtractEntry(0, dir / "n.out", nullptr, nullptr), ZipStatus::Damaged);
    EXPECT_FALSE(std::filesystem::exists(dir / "n.out"));
    EXPECT_FALSE(ZipReader().Open(dir / "src/Daten/a.txt"));
}
