#include "app/backupzip.h"

#include "app/programpresence.h"
#include "app/uebernahmedlg.h"
#include "app/zipprogressdlg.h"
#include "core/amounttext.h"
#include "core/datetime.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "frame/productinfo.h"
#include "intake/mymail.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datafolderfiles.h"
#include "platform/sys/fileops.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/privateprofile.h"
#include "platform/sys/wholefilewrite.h"
#include "platform/zip/ziparchive.h"
#include "store/storefile.h"
#include "store/storeos.h"
#include "store/varbase.h"
#include "ui/workerprogress.h"

#include <cstring>
#include <set>

namespace {

// The archive errors a restore shows (string table, translated).
constexpr UINT kNoZipText = 29610, kRefusedEntryText = 29611, kDoubleEntryText = 29612, kNoDataText = 29613,
               kNoSpaceText = 29614, kNotStoreText = 29680, kNotTextText = 29681,
               kImplausibleSizeText = 29682, kDamagedStoreText = 2910, kNoIdsLeftText = 2911,
               kNotExtractedText = 2912;
// A record file that a backup could not copy, a folder it could not list (the backup then fails).
constexpr UINT kStoreLockedText = 29687, kStoreNotCopiedText = 29688, kNoCopyFolderText = 29706,
               kFolderNotListedText = 29707, kNoBackupFolderText = 29708, kUnknownErrorText = 29709,
               kJournalInTheWayText = 29715;
// An archive to restore that is not a regular file: a link below the data folder, or, wherever
// it lies, a FIFO, a device, a socket or a folder.
constexpr UINT kArchiveLinkText = 29710, kArchiveFifoText = 29711, kArchiveDeviceText = 29712,
               kArchiveSocketText = 29713, kArchiveFolderText = 29714;
// Why a file is not in a backup (LeftOutReasonText).
constexpr UINT kLinkReasonText = 29701, kSpecialFileReasonText = 29702, kNameReasonText = 29703,
               kUnreadReasonText = 29704, kUnreadWhyReasonText = 29705;

constexpr int kCompressionLevel = 1; // documents are compressed already; speed counts more
constexpr uint64_t kSpaceMargin = uint64_t(16) * 1024 * 1024;
constexpr size_t kMaxInfoBytes = 64 * 1024;
// What a document or a record file can hold (invariant 4): PDF and XML files are packed 1:10 or
// less, a store 1:20 or less (its free blocks are zeros); a small one is never refused, so that a
// store whose records were mostly deleted still comes back.
constexpr uint64_t kMaxPackRatio = 100;
constexpr uint64_t kSmallDocument = uint64_t(1) << 20;
constexpr uint64_t kSmallStore = uint64_t(32) << 20;
// Logs (invariant 6): a backup packs the last kMaxPackedLogBytes of each; a restore takes one of
// that size, or one of at most kMaxRestoredLogBytes within kMaxPackRatio of its packed size (an
// older version packed the whole log), as it is and leaves any other out.
constexpr uint64_t kMaxPackedLogBytes = uint64_t(4) << 20;
constexpr uint64_t kMaxRestoredLogBytes = platform::kMaxIniFileSize;
// The logs of the data folder: every store's ("zulauf3.vdt-log.txt", "mails.vdt-log.txt"), the
// scan log, the online service's protocol and its last answer (a packed reply), and any other
// "-log.txt" or ".log.txt". Every other text there (settings, groups, payment methods, the mail
// fetch's state) is read by the program and must stay text.
const char* const kLogNames[] = {"scanprotokoll.txt", "sqlprot.txt", "lastreply.txt"};
const char* const kLogEndings[] = {"-log.txt", ".log.txt"};
// How long a backup waits for the lock of a record file that other copies use: only the operations
// that began before it hold locks then (a transaction to its end), and every other copy waits
// behind it meanwhile, as long as a backup can need (varbase.h, invariant 12).
constexpr uint32_t kStoreLockWaitMs = CStoreLocks::kSettledLockWaitMs;
// How long a starting copy waits for another one that finishes an interrupted restore.
constexpr uint32_t kFinishRetryMs = 100, kFinishTries = 100;

struct FolderPattern {
    bool documents;
    const char* pattern;
};
const FolderPattern kBackupPatterns[] = {
    {false, "*.vdt"}, {false, "*.txt"}, {false, "*.ini"}, {true, "*.pdf"}, {true, "*.xml"}};

bool HasExtension(const CString& name, std::initializer_list<const char*> extensions) {
    int dot = name.ReverseFind('.');
    if (dot <= 0) return false;
    CString ext = name.Mid(dot + 1);
    for (const char* e : extensions)
        if (ext.CompareNoCase(e) == 0) return true;
    return false;
}

bool IsLogFile(const CString& name) {
    for (const char* log : kLogNames)
        if (name.CompareNoCase(log) == 0) return true;
    for (const char* ending : kLogEndings) {
        int length = int(std::strlen(ending));
        if (name.GetLength() > length && name.Right(length).CompareNoCase(ending) == 0) return true;
    }
    return false;
}

// The system's words for an error code; a code without any is named by its number, so that a
// message never gives an empty reason.
CString ErrorText(DWORD code) {
    const CString text = platform::GetErrorText(code).c_str();
    return text.IsEmpty() ? FormatTextOr(kUnknownErrorText, "Unbekannter Fehler (Nummer %u).", unsigned(code))
                          : text;
}

CString LastErrorText() {
    return ErrorText(::GetLastError());
}

// The archive entry of a collected file: "daten/<name>", "pdf/<name>" or the information file.
CString EntryNameOf(const CString& path) {
    CString name = GetFileNamePart(path);
    if (path.CompareNoCase(GetBasePath(kBackupInfoName)) == 0) return kBackupInfoName;
    CString folder = GetFolderPart(path);
    if (folder.CompareNoCase(GetPdfFolderPath("")) == 0 ||
        folder.CompareNoCase(GetPdfFolderPath("") + "/") == 0)
        return "pdf/" + name;
    return "daten/" + name;
}

// Where an entry's file is staged and where it goes (invariant 3).
std::pair<CString, CString> StagedAndLive(const CString& stage, const BackupEntryPlace& place) {
    switch (place.kind) {
    case BackupEntryPlace::Info:
        return {stage + "/" + kBackupInfoName, GetBasePath(kBackupInfoName)};
    case BackupEntryPlace::Data:
        return {stage + "/daten/" + place.name, GetDataFilePath(place.name)};
    default:
        return {stage + "/pdf/" + place.name, GetPdfFolderPath(place.name)};
    }
}

// Whether a name is that of a record file's journal ("zulauf3.vdt-journal"), which only the
// automatic backup before a restore packs, beside the record file it belongs to, and no restore
// puts back (restorestage.h, invariant 11).
bool IsStoreJournal(const CString& name) {
    const CString ending = CStoreJournal::PathFor("");
    const int store = name.GetLength() - ending.GetLength();
    return store > 0 && name.Mid(store) == ending && HasExtension(name.Left(store), {"vdt"});
}

bool IsPlaced(const BackupEntryPlace& place) {
    return place.kind == BackupEntryPlace::Info || place.kind == BackupEntryPlace::Data ||
           place.kind == BackupEntryPlace::Pdf;
}

// Whether a restore puts the archive entry `entry` back at `path` (invariant 2: the one rule of
// names, BackupEntryTarget, decides what the backup packs).
bool RestoresTo(const CString& entry, const CString& path) {
    const BackupEntryPlace place = BackupEntryTarget(cp1252::ToUtf8(entry.GetString()));
    return IsPlaced(place) && StagedAndLive("", place).second == path;
}

CString Shown(const std::string& entry) {
    return cp1252::FromUtf8(entry).c_str();
}

CString ImplausibleSize(const platform::ZipEntryInfo& e) {
    return FormatTextOr(kImplausibleSizeText,
                        "Die Datei %s im Archiv gibt %llu MB an, mehr als eine solche Datei enthalten kann.",
                        Shown(e.name).GetString(), (unsigned long long)(e.size >> 20));
}

// Whether an entry claims no more than its packed size can hold (or than a small file).
bool FitsPackedSize(const platform::ZipEntryInfo& e, uint64_t small) {
    return e.size <= std::max(small, e.compressedSize * kMaxPackRatio);
}

enum class Judged { Take, LeaveOut, Refuse };

// Invariants 4 and 6, before anything is extracted: Refuse with the reason in error.
Judged JudgeEntry(platform::ZipReader& reader, const platform::ZipEntryInfo& e, const BackupEntryPlace& place,
                  CString& error) {
    if (place.kind == BackupEntryPlace::Info) {
        if (e.size > kMaxInfoBytes) error = ImplausibleSize(e);
    } else if (place.kind == BackupEntryPlace::Pdf) {
        if (!FitsPackedSize(e, kSmallDocument)) error = ImplausibleSize(e);
    } else if (HasExtension(place.name, {"vdt"})) {
        std::string head;
        if (e.size == 0) return Judged::Take; // an empty store: its header comes with the first record
        if (!reader.ReadEntryStart(e.index, CVarBase::kBlock, &head) ||
            head.size() < size_t(CVarBase::kBlock) ||
            !CVarBase::IsStoreHeader(reinterpret_cast<const uint8_t*>(head.data())))
            error =
                FormatTextOr(kNotStoreText, "Die Datei %s im Archiv ist keine Datendatei dieses Programms.",
                             Shown(e.name).GetString());
        else if (!FitsPackedSize(e, kSmallStore) ||
                 e.size > CStoreFile::PlausibleFileBytes(reinterpret_cast<const uint8_t*>(head.data())))
            error = ImplausibleSize(e);
    } else if (IsLogFile(place.name)) {
        return e.size <= kMaxRestoredLogBytes && FitsPackedSize(e, kMaxPackedLogBytes) ? Judged::Take
                                                                                       : Judged::LeaveOut;
    } else {
        std::string text;
        if (e.size > platform::kMaxIniFileSize)
            error = ImplausibleSize(e);
        else if (!reader.ReadEntry(e.index, platform::kMaxIniFileSize, &text) ||
                 !platform::IsProfileText(text))
            error = FormatTextOr(kNotTextText, "Die Datei %s im Archiv ist keine Textdatei.",
                                 Shown(e.name).GetString());
    }
    return error.IsEmpty() ? Judged::Take : Judged::Refuse;
}

// Invariant 5, after the extraction: every staged record file passes the store's check.
bool CheckStagedStores(const RestoreStage& stage, CString& error) {
    for (const auto& [staged, live] : stage.moves) {
        if (!HasExtension(staged, {"vdt"})) continue;
        const CString shown = "daten/" + GetFileNamePart(staged);
        switch (CStoreFile::CheckFile(staged)) {
        case CStoreFile::FileVerdict::Sound:
            continue;
        case CStoreFile::FileVerdict::Damaged:
            error = FormatTextOr(kDamagedStoreText,
                                 "Die Datendatei %s im Archiv ist besch\xE4"
                                 "digt: Teile davon geh\xF6ren zu "
                                 "keinem vollst\xE4ndigen Datensatz.",
                                 shown.GetString());
            return false;
        case CStoreFile::FileVerdict::NoIdsLeft:
            error = FormatTextOr(kNoIdsLeftText,
                                 "Die Datendatei %s im Archiv kann keine neuen Datens\xE4tze mehr aufnehmen: "
                                 "ihre Nummern sind aufgebraucht.",
                                 shown.GetString());
            return false;
        default:
            error =
                FormatTextOr(kNotStoreText, "Die Datei %s im Archiv ist keine Datendatei dieses Programms.",
                             shown.GetString());
            return false;
        }
    }
    return true;
}

// A record file copied as a store reads it (invariant 1), without the blocks its store never hands
// out (records a power cut tore), so that the copy passes the check of a restore (invariant 5);
// what was left out is written to the store's log. 0, or why no copy was made (with
// `journalRefused` set when it is the journal's: storefile.h, invariant 4).
DWORD CopyStoreForBackup(const CString& path, const CString& copy, bool& journalRefused) {
    CVarBase store(path);
    store.SetLockRetry(CStoreLocks::kPollMs, kStoreLockWaitMs);
    if (!CStoreFile::CopySettled(store, copy, &journalRefused)) {
        const DWORD code = GetLastError();
        return code ? code : ERROR_GEN_FAILURE;
    }
    CFileStatus status;
    if (CFile::GetStatus(copy, status) && status.m_size == 0) return 0;
    int64_t zeroed = CStoreFile::ZeroDamagedBlocks(copy);
    if (zeroed > 0) {
        CString line;
        line.Format("BACKUP - %lld DAMAGED BLOCKS LEFT OUT OF THE COPY", (long long)zeroed);
        store.LogLines({line});
    }
    if (zeroed >= 0) return 0;
    const DWORD code = GetLastError();
    return code ? code : ERROR_GEN_FAILURE;
}

// Whether a record file that could not be copied is left out and named like any file that could
// not be read (it is gone, no store, or no file at all: a FIFO or a device node), rather than
// failing the whole backup.
bool LeftOutLikeAnyFile(DWORD reason) {
    return reason == ERROR_FILE_CORRUPT || reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND ||
           platform::IsWrongKindError(reason);
}

// Why a record file is not in the backup (invariant 2); `journalRefused`: the reason is its
// journal's, an entry that is no regular file under the journal's name.
CString StoreNotCopiedText(const CString& path, DWORD reason, bool journalRefused = false) {
    if (journalRefused)
        return FormatTextOr(kJournalInTheWayText,
                            "Die Datendatei %s konnte nicht gesichert werden: ihr Journal %s l\xE4sst sich "
                            "nicht verwenden. %s",
                            path.GetString(), CStoreJournal::PathFor(path).GetString(),
                            ErrorText(reason).GetString());
    if (reason == ERROR_LOCK_VIOLATION)
        return FormatTextOr(kStoreLockedText,
                            "Die Datendatei %s konnte nicht gesichert werden: andere Kopien des Programms "
                            "gaben sie in %d Sekunden nicht frei. Bitte versuchen Sie es noch einmal.",
                            path.GetString(), int(kStoreLockWaitMs / 1000));
    return FormatTextOr(kStoreNotCopiedText, "Die Datendatei %s konnte nicht gesichert werden: %s",
                        path.GetString(), ErrorText(reason).GetString());
}

// The folder of a backup's own below "tmp/" (made again when it is missing) for the copies of the
// record files and the tails of long logs (invariants 1 and 6): made at the first need, tried
// once, removed with the job.
class BackupCopies {
public:
    BackupCopies() = default;
    BackupCopies(const BackupCopies&) = delete;
    BackupCopies& operator=(const BackupCopies&) = delete;
    ~BackupCopies() {
        if (!m_folder.IsEmpty()) platform::RemoveTree(m_folder.GetString());
    }
    // Where the copy of `path` goes; empty when the folder could not be made (Why()).
    CString CopyOf(const CString& path) {
        if (!m_tried) {
            m_tried = true;
            const CString temp = GetTempFolderPath("");
            if (platform::CreateFolders(temp.GetString()))
                m_folder = platform::MakePrivateFolder(temp.GetString(), "backup-").c_str();
            if (m_folder.IsEmpty()) m_why = ::GetLastError() ? ::GetLastError() : DWORD(ERROR_GEN_FAILURE);
        }
        return m_folder.IsEmpty() ? CString() : m_folder + "/" + GetFileNamePart(path);
    }
    DWORD Why() const { return m_why; }

private:
    CString m_folder;
    bool m_tried = false;
    DWORD m_why = 0;
};

// The last kMaxPackedLogBytes of a log, from the start of a line on, written to `to`.
bool CopyLogTail(const CString& from, const CString& to) {
    std::string tail;
    try {
        CFile log;
        if (!log.Open(from, CFile::modeRead | CFile::shareDenyNone)) return false;
        const ULONGLONG length = log.GetLength();
        const ULONGLONG start = length > kMaxPackedLogBytes ? length - kMaxPackedLogBytes : 0;
        tail.resize(size_t(length - start));
        tail.resize(log.ReadAt(start, tail.data(), UINT(tail.size())));
        size_t line = start > 0 ? tail.find('\n') : std::string::npos;
        if (line != std::string::npos) tail.erase(0, line + 1);
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return platform::WriteWholeFile(to.GetString(), tail);
}

// Whether a record file that has no folder for its copy fails the backup with the folder's reason
// (invariant 2): one that is there and no damaged store does; one that is gone or damaged is left
// out like any file that cannot be read.
bool NoCopyFolderFor(const CString& path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) && !CStoreFile::IsRefused(path);
}

// What a record file or a long log is packed from (invariants 1, 2 and 6): its copy, or the file
// itself (a record file that no store opens, kept as it is when `keepUnreadable`); empty with the
// reason it is left out, or with `fatal` set when the whole backup fails (a store not copied).
CString PackedSource(BackupCopies& copies, const CString& path, bool store, bool keepUnreadable,
                     DWORD& reason, CString& fatal) {
    const CString copy = copies.CopyOf(path);
    if (copy.IsEmpty()) {
        reason = copies.Why();
        if (store && NoCopyFolderFor(path)) {
            fatal = FormatTextOr(
                kNoCopyFolderText,
                "Die Datendatei %s konnte nicht gesichert werden: der Ordner %s f\xFCr ihre Kopie "
                "liess sich nicht anlegen. %s",
                path.GetString(), GetTempFolderPath("").GetString(), ErrorText(reason).GetString());
            return CString();
        }
    } else if (store) {
        bool journalRefused = false;
        reason = CopyStoreForBackup(path, copy, journalRefused);
        if (reason && (journalRefused || !LeftOutLikeAnyFile(reason))) { // a backup without the book is none
            fatal = StoreNotCopiedText(path, reason, journalRefused);
            return CString();
        }
    } else if (!CopyLogTail(path, copy)) {
        reason = ::GetLastError() ? ::GetLastError() : DWORD(ERROR_READ_FAULT);
    }
    if (!reason) return copy;
    CFileStatus status;
    if (store && keepUnreadable && CFile::GetStatus(path, status) &&
        CStoreFile::CheckFile(path) == CStoreFile::FileVerdict::NotAStore)
        return path; // its bytes as they are, packed
    return CString();
}

} // namespace

