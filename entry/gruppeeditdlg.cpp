/*
 * Edits one group entry in members that the caller fills before DoModal and reads after IDOK. The
 * symbol takes no part in DoDataExchange: choosing or removing one changes Symbol, and ShowSymbol
 * then brings the picture and the remove button into line with it.
 */
#include "entry/gruppeeditdlg.h"

#include "core/translationtable.h"
#include "entry/symboldlg.h"
#include "resources/resource.h"
#include "ui/htmlmessagebox.h"
#include "ui/imagelistbutton.h"
#include "ui/newcheckbox.h"

namespace {
constexpr UINT kNewEntryHeading = 139; // "<big><b>Neue Gruppe hinzufügen<line>"
constexpr UINT kStyleInfo = 0x40;
} // namespace

CGruppeEditDlg::CGruppeEditDlg(CWnd* parent, UINT templateId) : CNewDialog(templateId, parent) {}

BOOL CGruppeEditDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (Neu) {
        CString heading;
        LoadText(heading, kNewEntryHeading);
        SetDlgItemText(kHeading, heading);
    }
    ShowSymbol();
    return TRUE;
}

void CGruppeEditDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, Name);
    DDX_NewCheckBox(pDX, kDefault, Standard);
}

void CGruppeEditDlg::ShowSymbol() {
    if (auto* picture =
            dynamic_cast<CImagelistButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kPicture)))) {
        // A different bitmap id drops the strip loaded so far, so that the picture does not go on
        // using images of the former bitmap.
        if (picture->m_bitmapId != UINT(SymbolBitmapId)) {
            picture->m_bitmapId = UINT(SymbolBitmapId);
            picture->m_imageList.DeleteImageList();
        }
        picture->SetImage(Symbol);
    }
    if (CWnd* remove = GetDlgItem(kRemoveSymbol)) remove->EnableWindow(Symbol >= 0);
}

void CGruppeEditDlg::OnChooseSymbol() {
    CSymbolDlg dlg(this);
    dlg.Symbol = Symbol;
    dlg.SymbolBitmapId = SymbolBitmapId;
    // A cancelled choice leaves Symbol as it was.
    if (dlg.DoModal() == IDOK) Symbol = dlg.Symbol;
    ShowSymbol();
}

void CGruppeEditDlg::OnRemoveSymbol() {
    Symbol = -1;
    ShowSymbol();
}

BOOL CGruppeEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kChooseSymbol) {
            OnChooseSymbol();
            return TRUE;
        }
        if (LOWORD(wParam) == kRemoveSymbol) {
            OnRemoveSymbol();
            return TRUE;
        }
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CGruppeEditDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The trimmed copy serves the check alone: a name of blanks is refused, while " Bar " passes
    // and Name keeps its blanks.
    CString name = Name;
    name.Trim();
    if (name.IsEmpty()) {
        HtmlMessageBoxId(IDS_GRUPPE_NAME_FEHLT, kStyleInfo);
        GotoDlgCtrl(GetDlgItem(kName));
        return;
    }
    EndDialog(IDOK);
}
