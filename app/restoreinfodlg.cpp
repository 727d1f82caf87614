/*
 * Builds the backup's station and creation date into markup and puts it in the dialog's text
 * control; the two static helpers need no window, so other code can use them alone.
 */
#include "app/restoreinfodlg.h"

#include "core/datetime.h"
#include "core/markupescape.h"
#include "core/translationtable.h"

RestoreInfoDlg::RestoreInfoDlg(CWnd* parent, const CUniValueMap& info)
    : CNewDialog(kRestoreInfoTemplate, parent), m_info(info) {}

CString RestoreInfoDlg::MakeInfoText(const CUniValueMap& info) {
    CString station, created;
    LoadText(station, IDS_BACKUP_STATION);
    LoadText(created, IDS_BACKUP_CREATED);
    // Only the two values are escaped; the labels go in as markup.
    return station + "<br><b>" + EscapeMarkup(info.GetString("station", "")) + "</b><br><br>" + created +
           "<br><b>" + EscapeMarkup(ShownDate(info)) + "</b><br>";
}

CString RestoreInfoDlg::ShownDate(const CUniValueMap& info) {
    CString stored = info.GetString("created", "");
    CDateTime when;
    return when.Parse(stored) ? when.FormatDisplay() : stored;
}

BOOL RestoreInfoDlg::OnInitDialog() {
    // The base call comes first so that control 1260 is set afterwards.
    CNewDialog::OnInitDialog();
    SetDlgItemText(kRestoreInfoText, MakeInfoText(m_info));
    return TRUE;
}