BackupEntryPlace BackupEntryTarget(const std::string& entry) {
    BackupEntryPlace place;
    std::string name = entry;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name[0] == '/') return place;
    bool folder = name.back() == '/';
    if (folder) name.pop_back();
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (const std::string& part : parts)
        if (!RestoreStage::IsPlainName(part.c_str())) return place;
    CString first(cp1252::FromUtf8(parts[0]).c_str());
    bool data = first.CompareNoCase("daten") == 0, pdf = first.CompareNoCase("pdf") == 0;
    if (folder) {
        if (parts.size() == 1 && (data || pdf)) place.kind = BackupEntryPlace::Skipped;
        return place;
    }
    if (parts.size() == 1) {
        if (first.CompareNoCase(kBackupInfoName) == 0) place.kind = BackupEntryPlace::Info;
        return place;
    }
    if (parts.size() != 2) return place;
    CString file(cp1252::FromUtf8(parts[1]).c_str());
    if (data && HasExtension(file, {"vdt", "txt", "ini"})) place.kind = BackupEntryPlace::Data;
    if (data && IsStoreJournal(file)) place.kind = BackupEntryPlace::Skipped; // kept, never put back
    if (pdf && HasExtension(file, {"pdf", "xml"})) place.kind = BackupEntryPlace::Pdf;
    if (place.kind != BackupEntryPlace::Refused) place.name = file;
    return place;
}

