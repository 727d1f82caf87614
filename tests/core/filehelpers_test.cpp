/*
 * Checks the file and desktop helpers: splitting paths, finding and claiming free names, the
 * recycle bin, clipboard and file dialogs, scaling to the screen, and listing a folder. File tests
 * work in a temporary folder of their own. Desktop calls go to whichever IShellUi is installed,
 * and a recording one answers them here without a real desktop. Dialog metrics are cached for the
 * process, so they must be reset before a change of font or resolution can show.
 */
#include "core/directoryarray.h"
#include "core/filehelpers.h"
#include "core/shellui.h"
#include "tests/common/tempdir.h"
#include "testclock.h"

#include "platform/sys/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records the desktop calls and answers as told.
class RecordingShellUi : public IShellUi {
public:
    // Installs itself and remembers the previous object, which the destructor puts back; objects
    // must therefore end in reverse order of their creation.
    RecordingShellUi() { m_previous = SetShellUi(this); }
    ~RecordingShellUi() override { SetShellUi(m_previous); }
    bool RunFileDialog(const FileDialogRequest& request, CString& path, CString& name) override {
        requests.push_back(request);
        if (answer.IsEmpty()) return false;
        path = answer;
        // Without a slash ReverseFind gives -1, so Mid starts at 0 and the whole answer is the
        // name.
        name = answer.Mid(answer.ReverseFind('/') + 1);
        return true;
    }
    bool SetClipboardText(const CString& text) override {
        clipboard.push_back(text);
        return clipboardWorks;
    }
    bool GetUiFontMetrics(int points, int& width, int& height) override {
        fontPoints.push_back(points);
        width = fontWidth, height = fontHeight;
        return true;
    }
    std::vector<FileDialogRequest> requests;
    std::vector<CString> clipboard;
    std::vector<int> fontPoints;
    CString answer;
    bool clipboardWorks = true;
    int fontWidth = 7, fontHeight = 15;

private:
    IShellUi* m_previous = nullptr;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FileHelpers, PathParts) {
    // The cut comes after the last slash, backslash or drive colon, whichever is furthest right.
    // Where nothing follows the cut, as in "C:/daten/", or there is no cut at all, both functions
    // return the whole text, so a bare name is also its own folder part.
    struct {
        const char *path, *name, *folder;
    } cases[] = {
        {"C:\\daten/pdf\\re.pdf", "re.pdf", "C:\\daten/pdf\\"},
        {"/home/u\\x/a.txt", "a.txt", "/home/u\\x/"},
        {"C:/daten/", "C:/daten/", "C:/daten/"},
        {"name.txt", "name.txt", "name.txt"},
        {"C:re.pdf", "re.pdf", "C:"},
        {"", "", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
    }
}

TEST(FileHelpers, UniqueNamesIgnoreCaseAndFolders) {
    TempDir dir;
    dir.Write("Rechnung.PDF", "");
    dir.Write("rechnung2.pdf", "");
    dir.Write("notiz.tmp", "");
    dir.MakeDir("ordner.pdf");
    // Counting starts at 2 and goes before the extension: rechnung.pdf is taken by Rechnung.PDF
    // and rechnung2.pdf exists, so 3 is the first free number. Names without a usable extension
    // get .tmp first and are then compared, which turns "notiz" into notiz2.tmp. A folder of the
    // same name does not block a name.
    struct {
        const char *name, *unique;
    } cases[] = {
        {"rechnung.pdf", "rechnung3.pdf"}, {"neu.pdf", "neu.pdf"}, {"notiz", "notiz2.tmp"},
        {".profile", ".profile.tmp"},      {"ende.", "ende..tmp"}, {"ordner.pdf", "ordner.pdf"},
    };
    for (auto& c : cases)
        EXPECT_EQ(MakeUniqueFileName((dir.path() + "/").c_str(), c.name), c.unique) << c.name;
    std::string noSlash = dir.path();
    EXPECT_EQ(MakeUniqueFileName(noSlash.c_str(), "rechnung.pdf"), "rechnung3.pdf");
    EXPECT_EQ(MakeUniquePath((dir / "RECHNUNG.pdf").c_str()), CString(dir / "RECHNUNG3.pdf"));
    EXPECT_EQ(MakeUniquePath("bare.pdf"), "bare.pdf");

    EXPECT_TRUE(FileExists((dir / "rechnung.pdf").c_str())); // found in another letter case
    EXPECT_TRUE(FileExists((dir / "ordner.pdf").c_str()));
    EXPECT_FALSE(FileExists((dir / "fehlt.pdf").c_str()));
}

TEST(FileHelpers, NoFreeNameGivesAnEmptyName) {
    TempDir dir;
    std::string base = dir.path() + "/";
    // Takes x.pdf and x2.pdf to x99998.pdf, the whole range the search covers. Once x77777.pdf is
    // removed below, that single gap has to be found.
    for (int n = 1; n <= 99998; ++n) {
        std::string name = n == 1 ? "x.pdf" : "x" + std::to_string(n) + ".pdf";
        int fd = ::open((base + name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(ClaimUniqueFileName(base.c_str(), "X.PDF"), "");
    ::unlink((base + "x77777.pdf").c_str());
    EXPECT_EQ(MakeUniquePath((base + "x.pdf").c_str()), CString(base + "x77777.pdf"));
}

TEST(FileHelpers, TwoProgramCopiesNeverClaimTheSameName) {
    TempDir dir;
    constexpr int kPerCopy = 40;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int claimed = 0;
            for (int i = 0; i < kPerCopy; ++i) {
                CString name = ClaimUniqueFileName((dir.path() + "/").c_str(), "beleg.pdf");
                if (name.IsEmpty()) _exit(2);
                // Write the claimed file as the document copy does; a shared name would mix them.
                std::ofstream(dir / name.str(), std::ios::binary | std::ios::trunc) << getpid();
                ++claimed;
            }
            // The child leaves by _exit so that it runs neither the parent's destructors nor the
            // remaining tests. Code 2 means no name was found.
            _exit(claimed == kPerCopy ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int files = 0;
    std::set<std::string> owners;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        owners.insert(Slurp(entry.path().string()));
    }
    EXPECT_EQ(files, 2 * kPerCopy);
    // Each file holds the process id of its writer. A name claimed twice would lower the count of
    // 80, and a file claimed but not written would add an empty third owner.
    EXPECT_EQ(owners.size(), 2u);
}

TEST(FileHelpers, RecycleBinKeepsWhatTheDesktopNeedsToRestore) {
    TempDir dir;
    FixedClock clock(2026, 12, 13, 9, 5);
    // Moves the recycle bin into the temporary folder, so the user's own one is not touched.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    dir.MakeDir("docs");
    dir.Write("docs/Re 1.pdf", "first");
    ASSERT_TRUE(DeleteToRecycleBin((dir / "docs/Re 1.pdf").c_str()));
    dir.Write("docs/Re 1.pdf", "second");
    // The same name is deleted a second time: the bin must keep both files, so the newcomer gets
    // ".2" after its full name, and its info file follows that name.
    ASSERT_TRUE(DeleteToRecycleBin((dir / "docs/Re 1.pdf").c_str()));

    std::string trash = dir / "data/Trash/";
    EXPECT_FALSE(std::filesystem::exists(dir / "docs/Re 1.pdf"));
    EXPECT_EQ(Slurp(trash + "files/Re 1.pdf"), "first");
    EXPECT_EQ(Slurp(trash + "files/Re 1.pdf.2"), "second");
    std::string info = Slurp(trash + "info/Re 1.pdf.trashinfo");
    EXPECT_EQ(info.find("[Trash Info]\nPath="), 0u) << info;
    EXPECT_NE(info.find("/docs/Re%201.pdf\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate=2026-12-13T09:05:00\n"), std::string::npos) << info;
    EXPECT_TRUE(std::filesystem::exists(trash + "info/Re 1.pdf.2.trashinfo"));

    EXPECT_FALSE(DeleteToRecycleBin((dir / "docs/fehlt.pdf").c_str()));
    EXPECT_FALSE(DeleteToRecycleBin(""));
    unsetenv("XDG_DATA_HOME");
}

TEST(FileHelpers, ClipboardAndFileDialogsGoThroughTheShellUi) {
    EXPECT_FALSE(CopyTextToClipboard("no ui"));
    EXPECT_EQ(ChooseDocumentFile(), "");

    RecordingShellUi ui;
    EXPECT_TRUE(CopyTextToClipboard(""));
    ui.clipboardWorks = false;
    EXPECT_FALSE(CopyTextToClipboard("x"));
    EXPECT_EQ(ui.clipboard, (std::vector<CString>{"", "x"}));

    EXPECT_EQ(ChooseDocumentFile(), ""); // cancelled
    ui.answer = "/home/u/Re.pdf";
    EXPECT_EQ(ChooseDocumentFile(), "/home/u/Re.pdf");
    ASSERT_EQ(ui.requests.size(), 2u);
    const FileDialogRequest& open = ui.requests[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.filter, "Pdf-Dateien, XML-Dateien (*.pdf;*.xml)|*.pdf;*.xml|Pdf-Dateien (*.pdf)|*.pdf|"
                           "XML-Dateien (*.xml)|*.xml|Alle Dateien (*.*)|*.*||");
    EXPECT_EQ(open.initialName, "*.pdf;*.xml");
    EXPECT_EQ(open.flags, kOfnExplorer | kOfnFileMustExist);

    // The suggested name's extension, in lower case, picks the first filter and the default
    // extension. Without one, or with nothing after the dot, only the filter for all files is
    // offered.
    struct {
        const char *suggested, *filter, *extension;
    } saves[] = {
        {"Liste.CSV", "CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||", "csv"},
        {"liste.txt", "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||", "txt"},
        {"Liste", "Alle Dateien (*.*)|*.*||", ""},
        {"Liste.", "Alle Dateien (*.*)|*.*||", ""},
    };
    for (auto& c : saves) {
        ui.requests.clear();
        EXPECT_EQ(ChooseCsvSaveFile(c.suggested), "/home/u/Re.pdf");
        ASSERT_EQ(ui.requests.size(), 1u);
        EXPECT_TRUE(ui.requests[0].save);
        EXPECT_EQ(ui.requests[0].filter, c.filter) << c.suggested;
        EXPECT_EQ(ui.requests[0].defaultExtension, c.extension);
        EXPECT_EQ(ui.requests[0].initialName, c.suggested);
        EXPECT_EQ(ui.requests[0].flags, kOfnExplorer | kOfnOverwritePrompt);
    }
    CString path = "a", name;
    ui.requests.clear();
    // Dots are taken out of the extension, so ".c.s.v" becomes "csv".
    EXPECT_TRUE(SaveFileDialog("x|*.x||", ".c.s.v", path, name));
    EXPECT_EQ(ui.requests[0].defaultExtension, "csv");
    EXPECT_EQ(name, "Re.pdf");
}

TEST(FileHelpers, DialogUnitsAndScreenScaling) {
    RecordingShellUi ui;
    // Drops metrics an earlier test may have cached; the resolution is then set before the first
    // measurement uses it.
    ResetDialogMetricsForTest();
    platform::SetScreenDpiForTest(96);
    DialogCharMetrics metrics = GetDialogCharMetrics();
    EXPECT_EQ(metrics.averageWidth, 7);
    EXPECT_EQ(metrics.height, 15);
    EXPECT_EQ(ui.fontPoints, std::vector<int>{9});
    // Horizontal units are quarters of the average width, vertical ones eighths of the height: 8 *
    // 7 / 4 = 14, 8 * 15 / 8 = 15, 10 * 7 / 4 = 17.5, and 3 * 15 / 8 = 5.625, which rounds to 6.
    RECT rect{8, 8, 10, 3};
    DialogUnitsToPixels(rect);
    EXPECT_EQ(rect.left, 14);
    EXPECT_EQ(rect.top, 15);
    EXPECT_EQ(rect.right, 18); // 17.5 rounds away from zero
    EXPECT_EQ(rect.bottom, 6);
    GetDialogCharMetrics();
    EXPECT_EQ(ui.fontPoints.size(), 1u); // measured once

    ResetDialogMetricsForTest();
    platform::SetScreenDpiForTest(144);
    metrics = GetDialogCharMetrics();
    EXPECT_EQ(metrics.averageWidth, 9);
    EXPECT_EQ(metrics.height, 22);

    // Scaling goes in steps: 120 dpi still counts as 1, 144 gives 1.5, and 240 stays at 2, so 100
    // becomes 200 and not 250. Zero and negative sizes pass unchanged, -10 at 144 dpi staying -10.
    struct {
        int dpi, in, out;
    } scales[] = {{96, 100, 100},  {120, 100, 100}, {144, 100, 150}, {192, 7, 14},
                  {240, 100, 200}, {144, 0, 0},     {144, -10, -10}};
    for (auto& c : scales) {
        ResetDialogMetricsForTest();
        platform::SetScreenDpiForTest(c.dpi);
        SIZE size = ScaleSizeForDpi(c.in, c.in);
        EXPECT_EQ(size.cx, c.out) << c.dpi;
        EXPECT_EQ(size.cy, c.out) << c.dpi;
        EXPECT_EQ(ScaleForDpi(c.in).cx, c.out);
        EXPECT_EQ(ScaleForDpi(c.in).cy, 0);
    }
    platform::SetScreenDpiForTest(0);
    // Needed for the check below too: with the old metrics still cached, the rectangle would be
    // converted even without a shell UI.
    ResetDialogMetricsForTest();

    RECT unchanged{8, 8, 8, 8};
    SetShellUi(nullptr);
    DialogUnitsToPixels(unchanged); // nothing measured: left as it is
    EXPECT_EQ(unchanged.left, 8);
}

TEST(DirectoryArray, ListsFilesWithNumbersSizesAndTimes) {
    TempDir dir;
    FixedClock clock;
    dir.Write("a.txt", "12345");
    dir.Write("b.txt", "");
    // Matches the pattern but is a folder, so the list must hold two entries, not three.
    dir.MakeDir("sub.txt");
    DirectoryArray list;
    EXPECT_TRUE(list.Fill((dir / "*.txt").c_str()));
    ASSERT_EQ(list.GetCount(), 2);
    std::vector<std::pair<std::string, DWORD>> files;
    for (int i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.GetAt(i)->m_number, i + 1);
        EXPECT_FALSE(list.GetAt(i)->m_written.IsEmpty());
        EXPECT_TRUE(list.GetAt(i)->m_written.IsValid());
        files.emplace_back(list.GetAt(i)->m_name.str(), list.GetAt(i)->m_size);
    }
    // The order in which a folder is read is not fixed, so names are sorted before comparing; the
    // numbers were checked in list order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::pair<std::string, DWORD>>{{"a.txt", 5}, {"b.txt", 0}}));
    EXPECT_EQ(list.GetAt(5)->m_number, 0); // the spare

    // No match still counts as success, and the entries of the previous fill are gone.
    EXPECT_TRUE(list.Fill((dir / "*.none").c_str()));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Fill((dir / "a.*").c_str()));
    EXPECT_EQ(list.GetAt(0)->m_number, 1); // numbering restarts with every fill
}
