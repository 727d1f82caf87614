/*
 * Edits how one list column is displayed, working on members that the caller fills before the
 * dialog runs. Opening prepares the controls and then writes the members into them; later
 * exchanges read them back. Zeigen governs whether the width can be edited.
 */
#include "entry/spalteanpassendlg.h"

#include "core/translationtable.h"
#include "platform/mfc/ddx.h"
#include "ui/ddxhelpers.h"

#include <cstdlib>

namespace {
constexpr UINT kFirstColorName = 2096; // "Weiss" ... "Orange"
constexpr int kColorCount = 8;
} // namespace

CSpalteAnpassenDlg::CSpalteAnpassenDlg(CWnd* parent) : CNewDialog(kSpalteTemplate, parent) {}

BOOL CSpalteAnpassenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    SetDlgItemText(kSpalteShowCheck, FormatTextNew(160, LPCTSTR(Name)));
    FillColorCombo(GetDlgItem(kSpalteColorCombo));
    // The controls are only hidden, not removed, so the exchange still carries Farbe through them.
    if (!Farben)
        for (int id : {kSpalteColorCombo, kSpalteColorLabel})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    EnableWidth();
    // Comes after the combo is filled, because an index can only be selected once its row exists.
    UpdateData(FALSE);
    return TRUE;
}

void CSpalteAnpassenDlg::FillColorCombo(CWnd* combo) {
    if (!combo) return;
    // Emptied first, so filling the same combo again does not double the names.
    combo->SendMessage(CB_RESETCONTENT);
    for (int i = 0; i < kColorCount; ++i) {
        CString name;
        LoadText(name, kFirstColorName + UINT(i));
        combo->SendMessage(CB_INSERTSTRING, WPARAM(i), LPARAM(LPCTSTR(name)));
        // The index stands in both low bytes: row 3 gets 3 | 768 = 771.
        combo->SendMessage(CB_SETITEMDATA, WPARAM(i), LPARAM(i | i << 8));
    }
}

void CSpalteAnpassenDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kSpalteShowCheck, Zeigen);
    CString unit;
    LoadText(unit, 161);
    DDX_IntUnit(pDX, kSpalteWidthEdit, Breite, unit);
    DDX_CBIndex(pDX, kSpalteColorCombo, Farbe);
}

BOOL CSpalteAnpassenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == kSpalteWidthEdit && HIWORD(wParam) == EN_KILLFOCUS) {
        OnEditKillFocus();
        return TRUE;
    }
    if (id == kSpalteShowCheck && HIWORD(wParam) == BN_CLICKED) {
        OnCheck();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CSpalteAnpassenDlg::OnCheck() {
    UpdateData(TRUE);
    EnableWidth();
}

void CSpalteAnpassenDlg::EnableWidth() {
    for (int id : {kSpalteWidthEdit, kSpalteWidthLabel})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(Zeigen);
}