bool AddFilesOfFolder(CMyStringArray& files, const CString& folder, const char* pattern) {
    CStringArray names;
    const bool listed = FindFiles(folder + "/" + pattern, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) files.Add(folder + "/" + names[i]);
    return listed;
}

bool CollectBackupFiles(CMyStringArray& files, CString* error) {
    files.RemoveAll();
    CString data = GetDataFilePath("");
    while (data.Right(1) == "/") data.Delete(data.GetLength() - 1);
    for (const FolderPattern& p : kBackupPatterns) {
        const CString folder = p.documents ? GetPdfFolderPath("") : data;
        if (!AddFilesOfFolder(files, folder, p.pattern)) {
            if (error)
                *error = FormatTextOr(kFolderNotListedText, "Der Ordner %s konnte nicht gelesen werden: %s",
                                      folder.GetString(), LastErrorText().GetString());
            return false;
        }
        // Listed too, so that the backup names them as left out (invariant 2).
        for (const std::string& name : platform::UnreachableFiles(folder.str(), p.pattern))
            files.Add(folder + "/" + name.c_str());
    }
    return true;
}

CString LeftOutReasonText(DWORD reason) {
    // Below the data folder the open names the kind of entry it refused (a FIFO, a device ...).
    if (platform::IsWrongKindError(reason)) reason = ERROR_BAD_FILE_TYPE;
    switch (reason) {
    case ERROR_STOPPED_ON_SYMLINK:
        return FormatTextOr(kLinkReasonText,
                            "Eine Verkn\xFCpfung (ein symbolischer Link): das Programm folgt "
                            "keiner Verkn\xFCpfung im Datenordner.");
    case ERROR_BAD_FILE_TYPE:
        return FormatTextOr(
            kSpecialFileReasonText,
            "Keine gew\xF6hnliche Datei (sondern etwa eine benannte Pipe oder ein Ger\xE4t).");
    case ERROR_INVALID_NAME:
        return FormatTextOr(kNameReasonText, "Ein Name, den das Archiv nicht aufnehmen kann.");
    default:
        if (const CString why = platform::GetErrorText(reason).c_str(); !why.IsEmpty())
            return FormatTextOr(kUnreadWhyReasonText, "Die Datei konnte nicht gelesen werden: %s",
                                why.GetString());
        return FormatTextOr(kUnreadReasonText, "Die Datei konnte nicht gelesen werden.");
    }
}

