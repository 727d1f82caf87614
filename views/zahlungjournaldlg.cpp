/*
 * Lists single payments from all invoices, filtered by period and payment method, and lets the
 * user change, reverse or delete them. A list row does not hold the payment: its item data is an
 * index into m_refs, which names the invoice id and the payment's position in that invoice, and
 * m_rows is filled under the same index. Edits load the invoice fresh from the store, change it,
 * save it and then bring the list, headings and totals up to date. Period and method filter are
 * static, so they outlive the page. Totals are read from the list and therefore follow each fill.
 */
#include "views/zahlungjournaldlg.h"

#include "core/amounttext.h"
#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "entry/gruppenui.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "resources/resource.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/listsortkey.h"
#include "core/markupescape.h"
#include "ui/newlistctrl2.h"
#include "entry/listoutput.h"
#include "views/periodlinks.h"

#include <cstdio>
#include <map>

IMPLEMENT_DYNAMIC(CZahlungJournalDlg, CMainChildDlg)

namespace {
constexpr UINT kCmdChange = 32848, kCmdReverse = 32960, kCmdDelete = 32958, kCmdShowInvoice = 32828,
               kCmdShowCompany = 32842, kCmdColumns = 32804, kCmdPrint = 32834, kCmdCsv = 32883,
               kCmdPeriod = 32865, kCmdSearch = 32822, kCmdCustomize = 33004, kCmdOutput = 32887;
constexpr UINT kOutputMenu = 197, kCustomizeMenu = 260, kContextMenu = 244;
constexpr UINT kFirstColumnDef = 1600; // "Datum|D|L|12" ... "Notiz|S|L|15"
constexpr UINT kPaymentsText = 218, kAllMethodsText = 314, kCsvName = 313, kCsvDone = 227;
constexpr UINT kDeleteOne = 315, kDeleteSeveral = 199;
constexpr UINT kStyleInfo = 0x40, kStyleQuestionNoDefault = 0x121;
constexpr UINT kGroupSymbols16 = IDB_GRUPPENSYMBOLE16, kGroupSymbols32 = 264;
constexpr int kListDefSlot = 6;
// Column ids shown when the stored list definition makes no column visible: date, invoice number,
// method, amount and note.
constexpr int kDefaultColumns[] = {0, 1, 2, 5, 6};

// "All methods" is a filter value and no entry of the method table, so its name comes from the
// string table.
CString MethodName(int method) {
    if (method == CZahlungJournalDlg::kAllMethods) {
        CString text;
        LoadText(text, kAllMethodsText);
        return text;
    }
    return GetZahlarten().GetName(method);
}
} // namespace

CDateRange& JournalPeriod() {
    // Built on the first call and handed out by reference, so a caller's change stays in force for
    // later pages. The default range is computed only once, at that first call.
    static CDateRange period; // today minus 30 days to today
    return period;
}

int& JournalZahlartFilter() {
    // Returned by reference like the period; OnMethodHeading and ReselectPayment write to it
    // directly.
    static int filter = CZahlungJournalDlg::kAllMethods;
    return filter;
}

BEGIN_MESSAGE_MAP(CZahlungJournalDlg, CMainChildDlg)
ON_COMMAND(kCmdPeriod, OnChoosePeriod)
ON_COMMAND(CZahlungJournalDlg::kPeriodHeading, OnPeriodHeading)
ON_COMMAND(CZahlungJournalDlg::kMethodHeading, OnMethodHeading)
ON_COMMAND(kCmdChange, OnChange)
ON_COMMAND(kCmdReverse, OnReverse)
ON_COMMAND(kCmdDelete, OnDelete)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnCsv)
ON_COMMAND(kCmdShowInvoice, OnShowInvoice)
ON_COMMAND(kCmdShowCompany, OnShowCompany)
ON_COMMAND(kCmdColumns, OnColumns)
ON_UPDATE_COMMAND_UI(kCmdChange, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdReverse, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateSelectedCount)
ON_UPDATE_COMMAND_UI(kCmdShowInvoice, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShowCompany, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdColumns, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kCmdCustomize, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateEnabled)
END_MESSAGE_MAP()

