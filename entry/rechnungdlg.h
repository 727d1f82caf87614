// CRechnungDlg: the dialog in which every incoming invoice is entered or changed: company,
// title, group, number, dates, the amount block (CRechnungBetraege), discount and the payment
// of a new invoice. Invariants:
// 1. Every handler starts with the exchange from the controls and changes nothing when it
//    fails.
// 2. FirmaId and ShownFirmaText move together: a company is resolved (lookup, chooser or
//    creation) or FirmaId is 0 and ShownFirmaText holds the unresolved text, which is not
//    looked up again until it changes.
// 3. OK checks in this order: number, amount, company (a typed unknown company is created
//    through the company dialog and stays stored whatever follows), date, chosen company, and
//    for a new invoice the duplicate number of the same company (from the invoice-number
//    index, never a pass over the store per OK); then the caller's confirm step stores the
//    invoice, and a failed store keeps the dialog open with the entered values.
// 4. The amount controls stand at the places of the current mode (PlaceAmountControls); the
//    places are taken from the template once, when the dialog opens. The discount link ends
//    before the payable amount's place, with the template's gap between them, so neither
//    covers the other at one rate or several.
// 5. Texts from outside the program (company and payment-method names) enter markup only
//    through the markup escape.
// 6. The "new group" and "new payment method" entries are offered only while the entry editors
//    exist (m_bEntryEditors).
// 7. The focus never stays on a text that is no link: choosing several rates moves it from the
//    rate's link (a plain amount from then on) to the first net field.
#pragma once

#include "entry/rechnungbetraege.h"
#include "store/documentservices.h"
#include "ui/newdialog.h"

#include <functional>
#include <memory>

class CZulauf;
class XDropDownCtrl;

constexpr UINT kRechnungTemplate = 158;

class CRechnungDlg : public CNewDialog, public CRechnungBetraege {
public:
    enum : int {
        kNet0 = 1051,
        kNet1 = 1050,
        kNet = 1047,
        kGross = 1049,
        kNet0Label = 1055,
        kRate1Link = 1052,
        kRate2Link = 1053,
        kTotalRule = 1031,
        kNetLabel = 1059,
        kNetText = 1062,
        kGrossText = 1063,
        kVat1 = 1021,
        kVat2 = 1016,
        kTotalLabel = 1022,
        kSkontoLink = 1066,
        kPayable = 1024,
        kDueDate = 1046,
        kDate = 1014,
        kMultiFrame = 1255,
        kSingleFrame = 1256,
        kCompany = 1017,
        kChooseCompany = 1042,
        kTitle = 1018,
        kGroup = 1034,
        kNumber = 1013,
        kPaymentLink = 1119,
        kDocumentButton = 3,
        kPreview = 1001,
        kScanDocument = 1008,
        kChooseDocument = 1009,
        kDeleteDocument = 1010,
        kSaveXml = 1011,
        kRecognition = 1165,
        kRecognitionIcon = 1092,
        // Posted by the analysis: says why an e-invoice was not read (no control has this id).
        kSayEInvoiceUnread = 1990,
    };

    explicit CRechnungDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void DrawBackground(CDC* dc, const RECT& clip) override;

    void UpdateAmountTexts();
    void UpdateLayout();
    void PlaceAmountControls();
    void OnKillFocusAmount();
    void OnSwitchToGross();
    void OnSwitchToNet();
    void OnChooseRate();
    void OnEditReducedRate();
    void OnEditNormalRate();
    void OnKillFocusDueDate();
    void OnKillFocusDate();
    void OnSkonto();
    void OnKillFocusCompany();
    void OnChooseCompany();
    void FillGroupCombo();
    void OnGroupDropdown();
    void UpdatePaymentText();
    void OnPaymentState();
    // The document (rechnungdlgdocument.cpp).
    void OnDocumentMenu();
    void OnChooseDocument();
    // What choosing `path` does after the file dialog: analyse it and show the filled fields.
    void TakeChosenDocument(const CString& path);
    void OnScan();
    void OnDeleteDocument();
    void OnShowDocument();
    void OnSaveXml();
    // The recognition text's link: the rule editor on the found rule, or on a new rule made
    // from the pending document; after OK the document is analysed again.
    void OnRule();
    void ShowDocumentPreview();
    void AnalyseDocument();
    // Reads an e-invoice into the fields; false when it was not read (the document stays).
    bool ReadEInvoice(const CString& pathOrXml);
    void FillFromInvoice(const CZulauf& invoice);
    // PendingSource when set, else DokumentPath.
    CString CurrentDocument() const;
    CString RecognitionText() const { return m_recognitionText; }

    // The rate menu's choice (0 to 2 a slot, 255 several rates), as the menu hands it over.
    void ApplyRateChoice(int choice);

    CString Nummer;
    CString Titel;
    CString FirmaText;
    CString ShownFirmaText;
    uint32_t FirmaId = 0;
    int Gruppe = 0;
    CString DokumentPath;
    CString PendingSource;
    CString OriginalName;
    CString XmlText;
    uint32_t RegelId = 0;
    int Zahlart = -1;
    int ZahlBetrag = 0;

    bool m_bEntryEditors = false;
    std::function<bool()> m_confirm;
    // The preview on control 1001 (null without the document services).
    std::unique_ptr<IDocumentView> m_preview;

private:
    enum Place { A, B, C, D, E, F, G, H, I, J, K, L, kPlaceCount };
    POINT m_places[kPlaceCount]{};
    int m_discountGap = 0; // between the discount link and the payable amount, in pixels
    CString m_recognitionText;

    XDropDownCtrl* GetGroupDropDown() const;
    void Show(int id, bool shown);
    void MoveTo(int id, Place place);
    void FitDiscountLink(Place payable);
    POINT TopLeft(int id) const;
    void Focus(int id);
    void RefocusCurrent();
    void RecordPlaces();
    void SetCompany(uint32_t id);
    bool EditRate(int slot);
    bool CreateTypedCompany();
    void ScreenBelow(int id, int& x, int& y) const;
    bool DocumentCommand(int id);
    void ShowRecognition(bool shown);
    void ShowFilledFields();
};

// The leading decimal number of a company text (signed; 0 when it does not start with one or
// the number does not fit an int32).
long LeadingNumber(const char* text);

// What OK makes of a typed unknown company: "4711 Muster GmbH" is number 4711 with the name
// after it, a text without a leading number is the name of a company still to be numbered (0),
// and a number alone is a number without a name.
struct TypedCompany {
    int nummer = 0;
    CString name;
};
TypedCompany ParseTypedCompany(const CString& text);
