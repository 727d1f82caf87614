// CMwstSatzDlg: edits one VAT rate of an invoice (hundredths of a percent). Invariants:
// 1. The field shows the rate with two decimals and "%" and reads what the user types ("19"
//    is 1900, "19,5" is 1950).
// 2. OK refuses a rate at or below -100 % with a message (no amount can be converted with it);
//    every other rate is passed back as typed.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kMwstSatzTemplate = 163;
constexpr int kMwstSatzEdit = 1065;

class CMwstSatzDlg : public CNewDialog {
public:
    explicit CMwstSatzDlg(CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int Satz = 0;
};
