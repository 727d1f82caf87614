#include "platform/zip/ziparchive.h"

#include "platform/sys/datafolder.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kChunk = size_t(256) * 1024;

// One source file, read by the archive when it writes the entry (libzip pulls the bytes at
// zip_close). Reads stop at the size listed, so a file that grows meanwhile gives a whole
// entry of its listed size.
struct FileSource {
    std::string fsPath;
    std::string entry;
    uint64_t size = 0;
    time_t mtime = 0;
    uint64_t read = 0;
    int fd = -1;
    const ZipCallbacks* callbacks = nullptr;
    bool* stopped = nullptr;
    zip_error_t error;
};

// Opens a source file for reading without ever waiting on it: a named pipe or a device is let go
// again at once. The descriptor (of a regular file), or -1 with errno set and the error code in
// `reason` (ERROR_BAD_FILE_TYPE for no regular file).
int OpenRegularFile(const std::string& fsPath, struct stat& st, DWORD& reason) {
    const int fd = DataFolder::OpenFile(fsPath, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        reason = ErrnoToWinError(errno);
        return -1;
    }
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int error = stated ? EINVAL : errno;
        reason = stated ? DWORD(ERROR_BAD_FILE_TYPE) : ErrnoToWinError(error);
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

zip_int64_t SourceCallback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<FileSource*>(user);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        struct stat st {};
        DWORD reason = 0;
        s->fd = OpenRegularFile(s->fsPath, st, reason);
        if (s->fd < 0) {
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        s->read = 0;
        if (s->callbacks->entryStarted) s->callbacks->entryStarted(s->entry);
        return 0;
    }
    case ZIP_SOURCE_READ: {
        if (*s->stopped) {
            zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        uint64_t left = s->size - s->read;
        size_t want = size_t(std::min<uint64_t>(left, length));
        if (want == 0) return 0;
        ssize_t got;
        do got = ::read(s->fd, data, want);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        s->read += uint64_t(got);
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->fd >= 0) ::close(s->fd);
        s->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = s->size;
        st->mtime = s->mtime;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        if (s->fd >= 0) ::close(s->fd);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Whether deflating the file is worth its time: a sample from its middle (where a document's
// compressed streams lie, past its plain header) is deflated as a probe; data that does not
// shrink by at least 3 % is stored.
bool WorthDeflating(int fd, uint64_t size) {
    constexpr size_t kProbe = 4096;
    if (size < 2 * kProbe) return true;
    unsigned char sample[kProbe];
    ssize_t got = ::pread(fd, sample, kProbe, off_t(size / 2));
    if (got != ssize_t(kProbe)) return true;
    unsigned char packed[kProbe + kProbe / 8 + 64];
    uLongf packedSize = sizeof packed;
    if (compress2(packed, &packedSize, sample, kProbe, 1) != Z_OK) return true;
    return packedSize < kProbe * 97 / 100;
}

struct WriteState {
    const ZipCallbacks* callbacks = nullptr;
    bool stopped = false;
};

void OnProgress(zip_t*, double done, void* user) {
    auto* state = static_cast<WriteState*>(user);
    if (state->callbacks->progress && !state->callbacks->progress(done)) state->stopped = true;
}

int OnCancel(zip_t*, void* user) {
    return static_cast<WriteState*>(user)->stopped ? 1 : 0;
}

ZipEntryInfo::Kind KindOf(zip_t* zip, zip_uint64_t index, const std::string& name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        mode_t mode = mode_t(attributes >> 16);
        if (S_ISLNK(mode)) return ZipEntryInfo::Link;
        if (S_ISDIR(mode)) return ZipEntryInfo::Folder;
        if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return ZipEntryInfo::Other;
    }
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return ZipEntryInfo::Folder;
    return ZipEntryInfo::File;
}

} // namespace

ZipWriteReport WriteZipArchive(const std::string& archive, const std::vector<ZipSourceFile>& files, int level,
                               const ZipCallbacks& callbacks) {
    ZipWriteReport report;
    int openError = 0;
    // libzip makes its temporary file and renames it by path: the archive's folder is opened
    // first (through the data folder below it) and named by its descriptor, so that neither a
    // link on the way nor a folder swapped meanwhile leads the archive elsewhere.
    DataFolder::Place place;
    // An archive's name that something else than a file holds (a FIFO there would hold libzip's
    // open for ever) is refused as every open below the data folder refuses it (where the user's
    // own links lead elsewhere, the name is taken as they lead).
    struct stat there {};
    if (!place.Reach(ToFsPath(archive)) ||
        (::fstatat(place.Folder(), place.Name(), &there,
                   place.Folder() == AT_FDCWD ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
         (errno = DataFolder::RefusalOf(there.st_mode, false)) != 0)) {
        report.status = ZipStatus::CreateFailed;
        report.error = ErrnoText(errno);
        return report;
    }
    const std::string target = place.Folder() == AT_FDCWD
                                   ? std::string(place.Name())
                                   : "/proc/self/fd/" + std::to_string(place.Folder()) + "/" + place.Name();
    zip_t* zip = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, openError);
        report.status = ZipStatus::CreateFailed;
        report.error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return report;
    }
    WriteState state;
    state.callbacks = &callbacks;
    for (const ZipSourceFile& file : files) {
        auto* s = new FileSource;
        s->fsPath = ToFsPath(file.path);
        s->entry = file.entry;
        s->callbacks = &callbacks;
        s->stopped = &state.stopped;
        zip_error_init(&s->error);
        struct stat st {};
        DWORD reason = 0;
        int probe = OpenRegularFile(s->fsPath, st, reason);
        bool readable = probe >= 0;
        bool deflate = level > 0 && !file.stored && readable && WorthDeflating(probe, uint64_t(st.st_size));
        if (probe >= 0) ::close(probe);
        if (!readable) {
            report.skipped.push_back({file.path, reason});
            zip_error_fini(&s->error);
            delete s;
            continue;
        }
        s->size = uint64_t(st.st_size);
        s->mtime = st.st_mtime;
        zip_error_t e;
        zip_error_init(&e);
        zip_source_t* source = zip_source_function_create(SourceCallback, s, &e);
        zip_error_fini(&e);
        if (!source) {
            zip_error_fini(&s->error);
            delete s;
            report.status = ZipStatus::CreateFailed;
            break;
        }
        zip_int64_t index =
            zip_file_add(zip, file.entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            if (zip_error_code_zip(zip_get_error(zip)) == ZIP_ER_INVAL) { // a name it cannot hold
                zip_error_clear(zip);
                report.skipped.push_back({file.path, ERROR_INVALID_NAME});
                continue;
            }
            report.error = zip_strerror(zip);
            report.status = ZipStatus::CreateFailed;
            break;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 zip_uint32_t(deflate ? level : 0));
    }
    if (report.status != ZipStatus::Ok) {
        zip_discard(zip);
        return report;
    }
    zip_register_progress_callback_with_state(zip, 0.002, OnProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(zip, OnCancel, nullptr, &state);
    if (zip_close(zip) != 0) {
        report.status = state.stopped ? ZipStatus::Cancelled : ZipStatus::WriteFailed;
        report.error = zip_strerror(zip);
        zip_discard(zip); // libzip has removed its temporary file; the old archive stays
        return report;
    }
    if (state.stopped) report.status = ZipStatus::Cancelled; // stopped after the last byte: kept
    return report;
}

ZipReader::~ZipReader() {
    Close();
}

bool ZipReader::Open(const std::string& archive) {
    Close();
    int error = 0;
    // Opened through the data folder when the archive lies below it (never through a link), and
    // only as a regular file anywhere (a FIFO picked as the archive would hold the open for ever).
    int fd = DataFolder::OpenRegularFile(ToFsPath(archive), O_RDONLY);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    zip_t* zip = zip_fdopen(fd, ZIP_CHECKCONS, &error);
    if (!zip) {
        ::close(fd);
        SetLastError(ERROR_FILE_CORRUPT);
        return false;
    }
    m_zip = zip;
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !st.name) continue;
        ZipEntryInfo info;
        info.index = zip_uint64_t(i);
        info.name = st.name;
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.kind = KindOf(zip, zip_uint64_t(i), info.name);
        info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        m_entries.push_back(std::move(info));
    }
    return true;
}

