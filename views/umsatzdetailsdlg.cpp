/*
 * Lists the fields of one bank transaction and, below them, invoices it may belong to, and hands
 * the id of the chosen invoice back in m_chosenId. The caller sets the candidates and the booking
 * flag before the dialog opens; the transaction is held by reference and has to outlive the
 * dialog. FillInvoices rebuilds the invoice list from the store, hides it when it is empty and
 * selects the first row otherwise. UpdateButtons derives the state of OK and of the link from that
 * list, so it runs after each fill and each change of selection.
 */
#include "views/umsatzdetailsdlg.h"

#include "core/amounttext.h"
#include "core/markupescape.h"
#include "core/translationtable.h"
#include "intake/banking/bankingitem2.h"
#include "resources/resource.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/listsortkey.h"

#include <algorithm>

namespace {
// Both blocks are consecutive ids used by offset: labels 437 to 440, captions 1632 to 1635.
constexpr UINT kFirstLabel = 437;    // "Datum:", "Auftraggeber:", "Verwendung:", "Betrag:"
constexpr UINT kFirstCaption = 1632; // "Datum", "Firma", "Re.Nummer", "Offen"
constexpr UINT kOneFound = 325, kSeveralFound = 326, kNoneFound = 327, kOverpaid = 328;
constexpr UINT kStyleQuestionNoDefault = 0x121; // OK and Cancel, question icon, Cancel the default
} // namespace

BEGIN_MESSAGE_MAP(CUmsatzDetailsDlg, CNewDialog)
ON_COMMAND(CUmsatzDetailsDlg::kAllOpenLink, OnAllOpen)
END_MESSAGE_MAP()

CUmsatzDetailsDlg::CUmsatzDetailsDlg(const CBankingItem2& transaction, CWnd* parent)
    : CNewDialog(kTemplate, parent), m_transaction(transaction) {}

// For display only. OnOK compares with its own unclamped 64-bit difference instead.
int CUmsatzDetailsDlg::OpenAmount(const CZulauf& invoice) {
    return CZulauf::OpenAmount(invoice.GetBrutto(), invoice.m_zahlungen.GetSum());
}

bool CUmsatzDetailsDlg::InvoicesShown() const {
    // Its own visibility: the dialog itself is not shown yet while it initialises.
    return m_invoices.m_hWnd && (m_invoices.GetStyle() & WS_VISIBLE);
}

// A linear search over the ids the caller supplied. FillInvoices uses it to avoid double rows,
// OnOK to decide whether a question may be needed.
bool CUmsatzDetailsDlg::IsCandidate(DWORD id) const {
    for (INT_PTR i = 0; i < m_candidates.GetSize(); ++i)
        if (m_candidates[i] == id) return true;
    return false;
}

