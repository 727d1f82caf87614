#include "app/restorestage.h"

#include "app/movefolders.h"
#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/mfc/cfilefind.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"
#include "store/storejournal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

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
using Folder = platform::FolderHandle;
using platform::EntryKind;

RestoreStage::FileOperations RealOperations() {
    return {[](const Folder& from, const std::string& a, const Folder& to, const std::string& b) {
                return from.Rename(a, to, b);
            },
            [](const Folder& folder, const std::string& name, std::string_view bytes) {
                return folder.WriteWhole(name, bytes);
            },
            [](const Folder& folder, const std::string& name) { return folder.Remove(name); },
            [](const Folder& folder, const std::string& name) { return folder.RemoveTree(name); },
            [](const Folder& folder) { return folder.SyncFileSystem(); }};
}

RestoreStage::FileOperations g_ops = RealOperations();

// One move of a run, its files named in the folders the run opened (invariant 10).
struct Move {
    CString relStaged, relLive;       // below the staging folder and the base folder
    const Folder* stagedIn = nullptr; // nullptr: the staging subfolder is gone (its files moved)
    CString stagedName;
    const Folder* liveIn = nullptr;
    CString liveName;
    bool staged = true; // the staged file is still there
    CString replaced;   // the live entry moved aside before it ("" for none)
};
using Plan = std::vector<Move>;

bool Rename(const Folder& fromIn, const CString& from, const Folder& toIn, const CString& to) {
    return g_ops.rename(fromIn, from.str(), toIn, to.str());
}

