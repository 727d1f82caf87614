/*
 * Runs the dialog that builds a recognition rule from a sample PDF. OnInitDialog and OnChoosePdf
 * lead to FillChoices, which reads the sample's text runs and offers them as dates, amounts,
 * recognition texts and invoice numbers. The values live in m_values and move to and from the
 * controls through UpdateData, so handlers fetch the controls before they change a value or
 * refresh the display. OnOK turns the chosen run into a position, because ApplyToInvoice looks the
 * number up by position and not by run index.
 */
#include "documents/pdfregeledit.h"

#include "core/amounttext.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "documents/pdfdadocument.h"
#include "documents/pdfregel.h"
#include "documents/vorschaudlg.h"
#include "entry/firmawaehlendlg.h"
#include "platform/mfc/ddx.h"
#include "store/firmencache.h"
#include "store/vatrules.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/ddxhelpers.h"
#include "entry/gruppenui.h"
#include "ui/htmlmessagebox.h"
#include "ui/newcheckbox.h"
#include "ui/xfont.h"

#include <cctype>
#include <climits>

using namespace regeledit;

namespace {

constexpr UINT kInfo = 0x40; // information icon
constexpr UINT kDaysUnit = 134;
constexpr UINT kNewGroupText = 135;
constexpr UINT kNewPaymentText = 196;
constexpr UINT kPdfFilesText = 29080;
// First of five consecutive text ids, 1448 to 1452, one for each date choice.
constexpr UINT kDateLabels = 1448;
// First of three consecutive text ids, 1464 to 1466, one for each amount choice.
constexpr UINT kAmountLabels = 1464;

// An entry equal to `text` without regard to case is already in the combo box.
bool HasEntry(CComboBox& combo, const CString& text) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (entry.CompareNoCase(text) == 0) return true;
    }
    return false;
}

} // namespace

CPdfRegelEdit::CPdfRegelEdit(CWnd* parent) : CNewDialog(kRegelEditTemplate, parent) {}

// Needs at least five ASCII letters, so short words and plain numbers stay out of the list: "GmbH"
// has four and is left out, "Rechnung" has eight. Umlauts do not count.
bool CPdfRegelEdit::OffersAsRecognition(const CString& run) {
    int letters = 0;
    for (int i = 0; i < run.GetLength(); ++i) {
        const char c = run[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ++letters;
    }
    return letters > 4;
}

// Accepts runs with a digit unless they look like an amount: "2024-001" and "1,234" are offered,
// "12,50" and "1.234,56 EUR" are not. Only the first comma is examined.
bool CPdfRegelEdit::OffersAsNumber(const CString& run) {
    bool digit = false;
    // The cast matters: isdigit must not get a negative value, which a plain char above 127 can
    // be.
    for (int i = 0; i < run.GetLength(); ++i) digit = digit || std::isdigit((unsigned char)run[i]);
    if (!digit) return false;
    // An amount: the first comma is followed by exactly two digits that end the run or a non-digit.
    const int comma = run.Find(',');
    if (comma < 0) return true;
    // The bounds test makes the end of the run count as a non-digit, so "12,50" ends the amount
    // just as "12,50 EUR" does.
    const auto isDigit = [&](int i) { return i < run.GetLength() && std::isdigit((unsigned char)run[i]); };
    return !(isDigit(comma + 1) && isDigit(comma + 2) && !isDigit(comma + 3));
}

// Lists are filled before UpdateData(FALSE), because a selection by index needs its entry to
// exist. FillChoices comes last, since it replaces list contents and selects again.
BOOL CPdfRegelEdit::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (m_recognition.SubclassDlgItem(kRecognition, this)) {
        TEXTMETRIC tm{};
        GetUiFontMetrics(&tm, 90);
        // Index -1 addresses the combo box's selection field, not the rows of its list.
        m_recognition.SetItemHeight(-1, UINT(::GetSystemMetrics(SM_CYEDGE) + tm.tmHeight * 5 / 4));
        // The same limit as in the stored record, so typed text is not cut later.
        m_recognition.LimitText(CPdfRegel::kMaxErkennung);
    }
    if (m_preview.SubclassDlgItem(kPreview, this)) {
        m_preview.ModifyStyle(0, WS_VSCROLL);
        // Range 0 to 0 with a page of 1 gives the bar nothing to scroll before a PDF is loaded.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 1, 0, 0};
        ::SetScrollInfo(m_preview.m_hWnd, SB_VERT, &si, FALSE);
    }
    FillGroupLists();
    if (auto* slots = static_cast<CComboBox*>(GetDlgItem(kVatSlot))) {
        slots->ResetContent();
        // Rows are added in slot order, so the selected row is the VAT slot that ApplyToInvoice
        // uses.
        for (int i = 0; i < 3; ++i) slots->AddString(FormatCents(VatRateCache::GetRate(i), "%"));
    }
    m_nPrevGruppe = m_values.gruppe, m_nPrevZahlart = m_values.zahlart;
    // Kept apart from m_values, so OnOK can give the stored position back when the number choice
    // was not changed.
    m_storedPos = m_values.nummerPos;
    UpdateData(FALSE);
    ShowCompany();
    UpdateControls();
    if (HasSample()) FillChoices();
    return TRUE;
}

