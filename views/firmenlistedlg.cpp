/*
 * Lists the companies with their invoice, payment and balance sums, either all of them for the
 * list period or those matching a search term, with no period applied. The view, the search term
 * and the company to select are function statics, so they outlive the page. SelectTab is the
 * common path: it stores the view, then rewrites the title, refills the rows and recomputes the
 * totals; commands that change what the sums rest on go through it again. FillList runs once
 * through the stored invoices and hands each company's sums to a record in m_rows. Adding, editing
 * or deleting a few companies touches single rows instead.
 */
#include "views/firmenlistedlg.h"

#include "core/amounttext.h"
#include "core/fileerrorbox.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "entry/firmasuchendlg.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "ui/mytabctrl.h"
#include "entry/listoutput.h"
#include "views/pagetabs.h"
#include "views/periodlinks.h"

#include <vector>

IMPLEMENT_DYNAMIC(CFirmenListeDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdNewCompany = 32808, kCmdEditCompany = 32812, kCmdDeleteCompanies = 32860,
               kCmdShowCompany = 32842, kCmdSearch = 32908, kCmdNewInvoice = 32783, kCmdInsertPdf = 32858,
               kCmdPrint = 32834, kCmdCsv = 32883, kCmdPeriod = 32865, kCmdOutput = 32887;
constexpr UINT kMenuOutput = 197, kContextMenu = 243, kGroupSymbols16 = 146;
constexpr UINT kFirstColumn = 1288;
constexpr UINT kAllCompanies = 167, kSearchTitle = 270, kCompanies = 271, kOneCompany = 275, kPrintAll = 272,
               kPrintSearch = 273, kCsvName = 274, kCsvDone = 227, kDeleteQuestion = 269;
constexpr int kDefaultSortId = 1; // the name
constexpr int kRefillAbove = 10;  // deleting more rows than this refills the list
constexpr COLORREF kTabColours[] = {0x8C6450, 0x646464};
constexpr UINT kQuestion = 0x121, kInformation = 0x40;

// Returns the text by value, so it can stand directly in a Format argument: the temporary lives
// until the end of the whole statement, which keeps the LPCTSTR taken from it valid for the call.
CString Loaded(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

} // namespace

// Returned by reference so that callers can set the view before the page exists; OnInitDialog
// passes the value through SelectTab.
int& FirmenListeTab() {
    static int tab = 0;
    return tab;
}

// Empty until a term is set. OnTabClick takes an empty term as the sign that the user must be
// asked before the search view opens.
CString& FirmenSuchbegriff() {
    static CString term;
    return term;
}

// Written when the page is destroyed and read by FillList, which does not clear it; 0 means that
// no row is to be selected.
uint32_t& FirmenListeSelectId() {
    static uint32_t id = 0;
    return id;
}

// The title and the tabs sit here as commands because ON_COMMAND matches a WM_COMMAND with
// notification code 0 that carries the control's id. kCmdOutput has only an update entry: its
// button is tied to a menu in the constructor.
BEGIN_MESSAGE_MAP(CFirmenListeDlg, CMainChildDlg)
ON_COMMAND(kCmdNewCompany, OnNewCompany)
ON_COMMAND(kCmdEditCompany, OnEditCompany)
ON_COMMAND(kCmdDeleteCompanies, OnDeleteCompanies)
ON_COMMAND(kCmdShowCompany, OnShowCompany)
ON_COMMAND(kCmdSearch, OnSearch)
ON_COMMAND(kCmdNewInvoice, OnNewInvoice)
ON_COMMAND(kCmdInsertPdf, OnInsertPdf)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnExportCsv)
ON_COMMAND(kCmdPeriod, OnChoosePeriod)
ON_COMMAND(CFirmenListeDlg::kTitle, OnTitleClick)
ON_COMMAND(CFirmenListeDlg::kTabs, OnTabClick)
ON_UPDATE_COMMAND_UI(kCmdEditCompany, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDeleteCompanies, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShowCompany, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdNewInvoice, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdInsertPdf, OnUpdateInsertPdf)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdatePeriod)
ON_UPDATE_COMMAND_UI(kCmdNewCompany, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateAlways)
END_MESSAGE_MAP()

