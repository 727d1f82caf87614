/*
 * Lists bank transactions on a new and a booked tab, and runs the commands that book, remove,
 * restore, print and export them. Tab, period and row to reselect sit in function-local statics
 * reached by reference, so they carry over from one page object to the next. SelectTab is the
 * central path: it stores the tab, rewrites the title, refills the list from the banking file and
 * then recounts the status line. The order matters, because the status line and the automatic
 * booking both read the recognition cells that the fill has written. Commands work on transaction
 * ids kept as row item data and look the transaction up again before acting on it.
 */
#include "views/bankingdlg.h"

#include "core/fileerrorbox.h"
#include "core/markupescape.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "intake/banking/bankingbooking.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/fundixpaths.h"
#include "resources/resource.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/mytabctrl.h"
#include "entry/listoutput.h"
#include "views/pagetabs.h"
#include "views/periodlinks.h"
#include "views/umsatzdetailsdlg.h"

#include <unordered_set>

IMPLEMENT_DYNAMIC(CBankingDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdPeriod = 32865, kCmdShow = 32973, kCmdAutoBook = 32974, kCmdRemove = 32975,
               kCmdRemoveAll = 32976, kCmdRestore = 32978, kCmdShowInvoice = 32828, kCmdColumns = 32804,
               kCmdSearch = 32822, kCmdCustomize = 33004, kCmdOutput = 32887, kCmdRefresh = 32986,
               kCmdRefreshEnded = 32988, kCmdPrint = 32834, kCmdCsv = 32883;
constexpr UINT kOutputMenu = 197, kCustomizeMenu = 260, kContextMenu = 247;
constexpr UINT kFirstColumnDef = 1616; // "Datum|D|L|10" ... "Konto|S|L|11"
constexpr UINT kNewTitle = 321, kBookedTitle = 322, kRemoveQuestion = 323, kCountText = 329,
               kRecognisedText = 295, kAutoBookQuestion = 330, kNoInvoice = 332, kCsvName = 341,
               kCsvDone = 227, kNotStarted = 150;
constexpr UINT kStyleQuestion = 0x21, kStyleInfo = 0x40, kStyleExclamation = 0x30;
constexpr UINT kBankingPage = 13;
constexpr COLORREF kTabColours[] = {0x8C6450, 0x646464};
// ApplyColumns and OnColumns force these visible whatever the saved definition says. The
// recognition column has to stay: UpdateStatusLine and OnAutoBook find recognised rows by the text
// in its cells, so hiding it would give a count of 0 and switch the automatic booking off.
constexpr int kAlwaysShown[] = {CBankingDlg::kColDate, CBankingDlg::kColRecognition, CBankingDlg::kColAmount};
// Used only when the saved definition shows no column at all; together with the three above they
// make six visible columns, and the note column stays hidden.
constexpr int kDefaultShown[] = {CBankingDlg::kColName, CBankingDlg::kColPurpose, CBankingDlg::kColAccount};

// The variant the facade reads (3 for anything but 1 and 2), detected on first use.
int CurrentVariant() {
    // -1 marks a variant not yet detected. The stored number is one below the returned one, so a
    // stored 2 comes back as 3, the value for which the constructor offers the refresh.
    if (BankingVariant == -1) DetectBankingVariant();
    return BankingVariant + 1;
}

} // namespace

int& BankingTab() {
    static int tab = CBankingDlg::kNeu;
    return tab;
}

CDateRange& BankingPeriod() {
    static CDateRange period; // today minus 30 days to today
    return period;
}

// Written when a page is destroyed and used up by the next FillList, which sets it back to
// kNoTransaction.
DWORD& BankingReselectId() {
    static DWORD id = kNoTransaction;
    return id;
}

