/*
 * Shows the invoices of the chosen period and group as a list with one row per non-zero VAT slot,
 * with a header, a group link and a band of column sums. RefreshPage rebuilds all of these from
 * the store, the shared list period and JournalGroupFilter, while RefreshInvoice updates a single
 * row when that is enough. Each row's item data holds the invoice id in the low 24 bits and the
 * slot above them; commands use it to load the invoice afresh, change it, save it and refresh. The
 * list must have its row source and column definitions before the first fill, which OnInitDialog
 * sees to.
 */
#include "views/journaldlg.h"
#include "views/invoicecommands.h"

#include "core/amounttext.h"
#include "core/fileerrorbox.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/storeos.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "entry/listoutput.h"
#include "views/periodlinks.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CJournalDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdNew = 32783;
constexpr UINT kCmdEdit = 32793;
constexpr UINT kCmdShow = 32828;
constexpr UINT kCmdPay = 32836;
constexpr UINT kCmdPayments = 32838;
constexpr UINT kCmdCompany = 32842;
constexpr UINT kCmdDuplicate = 32857;
constexpr UINT kCmdInsertPdf = 32858;
constexpr UINT kCmdChooseFile = 33013;
constexpr UINT kCmdScan = 33010;
constexpr UINT kCmdDelete = 32806;
constexpr UINT kCmdPeriod = 32865;
constexpr UINT kCmdCustomize = 32804;
constexpr UINT kCmdPrint = 32834;
constexpr UINT kCmdCsv = 32883;
constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdNewMenu = 33015;
constexpr UINT kCmdEditMenu = 32981;
constexpr UINT kCmdShowMenu = 32994;
constexpr UINT kCmdListMenu = 33004;
constexpr UINT kCmdOutput = 32887;

constexpr UINT kMenuNew = 265, kMenuEdit = 254, kMenuShow = 258, kMenuList = 260, kMenuOutput = 197;
constexpr UINT kContextMenu = 240;
constexpr UINT kGroupSymbols16 = 146;
constexpr UINT IDS_INVOICES = 217, IDS_ALL_TITLE = 222, IDS_CSV_NAME = 313, IDS_CSV_DONE = 227;
// From this many selected rows on, OnDelete fills the list anew instead of removing rows one by
// one.
constexpr int kRefillFrom = 10;
// The column ids switched on when the stored list definition leaves no column visible.
constexpr int kDefaultColumns[] = {0, 1, 2, 3, 5, 7, 8, 9, 10};

CString Text(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

} // namespace

// Lives outside the page, so the chosen group outlasts the dialog. RefreshInvoice changes it too,
// when a changed invoice lies in another group.
int JournalGroupFilter = kAllGroupsFilter;
// The item data (slot and id) of the row to select after the next fill; 0 means none. OnDestroy
// sets it and FillList uses it up.
uint32_t JournalSelectItem = 0;

