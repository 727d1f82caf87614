// Writes a file whole, so that a reader sees the old or the new file, never a torn one.
// Invariants:
// 1. The bytes go into a temporary file beside the target, "<name>.tmp-XXXXXX" with six
//    random characters, created exclusively: two writers (threads or program copies) of one
//    target never share a temporary file, and an existing entry is never opened.
// 2. Commit syncs the temporary file, gives it the target's name in one step (rename, or a
//    link when the target must not exist yet) and then syncs the folder, so the new name
//    survives a power cut. Only then is the write reported as done.
// 3. On any failure (and when a write is dropped without Commit) the temporary file is
//    removed and the target is left as it was. Failures set the last error and keep errno; a
//    folder under the target's name fails the rename as the entry it is (kErrnoEntryIsFolder,
//    ERROR_ENTRY_IS_FOLDER), not as a refused access.
// 4. The class takes the name on disk (ToFsPath of a program path); WriteWholeFile takes a
//    program path. Begin opens the target's folder once (through the data folder when it lies
//    below it, so no link is followed on the way); BeginIn takes a plain name inside a folder
//    already open. The temporary file, the rename and the folder's sync then go through that
//    descriptor, never a path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class WholeFileWrite {
public:
    WholeFileWrite() = default;
    ~WholeFileWrite();
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;

    // Creates the temporary file for fsPath with the given permission bits (less the umask).
    bool Begin(const std::string& fsPath, unsigned mode = 0666);
    // The same for the entry `fsName` of the open folder `folderFd` (see 4).
    bool BeginIn(int folderFd, const std::string& fsName, unsigned mode = 0666);
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // The temporary file's descriptor while the write is open (for fstat or a writer that
    // takes a descriptor), -1 otherwise.
    int Descriptor() const { return m_fd; }
    // Puts the file in place (see 2). Without replace the target's name must be free: a
    // taken name fails with errno EEXIST and ERROR_FILE_EXISTS.
    bool Commit(bool replace = true);
    // Drops the temporary file; the target stays as it was.
    void Abort();

private:
    bool Fail();
    bool BeginIn(int folderFd, const std::string& fsName, unsigned mode, const std::string& indexFolder);
    void CloseFolder();

    int m_fd = -1;
    int m_folderFd = -100; // AT_FDCWD: the names are paths
    bool m_ownFolder = false;
    // The folder's name on disk for its case index ("" inside a folder opened by the caller,
    // whose path the index does not know).
    std::string m_indexFolder;
    std::string m_target;
    std::string m_temp;
};

// Writes bytes as the file at the program path `path` through WholeFileWrite.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace platform
