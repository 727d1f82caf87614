/*
 * Runs the statistics page: one year's invoices and payments as bars on the first view, a period's
 * invoice sums by group or by company as a pie on the others. Handlers change the year, period,
 * group filter or net flag and then call ShowTab, which recomputes the current view from the
 * store. The pie views leave their slices in m_slices, from which ShowPie fills both the screen
 * pie and the print charts. Year, tab and group filter are globals and outlive the page; the net
 * flag is loaded by the constructor and stored by OnDestroy.
 */
#include "views/statistikdlg.h"

#include "frame/pagestate.h"
#include "views/firmendlg.h"
#include "views/listedlg.h"

#include "core/amounttext.h"
#include "core/date.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/printjob.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "store/stammdaten.h"
#include "store/zulaufgruppen.h"
#include "ui/htmltextctrl.h"
#include "ui/linectrl.h"
#include "core/markupescape.h"
#include "ui/mytabctrl.h"
#include "views/pagetabs.h"
#include "views/periodlinks.h"

#include <algorithm>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CStatistikDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdNet = 32928;
constexpr UINT kCmdGross = 32929;
constexpr UINT kCmdPeriod = 32865;
constexpr UINT kCmdPrint = 32834;
constexpr UINT kCmdView = 32992;
constexpr UINT kCmdSearch = 32822;
constexpr UINT kCmdOutput = 32887;
constexpr UINT kViewMenu = 257;

constexpr UINT IDS_JOB_NAME = 128;        // "Rechnungszulaufsbuch"
constexpr UINT IDS_GROSS_NOTE = 278;      // "Alle Angaben inkl. USt."
constexpr UINT IDS_INFLOW = 279;          // "Rechnungszulauf"
constexpr UINT IDS_NET_NOTE = 280;        // "Alle Angaben sind Nettosummen."
constexpr UINT IDS_INFLOW_LEGEND = 281;   // "Rechnungszulauf (inkl. USt.)"
constexpr UINT IDS_PAYMENTS_LEGEND = 282; // "Zahlungen"
constexpr UINT IDS_GROUPS_TITLE = 287;    // "Rechnungsgruppen"

constexpr COLORREF kInvoiceColor = 0x552ECF;
constexpr COLORREF kPaymentColor = 0x64A237;
constexpr int kFirstYear = 1990;

CString Text(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

} // namespace

// 0 means that no year is set yet; the constructor then puts in the current one.
int StatYear = 0;
int StatTab = 0;
// Narrows the month bars and the company pie; the group pie ignores it.
int StatGroupFilter = kAllGroupsFilter;

// Print and output share OnPrint. OnUpdatePieTab disables commands that have no use on the month
// view, and the handlers for net, gross, period and print test the tab again themselves.
BEGIN_MESSAGE_MAP(CStatistikDlg, CMainChildDlg)
ON_WM_DESTROY()
ON_COMMAND(kCmdNet, OnNet)
ON_COMMAND(kCmdGross, OnGross)
ON_UPDATE_COMMAND_UI(kCmdNet, OnUpdateNet)
ON_UPDATE_COMMAND_UI(kCmdGross, OnUpdateGross)
ON_COMMAND(kCmdPeriod, OnPeriod)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdatePieTab)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdOutput, OnPrint)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdatePieTab)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdatePieTab)
ON_UPDATE_COMMAND_UI(kCmdView, OnUpdatePieTab)
ON_UPDATE_COMMAND_UI(kCmdSearch, OnUpdateAlways)
ON_COMMAND(IDC_STAT_TABS, OnTabClick)
ON_COMMAND(IDC_STAT_HEADER, OnHeaderClick)
ON_COMMAND(IDC_STAT_GROUP, OnGroupClick)
ON_BN_DOUBLECLICKED(IDC_PIECHART, OnSliceDoubleClick)
END_MESSAGE_MAP()

CStatistikDlg::CStatistikDlg() : CMainChildDlg(IDD_STATISTIK_PAGE) {
    // A page opened later keeps the year the user stepped to, because the global is no longer 0.
    if (StatYear == 0) {
        CDate today;
        today.SetToday();
        StatYear = today.GetYear();
    }
    CStammdaten settings;
    m_net = settings.GetStatNetto();
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdPeriod, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdView, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdSearch);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

CStatistikDlg::~CStatistikDlg() = default;

// Null when the control is missing or of another class, so callers must test the result.
CHtmlTextCtrl* CStatistikDlg::Header() const {
    return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_STAT_HEADER));
}