CZahlungJournalDlg::CZahlungJournalDlg() : CMainChildDlg(kZahlungJournalTemplate) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdChange, kBarNoImage, 0);
    AddBarItem(kCmdReverse, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdDelete, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdShowInvoice, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdCustomize, kBarAlignRight | kBarNoImage, 0);
    AddBarItem(0, kBarAlignRight);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdOutput, kOutputMenu);
    SetCommandMenu(kCmdCustomize, kCustomizeMenu);
}

// Null until the list window exists, which is the test the callers rely on. The cast lets const
// methods such as FindRow use the list's non-const interface.
CNewListCtrl2* CZahlungJournalDlg::GetList() const {
    return m_list.m_hWnd ? const_cast<CNewListCtrl4*>(&m_list) : nullptr;
}

BOOL CZahlungJournalDlg::OnInitDialog() {
    // The page makes its list the report list before the dialog's converter sees it.
    m_list.m_smallStripId = kGroupSymbols16;
    m_list.m_largeStripId = kGroupSymbols32;
    m_list.SubclassDlgItem(kList, this);
    CMainChildDlg::OnInitDialog();
    if (auto* heading = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kPeriodHeading))) heading->m_arrows = 1;
    if (m_list.m_hWnd) {
        m_hSelectionList = m_list.m_hWnd;
        m_list.SetUpOnPage(this, kTotals, kGroupSymbols16, kCmdChange, kCmdDelete, kContextMenu);
        m_list.SetRowSource(&m_rows);
        m_list.m_commandTarget = this;
        m_list.LoadColumnDefs(kFirstColumnDef, kColumnCount);
        // The stored definition is applied on top of the column defaults, so LoadColumnDefs has to
        // run first.
        m_list.SetListDefinition(CStammdaten().GetListDef(kListDefSlot));
        bool anyVisible = false;
        for (int id = 0; id < kColumnCount; ++id) anyVisible = anyVisible || m_list.m_columns[id].visible;
        if (!anyVisible)
            for (int id : kDefaultColumns) m_list.m_columns[id].visible = 1;
        ApplyColumns();
    }
    UpdateData(FALSE);
    UpdateMethodHeading();
    UpdatePeriodHeading();
    FillJournal();
    UpdateTotals();
    return TRUE;
}

// Column 0 is forced visible whatever the settings say: it carries the total label, and the
// journal is sorted by it. The label is set again after the columns have been applied.
void CZahlungJournalDlg::ApplyColumns() {
    if (!m_list.m_hWnd) return;
    m_list.m_columns[0].visible = 1;
    m_list.ApplyColumns();
    if (CColumnWnd* band = m_list.GetTotalsBand()) band->SetTotalLabel(0);
}

// Takes the payment from the invoice by position; the position has to be valid, as it is not
// checked here.
void CZahlungJournalDlg::RowTexts(const CZulauf& invoice, int payment, CStringArray& texts, uint32_t wanted) {
    RowTexts(invoice.m_zahlungen.GetAt(payment), invoice.m_nummer, uint32_t(invoice.m_firmaId), texts,
             wanted);
}

