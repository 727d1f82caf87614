/*
 * Shows net, VAT and gross sums of the list period, one list row per row that CKontenSummen
 * delivers, limited to one VAT rate on request. A change of period or rate ends in Refresh, which
 * rewrites both headings, fills the list and then adds up the filled columns. Each row carries its
 * group number as item data, and that number leads from a selection to the group's invoices.
 * OnInitDialog has to attach the list and its totals band before the first Refresh.
 */
#include "views/summendlg.h"

#include "views/listedlg.h"

#include "core/amounttext.h"
#include "ui/htmlmessagebox.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "store/recordhelpers.h"
#include "store/vatrules.h"
#include "store/zulaufgruppen.h"
#include "ui/choicemenu.h"
#include "ui/columnwnd.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "entry/listoutput.h"
#include "views/periodlinks.h"

IMPLEMENT_DYNAMIC(CSummenDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdShowInvoices = 32966;
constexpr UINT kCmdPeriod = 32865;
constexpr UINT kCmdPrint = 32834;
constexpr UINT kCmdCsv = 32883;
constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdOutput = 32887;
constexpr UINT kOutputMenu = 197;
constexpr UINT kContextMenu = 245;
constexpr UINT kGroupSymbols16 = 146;

// Captions are consecutive string ids: column c uses 1496 + c, so the six columns take 1496 to
// 1501.
constexpr UINT IDS_FIRST_CAPTION = 1496;
constexpr UINT IDS_ALL_RATES = 288;  // "Alle Steuersätze"
constexpr UINT IDS_TITLE = 290;      // "Kontensummen"
constexpr UINT IDS_TITLE_RATE = 291; // "Kontensummen %s"
constexpr UINT IDS_CSV_NAME = 292;   // "summen.csv"
constexpr UINT IDS_CSV_DONE = 227;
constexpr int kColumns = 6;
constexpr int kSortText = 0, kSortAmount = 1;

CString Text(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

// Rates are held in hundredths of a percent: 700 gives "7,00 %".
CString RateText(int rate) {
    return FormatCents(rate, "%");
}

} // namespace

int SumsRateFilter = CKontenSummen::kAllRates;

BEGIN_MESSAGE_MAP(CSummenDlg, CMainChildDlg)
ON_COMMAND(kCmdShowInvoices, OnShowInvoices)
ON_UPDATE_COMMAND_UI(kCmdShowInvoices, OnUpdateShowInvoices)
ON_COMMAND(kCmdPeriod, OnPeriod)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdCsv, OnCsv)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCsv, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_COMMAND(IDC_SUMMEN_HEADER, OnHeaderClick)
ON_COMMAND(IDC_SUMMEN_RATE, OnRateClick)
ON_NOTIFY(NM_DBLCLK, IDC_SUMMEN_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CSummenDlg::CSummenDlg() : CMainChildDlg(IDD_SUMMEN_PAGE) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdPeriod, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

CSummenDlg::~CSummenDlg() = default;

BOOL CSummenDlg::OnInitDialog() {
    // Attached before the base class initialises, so that the dialog's conversion of its controls
    // finds the list already bound to m_list.
    m_list.SubclassDlgItem(IDC_SUMMEN_LIST, this);
    CMainChildDlg::OnInitDialog();
    if (auto* header = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_SUMMEN_HEADER))) {
        header->m_headingSize = ScalePixels(140, 130);
        header->m_arrows = 1;
    }
    SetCommandMenu(kCmdOutput, kOutputMenu);
    if (m_list.m_hWnd) {
        m_hSelectionList = m_list.m_hWnd;
        SetFullRowSelect(&m_list);
        m_list.m_contextMenuId = int(kContextMenu);
        m_list.m_frameMenu = 1;
        m_list.LoadImageList(kGroupSymbols16, 24);
        m_list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        HWND band = ::GetDlgItem(m_hWnd, IDC_SUMMEN_TOTALS);
        // FromHandlePermanent returns only a window object that is already attached, so this
        // lookup has to come after the base class's OnInitDialog. Without a band m_totals is not
        // set here, and UpdateSums returns early when it is null.
        if (auto* totals = band ? dynamic_cast<CColumnWnd*>(CWnd::FromHandlePermanent(band)) : nullptr) {
            m_list.m_totals = totals;
            totals->PlaceBelow(&m_list);
        }
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
        m_list.m_enterCommand = kCmdShowInvoices;
        m_list.SetColumnCount(kColumns);
        // Group and account are left-aligned, the rate and the three amounts right-aligned. Only
        // the group name sorts as text; the account and the rate sort by value like the amounts.
        for (int c = 0; c < kColumns; ++c)
            m_list.SetColumn(c, Text(IDS_FIRST_CAPTION + UINT(c)), c >= 2 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                             c >= 1 ? kSortAmount : kSortText);
        static const int widths[kColumns] = {20, 16, 14, 16, 16, 16};
        m_list.SetColumnWidthsInChars(0, widths);
    }
    Refresh();
    return TRUE;
}

