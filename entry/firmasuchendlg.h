// CFirmaSuchenDlg: asks for one search term; OK is enabled exactly while the term is not empty.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kFirmaSuchenTemplate = 216;
constexpr int kFirmaSuchenEdit = 1096;

class CFirmaSuchenDlg : public CNewDialog {
public:
    explicit CFirmaSuchenDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strSuchbegriff;

private:
    void EnableOk();
};
