/*
 * Runs the invoice list page in three modes kept in ListPageMode(): 0 shows unpaid invoices, 1
 * those of the list period and chosen group, 2 the matches of a search. A fill walks the store
 * once, filters each invoice and adds the kept ones to m_rows, while the list holds id, record and
 * state per row. Commands load the selected invoice by id, let a dialog change it, then update its
 * row or refill. Mode, group, period, search text and the row to reselect live outside the page
 * object and must be set before a fill; totals follow it.
 */
#include "views/listedlg.h"

#include "entry/listoutput.h"
#include "views/invoicecommands.h"

#include "core/amounttext.h"
#include "core/fileerrorbox.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "resources/resource.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/storeos.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/vatrules.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "ui/columnwnd.h"
#include "entry/gruppenui.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "ui/printdocument.h"
#include "views/invoicecolumns.h"
#include "views/suchendlg.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CListeDlg, CMainChildDlg)

namespace {

// Commands of the page.
constexpr UINT kCmdNew = 32783;
constexpr UINT kCmdEdit = 32793;
constexpr UINT kCmdShow = 32828;
constexpr UINT kCmdPay = 32836;
constexpr UINT kCmdPayments = 32838;
constexpr UINT kCmdCompany = 32842;
constexpr UINT kCmdDuplicate = 32857;
constexpr UINT kCmdInsertPdf = 32858;
constexpr UINT kCmdScan = 33010;
constexpr UINT kCmdChooseFile = 33013;
constexpr UINT kCmdDelete = 32806;
constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdPeriod = 32865;
constexpr UINT kCmdCustomize = 32804;
constexpr UINT kCmdPrint = 32834;
constexpr UINT kCmdCsv = 32883;
constexpr UINT kCmdNewMenu = 33015;
constexpr UINT kCmdEditMenu = 32981;
constexpr UINT kCmdListMenu = 33004;
constexpr UINT kCmdOutput = 32887;
constexpr UINT kCmdAllInvoices = 32817;

// Menus and texts.
constexpr UINT kMenuNew = 265, kMenuEdit = 254, kMenuList = 260, kMenuOutput = 197, kContextMenu = 198;
constexpr UINT kGroupSymbols16 = 146, kGroupSymbols32 = 264;
constexpr UINT kSearchHeader = 177, kAllGroupsText = 178, kInvoicesText = 217;
constexpr UINT kOpenTitle = 221, kAllTitle = 222, kSearchTitle = 223;
constexpr UINT kCsvDone = 227, kCsvName = 228;

constexpr UINT kMbIconInformation = 0x40;
constexpr int kRefillFrom = 10; // deleting this many rows or more refills the list

// Row states of the report list.
constexpr int kStateNormal = 0, kStateDiscount = 2, kStateSoon = 3, kStateDue = 4;

CString Loaded(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

CString Formatted(UINT id, const CString& value) {
    return FormatTextNew(id, LPCTSTR(value));
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// Values from kAllGroups upwards mean no group filter and give the general text; anything lower is
// looked up as a group.
CString GroupName(int group) {
    return group >= kAllGroups ? Loaded(kAllGroupsText) : GetZulaufgruppen().GetName(group);
}

} // namespace

// Mode and group are set before the command is posted, because the page reads them when it
// initialises and fills. Without a main window they still change, but no page is opened.
void ShowGroupInvoices(int group) {
    ListPageMode() = 1;
    ListGroupFilter() = group;
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->PostMessage(WM_COMMAND, kCmdAllInvoices, 0);
}

BEGIN_MESSAGE_MAP(CListeDlg, CMainChildDlg)
ON_COMMAND(kCmdNew, OnNewInvoice)
ON_COMMAND(kCmdEdit, OnEditInvoice)
ON_COMMAND(kCmdShow, OnShowInvoice)
ON_COMMAND(kCmdPay, OnPay)
ON_COMMAND(kCmdPayments, OnShowPayments)
ON_COMMAND(kCmdCompany, OnShowCompany)
ON_COMMAND(kCmdDuplicate, OnDuplicate)
ON_COMMAND(kCmdInsertPdf, OnInsertPdf)
ON_COMMAND(kCmdScan, OnScan)
ON_COMMAND(kCmdChooseFile, OnChooseFile)
ON_COMMAND(kCmdDelete, OnDelete)
ON_COMMAND(kCmdSearch, OnSearch)
ON_COMMAND(kCmdPeriod, OnChoosePeriod)
ON_COMMAND(kCmdCustomize, OnCustomize)
ON_COMMAND(kCmdPrint, OnPrintList)
ON_COMMAND(kCmdCsv, OnExportCsv)
ON_COMMAND(IDC_LISTE_HEADER, OnHeaderClick)
ON_COMMAND(IDC_LISTE_GROUP, OnGroupClick)
ON_UPDATE_COMMAND_UI(kCmdEdit, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShow, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdPay, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdPayments, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdCompany, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDuplicate, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdEditMenu, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateDelete)
ON_UPDATE_COMMAND_UI(kCmdInsertPdf, OnUpdateInsertPdf)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdatePeriod)
ON_UPDATE_COMMAND_UI(kCmdNew, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdNewMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdListMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCustomize, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdScan, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdChooseFile, OnUpdateAlways)
END_MESSAGE_MAP()

CListeDlg::CListeDlg() : CMainChildDlg(IDD_LISTE_PAGE) {
    // A separator after each of the first five buttons, none after "Suchen".
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdNewMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdEditMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdShow, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdPay, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdListMenu, kBarAlignRight | kBarNoImage);
    AddBarItem(0, kBarAlignRight);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdNewMenu, kMenuNew);
    SetCommandMenu(kCmdOutput, kMenuOutput);
    SetCommandMenu(kCmdEditMenu, kMenuEdit);
    SetCommandMenu(kCmdListMenu, kMenuList);
    CStammdaten settings;
    m_bFarbig = settings.GetFarbig();
    // Row states, the header and the print title all use this one date, so they agree with each
    // other while the page is open.
    m_today = Today();
    m_soonLimit = m_today;
    // At least one day of notice: a setting of 0 makes tomorrow the limit, a setting of 5 makes it
    // today plus five.
    m_soonLimit.AddDays(std::max(settings.GetVorFaelligTage(), 1));
}