// A rename, or across file systems a whole copy and then the source removed (invariant 3): a
// kill in between leaves the source, which is moved again.
bool MoveOver(const Folder& fromIn, const CString& from, const Folder& toIn, const CString& to) {
    if (Rename(fromIn, from, toIn, to)) return true;
    if (::GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
    return fromIn.CopyFile(from.str(), toIn, to.str()) && g_ops.remove(fromIn, from.str());
}

bool MoveIn(const Move& m) {
    return MoveOver(*m.stagedIn, m.stagedName, *m.liveIn, m.liveName);
}

CString OldName(const CString& live) {
    return live + kOldSuffix;
}

CString PathOf(const Folder& folder, const CString& name) {
    return CString(folder.Path().c_str()) + "/" + name;
}

CString ErrorLine(const CString& path) {
    return QuoteName(path) + ": " + CString(platform::GetErrorText(::GetLastError()).c_str()) + "\n";
}

// The staging folder's file system and those of the live folders (a documents folder may lie
// on another one), each once: a sync of a file system waits for every change on it, also other
// programs', so a second one right after costs as much again on a busy disk.
void SyncFolders(const MoveFolders& folders, const Plan& plan) {
    std::vector<unsigned long long> synced{folders.Stage().Device()};
    g_ops.sync(folders.Stage());
    for (const Move& m : plan) {
        if (std::find(synced.begin(), synced.end(), m.liveIn->Device()) != synced.end()) continue;
        g_ops.sync(*m.liveIn);
        synced.push_back(m.liveIn->Device());
    }
}

// The files of the live folders, learnt once for a run of moves (invariant 8): no move asks the
// file system whether its live file is there.
class LiveNames {
public:
    explicit LiveNames(const Plan& plan) {
        for (const Move& m : plan) {
            if (m_folders.count(m.liveIn)) continue;
            Names& names = m_folders[m.liveIn];
            std::vector<std::string> found = m.liveIn->Names();
            std::sort(found.begin(), found.end());
            for (const std::string& name : found) {
                names.exact.insert(name.c_str());
                names.folded.emplace(Folded(name.c_str()), name.c_str()); // the first wins
            }
        }
    }
    // The live entry a move replaces: its own name, one in another case, or "" for none.
    CString Existing(const Move& m) const {
        const Names& names = m_folders.at(m.liveIn);
        if (names.exact.count(m.liveName)) return m.liveName;
        auto it = names.folded.find(Folded(m.liveName));
        return it == names.folded.end() ? CString() : it->second;
    }
    // Before a move: the live entry it replaces (Existing) goes to the old name (invariant 3),
    // and the place counts as taken (Placed). False when it could not be moved.
    bool MoveAside(Move& m) {
        m.replaced = Existing(m);
        Placed(m);
        if (m.replaced.IsEmpty()) return true;
        if (!Rename(*m.liveIn, m.replaced, *m.liveIn, OldName(m.liveName))) {
            m.replaced.Empty();
            return false;
        }
        Names& names = m_folders[m.liveIn];
        names.exact.erase(m.replaced);
        names.exact.insert(OldName(m.liveName));
        return true;
    }
    // A move placed its file: no later move takes it for its variant.
    void Placed(const Move& m) {
        Names& names = m_folders[m.liveIn];
        names.folded.erase(Folded(m.liveName));
        names.exact.insert(m.liveName);
    }
    // Whether the live folder holds the old file of the move (moved aside now or by a run
    // before).
    bool HasOld(const Move& m) const { return m_folders.at(m.liveIn).exact.count(OldName(m.liveName)) > 0; }

private:
    struct Names {
        std::set<CString> exact;
        std::map<std::string, CString> folded;
    };
    static std::string Folded(const CString& name) {
        std::string folded = name.str();
        cp1252::MakeLower(folded);
        return folded;
    }
    std::map<const Folder*, Names> m_folders;
};

// The last steps of invariant 6.
void Settle(const MoveFolders& folders, const Plan& plan, const LiveNames& names) {
    SyncFolders(folders, plan);
    for (const Move& m : plan)
        if (names.HasOld(m)) g_ops.remove(*m.liveIn, OldName(m.liveName).str());
    SyncFolders(folders, plan);
    g_ops.removeTree(folders.Base(), folders.StageName().str());
}

// Undoes the moves before `failed` and the part of it that was done (invariant 4).
bool Undo(const Plan& plan, size_t failed, bool oldMoved) {
    bool ok = !oldMoved || Rename(*plan[failed].liveIn, OldName(plan[failed].liveName), *plan[failed].liveIn,
                                  plan[failed].replaced);
    for (size_t i = failed; ok && i-- > 0;) {
        const Move& m = plan[i];
        ok = MoveOver(*m.liveIn, m.liveName, *m.stagedIn, m.stagedName) &&
             (m.replaced.IsEmpty() || Rename(*m.liveIn, OldName(m.liveName), *m.liveIn, m.replaced));
    }
    return ok;
}

// The reason of a run whose folder `path` was swapped while it moved (invariant 10).
CString ReplacedLine(const CString& path) {
    return QuoteName(path) + ": der Ordner wurde w\xE4hrend der Verschiebungen ersetzt\n";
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

// The list's lines as WriteMoveList wrote them; false for a folder without one (the moves were
// not decided).
bool ReadMoveList(const Folder& stage, Moves& lines) {
    std::string text;
    if (!stage.ReadFile(kMoveListName, text)) return false;
    std::vector<CString> all;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        all.emplace_back(line.c_str());
        at = end + 1;
    }
    if (all.size() < 2 || all.size() % 2 != 0 || all.front() != kMoveListTitle || all.back() != kMoveListEnd)
        return false;
    for (size_t i = 1; i + 1 < all.size(); i += 2) lines.emplace_back(all[i], all[i + 1]);
    return true;
}

// "name" or "sub/name" of plain names (invariant 7).
bool IsPlainRelative(const CString& relative) {
    const CString sub = MoveFolders::SubOf(relative);
    return sub.IsEmpty() ? RestoreStage::IsPlainName(relative)
                         : RestoreStage::IsPlainName(sub) &&
                               RestoreStage::IsPlainName(relative.Mid(sub.GetLength() + 1));
}

// One entry of a list, its names relative to the staging folder and the base folder (invariant
// 7); "" when it is no absolute entry of the form an earlier version wrote.
CString Relative(const CString& stageName, const CString& staged, const CString& live, CString& relStaged,
                 CString& relLive) {
    relStaged = staged, relLive = live;
    if (staged.Left(1) != "/") return live.Left(1) == "/" ? "kein Ort" : "";
    const CString mark = "/" + stageName + "/";
    const int at = staged.Find(mark);
    if (at < 0) return "liegt nicht im Ordner der Liste";
    const CString prefix = staged.Left(at + 1);
    if (live.Left(prefix.GetLength()) != prefix) return "kein Ort";
    relStaged = staged.Mid(at + mark.GetLength());
    relLive = live.Mid(prefix.GetLength());
    return CString();
}

constexpr const char* kNoPlace = "kein Ort, an den eine Wiederherstellung oder Daten\xFC"
                                 "bernahme schreibt";

// Why the start does not follow the entry (invariant 7), "" when it may; the move resolved in
// the run's folders.
CString MoveRefusal(MoveFolders& folders, const RestoreStage::LivePlace& place, const CString& base,
                    const CString& staged, const CString& live, Move& m) {
    CString relStaged, relLive;
    const CString why = Relative(folders.StageName(), staged, live, relStaged, relLive);
    if (!why.IsEmpty()) return why == "kein Ort" ? CString(kNoPlace) : why;
    if (!IsPlainRelative(relStaged)) return "kein schlichter Dateiname";
    if (!place || !IsPlainRelative(relLive) || place(relStaged) != base + relLive) return kNoPlace;
    m.relStaged = relStaged, m.relLive = relLive;
    m.stagedIn = folders.Staged(relStaged, m.stagedName);
    // (A subfolder that is gone went with the files moved out of it, as the folder is removed.)
    if (!m.stagedIn && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return "der Unterordner der Liste ist ein Verweis";
    const EntryKind kind = m.stagedIn ? m.stagedIn->KindOf(m.stagedName.str()) : EntryKind::Missing;
    if (kind != EntryKind::Missing && kind != EntryKind::File)
        return "die bereitgestellte Datei ist keine Datei, sondern ein Verweis oder ein Ordner";
    m.staged = kind == EntryKind::File;
    m.liveIn = folders.Live(relLive, m.liveName);
    if (!m.liveIn) return "der Zielordner liegt nicht im Datenordner oder ist ein Verweis";
    return CString();
}

// Why the start does not follow the list (invariant 7), "" when it may; the plan of its moves.
CString ListRefusal(MoveFolders& folders, const RestoreStage::LivePlace& place, const CString& base,
                    const Moves& lines, Plan& plan) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [staged, live] = lines[i];
        CString why = MoveRefusal(folders, place, base, staged, live, plan.emplace_back());
        if (!why.IsEmpty()) {
            CString line;
            line.Format("Eintrag %d (%s -> %s): %s", int(i + 1), QuoteName(staged).GetString(),
                        QuoteName(live).GetString(), why.GetString());
            return line;
        }
    }
    return CString();
}