// The title and the tab control report clicks as commands under their control ids. kCmdCustomize
// and kCmdOutput have a state handler but no command handler here, as the constructor attaches a
// menu to each. Commands without an entry, such as kCmdSearch, go on to the map of CMainChildDlg.
BEGIN_MESSAGE_MAP(CBankingDlg, CMainChildDlg)
ON_COMMAND(kCmdShow, OnShowTransaction)
ON_COMMAND(kCmdAutoBook, OnAutoBook)
ON_COMMAND(kCmdRemove, OnRemove)
ON_COMMAND(kCmdRestore, OnRestore)
ON_COMMAND(kCmdShowInvoice, OnShowInvoice)
ON_COMMAND(kCmdColumns, OnColumns)
ON_COMMAND(kCmdPeriod, OnChoosePeriod)
ON_COMMAND(kCmdRefresh, OnRefreshBanking)
ON_COMMAND(kCmdRefreshEnded, OnRefreshEnded)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnCsv)
ON_COMMAND(CBankingDlg::kTitle, OnTitleClick)
ON_COMMAND(CBankingDlg::kTabs, OnTabClick)
ON_UPDATE_COMMAND_UI(kCmdShow, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShowInvoice, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdAutoBook, OnUpdateAutoBook)
ON_UPDATE_COMMAND_UI(kCmdRemove, OnUpdateRemove)
ON_UPDATE_COMMAND_UI(kCmdRemoveAll, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kCmdRestore, OnUpdateRestore)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdatePeriod)
ON_UPDATE_COMMAND_UI(kCmdRefresh, OnUpdateRefresh)
ON_UPDATE_COMMAND_UI(kCmdRefreshEnded, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdColumns, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCustomize, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdateAlways)
END_MESSAGE_MAP()

CBankingDlg::CBankingDlg() : CMainChildDlg(kTemplate) {
    // Decided once per page: the bar built below, OnUpdateRefresh and OnRefreshBanking all go by
    // this flag, so they cannot disagree while the page is open.
    m_refreshOffered = CurrentVariant() == 3;
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdPeriod, kBarNoImage, 0);
    AddBarItem(0);
    if (m_refreshOffered) {
        AddBarItem(kCmdRefresh, 0, 0);
        AddBarItem(0);
    }
    AddBarItem(kCmdShow, kBarNoImage, 0);
    AddBarItem(kCmdAutoBook, kBarNoImage, 0);
    AddBarItem(kCmdRemove, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdShowInvoice, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kCmdSearch, 0, 0);
    AddBarItem(kCmdCustomize, kBarAlignRight | kBarNoImage, 0);
    AddBarItem(0, kBarAlignRight);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdOutput, kOutputMenu);
    SetCommandMenu(kCmdCustomize, kCustomizeMenu);
}

// Null when the control is missing or is of another class, which is why the code that writes to
// the title tests the result first.
CHtmlTextCtrl* CBankingDlg::Title() const {
    return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kTitle));
}

BOOL CBankingDlg::OnInitDialog() {
    // The page makes its list the report list before the dialog's converter sees it.
    m_list.SubclassDlgItem(kList, this);
    CMainChildDlg::OnInitDialog();
    if (CHtmlTextCtrl* title = Title()) title->m_headingSize = ScalePixels(140, 130);
    StylePageTabs(dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)), {kTabColours[0], kTabColours[1]});
    StylePageLine(this, kLine);
    if (m_list.m_hWnd) {
        m_hSelectionList = m_list.m_hWnd;
        m_list.SetUpOnPage(this, kTotals, IDB_GRUPPENSYMBOLE16, kCmdShow, kCmdRemove, kContextMenu);
        m_list.m_commandTarget = this;
        // The definitions come first and the user's saved layout is laid over them. The check for
        // visible columns has to follow both, since it looks at the outcome.
        m_list.LoadColumnDefs(kFirstColumnDef, kColumnCount);
        m_list.SetListDefinition(CStammdaten().GetListDef(kListSlot));
        bool anyShown = false;
        for (int id = 0; id < kColumnCount; ++id) anyShown = anyShown || m_list.m_columns[id].visible;
        if (!anyShown) {
            for (int id : kDefaultShown) m_list.m_columns[id].visible = 1;
            m_list.m_columns[kColNote].visible = 0;
        }
        ApplyColumns();
    }
    // The table must be built before SelectTab, because the fill on the new tab asks it for the
    // matching invoices of each row.
    m_table.Build();
    SelectTab(BankingTab());
    return TRUE;
}

