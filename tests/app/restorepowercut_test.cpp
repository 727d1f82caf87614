// Power cuts during a restore's moves. Every file operation of RestoreStage (and the test's own
// writes of the staged files) is recorded while the moves run over real files; the disk after a
// cut is then built again in the same folder from the live data before the moves. The model: the
// disk holds what the last sync made durable and any prefix of the operations after it, in their
// order (a journaling file system keeps its metadata in order), so every operation is a cut
// point; data written but not synced before the cut may be lost (the file then empty). A folder
// removal counts as the removals of its entries in an order the program does not choose: the
// test takes the subfolders' entries first and the folder's own files last, so the list of moves
// goes last. Each image is finished as the next start does (FinishInterrupted), also after a
// second power cut at each operation of that, and must hold the old or the new data whole.
#include "app/restorestage.h"
#include "core/texthelpers.h"
#include "platform/sys/datafolderfiles.h"
#include "tests/common/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Op {
    enum Kind { Write, WriteSynced, Rename, Remove, Sync } kind;
    std::string path, to, bytes;
};

// Sets the folder's time back, each time to a time of its own in the past: the program's lookups
// of missing names need not wait out the clock tick of a fresh change there (its case index
// trusts a folder time only a tick after the change), which would make the images take
// seconds; a time never repeats, so no index outlives a change.
void SetBack(const fs::path& folder) {
    static fs::file_time_type time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    time += std::chrono::microseconds(1);
    std::error_code ec;
    fs::last_write_time(folder, time, ec);
}

void Changed(const std::string& path) {
    SetBack(fs::path(path).parent_path());
}

// The recording table over the file system's operations; records into `ops` when it is set. The
// renames numbered failFrom to failTo (counted from 1) fail. A sync only marks its place (the
// model decides what is durable), and the list of moves is written plainly.
struct Recorder {
    static inline std::vector<Op>* ops = nullptr;
    static inline int renames = 0, failFrom = 0, failTo = 0;

    static void Add(Op op) {
        if (ops) ops->push_back(std::move(op));
    }
    static std::string PathOf(const platform::FolderHandle& folder, const std::string& name) {
        return folder.Path() + "/" + name;
    }
    static bool Rename(const platform::FolderHandle& fromFolder, const std::string& fromName,
                       const platform::FolderHandle& toFolder, const std::string& toName) {
        if (++renames >= failFrom && renames <= failTo) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        if (!fromFolder.Rename(fromName, toFolder, toName)) return false;
        const std::string from = PathOf(fromFolder, fromName), to = PathOf(toFolder, toName);
        Add({Op::Rename, from, to, {}});
        Changed(from), Changed(to);
        return true;
    }
    static bool WriteWhole(const platform::FolderHandle& folder, const std::string& name,
                           std::string_view bytes) {
        const std::string path = PathOf(folder, name);
        Add({Op::WriteSynced, path, {}, std::string(bytes)});
        bool ok = bool(std::ofstream(path, std::ios::binary) << bytes);
        Changed(path);
        return ok;
    }
    static bool Remove(const platform::FolderHandle& folder, const std::string& name) {
        if (!folder.Remove(name)) return false;
        Add({Op::Remove, PathOf(folder, name), {}, {}});
        Changed(PathOf(folder, name));
        return true;
    }
    static void AddTreeRemovals(const fs::path& folder) {
        std::vector<fs::path> entries{fs::directory_iterator(folder), fs::directory_iterator()};
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries)
            if (fs::is_directory(entry)) AddTreeRemovals(entry);
        for (const fs::path& entry : entries)
            if (!fs::is_directory(entry)) Add({Op::Remove, entry.string(), {}, {}});
        Add({Op::Remove, folder.string(), {}, {}});
    }
    static bool RemoveTree(const platform::FolderHandle& folder, const std::string& name) {
        const std::string path = PathOf(folder, name);
        if (fs::is_directory(path)) AddTreeRemovals(path);
        bool ok = folder.RemoveTree(name);
        Changed(path);
        return ok;
    }
    static bool Sync(const platform::FolderHandle& folder) {
        Add({Op::Sync, folder.Path(), {}, {}});
        return folder.IsOpen();
    }
};

