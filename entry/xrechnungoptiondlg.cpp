/*
 * Edits the group and the service address used for e-invoices and stores them in the settings.
 * RunAndStore is the way in: it loads both values, runs the dialog and writes them only after OK.
 * Choosing the extra row at the end of the group list opens the group editor at once, so that
 * row's value is replaced before the dialog goes on.
 */
#include "entry/xrechnungoptiondlg.h"

#include "core/fileerrorbox.h"
#include "core/translationtable.h"
#include "entry/gruppenui.h"
#include "store/stammdaten.h"
#include "store/zulaufgruppen.h"
#include "platform/mfc/ddx.h"
#include "ui/ddxhelpers.h"
#include "ui/htmlmessagebox.h"
#include "ui/xdropdownctrl.h"

namespace {
constexpr UINT kNewGroupText = 153; // "Neue Gruppe hinzufügen..."
constexpr COLORREF kTextColor = 0x646464;
constexpr UINT kNotHttpsText = 29622; // "Die Adresse des E-Rechnungsdienstes muss mit https:// beginnen"
} // namespace

XRechnungOptionDlg::XRechnungOptionDlg(CWnd* parent) : CNewDialog(kXRechnungOptionTemplate, parent) {}

BOOL XRechnungOptionDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    m_crFrameText = kTextColor;
    FillGroupList();
    UpdateData(FALSE);
    return TRUE;
}

void XRechnungOptionDlg::FillGroupList() {
    // The cast gives null when the control is not attached to an XDropDownCtrl, and the list is
    // then left alone.
    auto* dropDown = dynamic_cast<XDropDownCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kGroup)));
    if (!dropDown) return;
    GetSymbolItems(GetZulaufgruppen(), dropDown->m_items);
    // The row for a new group is offered only below the limit, and goes last so that it does not
    // shift the groups' positions.
    if (dropDown->m_items.GetCount() < kOfferLimit) {
        CString text;
        LoadText(text, kNewGroupText);
        dropDown->AddItem(dropDown->m_items.GetCount(), text);
    }
    dropDown->Invalidate();
}

void XRechnungOptionDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    // Without a selection (a stored group that no longer exists) the choice stays as it is.
    auto* dropDown = dynamic_cast<XDropDownCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kGroup)));
    if (!pDX->m_bSaveAndValidate || (dropDown && dropDown->GetCurSel() >= 0))
        DDX_DropDownId(pDX, kGroup, Gruppe);
    DDX_Text(pDX, kService, Dienst);
}

void XRechnungOptionDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Trimmed before the check, so leading blanks do not make a valid address fail. The prefix may
    // be in either case, and an empty address is accepted.
    Dienst.Trim();
    if (!Dienst.IsEmpty() && Dienst.Left(8).CompareNoCase("https://") != 0) {
        HtmlMessageBoxId(kNotHttpsText, 0x40);
        GotoDlgCtrl(GetDlgItem(kService));
        return;
    }
    EndDialog(IDOK);
}

void XRechnungOptionDlg::OnGroupChange() {
    // The exchange overwrites Gruppe with the value of the new-group row, so the former choice is
    // saved here and comes back when no group was added.
    const int old = Gruppe;
    if (!UpdateData(TRUE) || Gruppe != kNewGroupValue) return;
    // The editor takes the focus away; the choice is settled once it has closed.
    const int added = AddEntryAndSave(GetZulaufgruppen(), this);
    // The list needs the added group before UpdateData can select it.
    if (added >= 0) FillGroupList();
    Gruppe = added >= 0 ? added : old;
    UpdateData(FALSE);
}

BOOL XRechnungOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Code 0 with no window handle marks the group's change message; other messages of the control
    // go to the base class.
    if (LOWORD(wParam) == kGroup && HIWORD(wParam) == 0 && lParam == 0) {
        OnGroupChange();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

// True only when the values were stored. A group that no longer exists is skipped and the address
// still written, but a failed group write ends the storing before the address.
bool XRechnungOptionDlg::RunAndStore(CWnd* parent) {
    CStammdaten settings;
    XRechnungOptionDlg dlg(parent);
    dlg.Gruppe = settings.GetXRechnungGroup();
    dlg.Dienst = settings.GetXRechnungService();
    if (dlg.DoModal() != IDOK) return false;
    // A choice the settings file refuses is reported, not taken as stored.
    if ((GetZulaufgruppen().Exists(dlg.Gruppe) && !settings.SetXRechnungGroup(dlg.Gruppe)) ||
        !settings.SetGlobal("XRechnungService", dlg.Dienst)) {
        ShowFileError(settings.GetIniPath());
        return false;
    }
    return true;
}
