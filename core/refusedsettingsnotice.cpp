/*
 * Tells the user once that the settings file is refused, with a process-wide flag that Tell raises
 * and Written lowers.
 */
#include "core/refusedsettingsnotice.h"

#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/messageboxsink.h"
#include "core/translationtable.h"
#include "platform/sys/lasterror.h"

#include <atomic>

namespace {

constexpr UINT kSettingsRefusedText = 1976;

std::atomic<bool> g_told{false};

} // namespace

bool RefusedSettingsNotice::Tell(const CString& path, DWORD why) {
    if (!platform::IsRefusedEntryError(why)) return false;
    // Reads and raises the flag in one step, so of two threads only one shows the box. The result
    // is true either way: it reports a refusal, not that a box appeared.
    if (g_told.exchange(true)) return true;
    NoteFileErrorShown(path, why);
    // Path and reason are escaped because the text around them is markup.
    const CString text = FormatTextOr(
        kSettingsRefusedText,
        "<h1>Einstellungsdatei nicht verwendet</h1><br><br>Die Einstellungsdatei %s wird weder gelesen "
        "noch geschrieben:<br>%s<br><br>Das Programm arbeitet ohne Ihre gespeicherten Einstellungen und "
        "speichert keine \xC4nderung daran, bis die Datei durch eine gew\xF6hnliche Datei ersetzt ist.",
        EscapeMarkup(path).GetString(),
        EscapeMarkup(CString(platform::GetErrorText(why).c_str())).GetString());
    ShowMessageBoxThroughSink(text, MB_ICONEXCLAMATION);
    return true;
}

void RefusedSettingsNotice::Written() {
    g_told = false;
}
