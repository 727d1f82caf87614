// CSkontoDlg: an invoice's discount: on or off, its rate and its last day. Invariants:
// 1. The rate and date fields are enabled exactly while the discount is on.
// 2. OK passes every value back as typed, also the rate and date of a discount switched off;
//    an empty or unreadable date becomes an empty date.
#pragma once

#include "core/date.h"
#include "ui/newdialog.h"

constexpr UINT kSkontoTemplate = 169;
constexpr int kSkontoCheck = 1010;
constexpr int kSkontoRateEdit = 1071;
constexpr int kSkontoDateEdit = 1024;

class CSkontoDlg : public CNewDialog {
public:
    explicit CSkontoDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCheck();

    int Satz = 0;
    CDate Bis;
    BOOL Aktiv = FALSE;

private:
    void EnableFields();
};
