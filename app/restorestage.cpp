#include "app/restorestage.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/unistdiofile.h"
#include "platform/mfc/cfilefind.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr const char* kMoveListName = "moves";
constexpr const char* kMoveListTitle = "zulauf3 moves";
constexpr const char* kMoveListEnd = "end";
constexpr const char* kOldSuffix = ".restore-old";
constexpr const char* kRestorePrefix = ".restore-";
constexpr const char* kTakeOverPrefix = ".takeover-";
constexpr const char* kStagePrefixes[] = {kRestorePrefix, kTakeOverPrefix};
constexpr const char* kSetAsidePrefix = "abgelehnt";
constexpr int kSetAsideTries = 100;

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

// Whether the entry of exactly this name is there (a link counts, and is not followed).
bool Exists(const CString& path) {
    return platform::EntryKindOf(path.str()) != platform::EntryKind::Missing;
}

void RemoveOldFiles(const Moves& moves) {
    for (const auto& move : moves)
        if (Exists(OldName(move.second))) Remove(OldName(move.second));
}

// The files of the live folders, learnt once for a run of moves (invariant 8).
class LiveNames {
public:
    explicit LiveNames(const Moves& moves) {
        for (const auto& move : moves) {
            const CString folder = GetFolderPart(move.second);
            if (m_folders.count(folder)) continue;
            auto& names = m_folders[folder];
            CStringArray found;
            FindFiles(folder + "*", found);
            std::vector<CString> sorted(found.GetData(), found.GetData() + found.GetSize());
            std::sort(sorted.begin(), sorted.end());
            for (const CString& name : sorted) names.emplace(Folded(name), folder + name); // the first wins
        }
    }
    // The live file a move to `live` replaces: `live` itself, a file of the name in another
    // case, or "" for none.
    CString Existing(const CString& live) const {
        if (Exists(live)) return live;
        auto folder = m_folders.find(GetFolderPart(live));
        if (folder == m_folders.end()) return CString();
        auto it = folder->second.find(Folded(GetFileNamePart(live)));
        return it == folder->second.end() ? CString() : it->second;
    }
    // Before a move to `live`: the live file it replaces (Existing) goes to the old name (invariant
    // 3), and the place counts as taken (Placed). `aside` is the file moved, "" for none; false
    // when it could not be moved.
    bool MoveAside(const CString& live, CString& aside) {
        aside = Existing(live);
        Placed(live);
        if (aside.IsEmpty()) return true;
        if (Rename(aside, OldName(live))) return true;
        aside.Empty();
        return false;
    }
    // A move placed its file at `live`: no later move takes it for its variant.
    void Placed(const CString& live) {
        auto folder = m_folders.find(GetFolderPart(live));
        if (folder != m_folders.end()) folder->second.erase(Folded(GetFileNamePart(live)));
    }

private:
    static std::string Folded(const CString& name) {
        std::string folded = name.str();
        cp1252::MakeLower(folded);
        return folded;
    }
    std::map<CString, std::map<std::string, CString>> m_folders;
};

// The last steps of invariant 6.
void Settle(const Moves& moves, const CString& stage) {
    SyncFolders(moves, stage);
    RemoveOldFiles(moves);
    SyncFolders(moves, stage);
    g_ops.removeTree(stage.GetString());
}

