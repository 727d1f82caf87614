/*
 * Lets the user choose the banking variant and, for a fixed one, a folder of their own.
 * LoadVersionPath fetches folder and flag for the chosen variant, UpdateControls derives from the
 * members what is shown and usable, and UpdateData carries the members to and from the controls. A
 * handler that changes members reads the controls first and writes them back last, otherwise one
 * side would overwrite the other with old values.
 */
#include "app/optionfundixpage.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "intake/banking/fundixpaths.h"
#include "resources/resource.h"
#include "store/stammdaten.h"
#include "ui/bitmapcombo.h"
#include "ui/newcheckbox.h"

BEGIN_MESSAGE_MAP(COptionFundixPage, CBgPropertyPage)
ON_CBN_SELCHANGE(kFundixVariantCombo, OnVariantChange)
ON_BN_CLICKED(kFundixByHandCheck, OnByHandClicked)
ON_BN_CLICKED(kFundixBrowseButton, OnBrowse)
END_MESSAGE_MAP()

namespace {

constexpr UINT kVariantTexts = 1120; // "Automatisch", "MyFundix 1" .. "MyFundix 3"

} // namespace

COptionFundixPage::COptionFundixPage() : CBgPropertyPage(IDD_OPTION_FUNDIX) {
    m_crBack = 0xFFFFFF;
}

BOOL COptionFundixPage::OnInitDialog() {
    CBgPropertyPage::OnInitDialog();
    if (auto* combo =
            dynamic_cast<CBitmapCombo*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kFundixVariantCombo))))
        combo->m_imageList.DeleteImageList();
    // Index -1 asks for the height of the closed box; the list entries get the same height.
    const LRESULT height = SendDlgItemMessage(kFundixVariantCombo, CB_GETITEMHEIGHT, WPARAM(-1));
    for (int i = 0; i < 4; ++i) {
        CString text;
        LoadText(text, kVariantTexts + UINT(i));
        SendDlgItemMessage(kFundixVariantCombo, CB_INSERTSTRING, WPARAM(i), LPARAM(LPCTSTR(text)));
        SendDlgItemMessage(kFundixVariantCombo, CB_SETITEMDATA, WPARAM(i), LPARAM(i * 256 + 1));
        SendDlgItemMessage(kFundixVariantCombo, CB_SETITEMHEIGHT, WPARAM(i), height);
    }
    LoadVersionPath(m_nVariant);
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

void COptionFundixPage::DoDataExchange(CDataExchange* pDX) {
    CBgPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kFundixVariantCombo, m_nVariant);
    DDX_NewCheckBox(pDX, kFundixByHandCheck, m_bByHand);
    DDX_Text(pDX, kFundixFolderEdit, m_strFolder);
}

void COptionFundixPage::LoadVersionPath(int variant) {
    // The settings are looked up by the number GetFundixVersion returns, not by the combo index.
    // If that number is outside 1..3, the members keep what they held.
    const int n = GetFundixVersion(variant);
    if (n >= 1 && n <= 3) {
        CStammdaten settings;
        m_strFolder = settings.GetProgramPath(n);
        m_bByHand = settings.GetProgramManuell(n);
    }
    // A stored folder counts only together with the by-hand flag; if either is missing, the
    // registry's folder for the same number replaces it.
    if (m_strFolder.IsEmpty() || !m_bByHand) m_strFolder = GetFundixRegistryFolder(n);
}

void COptionFundixPage::UpdateControls() {
    const bool chosen = m_nVariant > 0;
    for (UINT id : {kFundixByHandCheck, kFundixFolderEdit, kFundixBrowseButton})
        if (CWnd* item = GetDlgItem(int(id))) item->ShowWindow(chosen ? SW_SHOW : SW_HIDE);
    if (CWnd* box = GetDlgItem(kFundixByHandCheck)) box->EnableWindow(chosen);
    for (UINT id : {kFundixFolderEdit, kFundixBrowseButton})
        if (CWnd* item = GetDlgItem(int(id))) item->EnableWindow(chosen && m_bByHand);
}

void COptionFundixPage::OnVariantChange() {
    // UpdateData overwrites m_nVariant, so the old value is kept for the comparison. Picking the
    // same entry again must not reload the settings over a folder just typed.
    const int old = m_nVariant;
    UpdateData(TRUE);
    if (m_nVariant == old) return;
    // Cleared before the load, because LoadVersionPath may set the flag again from the settings.
    if (m_nVariant == 0) m_bByHand = 0;
    LoadVersionPath(m_nVariant);
    UpdateControls();
    UpdateData(FALSE);
}

void COptionFundixPage::OnByHandClicked() {
    UpdateData(TRUE);
    UpdateControls();
}

void COptionFundixPage::OnBrowse() {
    if (!UpdateData(TRUE)) return;
    // Index 0 has no program file of its own to look for, so it, like any other index outside
    // 1..3, uses the title and file name of variant 3.
    const int variant = m_nVariant >= 1 && m_nVariant <= 3 ? m_nVariant : 3;
    CString title;
    LoadText(title, kVariantTexts + UINT(variant));
    const CString file = GetFundixProgramName(variant);
    CString path = file, name;
    if (!OpenFileDialog(FormatNew("%s|%s||", LPCTSTR(title), LPCTSTR(file)), path, name)) return;
    // The user picks the program file, but the page holds only its folder.
    m_strFolder = GetFolderPart(path);
    UpdateData(FALSE);
}
