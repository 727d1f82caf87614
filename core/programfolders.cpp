/*
 * Builds the program's paths from two cached folders, each found on first use and guarded by
 * g_mutex. The data, temporary, document and backup paths join the base folder with a sub-folder
 * name whose spelling SubFolder looks up on disk at each call. The mutex is not recursive, so code
 * that holds it must not call GetBaseFolder or GetProgramFolder.
 */
#include "core/programfolders.h"

#include "core/texthelpers.h"
#include "platform/sys/datafolder.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
CString g_baseFolder;
CString g_programFolder;

// The spelling of the base folder's sub-folder `name` that exists on disk: `name` itself
// when it exists or when no spelling does.
CString SubFolder(const char* name) {
    // With the base "/home/u/z/" and only "PDF" on disk, "pdf" resolves to "/home/u/z/PDF";
    // cutting the 10 characters of the base leaves "PDF".
    std::string base = GetBaseFolder().str();
    std::string wanted = base + name;
    if (platform::DirectoryExists(wanted)) return name;
    std::string found = platform::ResolvePathCase(wanted);
    if (found != wanted && platform::DirectoryExists(found)) return CString(found.substr(base.size()));
    return name;
}

CString ProgramFolderOnDisk() {
    std::string exe = platform::ExecutableFolder();
    // GetBaseFolder takes g_mutex, so this function must run without it.
    if (exe.empty()) return GetBaseFolder();
    std::string installed = exe + "../share/zulauf3/";
    return CString(platform::DirectoryExists(installed) ? installed : exe);
}

} // namespace

CString GetBaseFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty text marks the folder as not yet found, here and for the program folder.
    if (g_baseFolder.IsEmpty()) {
        g_baseFolder = AddTrailingBackslash(CString(platform::CurrentDirectory()));
        // From here on every file below the base folder is reached through this one open
        // folder, never through a link (invariant 5).
        platform::DataFolder::Hold(g_baseFolder.str());
    }
    return g_baseFolder;
}

CString GetBasePath(const CString& name) {
    return GetBaseFolder() + name;
}

// The lock is released while the disk is asked, because ProgramFolderOnDisk may lock it again
// through GetBaseFolder. Two threads may therefore both compute the folder; the second emptiness
// test lets the first stored result stand for both.
CString GetProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_programFolder.IsEmpty()) return g_programFolder;
    }
    CString folder = AddTrailingBackslash(ProgramFolderOnDisk());
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_programFolder.IsEmpty()) g_programFolder = folder;
    return g_programFolder;
}

CString GetProgramFilePath(const CString& name) {
    return AddTrailingBackslash(GetProgramFolder()) + name;
}

CString GetDataFilePath(const CString& name) {
    return GetBaseFolder() + SubFolder("daten") + "/" + name;
}

CString GetTempFolderPath(const CString& name) {
    CString folder = GetBaseFolder() + SubFolder("tmp");
    return name.IsEmpty() ? folder : folder + "/" + name;
}

CString GetPrivateTempFolder(const char* prefix) {
    // A lock of its own, since the path helpers called below take g_mutex. It is held to the end,
    // so two threads asking for one prefix get the same folder.
    static std::mutex guard;
    static std::map<std::string, CString> folders;
    std::lock_guard<std::mutex> lock(guard);
    // A null prefix shares the entry of the empty one.
    CString& folder = folders[prefix ? prefix : ""];
    const CString temp = GetTempFolderPath("");
    const CString parent = platform::DirectoryExists(std::string(temp)) ? temp : GetDataFilePath("");
    // Kept while it exists below the current base folder (a test may move the base).
    if (!folder.IsEmpty() && folder.Find(parent) == 0 && platform::DirectoryExists(std::string(folder)))
        return folder;
    // A failure stores the empty text, which the test above does not accept, so the next call
    // tries again.
    folder = platform::MakePrivateFolder(std::string(parent), prefix ? prefix : "").c_str();
    return folder;
}

CString GetPdfFolderPath(const CString& name) {
    CString folder = GetBaseFolder() + SubFolder("pdf");
    return name.IsEmpty() ? folder : folder + "/" + name;
}

CString GetBackupFilePath(const CString& name) {
    return GetBaseFolder() + SubFolder("backup") + "/" + name;
}

CString MakeProgramFolders() {
    for (const char* name : {"daten", "pdf", "tmp", "backup"}) {
        // SubFolder yields an existing "Daten" as it is, so no second "daten" is made beside it.
        CString folder = GetBaseFolder() + SubFolder(name);
        if (!platform::CreateFolders(folder.str())) return folder;
    }
    return CString();
}

CString GetLastErrorText() {
    // Call it directly after the failure, before another call changes the last error.
    return platform::GetErrorText(GetLastError());
}

void ResetProgramFoldersForTest() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_baseFolder.Empty();
    // Paired with the Hold in GetBaseFolder: with the cached text empty, the next call holds the
    // then current directory.
    platform::DataFolder::Release();
    g_programFolder.Empty();
}

void SetProgramFolderForTest(const CString& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_programFolder = AddTrailingBackslash(folder);
}
