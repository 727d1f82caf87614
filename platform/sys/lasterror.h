// The calling thread's last error, with Windows error codes, and their texts. POSIX errno
// values are mapped onto the codes the program knows when a system call fails.
#pragma once

#include "platform/win/basetypes.h"

#include <string>

enum : DWORD {
    ERROR_SUCCESS = 0,
    ERROR_INVALID_FUNCTION = 1,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_NOT_SAME_DEVICE = 17,
    ERROR_NO_MORE_FILES = 18,
    ERROR_WRITE_PROTECT = 19,
    ERROR_SEEK = 25,
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_GEN_FAILURE = 31,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_LOCK_VIOLATION = 33,
    ERROR_HANDLE_EOF = 38,
    ERROR_HANDLE_DISK_FULL = 39,
    ERROR_NOT_SUPPORTED = 50,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BROKEN_PIPE = 109,
    ERROR_DISK_FULL = 112,
    ERROR_INSUFFICIENT_BUFFER = 122,
    ERROR_INVALID_NAME = 123,
    ERROR_DIR_NOT_EMPTY = 145,
    ERROR_BUSY = 170,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_FILENAME_EXCED_RANGE = 206,
    ERROR_BAD_FILE_TYPE = 222, // no regular file: a named pipe, a device, a socket
    ERROR_NOT_LOCKED = 158,
    ERROR_NO_DATA = 232,
    ERROR_DIRECTORY = 267,
    ERROR_ARITHMETIC_OVERFLOW = 534,
    ERROR_STOPPED_ON_SYMLINK = 681,
    ERROR_NO_UNICODE_TRANSLATION = 1113,
    ERROR_NOT_FOUND = 1168,
    ERROR_FILE_CORRUPT = 1392,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_INVALID_MENU_HANDLE = 1401,
    ERROR_CANNOT_FIND_WND_CLASS = 1407,
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_CLIPBOARD_NOT_OPEN = 1418,
    ERROR_HOOK_NOT_INSTALLED = 1431,
    ERROR_POPUP_ALREADY_ACTIVE = 1446,
    ERROR_MENU_ITEM_NOT_FOUND = 1456,
    ERROR_TIMEOUT = 1460,
    ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
    // Codes of our own (bit 29, which Windows leaves to applications): below the data folder an
    // entry that is not what was asked for, named by what it is (DataFolder).
    ERROR_ENTRY_IS_FIFO = 0x20000001,    // a file was asked for
    ERROR_ENTRY_IS_DEVICE = 0x20000002,  // a file was asked for
    ERROR_ENTRY_IS_SOCKET = 0x20000003,  // a file was asked for
    ERROR_ENTRY_IS_FOLDER = 0x20000004,  // a file was asked for
    ERROR_FOLDER_IS_FILE = 0x20000011,   // a folder was asked for
    ERROR_FOLDER_IS_FIFO = 0x20000012,   // a folder was asked for
    ERROR_FOLDER_IS_DEVICE = 0x20000013, // a folder was asked for
    ERROR_FOLDER_IS_SOCKET = 0x20000014, // a folder was asked for
};

DWORD GetLastError();
void SetLastError(DWORD code);

namespace platform {

// errno values of our own, far above the system's, that DataFolder sets for an entry that is not
// what was asked for; ErrnoToWinError gives the codes above for them.
enum : int {
    kErrnoEntryIsFifo = 0x10001,
    kErrnoEntryIsDevice,
    kErrnoEntryIsSocket,
    kErrnoEntryIsFolder,
    kErrnoFolderIsFile,
    kErrnoFolderIsFifo,
    kErrnoFolderIsDevice,
    kErrnoFolderIsSocket,
};
// Whether a code says that an entry is not what was asked for (one of the codes of our own above).
bool IsWrongKindError(DWORD code);
// Whether a code says that an entry below the data folder was refused: a link, which is never
// followed, or an entry that is not what was asked for.
bool IsRefusedEntryError(DWORD code);
// The text of an errno value: the system's, or the one of its code for the values of our own and
// for a link refused below the data folder.
std::string ErrnoText(int err);

// The Windows code for an errno value.
DWORD ErrnoToWinError(int err);
// Sets the last error from errno and returns the code.
DWORD SetLastErrorFromErrno();
// The German text of a code (1252); empty when the code has none.
std::string GetErrorText(DWORD code);

} // namespace platform