// Returns null while the page has no window, or when the control is not attached to a
// CHtmlTextCtrl. The permanent lookup creates no temporary wrapper, whose type would fail the
// cast; callers must test the result.
CHtmlTextCtrl* CListeDlg::Header() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_LISTE_HEADER) : nullptr;
    return h ? dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

CHtmlTextCtrl* CListeDlg::GroupChooser() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_LISTE_GROUP) : nullptr;
    return h ? dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

int CListeDlg::DefaultSortId() const {
    return m_nShownMode == 0 ? 14 : 0; // the due date on the open invoices, else the date
}

// Column layout and sort order are stored per slot: open invoices use slot 1, while the period and
// search modes share slot 2.
int CListeDlg::StoreSlot() const {
    return m_nShownMode == 0 ? 1 : 2;
}

BOOL CListeDlg::OnInitDialog() {
    // The list is the report list before the dialog's converter looks at it.
    m_list.m_smallStripId = kGroupSymbols16;
    m_list.m_largeStripId = kGroupSymbols32;
    m_list.SubclassDlgItem(IDC_LISTE_LIST, this);
    CMainChildDlg::OnInitDialog();
    // The mode comes first: StoreSlot and DefaultSortId depend on it, and InitList loads columns
    // and sort order through them.
    m_nShownMode = ListPageMode();
    m_nLoadSlot = StoreSlot();
    if (CHtmlTextCtrl* header = Header()) header->m_headingSize = ScalePixels(140, 130);
    if (CHtmlTextCtrl* group = GroupChooser()) group->m_headingSize = ScalePixels(120, 110);
    InitList();
    UpdateGroupChooser();
    m_list.ApplyColumns();
    UpdateHeader();
    FillList();
    UpdateSums();
    return TRUE;
}

void CListeDlg::InitList() {
    if (!m_list.m_hWnd) return;
    m_hSelectionList = m_list.m_hWnd;
    m_list.SetUpOnPage(this, IDC_LISTE_TOTALS, kGroupSymbols16, kCmdEdit, kCmdDelete, kContextMenu);
    m_list.SetRowSource(&m_rows);
    CStammdaten settings;
    LoadInvoiceColumns(m_list, settings.GetListDef(m_nLoadSlot));
    m_list.m_nSortColumnId = settings.GetListSort(m_nLoadSlot, DefaultSortId());
    // Remembered so that StoreSort writes only when the user has sorted by another column.
    m_nLoadedSortId = m_list.m_nSortColumnId;
}

// ---- Rows --------------------------------------------------------------------------------------

