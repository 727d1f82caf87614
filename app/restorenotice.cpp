/*
 * Turns the outcome of a restore or takeover that was interrupted and dealt with at program start
 * into two texts: one log line and one message box. Both switch over the same outcome kind, with
 * takeOver choosing the wording, but they treat foreign text differently: the log quotes names and
 * flattens control characters, the message escapes for markup. The constructor keeps its own
 * copies of outcome and information, so the notice can be shown or logged later, in either order.
 */
#include "app/restorenotice.h"

#include "app/restoreinfodlg.h"
#include "core/markupescape.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "store/varbase.h"
#include "ui/htmlmessagebox.h"

namespace {

// The text as one line of the log: line ends become "; ", other control characters "?".
CString OneLine(CString text) {
    // Trimming comes first so that a final line end leaves no "; " behind. Carriage returns go
    // next, so "a\r\nb" becomes "a; b".
    text.TrimRight();
    text.Replace("\r", "");
    text.Replace("\n", "; ");
    // The cast matters where char is signed: the byte FC would be -4, below 0x20, and every umlaut
    // would turn into "?".
    for (int i = 0; i < text.GetLength(); ++i)
        if ((unsigned char)text[i] < 0x20 || text[i] == 0x7F) text.SetAt(i, '?');
    return text;
}

} // namespace

RestoreNotice::RestoreNotice(const RestoreStage::Outcome& outcome, const CUniValueMap& info)
    : m_outcome(outcome), m_info(info) {
    m_outcome.moves.clear(); // only the list's outcome is told
}

CString RestoreNotice::LogLine() const {
    const RestoreStage::Outcome& o = m_outcome;
    // Names from the folder go in quotes (QuoteName): whoever can write into a shared data
    // folder chooses them.
    const CString folder = QuoteName(o.folder);
    // The literal is split because a hex escape takes in all hex digits that follow: the "be" of
    // "bernahme" would otherwise belong to the escape. The other split literals here have the same
    // reason.
    const CString what = o.takeOver ? "Daten\xFC"
                                      "bernahme"
                                    : "Wiederherstellung";
    CString line;
    switch (o.kind) {
    case RestoreStage::Outcome::Finished:
        line.Format("Unterbrochene %s beim Start abgeschlossen (%s): ", what.GetString(), folder.GetString());
        // A takeover is tested first, so a "created" entry counts only for a restore. The log
        // gives that date as stored, while the message shows it in display format.
        if (o.takeOver)
            line += "die Daten sind die \xFC"
                    "bernommenen der Vorg\xE4ngerversion.";
        else if (m_info.Has("created"))
            line += "die Daten sind die der Sicherung vom " + m_info.GetString("created", "") + ".";
        else
            line += "die Daten sind die der Sicherung (ohne Datum).";
        break;
    case RestoreStage::Outcome::Dropped:
        line.Format("Unterbrochene %s beim Start verworfen (%s): die Daten sind unver\xE4ndert.",
                    what.GetString(), folder.GetString());
        break;
    case RestoreStage::Outcome::NotFinished:
        line.Format("Unterbrochene %s beim Start nicht abgeschlossen (%s), erneuter Versuch beim n\xE4"
                    "chsten "
                    "Start: %s",
                    what.GetString(), folder.GetString(), o.reason.GetString());
        break;
    case RestoreStage::Outcome::Refused:
        // Both forms end in a comma; the code after them completes the sentence with the folder's
        // fate and then the reason.
        if (o.partlyMoved)
            line.Format("Liste der Verschiebungen in %s nicht ausgef\xFChrt, nachdem schon Dateien ersetzt "
                        "waren: die Daten sind nur zum Teil wiederhergestellt, die vorherigen liegen in der "
                        "automatischen Sicherung in %s, ",
                        folder.GetString(), QuoteName(GetBackupFilePath("")).GetString());
        else
            line.Format("Liste der Verschiebungen in %s nicht ausgef\xFChrt, nichts verschoben, ",
                        folder.GetString());
        line += o.setAside.IsEmpty() ? CString("der Ordner konnte nicht umbenannt werden")
                                     : "der Ordner heisst jetzt " + QuoteName(o.setAside);
        line += ": " + o.reason;
        break;
    }
    // The whole line is flattened at the end, because the reason and the stored date may bring
    // their own line ends.
    return OneLine(line);
}

CString RestoreNotice::Message(UINT& style) const {
    const RestoreStage::Outcome& o = m_outcome;
    CString text;
    // The information icon is the default; the outcomes that did not finish or were refused
    // replace it below.
    style = MB_ICONINFORMATION;
    switch (o.kind) {
    case RestoreStage::Outcome::Finished:
        if (o.takeOver)
            LoadText(text, IDS_TAKEOVER_FINISHED);
        else if (m_info.Has("created"))
            FormatText(text, IDS_RESTORE_FINISHED_DATED, EscapeMarkup(RestoreInfoDlg::ShownDate(m_info)));
        else
            LoadText(text, IDS_RESTORE_FINISHED);
        break;
    case RestoreStage::Outcome::Dropped:
        LoadText(text, o.takeOver ? IDS_TAKEOVER_DROPPED : IDS_RESTORE_DROPPED);
        break;
    case RestoreStage::Outcome::NotFinished:
        style = MB_ICONEXCLAMATION;
        FormatText(text, o.takeOver ? IDS_TAKEOVER_NOT_FINISHED : IDS_RESTORE_NOT_FINISHED,
                   PlainToMarkup(o.reason));
        break;
    case RestoreStage::Outcome::Refused:
        style = MB_ICONEXCLAMATION;
        // The second argument is the folder's present name: with an empty setAside the renaming
        // did not succeed, so the old name appears twice. The backup path is passed only when
        // files had already been replaced.
        if (o.partlyMoved)
            FormatText(text, IDS_MOVE_LIST_REFUSED_PARTLY, EscapeMarkup(o.folder),
                       EscapeMarkup(o.setAside.IsEmpty() ? o.folder : o.setAside),
                       EscapeMarkup(GetMainStore().GetLogPath()), EscapeMarkup(GetBackupFilePath("")));
        else
            FormatText(text, IDS_MOVE_LIST_REFUSED, EscapeMarkup(o.folder),
                       EscapeMarkup(o.setAside.IsEmpty() ? o.folder : o.setAside),
                       EscapeMarkup(GetMainStore().GetLogPath()));
        break;
    }
    return text;
}

void RestoreNotice::Show() const {
    UINT style = 0;
    // Message must run before the box opens, since it also sets the style.
    const CString text = Message(style);
    HtmlMessageBox(text, style);
}