const RestoreStage::FileOperations kRecording{Recorder::Rename, Recorder::WriteWhole, Recorder::Remove,
                                              Recorder::RemoveTree, Recorder::Sync};

using Tree = std::map<std::string, std::string>; // relative name -> bytes; folders end in "/"

Tree Snapshot(const fs::path& base) {
    Tree tree;
    for (auto& e : fs::recursive_directory_iterator(base)) {
        std::string name = fs::relative(e.path(), base).string();
        if (e.is_directory()) {
            tree[name + "/"];
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return tree;
}

std::string Describe(const Tree& tree) {
    std::string text;
    for (const auto& [name, bytes] : tree) text += " " + name + (bytes.empty() ? "" : "=" + bytes);
    return text;
}

void Apply(const Op& op, bool dataLost) {
    switch (op.kind) {
    case Op::Write:
    case Op::WriteSynced:
        std::ofstream(op.path, std::ios::binary) << (dataLost ? std::string() : op.bytes);
        break;
    case Op::Rename:
        fs::rename(op.path, op.to);
        break;
    case Op::Remove:
        fs::remove(op.path);
        break;
    case Op::Sync:
        break;
    }
}

struct Scenario {
    const char* what;
    int failFrom, failTo; // the renames that fail
    bool done;            // what MoveIntoPlace answers
    bool endsNew;         // the data after it and the next start without a power cut
};

class RestorePowerCut : public ::testing::Test {
protected:
    void SetUp() override {
        base = dir / "base";
        stage = base + "/.restore-Ab12Cd";
        for (const char* folder : {"daten", "pdf"}) fs::create_directories(base + "/" + folder);
        for (const auto& [name, bytes] : oldData) std::ofstream(base + "/" + name, std::ios::binary) << bytes;
        oldTree = Snapshot(base);
        newTree = oldTree;
        for (const auto& [name, bytes] : staged) newTree[name] = bytes;
        for (const char* folder : {"/daten", "/pdf"}) fs::create_directories(stage + folder);
        fs::copy(base, dir / "before", fs::copy_options::recursive);
        RestoreStage::SetFileOperations(&kRecording);
    }
    void TearDown() override {
        RestoreStage::SetFileOperations(nullptr);
        Recorder::ops = nullptr;
        Recorder::failFrom = Recorder::failTo = 0;
    }

    // The disk after a cut behind the first `count` operations; lost: the data written but not
    // synced before the cut are gone. Then the first `thenCount` operations of `then` (the next
    // start's, before a second cut).
    void Build(const std::vector<Op>& ops, size_t count, bool lost, const std::vector<Op>& then = {},
               size_t thenCount = 0) {
        fs::remove_all(base);
        fs::copy(dir / "before", base, fs::copy_options::recursive);
        for (size_t i = 0; i < count; ++i) {
            bool synced = std::any_of(ops.begin() + std::ptrdiff_t(i), ops.begin() + std::ptrdiff_t(count),
                                      [](const Op& op) { return op.kind == Op::Sync; });
            Apply(ops[i], lost && ops[i].kind == Op::Write && !synced);
        }
        for (size_t i = 0; i < thenCount; ++i) Apply(then[i], false);
        for (auto& e : fs::recursive_directory_iterator(base))
            if (e.is_directory()) SetBack(e.path());
        SetBack(base);
    }
    // Whether data written before the cut were not synced (they may be lost).
    static bool AnyUnsynced(const std::vector<Op>& ops, size_t count) {
        for (size_t i = count; i-- > 0 && ops[i].kind != Op::Sync;)
            if (ops[i].kind == Op::Write) return true;
        return false;
    }
    // What the next start leaves; empty when the data are old or new whole (the new when
    // wantNew), nothing else is left and a second start changes nothing.
    std::string NextStart(int wantNew, std::vector<Op>* record = nullptr) {
        Recorder::ops = record;
        RestoreStage::FinishInterrupted(base.c_str(), places);
        Recorder::ops = nullptr;
        Tree after = Snapshot(base);
        if (after != oldTree && after != newTree) return "neither old nor new:" + Describe(after);
        if (wantNew >= 0 && (after == newTree) != bool(wantNew)) return "not the expected side";
        RestoreStage::FinishInterrupted(base.c_str(), places);
        if (Snapshot(base) != after) return "a second start changed" + Describe(Snapshot(base));
        return {};
    }
    // Every image of a power cut during the moves, and of one more during the next start after it.
    void CheckEveryCut(const Scenario& s, int& images, std::vector<std::string>& problems);

    TempDir dir;
    std::string base, stage;
    // A restore of this folder stages each file under its name below the data folder's.
    const RestoreStage::Places places{
        [this](const CString& relative) { return CString(base.c_str()) + "/" + relative; }, nullptr};
    const Tree oldData{{"daten/zulauf3.vdt", "old records"},
                       {"daten/data.ini", "[GLOBAL] old=1"},
                       {"pdf/a.pdf", "%PDF old a"},
                       {"pdf/b.pdf", "%PDF b, not in the backup"}};
    const Tree staged{{"daten/zulauf3.vdt", "new records"},
                      {"daten/data.ini", "[GLOBAL] new=1"},
                      {"pdf/a.pdf", "%PDF new a"},
                      {"pdf/c.pdf", "%PDF new c, not there before"}};
    Tree oldTree, newTree;
};

void RestorePowerCut::CheckEveryCut(const Scenario& s, int& images, std::vector<std::string>& problems) {
    std::vector<Op> ops;
    Recorder::ops = &ops;
    Recorder::renames = 0;
    Recorder::failFrom = s.failFrom, Recorder::failTo = s.failTo;
    RestoreStage moves;
    moves.folder = stage.c_str();
    for (const auto& [name, bytes] : staged) {
        std::string path = stage + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        Recorder::Add({Op::Write, path, {}, bytes});
        moves.moves.emplace_back(path.c_str(), (base + "/" + name).c_str());
    }
    CString error;
    EXPECT_EQ(moves.MoveIntoPlace(error), s.done) << s.what << ": " << error.GetString();
    Recorder::failFrom = Recorder::failTo = 0;
    for (size_t cut = 0; cut <= ops.size(); ++cut) {
        for (bool lost : {false, true}) {
            if (lost && !AnyUnsynced(ops, cut)) continue;
            std::vector<Op> start;
            Build(ops, cut, lost);
            std::ostringstream image;
            image << s.what << ", cut after " << cut << " of " << ops.size() << " operations"
                  << (lost ? ", unsynced data lost" : "");
            ++images;
            if (std::string problem = NextStart(cut == ops.size() ? s.endsNew : -1, &start); !problem.empty())
                problems.push_back(image.str() + ": " + problem);
            for (size_t second = 0; second < start.size(); ++second) {
                Build(ops, cut, lost, start, second);
                ++images;
                if (std::string problem = NextStart(-1); !problem.empty())
                    problems.push_back(image.str() + ", then after " + std::to_string(second) + " of " +
                                       std::to_string(start.size()) + " of the next start's: " + problem);
            }
        }
    }
}

} // namespace

TEST_F(RestorePowerCut, EveryCutLeavesTheOldOrTheNewDataWhole) {
    const Scenario scenarios[] = {
        {"every move goes through", 0, 0, true, true},
        {"the third rename fails and is undone", 3, 3, false, false},
        {"the third rename fails and so does the undo", 3, 1000, false, true},
    };
    int images = 0;
    std::vector<std::string> problems;
    for (const Scenario& s : scenarios) {
        CheckEveryCut(s, images, problems);
        fs::remove_all(base);
        fs::copy(dir / "before", base, fs::copy_options::recursive);
    }
    std::cout << images << " power-cut images checked, " << problems.size() << " failed\n";
    for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << images << " images failed";
}
