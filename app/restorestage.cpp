#include "app/restorestage.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/unistdiofile.h"
#include "platform/mfc/cfilefind.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

namespace {

constexpr const char* kMoveListName = "moves";
constexpr const char* kMoveListTitle = "zulauf3 moves";
constexpr const char* kMoveListEnd = "end";
constexpr const char* kOldSuffix = ".restore-old";
constexpr const char* kStagePrefixes[] = {".restore-", ".takeover-"};

using Moves = std::vector<std::pair<CString, CString>>;

RestoreStage::FileOperations RealOperations() {
    return {platform::RenameFile, platform::WriteWholeFile,
            [](const std::string& path) { return DeleteFileQuiet(path.c_str()); }, platform::RemoveTree,
            platform::SyncFileSystemOf};
}

RestoreStage::FileOperations g_ops = RealOperations();

bool Rename(const CString& from, const CString& to) {
    return g_ops.rename(from.GetString(), to.GetString());
}

bool Remove(const CString& path) {
    return g_ops.remove(path.GetString());
}

bool Sync(const CString& folder) {
    return g_ops.sync(folder.GetString());
}

// A rename, or across file systems a whole copy and then the source removed (invariant 3): a
// kill in between leaves the source, which is moved again.
bool MoveOver(const CString& from, const CString& to) {
    if (Rename(from, to)) return true;
    if (::GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
    return CopyFileBytes(from, to) && Remove(from);
}

CString OldName(const CString& live) {
    return live + kOldSuffix;
}

CString ErrorLine(const CString& path) {
    return path + ": " + CString(platform::GetErrorText(::GetLastError()).c_str()) + "\n";
}

// The staging folder's file system and those of the live folders (a documents folder may lie
// on another one).
void SyncFolders(const Moves& moves, const CString& stage) {
    Sync(stage);
    CString last;
    for (const auto& move : moves) {
        CString folder = GetFolderPart(move.second);
        if (folder == last) continue;
        Sync(folder);
        last = folder;
    }
}

void RemoveOldFiles(const Moves& moves) {
    for (const auto& move : moves)
        if (FileExists(OldName(move.second))) Remove(OldName(move.second));
}

// The last steps of invariant 6.
void Settle(const Moves& moves, const CString& stage) {
    SyncFolders(moves, stage);
    RemoveOldFiles(moves);
    SyncFolders(moves, stage);
    g_ops.removeTree(stage.GetString());
}

CStringArray StagingFolders(const CString& baseFolder) {
    CStringArray folders;
    for (const char* prefix : kStagePrefixes) {
        CFileFind finder;
        BOOL more = finder.FindFile(baseFolder + "/" + prefix + "*");
        while (more) {
            more = finder.FindNextFile();
            if (finder.IsDirectory() && !finder.IsDots()) folders.Add(finder.GetFilePath());
        }
    }
    return folders;
}

// The list as WriteMoveList wrote it; false for a folder without one (the moves were not decided).
bool ReadMoveList(const CString& stage, Moves& moves) {
    CUniStdioFile file;
    std::vector<CString> lines;
    if (!file.Open(stage + "/" + kMoveListName, CFile::modeRead | CFile::shareDenyNone)) return false;
    file.ReadLines(lines);
    file.Close();
    if (lines.size() < 2 || lines.size() % 2 != 0 || lines.front() != kMoveListTitle ||
        lines.back() != kMoveListEnd)
        return false;
    for (size_t i = 1; i + 1 < lines.size(); i += 2) moves.emplace_back(lines[i], lines[i + 1]);
    return true;
}

} // namespace

RestoreStage::~RestoreStage() {
    Discard();
}

void RestoreStage::Discard() {
    const CString list = folder + "/" + kMoveListName;
    if (!folder.IsEmpty() && (!FileExists(list) || (Remove(list) && Sync(folder))))
        g_ops.removeTree(folder.GetString()); // invariant 3
    folder.Empty();
    moves.clear();
}

void RestoreStage::SetFileOperations(const FileOperations* operations) {
    const FileOperations real = RealOperations();
    if (!operations) {
        g_ops = real;
        return;
    }
    auto pick = [](auto mine, auto fallback) { return mine ? mine : fallback; };
    g_ops = {pick(operations->rename, real.rename), pick(operations->writeWhole, real.writeWhole),
             pick(operations->remove, real.remove), pick(operations->removeTree, real.removeTree),
             pick(operations->sync, real.sync)};
}

bool RestoreStage::WriteMoveList() {
    if (!Sync(folder)) return false;
    CString text = CString(kMoveListTitle) + "\n";
    for (const auto& [staged, live] : moves) text += staged + "\n" + live + "\n";
    text += CString(kMoveListEnd) + "\n";
    return g_ops.writeWhole((folder + "/" + kMoveListName).GetString(), text.GetString());
}

bool RestoreStage::MoveIntoPlace(CString& error) {
    leftForNextStart = false;
    if (!WriteMoveList()) {
        error += ErrorLine(folder + "/" + kMoveListName);
        Discard();
        return false;
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& [staged, live] = moves[i];
        bool oldMoved = false, ok = true;
        if (FileExists(live)) ok = oldMoved = Rename(live, OldName(live));
        if (ok && MoveOver(staged, live)) continue;
        error += ErrorLine(live);
        if (Undo(i, oldMoved)) {
            SyncFolders(moves, folder);
            Discard();
        } else {
            leftForNextStart = true; // the next start finishes the moves
            folder.Empty();
            moves.clear();
        }
        return false;
    }
    Settle(moves, folder);
    folder.Empty();
    moves.clear();
    return true;
}

bool RestoreStage::Undo(size_t failed, bool oldMoved) {
    bool ok = !oldMoved || Rename(OldName(moves[failed].second), moves[failed].second);
    for (size_t i = failed; ok && i-- > 0;) {
        const auto& [staged, live] = moves[i];
        ok = MoveOver(live, staged) && (!FileExists(OldName(live)) || Rename(OldName(live), live));
    }
    return ok;
}

bool RestoreStage::AnyLeft(const CString& baseFolder) {
    return StagingFolders(baseFolder).GetSize() > 0;
}

void RestoreStage::FinishInterrupted(const CString& baseFolder) {
    CStringArray folders = StagingFolders(baseFolder);
    for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
        Moves moves;
        if (!ReadMoveList(folders[i], moves)) {
            g_ops.removeTree(folders[i].GetString());
            continue;
        }
        bool done = true;
        for (const auto& [staged, live] : moves)
            if (FileExists(staged) && !MoveOver(staged, live)) done = false;
        if (done) Settle(moves, folders[i]); // else tried again at the next start
    }
}
