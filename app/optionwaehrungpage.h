// COptionWaehrungPage: the currency page of the basic-settings sheet: currency text, decimal
// separator and the two VAT rates. Invariants:
// 1. The separator combo box always names the current currency text in both entries; it is
//    filled again after every edit that was read back.
// 2. Index 0 of the combo box stands for ",", index 1 for "." (any other stored separator is
//    shown as index 1 and written back as ".").
// 3. Neither rate can be 0: a stored 0 reads back as the default rate, so the page refuses it.
#pragma once

#include "frame/bgpropertypage.h"

constexpr UINT kWaehrungEdit = 1142;
constexpr UINT kKommaCombo = 1143;
constexpr UINT kMwstNormalEdit = 1016;
constexpr UINT kMwstErmaessigtEdit = 1021;

class COptionWaehrungPage : public CBgPropertyPage {
public:
    COptionWaehrungPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillSeparatorCombo();

    CString m_strWaehrung;
    int m_nMwstNormal = 1900;
    int m_nMwstErmaessigt = 700;
    CString m_strKomma = ",";

protected:
    afx_msg void OnEditKillFocus();
    afx_msg void OnSeparatorChange();
    DECLARE_MESSAGE_MAP()
};