CFirmenListeDlg::CFirmenListeDlg() : CMainChildDlg(kTemplate) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdNewCompany, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdEditCompany, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdShowCompany, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(0);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdOutput, kMenuOutput);
}

// Null when the control is missing or is not attached to this class, so callers test the result
// before use.
CHtmlTextCtrl* CFirmenListeDlg::Title() const {
    return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kTitle));
}

BOOL CFirmenListeDlg::OnInitDialog() {
    // The page makes its list the report list before the dialog's converter sees it.
    m_list.SubclassDlgItem(kList, this);
    CMainChildDlg::OnInitDialog();
    if (CHtmlTextCtrl* title = Title()) title->m_headingSize = ScalePixels(140, 130);
    StylePageTabs(dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)), {kTabColours[0], kTabColours[1]});
    StylePageLine(this, kLine);
    InitList();
    // Comes last: it fills the list, which needs the row source, columns and sort order set by
    // InitList.
    SelectTab(FirmenListeTab());
    return TRUE;
}

void CFirmenListeDlg::InitList() {
    if (!m_list.m_hWnd) return;
    m_hSelectionList = m_list.m_hWnd;
    m_list.SetUpOnPage(this, kTotals, kGroupSymbols16, kCmdEditCompany, kCmdDeleteCompanies, kContextMenu);
    m_list.SetRowSource(&m_rows);
    // The built-in columns come first, then the stored definition and sort id are put over them;
    // ApplyColumns has to follow all of these.
    m_list.LoadColumnDefs(kFirstColumn, kColumnCount);
    CStammdaten settings;
    m_list.SetListDefinition(settings.GetListDef(kListSlot));
    m_list.m_nSortColumnId = settings.GetListSort(kListSlot, kDefaultSortId);
    // Overrides the visibility a stored definition may carry, so all columns show. RowTexts and
    // UpdateTotals address columns by fixed numbers.
    for (int i = 0; i < kColumnCount; ++i) m_list.m_columns[i].visible = 1;
    m_list.ApplyColumns();
}

void CFirmenListeDlg::SelectTab(int tab) {
    // Any value other than kSuchen becomes kAlle, so the stored view is one of the two.
    tab = tab == kSuchen ? kSuchen : kAlle;
    // Stored before the calls below, because UpdateTitle and FillList read the view from here and
    // not from a parameter.
    FirmenListeTab() = tab;
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)); tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    UpdateTitle();
    FillList();
    // Must follow FillList, as the totals are taken from the rows now in the list.
    UpdateTotals();
}

void CFirmenListeDlg::UpdateTitle() {
    CString text;
    if (FirmenListeTab() == kAlle)
        text.Format("<h1>%s    <link>%s</link>", LPCTSTR(Loaded(kAllCompanies)),
                    LPCTSTR(GetListPeriod().Format()));
    else
        FormatText(text, kSearchTitle, LPCTSTR(EscapeMarkup(FirmenSuchbegriff())));
    if (CHtmlTextCtrl* title = Title()) {
        // The arrows belong to the period in the title, which the search view does not have.
        title->m_arrows = FirmenListeTab() == kAlle ? 1 : 0;
        title->SetWindowText(text);
        title->Invalidate();
    }
}

// ---- Rows --------------------------------------------------------------------------------------

void CFirmenListeDlg::RowTexts(uint32_t number, const CString& name, const CFirmenSummen::Sums* sums,
                               CString (&texts)[kColumnCount]) {
    texts[0].Format("%lu", static_cast<unsigned long>(number));
    texts[1] = EscapeMarkup(name);
    // Empty text for a company without invoices, so it can be told from one whose invoices add up
    // to 0. Payments follow the same rule, while the balance is always written, as 0 when there
    // are no sums.
    texts[2] = sums && sums->hasInvoices ? FormatCentsWithCurrency64(sums->invoices) : CString();
    texts[3] = sums && sums->hasPayments ? FormatCentsWithCurrency64(sums->payments) : CString();
    texts[4] = FormatBetragMarkup64(sums ? sums->balance : 0);
}

