#include "core/fileerrorbox.h"
#include "core/messageboxsink.h"

#include "platform/sys/lasterror.h"

namespace {
constexpr UINT kFileErrorStyle = 48; // MB_ICONEXCLAMATION | MB_OK
}

CString FormatFileErrorText(const CString& errorText, const CString& fileName) {
    CString text;
    text.Format("<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>%s<br><br>%s",
                errorText, fileName);
    return text;
}

void ShowFileError(const char* fileName) {
    CString errorText = platform::GetErrorText(GetLastError());
    ShowMessageBoxThroughSink(FormatFileErrorText(errorText, CString(fileName)), kFileErrorStyle, 0);
}