CString LeftOutMarkup(const std::vector<LeftOutFile>& files) {
    CString list;
    for (const LeftOutFile& file : files)
        list += "<b>" + EscapeMarkup(file.path) + "</b><br>" + EscapeMarkup(LeftOutReasonText(file.reason)) +
                "<br><br>";
    return list;
}

CString MakeBackupInfo() {
    CDateTime now;
    now.SetNow();
    CString text;
    text.Format(
        "Zulaufsbuch 3 - Backup\r\nprgid=%d\r\nstation=%s\r\ncreated=%s\r\nversion=%d\r\nlocalpath=%s\r\n",
        GetProductInfo().programId, GetComputerNameCached().GetString(), now.Format().GetString(),
        GetProductInfo().version, GetBaseFolder().GetString());
    return text;
}

bool CreateBackupZip(CMyStringArray& files, CString archivePath, bool ask, CWnd* parent,
                     BackupOutcome* outcome, bool keepUnreadable) {
    BackupOutcome local;
    BackupOutcome& out = outcome ? *outcome : local;
    out = BackupOutcome();
    if (files.GetSize() == 0) return false;
    CString infoPath = GetBasePath(kBackupInfoName);
    if (platform::WriteWholeFile(infoPath.GetString(), MakeBackupInfo().GetString()))
        files.Add(infoPath);
    else
        out.leftOut.push_back({infoPath, ::GetLastError()});
    if (archivePath.IsEmpty() || ask) {
        CString filter, description;
        LoadText(description, IDS_BACKUP_SAVE_FILTER);
        filter.Format("%s (*.zip)|*.zip||", description.GetString());
        CString path = MakeZipFileName(GetFileNamePart(archivePath.IsEmpty() ? "zulauf3.zip" : archivePath)),
                name;
        if (!SaveFileDialog(filter, "zip", path, name)) return false;
        archivePath = path;
    }

    // Record files are copied under their lock into a folder of this job's own first (and long
    // logs cut there, invariant 6).
    BackupCopies copies;
    std::vector<platform::ZipSourceFile> sources;
    std::set<CString> entries;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        CString path = files[i];
        if (path.IsEmpty()) continue;
        CString entry = EntryNameOf(path);
        // A name the restore would not take back (among them every file no program path reaches,
        // whose shown name holds a "\") is named, each file on its own; a path listed twice is
        // the same file, packed once.
        if (!RestoresTo(entry, path) && !IsStoreJournal(GetFileNamePart(path))) {
            out.leftOut.push_back({path, ERROR_INVALID_NAME});
            continue;
        }
        if (!entries.insert(entry).second) continue;
        CString source = path;
        CFileStatus status;
        const bool store = HasExtension(path, {"vdt"}),
                   longLog = IsLogFile(GetFileNamePart(path)) && CFile::GetStatus(path, status) &&
                             uint64_t(status.m_size) > kMaxPackedLogBytes;
        if (store || longLog) {
            DWORD reason = 0;
            source = PackedSource(copies, path, store, keepUnreadable, reason, out.error);
            if (!out.error.IsEmpty()) return false;
            if (source.IsEmpty()) {
                out.leftOut.push_back({path, reason});
                continue;
            }
        }
        // A large record file of mostly free blocks would pack smaller than a restore believes
        // (invariant 4): it goes in uncompressed, so that the program's own backup always restores.
        const bool stored = store && source != path && CFile::GetStatus(source, status) &&
                            uint64_t(status.m_size) > kSmallStore;
        sources.push_back({cp1252::ToUtf8(entry.GetString()), source.GetString(), stored});
    }

    auto write = [&sources, &archivePath, &out, &files](CWorkerProgress* progress) {
        platform::ZipCallbacks callbacks;
        if (progress) {
            callbacks.progress = [progress](double done) {
                return progress->Report(uint64_t(done * 1000), 1000);
            };
            callbacks.entryStarted = [progress](const std::string& entry) {
                progress->SetItem(GetFileNamePart(cp1252::FromUtf8(entry).c_str()));
            };
        }
        platform::ZipWriteReport report =
            platform::WriteZipArchive(archivePath.GetString(), sources, kCompressionLevel, callbacks);
        for (const platform::ZipSkippedFile& skipped : report.skipped) {
            // a copy stands for its record file
            CString name = GetFileNamePart(skipped.path.c_str());
            CString shown = skipped.path.c_str();
            for (INT_PTR i = 0; i < files.GetSize(); ++i)
                if (GetFileNamePart(files[i]) == name) shown = files[i];
            out.leftOut.push_back({shown, skipped.reason});
        }
        out.cancelled = report.status == platform::ZipStatus::Cancelled;
        out.written = report.status == platform::ZipStatus::Ok;
        if (!out.written && !out.cancelled) // the archive's name, and why on the next line
            out.error = archivePath + ":\n" +
                        (report.error.empty() ? ErrorText(ERROR_GEN_FAILURE) : CString(report.error.c_str()));
        return out.written ? 1 : 0;
    };
    if (parent) {
        ZipProgressDlg dlg(parent, false, [&write](CWorkerProgress& progress) { return write(&progress); });
        dlg.DoModal();
    } else {
        write(nullptr);
    }
    return out.written;
}

