/*
 * Runs the rule dialog on a copy of the caller's values and writes them back only on IDOK.
 */
#include "documents/pdfregeleditorui.h"

#include "documents/pdfregeledit.h"

CPdfRegelEditorUi::~CPdfRegelEditorUi() {
    Unregister();
}

void CPdfRegelEditorUi::Register() {
    SetPdfRegelEditor(this);
}

void CPdfRegelEditorUi::Unregister() {
    // An editor registered in the meantime stays in place.
    if (GetPdfRegelEditor() == this) SetPdfRegelEditor(nullptr);
}

bool CPdfRegelEditorUi::RunRuleEditor(CWnd* parent, PdfRegelDlgData& data) {
    CPdfRegelEdit editor(parent);
    editor.m_values = data;
    if (editor.DoModal() != IDOK) return false;
    data = editor.m_values;
    return true;
}
