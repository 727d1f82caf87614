// XRechnungOptionDlg: the invoice group that invoices made from e-invoices get. Invariants:
// 1. The drop-down lists the existing invoice groups with their symbols and, while fewer than
//    399 are listed, "new group" (value 400) last.
// 2. Choosing "new group" makes a group through its entry editor and saves the group list;
//    only such a new group becomes the choice, otherwise the previous choice comes back.
// 3. RunAndStore writes back only a group that exists when OK ends the dialog: a stored group
//    that no longer exists keeps its stored value.
// 4. The e-invoice service's address ("XRechnungService") is empty (no service) or begins with
//    "https://"; OK refuses any other and keeps the dialog open. RunAndStore stores it trimmed.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kXRechnungOptionTemplate = 264;

class XRechnungOptionDlg : public CNewDialog {
public:
    static constexpr int kGroup = 1023;
    static constexpr int kService = 1024;
    static constexpr int kNewGroupValue = 400;
    static constexpr int kOfferLimit = 399;

    explicit XRechnungOptionDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillGroupList();
    void OnGroupChange();
    void OnOK() override;

    // Reads "XRechnungGroup" and "XRechnungService", runs the dialog and stores them after OK
    // (rules 3 and 4); true after OK.
    static bool RunAndStore(CWnd* parent);

    int Gruppe = 0;
    CString Dienst;
};