void ZipReader::Close() {
    if (m_zip) zip_discard(static_cast<zip_t*>(m_zip));
    m_zip = nullptr;
    m_entries.clear();
}

const ZipEntryInfo* ZipReader::EntryAt(uint64_t index) const {
    // Entries are listed in index order; one that could not be listed shifts the rest.
    if (index < m_entries.size() && m_entries[index].index == index) return &m_entries[index];
    for (const ZipEntryInfo& e : m_entries)
        if (e.index == index) return &e;
    return nullptr;
}

int64_t ZipReader::Find(const std::string& name) const {
    for (const ZipEntryInfo& e : m_entries)
        if (e.name == name) return int64_t(e.index);
    return -1;
}

bool ZipReader::ReadEntry(uint64_t index, size_t maxBytes, std::string* out) {
    out->clear();
    const ZipEntryInfo* info = EntryAt(index);
    if (!m_zip || !info || info->encrypted || info->kind != ZipEntryInfo::File || info->size > maxBytes)
        return false;
    zip_file_t* file = zip_fopen_index(static_cast<zip_t*>(m_zip), index, 0);
    if (!file) return false;
    std::string text(size_t(info->size), '\0');
    zip_int64_t got = text.empty() ? 0 : zip_fread(file, text.data(), text.size());
    char extra = 0;
    bool ok = got == zip_int64_t(text.size()) && zip_fread(file, &extra, 1) == 0;
    ok = zip_fclose(file) == 0 && ok;
    if (ok) *out = std::move(text);
    return ok;
}