void CBankingDlg::ApplyColumns() {
    if (!m_list.m_hWnd) return;
    // Set before each apply, so neither a saved layout nor the defaults can leave out the columns
    // that the count of recognised rows needs.
    for (int id : kAlwaysShown) m_list.m_columns[id].visible = 1;
    m_list.ApplyColumns();
}

void CBankingDlg::SelectTab(int tab) {
    // Anything other than kGebucht becomes kNeu, including the -1 a tab control gives when no tab
    // is selected.
    tab = tab == kGebucht ? kGebucht : kNeu;
    BankingTab() = tab;
    // The control is set only if it differs: after a click it already stands on the new tab, while
    // on opening it has to follow the stored one.
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)); tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    if (CHtmlTextCtrl* title = Title()) title->m_arrows = tab == kGebucht ? 1 : 0;
    UpdateHeader();
    FillList();
    UpdateStatusLine();
}

void CBankingDlg::UpdateHeader() {
    CString text;
    // The text is markup, so the loaded titles are escaped before they go in. On the booked tab
    // the period is added as a link, and OnTitleClick hands clicks on the title to the period
    // handling.
    if (BankingTab() == kNeu)
        text.Format("<h1>%s", LPCTSTR(EscapeMarkup(LoadedText(kNewTitle))));
    else
        text.Format("<h1>%s    <link>%s</link>", LPCTSTR(EscapeMarkup(LoadedText(kBookedTitle))),
                    LPCTSTR(BankingPeriod().Format()));
    if (CHtmlTextCtrl* title = Title()) {
        title->SetWindowText(text);
        title->Invalidate();
    }
}

// ---- Rows --------------------------------------------------------------------------------------

int CBankingDlg::RowTexts(const CBankingItem2& t, int tab, CStringArray& texts, uint32_t wanted) const {
    if (texts.GetSize() != kColumnCount) texts.SetSize(kColumnCount);
    // The callers reuse one array for many rows. Without emptying it, a column that is not wanted
    // would keep the text of the row before.
    for (int id = 0; id < kColumnCount; ++id) texts[id].Empty();
    // Bit n stands for column id n, not for its position on screen: kColAmount is id 5, so its bit
    // is 0x20.
    auto want = [wanted](int id) { return (wanted >> id) & 1u; };
    int count = 0;
    CString recognition;
    if (tab == kGebucht) {
        const DWORD invoice = t.GetRechnungId();
        // A booked transaction counts as 1 or 0, depending on whether it carries an invoice id;
        // one that was set aside without an invoice has id 0 and is not shown in bold.
        count = invoice != 0 ? 1 : 0;
        if (want(kColRecognition)) recognition = m_table.GetBookedRecognitionText(invoice);
    } else {
        static CMyDWordArray matches; // UI thread only; reused per row
        // The matching runs even when the recognition column is not wanted, since the count also
        // decides the bold type and is the return value.
        count = m_table.FindMatchingInvoices(t, matches);
        if (want(kColRecognition)) recognition = m_table.GetRecognitionText(matches);
    }
    // Only the shown columns' texts are made: a fill of many transactions spends its time here.
    if (want(kColDate)) texts[kColDate] = t.GetDatum().Format();
    if (want(kColName)) texts[kColName] = EscapeMarkup(t.GetName());
    if (want(kColPurpose)) {
        // The alternative purpose stands in when the main one is empty. Line breaks are flattened
        // before escaping so that the text fits one cell line: "A\r\nB" becomes "A B".
        CString purpose = t.GetZweck();
        if (purpose.IsEmpty()) purpose = t.GetZweckAlt();
        purpose.Remove('\r');
        purpose.Replace('\n', ' ');
        texts[kColPurpose] = EscapeMarkup(purpose);
    }
    if (want(kColNote)) texts[kColNote] = EscapeMarkup(t.GetZusatz());
    texts[kColRecognition] = recognition;
    if (want(kColAmount)) texts[kColAmount] = FormatBetragMarkup(t.GetBetrag());
    if (want(kColAccount)) texts[kColAccount] = EscapeMarkup(t.GetKontoName());
    // The tag goes only into wanted cells, so the others stay empty. It also makes a wanted
    // recognition cell non-empty for each row with a match, and that is what UpdateStatusLine
    // counts.
    if (count > 0)
        for (int id = 0; id < kColumnCount; ++id)
            if (want(id)) texts[id] = "<b>" + texts[id];
    return count;
}