// Whether a folder of the base folder (no link, none of the program's own staging folders)
// holds a file moved aside by a move.
bool AnyOldFile(const Folder& base) {
    auto holdsOld = [](const Folder& folder) {
        for (const std::string& name : folder.Names())
            if (CString(name.c_str()).Right(int(strlen(kOldSuffix))) == kOldSuffix) return true;
        return false;
    };
    if (holdsOld(base)) return true;
    for (const std::string& name : base.Names()) {
        Folder sub;
        if (name[0] != '.' && base.KindOf(name) == EntryKind::Folder && sub.OpenIn(base, name) &&
            holdsOld(sub))
            return true;
    }
    return false;
}

// Whether a refused list was cut short after moves (invariant 9): a file moved aside in the
// data folder, or a sound entry whose staged file is gone.
bool PartlyMoved(MoveFolders& folders, const RestoreStage::LivePlace& place, const CString& base,
                 const Moves& lines) {
    if (!folders.Base().IsOpen()) return false;
    if (AnyOldFile(folders.Base())) return true;
    if (!folders.Stage().IsOpen()) return false;
    for (const auto& [staged, live] : lines) {
        Move m;
        if (MoveRefusal(folders, place, base, staged, live, m).IsEmpty() && !m.staged) return true;
    }
    return false;
}

