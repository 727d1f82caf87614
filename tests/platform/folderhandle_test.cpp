// Folders opened once: an entry that is a link is never opened as a folder, and a folder whose
// name is given to a link after it was opened keeps every rename, removal and write inside the
// folder that was opened, while StillAt tells the swap.
#include "platform/sys/folderhandle.h"
#include "platform/sys/lasterror.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below the folder, links with their targets, without following one.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (auto& e : fs::recursive_directory_iterator(folder))
        tree[fs::relative(e.path(), folder).string()] = e.is_symlink()
                                                            ? "-> " + fs::read_symlink(e.path()).string()
                                                        : e.is_directory() ? "/"
                                                                           : Read(e.path());
    return tree;
}

TEST(FolderHandle, OpensOnlyFoldersThatAreNoLinks) {
    TempDir dir;
    dir.Write("base/daten/a.ini", "a");
    dir.Write("base/datei", "x");
    fs::create_directory_symlink(dir / "base/daten", dir / "base/verweis");
    platform::FolderHandle base, sub;
    ASSERT_TRUE(base.Open(dir / "base/"));
    EXPECT_EQ(base.Path(), dir / "base");
    const struct {
        const char* name;
        bool opens;
        DWORD error;
    } cases[] = {{"daten", true, 0},
                 {"verweis", false, ERROR_STOPPED_ON_SYMLINK},
                 {"datei", false, ERROR_FOLDER_IS_FILE},
                 {"fehlt", false, ERROR_FILE_NOT_FOUND}};
    for (const auto& c : cases) {
        EXPECT_EQ(sub.OpenIn(base, c.name), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(::GetLastError(), c.error) << c.name;
        }
    }
    EXPECT_EQ(base.KindOf("verweis"), platform::EntryKind::Link);
    EXPECT_EQ(base.KindOf("daten"), platform::EntryKind::Folder);
    EXPECT_EQ(base.KindOf("datei"), platform::EntryKind::File);
    EXPECT_EQ(base.KindOf("fehlt"), platform::EntryKind::Missing);
    // A path given to Open may lead through a link: that is how the user reaches the folder.
    platform::FolderHandle through;
    ASSERT_TRUE(through.Open(dir / "base/verweis"));
    EXPECT_EQ(through.KindOf("a.ini"), platform::EntryKind::File);
}

TEST(FolderHandle, WorkStaysInTheFolderOpenedWhenItsNameIsSwappedForALink) {
    TempDir dir;
    dir.Write("base/daten/a.ini", "alt");
    dir.Write("base/daten/b.ini", "b");
    dir.Write("base/daten/sub/c.ini", "c");
    dir.Write("outside/a.ini", "fremd");
    dir.Write("outside/b.ini", "fremd b");
    dir.Write("outside/sub/c.ini", "fremd c");
    fs::create_directory_symlink(dir / "outside", dir / "base/daten/verweis");
    platform::FolderHandle base, daten;
    ASSERT_TRUE(base.Open(dir / "base"));
    ASSERT_TRUE(daten.OpenIn(base, "daten"));
    EXPECT_TRUE(daten.StillAt(base, "daten"));
    const auto outside = Tree(dir / "outside");

    fs::rename(dir / "base/daten", dir / "base/versteckt");
    fs::create_directory_symlink(dir / "outside", dir / "base/daten");
    EXPECT_FALSE(daten.StillAt(base, "daten"));
    EXPECT_TRUE(daten.Rename("a.ini", daten, "a.ini.alt"));
    EXPECT_TRUE(daten.WriteWhole("a.ini", "neu"));
    EXPECT_TRUE(daten.CopyFile("a.ini", daten, "kopie.ini"));
    EXPECT_FALSE(daten.CopyFile("verweis", daten, "durch.ini")) << "a link is copied through";
    EXPECT_TRUE(daten.Remove("b.ini"));
    EXPECT_TRUE(daten.RemoveTree("sub"));
    EXPECT_TRUE(daten.RemoveTree("verweis"));
    std::string bytes;
    EXPECT_TRUE(daten.ReadFile("a.ini.alt", bytes));
    EXPECT_EQ(bytes, "alt");

    EXPECT_EQ(Tree(dir / "outside"), outside);
    EXPECT_EQ(
        Tree(dir / "base/versteckt"),
        (std::map<std::string, std::string>{{"a.ini", "neu"}, {"a.ini.alt", "alt"}, {"kopie.ini", "neu"}}));
}

} // namespace