void CBankingDlg::FillList() {
    if (!m_list.m_hWnd) return;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    const int tab = BankingTab();
    const CDateRange& period = BankingPeriod();
    // Taken once before the loop, so all rows of a fill get the same columns. A column shown later
    // has empty cells until the next fill.
    const uint32_t wanted = m_list.GetVisibleIdMask();
    static CStringArray texts; // UI thread only; reused per row
    {
        CBankingItem2 t;
        while (t.Next()) {
            // The new tab takes debits not yet dealt with: -2500 is listed, a credit of 2500 is
            // not. The booked tab takes transactions of either sign, but only those dated within
            // the period.
            const bool shown = tab == kNeu ? t.GetBetrag() < 0 && !t.IsErledigt()
                                           : t.IsErledigt() && period.Contains(t.GetDatum());
            if (!shown) continue;
            RowTexts(t, tab, texts, wanted);
            // The last argument is -1 for a new row; ShowSkippedRows passes an existing row's
            // index there to write over it.
            m_list.SetRow(texts, -1, t.GetId(), -1);
        }
    }
    // Sorting comes before the reselection, because the row index found below would no longer fit
    // after a sort.
    m_list.SortByColumn(0);
    // The wish is used once. It is cleared even when the row is not found, for example because the
    // transaction has moved to the other tab, so a later fill does not jump back to it.
    if (DWORD& reselect = BankingReselectId(); reselect != kNoTransaction) {
        const int row = m_list.FindItemData(reselect);
        if (row >= 0) m_list.SelectAndShow(row);
        reselect = kNoTransaction;
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CBankingDlg::UpdateStatusLine() {
    // Negative when the column is not shown; the loop then does not run and the count stays 0.
    const int recognitionAt = m_list.GetColumnPosition(kColRecognition);
    int recognised = 0;
    for (int row = 0; recognitionAt >= 0 && row < m_list.GetItemCount(); ++row)
        if (!m_list.GetItemText(row, recognitionAt).IsEmpty()) ++recognised;
    // Stored before the band is looked up, so the automatic booking gets its state even if there
    // is no totals band.
    m_recognised = recognised;
    CColumnWnd* band = m_list.m_hWnd ? m_list.GetTotalsBand() : nullptr;
    if (!band) return;
    // The band's cells are indexed by column position, while the code thinks in column ids. After
    // columns were moved or hidden an old text would stand under the wrong column, so all cells
    // are emptied first.
    for (int c = 0; c < CColumnWnd::kMaxCells; ++c) band->m_cellText[c].Empty();
    if (const int at = m_list.GetColumnPosition(kColName); at >= 0)
        FormatText(band->m_cellText[at], kCountText, m_list.GetItemCount());
    if (recognitionAt >= 0) {
        CString count;
        FormatText(count, kRecognisedText, recognised);
        band->m_cellText[recognitionAt] = "<green>" + count;
    }
    if (const int at = m_list.GetColumnPosition(kColAmount); at >= 0)
        band->m_cellText[at] = FormatBetragMarkup64(m_list.SumColumn(at));
    band->SetTotalLabel(0, 0, 0);
    if (band->m_hWnd) band->Invalidate();
}

DWORD CBankingDlg::SelectedId() const {
    // The walk keeps its place in this variable and starts at -1; only its first step is needed
    // here.
    int position = -1;
    const int row = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    return row < 0 ? kNoTransaction : DWORD(m_list.GetItemData(row));
}

std::vector<DWORD> CBankingDlg::SelectedIds() const {
    // Ids are collected rather than row numbers, since row numbers shift as soon as a row is
    // deleted.
    std::vector<DWORD> ids;
    int position = -1;
    if (!m_list.m_hWnd) return ids;
    for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position))
        ids.push_back(DWORD(m_list.GetItemData(row)));
    return ids;
}

