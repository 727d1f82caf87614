/*
 * Lets the user enter a company's number and name and checks them before the dialog may close.
 * OnOK reads the fields, rejects a missing number or name, then compares both with all other
 * companies, taken from the caches or read from the store. Duplicates are only questioned, not
 * forbidden, and m_confirm has the last word. The dialog itself stores nothing; the caller finds
 * the values in m_nNummer and m_strName.
 */
#include "entry/firmadlg.h"

#include "core/translationtable.h"
#include "platform/mfc/ddx.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "ui/htmlmessagebox.h"

#include <climits>
#include <unordered_set>
#include <vector>

namespace {
constexpr UINT kStyleInfo = 0x40;
constexpr UINT kStyleQuestion = 0x21;

// Numbers are looked up exactly, hence a set; names are compared one by one without regard to
// case.
struct OtherCompanies {
    std::unordered_set<int> numbers;
    std::vector<CString> names;
};

OtherCompanies ReadOtherCompanies(uint32_t ownId) {
    OtherCompanies others;
    // The caches hold every company while no other program copy changed the store: thousands of
    // companies are then not read again for one OK.
    if (CFirmenCache::HoldsTheStore()) {
        const IntKeyMap& numbers = CFirmenCache::GetNumberMap();
        for (int i = 0; i < numbers.GetCount(); ++i)
            if (numbers.GetIdAt(i) != ownId) others.numbers.insert(int(numbers.GetNumberAt(i)));
        const CNameIdList& names = CFirmenCache::GetNameList();
        for (int i = 0; i < int(names.m_names.GetSize()); ++i)
            if (names.GetIdAt(i) != ownId) others.names.push_back(names.m_names[i]);
        return others;
    }
    CFirma firma;
    while (firma.GetNext()) {
        // The company being edited is left out, or its own unchanged number and name would count
        // as duplicates.
        if (firma.m_id == ownId) continue;
        others.numbers.insert(firma.m_nummer);
        others.names.push_back(firma.m_name);
    }
    return others;
}
} // namespace

CFirmaDlg::CFirmaDlg(CWnd* parent) : CNewDialog(kFirmaTemplate, parent) {}

BOOL CFirmaDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    // Id 0 stands for a company not yet stored, which gets its own heading.
    if (m_nFirmaId == 0) {
        CString neu, heading;
        LoadText(neu, 168);
        heading.Format("<big><b>%s<line>", LPCTSTR(neu));
        SetDlgItemText(kFirmaHeading, heading);
    }
    return TRUE;
}

void CFirmaDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFirmaNumberEdit, m_nNummer);
    DDX_Text(pDX, kFirmaNameEdit, m_strName);
}

void CFirmaDlg::Focus(int id) {
    if (CWnd* w = GetDlgItem(id)) GotoDlgCtrl(w);
}

void CFirmaDlg::OnOK() {
    // UpdateData fails when the number field holds no valid number; the dialog then stays open.
    if (!UpdateData(TRUE)) return;
    if (m_nNummer <= 0) {
        HtmlMessageBoxId(169, kStyleInfo);
        return Focus(kFirmaNumberEdit);
    }
    if (m_strName.IsEmpty()) {
        HtmlMessageBoxId(170, kStyleInfo);
        return Focus(kFirmaNumberEdit);
    }
    const OtherCompanies others = ReadOtherCompanies(m_nFirmaId);
    if (others.numbers.count(m_nNummer)) {
        // On OK the number counts up past the taken ones: 5 with 5 and 6 taken becomes 7.
        // UpdateData(FALSE) shows it, and it stays in the field even if the name question is
        // declined.
        if (HtmlMessageBoxId(171, kStyleQuestion) != IDOK) return Focus(kFirmaNumberEdit);
        while (others.numbers.count(m_nNummer) && m_nNummer < INT_MAX) ++m_nNummer;
        UpdateData(FALSE);
    }
    for (const CString& name : others.names) {
        if (name.CompareNoCase(m_strName) != 0) continue;
        if (HtmlMessageBoxId(172, kStyleQuestion) != IDOK) return Focus(kFirmaNameEdit);
        // One question is enough, however many companies share the name.
        break;
    }
    // Called last, with both values final; a false answer keeps the dialog open, and without a
    // callback OK goes through.
    if (m_confirm && !m_confirm()) return;
    EndDialog(IDOK);
}
