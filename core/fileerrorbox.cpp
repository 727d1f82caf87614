#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/programfolders.h"
#include "core/translationtable.h"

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

void ShowFileError(const char* fileName) {
    CString errorText = GetLastErrorText();
    ShowMessageBoxThroughSink(FormatFileErrorText(errorText, CString(fileName)), kFileErrorStyle, 0);
}
