/*
 * Extends the base group editor by three account fields and by labels that show the configured VAT
 * rates; the base class does its part first in both overrides.
 */
#include "entry/zulaufgruppeeditdlg.h"

#include "core/translationtable.h"
#include "store/recordhelpers.h"
#include "store/vatrules.h"
#include "ui/ddxhelpers.h"

namespace {
constexpr UINT kRateLabel = 308; // "MwSt. %s"
}

CZulaufGruppeEditDlg::CZulaufGruppeEditDlg(CWnd* parent)
    : CGruppeEditDlg(parent, kZulaufGruppeEditTemplate) {}

BOOL CZulaufGruppeEditDlg::OnInitDialog() {
    CGruppeEditDlg::OnInitDialog();
    const int labels[2] = {kLabel1, kLabel2};
    // Slots count from 1 but the array from 0: slot 2 uses labels[1], which is kLabel2.
    for (int slot = 1; slot <= 2; ++slot) {
        CString label;
        FormatText(label, kRateLabel, LPCTSTR(FormatProzent(VatRateCache::GetRate(slot))));
        SetDlgItemText(labels[slot - 1], label);
    }
    return TRUE;
}

void CZulaufGruppeEditDlg::DoDataExchange(CDataExchange* pDX) {
    CGruppeEditDlg::DoDataExchange(pDX);
    DDX_LongEmptyZero(pDX, kAccount0, Konto[0]);
    DDX_LongEmptyZero(pDX, kAccount1, Konto[1]);
    DDX_LongEmptyZero(pDX, kAccount2, Konto[2]);
}