namespace {

// Whether one of the restore's moves replaces a file of the list that holds bytes (in any case: a
// move replaces a live file whose name differs only in case, restorestage.h); a FIFO or a device
// node in a file's place holds nothing to keep.
bool ReplacesAny(const RestoreStage& restore, const std::vector<LeftOutFile>& files) {
    for (const auto& move : restore.moves)
        for (const LeftOutFile& file : files)
            if (move.second.CompareNoCase(file.path) == 0 && !platform::IsSpecialFile(file.path.str()))
                return true;
    return false;
}

} // namespace

CString CreateAutoBackup(BackupOutcome* outcome, const RestoreStage* restore) {
    BackupOutcome local;
    BackupOutcome& out = outcome ? *outcome : local;
    out = BackupOutcome();
    // Every way this fails says why (the restore shows it and stops).
    const CString folder = GetBackupFilePath("");
    const bool made = platform::CreateFolders(folder.GetString());
    const CString path = made ? MakeUniquePath(GetBackupFilePath("AutoBackup.zip")) : CString();
    if (path.IsEmpty()) {
        out.error = FormatTextOr(
            kNoBackupFolderText, "Die automatische Sicherung konnte im Ordner %s nicht angelegt werden: %s",
            folder.GetString(), ErrorText(made ? DWORD(ERROR_FILE_EXISTS) : ::GetLastError()).GetString());
        return "";
    }
    CMyStringArray files;
    if (!CollectBackupFiles(files, &out.error)) return "";
    if (files.GetSize() == 0) return path; // nothing to lose: an empty folder needs no backup
    // The journals that the restore's moves put aside with their record files (restorestage.h,
    // invariant 11), kept as they are.
    for (size_t i = 0; restore && i < restore->moves.size(); ++i)
        if (const CString& live = restore->moves[i].second;
            IsStoreJournal(GetFileNamePart(live)) && FileExists(live))
            files.Add(live);
    if (!CreateBackupZip(files, path, false, nullptr, &out, restore != nullptr)) return "";
    if (!out.leftOut.empty() && (!restore || ReplacesAny(*restore, out.leftOut))) return "";
    return path;
}