// UpdateSums reads the totals back from the list's columns, so it has to follow FillSums.
void CSummenDlg::Refresh() {
    UpdateRateLink();
    UpdateHeader();
    FillSums();
    UpdateSums();
}

CString CSummenDlg::Title() const {
    if (SumsRateFilter == CKontenSummen::kAllRates) return Text(IDS_TITLE);
    return FormatTextNew(IDS_TITLE_RATE, RateText(SumsRateFilter).GetString());
}

// The period is the link part of the heading; a click on it arrives in OnHeaderClick. Title
// supplies the text before it, the same text OnPrint puts on the page.
void CSummenDlg::UpdateHeader() {
    CString text;
    text.Format("<h1>%s    <link>%s</link>", Title().GetString(), GetListPeriod().Format().GetString());
    SetDlgItemText(IDC_SUMMEN_HEADER, text);
    if (CWnd* header = GetDlgItem(IDC_SUMMEN_HEADER)) header->Invalidate();
}

void CSummenDlg::UpdateRateLink() {
    const CString rate =
        SumsRateFilter == CKontenSummen::kAllRates ? Text(IDS_ALL_RATES) : RateText(SumsRateFilter);
    SetDlgItemText(IDC_SUMMEN_RATE, "<h1><link>" + rate + "</link>");
    if (CWnd* link = GetDlgItem(IDC_SUMMEN_RATE)) link->Invalidate();
}

// Adds one row from a sum. With rate 700, net 10000 and gross 10700 the VAT cell shows 700 cents;
// a rate of 0 shows "-" and a VAT of 0 leaves its cell blank.
void CSummenDlg::AddRow(const CKontenSummen::Row& row) {
    const CGruppen& groups = GetZulaufgruppen();
    const int item = m_list.AddItem(groups.GetName(row.group), groups.GetSymbol(row.group));
    // The account depends on the group and on the VAT slot nearest to the rate. Slots above 2 are
    // capped, so slot 3 takes the account of slot 2. An account of 0 means none and leaves the
    // cell blank.
    const uint32_t account = groups.GetAccount(row.group, std::min(NearestVatSlot(row.rate), 2));
    CString text;
    if (account > 0) text.Format("%lu", (unsigned long)account);
    m_list.SetCellText(item, 1, text);
    m_list.SetCellText(item, 2, row.rate == 0 ? CString("-") : RateText(row.rate));
    m_list.SetCellText(item, 3, FormatCentsWithCurrency64(row.net));
    // Taken as the difference, not computed from the rate, so net plus VAT equals gross in each
    // row whatever rounding the invoices contain.
    const int64_t vat = row.gross - row.net;
    m_list.SetCellText(item, 4, vat == 0 ? CString() : FormatCentsWithCurrency64(vat));
    m_list.SetCellText(item, 5, FormatCentsWithCurrency64(row.gross));
    // The group travels with the row, so SelectedGroup still finds it after the user sorts the
    // list.
    m_list.SetItemData(item, DWORD_PTR(row.group));
}

