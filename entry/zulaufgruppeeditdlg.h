// CZulaufGruppeEditDlg: an invoice group's name, symbol and default flag with its three
// booking accounts, one per VAT slot. Invariants:
// 1. The account labels of slots 1 and 2 name the configured rates; slot 0 stays "MwSt. 0%".
// 2. An account of 0 shows as an empty field; the fields take digits only, and a number beyond
//    the stored range reads as 0 when the entry takes it.
#pragma once

#include "entry/gruppeeditdlg.h"

constexpr UINT kZulaufGruppeEditTemplate = 239;

class CZulaufGruppeEditDlg : public CGruppeEditDlg {
public:
    enum : int { kAccount0 = 1212, kAccount1 = 1011, kAccount2 = 1013, kLabel1 = 1021, kLabel2 = 1016 };

    explicit CZulaufGruppeEditDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    long Konto[3] = {};
};
