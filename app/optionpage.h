// COptionPage: the options page of the basic-settings sheet: the double-click action, the VAT
// slot of new invoices, the marking of invoices that fall due, and the hidden mail options,
// which are carried through unchanged. Invariants:
// 1. The VAT combo box shows the three cached rates and "Mehrere Steuersätze"; a cache marked
//    for refresh is read again first.
// 2. The days and their two labels are enabled exactly while the colour flag is set.
#pragma once

#include "frame/bgpropertypage.h"

constexpr UINT kDblclkCombo = 1141;
constexpr UINT kDefaultMwstCombo = 1065;
constexpr UINT kFarbigCheck = 1222;
constexpr UINT kVorFaelligEdit = 1223;
constexpr UINT kVorFaelligLabel = 1224;
constexpr UINT kVorFaelligUnitLabel = 1225;
constexpr UINT kMaxMailsEdit = 1131;
constexpr UINT kMapiCheck = 1130;

class COptionPage : public CBgPropertyPage {
public:
    COptionPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDblclk = 0;
    int m_nDefaultMwst = 2;
    int m_nMaxMails = 500;
    int m_nMapiAbrufen = 1;
    int m_nFarbig = 1;
    int m_nVorFaellig = 3;

protected:
    afx_msg void OnFarbigClicked();
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    void FillCombos();
    void EnableDays();
};