BOOL CStatistikDlg::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    if (CHtmlTextCtrl* header = Header()) {
        header->m_headingSize = ScalePixels(140, 130);
        header->m_arrows = 1;
    }
    SetCommandMenu(kCmdView, kViewMenu);
    StylePageTabs(dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_STAT_TABS)),
                  {RGB(80, 100, 140), RGB(240, 240, 120), RGB(40, 160, 60)});
    if (auto* line = dynamic_cast<CLineCtrl*>(GetDlgItem(IDC_STAT_LINE))) {
        // The thickness comes from horizontal dialog units here, while StylePageLine uses vertical
        // ones.
        RECT du{0, 0, 3, 0};
        MapDialogRect(&du);
        line->m_thickness = du.right > 0 ? du.right : 3;
    }
    // Both charts have to be attached before ShowTab, which tests their window handles before it
    // shows or hides them.
    m_barChart.Attach(this);
    m_pieChart.HookButton::Attach(IDC_PIECHART, this);
    SetDlgItemText(IDC_STAT_GROUP, GroupLinkText(StatGroupFilter));
    ShowTab(StatTab);
    return TRUE;
}

void CStatistikDlg::OnDestroy() {
    CStammdaten settings;
    // The setting is read afresh, and a flag equal to the stored one causes no write.
    if (m_net != settings.GetStatNetto()) settings.SetGlobalInt("StatNetto", m_net);
    CMainChildDlg::OnDestroy();
}

void CStatistikDlg::SetHeader(const CString& text) {
    SetDlgItemText(IDC_STAT_HEADER, text);
    if (CWnd* header = GetDlgItem(IDC_STAT_HEADER)) header->Invalidate();
}

void CStatistikDlg::ShowTab(int tab) {
    // A number outside 0..2 moves to the nearest tab, so -1 becomes 0 and 5 becomes 2. The global
    // is set first because the rest of the method works from it.
    StatTab = std::clamp(tab, 0, 2);
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_STAT_TABS))) tabs->SetCurSel(StatTab);
    if (StatTab == kMonths)
        ShowMonthChart();
    else if (StatTab == kGroups)
        ShowGroupChart();
    else
        ShowFirmChart();
    if (m_barChart.m_hWnd) m_barChart.ShowWindow(StatTab == kMonths ? SW_SHOW : SW_HIDE);
    if (m_pieChart.m_hWnd) m_pieChart.ShowWindow(StatTab == kMonths ? SW_HIDE : SW_SHOW);
    // The group link shows on the two views that StatGroupFilter narrows. The net or gross note
    // belongs to the pies alone, since the month bars take invoices gross whatever m_net says.
    if (CWnd* group = GetDlgItem(IDC_STAT_GROUP)) group->ShowWindow(StatTab == kGroups ? SW_HIDE : SW_SHOW);
    if (CWnd* note = GetDlgItem(IDC_STAT_FOOTNOTE)) note->ShowWindow(StatTab == kMonths ? SW_HIDE : SW_SHOW);
}

void CStatistikDlg::ShowMonthChart() {
    const CStatistikDaten::MonthTotals totals = CStatistikDaten::SumMonths(StatYear, StatGroupFilter);
    m_barChart.Clear();
    m_barChart.m_unit = GetCurrencySymbol();
    CString legend;
    legend.Format("%s %04d", Text(IDS_INFLOW_LEGEND).GetString(), StatYear);
    m_barChart.AddTitle(kInvoiceColor, legend);
    legend.Format("%s (%04d)", Text(IDS_PAYMENTS_LEGEND).GetString(), StatYear);
    m_barChart.AddTitle(kPaymentColor, legend);
    for (int m = 0; m < 12; ++m) {
        const CString name = GetMonthName(m);
        CString title = name, label;
        // Only January's title carries the year, 2024 as "24"; the label of every bar has the
        // month and the full year.
        if (m == 0) title.Format("%s. %0d", name.Left(3).GetString(), StatYear % 100);
        label.Format("%s %d", name.GetString(), StatYear);
        BarChartGroup* group = m_barChart.AddGroup(title);
        // Bars do not go below zero: a month whose credits outweigh its invoices, say -5000 in
        // total, is drawn as 0.
        group->AddItem(kInvoiceColor, CStatistikDaten::ChartValue(std::max<int64_t>(totals.invoices[m], 0)),
                       label);
        group->AddItem(kPaymentColor, CStatistikDaten::ChartValue(std::max<int64_t>(totals.payments[m], 0)),
                       label);
    }
    // The current year opens on its months up to this one, which hold the data.
    CDate today;
    today.SetToday();
    // GetMonth counts from 1 and the chart groups from 0, so in March the group at the end is 2.
    // Any other year passes -1.
    m_barChart.ShowGroupAtEnd(today.GetYear() == StatYear ? today.GetMonth() - 1 : -1);
    m_barChart.Recalc();
    // The header is markup, so a group name, being the user's text, has to be escaped before it
    // goes in.
    const CString what = StatGroupFilter == kAllGroupsFilter ? Text(IDS_INFLOW)
                                                             : EscapeMarkup(GroupFilterName(StatGroupFilter));
    CString header;
    header.Format("<h1>%s  %04d", what.GetString(), StatYear);
    SetHeader(header);
}