CString AskBackupFileName() {
    CString description, filter, path = "*.zip", name;
    LoadText(description, IDS_BACKUP_FILTER);
    filter.Format("%s (*.zip)|*.zip||", description.GetString());
    return OpenFileDialog(filter, path, name) ? path : CString();
}

bool IsOwnBackup(const CUniValueMap& info) {
    const ProductInfo& product = GetProductInfo();
    int programId = info.Has("prgid") ? info.GetInt("prgid") : 0;
    int version = info.Has("version") ? info.GetInt("version") : 0;
    return programId == product.programId && version / 100 == product.version / 100;
}

namespace {

void ParseBackupInfo(const std::string& text, CUniValueMap& info) {
    CString all(text.c_str());
    all.Remove('\r');
    int start = 0;
    while (start <= all.GetLength()) {
        int end = all.Find('\n', start);
        if (end < 0) end = all.GetLength();
        CString line = all.Mid(start, end - start);
        int eq = line.Find('=');
        if (eq >= 0 && line.Find('=', eq + 1) < 0) info.SetString(line.Left(eq), line.Mid(eq + 1));
        start = end + 1;
    }
}

// The live file of a file staged at `relative` below a restore's staging folder: only what
// ExtractBackupToStage stages, else "".
CString RestoredLivePlace(const CString& relative) {
    if (CString journal = RestoreStage::JournalPlace(relative, RestoredLivePlace); !journal.IsEmpty())
        return journal;
    const BackupEntryPlace place = BackupEntryTarget(cp1252::ToUtf8(relative.GetString()));
    if (!IsPlaced(place)) return CString();
    const auto [staged, live] = StagedAndLive("", place);
    return staged == "/" + relative ? live : CString();
}

// Why the archive `archive` did not open, in words that name it: a link only the data folder
// refuses, any other entry that is no regular file by what it is (the user may have picked it
// anywhere), else that it is no ZIP archive.
CString ArchiveRefusalText(const CString& archive, DWORD why) {
    const char* name = archive.GetString();
    switch (why) {
    case ERROR_STOPPED_ON_SYMLINK:
        return FormatTextOr(kArchiveLinkText, "Die Sicherungsdatei %s wurde nicht gelesen: %s", name,
                            ErrorText(why).GetString());
    case ERROR_ENTRY_IS_FIFO:
        return FormatTextOr(
            kArchiveFifoText,
            "Die Sicherungsdatei %s ist keine gew\xF6hnliche Datei, sondern eine benannte Pipe "
            "(FIFO).",
            name);
    case ERROR_ENTRY_IS_DEVICE:
        return FormatTextOr(
            kArchiveDeviceText,
            "Die Sicherungsdatei %s ist keine gew\xF6hnliche Datei, sondern eine Ger\xE4tedatei.", name);
    case ERROR_ENTRY_IS_SOCKET:
        return FormatTextOr(kArchiveSocketText,
                            "Die Sicherungsdatei %s ist keine gew\xF6hnliche Datei, sondern ein Socket.",
                            name);
    case ERROR_ENTRY_IS_FOLDER:
        return FormatTextOr(kArchiveFolderText, "Die Sicherungsdatei %s ist keine Datei, sondern ein Ordner.",
                            name);
    default:
        return FormatTextOr(kNoZipText, "Die Datei ist kein lesbares ZIP-Archiv.");
    }
}

} // namespace