int CListeDlg::GetRowState(const CZulauf& z) const {
    if (!m_bFarbig || z.IsPaid()) return kStateNormal;
    // An empty due date compares as before every real date.
    if (z.GetFaellig().IsLessOrEqual(m_today)) return kStateDue;
    if (z.GetFaellig().IsLessOrEqual(m_soonLimit)) return kStateSoon;
    // Day 0 marks an empty discount date. The comparison is strict, so a discount that ends today
    // no longer colours the row.
    if (z.m_skonto > 0 && z.GetSkontoBis().GetDay() != 0 && z.GetSkontoBis().IsGreater(m_today))
        return kStateDiscount;
    return kStateNormal;
}

// Mode 2 relies on m_search, which FillList builds from the search text before its walk; calling
// this earlier would test against an older search.
bool CListeDlg::IsInFilter(const CZulauf& z) const {
    switch (ListPageMode()) {
    case 0:
        return !z.IsPaid();
    case 1:
        return GetListPeriod().Contains(z.GetDatum()) &&
               (ListGroupFilter() >= kAllGroups || ListGroupFilter() == z.m_gruppe);
    case 2:
        return m_search.Matches(z);
    default:
        return true;
    }
}

// Whoever appends must call EndRows afterwards, once after the last row: AddRow does so for its
// single row, FillList after the whole walk.
void CListeDlg::AppendInvoice(const CZulauf& z) {
    m_list.m_bRowStates = 1; // rows carry states: the customising offers no colour of its own
    m_list.AppendRow(DWORD(z.m_id), m_rows.Add(z), GetRowState(z));
}

// A negative row appends, any other replaces that row's record in place; the result is the row, or
// -1 if it has no record. The filter is not asked and Sort is not called, so an invoice just paid
// stays on the open list, with its new state, until the next fill.
int CListeDlg::AddRow(const CZulauf& z, int row) {
    if (row < 0) {
        AppendInvoice(z);
        m_list.EndRows();
        return m_list.GetItemCount() - 1;
    }
    const int record = m_list.GetRowRecord(row);
    if (record < 0) return -1;
    m_rows.Replace(record, z);
    m_list.SetSourceRow(row, DWORD(z.m_id), record, GetRowState(z));
    return row;
}

