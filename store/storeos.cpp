/*
 * Fills the default StoreOs table with functions over CFile, and keeps the table in force and the
 * error sink in two atomic pointers. A handle is a CFile passed as void*, alive from the open call
 * until OsClose deletes it. Reads, writes, syncs, sizes and unlocks run through Guard, which turns
 * an exception into false plus the thread's last error; lock tries and queries hand back CFile's
 * own answer.
 */
#include "store/storeos.h"

#include "core/fileerrorbox.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

CFile* AsFile(void* file) {
    return static_cast<CFile*>(file);
}

// Runs a file call and turns its exception into a false result with the last error set.
template <class F> bool Guard(F&& call) {
    try {
        call();
        return true;
    } catch (CFileException* e) {
        // CFileException derives from CException, so its handler must stand first or the system's
        // error code would be lost. The code is read before Delete frees the exception.
        SetLastError(DWORD(e->m_lOsError));
        e->Delete();
        return false;
    } catch (CException* e) {
        SetLastError(ERROR_GEN_FAILURE);
        e->Delete();
        return false;
    }
}

// A file opened for reading only: writes are refused before they reach the system.
class ReadOnlyStoreFile : public CFile {};

bool IsReadOnly(void* file) {
    return dynamic_cast<ReadOnlyStoreFile*>(AsFile(file)) != nullptr;
}

bool RefuseWrite() {
    SetLastError(ERROR_WRITE_PROTECT);
    return false;
}

void* OsOpenReadOnly(const char* path) {
    auto* file = new ReadOnlyStoreFile;
    CFileException error;
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary | CFile::modeNoInherit,
                    &error)) {
        // Deleted before the last error is set, so that nothing the destructor calls can overwrite
        // the reason.
        delete file;
        SetLastError(DWORD(error.m_lOsError));
        return nullptr;
    }
    return file;
}

void* OsOpen(const char* path, bool create) {
    auto* file = new CFile;
    UINT flags = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary | CFile::modeNoInherit;
    // With modeNoTruncate a missing file is created but an existing one keeps its contents;
    // modeCreate alone would empty it.
    if (create) flags |= CFile::modeCreate | CFile::modeNoTruncate;
    CFileException error;
    if (!file->Open(path, flags, &error)) {
        delete file;
        SetLastError(DWORD(error.m_lOsError));
        return nullptr;
    }
    return file;
}

bool OsRead(void* file, uint64_t position, void* buffer, uint32_t count, uint32_t* got) {
    return Guard([&] { *got = AsFile(file)->ReadAt(position, buffer, count); });
}

bool OsWrite(void* file, uint64_t position, const void* buffer, uint32_t count) {
    if (IsReadOnly(file)) return RefuseWrite();
    return Guard([&] { AsFile(file)->WriteAt(position, buffer, count); });
}

bool OsSync(void* file) {
    return Guard([&] { AsFile(file)->FlushData(); });
}

bool OsSize(void* file, uint64_t* size) {
    return Guard([&] { *size = AsFile(file)->GetLength(); });
}

bool OsTruncate(void* file, uint64_t size) {
    if (IsReadOnly(file)) return RefuseWrite();
    return Guard([&] { AsFile(file)->SetLength(size); });
}

bool OsLock(void* file, uint64_t position, uint64_t count) {
    return AsFile(file)->TryLockRange(position, count);
}

bool OsUnlock(void* file, uint64_t position, uint64_t count) {
    return Guard([&] { AsFile(file)->UnlockRange(position, count); });
}

bool OsShare(void* file, uint64_t position, uint64_t count) {
    return AsFile(file)->ShareRange(position, count);
}

bool OsLockedElsewhere(void* file, uint64_t position, uint64_t count) {
    return AsFile(file)->IsRangeLockedElsewhere(position, count);
}

bool OsSeekData(void* file, uint64_t position, uint64_t* at) {
    ULONGLONG found = 0;
    if (!AsFile(file)->SeekData(position, found)) return false;
    *at = found;
    return true;
}

uint64_t OsSeekHole(void* file, uint64_t position) {
    return AsFile(file)->SeekHole(position);
}

void OsClose(void* file) {
    AsFile(file)->Abort();
    delete AsFile(file);
}

bool OsUnlinked(void* file) {
    return AsFile(file)->IsUnlinked();
}

// Entries go by position, in the order of StoreOs's members. lock, unlock, share and
// lockedElsewhere have the same signature, so swapping two of them would still compile.
const StoreOs kDefault = {OsOpen,         OsRead,  OsWrite,           OsSync,     OsSize,
                          OsTruncate,     OsLock,  OsUnlock,          OsClose,    OsUnlinked,
                          OsOpenReadOnly, OsShare, OsLockedElsewhere, OsSeekData, OsSeekHole};
std::atomic<const StoreOs*> g_os{&kDefault};

// The program's file-error box (which itself goes through the message-box sink of the UI).
void BoxSink(const CString& path, DWORD code) {
    SetLastError(code);
    ShowFileError(path);
}
std::atomic<StoreFileErrorSink> g_sink{BoxSink};

} // namespace

const StoreOs& DefaultStoreOs() {
    return kDefault;
}
const StoreOs& GetStoreOs() {
    return *g_os.load(std::memory_order_acquire);
}
void SetStoreOs(const StoreOs* os) {
    // Only the pointer is kept, so the table must outlive its use. Release here and acquire in
    // GetStoreOs make its contents visible to the thread that loads it.
    g_os.store(os ? os : &kDefault, std::memory_order_release);
}

uint32_t StoreTickCount() {
    using namespace std::chrono;
    // Wraps after 2^32 ms, about 49.7 days, so two times are compared by unsigned difference: from
    // 4294967290 to 10 is 16 ms. The steady clock does not jump when the system time is set.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void StoreSleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
thread_local uint32_t t_fileErrorsShown = 0;
}

uint32_t StoreFileErrorsShown() {
    return t_fileErrorsShown;
}

void ShowFileErrorUnlessShown(uint32_t shownBefore, const CString& path) {
    // A caller that noted 3 finds 4 if StoreShowFileError ran on this thread meanwhile, and shows
    // no second box.
    if (t_fileErrorsShown == shownBefore) ShowFileError(path);
}

void StoreShowFileError(const CString& path) {
    // Read first, before the sink's own calls can change it.
    DWORD code = GetLastError();
    ++t_fileErrorsShown;
    g_sink.load()(path, code);
}

void SetStoreFileErrorSink(StoreFileErrorSink sink) {
    g_sink.store(sink ? sink : BoxSink);
}
