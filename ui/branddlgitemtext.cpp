/*
 * Reads a control's text, passes it through BrandCompanyName and writes the result back.
 */
#include "ui/branddlgitemtext.h"

#include "core/webaddresses.h"

void BrandDlgItemText(CWnd* dialog, int id) {
    if (!dialog || !dialog->GetDlgItem(id)) return;
    CString text;
    dialog->GetDlgItemText(id, text);
    dialog->SetDlgItemText(id, BrandCompanyName(text));
}