bool ReadBackupInfo(const char* archive, CUniValueMap& info) {
    platform::ZipReader reader;
    if (!reader.Open(archive)) return false;
    int64_t index = reader.Find(kBackupInfoName);
    std::string text;
    if (index < 0 || !reader.ReadEntry(uint64_t(index), kMaxInfoBytes, &text)) return false;
    ParseBackupInfo(text, info);
    return true;
}

bool ReadBackupInfoFile(const CString& path, CUniValueMap& info) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) || file.GetLength() > kMaxInfoBytes)
        return false;
    std::string text(size_t(file.GetLength()), '\0');
    try {
        text.resize(file.Read(text.data(), UINT(text.size())));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    ParseBackupInfo(text, info);
    return true;
}

bool ExtractBackupToStage(const CString& archive, RestoreStage& stage, CString& error,
                          CWorkerProgress* progress) {
    stage.Discard();
    platform::ZipReader reader;
    if (!reader.Open(archive.GetString())) {
        error = ArchiveRefusalText(archive, GetLastError());
        return false;
    }
    struct Planned {
        uint64_t index;
        uint64_t size;
        BackupEntryPlace place;
        CString shown;
    };
    std::vector<Planned> plan;
    std::set<CString> targets;
    uint64_t total = 0;
    for (const platform::ZipEntryInfo& e : reader.Entries()) {
        BackupEntryPlace place = BackupEntryTarget(e.name);
        CString shown = Shown(e.name);
        if (place.kind == BackupEntryPlace::Refused ||
            (place.kind != BackupEntryPlace::Skipped &&
             (e.kind != platform::ZipEntryInfo::File || e.encrypted))) {
            error =
                FormatTextOr(kRefusedEntryText, "Unzul\xE4ssiger Eintrag im Archiv: %s", shown.GetString());
            return false;
        }
        if (place.kind == BackupEntryPlace::Skipped) continue;
        const Judged judged = JudgeEntry(reader, e, place, error);
        if (judged == Judged::Refuse) return false;
        if (judged == Judged::LeaveOut) continue;
        // Names that differ only in case are two files here, as the backup packed them.
        const CString key = StagedAndLive("", place).first;
        if (!targets.insert(key).second) {
            error = FormatTextOr(kDoubleEntryText, "Doppelter Eintrag im Archiv: %s", shown.GetString());
            return false;
        }
        total += e.size;
        plan.push_back({e.index, e.size, place, shown});
    }
    if (plan.empty()) {
        error = FormatTextOr(kNoDataText, "Das Archiv enth\xE4lt keine Daten.");
        return false;
    }
    uint64_t free = platform::FreeBytes(GetBaseFolder().GetString());
    if (total > free || free - total < kSpaceMargin) {
        error =
            FormatTextOr(kNoSpaceText, "Nicht genug freier Speicherplatz: %llu MB ben\xF6tigt, %llu MB frei.",
                         (unsigned long long)(total >> 20), (unsigned long long)(free >> 20));
        return false;
    }
    CString base = GetBaseFolder();
    stage.folder = platform::MakePrivateFolder(base.GetString(), ".restore-").c_str();
    if (stage.folder.IsEmpty() || !platform::CreateFolders((stage.folder + "/daten").GetString()) ||
        !platform::CreateFolders((stage.folder + "/pdf").GetString())) {
        error = LastErrorText();
        stage.Discard();
        return false;
    }
    uint64_t before = 0;
    for (const Planned& p : plan) {
        const auto [staged, live] = StagedAndLive(stage.folder, p.place);
        if (progress)
            progress->SetItem(p.place.kind == BackupEntryPlace::Info ? CString(kBackupInfoName)
                                                                     : p.place.name);
        std::string why;
        platform::ZipStatus status = reader.ExtractEntry(
            p.index, staged.GetString(),
            [progress, before, total](uint64_t written) {
                return !progress || progress->Report(before + written, total);
            },
            &why);
        if (status != platform::ZipStatus::Ok) {
            if (status == platform::ZipStatus::Cancelled || (progress && progress->IsCancelled()))
                LoadText(error, IDS_RESTORE_CANCELLED);
            else
                error =
                    FormatTextOr(kNotExtractedText, "Die Datei %s im Archiv liess sich nicht entpacken: %s",
                                 p.shown.GetString(), why.c_str());
            stage.Discard();
            return false;
        }
        before += p.size;
        stage.moves.emplace_back(staged, live);
        if (progress && progress->IsCancelled()) {
            LoadText(error, IDS_RESTORE_CANCELLED);
            stage.Discard();
            return false;
        }
    }
    if (!CheckStagedStores(stage, error)) {
        stage.Discard();
        return false;
    }
    if (!stage.StageJournals()) {
        error = LastErrorText();
        stage.Discard();
        return false;
    }
    return true;
}