void CBankingDlg::DeleteRowsOf(const std::vector<DWORD>& ids) {
    if (ids.empty() || !m_list.m_hWnd) return;
    const std::unordered_set<DWORD> gone(ids.begin(), ids.end());
    m_list.SetRedraw(FALSE);
    // From the bottom up: deleting row 3 moves row 4 into its place, and an ascending loop would
    // then skip it.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row)
        if (gone.count(DWORD(m_list.GetItemData(row)))) m_list.DeleteItem(row);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// ---- Commands ----------------------------------------------------------------------------------

void CBankingDlg::OnShowTransaction() {
    const DWORD id = SelectedId();
    if (id == kNoTransaction) return;
    CBankingItem2 t;
    if (!t.Find(id)) return;
    // The new tab offers the matching invoices for booking. The booked tab opens the same dialog
    // with at most the one invoice already booked, and whatever the user does there changes
    // nothing.
    const bool booking = BankingTab() == kNeu;
    CUmsatzDetailsDlg dlg(t, this);
    if (booking)
        m_table.FindMatchingInvoices(t, dlg.m_candidates);
    else if (t.GetRechnungId() != 0)
        dlg.m_candidates.Add(t.GetRechnungId());
    dlg.m_booking = booking ? TRUE : FALSE;
    if (dlg.DoModal() != IDOK || !booking || dlg.m_chosenId == 0) return;
    // The transaction is read again by the booking: the banking product may have changed it.
    const BookingResult result = BookTransaction(id, dlg.m_chosenId, &m_table);
    // The row goes when the transaction was booked or no longer exists. With any other result it
    // stays, because the transaction is still open.
    if (result == BookingResult::kBooked || result == BookingResult::kTransactionNotFound) DeleteRowsOf({id});
    UpdateStatusLine();
}

void CBankingDlg::OnAutoBook() {
    if (BankingTab() != kNeu || m_recognised <= 0) return;
    if (HtmlMessageBoxId(kAutoBookQuestion, kStyleQuestion) != IDOK) return;
    const int at = m_list.GetColumnPosition(kColRecognition);
    // The ids are gathered before the booking starts. Every row with a recognition text is handed
    // over, including those with several matches; the booking decides which it takes and returns
    // the others as skipped.
    std::vector<DWORD> recognised;
    for (int row = 0; at >= 0 && row < m_list.GetItemCount(); ++row)
        if (!m_list.GetItemText(row, at).IsEmpty()) recognised.push_back(DWORD(m_list.GetItemData(row)));
    const AutoBookingOutcome outcome = AutoBookTransactions(recognised, m_table);
    DeleteRowsOf(outcome.done);
    ShowSkippedRows(outcome.skipped);
    // Recounted last, because both the deletions and the rewritten recognition texts change what
    // is counted.
    UpdateStatusLine();
}

void CBankingDlg::ShowSkippedRows(const std::vector<SkippedTransaction>& skipped) {
    if (!m_list.m_hWnd) return;
    static CStringArray texts; // UI thread only; reused per row
    const uint32_t wanted = m_list.GetVisibleIdMask();
    m_list.SetRedraw(FALSE);
    for (const SkippedTransaction& left : skipped) {
        const int row = m_list.FindItemData(left.id);
        CBankingItem2 t;
        if (row < 0 || !t.Find(left.id)) continue; // a row of a gone transaction stays as it is
        // The table is asked again after the run, so the new texts take in the invoices that the
        // run has just booked.
        RowTexts(t, kNeu, texts, wanted);
        // Its only match is paid now, by this run: the row says so rather than "Bereits bezahlt".
        if (left.why == SkipReason::kBookedInThisRun)
            texts[kColRecognition] = "<b>" + m_table.GetBookedInRunText(left.invoiceId);
        // Writes over the row in place under the same id, so the left rows are not added a second
        // time.
        m_list.SetRow(texts, -1, left.id, row);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CBankingDlg::OnRemove() {
    if (BankingTab() != kNeu) return;
    const std::vector<DWORD> ids = SelectedIds();
    if (ids.empty() || HtmlMessageBoxId(kRemoveQuestion, kStyleQuestion) != IDOK) return;
    const RemoveOutcome outcome = RemoveTransactions(ids);
    // From kRemoveInOnePass ids upwards the list is read anew, which also shows what could not be
    // removed. Below that, rows marked as done and rows already gone are deleted singly, and an id
    // in neither list keeps its row.
    if (ids.size() >= kRemoveInOnePass) {
        SelectTab(BankingTab()); // one refill instead of a deletion per row
        return;
    }
    DeleteRowsOf(outcome.done);
    DeleteRowsOf(outcome.gone);
    UpdateStatusLine();
}

void CBankingDlg::OnRestore() {
    if (BankingTab() != kGebucht) return;
    for (DWORD id : SelectedIds()) {
        CBankingItem2 t;
        if (!t.Find(id)) continue;          // gone: nothing to put back
        // The first failure ends the loop but not the method. If the third of five fails, the fill
        // below still drops the first two from the booked tab and keeps the other three.
        if (!RestoreTransaction(id)) break; // reported
    }
    FillList();
    UpdateStatusLine();
}

void CBankingDlg::OnShowInvoice() {
    const DWORD id = SelectedId();
    CBankingItem2 t;
    if (id == kNoTransaction || !t.Find(id)) return;
    DWORD invoice = 0;
    if (BankingTab() == kGebucht) {
        invoice = t.GetRechnungId();
    } else {
        CMyDWordArray matches;
        // On the new tab an invoice is opened only for a single match. With two or more there is
        // no telling which is meant, and the user gets the same message as for none.
        if (m_table.FindMatchingInvoices(t, matches) == 1) invoice = matches[0];
    }
    if (invoice == 0) {
        HtmlMessageBoxId(kNoInvoice, kStyleInfo);
        return;
    }
    ShowInvoice(invoice);
}

void CBankingDlg::OnColumns() {
    if (!m_list.m_hWnd || !m_list.Customize(this)) return;
    // Repeated before saving, so that the stored layout itself already has the fixed columns
    // visible.
    for (int id : kAlwaysShown) m_list.m_columns[id].visible = 1;
    CStammdaten().SetListDef(kListSlot, m_list.GetListDefinition());
    ApplyColumns();
    // A refill is needed, not just a new layout: RowTexts left the cells of the hidden columns
    // empty, so a column just switched on would show nothing.
    FillList();
    UpdateStatusLine();
}

void CBankingDlg::OnChoosePeriod() {
    // The period filters only the booked tab. SelectTab is used rather than FillList because the
    // title shows the period too.
    if (BankingTab() == kGebucht && BankingPeriod().EditInDialog(this)) SelectTab(BankingTab());
}

void CBankingDlg::OnRefreshBanking() {
    if (!m_refreshOffered) return;
    // One watch object serves each run in turn, so an earlier run is waited for before Reset
    // prepares the watch for the next.
    if (m_watch.running) m_watch.WaitForEnd(3000);
    m_watch.Reset();
    // The notice goes to the main window, which hands its commands to the page it shows; a
    // page that closes stops its watch first, so no other page gets it.
    CWnd* main = AfxGetMainWnd();
    // Without a main window the notice goes to this page's own window, which handles the same
    // command.
    m_watch.window = main && main->m_hWnd ? main->m_hWnd : m_hWnd;
    m_watch.command = kCmdRefreshEnded;
    const CString folder = GetFundix3Path();
    const CString program = GetFundixProgramFile(3);
    // Only a program this system can start runs: the program file of another system (or
    // none) starts nothing, and the page reads the banking files as they are.
    if (!program.IsEmpty() && RunProgramWatched(program, folder, &m_watch)) return;
    HtmlMessageBoxId(kNotStarted, kStyleExclamation);
    // Reached only when nothing was started. After a successful start the method has returned, and
    // the list is renewed through OnRefreshEnded.
    SelectTab(BankingTab());
}

void CBankingDlg::OnRefreshEnded() {
    if (m_watch.exitCode == 0) return; // nothing new
    // A new page reads the banking files and builds its invoice table afresh.
    if (auto* frame = dynamic_cast<CNewFrame*>(AfxGetMainWnd())) frame->ShowPage(kBankingPage, TRUE);
}

void CBankingDlg::OnPrint() {
    if (!m_list.m_hWnd) return;
    CString title;
    // Composed again instead of taken from the title control, whose text contains markup.
    if (BankingTab() == kNeu)
        title = LoadedText(kNewTitle);
    else
        title.Format("%s  %s", LPCTSTR(LoadedText(kBookedTitle)), LPCTSTR(BankingPeriod().Format()));
    PrintListToPreview(m_list, title, m_list.GetColumnPosition(kColPurpose));
}

void CBankingDlg::OnCsv() {
    if (!m_list.m_hWnd) return;
    const CString path = AskTextFileName(kCsvName);
    // An empty path means no file was chosen, so the command ends without a message.
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path))
        HtmlMessageBoxId(kCsvDone, kStyleInfo);
    else
        ShowFileError(path);
}

void CBankingDlg::OnTitleClick() {
    if (BankingTab() != kGebucht) return;
    if (OnPeriodHeaderClick(Title(), this, BankingPeriod())) SelectTab(BankingTab());
}

void CBankingDlg::OnTabClick() {
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs));
    // A click on the tab already shown does nothing, which spares another read of the banking
    // file.
    if (tabs && tabs->GetCurSel() != BankingTab()) SelectTab(tabs->GetCurSel());
}

