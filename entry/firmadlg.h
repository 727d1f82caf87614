// CFirmaDlg: one company's number and name. Invariants (OK checks, in this order):
// 1. A number of 0 or less and an empty name are refused with their message; the focus goes
//    to the number field in both cases.
// 2. The other stored companies (every company record except the one of m_nFirmaId) are read
//    once per OK: a number one of them has is offered to be raised to the next free number
//    above it; a name one of them has (letter case ignored, blanks kept) is asked about.
// 3. The confirm step of the caller (storing the company) runs last; when it fails the dialog
//    stays open with the typed values.
#pragma once

#include "ui/newdialog.h"

#include <functional>

constexpr UINT kFirmaTemplate = 176;
constexpr int kFirmaHeading = 1002;
constexpr int kFirmaNumberEdit = 1013;
constexpr int kFirmaNameEdit = 1009;

class CFirmaDlg : public CNewDialog {
public:
    explicit CFirmaDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int m_nReserved = 0; // carried through unchanged
    int m_nNummer = 0;
    CString m_strName;
    uint32_t m_nFirmaId = 0;
    std::function<bool()> m_confirm;

private:
    void Focus(int id);
};