// Both lists get an extra entry for making a new one; OnListEntry handles its selection.
void CPdfRegelEdit::FillGroupLists() {
    FillComboBox(GetZahlarten(), static_cast<CComboBox*>(GetDlgItem(kPayment)), kNewPaymentText);
    FillComboBox(GetZulaufgruppen(), static_cast<CComboBox*>(GetDlgItem(kGroup)), kNewGroupText);
}

// Copies between controls and m_values in both directions. The number position, company id and
// sample path have no control here, so UpdateData leaves them alone.
void CPdfRegelEdit::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    PdfRegelDlgData& v = m_values;
    DDX_Text(pDX, kName, v.name);
    // The text itself: a list selection by prefix would turn an empty text into the first entry,
    // and completing a text the program puts there would change the stored rule.
    if (pDX->m_bSaveAndValidate) {
        GetDlgItemText(kRecognition, v.erkennung);
    } else {
        // With the remembered length at INT_MAX, the text set next cannot look longer than the one
        // before, as it would after typing.
        m_recognition.m_lastLength = INT_MAX;
        SetDlgItemText(kRecognition, v.erkennung);
        m_recognition.m_lastLength = v.erkennung.GetLength();
    }
    // An empty list (no sample text) keeps the stored choice instead of turning it into -1.
    const auto choice = [pDX](int id, int& value) {
        int index = value;
        DDX_CBIndex(pDX, id, index);
        if (!pDX->m_bSaveAndValidate || index >= 0) value = index;
    };
    choice(kDate, v.datumWahl);
    DDX_ComboItemData1013(pDX, v.nummerWahl);
    DDX_NewCheckBox(pDX, kDigitsOnly, v.nurZiffern);
    DDX_Text(pDX, kText, v.text);
    DDX_IntUnit(pDX, kDueDays, v.faelligTage, LoadedText(kDaysUnit));
    choice(kAmount, v.betragWahl);
    DDX_NewCheckBox(pDX, kWithVat, v.mitMwst);
    choice(kVatSlot, v.mwstSlot);
    // The exchange works on unsigned values, while the rule keeps plain ints; the copies are
    // written back below.
    unsigned group = unsigned(v.gruppe), method = unsigned(v.zahlart);
    DDX_ComboOrDropDown(pDX, kGroup, group);
    DDX_NewCheckBox(pDX, kAutoPaid, v.autoBezahlt);
    DDX_ComboOrDropDown(pDX, kPayment, method);
    v.gruppe = int(group), v.zahlart = int(method);
}

