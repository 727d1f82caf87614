// CGruppeEditDlg: the name, symbol and default flag of one entry of a group list (a payment
// method; the invoice groups add their accounts in CZulaufGruppeEditDlg). Invariants:
// 1. The picture shows Symbol from the 32-pixel strip; "Entfernen" is enabled exactly while a
//    symbol is chosen (Symbol >= 0).
// 2. OK needs a name: an entry without a name does not exist in its list, so an empty name is
//    refused with a message and the name field takes the focus.
// 3. The fields are taken back by the caller only after IDOK.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kGruppeEditTemplate = 150;

class CGruppeEditDlg : public CNewDialog {
public:
    enum : int {
        kHeading = 1002,
        kName = 1009,
        kPicture = 1008,
        kChooseSymbol = 1010,
        kRemoveSymbol = 1012,
        kDefault = 1068,
    };

    explicit CGruppeEditDlg(CWnd* parent, UINT templateId = kGruppeEditTemplate);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnChooseSymbol();
    void OnRemoveSymbol();
    // Shows Symbol in the picture and enables "Entfernen" by it.
    void ShowSymbol();

    int SymbolBitmapId = 264;
    CString Name;
    int Symbol = -1;
    bool Neu = false;
    int Standard = 0;
};