// Renames the staging folder (or the link of its name) so that no start takes it up again;
// its new name, "" when it could not be renamed.
CString SetAside(const Folder& base, const CString& name) {
    if (!base.IsOpen()) return CString();
    for (int n = 1; n <= kSetAsideTries; ++n) {
        CString target = CString(kSetAsidePrefix) + name;
        if (n > 1) target.AppendFormat("-%d", n);
        if (base.KindOf(target.str()) != EntryKind::Missing) continue;
        return Rename(base, name, base, target) ? target : CString();
    }
    return CString();
}

// The moves of a list that a start follows: each staged file still there is moved (a live
// file it replaces is moved aside first, as in MoveIntoPlace); false with the files that could
// not be moved.
bool FinishMoves(Plan& plan, LiveNames& names, CString& error) {
    bool done = true;
    for (Move& m : plan) {
        if (!m.staged) {
            names.Placed(m);
            continue;
        }
        if (names.MoveAside(m) && MoveIn(m)) continue;
        error += ErrorLine(PathOf(*m.liveIn, m.liveName));
        done = false; // the others are moved still; this one is tried again at the next start
    }
    return done;
}

// The moves of a restore or take-over (full paths below the staging folder and its base
// folder) in the run's folders, with the lines of their list (invariant 2); false with the
// reason.
bool PlanOwnMoves(MoveFolders& folders, const CString& stage, const Moves& moves, Plan& plan, Moves& lines,
                  CString& error) {
    const CString base = GetFolderPart(stage);
    if (!folders.Open(base, GetFileNamePart(stage))) {
        error += ErrorLine(stage);
        return false;
    }
    for (const auto& [staged, live] : moves) {
        Move& m = plan.emplace_back();
        const CString relStaged = staged.Mid(stage.GetLength() + 1), relLive = live.Mid(base.GetLength());
        if (staged.Left(stage.GetLength() + 1) != stage + "/" || live.Left(base.GetLength()) != base ||
            !IsPlainRelative(relStaged) || !IsPlainRelative(relLive)) {
            ::SetLastError(ERROR_INVALID_NAME);
            error += ErrorLine(live);
            return false;
        }
        m.stagedIn = folders.Staged(relStaged, m.stagedName);
        if (!m.stagedIn) error += ErrorLine(staged);
        m.liveIn = m.stagedIn ? folders.Live(relLive, m.liveName) : nullptr;
        if (m.stagedIn && !m.liveIn) error += ErrorLine(live);
        if (!m.liveIn) return false;
        m.relStaged = relStaged, m.relLive = relLive;
        lines.emplace_back(relStaged, relLive);
    }
    return true;
}

} // namespace

bool RestoreStage::IsPlainName(const CString& name) {
    if (name.IsEmpty() || name == "." || name == "..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == '\n' || c == '\r') return false;
    }
    return true;
}

RestoreStage::~RestoreStage() {
    Discard();
}

void RestoreStage::Discard() {
    if (!folder.IsEmpty()) {
        MoveFolders folders;
        const CString name = GetFileNamePart(folder);
        const bool opened = folders.Open(GetFolderPart(folder), name);
        const Folder& stage = folders.Stage();
        const bool listGone = !opened || stage.KindOf(kMoveListName) == EntryKind::Missing ||
                              (g_ops.remove(stage, kMoveListName) && g_ops.sync(stage));
        if (listGone && folders.Base().IsOpen()) g_ops.removeTree(folders.Base(), name.str()); // invariant 3
    }
    folder.Empty();
    moves.clear();
}

// (Every record file, whether or not a journal lies beside its live file now: a store of this
// process may make one before the moves.)
bool RestoreStage::StageJournals() {
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto [staged, live] = moves[i];
        if (staged.Right(4).CompareNoCase(".vdt") != 0) continue;
        const CString journal = CStoreJournal::PathFor(staged);
        if (!platform::WriteWholeFile(journal.GetString(), "")) return false;
        moves.insert(moves.begin() + std::ptrdiff_t(++i), {journal, CStoreJournal::PathFor(live)});
    }
    return true;
}

