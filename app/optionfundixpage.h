// COptionFundixPage: the banking page of the basic-settings sheet: which variant of the banking
// product the program reads, and its install folder when the user chose it by hand.
// Invariants:
// 1. Opening the page and every change of the variant load the folder and the by-hand flag of
//    the variant in use (the installed one for "Automatisch"); without a folder chosen by hand
//    the registry's folder is shown.
// 2. The by-hand box, the folder and its button show only for a variant above 0; the folder and
//    the button are usable only with the box ticked.
#pragma once

#include "frame/bgpropertypage.h"

constexpr UINT kFundixVariantCombo = 1230;
constexpr UINT kFundixByHandCheck = 1130;
constexpr UINT kFundixFolderEdit = 1131;
constexpr UINT kFundixBrowseButton = 1096;

class COptionFundixPage : public CBgPropertyPage {
public:
    COptionFundixPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadVersionPath(int variant);
    void UpdateControls();

    CString m_strFolder;
    int m_nVariant = 0;
    int m_bByHand = 0;

protected:
    afx_msg void OnVariantChange();
    afx_msg void OnByHandClicked();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