void CListeDlg::FillList() {
    if (!m_list.m_hWnd) return;
    // Built once per fill, not per invoice, so a changed search text takes effect with the next
    // fill.
    m_search = CInvoiceSearch(SearchText());
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    CZulauf z;
    // Company caches that still wait for their first load are filled in the same walk.
    z.ShareWalk(CFirmenCache::ReadAlong());
    for (bool first = true; z.GetNext(); first = false) {
        // The block count is read after the first GetNext has begun the pass, and an empty store
        // reserves nothing.
        if (first) {
            // The file's block count bounds the rows: the row arrays never grow during the fill.
            m_rows.Reserve(size_t(z.GetPassBlockCount()));
            m_list.ReserveRows(size_t(z.GetPassBlockCount()));
        }
        if (IsInFilter(z)) AppendInvoice(z);
    }
    z.EndIteration();
    // The caches are detached from the walk before EndReadAlong closes their load, which is told
    // whether the walk reached the end.
    z.ShareWalk(nullptr);
    CFirmenCache::EndReadAlong(z.WalkedToTheEnd());
    m_list.EndRows();
    m_list.Sort();
    // The row is looked up after sorting, as sorting moves rows. The request counts for one fill:
    // it is cleared even when the filter has left the invoice out, so a later fill does not jump
    // to it.
    if (SelectInvoiceId() != 0) {
        const int row = m_list.FindItemData(SelectInvoiceId());
        if (row >= 0) m_list.SelectAndShow(row);
        SelectInvoiceId() = 0;
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CListeDlg::UpdateSums() {
    // The predicate picks the column ids to total: 6 to 13 and 17 to 20. Id 14, the due date, and
    // its neighbours 15 and 16 stay out.
    WriteInvoiceTotals(m_list, [](int id) { return (id >= 6 && id <= 13) || (id >= 17 && id <= 20); });
}

// ---- Header ------------------------------------------------------------------------------------

void CListeDlg::UpdateHeader() {
    CString text;
    switch (ListPageMode()) {
    case 1: {
        // A group name is user text and is escaped before it enters the markup; the loaded general
        // title goes in as it is.
        const CString title = ListGroupFilter() >= kAllGroups ? Loaded(kInvoicesText)
                                                              : EscapeMarkup(GroupName(ListGroupFilter()));
        text.Format("<h1>%s    <link>%s</link>", LPCTSTR(title), LPCTSTR(GetListPeriod().Format()));
        break;
    }
    case 2:
        FormatText(text, kSearchHeader, LPCTSTR(EscapeMarkup(SearchText())));
        break;
    default:
        text = "<h1>" + Formatted(kOpenTitle, m_today.Format());
        break;
    }
    if (CHtmlTextCtrl* header = Header()) {
        // Arrows step the period, so they appear only in mode 1, the one mode whose filter uses
        // it.
        header->m_arrows = ListPageMode() == 1 ? 1 : 0;
        header->SetWindowText(text);
        header->Invalidate();
    }
}

// The text is set in every mode, but the control is visible only in mode 1, where the group takes
// part in the filter.
void CListeDlg::UpdateGroupChooser() {
    CHtmlTextCtrl* group = GroupChooser();
    if (!group) return;
    group->SetWindowText("<h1><link>" + EscapeMarkup(GroupName(ListGroupFilter())) + "</link>");
    group->ShowWindow(ListPageMode() == 1 ? SW_SHOW : SW_HIDE);
    group->Invalidate();
}

// For changes to the filter itself. The totals come last because they are made from the list's
// rows, which FillList has just replaced.
void CListeDlg::RefreshAll() {
    UpdateGroupChooser();
    UpdateHeader();
    FillList();
    UpdateSums();
}

// In search mode a click reopens the search dialog. In mode 1 it either steps the period, with
// arrow 1 passing true to Step, or, when no arrow was pressed, opens the period menu at the link.
// The open list ignores clicks.
void CListeDlg::OnHeaderClick() {
    CHtmlTextCtrl* header = Header();
    if (!header) return;
    if (ListPageMode() == 2) {
        PostMessage(WM_COMMAND, kCmdSearch, 0);
        return;
    }
    if (ListPageMode() != 1) return;
    bool changed = false;
    if (header->m_pressedArrow >= 0) {
        changed = GetListPeriod().Step(header->m_pressedArrow == 1);
    } else {
        const POINT at = header->GetLinkScreenPos(FALSE);
        changed = GetListPeriod().ChooseFromMenu(this, at.x, at.y);
    }
    if (changed) RefreshAll();
}

void CListeDlg::OnGroupClick() {
    CHtmlTextCtrl* group = GroupChooser();
    if (!group || ListPageMode() != 1) return;
    RECT r{};
    group->GetWindowRect(&r);
    // Two vertical dialog units, turned into pixels by MapDialogRect, form the gap between the
    // control and the choice list, so it scales with the dialog font.
    CRect du(0, 0, 0, 2);
    MapDialogRect(&du);
    // A copy is handed to the choice list, so the shared filter stays as it was when nothing is
    // chosen.
    int chosen = ListGroupFilter();
    if (!FillChoiceList(GetZulaufgruppen(), this, chosen, kAllGroupsText, r.right, r.bottom + du.bottom))
        return;
    ListGroupFilter() = chosen;
    RefreshAll();
}

// ---- Commands on one invoice -------------------------------------------------------------------

int CListeDlg::LoadSelected(CZulauf& z) {
    int position = -1;
    const int row = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    if (row < 0) return -1;
    if (!GetMainStore().LoadById(z, uint32_t(m_list.GetItemData(row)))) return -1;
    return row;
}

// Pass row -1 for a new invoice and its present row for an edited one.
void CListeDlg::RefreshInvoice(const CZulauf& z, int row) {
    CDateRange& period = GetListPeriod();
    // An invoice dated outside the period would vanish from view. With March shown and an invoice
    // dated in April, the period moves to April and the list is refilled.
    if (ListPageMode() == 1 && !period.Contains(z.GetDatum())) {
        MovePeriodToMonthOf(period, z.GetDatum());
        // Set before FillList, which consumes it to select the invoice again.
        SelectInvoiceId() = z.m_id;
        UpdateHeader();
        FillList();
        UpdateSums();
        return;
    }
    AddRow(z, row);
    UpdateSums();
}

void CListeDlg::SaveAndUpdateRow(CZulauf& z, int row) {
    // Taken before saving, so that the error box can tell whether the store has already reported
    // this failure itself.
    const uint32_t shown = StoreFileErrorsShown();
    if (!GetMainStore().Save(z)) {
        ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
        // The row is left alone when saving fails and keeps showing the values from before the
        // change.
        return;
    }
    AddRow(z, row);
    UpdateSums();
}

void CListeDlg::OnNewInvoice() {
    CZulauf z;
    // A new invoice starts in the filtered group. The group filter is read in every mode, even
    // where the chooser is hidden.
    if (ListGroupFilter() < kAllGroups) z.m_gruppe = ListGroupFilter();
    if (z.CreateNew(this)) RefreshInvoice(z, -1);
}

void CListeDlg::OnEditInvoice() {
    CZulauf z;
    const int row = LoadSelected(z);
    if (row < 0) return;
    // The dialog stores the record from inside its OK, so a failed write keeps it open.
    if (z.EditAndSave(this)) RefreshInvoice(z, row);
}

void CListeDlg::OnShowInvoice() {
    int position = -1;
    const int row = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    if (row >= 0) ShowInvoice(uint32_t(m_list.GetItemData(row)));
}

void CListeDlg::OnPay() {
    CZulauf z;
    const int row = LoadSelected(z);
    if (row < 0) return;
    // The discount is passed on only while nothing has been paid and a discount rate is set; after
    // a part payment of any amount the flag is false.
    const bool withSkonto = z.m_zahlungen.GetSum() == 0 && z.m_skonto > 0;
    if (z.Pay(this, withSkonto)) SaveAndUpdateRow(z, row);
}

void CListeDlg::OnShowPayments() {
    CZulauf z;
    const int row = LoadSelected(z);
    if (row >= 0 && z.ShowPayments(this)) SaveAndUpdateRow(z, row);
}

// This and the next four handlers hand over to the command object shared with other invoice pages,
// which finds the selected invoice itself.
void CListeDlg::OnShowCompany() {
    m_commands.ShowCompany();
}

void CListeDlg::OnDuplicate() {
    m_commands.Duplicate();
}

void CListeDlg::OnInsertPdf() {
    m_commands.InsertPdf();
}

void CListeDlg::OnScan() {
    m_commands.Scan();
}

void CListeDlg::OnChooseFile() {
    m_commands.ChooseFile();
}

void CListeDlg::OnDelete() {
    if (!m_list.m_hWnd || m_list.GetSelectedCount() == 0 || !CInvoiceCommands::ConfirmDelete()) return;
    // The ids first: rows move while they are removed, ids do not.
    std::vector<uint32_t> ids;
    int position = -1;
    for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position))
        ids.push_back(uint32_t(m_list.GetItemData(row)));
    // Nine selected invoices lose their rows one by one as each record is deleted; ten or more
    // wait for a single refill, which saves a search of the list for each id.
    const bool rowByRow = ids.size() < size_t(kRefillFrom);
    bool failed = false;
    const uint32_t shown = StoreFileErrorsShown(); // a failure the store told is not told again
    for (uint32_t id : ids) {
        CZulauf z;
        if (!GetMainStore().LoadById(z, id) || !z.Delete()) {
            // One failure does not stop the rest. The row of a record that could not be deleted
            // stays, and a single message follows after the loop.
            failed = true;
            continue;
        }
        if (rowByRow) m_list.DeleteItem(m_list.FindItemData(id));
    }
    if (!rowByRow) FillList();
    UpdateSums();
    if (failed) ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
}

