// What a recognition rule hands to the rule editor: the rule's fields and its sample PDF.
// Invariants:
// 1. Nothing in the documents layer opens a window itself: the window layer registers an
//    IPdfRegelEditor at start-up; without one every edit counts as cancelled.
// 2. The rule copies its fields into PdfRegelDlgData and takes them back only after OK.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>

class CWnd;

struct PdfRegelDlgData {
    CString name;
    int datumWahl = 0;
    int betragWahl = 0;
    CString erkennung;
    int32_t firmaId = 0;
    int mitMwst = 1;
    int autoBezahlt = 0;
    int nurZiffern = 0;
    int mwstSlot = 2;
    int faelligTage = 7;
    uint32_t nummerPos = 0;
    int nummerWahl = -1;
    CString text;
    int zahlart = 0;
    int gruppe = 0;
    CString samplePath; // the sample PDF shown in the editor; the editor may choose another
};

class IPdfRegelEditor {
public:
    virtual ~IPdfRegelEditor() = default;
    // True when the user confirmed (OK).
    virtual bool RunRuleEditor(CWnd* parent, PdfRegelDlgData& data) = 0;
};

IPdfRegelEditor* SetPdfRegelEditor(IPdfRegelEditor* editor);
IPdfRegelEditor* GetPdfRegelEditor();