bool ZipReader::ReadEntryStart(uint64_t index, size_t count, std::string* out) {
    out->clear();
    const ZipEntryInfo* info = EntryAt(index);
    if (!m_zip || !info || info->encrypted || info->kind != ZipEntryInfo::File) return false;
    zip_file_t* file = zip_fopen_index(static_cast<zip_t*>(m_zip), index, 0);
    if (!file) return false;
    std::string bytes(size_t(std::min<uint64_t>(count, info->size)), '\0');
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file); // the rest is not read: no checksum to compare
    if (got != zip_int64_t(bytes.size())) return false;
    *out = std::move(bytes);
    return true;
}

ZipStatus ZipReader::ExtractEntry(uint64_t index, const std::string& path,
                                  const std::function<bool(uint64_t)>& onBytes, std::string* error) {
    const ZipEntryInfo* info = EntryAt(index);
    if (!m_zip || !info || info->encrypted || info->kind != ZipEntryInfo::File) return ZipStatus::Damaged;
    // The caller names a new file in a folder it made: no case lookup (whose folder index would
    // be rebuilt for every file the extraction adds).
    std::string fsPath = FsPathOfResolved(path);
    int fd = DataFolder::OpenFile(fsPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (error) *error = ErrnoText(errno);
        return ZipStatus::WriteFailed;
    }
    ZipStatus status = ZipStatus::Ok;
    zip_file_t* file = zip_fopen_index(static_cast<zip_t*>(m_zip), index, 0);
    if (!file) {
        status = ZipStatus::Damaged;
        if (error) *error = zip_strerror(static_cast<zip_t*>(m_zip));
    }
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    uint64_t written = 0;
    while (status == ZipStatus::Ok) {
        // One byte past the claimed size is asked for, so that a longer entry is caught.
        size_t want = size_t(std::min<uint64_t>(kChunk, info->size - written + 1));
        zip_int64_t got = zip_fread(file, buffer.get(), want);
        if (got < 0) {
            status = ZipStatus::Damaged;
            if (error) *error = zip_file_strerror(file);
            break;
        }
        if (got == 0) break;
        if (written + uint64_t(got) > info->size) {
            status = ZipStatus::Damaged;
            if (error) *error = "entry longer than stated";
            break;
        }
        for (zip_int64_t off = 0; off < got;) {
            ssize_t n = ::write(fd, buffer.get() + off, size_t(got - off));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                status = ZipStatus::WriteFailed;
                if (error) *error = std::strerror(n < 0 ? errno : ENOSPC);
                break;
            }
            off += n;
        }
        written += uint64_t(got);
        if (status == ZipStatus::Ok && onBytes && !onBytes(written)) status = ZipStatus::Cancelled;
    }
    if (status == ZipStatus::Ok && written != info->size) {
        status = ZipStatus::Damaged;
        if (error) *error = "entry shorter than stated";
    }
    if (file && zip_fclose(file) != 0 && status == ZipStatus::Ok) status = ZipStatus::Damaged;
    if (::close(fd) != 0 && status == ZipStatus::Ok) {
        status = ZipStatus::WriteFailed;
        if (error) *error = std::strerror(errno);
    }
    if (status != ZipStatus::Ok) DataFolder::Unlink(fsPath);
    return status;
}

} // namespace platform
