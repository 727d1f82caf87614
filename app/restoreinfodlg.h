// RestoreInfoDlg: shows from which computer and when a backup was made before it replaces the
// data. Invariant: the archive's texts ("station", "created") are escaped before they go into
// the markup; a "created" that is no date and time shows as it stands, escaped.
#pragma once

#include "core/univaluemap.h"
#include "ui/newdialog.h"

constexpr UINT kRestoreInfoTemplate = 268;
constexpr int kRestoreInfoText = 1260;
constexpr UINT IDS_BACKUP_CREATED = 355;
constexpr UINT IDS_BACKUP_STATION = 356;

class RestoreInfoDlg : public CNewDialog {
public:
    RestoreInfoDlg(CWnd* parent, const CUniValueMap& info);
    BOOL OnInitDialog() override;
    // The markup of control 1260.
    static CString MakeInfoText(const CUniValueMap& info);
    // The information's "created" in the user's date format with the time (as it stands when it
    // is no date and time; not escaped).
    static CString ShownDate(const CUniValueMap& info);

private:
    CUniValueMap m_info;
};