void CStatistikDlg::ShowGroupChart() {
    CPieTable table;
    // The pies follow the list period, not StatYear, which counts for the month bars only.
    CStatistikDaten::SumGroups(table, GetListPeriod(), m_net != 0);
    const CString noEntry = CStatistikDaten::NoEntryLabel();
    m_slices = CStatistikDaten::Slices(table, [&](int64_t key) {
        // Key 400 stands for invoices without a valid group, so it gets the fixed label instead of
        // a lookup among the groups.
        return key == CStatistikDaten::kNoGroupKey ? noEntry : GetZulaufgruppen().GetName(int(key));
    });
    ShowPie(Text(IDS_GROUPS_TITLE));
}

void CStatistikDlg::ShowFirmChart() {
    CPieTable table;
    std::vector<std::pair<uint32_t, CString>> names;
    CStatistikDaten::SumFirms(table, names, GetListPeriod(), StatGroupFilter, m_net != 0);
    // The map points at the strings inside names, so names must stay alive and unchanged until
    // Slices has returned.
    std::unordered_map<uint32_t, const CString*> byId;
    byId.reserve(names.size());
    for (const auto& n : names) byId.emplace(n.first, &n.second); // the first entry of an id wins
    m_slices = CStatistikDaten::Slices(table, [&](int64_t key) {
        const auto found = byId.find(uint32_t(key));
        // An invoice may name a company that has no record; its slice then gets an empty label.
        return found == byId.end() ? CString() : *found->second;
    });
    ShowPie(EscapeMarkup(GroupFilterName(StatGroupFilter)));
}

void CStatistikDlg::ShowPie(const CString& title) {
    CString header;
    header.Format("<h1>%s    <link>%s</link>", title.GetString(), GetListPeriod().Format().GetString());
    SetHeader(header);
    m_pieChart.Reset();
    m_pieChart.m_unit = GetCurrencySymbol();
    // Each item carries its group or company key as data, which OnSliceDoubleClick later hands to
    // OpenSlice.
    for (const CStatistikDaten::Slice& s : m_slices) m_pieChart.m_items.AddItem(s.value, s.label, s.data);
    if (m_pieChart.m_hWnd)
        m_pieChart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetDlgItemText(IDC_STAT_FOOTNOTE, Text(m_net ? IDS_NET_NOTE : IDS_GROSS_NOTE));
    // Filling the print charts together with the screen pie makes a printout show the same slices
    // and the same net or gross choice.
    FeedPrintCharts();
}

void CStatistikDlg::FeedPrintCharts() {
    std::vector<double> values;
    std::vector<CColorListCtrl::Row> rows;
    // The shares are those of the screen's legend: of the total of all slices, credits included.
    int64_t total = 0;
    // The total is 64-bit because slice values near the int32 limit would overflow an int when
    // added. Slices of 700, 400 and -100 give 1000, so ShareText gets 700 and 1000 for the first.
    for (const auto& s : m_slices) total += s.value;
    // Values and legend rows stop at the same limit, so row i belongs to pie value i; the total
    // still counts all slices.
    for (size_t i = 0; i < m_slices.size() && i < size_t(C3DStatCtrl::kMaxValues); ++i) {
        const CStatistikDaten::Slice& s = m_slices[i];
        values.push_back(s.value);
        rows.push_back(CColorListCtrl::Row{
            int(i), {s.label, FormatCentsWithCurrency(s.value), PieChartArray::ShareText(s.value, total)}});
    }
    m_printPie.SetValues(values.data(), int(values.size()));
    m_printLegend.SetRows(rows, {DT_LEFT, DT_RIGHT, DT_RIGHT});
}

CString CStatistikDlg::PrintTitle() const {
    CString title;
    const CString period = GetListPeriod().Format();
    // The month view leaves the title empty, and OnPrint returns before it gets here on that view.
    // The group name goes in unescaped, unlike in the header, which is markup.
    if (StatTab == kGroups)
        title.Format("%s  %s", Text(IDS_INFLOW).GetString(), period.GetString());
    else if (StatTab == kFirms)
        title.Format("%s %s", GroupFilterName(StatGroupFilter).GetString(), period.GetString());
    return title;
}

