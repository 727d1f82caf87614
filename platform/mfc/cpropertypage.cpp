/*
 * Supplies a page's default reactions to its sheet: saving its fields when it is left, and a
 * caption for its tab.
 */
#include "platform/mfc/cpropertypage.h"

#include "platform/mfc/cpropertysheet.h"
#include "platform/win/resources.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_nIDTemplate(nIDTemplate), m_nIDCaption(nIDCaption) {
    if (nIDCaption) {
        std::string text;
        // A string that cannot be loaded leaves m_strCaption empty, and GetCaption then falls back
        // to the template.
        if (platform::res::LoadProgramString(nIDCaption, text)) m_strCaption = text.c_str();
    }
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
    // A page that overrides just OnOK thus saves on Apply too.
    OnOK();
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // Calls CWnd's version, passing over CDialog's, so that this page's own dialog handling does
    // not take the keys.
    return CWnd::PreTranslateMessage(pMsg);
}

CString CPropertyPage::GetCaption() const {
    if (!m_strCaption.IsEmpty()) return m_strCaption;
    const platform::res::DialogTemplate* t =
        m_pTemplate ? m_pTemplate : platform::res::FindDialog(int32_t(m_nIDTemplate));
    return t && t->caption ? CString(t->caption) : CString();
}