bool MoveStagedFiles(RestoreStage& stage, CString& error) {
    platform::CreateFolders(GetDataFilePath("").GetString());
    platform::CreateFolders(GetPdfFolderPath("").GetString());
    // The stores reopen their files by name at their next use (after the restart).
    GetMainStore().ReleaseFile();
    GetMailStore().ReleaseFile();
    return stage.MoveIntoPlace(error);
}

std::vector<RestoreNotice> FinishInterruptedRestore() {
    CString base = GetBaseFolder();
    std::vector<RestoreStage::Outcome> outcomes;
    for (uint32_t tries = 0; tries < kFinishTries && RestoreStage::AnyLeft(base); ++tries) {
        if (HoldDataFolderAlone()) {
            outcomes = RestoreStage::FinishInterrupted(base, {RestoredLivePlace, TakeOverLivePlace});
            ReleaseProgramPresence();
            break;
        }
        StoreSleep(kFinishRetryMs);
    }
    // The restored information file is the archive's until the next backup writes its own.
    const CString info = GetBasePath(kBackupInfoName);
    std::vector<RestoreNotice> notices;
    for (const RestoreStage::Outcome& outcome : outcomes) {
        CUniValueMap read;
        const bool dated = outcome.kind == RestoreStage::Outcome::Finished && !outcome.takeOver &&
                           std::any_of(outcome.moves.begin(), outcome.moves.end(),
                                       [&info](const auto& move) { return move.second == info; }) &&
                           ReadBackupInfoFile(info, read) && !read.GetString("created", "").IsEmpty();
        notices.emplace_back(outcome, dated ? read : CUniValueMap());
        GetMainStore().LogLines({notices.back().LogLine()});
    }
    return notices;
}

bool RestoreBackupZipStaged(const char* archive, CWnd* parent, RestoreStage& stage, CString& error) {
    CString path = archive;
    error.Empty();
    if (!parent) return ExtractBackupToStage(path, stage, error, nullptr);
    ZipProgressDlg dlg(parent, true, [&](CWorkerProgress& progress) {
        return ExtractBackupToStage(path, stage, error, &progress) ? 1 : 0;
    });
    bool extracted = dlg.DoModal() == IDOK;
    if (!extracted) {
        stage.Discard();
        if (error.IsEmpty()) LoadText(error, IDS_RESTORE_CANCELLED);
    }
    return extracted;
}

bool RestoreBackupZip(const char* archive, CWnd* parent, CString* error) {
    RestoreStage stage;
    CString why;
    bool ok = RestoreBackupZipStaged(archive, parent, stage, why) && MoveStagedFiles(stage, why);
    if (error) *error = why;
    return ok;
}