CString RestoreStage::JournalPlace(const CString& relative, const LivePlace& place) {
    const CString journal = CStoreJournal::PathFor(".vdt");
    const int store = relative.GetLength() - (journal.GetLength() - 4);
    if (!place || store <= 4 || relative.Mid(store - 4).CompareNoCase(journal) != 0) return CString();
    const CString live = place(relative.Left(store));
    return live.IsEmpty() ? live : CStoreJournal::PathFor(live);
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

bool RestoreStage::MoveIntoPlace(CString& error) {
    leftForNextStart = false;
    MoveFolders folders;
    Plan plan;
    Moves lines;
    if (!PlanOwnMoves(folders, folder, moves, plan, lines, error)) {
        Discard();
        return false;
    }
    CString text = CString(kMoveListTitle) + "\n";
    for (const auto& [staged, live] : lines) text += staged + "\n" + live + "\n";
    text += CString(kMoveListEnd) + "\n";
    if (!g_ops.sync(folders.Stage()) || !g_ops.writeWhole(folders.Stage(), kMoveListName, text.str())) {
        error += ErrorLine(folder + "/" + kMoveListName);
        Discard();
        return false;
    }
    LiveNames names(plan);
    size_t failed = plan.size();
    bool oldMoved = false;
    for (size_t i = 0; i < plan.size() && failed == plan.size(); ++i) {
        const bool aside = names.MoveAside(plan[i]);
        if (aside && MoveIn(plan[i])) continue;
        error += ErrorLine(PathOf(*plan[i].liveIn, plan[i].liveName));
        failed = i, oldMoved = aside && !plan[i].replaced.IsEmpty();
    }
    if (const CString replaced = failed == plan.size() ? folders.Replaced() : CString(); !replaced.IsEmpty())
        error += ReplacedLine(replaced); // invariant 10: all is undone
    else if (failed == plan.size()) {
        Settle(folders, plan, names);
        folder.Empty();
        moves.clear();
        return true;
    }
    if (Undo(plan, failed, oldMoved)) {
        SyncFolders(folders, plan);
        Discard();
    } else {
        leftForNextStart = true; // the next start finishes the moves
        folder.Empty();
        moves.clear();
    }
    return false;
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
        const LivePlace& place = o.takeOver ? places.takeOver : places.restore;
        MoveFolders folders;
        Moves lines;
        Plan plan;
        if (!folders.Open(base, name)) {
            if (!folders.Base().IsOpen()) {
                o.kind = Outcome::NotFinished;
                o.reason = ErrorLine(base);
                continue;
            }
            o.reason = "der Ordner ist ein Verweis";
        } else if (!ReadMoveList(folders.Stage(), lines)) {
            o.kind = Outcome::Dropped; // the moves were not decided (invariant 5)
            g_ops.removeTree(folders.Base(), name.str());
            continue;
        } else {
            o.reason = ListRefusal(folders, place, base, lines, plan);
        }
        if (!o.reason.IsEmpty()) {
            o.kind = Outcome::Refused;
            o.partlyMoved = PartlyMoved(folders, place, base, lines);
            o.setAside = SetAside(folders.Base(), name);
            continue;
        }
        CString error;
        LiveNames names(plan);
        bool done = FinishMoves(plan, names, error);
        if (const CString replaced = folders.Replaced(); !replaced.IsEmpty()) {
            error += ReplacedLine(replaced); // invariant 10: the list stays for the next start
            done = false;
        }
        if (done) {
            o.kind = Outcome::Finished;
            Settle(folders, plan, names);
        } else {
            o.kind = Outcome::NotFinished; // tried again at the next start
            o.reason = error;
        }
        for (const Move& m : plan) o.moves.emplace_back(base + name + "/" + m.relStaged, base + m.relLive);
    }
    return outcomes;
}