// The edit and show menus hang on the selection just as the commands for a selected invoice do,
// while the list, period and creating commands other than the clipboard one stay enabled.
BEGIN_MESSAGE_MAP(CJournalDlg, CMainChildDlg)
ON_WM_DESTROY()
ON_COMMAND(kCmdNew, OnNewInvoice)
ON_COMMAND(kCmdEdit, OnEditInvoice)
ON_COMMAND(kCmdShow, OnShowInvoice)
ON_COMMAND(kCmdPay, OnPay)
ON_COMMAND(kCmdPayments, OnShowPayments)
ON_COMMAND(kCmdCompany, OnShowCompany)
ON_COMMAND(kCmdDuplicate, OnDuplicate)
ON_COMMAND(kCmdInsertPdf, OnInsertPdf)
ON_COMMAND(kCmdChooseFile, OnChooseFile)
ON_COMMAND(kCmdScan, OnScan)
ON_COMMAND(kCmdDelete, OnDelete)
ON_COMMAND(kCmdPeriod, OnPeriod)
ON_COMMAND(kCmdCustomize, OnCustomize)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnCsv)
ON_COMMAND(IDC_JOURNAL_HEADER, OnHeaderClick)
ON_COMMAND(IDC_JOURNAL_GROUP, OnGroupClick)
ON_UPDATE_COMMAND_UI(kCmdEdit, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShow, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdPay, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdPayments, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdCompany, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdDuplicate, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdEditMenu, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShowMenu, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdInsertPdf, OnUpdateInsertPdf)
ON_UPDATE_COMMAND_UI(kCmdNew, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdNewMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdChooseFile, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdScan, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCustomize, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdListMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_NOTIFY(NM_DBLCLK, IDC_JOURNAL_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CJournalDlg::CJournalDlg() : CMainChildDlg(IDD_JOURNAL_PAGE) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdPeriod, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdNewMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdEditMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdShowMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdPay, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdListMenu, kBarAlignRight | kBarNoImage);
    AddBarItem(0, kBarAlignRight);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

CJournalDlg::~CJournalDlg() = default;

BOOL CJournalDlg::OnInitDialog() {
    m_list.m_smallStripId = kGroupSymbols16;
    m_list.SubclassDlgItem(IDC_JOURNAL_LIST, this);
    CMainChildDlg::OnInitDialog();
    SetCommandMenu(kCmdNewMenu, kMenuNew);
    SetCommandMenu(kCmdOutput, kMenuOutput);
    SetCommandMenu(kCmdEditMenu, kMenuEdit);
    SetCommandMenu(kCmdShowMenu, kMenuShow);
    SetCommandMenu(kCmdListMenu, kMenuList);
    // The cast gives null when the control is absent or of another class, and the header then
    // keeps its own settings.
    if (auto* header = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_JOURNAL_HEADER))) {
        header->m_headingSize = ScalePixels(140, 130);
        header->m_arrows = 1;
    }
    if (m_list.m_hWnd) {
        m_hSelectionList = m_list.m_hWnd;
        SetFullRowSelect(&m_list);
        m_list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
        m_list.m_contextMenuId = int(kContextMenu);
        m_list.m_frameMenu = 1;
        HWND band = ::GetDlgItem(m_hWnd, IDC_JOURNAL_TOTALS);
        // FromHandlePermanent finds only windows already attached to a C++ object and makes no
        // temporary wrapper, so the cast sees the real class. Without a band m_totals is not set
        // here, and UpdateSums returns early if it is null.
        if (auto* totals = band ? dynamic_cast<CColumnWnd*>(CWnd::FromHandlePermanent(band)) : nullptr) {
            m_list.m_totals = totals;
            totals->PlaceBelow(&m_list);
        }
        m_list.LoadImageList(kGroupSymbols16, 24);
        m_list.m_enterCommand = kCmdEdit;
        m_list.m_deleteCommand = kCmdDelete;
        // The source has to be in place before the first fill, because rows are appended by record
        // index and not by text.
        m_list.SetRowSource(&m_rows);
        m_list.LoadColumnDefs(kJournalFirstColumn, kJournalColumnCount);
        m_list.SetListDefinition(CStammdaten().GetListDef(kJournalListDef));
        // A stored definition may show no column at all; the defaults step in only then, so a
        // user's own choice is left alone.
        bool anyVisible = false;
        for (int id = 0; id < kJournalColumnCount; ++id)
            anyVisible = anyVisible || m_list.m_columns[id].visible;
        if (!anyVisible)
            for (int id : kDefaultColumns) m_list.m_columns[id].visible = 1;
        // The date column is forced on whatever the definition says, as the fills sort by column
        // id 0.
        m_list.m_columns[0].visible = 1;
        m_list.ApplyColumns();
    }
    RefreshPage();
    return TRUE;
}

void CJournalDlg::OnDestroy() {
    // Read before the base class handles the destruction, while the list can still be asked for
    // its selection.
    const int row = SelectedRow();
    if (row >= 0) JournalSelectItem = uint32_t(m_list.GetItemData(row));
    CMainChildDlg::OnDestroy();
}

// Both conditions must hold: the date lies in the list period, and the group matches unless all
// groups are shown.
bool CJournalDlg::Taken(const CZulauf& z) {
    return GetListPeriod().Contains(z.GetDatum()) &&
           (JournalGroupFilter == kAllGroupsFilter || JournalGroupFilter == z.m_gruppe);
}

