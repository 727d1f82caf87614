#include "platform/sys/privateprofile.h"

#include "platform/sys/codepage.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/filelock.h"
#include "platform/sys/filepath.h"
#include "platform/sys/inidocument.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

struct Signature {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeSec = 0;
    long mtimeNsec = 0;
    bool operator==(const Signature&) const = default;
};

Signature SignatureOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// How a file's bytes hold its text. A write gives the file back in the form it came in.
enum class TextForm { Ansi, Utf8, Utf16 };

// A parsed file with the form of its bytes. exact: the text converts back into the same bytes
// (it holds no character that the program's code page lacks), so the file may be rewritten.
struct ParsedFile {
    IniDocument doc;
    TextForm form = TextForm::Ansi;
    bool exact = true;
};

using DocPtr = std::shared_ptr<const ParsedFile>;

struct CacheEntry {
    Signature signature;
    DocPtr doc;
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, CacheEntry> g_cache;
std::atomic<uint64_t> g_parseCount{0};

// The name on disk: everything below works on it (cache key, lock, temporary file).
std::string ResolvePath(const std::string& path) {
    return ToFsPath(path);
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool ReadAll(int fd, size_t size, std::string& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out.data() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break; // shrank meanwhile (another program edited it in place)
        done += size_t(n);
    }
    out.resize(done);
    return true;
}

// The bytes of a text in the given form, byte-order mark first.
std::string EncodeText(const std::string& ansi, TextForm form) {
    if (form == TextForm::Utf8) return "\xEF\xBB\xBF" + cp1252::ToUtf8(ansi);
    if (form == TextForm::Ansi) return ansi;
    std::u16string wide = cp1252::ToUtf16(ansi);
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + wide.size() * 2);
    for (char16_t c : wide) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// Parses the bytes as the text their byte-order mark names (UTF-16LE, UTF-8; none: ANSI).
ParsedFile ParseFile(const std::string& bytes) {
    ParsedFile file;
    std::string text;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        file.form = TextForm::Utf16;
        std::u16string wide;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        text = cp1252::FromUtf16(wide);
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        file.form = TextForm::Utf8;
        text = cp1252::FromUtf8(std::string_view(bytes).substr(3));
    } else {
        file.doc = IniDocument::Parse(bytes);
        return file;
    }
    file.exact = EncodeText(text, file.form) == bytes;
    file.doc = IniDocument::Parse(text);
    return file;
}

bool IsTextCharacter(char32_t c) {
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A;
}

// The parsed content of the open file: from the cache when its signature is unchanged.
DocPtr DocumentOf(const std::string& path, int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return nullptr;
    Signature signature = SignatureOf(st);
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.signature == signature) return it->second.doc;
    }
    if (size_t(st.st_size) > kMaxIniFileSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::string bytes;
    if (!ReadAll(fd, size_t(st.st_size), bytes)) return nullptr;
    auto doc = std::make_shared<const ParsedFile>(ParseFile(bytes));
    ++g_parseCount;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache[path] = {signature, doc};
    return doc;
}

DocPtr LoadForReading(const std::string& rawPath) {
    std::string path = ResolvePath(rawPath);
    Fd fd(DataFolder::OpenFile(path, O_RDONLY));
    if (fd.get() < 0) return nullptr;
    return DocumentOf(path, fd.get());
}

// Opens the file and takes the write lock on the file that the path names now. Each writer
// replaces the file, so a waiter may find that its lock is on a file no longer named: it tries
// again on the new one. A copy writing many keys in a row wins that race again and again, so
// the waiter gives up only when the file has been replaced for a long time, not after a count.
bool LockCurrentFile(const std::string& path, bool create, Fd& fd) {
    constexpr auto kPatience = std::chrono::seconds(30);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        fd.reset(DataFolder::OpenFile(path, O_RDWR | (create ? O_CREAT : 0), 0666));
        if (fd.get() < 0) return false;
        if (!LockFileRange(fd.get(), FileLockKind::Exclusive, 0, 0, true)) return false;
        struct stat locked, named;
        if (::fstat(fd.get(), &locked) != 0) return false;
        if (DataFolder::Stat(path, named) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino)
            return true;
        // Another copy replaced the file while we waited: lock the new one.
    }
    errno = EBUSY;
    return false;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes temporary files that a writer killed mid-way left beside path. Called under the
// write lock: every live writer holds that lock while its temporary file exists, so any such
// file found now belongs to a writer that is gone.
void RemoveStaleTemporaries(const std::string& path) {
    std::string folder = FolderOf(path);
    std::string prefix =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".tmp-";
    int fd = DataFolder::OpenFolder(folder);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

// Writes the bytes as the file path, with the old file's permission bits, and notes what
// was written.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, Signature& written) {
    WholeFileWrite file;
    struct stat st;
    if (!file.Begin(path) || !file.Write(bytes) || ::fchmod(file.Descriptor(), mode & 07777) != 0 ||
        ::fstat(file.Descriptor(), &st) != 0 || !file.Commit())
        return false;
    written = SignatureOf(st);
    return true;
}

