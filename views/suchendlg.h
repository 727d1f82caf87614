// CSuchenDlg: asks for the term of an invoice search. An empty term is accepted (the search
// then finds every invoice).
#pragma once

#include "ui/newdialog.h"

constexpr UINT kSuchenTemplate = 184;
constexpr int kSuchenEdit = 1096;

class CSuchenDlg : public CNewDialog {
public:
    explicit CSuchenDlg(CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strSuchtext;
};