void CPdfRegelEdit::ShowCompany() {
    CString text;
    // Company id 0 means none chosen, and the field is then emptied.
    if (m_values.firmaId != 0)
        text.Format("%lu %s", (unsigned long)CFirmenCache::GetNumber(uint32_t(m_values.firmaId)),
                    LPCTSTR(CFirmenCache::GetName(uint32_t(m_values.firmaId))));
    SetDlgItemText(kCompany, text);
}

// Returns the first run at exactly this position, or -1. A layout shifted by a single unit no
// longer matches.
int CPdfRegelEdit::RunAtPosition(uint32_t position) const {
    for (int i = 0; i < m_text.GetCount(); ++i)
        if (m_text.GetPosition(i) == position) return i;
    return -1;
}

// Rebuilds the choices from the sample and then writes m_values to the controls, so typed input
// must have been fetched before the call. If the PDF cannot be opened, it returns with the earlier
// text and lists in place.
void CPdfRegelEdit::FillChoices() {
    if (!HasSample()) return;
    PdfTextResult text;
    CPdfDaDocument doc;
    if (!doc.Open(m_values.samplePath, "")) {
        HtmlMessageBoxId(233, kInfo);
        return;
    }
    doc.ReadAllText(text);
    doc.Close();
    m_text = text;
    m_preview.LoadFile(m_values.samplePath);
    m_preview.SetPage(0);
    m_preview.Invalidate(FALSE);

    if (auto* dates = static_cast<CComboBox*>(GetDlgItem(kDate))) {
        dates->ResetContent();
        // A row is added even when no date is found, because the row number is the choice passed
        // to FindDate; leaving one out would shift the rows after it.
        for (int i = 0; i < 5; ++i) {
            const CString label = LoadedText(kDateLabels + UINT(i));
            const CDate d = m_text.FindDate(i);
            CString entry;
            if (d.IsSet())
                entry.Format("%s (%s)", LPCTSTR(d.Format()), LPCTSTR(label));
            else
                entry.Format("- (%s)", LPCTSTR(label));
            dates->AddString(entry);
        }
    }
    if (auto* amounts = static_cast<CComboBox*>(GetDlgItem(kAmount))) {
        amounts->ResetContent();
        // As with the dates, the row number is the choice for FindAmount, so amounts not found
        // appear as "-".
        for (int j = 0; j < 3; ++j) {
            const CString label = LoadedText(kAmountLabels + UINT(j));
            const int a = m_text.FindAmount(j);
            CString entry;
            if (a >= 1)
                entry.Format("%s (%s)", LPCTSTR(FormatCentsWithCurrency(a)), LPCTSTR(label));
            else
                entry.Format("- (%s)", LPCTSTR(label));
            amounts->AddString(entry);
        }
    }
    auto* numbers = static_cast<CComboBox*>(GetDlgItem(kNumber));
    // Clearing a combo box also clears its edit field; UpdateData(FALSE) at the end puts the
    // recognition text back.
    if (m_recognition.m_hWnd) m_recognition.ResetContent();
    if (numbers) numbers->ResetContent();
    for (int h = 0; h < m_text.GetCount(); ++h) {
        const CString run = m_text.GetRun(h);
        if (m_recognition.m_hWnd && OffersAsRecognition(run) && !HasEntry(m_recognition, run))
            m_recognition.AddString(run);
        if (numbers && OffersAsNumber(run) && !HasEntry(*numbers, run)) {
            const int row = numbers->AddString(run);
            // The row carries its run index, since repeated and unsuitable runs are left out and
            // row numbers differ from run numbers.
            if (row >= 0) numbers->SetItemData(row, DWORD_PTR(h));
        }
    }
    // The run at the stored position wins over a stored run index that no longer matches it.
    if (m_storedPos != 0) {
        const int at = RunAtPosition(m_storedPos);
        if (at >= 0) {
            m_values.nummerWahl = at;
            // Say run 9 is at the stored position but run 3 has the same text: only run 3 has a
            // row, so the choice moves from 9 to 3 to select something visible.
            if (numbers && ComboFindItemData(numbers, unsigned(at), 0) < 0) {
                // Its text is offered under an earlier run of the same text.
                const CString run = m_text.GetRun(at);
                for (int row = 0; row < numbers->GetCount(); ++row) {
                    CString entry;
                    numbers->GetLBText(row, entry);
                    if (entry.CompareNoCase(run) == 0) m_values.nummerWahl = int(numbers->GetItemData(row));
                }
            }
        }
    }
    // OnOK compares against this value to see whether the user picked another number.
    m_nPresetNumber = m_values.nummerWahl;
    UpdateData(FALSE);
    UpdateControls();
    UpdateNumberPreview();
}