bool HasAny(const char* text, const char* chars) {
    return std::strpbrk(text, chars) != nullptr;
}

bool Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

bool Fail() {
    if (errno)
        SetLastErrorFromErrno();
    else
        SetLastError(ERROR_WRITE_FAULT);
    return false;
}

} // namespace

bool ProfileRead(const std::string& path, const std::string& section, const std::string& key,
                 std::string& value) {
    DocPtr doc = LoadForReading(path);
    const std::string* found = doc ? doc->doc.Find(section, key) : nullptr;
    if (!found) return false;
    value = *found;
    return true;
}

std::string ProfileValue(const std::string& path, const char* section, const char* key,
                         const char* defaultValue) {
    std::string value;
    if (section && key && ProfileRead(path, section, key, value)) return value;
    value = defaultValue ? defaultValue : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

std::vector<std::string> ProfileKeyNames(const std::string& path, const std::string& section) {
    DocPtr doc = LoadForReading(path);
    return doc ? doc->doc.KeyNames(section) : std::vector<std::string>();
}

std::vector<std::string> ProfileSectionLines(const std::string& path, const std::string& section) {
    DocPtr doc = LoadForReading(path);
    return doc ? doc->doc.SectionLines(section) : std::vector<std::string>();
}

std::vector<std::string> ProfileSectionNames(const std::string& path) {
    DocPtr doc = LoadForReading(path);
    return doc ? doc->doc.SectionNames() : std::vector<std::string>();
}

bool ProfileWrite(const std::string& rawPath, const char* section, const char* key, const char* value) {
    if (!section || HasAny(section, "]\r\n")) return Refuse();
    if (key && (HasAny(key, "=\r\n") || key[std::strspn(key, " \t")] == '[')) return Refuse();
    std::string clean = value ? value : "";
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';

    std::string path = ResolvePath(rawPath);
    bool deleting = !key || !value;
    Fd fd;
    errno = 0;
    if (!LockCurrentFile(path, !deleting, fd)) {
        if (deleting && errno == ENOENT) return true; // nothing to delete
        return Fail();
    }
    DocPtr current = DocumentOf(path, fd.get());
    if (!current) return Fail();
    ParsedFile file = *current;
    IniDocument& doc = file.doc;
    bool changed = !key     ? doc.DeleteSection(section)
                   : !value ? doc.DeleteKey(section, key)
                            : doc.Set(section, key, clean);
    if (!changed) return true;
    // Written back in another form or with characters lost, the file would no longer be
    // what its other readers and editors expect.
    if (!file.exact) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }

    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return Fail();
    Signature written;
    std::string bytes = EncodeText(doc.Serialize(), file.form);
    if (bytes.size() > kMaxIniFileSize) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    RemoveStaleTemporaries(path);
    if (!ReplaceFile(path, bytes, st.st_mode, written)) return Fail();
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache[path] = {written, std::make_shared<const ParsedFile>(std::move(file))};
    return true; // closing fd releases the lock
}

uint64_t ProfileParseCount() {
    return g_parseCount.load();
}

bool IsProfileText(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        if (bytes.size() % 2 != 0) return false;
        for (size_t i = 2; i < bytes.size(); i += 2)
            if (!IsTextCharacter(char32_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8))) return false;
        return true;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    for (char c : bytes)
        if (!IsTextCharacter(uint8_t(c))) return false;
    return true;
}

} // namespace platform

namespace {

// Copies text into the caller's buffer the Windows way: cut to size - 1 and terminated.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return DWORD(n);
}

// A list of NUL-terminated names ending in a second NUL; cut lists keep their double NUL.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& item : items) all += item + '\0';
    if (all.size() + 1 > size) {
        all.resize(size - 2);
        all += '\0';
        std::memcpy(buffer, all.data(), all.size());
        buffer[size - 1] = '\0';
        return size - 2;
    }
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    return all.empty() ? 0 : DWORD(all.size());
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
    std::string path = fileName ? fileName : "";
    if (!section) return CopyList(platform::ProfileSectionNames(path), buffer, size);
    if (!key) return CopyList(platform::ProfileKeyNames(path, section), buffer, size);
    return CopyOut(platform::ProfileValue(path, section, key, defaultValue), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    std::string value;
    if (!section || !key || !platform::ProfileRead(fileName ? fileName : "", section, key, value))
        return UINT(defaultValue);
    return UINT(std::strtol(value.c_str(), nullptr, 10));
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!section) return CopyList({}, buffer, size);
    return CopyList(platform::ProfileSectionLines(fileName ? fileName : "", section), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    return platform::ProfileWrite(fileName ? fileName : "", section, key, value) ? TRUE : FALSE;
}