void CZahlungJournalDlg::RowTexts(const CZahlung& p, const CString& number, uint32_t company,
                                  CStringArray& texts, uint32_t wanted) {
    // The caller may pass the same array for row after row, so the size is set only when it
    // differs and the old texts are emptied before new ones are written.
    if (texts.GetSize() != kColumnCount) texts.SetSize(kColumnCount);
    for (int id = 0; id < kColumnCount; ++id) texts[id].Empty();
    // Bit n of the mask asks for column n. The default columns 0, 1, 2, 5 and 6 give 1 + 2 + 4 +
    // 32 + 64 = 103, which leaves the company number and name empty and saves their lookups.
    auto want = [wanted](int id) { return (wanted >> id) & 1u; };
    // Only the texts of shown columns are made: the fill of a large journal spends its time here.
    if (want(0)) texts[0] = p.m_datum.Format();
    if (want(1)) texts[1] = EscapeMarkup(number);
    if (want(2) && p.m_zahlart >= 0 && p.m_zahlart < CGruppen::kMax)
        texts[2] = EscapeMarkup(GetZahlarten().GetName(p.m_zahlart));
    if (want(3)) texts[3].Format("%ld", long(CFirmenCache::GetNumber(company)));
    if (want(4)) texts[4] = EscapeMarkup(CFirmenCache::GetName(company));
    if (want(5)) texts[5] = FormatCentsWithCurrency(p.m_betrag);
    if (want(6)) texts[6] = EscapeMarkup(p.m_text);
}

// The new reference, its row data and the list row all get the index that is the size of m_refs
// before the append: with 5 references present it is 5. The caller has to call EndRows after its
// last append.
void CZahlungJournalDlg::AppendJournalRow(const CZulauf& invoice, int payment) {
    const size_t at = m_refs.size();
    m_refs.push_back(PaymentRef{invoice.m_id, payment});
    m_rows.Set(int(at), invoice, payment);
    m_list.AppendRow(DWORD(at), int(at));
}

// Writes a payment into an existing row, or appends one when the row is out of range, for example
// -1. Returns the row used, or -1 without a list window.
int CZahlungJournalDlg::SetJournalRow(const CZulauf& invoice, int payment, int row) {
    if (!m_list.m_hWnd) return -1;
    if (row < 0 || row >= m_list.GetItemCount()) {
        AppendJournalRow(invoice, payment);
        m_list.EndRows();
        return m_list.GetItemCount() - 1;
    }
    // After sorting, a row's position says nothing about its index: row 0 may carry index 7. The
    // index must therefore come from the item data. An index beyond m_refs gets a new reference at
    // the end.
    size_t at = size_t(m_list.GetItemData(row));
    if (at >= m_refs.size()) {
        at = m_refs.size();
        m_refs.push_back(PaymentRef{invoice.m_id, payment});
    } else {
        m_refs[at] = PaymentRef{invoice.m_id, payment};
    }
    m_rows.Set(int(at), invoice, payment);
    m_list.SetSourceRow(row, DWORD(at), int(at), 0);
    return row;
}

// Walks all invoices and their payments and adds each payment that passes both filters, so one
// invoice can have several rows or none.
void CZahlungJournalDlg::FillJournal() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    // Cleared together with the rows, because old item data would point to wrong references
    // afterwards.
    m_refs.clear();
    CFirmenCache::CatchUp(); // the companies of invoices another copy entered
    const CDateRange& period = JournalPeriod();
    const int filter = JournalZahlartFilter();
    CZulauf invoice;
    while (invoice.GetNext())
        for (int i = 0; i < invoice.m_zahlungen.GetCount(); ++i) {
            const CZahlung& p = invoice.m_zahlungen.GetAt(i);
            if (!period.Contains(p.m_datum)) continue;
            if (filter != kAllMethods && p.m_zahlart != filter) continue;
            AppendJournalRow(invoice, i);
        }
    // The appended rows are closed before sorting, as in SetJournalRow; drawing comes back only
    // when the order is final.
    list->EndRows();
    list->SortByColumn(0);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CZahlungJournalDlg::UpdateTotals() {
    CNewListCtrl2* list = GetList();
    CColumnWnd* band = list ? list->GetTotalsBand() : nullptr;
    if (!band) return;
    // Starts at cell 1, as cell 0 is for the label.
    for (int c = 1; c < CColumnWnd::kMaxCells; ++c) band->m_cellText[c].Empty();
    band->SetTotalLabel(0, 0, 0);
    // The band's cells go by shown position, not by column id, and the user can rearrange the
    // columns. A negative position means the amount column is not shown, and then no total is
    // written.
    const int column = m_list.GetColumnPosition(kAmountColumn);
    if (column >= 0) band->m_cellText[column] = FormatCentsGroupedCurrency(m_list.GetColumnSum(column));
    if (band->m_hWnd) band->Invalidate();
}