// Shows what ExtractNumberText makes of the chosen run, the same step ApplyToInvoice takes for
// digits-only rules. A choice outside the current text, such as -1, empties the field.
void CPdfRegelEdit::UpdateNumberPreview() {
    CString preview;
    const int run = m_values.nummerWahl;
    if (run >= 0 && run < m_text.GetCount()) preview = ExtractNumberText(m_text.GetRun(run));
    SetDlgItemText(kDigitsPreview, preview);
}

// Works from m_values and not from the controls, so handlers call UpdateData(TRUE) first. Without
// a sample the OK button is disabled, and a rule cannot be confirmed.
void CPdfRegelEdit::UpdateControls() {
    const bool sample = HasSample();
    const auto show = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    const auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    show(kAskForPdf, !sample);
    for (int id : {kPicture, 1038, 1039, kRecognition, kName}) show(id, sample);
    for (int id : {int(IDOK), kName,     kCompany, kChooseCompany, kDate, kDueDays,    kAmount,
                   kWithVat,  kAutoPaid, kGroup,   kNumber,        kText, kDigitsOnly, 1040,
                   1161,      1162,      1163,     1164,           1165,  1166})
        enable(id, sample);
    // The slot matters only for amounts with VAT; ApplyToInvoice puts others into slot 0.
    enable(kVatSlot, sample && m_values.mitMwst);
    enable(kPayment, sample && m_values.autoBezahlt);
    show(kDigitsPreview, m_values.nurZiffern != 0);
}

// Cancelling or choosing no company keeps the earlier one. OnOK calls this too and checks the id
// afterwards.
void CPdfRegelEdit::OnChooseCompany() {
    UpdateData(TRUE);
    CFirmaWaehlenDlg chooser(this);
    if (chooser.DoModal() != IDOK || chooser.m_nFirmaId == 0) return;
    m_values.firmaId = int32_t(chooser.m_nFirmaId);
    ShowCompany();
}

void CPdfRegelEdit::OnChoosePdf() {
    CString filter;
    filter.Format("%s (*.pdf)|*.pdf||", LPCTSTR(LoadedText(kPdfFilesText)));
    CString path = "*.pdf", name;
    // Saves typed input before FillChoices writes m_values back over the controls.
    UpdateData(TRUE);
    if (!OpenFileDialog(filter, path, name)) return;
    m_values.samplePath = path;
    m_strSampleName = name;
    m_storedPos = 0; // another document: its runs say nothing about the stored position
    FillChoices();
    // Needed although FillChoices does it too, because that method returns early when the PDF
    // cannot be opened.
    UpdateControls();
}

void CPdfRegelEdit::OnOpenPreview() {
    if (!HasSample()) return;
    CVorschauDlg preview(this);
    preview.m_strPath = m_values.samplePath;
    preview.DoModal();
}

// Here value refers to a field of m_values, so UpdateData(TRUE) brings in the new selection, while
// previous is a copy of the one before. If group 3 was selected and making a new group is
// cancelled, value returns to 3.
void CPdfRegelEdit::OnListEntry(int id, CGruppen& list, int& value, int previous) {
    UpdateData(TRUE);
    if (value == kNewEntry) {
        // A list that cannot be read or saved is reported and makes nothing (gruppenui.h, rule 5).
        const int added = AddEntryAndSave(list, this);
        value = added >= 0 ? added : previous;
        if (added >= 0)
            FillComboBox(list, static_cast<CComboBox*>(GetDlgItem(id)),
                         id == kGroup ? kNewGroupText : kNewPaymentText);
    }
    // Replaces the "new" entry in the control with the real selection, which then becomes the one
    // to fall back to next time.
    UpdateData(FALSE);
    m_nPrevGruppe = m_values.gruppe, m_nPrevZahlart = m_values.zahlart;
}