// A negative row appends a new one, any other is updated in place. Returns the row, or -1 when the
// given row has no record, in which case nothing is changed.
int CFirmenListeDlg::SetCompanyRow(uint32_t id, int row) {
    // Number and name come from the caches when the row is painted: an edited company's row
    // only has to be drawn again.
    if (row >= 0) {
        const int record = m_list.GetRowRecord(row);
        if (record < 0) return -1;
        // The row keeps its old record and with it the sums, which editing a company's name or
        // number does not affect.
        m_list.SetSourceRow(row, DWORD(id), record, 0);
        return row;
    }
    m_list.AppendRow(DWORD(id), m_rows.Add(id, nullptr)); // a new company has no sums yet
    m_list.EndRows();
    // The appended row is the last one because no sort runs here; it moves to its sorted place at
    // the next Sort.
    return m_list.GetItemCount() - 1;
}

void CFirmenListeDlg::FillList() {
    const bool all = FirmenListeTab() == kAlle;
    // Opening the list brings the company caches back in step with the store.
    CFirmenCache::Load();
    // A reference into the cache. The sums below are addressed by position in this list, so it
    // must not change between Begin and the last At.
    const CNameIdList& names = CFirmenCache::GetNameList();
    CFirmenSummen sums;
    // The search view passes no period, the other view the list period.
    sums.Begin(names.m_ids.GetData(), size_t(names.m_ids.GetSize()), all ? &GetListPeriod() : nullptr);
    CZulauf z;
    while (z.GetNext()) sums.Add(z);
    z.EndIteration();
    if (!m_list.m_hWnd) return;
    // Must be paired with the SetRedraw(TRUE) below; a return added in between would leave the
    // list undrawn.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (INT_PTR i = 0; i < names.m_ids.GetSize(); ++i) {
        const uint32_t id = names.m_ids[i];
        // The index i counts cached companies, not rows. If only the third company matches, it
        // becomes row 0 but its sums are still At(2).
        if (all || CFirma::Matches(CFirmenCache::GetNumber(id), names.m_names[i], FirmenSuchbegriff()))
            m_list.AppendRow(DWORD(id), m_rows.Add(id, sums.At(size_t(i))));
    }
    m_list.EndRows();
    m_list.Sort();
    // Looked up after the sort, since sorting moves rows. A company that is not listed leaves the
    // selection alone.
    if (FirmenListeSelectId() != 0) {
        const int row = m_list.FindItemData(FirmenListeSelectId());
        if (row >= 0) m_list.SelectAndShow(row);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CFirmenListeDlg::UpdateTotals() {
    CColumnWnd* band = m_list.m_totals;
    if (!band) return;
    const int rows = m_list.GetItemCount();
    band->SetTotalLabel(0, 0, 0);
    if (rows == 1)
        band->m_cellText[1] = Loaded(kOneCompany);
    else
        band->m_cellText[1] = FormatTextNew(kCompanies, rows);
    // Columns 0 and 1 hold number and name, so summing starts at 2. Only listed rows count: in the
    // search view these are the totals of the matches.
    for (int cell = 2; cell < kColumnCount; ++cell)
        band->m_cellText[cell] = FormatBetragMarkup64(m_list.SumColumn(cell));
    // The texts are set even when the band has no window yet; only the redraw needs one.
    if (band->m_hWnd) {
        band->Invalidate(TRUE);
        band->UpdateWindow();
    }
}

// Returns 0 for no selection, which callers treat as nothing to do. With several rows selected it
// gives the first, starting the enumeration at position -1.
uint32_t CFirmenListeDlg::SelectedCompany() const {
    int position = -1;
    const int row = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    return row < 0 ? 0 : uint32_t(m_list.GetItemData(row));
}

// ---- Company commands --------------------------------------------------------------------------

void CFirmenListeDlg::OnNewCompany() {
    CFirma firma;
    // The dialog stores the company and its cache entries from inside its OK.
    if (!firma.EditAndStore(this)) return;
    // The search term is not tested here, so a new company is shown and selected in either view.
    const int row = SetCompanyRow(firma.m_id, -1);
    if (row >= 0) m_list.SelectAndShow(row);
    UpdateTotals();
}

void CFirmenListeDlg::OnEditCompany() {
    const uint32_t id = SelectedCompany();
    CFirma firma;
    // The tests run in this order: without a selection nothing is loaded, and a company that
    // cannot be loaded opens no dialog. A cancelled dialog leaves the row as it was.
    if (id == 0 || !GetMainStore().LoadById(firma, id) || !firma.EditAndStore(this)) return;
    SetCompanyRow(id, m_list.FindItemData(id));
}

void CFirmenListeDlg::OnDeleteCompanies() {
    if (!m_list.m_hWnd || m_list.GetSelectedCount() == 0) return;
    if (HtmlMessageBoxId(kDeleteQuestion, kQuestion) != IDOK) return;
    // The ids first: rows move while they are removed, ids do not.
    std::vector<uint32_t> ids;
    int position = -1;
    for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position))
        ids.push_back(uint32_t(m_list.GetItemData(row)));
    // With 10 companies the rows are removed one by one, each looked up again by id because
    // earlier removals shift the rows; with 11 they stay until one refill. A failed delete also
    // switches to the refill for the rest of the loop.
    bool refill = ids.size() > size_t(kRefillAbove);
    for (uint32_t id : ids) {
        CFirma firma;
        if (!GetMainStore().LoadById(firma, id)) continue; // already gone
        // A failure has been reported; what is left of the company shows after the refill.
        if (!firma.DeleteWithInvoices())
            refill = true;
        else if (!refill)
            m_list.DeleteItem(m_list.FindItemData(id));
    }
    if (refill) FillList();
    UpdateTotals();
}