void CJournalDlg::RowTexts(const CZulauf& z, int slot, CStringArray& texts, uint32_t wanted) {
    if (texts.GetSize() != kJournalColumnCount) texts.SetSize(kJournalColumnCount);
    // The caller may pass the same array for row after row, so cells not wanted or without a value
    // must not keep the previous row's text.
    for (int id = 0; id < kJournalColumnCount; ++id) texts[id].Empty();
    // One bit per column id: a mask of 0x5 fills only columns 0 and 2.
    auto want = [wanted](int id) { return (wanted >> id) & 1u; };
    const CGruppen& groups = GetZulaufgruppen();
    // Guards the account lookup below; an invoice whose group is out of range gets an empty
    // account cell, as does an account of 0.
    const bool grouped = z.m_gruppe >= 0 && z.m_gruppe < CGruppen::kMax;
    if (want(0)) texts[0] = z.GetDatum().Format();
    if (want(1)) texts[1] = EscapeMarkup(z.GetNummer());
    if (want(2)) texts[2] = EscapeMarkup(z.m_text);
    const uint32_t account = grouped ? groups.GetAccount(z.m_gruppe, Clamp(slot, 0, 2)) : 0;
    if (want(3) && account > 0) texts[3] = FormatNew("%lu", (unsigned long)account);
    if (want(4)) texts[4] = EscapeMarkup(groups.GetName(z.m_gruppe));
    if (want(5)) texts[5] = FormatNew("%lu", (unsigned long)CFirmenCache::GetNumber(uint32_t(z.m_firmaId)));
    if (want(6)) texts[6] = EscapeMarkup(CFirmenCache::GetName(uint32_t(z.m_firmaId)));
    if (want(7)) texts[7] = FormatCents(z.m_mwstSatz[slot], "%");
    if (want(8)) texts[8] = FormatCents(z.GetNetto(slot), "");
    // A VAT amount of 0 leaves its cell empty, while the net and gross cells print their amount
    // even when it is 0.
    const int vat = want(9) ? z.GetMwstOfSlot(slot) : 0;
    if (vat != 0) texts[9] = FormatCents(vat, "");
    if (want(10)) texts[10] = FormatCents(z.GetBruttoOfSlot(slot), "");
}

// A negative row appends a new one and returns its position; otherwise the row is rewritten in
// place. The result is -1 when the row has no record.
int CJournalDlg::AddRow(const CZulauf& z, int slot, int row) {
    if (row < 0) {
        m_list.AppendRow(ItemData(z.m_id, slot), m_rows.Add(z, slot));
        m_list.EndRows();
        return m_list.GetItemCount() - 1;
    }
    // Sorting moves rows but not records, so the record has to be asked for and cannot be taken
    // from the row number.
    const int record = m_list.GetRowRecord(row);
    if (record < 0) return -1;
    // The record is renewed before the row is set again, and the item data is renewed with it
    // because the slot may have changed.
    m_rows.Replace(record, z, slot);
    m_list.SetSourceRow(row, ItemData(z.m_id, slot), record, 0);
    return row;
}

