// The invoice dialog's document: the document menu, choosing, scanning, deleting and showing
// the document, saving the e-invoice XML, and filling the fields from an analysed document.
// The dialog never copies into the document folder: PendingSource, OriginalName and
// DokumentPath go back to the record code, which stores or removes the files after OK.
#include "entry/rechnungdlg.h"

#include "core/bytearray.h"
#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/cfile.h"
#include "store/documentservices.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/ixrechnungclient.h"
#include "store/stammdaten.h"
#include "store/zulauf.h"
#include "ui/choicemenu.h"
#include "ui/htmlmessagebox.h"
#include "core/markupescape.h"

namespace {
// OK and Cancel with a question icon and the second button as default, so a bare Enter keeps the
// document.
constexpr UINT kStyleQuestionCancelDefault = 0x121;
constexpr UINT kMenuFlags = 0; // left-aligned: the menu opens at the button's left edge, under it
constexpr UINT kRecognisedText = 237;
constexpr UINT kNotRecognisedText = 238;
constexpr UINT kNoRuleNameText = 239;
constexpr UINT kDeleteQuestion = 165;

// One row of the document menu. The German text stands in when the text resource gives nothing,
// and the command is a dialog id, because OnDocumentMenu posts the choice as a WM_COMMAND.
struct MenuEntry {
    UINT text;
    const char* german;
    int image;
    int command;
};
// The last number in each of these entries has to match its id in CRechnungDlg's enum (here 1009,
// kChooseDocument). DocumentCommand switches on those ids, and a number it does not know would
// leave the menu row without effect.
const MenuEntry kChooseEntry{252, "Datei w\xE4hlen", 46, 1009};
const MenuEntry kScanEntry{265, "Scannen", 96, 1008};
const MenuEntry kShowEntry{342, "Anzeigen", 13, 1001};
const MenuEntry kDeleteEntry{343, "L\xF6schen", 29, 1010};
const MenuEntry kXmlEntry{357, "XML-Daten speichern", 20, 1011};

CString TextOr(UINT id, const char* german) {
    CString text;
    return LoadText(text, id) && !text.IsEmpty() ? text : CString(german);
}

void AddEntry(CChoiceMenu& menu, const MenuEntry& entry, bool separatorFirst) {
    if (separatorFirst) menu.AddItem("", -1, int(kChoiceSeparator));
    menu.AddItem(TextOr(entry.text, entry.german), entry.image, entry.command);
}

// Gives number and name as in "4711 Muster GmbH", or an empty text for id 0, so an unresolved
// company never shows as a number.
CString CompanyLine(uint32_t id) {
    CString text;
    if (id != 0)
        text.Format("%lu %s", (unsigned long)CFirmenCache::GetNumber(id),
                    CFirmenCache::GetName(id).GetString());
    return text;
}

// Reads the file's bytes unconverted. A file that does not open, a failed read and a thrown
// CException all end in false, and text is then left as it was.
bool ReadWholeFile(const char* path, CString& text) {
    CFile file;
    ByteArray bytes;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
    try {
        if (!bytes.ReadFile(file)) return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    text = CString(std::string_view(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize())));
    return true;
}
} // namespace

CString CRechnungDlg::CurrentDocument() const {
    return PendingSource.IsEmpty() ? DokumentPath : PendingSource;
}

// True means the id belonged to the document and has been handled. Buttons, the recognition link
// and the posted menu choices share these ids, so each action has one way in.
bool CRechnungDlg::DocumentCommand(int id) {
    switch (id) {
    case kDocumentButton:
        OnDocumentMenu();
        return true;
    case kChooseDocument:
        OnChooseDocument();
        return true;
    case kScanDocument:
        OnScan();
        return true;
    case kDeleteDocument:
        OnDeleteDocument();
        return true;
    case kPreview:
        OnShowDocument();
        return true;
    case kSaveXml:
        OnSaveXml();
        return true;
    case kRecognition:
        OnRule();
        return true;
    case kSayEInvoiceUnread:
        SayXRechnungServiceMissing(EInvoiceUnread::kDocumentKept);
        return true;
    default:
        return false;
    }
}

// Showing and deleting are offered only with a current document, and saving the XML only while
// XmlText holds something.
void CRechnungDlg::OnDocumentMenu() {
    CChoiceMenu menu;
    AddEntry(menu, kChooseEntry, false);
    AddEntry(menu, kScanEntry, true);
    if (!CurrentDocument().IsEmpty()) {
        AddEntry(menu, kShowEntry, true);
        AddEntry(menu, kDeleteEntry, true);
    }
    if (!XmlText.IsEmpty()) AddEntry(menu, kXmlEntry, true);
    RECT button{};
    if (CWnd* w = GetDlgItem(kDocumentButton)) w->GetWindowRect(&button);
    int choice = -1;
    if (!menu.Track(&choice, this, kMenuFlags, 0, 0, button.left, button.bottom + 2)) return;
    // Posted, not called, so the action with its own dialogs starts after the menu has finished. A
    // choice of 0 or below does nothing.
    if (choice > 0) PostMessage(WM_COMMAND, WPARAM(choice), 0);
}

