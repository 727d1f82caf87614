/*
 * Edits the currency text, the decimal separator and the two VAT rates. The separator entries
 * contain the currency text, so they are built when the page opens and again after an edit, while
 * the exchange maps the chosen position to the separator itself.
 */
#include "app/optionwaehrungpage.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "resources/resource.h"
#include "ui/ddxhelpers.h"
#include "ui/htmlmessagebox.h"

BEGIN_MESSAGE_MAP(COptionWaehrungPage, CBgPropertyPage)
ON_EN_KILLFOCUS(kWaehrungEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kMwstNormalEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kMwstErmaessigtEdit, OnEditKillFocus)
ON_CBN_SELCHANGE(kKommaCombo, OnSeparatorChange)
END_MESSAGE_MAP()

namespace {

constexpr UINT kKommaText = 231;
constexpr UINT kPunktText = 232;

void DDX_NonZeroRate(CDataExchange* pDX, int id, int& rate) {
    DDX_PercentEdit(pDX, id, rate);
    // Zero is refused only when the page is read back; writing a 0 to the edit raises no message.
    if (!pDX->m_bSaveAndValidate || rate != 0) return;
    HtmlMessageBoxId(IDS_OPTION_VAT_ZERO, 0x30, 0);
    pDX->Fail();
}

} // namespace

COptionWaehrungPage::COptionWaehrungPage() : CBgPropertyPage(IDD_OPTION_WAEHRUNG) {}

BOOL COptionWaehrungPage::OnInitDialog() {
    CBgPropertyPage::OnInitDialog();
    FillSeparatorCombo();
    UpdateData(FALSE);
    return TRUE;
}

void COptionWaehrungPage::DoDataExchange(CDataExchange* pDX) {
    CBgPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kWaehrungEdit, m_strWaehrung);
    int separator = m_strKomma == "," ? 0 : 1;
    DDX_CBIndex(pDX, kKommaCombo, separator);
    // Position 0 becomes a comma; anything else, also -1 for no selection, becomes a point.
    if (pDX->m_bSaveAndValidate) m_strKomma = separator == 0 ? "," : ".";
    DDX_NonZeroRate(pDX, kMwstNormalEdit, m_nMwstNormal);
    DDX_NonZeroRate(pDX, kMwstErmaessigtEdit, m_nMwstErmaessigt);
}

void COptionWaehrungPage::FillSeparatorCombo() {
    CString komma, punkt;
    LoadText(komma, kKommaText);
    LoadText(punkt, kPunktText);
    const CString items[2] = {FormatNew("%s (69,90 %s)", LPCTSTR(komma), LPCTSTR(m_strWaehrung)),
                              FormatNew("%s (69.90 %s)", LPCTSTR(punkt), LPCTSTR(m_strWaehrung))};
    // Emptying the box loses its selection too, so an exchange to the controls has to follow, as
    // in OnInitDialog.
    SendDlgItemMessage(kKommaCombo, CB_RESETCONTENT);
    for (int i = 0; i < 2; ++i)
        SendDlgItemMessage(kKommaCombo, CB_INSERTSTRING, WPARAM(i), LPARAM(LPCTSTR(items[i])));
}

void COptionWaehrungPage::OnEditKillFocus() {
    ExchangeAfterEdit([this] { FillSeparatorCombo(); });
}

void COptionWaehrungPage::OnSeparatorChange() {
    UpdateData(TRUE);
}
