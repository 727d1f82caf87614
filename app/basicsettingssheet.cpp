/*
 * Edits a BasicSettings on four property pages. The constructor spreads the values over the pages'
 * members, Collect gathers them again, and OnOK writes the result and keeps it in m_values.
 * RunBasicSettings drives the round: read, show and, after OK, apply m_values to the process.
 */
#include "app/basicsettingssheet.h"

#include "core/fileerrorbox.h"
#include "store/stammdaten.h"

CBasicSettingsSheet::CBasicSettingsSheet(CWnd* parent, const BasicSettings& values)
    : CNewPropertySheet(kSheetTitleString, parent), m_values(values) {
    m_waehrung.m_strWaehrung = values.currency;
    m_waehrung.m_strKomma = values.separator;
    m_waehrung.m_nMwstNormal = values.normalRate;
    m_waehrung.m_nMwstErmaessigt = values.reducedRate;
    m_drucken.m_rcRand.SetRect(values.margins[0], values.margins[1], values.margins[2], values.margins[3]);
    m_optionen.m_nDblclk = values.doubleClick;
    m_optionen.m_nDefaultMwst = values.defaultVatSlot;
    m_optionen.m_nMaxMails = values.maxMails;
    m_optionen.m_nMapiAbrufen = values.fetchMails;
    m_optionen.m_nFarbig = values.colourDue;
    m_optionen.m_nVorFaellig = values.daysBeforeDue;
    m_fundix.m_nVariant = values.bankingVariant;
    m_fundix.m_bByHand = values.folderByHand;
    m_fundix.m_strFolder = values.bankingFolder;
    // The pages are members of the sheet, so the pointers handed to AddPage stay valid as long as
    // the sheet lives.
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(&m_waehrung), static_cast<CPropertyPage*>(&m_drucken),
          static_cast<CPropertyPage*>(&m_optionen), static_cast<CPropertyPage*>(&m_fundix)}) {
        AddPage(page);
        m_tabImages.Add(0);
    }
}

BasicSettings CBasicSettingsSheet::Collect() const {
    BasicSettings v = m_values;
    v.currency = m_waehrung.m_strWaehrung;
    v.separator = m_waehrung.m_strKomma;
    v.normalRate = m_waehrung.m_nMwstNormal;
    v.reducedRate = m_waehrung.m_nMwstErmaessigt;
    const CRect& r = m_drucken.m_rcRand;
    v.margins[0] = r.left, v.margins[1] = r.top, v.margins[2] = r.right, v.margins[3] = r.bottom;
    v.doubleClick = m_optionen.m_nDblclk;
    v.defaultVatSlot = m_optionen.m_nDefaultMwst;
    v.maxMails = m_optionen.m_nMaxMails;
    v.fetchMails = m_optionen.m_nMapiAbrufen;
    v.colourDue = m_optionen.m_nFarbig;
    v.daysBeforeDue = m_optionen.m_nVorFaellig;
    v.bankingVariant = m_fundix.m_nVariant;
    v.folderByHand = m_fundix.m_bByHand;
    v.bankingFolder = m_fundix.m_strFolder;
    return v;
}

void CBasicSettingsSheet::OnOK() {
    CPropertyPage* active = GetActivePage();
    // OnKillActive moves the open page's controls into its members and answers FALSE when an entry
    // is not accepted. Without it Collect would miss the edits on this page; pages left earlier
    // went through it when the user switched.
    if (active && active->m_hWnd && !active->OnKillActive()) return;
    const BasicSettings values = Collect();
    CStammdaten settings;
    if (!values.Write(settings)) {
        ShowFileError(settings.GetIniPath());
        return;
    }
    // Reached only after a complete write, so m_values keeps the old values after a refusal or
    // Cancel.
    m_values = values;
    CNewPropertySheet::OnOK();
}

bool RunBasicSettings(CWnd* parent) {
    CStammdaten settings;
    BasicSettings values;
    values.Read(settings);
    CBasicSettingsSheet sheet(parent, values);
    if (sheet.DoModal() != IDOK) return false;
    // The sheet's m_values holds what OK stored; the local copy still has what Read found.
    sheet.m_values.ApplyToProcess();
    return true;
}
