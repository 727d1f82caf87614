/*
 * Carries the general options between the members and the controls of the page. OnInitDialog fills
 * both combo boxes before it calls UpdateData(FALSE), because DDX_CBIndex selects by position and
 * cannot select an entry that is not there yet. The days follow the colour flag both after the
 * page is written and after each click on the box.
 */
#include "app/optionpage.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "resources/resource.h"
#include "store/vatrules.h"
#include "ui/ddxhelpers.h"
#include "ui/newcheckbox.h"

BEGIN_MESSAGE_MAP(COptionPage, CBgPropertyPage)
ON_BN_CLICKED(kFarbigCheck, OnFarbigClicked)
ON_EN_KILLFOCUS(kVorFaelligEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kMaxMailsEdit, OnEditKillFocus)
END_MESSAGE_MAP()

namespace {

constexpr UINT kShowInvoiceText = 1432;
constexpr UINT kEditInvoiceText = 1433;
constexpr UINT kSeveralRatesText = 293;
constexpr UINT kDaysText = 134;
constexpr UINT kMessagesText = 320;

void AddComboText(CWnd* page, UINT combo, const CString& text) {
    page->SendDlgItemMessage(int(combo), CB_ADDSTRING, 0, LPARAM(LPCTSTR(text)));
}

} // namespace

COptionPage::COptionPage() : CBgPropertyPage(IDD_OPTION_OPTIONEN) {}

BOOL COptionPage::OnInitDialog() {
    CBgPropertyPage::OnInitDialog();
    FillCombos();
    UpdateData(FALSE);
    return TRUE;
}

void COptionPage::FillCombos() {
    AddComboText(this, kDblclkCombo, LoadedText(kShowInvoiceText));
    AddComboText(this, kDblclkCombo, LoadedText(kEditInvoiceText));
    const int* rates = VatRateCache::Get();
    // The rates take positions 0 to 2 and the entry for several rates position 3. m_nDefaultMwst
    // holds just this position, so another order here would change what a kept value means.
    for (int slot = 0; slot < 3; ++slot) AddComboText(this, kDefaultMwstCombo, FormatCents(rates[slot], "%"));
    AddComboText(this, kDefaultMwstCombo, LoadedText(kSeveralRatesText));
}

void COptionPage::DoDataExchange(CDataExchange* pDX) {
    CBgPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kDblclkCombo, m_nDblclk);
    DDX_CBIndex(pDX, kDefaultMwstCombo, m_nDefaultMwst);
    DDX_NewCheckBox(pDX, kFarbigCheck, m_nFarbig);
    DDX_NewCheckBox(pDX, kMapiCheck, m_nMapiAbrufen);
    DDX_IntUnit(pDX, kVorFaelligEdit, m_nVorFaellig, LoadedText(kDaysText));
    DDX_IntUnit(pDX, kMaxMailsEdit, m_nMaxMails, LoadedText(kMessagesText));
    // Only on the way to the controls: when they are read back after a click, OnFarbigClicked does
    // this itself.
    if (!pDX->m_bSaveAndValidate) EnableDays();
}

void COptionPage::EnableDays() {
    for (UINT id : {kVorFaelligLabel, kVorFaelligEdit, kVorFaelligUnitLabel})
        if (CWnd* item = GetDlgItem(int(id))) item->EnableWindow(m_nFarbig != 0);
}

void COptionPage::OnFarbigClicked() {
    // EnableDays looks at m_nFarbig and not at the box, so the box must be read first.
    UpdateData(TRUE);
    EnableDays();
}

void COptionPage::OnEditKillFocus() {
    ExchangeAfterEdit();
}
