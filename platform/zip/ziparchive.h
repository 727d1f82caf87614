// ZIP archives of many entries: written from files and read back entry by entry, both
// streaming (no entry is held in memory whole), with progress and cancel. Invariants:
// 1. Writing makes a new archive under a temporary name beside the target and gives it the
//    target's name only when every entry was written: a cancelled or failed write leaves an
//    old archive of that name as it was and no partial file behind.
// 2. A source file that cannot be opened when it is listed, that is no regular file (a named
//    pipe or a device is never waited on: it is opened without blocking and let go), or whose
//    entry name the archive cannot hold (a control byte other than a tab or a line end is no
//    UTF-8 name to it), is left out and named in the report with the reason as an error code; a
//    file that fails while it is read fails the whole write (never an archive that silently
//    lacks a file it claims).
// 3. Progress reports the share done (0..1) and may ask to stop by returning false; the entry
//    callback names each entry as its bytes start. Both run on the thread doing the work.
// 4. Reading never trusts the archive: the listed sizes are the archive's claims, the kind of
//    each entry (file, folder, link or other) comes from its attributes, an extraction stops
//    at the claimed size and fails on a checksum or length mismatch, and it writes only the
//    file it was given, created new (an existing file or link of that name is not followed).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ZipCallbacks {
    // Share done, 0..1; false stops the job (it then ends as Cancelled).
    std::function<bool(double done)> progress;
    // The entry whose bytes start now.
    std::function<void(const std::string& entry)> entryStarted;
};

enum class ZipStatus { Ok, Cancelled, CreateFailed, ReadFailed, WriteFailed, NotAnArchive, Damaged };

struct ZipSourceFile {
    std::string entry;   // the name inside the archive ("/" between folders)
    std::string path;    // the file, as a program path
    bool stored = false; // packed without compression, whatever the level
};

// A file left out of an archive (invariant 2).
struct ZipSkippedFile {
    std::string path;    // as a program path
    uint32_t reason = 0; // the error code (lasterror.h): why it could not be opened,
                         // ERROR_BAD_FILE_TYPE for no regular file, ERROR_INVALID_NAME for its name
};

struct ZipWriteReport {
    ZipStatus status = ZipStatus::Ok;
    std::vector<ZipSkippedFile> skipped;
    std::string error;                // the library's or the system's text on failure
};

// Writes the files into a new archive at the program path `archive` with deflate at `level`
// (1 fastest .. 9 smallest; 0 stores). A file whose sample from its middle does not shrink
// (a document of compressed streams) is stored instead. The folder of the archive must exist.
ZipWriteReport WriteZipArchive(const std::string& archive, const std::vector<ZipSourceFile>& files, int level,
                               const ZipCallbacks& callbacks);

struct ZipEntryInfo {
    enum Kind { File, Folder, Link, Other };
    uint64_t index = 0;
    std::string name; // as stored (raw bytes)
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    Kind kind = File;
    bool encrypted = false;
};

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False (last error set: the open's reason, or ERROR_FILE_CORRUPT) when the file is missing,
    // no regular file (DataFolder::OpenRegularFile) or no readable archive.
    bool Open(const std::string& archive);
    void Close();
    bool IsOpen() const { return m_zip != nullptr; }
    const std::vector<ZipEntryInfo>& Entries() const { return m_entries; }
    // The first entry of that exact name, or -1.
    int64_t Find(const std::string& name) const;
    // An unencrypted entry of at most maxBytes, whole and with its checksum checked.
    bool ReadEntry(uint64_t index, size_t maxBytes, std::string* out);
    // The first bytes of an unencrypted file entry (all of a shorter one), without its checksum
    // checked: what the entry claims to be, judged before it is extracted.
    bool ReadEntryStart(uint64_t index, size_t count, std::string* out);
    // Streams an unencrypted file entry into a new file at the program path `path` (which must
    // not exist; taken as it stands, without looking for another spelling of its folders); onBytes gets the
    // bytes written so far and may stop the job. On any failure the new file is removed.
    ZipStatus ExtractEntry(uint64_t index, const std::string& path,
                           const std::function<bool(uint64_t written)>& onBytes, std::string* error);

private:
    const ZipEntryInfo* EntryAt(uint64_t index) const;

    void* m_zip = nullptr;
    std::vector<ZipEntryInfo> m_entries;
};

} // namespace platform