void CRechnungDlg::OnChooseDocument() {
    // The typed values have to be in the members first: ShowFilledFields later writes the members
    // back to the controls and would otherwise overwrite what was typed since the last exchange.
    if (!UpdateData(TRUE)) return;
    const CString path = ChooseDocumentFile();
    if (!path.IsEmpty()) TakeChosenDocument(path);
}

void CRechnungDlg::TakeChosenDocument(const CString& path) {
    // Set before the analysis, which returns at once when nothing is pending. DokumentPath keeps
    // the stored document meanwhile.
    PendingSource = path;
    AnalyseDocument();
    ShowFilledFields();
}

// Shows what an analysis left in the fields.
void CRechnungDlg::ShowFilledFields() {
    ChooseAmountMode(CStammdaten().GetDefaultMwstIndex());
    // Without a resolved company the text already in FirmaText stays, and the next line marks it
    // as shown so that it is not looked up again.
    if (FirmaId != 0) FirmaText = CompanyLine(FirmaId);
    ShownFirmaText = FirmaText;
    RecalcAmounts();
    UpdateAmountTexts();
    // A date whose day is 0 counts as empty and shows as an empty field.
    FaelligText = Faellig.GetDay() > 0 ? Faellig.Format() : CString();
    FillGroupCombo();
    // Amounts, date text and group list have to be ready by now, as this copies the members into
    // the controls. The layout steps after it work on the filled controls.
    UpdateData(FALSE);
    ShowDocumentPreview();
    UpdatePaymentText();
    UpdateLayout();
    PlaceAmountControls();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A scan becomes the pending document without being analysed, so no field changes and no exchange
// is needed. A cancelled scan or failed copy leaves the previous document in place.
void CRechnungDlg::OnScan() {
    IDocumentServices* services = GetDocumentServices();
    const CString scanned = services ? services->ScanToTempPdf(this) : CString();
    if (scanned.IsEmpty()) return;
    // The temporary scan is copied under a name of its own, and only that copy is kept as pending.
    const CString target = MakeUniquePath(scanned);
    if (target.IsEmpty() || !CopyFileBytes(scanned, target)) return;
    PendingSource = target;
    ShowDocumentPreview();
    UpdateLayout();
}

// Removes one layer at a time and touches no file. With stored A and pending B, the first call
// drops B without asking and A shows again; the second asks and then empties DokumentPath.
void CRechnungDlg::OnDeleteDocument() {
    if (CurrentDocument().IsEmpty()) return;
    if (PendingSource.IsEmpty()) {
        if (HtmlMessageBoxId(kDeleteQuestion, kStyleQuestionCancelDefault) != IDOK) return;
        DokumentPath.Empty();
    } else {
        PendingSource.Empty();
    }
    ShowDocumentPreview();
    UpdateLayout();
    ShowRecognition(false);
}

void CRechnungDlg::OnShowDocument() {
    const CString document = CurrentDocument();
    IDocumentServices* services = GetDocumentServices();
    if (!document.IsEmpty() && services) services->ShowDocument(this, document);
}

void CRechnungDlg::ShowDocumentPreview() {
    if (m_preview) m_preview->Load(CurrentDocument());
}

// When the editor is cancelled nothing changes. After OK the whole analysis runs again, so the
// rule found then may be another than the one edited.
void CRechnungDlg::OnRule() {
    if (!UpdateData(TRUE)) return;
    IDocumentServices* services = GetDocumentServices();
    if (!services || !services->EditPdfRule(this, RegelId, PendingSource)) return;
    AnalyseDocument();
    ShowFilledFields();
}

void CRechnungDlg::OnSaveXml() {
    const CString document = CurrentDocument();
    if (XmlText.IsEmpty() || document.IsEmpty()) return;
    CString name = GetFileNamePart(document);
    // Replace distinguishes case, so the name is lowered first: "Rechnung.PDF" is offered as
    // "rechnung.xml". A document that already is an XML file keeps its ending.
    name.MakeLower();
    name.Replace(".pdf", ".xml");
    CString filter;
    filter.Format("*.xml | %s ||", TextOr(145, "XML-Dateien").GetString());
    CString path = name, chosen;
    if (!SaveFileDialog(filter, "xml", path, chosen) || path.IsEmpty()) return;
    ByteArray bytes;
    bytes.FromString(XmlText);
    if (!bytes.SaveFile(path)) ShowFileError(path);
}

void CRechnungDlg::ShowRecognition(bool shown) {
    Show(kRecognition, shown);
    Show(kRecognitionIcon, shown);
}

// Tries three sources in turn: an XML file, XML embedded in a PDF, and the PDF's text matched
// against the rules. XML decides the matter even when it cannot be read; the rules are then not
// tried. The caller shows the result through ShowFilledFields.
void CRechnungDlg::AnalyseDocument() {
    // Cleared before anything can fail, so the rule of an earlier document never stays attached to
    // this one.
    RegelId = 0;
    if (PendingSource.IsEmpty()) return;
    // Hidden until the outcome is known. It returns after the rule search or when an e-invoice was
    // not read, and stays hidden after a successful import.
    ShowRecognition(false);
    // The negative text is the default; only a rule that was applied replaces it further down.
    m_recognitionText = TextOr(kNotRecognisedText,
                               "Dokument wurde nicht automatisch erkannt.<br><br><link>Neue Regel...</link>");
    SetDlgItemText(kRecognition, m_recognitionText);
    // A copy, because FillFromInvoice overwrites PendingSource with the source recorded in the
    // imported invoice.
    const CString source = PendingSource;
    if (CZulauf::IsXmlDocument(source)) {
        CString xml;
        if (ReadWholeFile(source, xml)) XmlText = xml;
        ReadEInvoice(source);
        return;
    }
    IDocumentServices* services = GetDocumentServices();
    PdfTextResult text;
    if (!services || !services->PdfReadAllText(source, text)) return;
    if (!text.embeddedXml.IsEmpty()) {
        XmlText = text.embeddedXml;
        // The import was given XML text, not the PDF, so the PDF is put back as the pending
        // document. After a failed import PendingSource was never changed.
        if (ReadEInvoice(text.embeddedXml)) PendingSource = source;
        return;
    }
    const uint32_t rule = services->FindMatchingPdfRule(text);
    CZulauf filled;
    PdfRuleOutcome outcome;
    CString ruleName;
    // A matching rule counts only if it can also be applied; otherwise the filled record is
    // dropped and the fields stay as they were.
    if (rule != 0 && services->ApplyPdfRule(rule, filled, text, outcome)) {
        RegelId = rule;
        services->GetPdfRuleName(rule, ruleName);
        if (ruleName.IsEmpty()) ruleName = TextOr(kNoRuleNameText, "(Keine Bezeichnung)");
        m_recognitionText =
            FormatTextOr(kRecognisedText, "Dokument automatisch erkannt durch Regel:<br><br><link>%s</link>",
                         EscapeMarkup(ruleName).GetString());
        SetDlgItemText(kRecognition, m_recognitionText);
        const int zahlart = filled.m_zahlungen.GetCount() > 0 ? filled.m_zahlungen.GetAt(0).m_zahlart : -1;
        // FillFromInvoice also replaces document and payment. A rule only reads the text of the
        // document already chosen, so these four values are kept and put back.
        const CString pending = PendingSource, original = OriginalName;
        const int payment = Zahlart, amount = ZahlBetrag;
        FillFromInvoice(filled);
        PendingSource = pending, OriginalName = original;
        Zahlart = payment, ZahlBetrag = amount;
        // A payment method found by the rule is taken only while RecordId is 0, and the amount
        // stays as entered. With Zahlart 2 entered and 5 found, RecordId 0 gives 5 and any other
        // leaves 2.
        if (RecordId == 0 && zahlart >= 0) Zahlart = zahlart;
    }
    ShowRecognition(true);
}

// An e-invoice (an XML file's path or the XML text a PDF carries) fills the fields through the
// service. When it is not read the document stays pending for typing the invoice by hand and
// the note says nothing was recognised; without a service set the user also learns why and
// where the address is set, once the dialog stands (the message is posted, as the analysis
// also runs while the dialog opens).
bool CRechnungDlg::ReadEInvoice(const CString& pathOrXml) {
    const bool service = XRechnungServiceSet();
    CZulauf imported;
    // Fields are filled only after a successful import, so a failed one loses nothing already
    // typed.
    if (service && imported.ImportXRechnung(pathOrXml)) {
        FillFromInvoice(imported);
        return true;
    }
    if (!service) PostMessage(WM_COMMAND, WPARAM(kSayEInvoiceUnread), 0);
    ShowRecognition(true);
    return false;
}

// Overwrites the fields even where the invoice holds nothing, so callers save what has to survive.
// Amounts are only copied here; ShowFilledFields recalculates and displays them.
void CRechnungDlg::FillFromInvoice(const CZulauf& z) {
    Nummer = z.m_nummer;
    Datum = z.m_datum;
    Faellig = z.m_faellig;
    Titel = z.m_text;
    // An invoice with several rates switches to entering the net amounts.
    EnterNets = z.m_mehrereSaetze != 0;
    Gruppe = z.m_gruppe;
    // A discount entered for the earlier content must not carry over to the new invoice.
    Skonto = 0;
    SkontoBis.Clear();
    PendingSource = z.m_quelldatei;
    OriginalName = z.m_ursprungsname;
    FirmaId = uint32_t(z.m_firmaId);
    FirmaText = CompanyLine(FirmaId);
    ShownFirmaText = FirmaText;
    for (int i = 0; i < 3; ++i) {
        Rates[i] = z.m_mwstSatz[i];
        Nets[i] = z.GetNetto(i);
        Gross[i] = z.GetBruttoOfSlot(i);
    }
    const bool paid = z.m_zahlungen.GetCount() > 0;
    // Only the first payment is taken over; without one the method is -1 and the amount 0.
    Zahlart = paid ? z.m_zahlungen.GetAt(0).m_zahlart : -1;
    ZahlBetrag = paid ? z.m_zahlungen.GetAt(0).m_betrag : 0;
}