void CJournalDlg::FillList() {
    if (!m_list.m_hWnd) return;
    // Drawing is off while rows are removed, added and sorted; the list is switched on again and
    // painted once at the end.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    CFirmenCache::CatchUp(); // the companies of invoices another copy entered
    CZulauf z;
    while (z.GetNext()) {
        if (!Taken(z)) continue;
        // Amounts of 11900, 0 and 500 give two rows, for slots 0 and 2. An invoice whose three
        // amounts are 0 gets no row.
        for (int slot = 0; slot < 3; ++slot)
            if (z.m_betrag[slot] != 0) m_list.AppendRow(ItemData(z.m_id, slot), m_rows.Add(z, slot));
    }
    // Closes the whole run of AppendRow calls once, where AddRow does it for its single row.
    m_list.EndRows();
    m_list.m_nSortColumnId = 0;
    m_list.Sort();
    // Selected after the sort, when the rows have their final places.
    if (JournalSelectItem != 0) SelectItem(JournalSelectItem);
    // Cleared even if no row matched, so that later fills do not jump back to an old selection.
    JournalSelectItem = 0;
    m_list.SetRedraw(TRUE);
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CJournalDlg::SelectItem(DWORD data) {
    // Compares slot and id together, so of an invoice with several rows exactly the wanted one is
    // found.
    const int row = m_list.FindItemData(data);
    if (row >= 0) m_list.SelectAndShow(row);
}

void CJournalDlg::UpdateSums() {
    CColumnWnd* band = m_list.m_totals;
    if (!band) return;
    // Counts visible columns only, as both the band's cells and GetColumnSum go by position. With
    // ids 0, 1, 7 and 8 visible, the net sum of id 8 belongs to cell 3.
    int cell = 0;
    for (int id = 0; id < kJournalColumnCount && cell < CColumnWnd::kMaxCells; ++id) {
        if (!m_list.m_columns[id].visible) continue;
        // Ids from 8 on are amounts (net, VAT, gross). The rate in column 7 is a number too, but
        // adding up rates would mean nothing.
        band->m_cellText[cell] = id >= 8 ? FormatCents64(m_list.GetColumnSum(cell), "") : CString();
        ++cell;
    }
    band->SetTotalLabel(0);
}

void CJournalDlg::UpdateHeader() {
    const CString what = JournalGroupFilter == kAllGroupsFilter
                             ? Text(IDS_INVOICES)
                             : EscapeMarkup(GroupFilterName(JournalGroupFilter));
    // Four blanks after "Rechnungen", three after a group's name.
    const int blanks = JournalGroupFilter == kAllGroupsFilter ? 4 : 3;
    // The %*s with an empty string prints just the given number of blanks. The group name is
    // escaped above because this text carries tags of its own.
    SetDlgItemText(IDC_JOURNAL_HEADER, FormatNew("<h1>%s%*s<link>%s</link>", what.GetString(), blanks, "",
                                                 GetListPeriod().Format().GetString()));
    if (CWnd* header = GetDlgItem(IDC_JOURNAL_HEADER)) header->Invalidate();
}

void CJournalDlg::UpdateGroupLink() {
    SetDlgItemText(IDC_JOURNAL_GROUP, GroupLinkText(JournalGroupFilter));
    if (CWnd* link = GetDlgItem(IDC_JOURNAL_GROUP)) link->Invalidate();
}

void CJournalDlg::RefreshPage() {
    UpdateGroupLink();
    UpdateHeader();
    FillList();
    // Comes last, since the sums are read from the rows just filled.
    UpdateSums();
}

// Brings the page up to date after one invoice was stored and selects it; row is its former row,
// or -1 for a new invoice. A single row is rewritten only if the invoice has and had at most one,
// and group and period still fit. Otherwise the page is filled anew. Returns the invoice's row, or
// -1 if none is found.
int CJournalDlg::RefreshInvoice(const CZulauf& z, int row) {
    // Item data 0x01000007 means slot 1 of invoice 7. A new invoice starts from slot 2.
    int slot = row >= 0 ? int(m_list.GetItemData(row) >> 24) : 2;
    slot = Clamp(slot, 0, 2);
    // The slot may have lost its amount in the edit. With amounts 0, 500, 0 and a former slot of
    // 2, the row moves to slot 1.
    if (z.m_betrag[slot] == 0) slot = z.m_betrag[0] != 0 ? 0 : z.m_betrag[1] != 0 ? 1 : 2;
    bool reload = false;
    if (JournalGroupFilter != kAllGroupsFilter && JournalGroupFilter != z.m_gruppe) {
        // The filter follows the invoice into its new group, as the invoice would otherwise vanish
        // from the list.
        JournalGroupFilter = z.m_gruppe;
        reload = true;
    }
    const int amounts = (z.m_betrag[0] != 0) + (z.m_betrag[1] != 0) + (z.m_betrag[2] != 0);
    // AddRow writes one row, so an invoice with several amounts needs the full fill.
    if (amounts > 1) reload = true;
    if (row >= 0) {
        // An invoice that had several rows and now has one amount would leave old rows behind if
        // only one were rewritten.
        int rowsOfInvoice = 0;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            if ((m_list.GetItemData(i) & 0xFFFFFF) == (z.m_id & 0xFFFFFF)) ++rowsOfInvoice;
        if (rowsOfInvoice > 1) reload = true;
    }
    CDateRange& period = GetListPeriod();
    if (period.Contains(z.GetDatum())) {
        if (reload) {
            RefreshPage();
        } else {
            AddRow(z, slot, row);
            // The date may have changed, so the row is sorted in again; this also returns the list
            // to date order.
            m_list.m_nSortColumnId = 0;
            m_list.Sort();
            UpdateSums();
        }
    } else {
        const CDate date = z.GetDatum();
        // The invoice lies outside the period, so the period becomes the month of its date: one
        // dated 12 March gives 1 to 31 March. The fill that follows then takes it in.
        period.m_from.Set(1, date.GetMonth(), date.GetYear());
        CDate end;
        end.Set(31, date.GetMonth(), date.GetYear());
        period.SetTo(end);
        RefreshPage();
    }
    // Looked up again, as the sort or the fill may have moved the row.
    const int found = m_list.FindItemData(ItemData(z.m_id, slot));
    if (found >= 0) m_list.SelectAndShow(found);
    return found;
}

int CJournalDlg::SelectedRow() const {
    // Starting from -1 lets the search begin at the first row, so with several rows selected the
    // first one is meant.
    int position = -1;
    return m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
}

// Reads the invoice from the store, not from the row, as the row's record lacks fields such as the
// single payments. Returns the row for a later RefreshInvoice, or -1 if nothing is selected or the
// load fails.
int CJournalDlg::LoadSelected(CZulauf& z) const {
    const int row = SelectedRow();
    if (row < 0) return -1;
    return GetMainStore().LoadById(z, uint32_t(m_list.GetItemData(row) & 0xFFFFFF)) ? row : -1;
}

void CJournalDlg::SaveAndRefresh(CZulauf& z, int row) {
    // Taken before the save, so that an error the store itself has shown in between is not shown a
    // second time.
    const uint32_t shown = StoreFileErrorsShown();
    if (!GetMainStore().Save(z)) {
        ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
        // After a failed save the list is left as it was, since the store did not take the change.
        return;
    }
    RefreshInvoice(z, row);
}

void CJournalDlg::OnNewInvoice() {
    CZulauf z;
    // A new invoice starts in the group the page is filtered to. With all groups shown, or a
    // filter that is no real group, it keeps the group it was constructed with.
    if (JournalGroupFilter >= 0 && JournalGroupFilter < CGruppen::kMax) z.m_gruppe = JournalGroupFilter;
    if (z.CreateNew(this)) RefreshInvoice(z, -1);
}

void CJournalDlg::OnEditInvoice() {
    CZulauf z;
    const int row = LoadSelected(z);
    // The dialog stores the record from inside its OK, so a failed write keeps it open.
    if (row >= 0 && z.EditAndSave(this)) RefreshInvoice(z, row);
}

void CJournalDlg::OnShowInvoice() {
    const int row = SelectedRow();
    // The id is enough here: nothing is changed, so there is no load and no refresh.
    if (row >= 0) ShowInvoice(uint32_t(m_list.GetItemData(row) & 0xFFFFFF));
}

void CJournalDlg::OnPay() {
    CZulauf z;
    const int row = LoadSelected(z);
    if (row < 0) return;
    // The discount is offered only while nothing has been paid and the invoice has one; after a
    // part payment the flag is false.
    const bool withSkonto = z.m_zahlungen.GetSum() == 0 && z.m_skonto > 0;
    if (z.Pay(this, withSkonto)) SaveAndRefresh(z, row);
}

void CJournalDlg::OnShowPayments() {
    CZulauf z;
    const int row = LoadSelected(z);
    if (row >= 0 && z.ShowPayments(this)) SaveAndRefresh(z, row);
}

// This and the next four handlers only pass on; the test for a selection and the refresh lie in
// CInvoiceCommands.
void CJournalDlg::OnShowCompany() {
    m_commands.ShowCompany();
}

void CJournalDlg::OnDuplicate() {
    m_commands.Duplicate();
}

void CJournalDlg::OnInsertPdf() {
    m_commands.InsertPdf();
}

void CJournalDlg::OnChooseFile() {
    m_commands.ChooseFile();
}

void CJournalDlg::OnScan() {
    m_commands.Scan();
}

void CJournalDlg::OnDelete() {
    const int n = m_list.m_hWnd ? int(m_list.GetSelectedCount()) : 0;
    // An empty selection ends the command before any question is asked.
    if (n == 0 || !CInvoiceCommands::ConfirmDelete()) return;
    std::vector<uint32_t> handled;
    bool failed = false;
    const uint32_t shown = StoreFileErrorsShown(); // a failure the store told is not told again
    int position = -1;
    for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position)) {
        const uint32_t id = uint32_t(m_list.GetItemData(row) & 0xFFFFFF);
        // Several selected rows may belong to one invoice. Its id is handled once, while each of
        // its selected rows still passes through the code below.
        if (std::find(handled.begin(), handled.end(), id) == handled.end()) {
            CZulauf z;
            if (GetMainStore().LoadById(z, id) && !z.Delete()) failed = true;
            handled.push_back(id);
        }
        if (n < kRefillFrom) {
            m_list.DeleteItem(row);
            // Removing a row moves the later ones up by one, so the search steps back. With rows 3
            // and 5 selected, row 5 becomes 4 once row 3 is gone, and the search goes on after 2.
            position = row - 1;
        }
    }
    // From kRefillFrom rows on, nothing was removed above and the fill is needed in any case. For
    // fewer, the loop looks for rows of the handled invoices that were not selected, such as a
    // second VAT slot.
    bool refill = n >= kRefillFrom;
    for (int i = 0; !refill && i < m_list.GetItemCount(); ++i)
        refill = std::find(handled.begin(), handled.end(), uint32_t(m_list.GetItemData(i) & 0xFFFFFF)) !=
                 handled.end();
    if (refill) FillList();
    // Needed on both paths, because neither DeleteItem here nor FillList writes the band.
    UpdateSums();
    if (failed) ShowFileErrorUnlessShown(shown, GetMainStore().GetPath());
}

