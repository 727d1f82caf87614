#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/translationtable.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {
constexpr UINT kFileErrorStyle = 48; // MB_ICONEXCLAMATION | MB_OK
constexpr UINT kFileErrorText = 29022;
constexpr const char* kGermanText =
    "<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>%s<br><br>%s";
} // namespace

CString FormatFileErrorText(const CString& errorText, const CString& fileName) {
    // The German text stands when the string table lacks the entry.
    // Both come from outside the program: the system's error text and the file's name.
    const CString error = EscapeMarkup(errorText), name = EscapeMarkup(fileName);
    CString text;
    text.Format(kGermanText, error, name);
    FormatText(text, kFileErrorText, error, name);
    return text;
}

namespace {
// The causes shown in the command that runs (invariant 3): file name and error code.
std::mutex g_shownMutex;
std::set<std::pair<std::string, DWORD>> g_shown;

bool FirstInCommand(const char* fileName, DWORD code) {
    std::lock_guard<std::mutex> lock(g_shownMutex);
    return g_shown.emplace(fileName ? fileName : "", code).second;
}
} // namespace

void ShowFileError(const char* fileName) {
    const DWORD code = GetLastError();
    CString errorText = GetLastErrorText();
    if (!FirstInCommand(fileName, code)) return;
    ShowMessageBoxThroughSink(FormatFileErrorText(errorText, CString(fileName)), kFileErrorStyle, 0);
}

void NoteFileErrorShown(const char* fileName, DWORD code) {
    FirstInCommand(fileName, code);
}

void EndFileErrorCommand() {
    std::lock_guard<std::mutex> lock(g_shownMutex);
    g_shown.clear();
}

CString ShowFileErrorUnlessMissing(const char* fileName) {
    const DWORD code = GetLastError();
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return CString();
    const CString reason = GetLastErrorText();
    ShowFileError(fileName);
    return reason;
}