void CStatistikDlg::PrintCharts(CDC* dc, const RECT& printable) {
    const int w = printable.right - printable.left;
    // The pie takes 60 percent of the width and the legend starts a twentieth further right: with
    // left at 100 and a width of 1000 the pie ends at 700 and the legend begins at 750.
    const int split = printable.left + int(0.6 * w);
    m_printPie.SetCaption(PrintTitle());
    m_printPie.DrawTo(dc, printable.left, printable.top, split, printable.bottom);
    // The caption is set for this drawing only and is cleared again at once.
    m_printPie.SetCaption("");
    m_printLegend.DrawTo(dc, split + w / 20, printable.top, printable.right, printable.bottom);
}

void CStatistikDlg::OnPrint() {
    if (StatTab == kMonths) return;
    CPrintJob job;
    // The printable area is measured on the job's device context, so the job and its first page
    // must have started; if either fails, nothing is drawn.
    if (!job.Start(Text(IDS_JOB_NAME)) || !job.NewPage()) return;
    RECT printable;
    GetPrintableRect(printable, &job.m_dc, 15, 20, 10, 10);
    PrintCharts(&job.m_dc, printable);
    job.End();
}

void CStatistikDlg::OnNet() {
    // Choosing the mode that is already on returns early and spares another walk over the store.
    if (StatTab == kMonths || m_net) return;
    m_net = 1;
    ShowTab(StatTab);
}

void CStatistikDlg::OnGross() {
    if (StatTab == kMonths || !m_net) return;
    m_net = 0;
    ShowTab(StatTab);
}

void CStatistikDlg::OnUpdateNet(CCmdUI* pCmdUI) {
    pCmdUI->Enable(StatTab != kMonths);
    pCmdUI->SetCheck(m_net ? 1 : 0);
}

void CStatistikDlg::OnUpdateGross(CCmdUI* pCmdUI) {
    pCmdUI->Enable(StatTab != kMonths);
    pCmdUI->SetCheck(m_net ? 0 : 1);
}

void CStatistikDlg::OnUpdatePieTab(CCmdUI* pCmdUI) {
    pCmdUI->Enable(StatTab != kMonths);
}

void CStatistikDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CStatistikDlg::OnPeriod() {
    if (StatTab == kMonths) return;
    // EditInDialog works on the list period itself, so ShowTab finds the new dates there without
    // being handed them.
    if (GetListPeriod().EditInDialog(this)) ShowTab(StatTab);
}

void CStatistikDlg::OnTabClick() {
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_STAT_TABS));
    // A click on the tab already shown recomputes nothing.
    if (tabs && tabs->GetCurSel() != StatTab) ShowTab(tabs->GetCurSel());
}

void CStatistikDlg::OnHeaderClick() {
    CHtmlTextCtrl* header = Header();
    if (!header) return;
    if (StatTab != kMonths) {
        // The period is passed by reference and changed in place; the pie is rebuilt only when the
        // click reports a change.
        if (OnPeriodHeaderClick(header, this, GetListPeriod())) ShowTab(StatTab);
        return;
    }
    // At 1990 the back arrow matches neither branch and returns without a redraw; the forward
    // arrow has no upper limit.
    if (header->m_pressedArrow == 0 && StatYear > kFirstYear)
        --StatYear;
    else if (header->m_pressedArrow == 1)
        ++StatYear;
    else
        return;
    ShowTab(kMonths);
}

void CStatistikDlg::OnGroupClick() {
    // A cancelled choice leaves the filter as it was, so neither the link nor the chart needs
    // renewing.
    if (!ChooseGroupAtLink(dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_STAT_GROUP)), this, StatGroupFilter))
        return;
    SetDlgItemText(IDC_STAT_GROUP, GroupLinkText(StatGroupFilter));
    if (CWnd* link = GetDlgItem(IDC_STAT_GROUP)) link->Invalidate();
    ShowTab(StatTab);
}

void CStatistikDlg::OnSliceDoubleClick() {
    const int selected = m_pieChart.m_selected;
    // The selection is checked against the current items, so -1 or an index beyond the last one
    // opens nothing.
    if (selected < 0 || selected >= m_pieChart.m_items.GetCount()) return;
    OpenSlice(m_pieChart.m_items.GetAt(selected)->m_data);
}

void CStatistikDlg::OpenSlice(uint32_t data) {
    if (data == CStatistikDaten::kNoSliceData) return;
    // Groups 0 to 399 open their invoices. Key 400 fails the test, and company 0 fails the one
    // below, so the slices for invoices without a group or company open nothing.
    if (StatTab == kGroups && data < uint32_t(CStatistikDaten::kNoGroupKey))
        ShowGroupInvoices(int(data));
    else if (StatTab == kFirms && data != 0) {
        FirmenKontoTab() = CFirmenDlg::kRechnungen; // the account opens on the company's invoices
        ShowCompany(data);
    }
}