// Aggregates anew from the current period and filter. The rates found are kept in m_rates for the
// menu in OnRateClick, even when there is no list window to fill.
void CSummenDlg::FillSums() {
    CKontenSummen sums;
    sums.Fill(GetListPeriod(), SumsRateFilter);
    m_rates = sums.GetRates();
    UpdateRateLink();
    if (!m_list.m_hWnd) return;
    // Drawing stays off while rows are replaced and sorted; the RedrawWindow call at the end then
    // paints the finished list at once.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (const CKontenSummen::Row& row : sums.GetRows()) AddRow(row);
    m_list.SortByColumn(0);
    m_list.SetRedraw(TRUE);
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CSummenDlg::UpdateSums() {
    CColumnWnd* band = m_list.m_totals;
    if (!band) return;
    // Band cells have the same index as the list columns. All six are emptied first, then 3 to 5
    // (net, VAT, gross) get sums and cell 0 the label.
    for (int cell = 0; cell < kColumns; ++cell) band->m_cellText[cell].Empty();
    for (int cell = 3; cell <= 5; ++cell)
        band->m_cellText[cell] = FormatCentsWithCurrency64(m_list.SumColumn(cell));
    band->SetTotalLabel(0);
}

// The group of the selected row, -1 without one or for the row of invoices without a group
// (400 would ask the invoice list for every group).
int CSummenDlg::SelectedGroup() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int group = item < 0 ? -1 : int(m_list.GetItemData(item));
    return group >= 0 && group < 400 ? group : -1;
}

// The invoices of the selected row's group on the all-invoices page.
void CSummenDlg::OnShowInvoices() {
    if (SelectedGroup() >= 0) ShowGroupInvoices(SelectedGroup());
}

void CSummenDlg::OnUpdateShowInvoices(CCmdUI* pCmdUI) {
    // Same condition as in OnShowInvoices, so the command is offered exactly when it would do
    // something.
    pCmdUI->Enable(SelectedGroup() >= 0);
}

void CSummenDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
    // Posted instead of called, so the list finishes its double-click handling before the command
    // shows the invoices.
    PostMessage(WM_COMMAND, kCmdShowInvoices, 0);
    *result = 0;
}

void CSummenDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CSummenDlg::OnPeriod() {
    if (GetListPeriod().EditInDialog(this)) Refresh();
}

void CSummenDlg::OnHeaderClick() {
    if (OnPeriodHeaderClick(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_SUMMEN_HEADER)), this,
                            GetListPeriod()))
        Refresh();
}

// Offers "all rates" and the rates of the last fill as a menu under the link. Each entry's value
// is the rate itself, so the choice can be stored directly as the new filter.
void CSummenDlg::OnRateClick() {
    auto* link = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_SUMMEN_RATE));
    if (!link || link->GetLinkAreas().GetSize() == 0) return;
    CChoiceMenu menu;
    menu.AddItem(Text(IDS_ALL_RATES), -1, CKontenSummen::kAllRates);
    for (int rate : m_rates) menu.AddItem(RateText(rate), -1, rate);
    // The menu's right edge is aligned with the right edge of the link, whose rectangle is in
    // client coordinates and must be converted for Track.
    RECT area = link->GetLinkAreas().GetRect(0);
    link->ClientToScreen(&area);
    // A gap of 2 vertical dialog units, converted to pixels so it grows with the dialog font: with
    // a base height of 16 pixels it becomes 2 * 16 / 8 = 4.
    RECT du{0, 0, 0, 2};
    MapDialogRect(&du);
    // Starts as the current filter; when Track returns false the filter and the page stay as they
    // are.
    int chosen = SumsRateFilter;
    if (!menu.Track(&chosen, this, TPM_RIGHTALIGN, 0xFFFF, 0, area.right, area.bottom + du.bottom)) return;
    SumsRateFilter = chosen;
    Refresh();
}

void CSummenDlg::OnPrint() {
    CString title;
    title.Format("%s %s", Title().GetString(), GetListPeriod().Format().GetString());
    PrintListToPreview(m_list, title, 0);
}

void CSummenDlg::OnCsv() {
    const CString path = AskTextFileName(IDS_CSV_NAME);
    if (path.IsEmpty()) return;
    if (m_list.SaveAsCsv(path)) HtmlMessageBoxId(IDS_CSV_DONE, 0x40, 0);
}
