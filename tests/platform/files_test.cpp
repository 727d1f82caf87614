/*
 * Checks the file classes CFile, CStdioFile and CFileFind and the path functions beneath them
 * against real files, with a fresh temporary folder for each test that touches the disk. Failures
 * come back in two ways: Open with an exception object returns FALSE and fills it in, while the
 * constructor, locking, Rename and Remove throw a CFileException pointer that the catcher frees
 * with Delete. The lock tests open one file through several handles, since the outcome depends on
 * which handle holds a range. Names go in as 1252 text in any case and are matched to what is on
 * disk.
 */
#include "platform/mfc/afx.h"
#include "platform/sys/filepath.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CFile, OpenFailuresReportTheCause) {
    TempDir dir;
    // `cause` is what the exception object reports and `error` what GetLastError returns; both
    // must agree on the reason. A missing parent folder counts as a file not found, and a folder
    // opened as a file as access denied.
    struct {
        std::string path;
        UINT flags;
        int cause;
        DWORD error;
    } cases[] = {
        {dir / "missing.dat", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {dir / "no/such/dir.dat", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND},
        {dir.path(), CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {"", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        CFile f;
        CFileException e;
        // Clears the code of the case before, so that an Open that sets none cannot pass with a
        // stale value.
        SetLastError(0);
        EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_FALSE(platform::GetErrorText(GetLastError()).empty());
    }
    try {
        // A constructor has no return value to report with, so the same failure arrives as an
        // exception here.
        CFile f((dir / "missing.dat").c_str(), CFile::modeRead);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(CFile, ReadWriteSeekLength) {
    TempDir dir;
    CFile f;
    ASSERT_TRUE(f.Open((dir / "a.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    // Three bytes back from the end of ten gives position 7, and Seek returns that new position.
    EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
    char buf[8] = {};
    // Asking for more than is left is no error: 3 of the 8 bytes come back. The zeroed buffer ends
    // the text for the comparison below.
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_STREQ(buf, "789");
    f.SetLength(4);
    // The position was 10, behind the new end at 4, so it is set back before reading.
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, 8), 4u);
    f.Close();
    // modeNoTruncate keeps the contents.
    ASSERT_TRUE(
        f.Open((dir / "a.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 4u);
    f.Close();
    // Still the first four bytes: neither the second open with modeCreate nor closing without a
    // write changed them.
    EXPECT_EQ(dir.Read("a.bin"), "0123");
}

TEST(CFile, RenameRefusesToReplaceAndRemoveReportsMissing) {
    TempDir dir;
    dir.Write("a", "1");
    dir.Write("b", "2");
    EXPECT_THROW(CFile::Rename((dir / "a").c_str(), (dir / "b").c_str()), CFileException*);
    // Works only if the refused rename left "a" in place; the "1" read from "c" shows it was that
    // file that moved.
    CFile::Rename((dir / "a").c_str(), (dir / "c").c_str());
    EXPECT_EQ(dir.Read("c"), "1");
    CFile::Remove((dir / "c").c_str());
    try {
        CFile::Remove((dir / "c").c_str());
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST(CFile, RangeLocksConflictBetweenHandlesAndProcesses) {
    TempDir dir;
    dir.Write("store.vdt", std::string(1024, 'x'));
    std::string path = dir / "store.vdt";
    // Two handles of the same process must conflict as well. Classic POSIX record locks belong to
    // the process and would let both through.
    CFile a(path.c_str(), CFile::modeReadWrite), b(path.c_str(), CFile::modeReadWrite);
    a.LockRange(0, 256);
    // Bytes 100 to 109 lie inside the 0 to 255 held by `a`.
    EXPECT_THROW(b.LockRange(100, 10), CFileException*);
    b.LockRange(256, 256); // a neighbouring range is free
    pid_t child = fork();
    if (child == 0) {
        CFile c(path.c_str(), CFile::modeReadWrite);
        // The child reports by exit code: 0 if all is well, 1 if it got a byte that `a` holds, 2
        // if the free bytes 600 to 609 were refused.
        int code = 0;
        try {
            c.LockRange(0, 1);
            code = 1;
        } catch (CFileException* e) {
            e->Delete();
        }
        try {
            c.LockRange(600, 10);
        } catch (CFileException* e) {
            e->Delete();
            code = 2;
        }
        // Leaves at once, without running the destructors and the rest of the test program a
        // second time in the child.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    a.UnlockRange(0, 256);
    // The range refused above is free now that `a` has let go.
    b.LockRange(100, 10);
    b.Close(); // closing releases its locks
    // `b` held these bytes without unlocking them, so this succeeds just because of the close.
    a.LockRange(256, 256);
}

// Within one handle the locks answer as on Windows: no second lock over a held range, no unlock of
// a range that is not held exactly, and a length of 0 never locks the rest of the file.
TEST(CFile, RangeLocksOfOneHandleAnswerAsWindowsDoes) {
    TempDir dir;
    dir.Write("store.vdt", std::string(1024, 'x'));
    std::string path = dir / "store.vdt";
    CFile a(path.c_str(), CFile::modeReadWrite), b(path.c_str(), CFile::modeReadWrite);
    // True if the call throws with exactly this system error. A call that succeeds gives false, as
    // does another code, and the code is compared before Delete frees the exception.
    auto fails = [](auto&& call, DWORD code) {
        try {
            call();
        } catch (CFileException* e) {
            bool match = DWORD(e->m_lOsError) == code;
            e->Delete();
            return match;
        }
        return false;
    };
    a.LockRange(0, 256);
    EXPECT_TRUE(fails([&] { a.LockRange(0, 256); }, ERROR_LOCK_VIOLATION));
    // One shared byte is enough: 255 is held, 256 is free.
    EXPECT_TRUE(fails([&] { a.LockRange(255, 2); }, ERROR_LOCK_VIOLATION));
    // Part of a held range cannot be released; start and length must be those of the lock.
    EXPECT_TRUE(fails([&] { a.UnlockRange(0, 100); }, ERROR_NOT_LOCKED));
    EXPECT_TRUE(fails([&] { a.UnlockRange(512, 10); }, ERROR_NOT_LOCKED));
    a.LockRange(800, 0); // nothing locked: b may take everything past 256
    // The range runs far past the 1024 bytes of the file, which is allowed. It would also collide
    // with a lock at 800 if the zero length had taken one.
    b.LockRange(256, 10000);
    a.UnlockRange(0, 256);
    EXPECT_TRUE(fails([&] { a.UnlockRange(0, 256); }, ERROR_NOT_LOCKED));
    b.UnlockRange(256, 10000);
    // Left locked over the close, so that the same range can be asked for again after reopening.
    a.LockRange(0, 256);
    a.Close();
    a.Open(path.c_str(), CFile::modeReadWrite);
    a.LockRange(0, 256); // the table went with the close
}

// A held lock turned shared in one step lets readers in and keeps writers out; asking whether a
// range is held elsewhere takes nothing and never counts the handle's own locks.
TEST(CFile, ALockTurnedSharedLetsReadersInAndAskingTakesNothing) {
    TempDir dir;
    dir.Write("store.vdt", std::string(1024, 'x'));
    std::string path = dir / "store.vdt";
    CFile a(path.c_str(), CFile::modeReadWrite), writer(path.c_str(), CFile::modeReadWrite),
        reader(path.c_str(), CFile::modeRead);
    a.LockRange(0, 512);
    EXPECT_FALSE(a.IsRangeLockedElsewhere(0, 512));
    // Byte 511 is the last one held by `a` and 512 the first free one, which pins down the end of
    // the range.
    EXPECT_TRUE(reader.IsRangeLockedElsewhere(511, 1));
    EXPECT_FALSE(reader.IsRangeLockedElsewhere(512, 1));
    // TryLockRange answers a conflict with false where LockRange throws.
    EXPECT_FALSE(reader.TryLockRange(0, 10));
    // Like unlocking, sharing needs the exact range that was locked; the first half of it is
    // refused and the lock stays exclusive.
    EXPECT_FALSE(a.ShareRange(0, 256));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    ASSERT_TRUE(a.ShareRange(0, 512));
    // For a handle opened for reading, a shared lock is no obstacle, so the answer changes
    // although `a` still holds the range.
    EXPECT_FALSE(reader.IsRangeLockedElsewhere(0, 512));
    EXPECT_TRUE(reader.TryLockRange(0, 10)); // a reader's lock is a shared one
    EXPECT_FALSE(writer.TryLockRange(100, 10));
    reader.UnlockRange(0, 10);
    a.UnlockRange(0, 512); // the table still names the range
    EXPECT_TRUE(writer.TryLockRange(100, 10));
}

TEST(CFile, ReadsAndWritesAtAnOffsetWithoutMovingThePosition) {
    TempDir dir;
    std::string path = dir / "f.bin";
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // Writing behind the end extends the file: 4096 plus 3 bytes gives the length 4099, while the
    // position stays at 0.
    f.WriteAt(4096, "abc", 3);
    EXPECT_EQ(f.GetLength(), 4099u);
    EXPECT_EQ(f.GetPosition(), 0u);
    char buf[8] = {};
    // From 4097 there are 2 bytes up to the end at 4099. An offset past the end reads 0 bytes and
    // does not throw.
    EXPECT_EQ(f.ReadAt(4097, buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "bc");
    EXPECT_EQ(f.ReadAt(5000, buf, 8), 0u);
    f.FlushData();
}

TEST(CStdioFile, ReadsLinesInTextAndBinaryMode) {
    TempDir dir;
    // Covers both line ends, a lone CR, which is part of the text, an empty line, and a last line
    // without an end, which must still be returned.
    dir.Write("t.txt", "eins\r\nzwei\nd\rrei\r\n\r\nletzte");
    std::vector<std::string> lines;
    CStdioFile f((dir / "t.txt").c_str(), CFile::modeRead);
    for (CString line; f.ReadString(line);) lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"eins", "zwei", "d\rrei", "", "letzte"}));
    f.Close();
    CStdioFile bin((dir / "t.txt").c_str(), CFile::modeRead | CFile::typeBinary);
    CString first;
    bin.ReadString(first);
    // In binary mode the LF ends the line and is dropped, but the CR before it stays.
    EXPECT_EQ(first, "eins\r");
    char buf[4];
    // A buffer of 4 takes three characters and the closing zero; the rest of the line is left for
    // the next read.
    EXPECT_STREQ(bin.ReadString(buf, sizeof buf), "zwe");
    // Six bytes for the first line with its CR LF and three for "zwe": the position counts what
    // was handed out, not what may have been read ahead.
    EXPECT_EQ(bin.GetPosition(), 9u);
}

TEST(CStdioFile, WritesCrLfInTextMode) {
    TempDir dir;
    {
        // The block closes both files before their contents are read back below.
        CStdioFile f((dir / "o.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
        f.WriteString("a\nb\n");
        f.WriteString("c\r\n"); // a CR before the LF is written as it stands: CR CR LF
        CStdioFile g((dir / "p.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        g.WriteString("a\nb\n");
    }
    EXPECT_EQ(dir.Read("o.txt"), "a\r\nb\r\nc\r\r\n");
    EXPECT_EQ(dir.Read("p.txt"), "a\nb\n");
}

TEST(CFileFind, MatchesWindowsWildcardsWithoutCase) {
    TempDir dir;
    for (const char* name : {"Doc0000001.PDF", "doc0000002.pdf", "rules1.pdf", "notes", "data.ini"})
        dir.Write(name, "x");
    std::filesystem::create_directory(dir / "sub");
    // FindNextFile loads the next entry and tells whether another follows, so the name is read
    // after the call even when it returned FALSE. Testing the result first would lose the last
    // file.
    auto find = [&](const std::string& pattern) {
        std::vector<std::string> names;
        CFileFind ff;
        BOOL more = ff.FindFile((dir / pattern).c_str());
        while (more) {
            more = ff.FindNextFile();
            if (!ff.IsDots()) names.push_back(ff.GetFileName().str());
        }
        return names;
    };
    EXPECT_EQ(find("*.pdf"), (std::vector<std::string>{"Doc0000001.PDF", "doc0000002.pdf", "rules1.pdf"}));
    EXPECT_EQ(find("doc*.*"), (std::vector<std::string>{"Doc0000001.PDF", "doc0000002.pdf"}));
    // Five files and the folder "sub": "*.*" also matches names without a dot.
    EXPECT_EQ(find("*.*").size(), 6u);
    EXPECT_EQ(find("notes.*"), (std::vector<std::string>{"notes"}));
    EXPECT_EQ(find("?ata.INI"), (std::vector<std::string>{"data.ini"}));
    EXPECT_TRUE(find("*.xml").empty());

    CFileFind ff;
    ASSERT_TRUE(ff.FindFile((dir / "sub").c_str()));
    // FindFile alone loads no entry; the first FindNextFile has to come before any question about
    // it.
    ff.FindNextFile();
    EXPECT_TRUE(ff.IsDirectory());
    EXPECT_EQ(ff.GetFilePath(), CString(dir / "sub"));
}

TEST(FilePath, WildcardTable) {
    // "*a*a*b" needs the matcher to go back over earlier stars and still fail, and the last row
    // shows that upper and lower case match for 1252 umlauts too.
    struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {{"*.*", "noext", true},   {"*", ".hidden", true},          {"a*b", "aXXb", true},
                 {"a*b", "aXXc", false},   {"*.TXT", "x.txt", true},        {"??.x", "ab.x", true},
                 {"??.x", "abc.x", false}, {"*a*a*b", "aaaaaaaaac", false}, {"\xC4*", "\xE4pfel", true}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FilePath, ResolvesFolderNamesCopiedFromWindows) {
    TempDir dir;
    dir.Write("Daten/data.ini", "[GLOBAL]");
    dir.Write("PDF/Re.PDF", "%PDF");
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/data.ini"), dir / "Daten/data.ini");
    EXPECT_EQ(platform::ResolvePathCase(dir / "pdf\\re.pdf"), dir / "PDF/Re.PDF");
    // The file does not exist yet: the folder gets its spelling from disk and the new name stays
    // as given. With no matching folder, as for "tmp/x", the path comes back unchanged.
    EXPECT_EQ(platform::ResolvePathCase(dir / "daten/new.txt"), dir / "Daten/new.txt");
    EXPECT_EQ(platform::ResolvePathCase(dir / "tmp/x"), dir / "tmp/x");
    CFile f;
    // Opening resolves case and backslashes by itself, so callers need not do it first.
    EXPECT_TRUE(f.Open((dir / "daten\\DATA.INI").c_str(), CFile::modeRead));
}

} // namespace

namespace {

// Program paths are 1252 texts; on disk the names are UTF-8, so other programs show them right.
TEST(FilePath, NamesOnDiskAreUtf8) {
    TempDir dir;
    // \xFC and \x80 are ü and the euro sign in 1252; on disk they become two and three bytes of
    // UTF-8.
    std::string ansiName = "M\xFCller \x80.pdf";
    {
        CFile f((dir.path() + "/" + ansiName).c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("x", 1);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/M\xC3\xBCller \xE2\x82\xAC.pdf"));
    CFileFind ff;
    ASSERT_TRUE(ff.FindFile((dir.path() + "/m\xDCLLER*.PDF").c_str()));
    ff.FindNextFile();
    // The search gives the name back in 1252, so it can be passed straight to the other file
    // functions.
    EXPECT_EQ(ff.GetFileName(), CString(ansiName));
    EXPECT_TRUE(platform::FileExists(dir.path() + "/" + ansiName));
    EXPECT_FALSE(platform::FileExists(dir.path() + "/m\xDCller \x80.pdf")); // exact, unlike opening
    CFile::Rename((dir.path() + "/" + ansiName).c_str(), (dir.path() + "/\xC4.pdf").c_str());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/\xC3\x84.pdf"));
    // Removing ignores case as opening does: the lower-case umlaut and "PDF" reach the file just
    // renamed.
    CFile::Remove((dir.path() + "/\xE4.PDF").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/\xC3\x84.pdf"));
}

} // namespace