// The number position is settled first, then name, company, invoice text and recognition text are
// checked in that order. A failed check leaves the dialog open, and the next OK works the position
// out again.
void CPdfRegelEdit::OnOK() {
    if (!UpdateData(TRUE)) return;
    PdfRegelDlgData& v = m_values;
    const int run = v.nummerWahl;
    if (run == m_nPresetNumber && m_nPresetNumber != -2)
        v.nummerPos = m_storedPos; // the preselected run: the stored position stays as it was
    else
        v.nummerPos = run >= 0 && run < m_text.GetCount() ? uint32_t(m_text.GetPosition(run)) : 0;
    if (m_nPresetNumber == -2) v.nummerPos = m_storedPos; // no text read: nothing to choose from
    if (v.name.IsEmpty()) {
        HtmlMessageBoxId(235, kInfo);
        GotoDlgCtrl(GetDlgItem(kName));
        return;
    }
    if (v.firmaId == 0) {
        // The missing company is asked for at once. This fetches the controls again, but the
        // position set above has no control and survives.
        OnChooseCompany();
        if (v.firmaId == 0) return;
    }
    if (v.text.IsEmpty()) {
        HtmlMessageBoxId(234, kInfo);
        GotoDlgCtrl(GetDlgItem(kText));
        return;
    }
    if (v.erkennung.IsEmpty()) {
        HtmlMessageBoxId(338, kInfo);
        GotoDlgCtrl(GetDlgItem(kRecognition));
        return;
    }
    EndDialog(IDOK);
}

BOOL CPdfRegelEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word holds the control id and the high word the notification. Notifications a case
    // does not want break out to the base class.
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // A converted check box takes its own click (reflection comes first) and posts the
    // notification below, without a window, after its state changed.
    switch (id) {
    case kChooseCompany:
        if (code != BN_CLICKED) break;
        OnChooseCompany();
        return TRUE;
    case kChoosePdf:
    case kAskForPdf:
        if (code != BN_CLICKED) break;
        OnChoosePdf();
        return TRUE;
    case kPreview:
    case kPicture:
        if (code != BN_CLICKED) break;
        OnOpenPreview();
        return TRUE;
    case kWithVat:
    case kAutoPaid:
        if (code != BN_CLICKED) break;
        UpdateData(TRUE);
        // These two boxes decide whether the VAT slot and payment method are enabled.
        UpdateControls();
        return TRUE;
    case kDigitsOnly:
        if (code != BN_CLICKED) break;
        UpdateData(TRUE);
        UpdateNumberPreview();
        // The box also decides whether the preview is visible, so the controls are updated along
        // with its text.
        UpdateControls();
        return TRUE;
    case kNumber:
        if (code != CBN_SELCHANGE) break;
        UpdateData(TRUE);
        UpdateNumberPreview();
        return TRUE;
    case kGroup:
        if (code != CBN_SELCHANGE) break;
        // OnListEntry fetches the selection itself, so m_values.gruppe still holds the old value
        // when the call is made.
        OnListEntry(kGroup, GetZulaufgruppen(), m_values.gruppe, m_nPrevGruppe);
        return TRUE;
    case kPayment:
        if (code != CBN_SELCHANGE) break;
        OnListEntry(kPayment, GetZahlarten(), m_values.zahlart, m_nPrevZahlart);
        return TRUE;
    case kDueDays:
        if (code != EN_KILLFOCUS) break;
        OnEditKillFocus();
        return TRUE;
    default:
        break;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}