// The heading names the chosen method or, without a filter, payments in general. It depends on the
// period and on the filter, so a change of either has to call it.
void CZahlungJournalDlg::UpdatePeriodHeading() {
    const int filter = JournalZahlartFilter();
    CString name;
    if (filter == kAllMethods)
        LoadText(name, kPaymentsText);
    else
        name = MethodName(filter);
    CString text;
    text.Format("<h1>%s    <link>%s</link>", LPCTSTR(EscapeMarkup(name)), LPCTSTR(JournalPeriod().Format()));
    SetDlgItemText(kPeriodHeading, text);
}

void CZahlungJournalDlg::UpdateMethodHeading() {
    CString text;
    text.Format("<h1><link>%s</link>", LPCTSTR(EscapeMarkup(MethodName(JournalZahlartFilter()))));
    SetDlgItemText(kMethodHeading, text);
}

// Refills rows and totals but leaves the headings alone; callers that change the period or filter
// update those themselves.
void CZahlungJournalDlg::Reload() {
    FillJournal();
    UpdateTotals();
}

void CZahlungJournalDlg::OnChoosePeriod() {
    if (!JournalPeriod().EditInDialog(this)) return;
    UpdatePeriodHeading();
    Reload();
}

void CZahlungJournalDlg::OnPeriodHeading() {
    if (!OnPeriodHeaderClick(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kPeriodHeading)), this, JournalPeriod()))
        return;
    UpdatePeriodHeading();
    Reload();
}

void CZahlungJournalDlg::OnMethodHeading() {
    // The choice goes into a copy first, so a cancelled menu leaves the shared filter untouched.
    int filter = JournalZahlartFilter();
    if (!ChooseEntryAtLink(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kMethodHeading)), this, GetZahlarten(),
                           kAllMethodsText, filter))
        return;
    JournalZahlartFilter() = filter;
    UpdateMethodHeading();
    UpdatePeriodHeading();
    Reload();
}

// Searches by invoice id and payment position, because sorting and refilling move rows. Returns -1
// when the payment is not listed.
int CZahlungJournalDlg::FindRow(uint32_t invoiceId, int payment) const {
    CNewListCtrl2* list = GetList();
    if (!list) return -1;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const size_t ref = size_t(list->GetItemData(row));
        if (ref < m_refs.size() && m_refs[ref].invoiceId == invoiceId && m_refs[ref].payment == payment)
            return row;
    }
    return -1;
}

// Delivers the first selected row and its reference. It fails without a list, without a selection
// or when the item data lies outside m_refs; row can be set even then, so callers must go by the
// result.
bool CZahlungJournalDlg::SelectedRef(PaymentRef& ref, int& row) const {
    CNewListCtrl2* list = GetList();
    int position = -1;
    row = list ? list->GetNextSelected(&position) : -1;
    if (row < 0) return false;
    const size_t at = size_t(list->GetItemData(row));
    if (at >= m_refs.size()) return false;
    ref = m_refs[at];
    return true;
}

