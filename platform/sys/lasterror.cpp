/*
 * Keeps one error code per thread, turns errno values into such codes and codes into German texts.
 * After a failed system call SetLastErrorFromErrno maps errno through ErrnoToWinError and stores
 * the result for GetLastError; GetErrorText then words the code. Codes for an entry of the wrong
 * kind take the same path, but their texts are put together from two parts instead of being
 * listed.
 */
#include "platform/sys/lasterror.h"

#include <cerrno>
#include <cstring>

namespace {
// Each thread has its own copy, starting at ERROR_SUCCESS, so a failure must be read on the thread
// where it happened. Reading does not clear it: a code stays until the same thread stores another.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD code) {
    t_lastError = code;
}

namespace platform {

// Several errno values share one code, so the mapping cannot be reversed; keep the errno value
// itself where its exact text matters. Only 0 gives ERROR_SUCCESS: an unlisted value becomes
// ERROR_GEN_FAILURE, so no failure can look like a success.
DWORD ErrnoToWinError(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ESPIPE:
        return ERROR_SEEK;
    case EIO:
        return ERROR_GEN_FAILURE;
    // On Linux a non-blocking byte-range lock fails with EAGAIN when another process holds the
    // range. EAGAIN from any other kind of call gets this lock code too.
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    // An exhausted quota counts as a full disk, although the disk itself may have room.
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
        return ERROR_BUSY;
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    // Opening a link with O_NOFOLLOW fails with ELOOP, and so does a path that runs through too
    // many links; both end up as the symlink code.
    case ELOOP:
        return ERROR_STOPPED_ON_SYMLINK;
    // These pairs need a case each because the two numberings differ by no fixed offset:
    // kErrnoEntryIsFifo 0x10001 becomes 0x20000001, but kErrnoFolderIsFile 0x10005 becomes
    // 0x20000011.
    case kErrnoEntryIsFifo:
        return ERROR_ENTRY_IS_FIFO;
    case kErrnoEntryIsDevice:
        return ERROR_ENTRY_IS_DEVICE;
    case kErrnoEntryIsSocket:
        return ERROR_ENTRY_IS_SOCKET;
    case kErrnoEntryIsFolder:
        return ERROR_ENTRY_IS_FOLDER;
    case kErrnoFolderIsFile:
        return ERROR_FOLDER_IS_FILE;
    case kErrnoFolderIsFifo:
        return ERROR_FOLDER_IS_FIFO;
    case kErrnoFolderIsDevice:
        return ERROR_FOLDER_IS_DEVICE;
    case kErrnoFolderIsSocket:
        return ERROR_FOLDER_IS_SOCKET;
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD SetLastErrorFromErrno() {
    // Call this straight after the failing call: any library call in between may overwrite errno.
    DWORD code = ErrnoToWinError(errno);
    SetLastError(code);
    return code;
}

bool IsWrongKindError(DWORD code) {
    // Two closed ranges, 0x20000001 to 0x20000004 and 0x20000011 to 0x20000014; the numbers
    // between them do not count. A new kind has to extend a range here and get its noun in
    // WhatItIs.
    return (code >= ERROR_ENTRY_IS_FIFO && code <= ERROR_ENTRY_IS_FOLDER) ||
           (code >= ERROR_FOLDER_IS_FILE && code <= ERROR_FOLDER_IS_SOCKET);
}

bool IsRefusedEntryError(DWORD code) {
    // The symlink code, 681, lies outside both ranges and has a listed text of its own in
    // GetErrorText, so it is tested separately.
    return IsWrongKindError(code) || code == ERROR_STOPPED_ON_SYMLINK;
}

std::string ErrnoText(int err) {
    const DWORD code = ErrnoToWinError(err);
    // strerror knows nothing of values such as 0x10001 and would call them unknown errors; for
    // ELOOP it would not say that links are refused. Other values keep the system's more exact
    // wording instead of the coarser text of their shared code.
    return IsRefusedEntryError(code) ? GetErrorText(code) : std::string(std::strerror(err));
}

namespace {

// What an entry is, for the texts of an entry that is not what was asked for.
const char* WhatItIs(DWORD code) {
    // Expects a code that passed IsWrongKindError. The same noun serves both ranges, since the
    // first half of the sentence says what was asked for.
    switch (code) {
    case ERROR_ENTRY_IS_FIFO:
    case ERROR_FOLDER_IS_FIFO:
        return "eine benannte Pipe (FIFO)";
    case ERROR_ENTRY_IS_DEVICE:
    case ERROR_FOLDER_IS_DEVICE:
        return "eine Ger\xE4tedatei";
    case ERROR_ENTRY_IS_SOCKET:
    case ERROR_FOLDER_IS_SOCKET:
        return "ein Socket";
    case ERROR_ENTRY_IS_FOLDER:
        return "ein Ordner";
    // Of the wrong-kind codes only ERROR_FOLDER_IS_FILE arrives here; one added without a case
    // would be called a file as well.
    default:
        return "eine Datei";
    }
}

} // namespace

// Texts in 1252 (\xE4 = ä, \xF6 = ö, \xFC = ü, \xDF = ß).
std::string GetErrorText(DWORD code) {
    // ERROR_FOLDER_IS_FILE is the lowest code of the folder range, so anything below it concerns a
    // file. ERROR_FOLDER_IS_FIFO, for example, gives "Der Ordner ist kein Ordner, sondern eine
    // benannte Pipe (FIFO)." and then the closing sentence.
    if (IsWrongKindError(code))
        return std::string(code < ERROR_FOLDER_IS_FILE ? "Die Datei ist keine gew\xF6hnliche Datei, sondern "
                                                       : "Der Ordner ist kein Ordner, sondern ") +
               WhatItIs(code) +
               ". Das Programm \xF6"
               "ffnet im Datenordner nur gew\xF6hnliche Dateien und Ordner.";
    switch (code) {
    case ERROR_SUCCESS:
        return "Der Vorgang wurde erfolgreich beendet.";
    case ERROR_FILE_NOT_FOUND:
        return "Die Datei wurde nicht gefunden.";
    case ERROR_PATH_NOT_FOUND:
        return "Der Pfad wurde nicht gefunden.";
    case ERROR_TOO_MANY_OPEN_FILES:
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // the "ff" would become part of the escape. The same holds before "b" and "d" in texts
        // further down.
        return "Zu viele ge\xF6"
               "ffnete Dateien.";
    case ERROR_ACCESS_DENIED:
        return "Zugriff verweigert.";
    case ERROR_INVALID_HANDLE:
        return "Das Handle ist ung\xFCltig.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Nicht gen\xFCgend Arbeitsspeicher.";
    case ERROR_WRITE_PROTECT:
        return "Das Medium ist schreibgesch\xFCtzt.";
    case ERROR_SEEK:
        return "Die Position in der Datei kann nicht gesetzt werden.";
    case ERROR_GEN_FAILURE:
        return "Ein Ger\xE4t funktioniert nicht.";
    case ERROR_SHARING_VIOLATION:
        return "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet "
               "wird.";
    case ERROR_LOCK_VIOLATION:
        return "Der Prozess kann nicht auf die Datei zugreifen, da ein anderer Prozess einen Teil der Datei "
               "gesperrt hat.";
    case ERROR_HANDLE_EOF:
        return "Das Dateiende wurde erreicht.";
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return "Auf dem Datentr\xE4ger ist nicht gen\xFCgend Speicherplatz vorhanden.";
    case ERROR_NOT_SUPPORTED:
        return "Die Anforderung wird nicht unterst\xFCtzt.";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "Die Datei ist bereits vorhanden.";
    case ERROR_INVALID_PARAMETER:
        return "Falscher Parameter.";
    case ERROR_BROKEN_PIPE:
        return "Die Verbindung wurde beendet.";
    case ERROR_INVALID_NAME:
        return "Der Dateiname ist ung\xFCltig.";
    case ERROR_DIR_NOT_EMPTY:
        return "Das Verzeichnis ist nicht leer.";
    case ERROR_NOT_SAME_DEVICE:
        return "Die Datei kann nicht auf ein anderes Laufwerk verschoben werden.";
    case ERROR_NOT_LOCKED:
        return "Der Bereich konnte nicht entsperrt werden.";
    case ERROR_BUSY:
        return "Die angeforderte Ressource wird bereits verwendet.";
    case ERROR_FILENAME_EXCED_RANGE:
        return "Der Dateiname ist zu lang.";
    case ERROR_DIRECTORY:
        return "Unter dem Namen des Ordners liegt kein Ordner, sondern eine Datei.";
    case ERROR_BAD_FILE_TYPE:
        return "Die Datei ist keine gew\xF6hnliche Datei (sondern etwa eine benannte Pipe oder ein "
               "Ger\xE4t).";
    case ERROR_TIMEOUT:
        return "Das Zeitlimit f\xFCr den Vorgang wurde \xFC"
               "berschritten.";
    case ERROR_ARITHMETIC_OVERFLOW:
        return "Das arithmetische Ergebnis hat 32 Bits \xFC"
               "berschritten.";
    case ERROR_STOPPED_ON_SYMLINK:
        return "Die Datei oder ein Ordner auf dem Weg zu ihr ist eine Verkn\xFCpfung (ein symbolischer "
               "Link). Das Programm folgt keiner Verkn\xFCpfung im Datenordner.";
    case ERROR_NO_UNICODE_TRANSLATION:
        return "F\xFCr das Unicode-Zeichen ist kein zugeordnetes Zeichen in der Codepage vorhanden.";
    case ERROR_NOT_FOUND:
        return "Element nicht gefunden.";
    case ERROR_FILE_CORRUPT:
        return "Die Datei oder das Verzeichnis ist besch\xE4"
               "digt und nicht lesbar.";
    // Some codes with a name of their own land here, ERROR_NO_MORE_FILES and ERROR_READ_FAULT
    // among them, so a caller that shows the text must be ready for an empty one.
    default:
        return std::string();
    }
}

} // namespace platform