// ---- Commands on the list ---------------------------------------------------------------------

void CListeDlg::OnSearch() {
    CSuchenDlg dlg(this);
    dlg.m_strSuchtext = SearchText();
    if (dlg.DoModal() != IDOK) return;
    // Stored before RefreshAll, since both the header and the fill take the search text from
    // there. Cancelling the dialog leaves text and mode untouched.
    SearchText() = dlg.m_strSuchtext;
    // Both copies change together: the shared mode drives filter and header, the page's own
    // decides the store slot and the default sort.
    ListPageMode() = m_nShownMode = 2;
    m_list.ApplyColumns();
    RefreshAll();
}

void CListeDlg::OnChoosePeriod() {
    if (ListPageMode() != 1) return;
    if (GetListPeriod().EditInDialog(this)) RefreshAll();
}

void CListeDlg::OnCustomize() {
    if (!m_list.Customize(this)) return;
    CStammdaten settings;
    // A failed write is reported, but the new columns are still applied to the open page.
    if (!settings.SetListDef(StoreSlot(), m_list.GetListDefinition())) ShowFileError(settings.GetIniPath());
    m_list.ApplyColumns();
    FillList();
    UpdateSums();
}

// Follows the same modes as UpdateHeader, so a new mode needs a case in both. With a group chosen,
// mode 1 prints the group name and the period.
CString CListeDlg::PrintTitle() const {
    switch (ListPageMode()) {
    case 1:
        if (ListGroupFilter() >= kAllGroups) return Formatted(kAllTitle, GetListPeriod().Format());
        return GroupName(ListGroupFilter()) + " - " + GetListPeriod().Format();
    case 2:
        return Formatted(kSearchTitle, SearchText());
    default:
        return Formatted(kOpenTitle, m_today.Format());
    }
}