BOOL CUmsatzDetailsDlg::OnInitDialog() {
    // Both lists are markup lists before the dialog's converter sees them.
    m_fields.SubclassDlgItem(kFields, this);
    m_invoices.SubclassDlgItem(kInvoices, this);
    CNewDialog::OnInitDialog();

    if (m_fields.m_hWnd) {
        m_fields.SetExtendedStyle(m_fields.GetExtendedStyle() | LVS_EX_GRIDLINES);
        m_fields.SetColumnCount(2);
        m_fields.SetColumn(0, "Name", LVCFMT_LEFT, kListSortText);
        m_fields.SetColumn(1, "Data", LVCFMT_LEFT, kListSortText);
        const char* samples[] = {"XXXXXXXXXXXX", "a"};
        m_fields.SetColumnWidthsFromTexts(1, samples);
        AddField(kFirstLabel, m_transaction.GetDatum().Format());
        AddField(kFirstLabel + 1, EscapeMarkup(m_transaction.GetName()));
        // The purpose's lines each get a row; the label stands beside the first.
        const CString purpose = m_transaction.GetZweck();
        // Splits at each '\n' and drops '\r': "Rechnung 12\r\nDanke" gives two rows, the second
        // with an empty label cell. A purpose without a line break gives one row, and an empty one
        // still gets its labelled row.
        int start = 0;
        UINT label = kFirstLabel + 2;
        for (;;) {
            const int end = purpose.Find('\n', start);
            CString line = end < 0 ? purpose.Mid(start) : purpose.Mid(start, end - start);
            line.Remove('\r');
            AddField(label, EscapeMarkup(line));
            label = 0;
            if (end < 0) break;
            start = end + 1;
        }
        AddField(kFirstLabel + 3, "<b>" + FormatBetragMarkup(m_transaction.GetBetrag()));
    }
    if (m_invoices.m_hWnd) {
        SetFullRowSelect(&m_invoices);
        m_invoices.SetExtendedStyle(m_invoices.GetExtendedStyle() | LVS_EX_GRIDLINES);
        m_invoices.LoadImageList(IDB_GRUPPENSYMBOLE16);
        m_invoices.SetColumnCount(4);
        // Sort kinds by column, so dates and amounts are ordered by value and not by their
        // characters.
        const int kinds[4] = {kListSortDate, kListSortText, kListSortText, kListSortAmount};
        for (int c = 0; c < 4; ++c)
            m_invoices.SetColumn(c, LoadedText(kFirstCaption + UINT(c)), c == 3 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                                 kinds[c]);
        const char* samples[] = {"00.00.000000", "XXXXX", "123456789000", "0000000,00 EUR"};
        m_invoices.SetColumnWidthsFromTexts(1, samples);
    }
    const INT_PTR found = m_candidates.GetSize();
    // The message depends on the number of candidates: 1 picks the single-match text, 2 or more
    // the plural one, 0 the text for no match.
    SetDlgItemText(kMessage, LoadedText(found == 1 ? kOneFound : found > 1 ? kSeveralFound : kNoneFound));
    UpdateButtons();
    FillInvoices();
    if (InvoicesShown()) m_invoices.SetFocus();
    return FALSE; // the focus is set
}

// A label id of 0 leaves the first cell empty, as for the purpose's further lines. The value is
// taken as markup, so callers must escape outside text themselves.
void CUmsatzDetailsDlg::AddField(UINT labelId, const CString& value) {
    const int row = m_fields.AddItem(labelId ? LPCTSTR(LoadedText(labelId)) : "");
    if (row >= 0) m_fields.SetCellMarkup(row, 1, value); // escaped outside text or an amount's markup
}

// Adds one invoice with date, company, number and open amount. The row's item data is the invoice
// id, which OnOK reads back; it stays with the row when the list is sorted.
void CUmsatzDetailsDlg::AddInvoiceRow(const CZulauf& z) {
    const int image = GetZulaufgruppen().GetSymbol(z.m_gruppe); // -1 outside 0..399
    static CStringArray texts;                                  // UI thread only
    texts.SetSize(4);
    texts[0] = z.m_datum.Format();
    texts[1] = EscapeMarkup(CFirmenCache::GetName(uint32_t(z.m_firmaId)));
    texts[2] = EscapeMarkup(z.m_nummer);
    texts[3] = FormatCentsWithCurrency(OpenAmount(z));
    const int row = m_invoices.AddMarkupItem(texts[0], image); // the texts are escaped above
    if (row < 0) return;
    for (int c = 1; c < 4; ++c) m_invoices.SetCellMarkup(row, c, texts[c]);
    m_invoices.SetItemData(row, z.m_id);
}