void CFirmenListeDlg::OnShowCompany() {
    if (const uint32_t id = SelectedCompany()) ShowCompany(id);
}

bool CFirmenListeDlg::AskSearchTerm() {
    CFirmaSuchenDlg dlg(this);
    dlg.m_strSuchbegriff = FirmenSuchbegriff();
    // Cancelling leaves the shared term untouched, so title and rows still agree with it.
    if (dlg.DoModal() != IDOK) return false;
    FirmenSuchbegriff() = dlg.m_strSuchbegriff;
    return true;
}

void CFirmenListeDlg::OnSearch() {
    // Also run when the search view is already open, so that a new term refills it.
    if (AskSearchTerm()) SelectTab(kSuchen);
}

void CFirmenListeDlg::OnNewInvoice() {
    const uint32_t id = SelectedCompany();
    if (id == 0) return;
    CZulauf z;
    // Set before CreateNew, so the new invoice already belongs to the selected company.
    z.m_firmaId = int32_t(id);
    if (z.CreateNew(this)) ShowInvoice(z.m_id);
}

void CFirmenListeDlg::OnInsertPdf() {
    CStringArray files;
    GetClipboardDocFiles(files);
    // Unlike OnNewInvoice, a missing selection does not stop the command; CreateFromPdf then gets
    // 0 as the company.
    const uint32_t id = SelectedCompany();
    int made = 0;
    uint32_t last = 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        CZulauf z;
        // The first file that yields no invoice ends the loop, while those made before it remain.
        // If the second of three files fails, made is 1 and the list is refreshed instead of an
        // invoice being shown.
        if (!z.CreateFromPdf(this, id, files[i])) break;
        ++made, last = z.m_id;
    }
    if (files.GetSize() == 1 && made == 1)
        ShowInvoice(last);
    else if (made > 0)
        SelectTab(FirmenListeTab()); // the new invoices change the sums
}

