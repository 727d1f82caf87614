/*
 * Runs the modal editor for one payment, with the members as the only channel between caller and
 * controls. OnInitDialog puts up the texts and the method list, then writes the members into the
 * fields through DoDataExchange. While the dialog is open, OnCommand passes on focus losses and
 * method choices, and a choice can lead to the method editor. OnOK reads the fields back and ends
 * the dialog only if that worked and a date is set.
 */
#include "entry/zahlungeditdlg.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "platform/mfc/ccombobox.h"
#include "platform/mfc/cstatic.h"
#include "resources/resource.h"
#include "store/zahlarten.h"
#include "ui/ddxhelpers.h"
#include "entry/gruppenui.h"
#include "ui/htmlmessagebox.h"
#include "core/markupescape.h"

namespace {
constexpr UINT kStyleInfo = 0x40;
constexpr UINT kTitleReversal = 337; // "Stornieren"
constexpr UINT kTitleChange = 336;   // "Zahlungsdaten ändern"
constexpr UINT kNewMethodText = 196; // "Neue Zahlart hinzufügen..."

// Escaping comes before the tag is added; the other way round the tag itself would be escaped.
CString Bold(const CString& text) {
    return "<b>" + EscapeMarkup(text);
}
} // namespace

CZahlungEditDlg::CZahlungEditDlg(CWnd* parent) : CNewDialog(kZahlungEditTemplate, parent) {
    Datum.SetToday();
}

BOOL CZahlungEditDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    SetDlgItemText(kCompanyLine, Bold(FirmaZeile));
    SetDlgItemText(kInvoiceLine, Bold(RechnungZeile));
    // The list must be filled before UpdateData(FALSE) below, which selects the entry for Zahlart.
    FillMethods();
    if (Modus == kReversal || Modus == kChange) {
        CString title, heading;
        LoadText(title, Modus == kReversal ? kTitleReversal : kTitleChange);
        heading.Format("<h1><blue>%s", LPCTSTR(title));
        SetDlgItemText(kHeading, heading);
    }
    // The bitmap is a member because the picture control goes on using its handle after this
    // method returns.
    if (Modus == kReversal && m_reversalPicture.LoadBitmap(IDB_STORNO))
        if (auto* picture = static_cast<CStatic*>(GetDlgItem(kPicture))) {
            HBITMAP old = picture->SetBitmap(HBITMAP(m_reversalPicture.m_hObject));
            if (old) ::DeleteObject(old);
        }
    UpdateData(FALSE);
    return TRUE;
}

void CZahlungEditDlg::FillMethods() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kMethod));
    FillComboBox(GetZahlarten(), combo, kNewMethodText);
}

void CZahlungEditDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_DateEdit(pDX, kDate, Datum);
    unsigned int method = unsigned(Zahlart);
    DDX_ComboOrDropDown(pDX, kMethod, method);
    Zahlart = int(method);
    DDX_Text(pDX, kNote, Notiz);
    DDX_AmountEdit(pDX, kAmount, Betrag, GetCurrencySymbol());
}

void CZahlungEditDlg::OnZahlartChange() {
    // Taken before UpdateData overwrites Zahlart: with method 3 set, choosing the new entry makes
    // Zahlart 400, and a cancelled editor puts 3 back.
    const int old = Zahlart;
    if (!UpdateData(TRUE) || Zahlart != kNewMethodValue) return;
    // The editor and message boxes take the focus, and a field that loses it reads the
    // controls again: the choice is settled only afterwards.
    const int added = AddEntryAndSave(GetZahlarten(), this);
    if (added >= 0) FillMethods();
    Zahlart = added >= 0 ? added : old;
    UpdateData(FALSE);
}

BOOL CZahlungEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kDate || id == kAmount) && code == EN_KILLFOCUS) {
        OnEditKillFocus();
        return TRUE;
    }
    if (id == kMethod && code == CBN_SELCHANGE) {
        OnZahlartChange();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CZahlungEditDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!Datum.IsSet()) {
        HtmlMessageBoxId(IDS_ZAHLUNG_DATUM_FEHLT, kStyleInfo);
        GotoDlgCtrl(GetDlgItem(kDate));
        return;
    }
    EndDialog(IDOK);
}
