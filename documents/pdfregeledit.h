// CPdfRegelEdit: the recognition-rule editor. A sample PDF is shown beside the form, and every
// choice the form offers is computed from the sample's text. Invariants:
// 1. Without a sample only the link that asks for one is offered: OK and the form are disabled.
// 2. The choice lists come from the sample's text only (FillChoices); an unreadable sample shows
//    message 233 and leaves the lists and the text model as they were.
// 3. Re-saving a rule never moves its invoice number silently: while the number selection is
//    the one the editor preselected, the stored number position is kept, and the preselection is
//    the run at the stored position even when the run index stored with it no longer matches.
// 4. OK checks, in this order: name, company (the chooser runs), invoice text, recognition text;
//    the first that is missing keeps the dialog open with its message and focus.
// 5. A failed list save when adding a group or payment method restores the previous choice.
#pragma once

#include "documents/pdfregeleditor.h"
#include "documents/pdfviewctrl.h"
#include "store/pdftextresult.h"
#include "ui/autocombobox.h"
#include "ui/newdialog.h"

class CGruppen;

constexpr UINT kRegelEditTemplate = 202;
namespace regeledit {
constexpr int kPreview = 1001;
constexpr int kName = 1009;
constexpr int kChooseCompany = 1010;
constexpr int kNumber = 1013;
constexpr int kCompany = 1017;
constexpr int kText = 1018;
constexpr int kGroup = 1023;
constexpr int kDueDays = 1046;
constexpr int kVatSlot = 1065;
constexpr int kPicture = 1079;
constexpr int kAmount = 1116;
constexpr int kPayment = 1119;
constexpr int kWithVat = 1130;
constexpr int kDate = 1145;
constexpr int kAutoPaid = 1151;
constexpr int kChoosePdf = 1154;
constexpr int kAskForPdf = 1156;
constexpr int kRecognition = 1158;
constexpr int kDigitsOnly = 1213;
constexpr int kDigitsPreview = 1214;
constexpr int kNewEntry = 400; // the list entry that adds a group or payment method
} // namespace regeledit

class CPdfRegelEdit : public CNewDialog {
public:
    explicit CPdfRegelEdit(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    void FillChoices();
    void UpdateNumberPreview();
    void UpdateControls();
    void OnChooseCompany();
    void OnChoosePdf();
    void OnOpenPreview();
    // The run of the sample is offered as a number when it holds a digit and is no amount.
    static bool OffersAsNumber(const CString& run);
    // The run is offered as a recognition text when it holds more than four ASCII letters.
    static bool OffersAsRecognition(const CString& run);

    PdfRegelDlgData m_values;
    CString m_strSampleName;
    PdfTextResult m_text;
    CPdfViewCtrl m_preview;
    CAutoComboBox m_recognition;

private:
    bool HasSample() const { return !m_values.samplePath.IsEmpty(); }
    void ShowCompany();
    void OnListEntry(int id, CGruppen& list, int& value, int previous);
    void FillGroupLists();
    int RunAtPosition(uint32_t position) const;

    int m_nPrevGruppe = 0;
    int m_nPrevZahlart = 0;
    int m_nPresetNumber = -2; // the number selection made by FillChoices (-2: none made)
    uint32_t m_storedPos = 0;
};