// ---- List commands -----------------------------------------------------------------------------

CString CFirmenListeDlg::PrintHeading() const {
    CString heading;
    if (FirmenListeTab() == kAlle)
        FormatText(heading, kPrintAll, LPCTSTR(GetListPeriod().Format()));
    else
        FormatText(heading, kPrintSearch, LPCTSTR(FirmenSuchbegriff()));
    return heading;
}

void CFirmenListeDlg::OnPrint() {
    PrintListToPreview(m_list, PrintHeading(), 1); // the names give way first
}

void CFirmenListeDlg::OnExportCsv() {
    const CString path = AskTextFileName(kCsvName);
    // No file name means there is nothing to write, and neither message appears.
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path))
        HtmlMessageBoxId(kCsvDone, kInformation);
    else
        ShowFileError(path);
}

void CFirmenListeDlg::OnChoosePeriod() {
    // The period is not offered in the search view, whose sums do not use it. A changed period
    // alters both title and sums, hence the full SelectTab.
    if (FirmenListeTab() == kAlle && GetListPeriod().EditInDialog(this)) SelectTab(FirmenListeTab());
}

void CFirmenListeDlg::OnTitleClick() {
    CHtmlTextCtrl* title = Title();
    if (!title) return;
    if (FirmenListeTab() == kSuchen) {
        // Posted rather than called, so the title finishes handling its click before the search
        // dialog opens and the title text is replaced. A negative link index means that no link
        // was hit.
        if (title->m_clickedLink >= 0) PostMessage(WM_COMMAND, kCmdSearch, 0);
        return;
    }
    if (OnPeriodHeaderClick(title, this, GetListPeriod())) SelectTab(FirmenListeTab());
}

void CFirmenListeDlg::OnTabClick() {
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs));
    if (!tabs) return;
    const int tab = tabs->GetCurSel();
    if (tab == FirmenListeTab()) return;
    // By now the tab control already shows the new tab. If the user cancels the question for a
    // term, it has to be set back to the view still displayed; an existing term is reused without
    // asking.
    if (tab == kSuchen && FirmenSuchbegriff().IsEmpty() && !AskSearchTerm()) {
        tabs->SetCurSel(FirmenListeTab());
        return;
    }
    SelectTab(tab);
}

// ---- Command states ----------------------------------------------------------------------------

void CFirmenListeDlg::OnUpdateInsertPdf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!GetClipboardDocFile().IsEmpty());
}

void CFirmenListeDlg::OnUpdatePeriod(CCmdUI* pCmdUI) {
    // Matches the test in OnChoosePeriod.
    pCmdUI->Enable(FirmenListeTab() == kAlle);
}

void CFirmenListeDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

// ---- Mouse and leaving -------------------------------------------------------------------------

BOOL CFirmenListeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // NM_DBLCLK is a negative constant while the header's code is unsigned, hence the cast.
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // Goes by the selection, so a double click with nothing selected does nothing. The command
        // is posted so that the list completes its own notification first.
        if (SelectedCompany() != 0) PostMessage(WM_COMMAND, kCmdShowCompany, 0);
        *pResult = 0;
        return TRUE;
    }
    return CMainChildDlg::OnNotify(wParam, lParam, pResult);
}

LRESULT CFirmenListeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the base class: a window gets WM_DESTROY while its child windows still exist,
    // so the list's selection and sort can still be read.
    if (message == WM_DESTROY && m_list.m_hWnd) {
        FirmenListeSelectId() = SelectedCompany();
        CStammdaten().SetListSort(kListSlot, m_list.GetSortColumnId());
    }
    if (message == WM_LIST_SORTED && m_list.m_hWnd) {
        // Stored at once, so that a page made next shows the user's sort.
        CStammdaten().SetListSort(kListSlot, m_list.GetSortColumnId());
        return 0;
    }
    return CMainChildDlg::WindowProc(message, wParam, lParam);
}