void CJournalDlg::OnPeriod() {
    if (GetListPeriod().EditInDialog(this)) RefreshPage();
}

void CJournalDlg::OnCustomize() {
    if (!m_list.Customize(this)) return;
    // Set before the definition is read for storing, so the stored one has the date column as
    // well.
    m_list.m_columns[0].visible = 1;
    CStammdaten settings;
    // A failed write is reported, but the new columns still apply to the open page.
    if (!settings.SetListDef(kJournalListDef, m_list.GetListDefinition()))
        ShowFileError(settings.GetIniPath());
    // The columns come first, then the rows, then the sums, whose cells depend on which columns
    // are visible.
    m_list.ApplyColumns();
    FillList();
    UpdateSums();
}

void CJournalDlg::OnPrint() {
    CString title;
    if (JournalGroupFilter == kAllGroupsFilter)
        FormatText(title, IDS_ALL_TITLE, GetListPeriod().Format().GetString());
    else
        title.Format("%s - %s", GroupFilterName(JournalGroupFilter).GetString(),
                     GetListPeriod().Format().GetString());
    // The text column is the one to stretch; if it has no position, the group name column takes
    // its place. If both lack one, the negative value is passed on.
    int stretch = m_list.GetColumnPosition(2);
    if (stretch < 0) stretch = m_list.GetColumnPosition(4);
    PrintListToPreview(m_list, title, stretch);
}

