// CPdfRegelEditorUi: the rule editor behind the recognition rules (pdfregeleditor.h): it runs
// CPdfRegelEdit modally with the rule's values and hands the confirmed values back.
// Registered once at start-up; tests register and unregister it around their cases.
#pragma once

#include "documents/pdfregeleditor.h"

class CPdfRegelEditorUi : public IPdfRegelEditor {
public:
    CPdfRegelEditorUi() = default;
    ~CPdfRegelEditorUi() override;
    CPdfRegelEditorUi(const CPdfRegelEditorUi&) = delete;
    CPdfRegelEditorUi& operator=(const CPdfRegelEditorUi&) = delete;

    void Register();
    void Unregister();
    bool RunRuleEditor(CWnd* parent, PdfRegelDlgData& data) override;
};