// Rebuilds the list in two passes: first the candidates in the caller's order, then, once
// m_allOpen is set, the other unpaid invoices.
void CUmsatzDetailsDlg::FillInvoices() {
    if (!m_invoices.m_hWnd) return;
    m_invoices.SetRedraw(FALSE);
    m_invoices.DeleteAllItems();
    CFirmenCache::CatchUp(); // the companies of invoices another copy entered
    CVarBase& store = GetMainStore();
    for (INT_PTR i = 0; i < m_candidates.GetSize(); ++i) {
        CZulauf z;
        // A candidate that cannot be loaded or whose gross is not positive gets no row. Paid
        // candidates stay in the list, since IsPaid is asked only in the pass below.
        if (store.LoadById(z, m_candidates[i]) && z.GetBrutto() > 0) AddInvoiceRow(z);
    }
    if (m_allOpen) {
        // A fresh record walks the store from its start. Candidates are skipped here because the
        // first pass has dealt with them, so no invoice appears twice.
        CZulauf z;
        while (z.GetNext())
            if (!z.IsPaid() && z.GetBrutto() >= 1 && !IsCandidate(z.m_id)) AddInvoiceRow(z);
    }
    m_invoices.SetRedraw(TRUE);
    const bool any = m_invoices.GetItemCount() > 0;
    // The visibility set here is what InvoicesShown reads, so it must be settled before
    // UpdateButtons runs at the end.
    m_invoices.ShowWindow(any ? SW_SHOW : SW_HIDE);
    if (any) {
        m_invoices.EnsureVisible(0, FALSE);
        m_invoices.SelectOnly(0);
    }
    m_invoices.Invalidate();
    UpdateButtons();
}

// The link and OK are visible only when booking is offered. OK also needs a selected row in a
// visible list, and the link is disabled once all open invoices are shown.
void CUmsatzDetailsDlg::UpdateButtons() {
    int position = -1;
    const bool selected = InvoicesShown() && m_invoices.GetNextSelected(&position) >= 0;
    if (CWnd* link = GetDlgItem(kAllOpenLink)) {
        link->EnableWindow(!m_allOpen);
        link->ShowWindow(m_booking ? SW_SHOW : SW_HIDE);
    }
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(m_booking && selected);
        ok->ShowWindow(m_booking ? SW_SHOW : SW_HIDE);
    }
}

// Works once per dialog, as nothing sets m_allOpen back. The refill disables the link that was
// just clicked, so the focus moves to the list.
void CUmsatzDetailsDlg::OnAllOpen() {
    if (m_allOpen || !m_booking) return;
    m_allOpen = TRUE;
    FillInvoices();
    if (InvoicesShown()) m_invoices.SetFocus();
}

void CUmsatzDetailsDlg::OnOK() {
    if (!m_booking || !UpdateData(TRUE)) return;
    int position = -1;
    const int row = InvoicesShown() ? m_invoices.GetNextSelected(&position) : -1;
    // 0 stands for "nothing chosen" and keeps the dialog open.
    m_chosenId = row >= 0 ? DWORD(m_invoices.GetItemData(row)) : 0;
    if (m_chosenId == 0) return;
    CZulauf z;
    // Candidates are accepted without a question; only an invoice from the full list is checked
    // against the payment.
    if (GetMainStore().LoadById(z, m_chosenId) && !IsCandidate(m_chosenId)) {
        const int64_t open = int64_t(z.GetBrutto()) - z.m_zahlungen.GetSum();
        // An outgoing transaction has a negative amount, so the sign is turned: -11900 is a
        // payment of 11900. With 10000 open, 10000 < 11900 and the question appears. The 64-bit
        // type keeps the negation and the subtraction from overflowing.
        const int64_t payment = -int64_t(m_transaction.GetBetrag());
        if (open < payment && HtmlMessageBoxId(kOverpaid, kStyleQuestionNoDefault) != IDOK) {
            // On refusal the choice is withdrawn, so the caller never finds an id left over from a
            // declined question, and the user can pick another row.
            m_chosenId = 0;
            m_invoices.SetFocus();
            return;
        }
    }
    EndDialog(IDOK);
}

LRESULT CUmsatzDetailsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The list reports its selection with its control id in lParam; the field list's messages go
    // on to the base class.
    if (message == WM_LIST_SELCHANGED && lParam == kInvoices) {
        UpdateButtons();
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
