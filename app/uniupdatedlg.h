// CUniUpdateDlg: the update options: the automatic check on or off, or a check now.
// Invariant: "Jetzt prüfen..." ends the dialog at once with IDOK and the check-now flag, without
// taking over the check box's state.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kUpdateOptionsTemplate = 24682;
constexpr int kUpdateAutoCheck = 49288;
constexpr int kUpdateCheckNow = 49360;

class CUniUpdateDlg : public CNewDialog {
public:
    explicit CUniUpdateDlg(CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nAutoCheck = 1;
    int m_nCheckNow = 0;

protected:
    afx_msg void OnCheckNow();
    DECLARE_MESSAGE_MAP()
};