void CListeDlg::OnPrintList() {
    // The position of column id 4 is passed as the stretch column, with id 3 stepping in when 4
    // has none; if both are missing, the value stays negative.
    int stretch = m_list.GetColumnPosition(4);
    if (stretch < 0) stretch = m_list.GetColumnPosition(3);
    PrintListToPreview(m_list, PrintTitle(), stretch);
}

void CListeDlg::OnExportCsv() {
    const CString path = AskTextFileName(kCsvName);
    // An empty path means no file was chosen, so nothing is written and no message appears.
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path)) HtmlMessageBoxId(kCsvDone, kMbIconInformation);
}

// ---- Command states ---------------------------------------------------------------------------

void CListeDlg::OnUpdateDelete(CCmdUI* pCmdUI) {
    // Deleting works on any number of selected rows, unlike the commands above that load just the
    // first one.
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetSelectedCount() > 0);
}

void CListeDlg::OnUpdateInsertPdf(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!GetClipboardDocFile().IsEmpty());
}

void CListeDlg::OnUpdatePeriod(CCmdUI* pCmdUI) {
    pCmdUI->Enable(ListPageMode() == 1);
}

void CListeDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

// ---- Mouse and leaving ------------------------------------------------------------------------

BOOL CListeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_LISTE_LIST) && header->code == UINT(NM_DBLCLK)) {
        // Posted, so the dialog opens after the list has finished with the double click. A user
        // setting decides whether that edits the invoice or shows it.
        PostMessage(WM_COMMAND, CStammdaten().GetDblclkRechnung() ? kCmdEdit : kCmdShow, 0);
        *pResult = 0;
        return TRUE;
    }
    if (header && header->idFrom == UINT_PTR(IDC_LISTE_LIST) && header->code == UINT(NM_RCLICK)) {
        // The context menu acts on the row under the cursor.
        POINT at{};
        ::GetCursorPos(&at);
        m_list.ScreenToClient(&at);
        const int row = m_list.HitTest(CPoint(at));
        // A row that is already selected keeps the whole selection, so the menu can delete several
        // invoices at once; an unselected row becomes the only one selected. Empty space changes
        // nothing, and the base class then handles the click as usual.
        if (row >= 0 && !(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) m_list.SelectOnly(row);
    }
    return CMainChildDlg::OnNotify(wParam, lParam, pResult);
}

// Keeps the first selected invoice for the next fill, which may belong to a new page object, and
// saves the sort order.
void CListeDlg::StoreOnLeave() {
    if (!m_list.m_hWnd) return;
    int position = -1;
    const int row = m_list.GetNextSelected(&position);
    if (row >= 0) SelectInvoiceId() = uint32_t(m_list.GetItemData(row));
    StoreSort();
}

void CListeDlg::StoreSort() {
    if (!m_list.m_hWnd) return;
    const int sorted = m_list.GetSortColumnId();
    // Nothing is opened or written while the sort column is the one last loaded or stored.
    if (sorted == m_nLoadedSortId) return;
    CStammdaten settings;
    // The stored value is compared too, so an order that is already there is not written again.
    if (settings.GetListSort(StoreSlot(), DefaultSortId()) != sorted)
        settings.SetListSort(StoreSlot(), sorted);
    m_nLoadedSortId = sorted;
}

LRESULT CListeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the base class: a parent receives WM_DESTROY while its child windows still
    // exist, so selection and sort column can still be read from the list.
    if (message == WM_DESTROY) StoreOnLeave();
    if (message == WM_LIST_SORTED) {
        // Saved right after each sort, not only on leaving.
        StoreSort();
        return 0;
    }
    return CMainChildDlg::WindowProc(message, wParam, lParam);
}
