// File-system paths as the program writes them. Invariants:
// 1. Paths inside the program use "/"; a "\" from a stored Windows path or a record is read
//    as a separator too (NormalizePath turns it into "/").
// 2. A data folder copied from Windows may differ in the case of its names ("Daten", "PDF"):
//    ResolvePathCase keeps every component that exists and replaces a missing one by the one
//    entry of its folder that matches it without regard to case (the first in name order).
//    The folders are not listed for it: their case-folded indexes (FolderCaseIndex) answer,
//    so resolving the name of a file about to be made costs two stat calls and a hash lookup,
//    however many files its folder holds.
// 3. Program paths are 1252 texts like every other text; names on disk are UTF-8. Every
//    function here takes and returns program paths, and ToFsPath is the one conversion to
//    the name a system call gets (FromFsPath the way back, for names the system hands out).
#pragma once

#include <string>

namespace platform {

std::string NormalizePath(const std::string& path);
std::string ResolvePathCase(const std::string& path);
// The name of a program path for a system call: normalised, case-resolved, UTF-8.
std::string ToFsPath(const std::string& path);
// The same for a path ResolvePathCase has resolved already (no second lookup).
std::string FsPathOfResolved(const std::string& resolvedPath);
// A name from the system (UTF-8) as a program text.
std::string FromFsPath(const std::string& fsPath);
// Whether a program path reaches the entry the system names fsName, whose program text is
// name (FromFsPath): not for a name that is no 1252 text or that holds a "\" (a path reads it
// as a separator); no listing shows those under another spelling.
bool ReachesFsName(const std::string& name, const char* fsName);
// The process's current directory, "" when it cannot be read.
std::string CurrentDirectory();
// The folder of the running executable with a trailing "/", "" when it cannot be read.
std::string ExecutableFolder();
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Windows wildcard match of a file name: "*" and "?" without regard to case; "*.*" matches
// every name, also one without a dot.
bool WildcardMatch(const std::string& pattern, const std::string& name);

} // namespace platform