// Makes a just saved payment visible and selects it. The period and the method filter are adjusted
// if they would hide it; only when both already fit is the single row rewritten or appended
// instead of a full refill.
void CZahlungJournalDlg::ReselectPayment(const CZulauf& invoice, int payment, int row) {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    UpdateData(TRUE);
    const CZahlung& p = invoice.m_zahlungen.GetAt(payment);
    CDateRange& period = JournalPeriod();
    bool refill = false;
    if (!period.Contains(p.m_datum)) {
        // The period becomes the whole month of the payment: for 15.02.2024 it runs from
        // 01.02.2024 to 29.02.2024. The open end is switched off so that m_to counts.
        const int month = p.m_datum.GetMonth(), year = p.m_datum.GetYear();
        period.m_from.Set(1, month, year);
        period.m_to.Set(CDate::MonthLength(month, year), month, year);
        period.m_openEnd = 0;
        refill = true;
    }
    // A reference, so the assignment below changes the filter for the whole journal and not just a
    // local copy.
    int& filter = JournalZahlartFilter();
    if (filter == kAllMethods || filter == p.m_zahlart) {
        if (refill) {
            UpdatePeriodHeading();
            FillJournal();
        } else if (row >= 0) {
            SetJournalRow(invoice, payment, row);
        } else {
            SetJournalRow(invoice, payment, -1);
        }
    } else {
        // The payment has another method than the filter, so the filter follows it: with filter 2
        // and a payment now of method 3, the journal shows method 3. This refill also covers a
        // changed period.
        filter = p.m_zahlart;
        UpdateMethodHeading();
        UpdatePeriodHeading();
        FillJournal();
    }
    // A changed date can move the row, so the list is sorted again before FindRow looks for its
    // new position.
    list->SortByColumn(0);
    UpdateTotals();
    const int shown = FindRow(invoice.m_id, payment);
    if (shown >= 0) list->SelectAndShow(shown);
    UpdateData(FALSE);
}

// The row dates from the last fill while the invoice is read now. The position is therefore
// checked against the payments the loaded invoice really has.
bool CZahlungJournalDlg::LoadSelected(PaymentRef& ref, int& row, CZulauf& invoice) const {
    if (!SelectedRef(ref, row)) return false;
    if (!GetMainStore().LoadById(invoice, ref.invoiceId)) return false;
    return ref.payment >= 0 && ref.payment < invoice.m_zahlungen.GetCount();
}

void CZahlungJournalDlg::OnChange() {
    PaymentRef ref{};
    int row = -1;
    CZulauf invoice;
    if (!LoadSelected(ref, row, invoice) || !invoice.EditPayment(ref.payment, this)) return;
    // If saving fails, the list is rebuilt from the store, so it shows what is stored and not the
    // edit.
    if (!GetMainStore().Save(invoice)) return Reload();
    ReselectPayment(invoice, ref.payment, row);
}

void CZahlungJournalDlg::OnReverse() {
    PaymentRef ref{};
    int row = -1;
    CZulauf invoice;
    if (!LoadSelected(ref, row, invoice)) return;
    // The result is the position of the payment added by the reversal, or negative when nothing
    // was done; then nothing is saved.
    const int added = invoice.CancelPayment(ref.payment, this);
    if (added < 0) return;
    if (!GetMainStore().Save(invoice)) return Reload();
    // Row -1 because the added payment has no row yet; it gets one by an append or a refill and is
    // then selected.
    ReselectPayment(invoice, added, -1);
}

