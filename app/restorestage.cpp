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

RestoreStage::RenameFunction g_rename = nullptr;

bool Rename(const CString& from, const CString& to) {
    return g_rename ? g_rename(from.GetString(), to.GetString())
                    : platform::RenameFile(from.GetString(), to.GetString());
}

// A rename, or across file systems a whole copy and then the source removed (invariant 3): a
// kill in between leaves the source, which is moved again.
bool MoveOver(const CString& from, const CString& to) {
    if (Rename(from, to)) return true;
    if (::GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
    return CopyFileBytes(from, to) && DeleteFileQuiet(from);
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
    platform::SyncFileSystemOf(stage.GetString());
    CString last;
    for (const auto& move : moves) {
        CString folder = GetFolderPart(move.second);
        if (folder == last) continue;
        platform::SyncFileSystemOf(folder.GetString());
        last = folder;
    }
}

void RemoveOldFiles(const Moves& moves) {
    for (const auto& move : moves)
        if (FileExists(OldName(move.second))) DeleteFileQuiet(OldName(move.second));
}

// The last steps of invariant 6.
void Settle(const Moves& moves, const CString& stage) {
    SyncFolders(moves, stage);
    RemoveOldFiles(moves);
    SyncFolders(moves, stage);
    platform::RemoveTree(stage.GetString());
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
    if (!folder.IsEmpty()) platform::RemoveTree(folder.GetString());
    folder.Empty();
    moves.clear();
}

void RestoreStage::SetRename(RenameFunction rename) {
    g_rename = rename;
}

bool RestoreStage::WriteMoveList() {
    if (!platform::SyncFileSystemOf(folder.GetString())) return false;
    CString text = CString(kMoveListTitle) + "\n";
    for (const auto& [staged, live] : moves) text += staged + "\n" + live + "\n";
    text += CString(kMoveListEnd) + "\n";
    return platform::WriteWholeFile((folder + "/" + kMoveListName).GetString(), text.GetString());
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
            platform::RemoveTree(folders[i].GetString());
            continue;
        }
        bool done = true;
        for (const auto& [staged, live] : moves)
            if (FileExists(staged) && !MoveOver(staged, live)) done = false;
        if (done) Settle(moves, folders[i]); // else tried again at the next start
    }
}
