// Private-profile INI files ("data.ini" and friends), shared by several program copies.
// Invariants:
// 1. A read always sees the file as it is on disk now: the parsed file is cached per path and
//    revalidated on every read by (device, inode, size, modification time in nanoseconds) of
//    the open file, so many reads of an unchanged file parse it once.
// 2. A write is read-modify-write under an exclusive open-file-description lock on the file
//    itself. After the lock is granted the writer checks that the path still names the locked
//    file (another copy may have replaced it meanwhile) and starts over when it does not.
// 3. The new content goes to a temporary file in the same folder, is fsynced and renamed over
//    the old file (and the folder fsynced), so the file on disk is always a whole old or a
//    whole new version, never torn or empty. Readers take no lock.
// 4. A value with CR or LF is written with blanks in their place; a key with "=", CR or LF or
//    one that starts with "[", and a section name with "]", CR or LF, are refused
//    (ERROR_INVALID_PARAMETER). A write that would change nothing leaves the file alone.
// 5. A file larger than kMaxIniFileSize is not read (reads give the defaults) and not written.
// 6. A file that starts with a byte-order mark (UTF-16LE FF FE, UTF-8 EF BB BF) is read as that
//    text in the program's code page and written back in the same form, mark first, so a file
//    never mixes two forms. When its text holds a character the code page lacks (or bytes that
//    are no such text) it is read with "?" in their place and writes to it are refused
//    (ERROR_NO_UNICODE_TRANSLATION), so that nothing in it is lost.
// 7. A default given for a missing key comes back with its trailing blanks cut, by every reader.
#pragma once

#include "platform/win/basetypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr size_t kMaxIniFileSize = 64u << 20;

// Whether the bytes are a text as this reader (and the program's text files) take it, in the
// form its byte-order mark names (invariant 6): no NUL and no control character but tab, line
// feed, carriage return, form feed and the old end-of-file mark 0x1A; UTF-16LE of whole
// characters. Binary data read as settings would give defaults and lose the real settings.
bool IsProfileText(std::string_view bytes);
// The value of key in section; false when the file, the section or the key is missing.
bool ProfileRead(const std::string& path, const std::string& section, const std::string& key,
                 std::string& value);
// The value of key in section, or the default (trailing blanks cut) when any of them is missing.
std::string ProfileValue(const std::string& path, const char* section, const char* key,
                         const char* defaultValue);
std::vector<std::string> ProfileKeyNames(const std::string& path, const std::string& section);
std::vector<std::string> ProfileSectionLines(const std::string& path, const std::string& section);
std::vector<std::string> ProfileSectionNames(const std::string& path);
// Sets key (value null: deletes the key; key null: deletes the section). False with the last
// error set when the request is refused or the file cannot be written.
bool ProfileWrite(const std::string& path, const char* section, const char* key, const char* value);
// How often a file was parsed in this process (the cache's misses).
uint64_t ProfileParseCount();

} // namespace platform

// The Windows private-profile calls over the functions above.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