void CZahlungJournalDlg::OnDelete() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    const int count = int(list->GetSelectedCount());
    if (count == 0) return;
    if (HtmlMessageBoxId(count == 1 ? kDeleteOne : kDeleteSeveral, kStyleQuestionNoDefault) != IDOK) return;
    // Marked first, in row order, one list of payment indexes per invoice.
    std::vector<uint32_t> order;
    // Grouping by invoice means each invoice is loaded and saved once, however many of its
    // payments are selected.
    std::map<uint32_t, std::vector<int>> marked;
    int position = -1;
    for (int row = list->GetNextSelected(&position); row >= 0; row = list->GetNextSelected(&position)) {
        const size_t at = size_t(list->GetItemData(row));
        if (at >= m_refs.size()) continue;
        auto& indexes = marked[m_refs[at].invoiceId];
        // An empty index list shows that the invoice is met for the first time, so order receives
        // each id once.
        if (indexes.empty()) order.push_back(m_refs[at].invoiceId);
        indexes.push_back(m_refs[at].payment);
    }
    for (uint32_t id : order) {
        CZulauf invoice;
        if (!GetMainStore().LoadById(invoice, id)) continue;
        // An index without an entry is skipped. Compact waits until all marked entries are
        // deleted, because closing gaps earlier would shift the positions still to come: with 1
        // and 3 marked, 3 would become 2.
        for (int index : marked[id])
            if (invoice.m_zahlungen.GetSlot(index)) invoice.m_zahlungen.DeleteEntry(index);
        invoice.m_zahlungen.Compact();
        GetMainStore().Save(invoice);
    }
    Reload();
}

void CZahlungJournalDlg::OnPrint() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    const int filter = JournalZahlartFilter();
    CString heading, name;
    if (filter == kAllMethods) {
        LoadText(name, kPaymentsText);
        heading.Format("%s %s", LPCTSTR(name), LPCTSTR(JournalPeriod().Format()));
    } else {
        // With a filter the method's name replaces the general word, so the printout tells which
        // payments it holds.
        heading.Format("%s - %s", LPCTSTR(MethodName(filter)), LPCTSTR(JournalPeriod().Format()));
    }
    PrintListToPreview(*list, heading);
}

void CZahlungJournalDlg::OnCsv() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    CString proposed;
    LoadText(proposed, kCsvName);
    const CString path = ChooseCsvSaveFile(proposed);
    // An empty path means no file was chosen, which ends the export without a message.
    if (path.IsEmpty()) return;
    if (!m_list.SaveAsCsv(path)) {
        ShowFileError(path);
        return;
    }
    HtmlMessageBoxId(kCsvDone, kStyleInfo);
}

void CZahlungJournalDlg::OnUpdateSelectedCount(CCmdUI* pCmdUI) {
    CNewListCtrl2* list = GetList();
    pCmdUI->Enable(list && list->GetSelectedCount() > 0);
}

void CZahlungJournalDlg::OnShowInvoice() {
    PaymentRef ref{};
    int row = -1;
    // The reference already holds the invoice id, so nothing is loaded; an id of 0 opens nothing.
    if (SelectedRef(ref, row) && ref.invoiceId != 0) ShowInvoice(ref.invoiceId);
}

void CZahlungJournalDlg::OnShowCompany() {
    PaymentRef ref{};
    int row = -1;
    CZulauf invoice;
    // The company is not part of the reference, so the invoice has to be loaded to find it. An
    // invoice with company 0 opens nothing.
    if (!SelectedRef(ref, row) || !GetMainStore().LoadById(invoice, ref.invoiceId)) return;
    if (invoice.m_firmaId != 0) ShowCompany(uint32_t(invoice.m_firmaId));
}

void CZahlungJournalDlg::OnColumns() {
    if (!m_list.m_hWnd || !m_list.Customize(this)) return;
    m_list.m_columns[0].visible = 1;
    CStammdaten settings;
    // A failed write is reported, but the new columns still apply to the open page.
    if (!settings.SetListDef(kListDefSlot, m_list.GetListDefinition())) ShowFileError(settings.GetIniPath());
    ApplyColumns();
    // Cell texts are made for shown columns only, so a newly shown column needs a refill; the
    // total may also have to move to another cell.
    Reload();
}

void CZahlungJournalDlg::OnUpdateEnabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

LRESULT CZahlungJournalDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
            // A double click means "change payment". It is posted so the list finishes its own
            // handling before the edit dialog opens; OnChange does nothing if no row is selected.
            PostMessage(WM_COMMAND, kCmdChange, 0);
            return 0;
        }
    }
    return CMainChildDlg::WindowProc(message, wParam, lParam);
}