// The names of the staging folders in the base folder (also those that are links to folders).
std::vector<CString> StagingFolders(const CString& baseFolder) {
    std::vector<CString> names;
    for (const char* prefix : kStagePrefixes) {
        CFileFind finder;
        BOOL more = finder.FindFile(AddTrailingBackslash(baseFolder) + prefix + "*");
        while (more) {
            more = finder.FindNextFile();
            if (finder.IsDirectory() && !finder.IsDots()) names.push_back(finder.GetFileName());
        }
    }
    return names;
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

// A name a restore or take-over can have staged: no separator, no "." or "..", no control
// character.
bool IsPlainName(const CString& name) {
    if (name.IsEmpty() || name == "." || name == "..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        unsigned char c = (unsigned char)name[i];
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

// Why the start does not follow the move of `staged` (invariant 7), "" when it may.
CString MoveRefusal(const CString& stage, const RestoreStage::LivePlace& place, const CString& base,
                    const CString& staged, const CString& live) {
    if (staged.Left(stage.GetLength() + 1) != stage + "/") return "liegt nicht im Ordner der Liste";
    const CString relative = staged.Mid(stage.GetLength() + 1);
    const int slash = relative.Find('/');
    const CString sub = slash < 0 ? CString() : relative.Left(slash);
    if (!IsPlainName(slash < 0 ? relative : relative.Mid(slash + 1)) || (slash >= 0 && !IsPlainName(sub)))
        return "kein schlichter Dateiname";
    if (!place || live.IsEmpty() || place(relative) != live)
        return "kein Ort, an den eine Wiederherstellung oder Daten\xFC"
               "bernahme schreibt";
    const platform::EntryKind kind = platform::EntryKindOf(staged.str());
    if (kind != platform::EntryKind::Missing && kind != platform::EntryKind::File)
        return "die bereitgestellte Datei ist keine Datei, sondern ein Verweis oder ein Ordner";
    // (A subfolder that is gone went with the files moved out of it, as the folder is removed.)
    const platform::EntryKind subKind =
        slash < 0 ? platform::EntryKind::Folder : platform::EntryKindOf((stage + "/" + sub).str());
    if (subKind != platform::EntryKind::Folder && subKind != platform::EntryKind::Missing)
        return "der Unterordner der Liste ist ein Verweis";
    const CString liveFolder = GetFolderPart(live);
    if (liveFolder != base && !platform::LiesInside(liveFolder.str(), base.str()))
        return "der Zielordner liegt nicht im Datenordner";
    return CString();
}

// Why the start does not follow the list (invariant 7), "" when it may.
CString ListRefusal(const CString& stage, const RestoreStage::LivePlace& place, const CString& base,
                    const Moves& moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& [staged, live] = moves[i];
        CString why = MoveRefusal(stage, place, base, staged, live);
        if (!why.IsEmpty()) {
            CString line;
            line.Format("Eintrag %d (%s -> %s): %s", int(i + 1), staged.GetString(), live.GetString(),
                        why.GetString());
            return line;
        }
    }
    return CString();
}

// Renames the staging folder (or the link of its name) so that no start takes it up again;
// its new name, "" when it could not be renamed.
CString SetAside(const CString& base, const CString& name) {
    for (int n = 1; n <= kSetAsideTries; ++n) {
        CString target = CString(kSetAsidePrefix) + name;
        if (n > 1) target.AppendFormat("-%d", n);
        if (Exists(base + target)) continue;
        return Rename(base + name, base + target) ? target : CString();
    }
    return CString();
}

// The moves of a list that a start follows: each staged file still there is moved (a live
// file it replaces is moved aside first, as in MoveIntoPlace); false with the files that could
// not be moved.
bool FinishMoves(const Moves& moves, CString& error) {
    LiveNames names(moves);
    bool done = true;
    for (const auto& [staged, live] : moves) {
        if (!Exists(staged)) {
            names.Placed(live);
            continue;
        }
        CString aside;
        if (names.MoveAside(live, aside) && MoveOver(staged, live)) continue;
        error += ErrorLine(live);
        done = false; // the others are moved still; this one is tried again at the next start
    }
    return done;
}

} // namespace

RestoreStage::~RestoreStage() {
    Discard();
}

void RestoreStage::Discard() {
    const CString list = folder + "/" + kMoveListName;
    if (!folder.IsEmpty() && (!Exists(list) || (Remove(list) && Sync(folder))))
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
    LiveNames names(moves);
    m_replaced.clear();
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto& [staged, live] = moves[i];
        CString aside;
        const bool ok = names.MoveAside(live, aside);
        m_replaced.push_back(aside);
        if (ok && MoveOver(staged, live)) continue;
        error += ErrorLine(live);
        if (Undo(i, !aside.IsEmpty())) {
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
    bool ok = !oldMoved || Rename(OldName(moves[failed].second), m_replaced[failed]);
    for (size_t i = failed; ok && i-- > 0;) {
        const auto& [staged, live] = moves[i];
        ok = MoveOver(live, staged) && (m_replaced[i].IsEmpty() || Rename(OldName(live), m_replaced[i]));
    }
    return ok;
}

bool RestoreStage::AnyLeft(const CString& baseFolder) {
    return !StagingFolders(baseFolder).empty();
}

std::vector<RestoreStage::Outcome> RestoreStage::FinishInterrupted(const CString& baseFolder,
                                                                   const Places& places) {
    const CString base = AddTrailingBackslash(baseFolder);
    std::vector<Outcome> outcomes;
    for (const CString& name : StagingFolders(base)) {
        Outcome& o = outcomes.emplace_back();
        o.folder = name;
        o.takeOver = name.Left(int(strlen(kTakeOverPrefix))) == kTakeOverPrefix;
        const CString stage = base + name;
        Moves moves;
        if (platform::EntryKindOf(stage.str()) != platform::EntryKind::Folder) {
            o.reason = "der Ordner ist ein Verweis";
        } else if (!ReadMoveList(stage, moves)) {
            o.kind = Outcome::Dropped; // the moves were not decided (invariant 5)
            g_ops.removeTree(stage.GetString());
            continue;
        } else {
            o.reason = ListRefusal(stage, o.takeOver ? places.takeOver : places.restore, base, moves);
        }
        if (!o.reason.IsEmpty()) {
            o.kind = Outcome::Refused;
            o.setAside = SetAside(base, name);
            continue;
        }
        CString error;
        if (FinishMoves(moves, error)) {
            o.kind = Outcome::Finished;
            Settle(moves, stage);
        } else {
            o.kind = Outcome::NotFinished; // tried again at the next start
            o.reason = error;
        }
        o.moves = std::move(moves);
    }
    return outcomes;
}