void CJournalDlg::OnCsv() {
    const CString path = AskTextFileName(IDS_CSV_NAME);
    // An empty path means no file name was given, and nothing is written.
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path)) HtmlMessageBoxId(IDS_CSV_DONE, 0x40, 0);
}

void CJournalDlg::OnHeaderClick() {
    // The helper gets the shared list period itself, so a new choice is already in place when the
    // page is filled again.
    if (OnPeriodHeaderClick(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_JOURNAL_HEADER)), this,
                            GetListPeriod()))
        RefreshPage();
}

void CJournalDlg::OnGroupClick() {
    // JournalGroupFilter is handed over for the helper to change; the page is rebuilt only when it
    // reports a choice.
    if (ChooseGroupAtLink(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_JOURNAL_GROUP)), this,
                          JournalGroupFilter))
        RefreshPage();
}

void CJournalDlg::OnUpdateInsertPdf(CCmdUI* pCmdUI) {
    // Asks the clipboard at each update, so the command follows what was copied last.
    pCmdUI->Enable(!GetClipboardDocFile().IsEmpty());
}

void CJournalDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CJournalDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
    // Posted, not sent, so the command runs only after the list has finished with its double-click
    // notification. The user's setting decides between editing and showing.
    PostMessage(WM_COMMAND, CStammdaten().GetDblclkRechnung() ? kCmdEdit : kCmdShow, 0);
    *result = 0;
}