// ---- Command states ----------------------------------------------------------------------------

void CBankingDlg::OnUpdateAutoBook(CCmdUI* pCmdUI) {
    // Uses the count stored by UpdateStatusLine, so the rows need not be searched each time the
    // state is asked for.
    pCmdUI->Enable(BankingTab() == kNeu && m_recognised > 0);
}

void CBankingDlg::OnUpdateRemove(CCmdUI* pCmdUI) {
    pCmdUI->Enable(BankingTab() == kNeu && SelectedId() != kNoTransaction);
}

void CBankingDlg::OnUpdateRestore(CCmdUI* pCmdUI) {
    pCmdUI->Enable(BankingTab() == kGebucht && SelectedId() != kNoTransaction);
}

void CBankingDlg::OnUpdatePeriod(CCmdUI* pCmdUI) {
    pCmdUI->Enable(BankingTab() == kGebucht);
}

void CBankingDlg::OnUpdateRefresh(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_refreshOffered);
}

void CBankingDlg::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE); // "Alle Umsätze entfernen" has no action
}

void CBankingDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

// ---- Mouse and leaving -------------------------------------------------------------------------

BOOL CBankingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // Posted rather than called, so the modal details dialog opens after the list has finished
        // handling the double-click. The booking in it may delete the very row that was clicked.
        PostMessage(WM_COMMAND, kCmdShow, 0);
        *pResult = 0;
        return TRUE;
    }
    return CMainChildDlg::OnNotify(wParam, lParam, pResult);
}

LRESULT CBankingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // A parent receives WM_DESTROY before its child windows are destroyed, so the list still
        // exists here and its selection can be read.
        BankingReselectId() = SelectedId();
        m_watch.WaitForEnd(0); // a running banking program goes on; its notice never comes
    }
    return CMainChildDlg::WindowProc(message, wParam, lParam);
}
