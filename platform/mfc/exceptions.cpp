/*
 * Throws the class library's exceptions and turns them into German message texts. The AfxThrow
 * functions throw pointers to heap objects, so whoever catches one owns it and must release it
 * with Delete. A translator registered during static initialization does this for exceptions that
 * reach the window layer's dispatch, using GetErrorMessage for the text.
 */
#include "platform/mfc/exceptions.h"

#include "platform/sys/lasterror.h"
#include "platform/win/exceptiontranslator.h"

#include <algorithm>
#include <cstring>

namespace {
// maxChars includes the terminating zero: with 5, "Dateifehler." is cut to "Date", and the result
// is still TRUE. Refusing 0 also keeps `maxChars - 1` from wrapping around.
BOOL CopyMessage(const CString& text, char* buffer, UINT maxChars) {
    if (!buffer || maxChars == 0) return FALSE;
    size_t n = std::min<size_t>(size_t(text.GetLength()), maxChars - 1);
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = 0;
    return TRUE;
}
// The window layer's dispatch logs an exception a window procedure threw; this gives it the
// text of ours and frees them.
bool DescribeClassLibraryException(std::exception_ptr error, std::string& text) {
    // Rethrowing is how the type behind an exception_ptr is found. Anything but a CException
    // pointer returns false and leaves `text` untouched.
    try {
        std::rethrow_exception(error);
    } catch (CException* e) {
        char buffer[256] = "";
        if (!e->GetErrorMessage(buffer, sizeof buffer)) std::strcpy(buffer, "class library exception");
        // The message is already in the local buffer, so `e` is not needed after this.
        e->Delete();
        text = buffer;
        return true;
    } catch (...) {
        return false;
    }
}

// The comma expression exists for its call; `true` merely gives the variable a value.
const bool g_translatorRegistered =
    (platform::win::SetExceptionTranslator(&DescribeClassLibraryException), true);

} // namespace

// The base class has no text: it empties the buffer and returns FALSE, which makes the translator
// use its fixed wording.
BOOL CException::GetErrorMessage(char* buffer, UINT maxChars, UINT*) const {
    if (buffer && maxChars) *buffer = 0;
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT maxChars, UINT*) const {
    return CopyMessage("Nicht gen\xFC"
                       "gend Arbeitsspeicher.",
                       buffer, maxChars);
}

BOOL CInvalidArgException::GetErrorMessage(char* buffer, UINT maxChars, UINT*) const {
    return CopyMessage("Ung\xFC"
                       "ltiges Argument.",
                       buffer, maxChars);
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxChars, UINT*) const {
    // Negative codes are looked up as 0. With no system text and the file a.txt, the result is
    // "a.txt: Dateifehler."
    CString text = platform::GetErrorText(m_lOsError > 0 ? DWORD(m_lOsError) : 0);
    if (text.IsEmpty()) text = "Dateifehler.";
    if (!m_strFileName.IsEmpty()) text = m_strFileName + ": " + text;
    return CopyMessage(text, buffer, maxChars);
}

// Several system errors share one cause, so the mapping cannot be reversed; the message is built
// from m_lOsError instead.
int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
    case 0:
        return none;
    case 2:
        return fileNotFound; // ERROR_FILE_NOT_FOUND
    case 3:
        return badPath; // ERROR_PATH_NOT_FOUND
    case 4:
        return tooManyOpenFiles; // ERROR_TOO_MANY_OPEN_FILES
    case 5:
        return accessDenied; // ERROR_ACCESS_DENIED
    case 6:
        return invalidFile; // ERROR_INVALID_HANDLE
    case 16:
        return removeCurrentDir; // ERROR_CURRENT_DIRECTORY
    case 18:
        return directoryFull; // ERROR_NO_MORE_FILES
    case 25:
        return badSeek; // ERROR_SEEK
    case 32:
        return sharingViolation; // ERROR_SHARING_VIOLATION
    case 33:
        return lockViolation; // ERROR_LOCK_VIOLATION
    case 38:
        return endOfFile; // ERROR_HANDLE_EOF
    case 39:
    case 112:
        return diskFull; // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
    // An existing file gives the same cause as denied access; only the system error tells them
    // apart.
    case 80:
    case 183:
        return accessDenied; // ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS
    case 123:
    case 161:
    case 206:
        return badPath; // invalid, bad or too long name
    default:
        return genericException;
    }
}

void AfxThrowMemoryException() {
    throw new CMemoryException();
}
void AfxThrowInvalidArgException() {
    throw new CInvalidArgException();
}
void AfxThrowNotSupportedException() {
    throw new CNotSupportedException();
}
// `cause` is passed on as given, not derived here from osError.
void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowUserException() {
    throw new CUserException;
}
