/*
 * Shows one company's account on three tabs that share one list: invoices and payments with a
 * running balance, invoices only, or payments only. SelectTab is the centre: it sets columns,
 * headings, rows and totals, and Refill runs it again after changes. FillList walks the stored
 * invoices and gives each list row an index into m_rows, through which the commands find their
 * invoice or payment. Tab, company and the invoice to select are kept outside the page object and
 * outlast it. A refill rebuilds m_rows, so a RowRef pointer must not be used after one.
 */
#include "views/firmendlg.h"
#include "views/invoicecommands.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "entry/firmawaehlendlg.h"
#include "entry/listperiod.h"
#include "frame/newframe.h"
#include "frame/pagestate.h"
#include "platform/mfc/cwinapp.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "core/markupescape.h"
#include "ui/mytabctrl.h"
#include "views/firmensummen.h"
#include "views/invoicecolumns.h"
#include "entry/listoutput.h"
#include "views/pagetabs.h"
#include "views/periodlinks.h"
#include "core/fileerrorbox.h"

#include <cstdlib>
#include <map>

IMPLEMENT_DYNAMIC(CFirmenDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdNew = 32783, kCmdChooseFile = 33013, kCmdScan = 33010, kCmdInsertPdf = 32858,
               kCmdEditInvoice = 32793, kCmdPay = 32836, kCmdEditPayment = 32848, kCmdEditRow = 32850,
               kCmdDeleteRows = 32852, kCmdShowInvoice = 32828, kCmdDuplicate = 32857, kCmdNewCompany = 32808,
               kCmdEditCompany = 32812, kCmdDeleteCompany = 32860, kCmdChooseCompany = 32854,
               kCmdColumns = 32804, kCmdPrint = 32834, kCmdPeriod = 32865;
constexpr UINT kCmdCompanyMenu = 33019, kCmdNewMenu = 33020, kCmdEditMenu = 32984, kCmdListMenu = 33004;
constexpr UINT kMenuCompany = 266, kMenuNew = 265, kMenuEdit = 255, kMenuList = 260, kContextMenu = 242;
constexpr UINT kGroupSymbols16 = 146, kGroupSymbols32 = 264;

// This table and the three after it are indexed by the tab number, so their entries must stay in
// tab order. The 7 columns of the first tab include kColSaldo, index 6, as the last.
constexpr UINT kFirstColumns[] = {1088, 1024, 1104};
constexpr int kColumnCounts[] = {7, 21, 5};
constexpr UINT kViewNames[] = {203, 176, 204};
constexpr UINT kPrintNames[] = {216, 217, 216};
constexpr UINT kSaldoAm = 201, kNoCompany = 205, kDeleteCompany = 214;
constexpr UINT kDeleteInvoices = 162, kDeleteWithPayments = 213, kDeletePayments = 199;
constexpr int kInvoiceListSlot = 3;
// A COLORREF holds blue, green, red from the high byte down: 0x8C6450 is RGB(80, 100, 140).
constexpr COLORREF kTabColours[] = {0x8C6450, 0x3232A0, 0x3CA028};

constexpr UINT kQuestion = 0x121; // OK and Cancel, question icon, Cancel the default

// Columns of "Komplett".
constexpr int kColRechnung = 3, kColSkonto = 4, kColZahlung = 5, kColSaldo = 6;

CString Loaded(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

CString CompanyName(uint32_t id) {
    return CFirmenCache::GetName(id);
}

CString MethodName(int method) {
    // A method number outside the table gives an empty name, so a payment with such a number can
    // still be listed.
    return method >= 0 && method < CGruppen::kMax ? GetZahlarten().GetName(method) : CString();
}

int MethodSymbol(int method) {
    // -1 is also the symbol number passed for the carried row, which has no symbol.
    return method >= 0 && method < CGruppen::kMax ? GetZahlarten().GetSymbol(method) : -1;
}

} // namespace

int& FirmenKontoTab() {
    // Returned by reference, so other code can choose the tab before the page opens, and the
    // choice survives the page.
    static int tab = 0;
    return tab;
}

uint32_t& FirmenKontoSelectId() {
    // Id of the invoice to select at the next fill, 0 for none. SelectRememberedInvoice clears it
    // when it uses it.
    static uint32_t id = 0;
    return id;
}

BEGIN_MESSAGE_MAP(CFirmenDlg, CMainChildDlg)
ON_COMMAND(kCmdNew, OnNewInvoice)
ON_COMMAND(kCmdChooseFile, OnChooseFile)
ON_COMMAND(kCmdScan, OnScan)
ON_COMMAND(kCmdInsertPdf, OnInsertPdf)
ON_COMMAND(kCmdEditInvoice, OnEditInvoice)
ON_COMMAND(kCmdPay, OnPay)
ON_COMMAND(kCmdEditPayment, OnEditPayment)
ON_COMMAND(kCmdEditRow, OnEditRow)
ON_COMMAND(kCmdDeleteRows, OnDeleteRows)
ON_COMMAND(kCmdShowInvoice, OnShowInvoice)
ON_COMMAND(kCmdDuplicate, OnDuplicate)
ON_COMMAND(kCmdNewCompany, OnNewCompany)
ON_COMMAND(kCmdEditCompany, OnEditCompany)
ON_COMMAND(kCmdDeleteCompany, OnDeleteCompany)
ON_COMMAND(kCmdChooseCompany, OnChooseCompany)
ON_COMMAND(kCmdColumns, OnCustomize)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdPeriod, OnChoosePeriod)
ON_COMMAND(CFirmenDlg::kTitle, OnTitleClick)
ON_COMMAND(CFirmenDlg::kCaption, OnCaptionClick)
ON_COMMAND(CFirmenDlg::kTabs, OnTabClick)
ON_UPDATE_COMMAND_UI(kCmdEditInvoice, OnUpdateInvoiceRow)
ON_UPDATE_COMMAND_UI(kCmdPay, OnUpdateInvoiceRow)
ON_UPDATE_COMMAND_UI(kCmdDuplicate, OnUpdateInvoiceRow)
ON_UPDATE_COMMAND_UI(kCmdEditPayment, OnUpdatePaymentRow)
ON_UPDATE_COMMAND_UI(kCmdDeleteRows, OnUpdateDeleteRows)
ON_UPDATE_COMMAND_UI(kCmdEditCompany, OnUpdateCompany)
ON_UPDATE_COMMAND_UI(kCmdDeleteCompany, OnUpdateCompany)
ON_UPDATE_COMMAND_UI(kCmdInsertPdf, OnUpdateInsertPdf)
ON_UPDATE_COMMAND_UI(kCmdColumns, OnUpdateCustomize)
ON_UPDATE_COMMAND_UI(kCmdEditMenu, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdShowInvoice, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdEditRow, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kCmdNew, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdChooseFile, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdScan, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdNewCompany, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdChooseCompany, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdPeriod, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdCompanyMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdNewMenu, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(kCmdListMenu, OnUpdateAlways)
END_MESSAGE_MAP()

CFirmenDlg::CFirmenDlg() : CMainChildDlg(kTemplate) {
    // Passed as a function, not as a number, so the commands see the company that is current when
    // they run.
    m_commands.SetCompany([] { return CurrentCompanyId(); }, true);
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdPeriod, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdCompanyMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdNewMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdEditMenu, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdPay, kBarNoImage);
    AddBarItem(0);
    AddBarItem(kCmdChooseCompany);
    AddBarItem(kCmdListMenu, kBarNoImage | kBarAlignRight);
    AddBarItem(kCmdPrint, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
    SetCommandMenu(kCmdNewMenu, kMenuNew);
    SetCommandMenu(kCmdCompanyMenu, kMenuCompany);
    SetCommandMenu(kCmdEditMenu, kMenuEdit);
    SetCommandMenu(kCmdListMenu, kMenuList);
    m_today.SetToday();
    // A company already chosen in this run stays. Otherwise the stored "FirmenID" is taken, and if
    // that gives 0 the first company by name. An empty or non-numeric setting becomes 0 through
    // strtoul and so also leads to the last choice.
    if (CurrentCompanyId() != 0) return;
    CurrentCompanyId() = uint32_t(std::strtoul(CStammdaten().GetGlobal("FirmenID"), nullptr, 10));
    if (CurrentCompanyId() != 0) return;
    // Must come before GetIdAt(0), since the list may be in another order.
    CFirmenCache::SortNamesByName();
    CurrentCompanyId() = CFirmenCache::GetNameList().GetIdAt(0);
}

CHtmlTextCtrl* CFirmenDlg::Title() const {
    // Null when the control is missing or of another class, so callers test the result.
    return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kTitle));
}

CHtmlTextCtrl* CFirmenDlg::Caption() const {
    return dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kCaption));
}

BOOL CFirmenDlg::OnInitDialog() {
    // The page makes its list the report list before the dialog's converter sees it.
    m_list.m_smallStripId = kGroupSymbols16;
    m_list.m_largeStripId = kGroupSymbols32;
    m_list.SubclassDlgItem(kList, this);
    CMainChildDlg::OnInitDialog();
    for (CHtmlTextCtrl* heading : {Title(), Caption()}) {
        if (!heading) continue;
        heading->m_headingSize = ScalePixels(140, 130);
        heading->m_arrows = 1;
    }
    StylePageTabs(dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)),
                  {kTabColours[0], kTabColours[1], kTabColours[2]});
    StylePageLine(this, kLine);
    InitList();
    // Forced, because the remembered tab equals the one asked for and the columns would otherwise
    // not be loaded into the new list.
    SelectTab(FirmenKontoTab(), true);
    return TRUE;
}

void CFirmenDlg::InitList() {
    m_hSelectionList = m_list.m_hWnd;
    m_list.SetUpOnPage(this, kTotals, kGroupSymbols16, kCmdEditRow, kCmdDeleteRows, kContextMenu);
}

void CFirmenDlg::SetUpColumns(int tab) {
    // The invoice tab takes its columns from the stored list definition, which OnCustomize writes.
    // The other tabs have fixed columns, all visible.
    if (tab == kRechnungen) {
        LoadInvoiceColumns(m_list, CStammdaten().GetListDef(kInvoiceListSlot));
        return;
    }
    m_list.LoadColumnDefs(kFirstColumns[tab], kColumnCounts[tab]);
    for (int i = 0; i < kColumnCounts[tab]; ++i) m_list.m_columns[i].visible = 1;
}

void CFirmenDlg::SelectTab(int tab, bool force) {
    // A number outside the three tabs falls back to kKomplett, so the tables above are not read
    // past their ends.
    tab = tab < kKomplett || tab > kZahlungen ? kKomplett : tab;
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs)); tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    if (!m_list.m_hWnd) return;
    // Drawing is held back until the list is complete, so the intermediate states do not show.
    m_list.SetRedraw(FALSE);
    // Compared before the new tab is stored in the next line; the other way round a change of tab
    // would go unnoticed.
    if (tab != FirmenKontoTab() || force) SetUpColumns(tab);
    FirmenKontoTab() = tab;
    // The headings, FillList and UpdateBalance read the tab through FirmenKontoTab, so they have
    // to follow the assignment.
    UpdateCaption();
    UpdateTitle();
    m_list.ApplyColumns();
    FillList();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    // Last, because the running balance reads the rows in their sorted order.
    UpdateBalance();
}

// ---- Headings ----------------------------------------------------------------------------------

void CFirmenDlg::UpdateCaption() {
    // The company is read from the store for each caption. No company and a failed load give the
    // same text. The name is escaped, so that markup characters in it appear as plain text.
    CFirma firma;
    CString text;
    if (CurrentCompanyId() != 0 && GetMainStore().LoadById(firma, CurrentCompanyId()))
        text.Format("<h1>%lu  <link>%s</link>", static_cast<unsigned long>(uint32_t(firma.m_nummer)),
                    LPCTSTR(EscapeMarkup(firma.m_name)));
    else
        text = "<h1>" + Loaded(kNoCompany);
    if (CHtmlTextCtrl* caption = Caption()) {
        caption->SetWindowText(text);
        caption->Invalidate();
    }
}

void CFirmenDlg::UpdateTitle() {
    CString text;
    text.Format("<h1>%s    <link>%s</link>", LPCTSTR(Loaded(kViewNames[FirmenKontoTab()])),
                LPCTSTR(GetListPeriod().Format()));
    if (CHtmlTextCtrl* title = Title()) {
        // An open-ended period cannot be stepped; OnTitleClick ignores its arrows as well.
        title->m_arrowsEnabled = GetListPeriod().m_openEnd ? 0 : 1;
        title->SetWindowText(text);
        title->Invalidate();
    }
}

// ---- Rows --------------------------------------------------------------------------------------

int CALLBACK CFirmenDlg::CompareRows(LPARAM a, LPARAM b, LPARAM page) {
    // The values compared are item data, that is indexes into m_rows; the third argument is the
    // page that FillList passed to SortItems.
    const auto& rows = reinterpret_cast<const CFirmenDlg*>(page)->m_rows;
    if (a == b) return 0;
    if (a == 0 || b == 0) return a == 0 ? -1 : 1; // the carried balance heads the list
    // An index without an entry compares as equal, so nothing is read past the end.
    if (size_t(a) >= rows.size() || size_t(b) >= rows.size()) return 0;
    const RowRef& x = rows[size_t(a)];
    const RowRef& y = rows[size_t(b)];
    // An empty date is before every real one.
    const int byDate = x.date.Compare(y.date);
    if (byDate != 0) return byDate < 0 ? -1 : 1;
    // On the same day invoices come before payments, so the running balance first shows the debt
    // and then its settlement.
    if ((x.payment >= 0) != (y.payment >= 0)) return x.payment >= 0 ? 1 : -1;
    return 0;
}

const CFirmenDlg::RowRef* CFirmenDlg::RefOfRow(int row) const {
    // Goes through the item data, because sorting moves the list rows but not the entries of
    // m_rows. A row of -1, meaning no selection, gives null, so callers can pass FirstSelectedRow
    // straight in.
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    const size_t at = size_t(m_list.GetItemData(row));
    return at < m_rows.size() ? &m_rows[at] : nullptr;
}

int CFirmenDlg::FirstSelectedRow() const {
    // -1 starts the search at the top; GetNextSelected moves the position on for further calls.
    int position = -1;
    return m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
}

void CFirmenDlg::FillList() {
    m_list.DeleteAllItems();
    // The default entry has invoice id 0, by which the commands recognise that no invoice stands
    // behind the row. It also makes the index 0 unusable for real rows.
    m_rows.assign(1, RowRef{}); // entry 0: the carried balance
    m_carried = 0;
    CFirmenCache::CatchUp(); // companies another copy added
    const int tab = FirmenKontoTab();
    const CDateRange& period = GetListPeriod();
    // Earlier amounts are carried only for a period with a fixed end. With an open end the carried
    // balance stays 0.
    const bool carry = tab == kKomplett && !period.m_openEnd;
    const uint32_t company = CurrentCompanyId();
    if (tab == kKomplett) AddCarriedRow(); // its item data 0 sorts it to the top
    CZulauf z;
    // With no company the loop body is skipped and the list holds at most the carried row.
    while (company != 0 && z.GetNext()) {
        if (uint32_t(z.m_firmaId) != company) continue;
        // Invoice and payments are tested by their own dates, so a payment can be listed while its
        // invoice lies outside the period.
        if (tab != kZahlungen && period.Contains(z.GetDatum())) AddInvoiceRow(z);
        for (int i = 0; tab != kRechnungen && i < z.m_zahlungen.GetCount(); ++i)
            if (period.Contains(z.m_zahlungen.GetAt(i).m_datum)) AddPaymentRow(z, i);
        // From here on only the carried balance is built. What is owed from before the period is
        // subtracted and what was paid before it is added: 100 owed and 40 paid give -60, so a
        // negative balance means debt.
        if (!carry) continue;
        if (CFirmenSummen::PlaceOf(z.GetDatum(), period) == CFirmenSummen::kBefore)
            m_carried -= CFirmenSummen::OwedAmount(z);
        for (int i = 0; i < z.m_zahlungen.GetCount(); ++i) {
            const CZahlung& p = z.m_zahlungen.GetAt(i);
            if (CFirmenSummen::PlaceOf(p.m_datum, period) == CFirmenSummen::kBefore) m_carried += p.m_betrag;
        }
    }
    z.EndIteration();
    // Must wait until m_rows is filled, because CompareRows looks the dates up there.
    m_list.SortItems(CompareRows, DWORD_PTR(this));
    // After sorting the carried row is row 0. Its amount is known only now, at the end of the
    // pass.
    if (tab == kKomplett) m_list.SetCellMarkup(0, kColSaldo, FormatBetragMarkup64(m_carried));
    // Also after sorting, since the row numbers change with it.
    SelectRememberedInvoice();
}

void CFirmenDlg::AddInvoiceRow(const CZulauf& z) {
    RowRef ref;
    ref.invoiceId = z.m_id;
    ref.date = z.GetDatum();
    ref.amount = z.GetBrutto();
    // The index the entry is about to get, so it has to be read before push_back.
    const DWORD data = DWORD(m_rows.size());
    // On this tab SetInvoiceRow writes the cells to suit the chosen columns, and the Skonto part
    // below is not needed.
    if (FirmenKontoTab() == kRechnungen) {
        m_rows.push_back(ref);
        SetInvoiceRow(m_list, z, data, -1);
        return;
    }
    // The Skonto counts when it was taken, or while it can still be taken.
    const bool skontoOpen = z.m_zahlungen.GetCount() == 0 && z.m_skonto > 0 && z.GetSkontoBis().IsSet() &&
                            z.GetSkontoBis().IsGreaterOrEqual(m_today);
    // The last day of the term still counts. Once a payment exists the open case ends, and the
    // Skonto shows only if the invoice was paid with it.
    const bool skontoShown = z.IsPaidWithSkonto() || skontoOpen;
    if (skontoShown) ref.skonto = z.GetSkontoBetrag();
    m_rows.push_back(ref);
    static CStringArray texts; // rows are written on the UI thread only
    texts.SetSize(7);
    texts[0] = z.GetDatum().Format();
    texts[1] = EscapeMarkup(z.m_text);
    texts[2] = EscapeMarkup(z.m_nummer);
    texts[kColRechnung] = FormatBetragMarkup64(ref.amount);
    texts[kColSkonto] = skontoShown ? FormatBetragMarkup64(ref.skonto) : CString();
    // The array is static and still holds the texts of the row before, so unused cells have to be
    // emptied.
    texts[kColZahlung].Empty();
    texts[kColSaldo].Empty();
    const int symbol =
        z.m_gruppe >= 0 && z.m_gruppe < CGruppen::kMax ? GetZulaufgruppen().GetSymbol(z.m_gruppe) : -1;
    m_list.SetRow(texts, symbol, data, -1);
}

void CFirmenDlg::AddPaymentRow(const CZulauf& z, int index) {
    const CZahlung& p = z.m_zahlungen.GetAt(index);
    RowRef ref;
    ref.invoiceId = z.m_id;
    // The position of the payment within its invoice. OnEditPayment and OnDeleteRows use it to
    // address the payment in a freshly loaded record.
    ref.payment = index;
    ref.date = p.m_datum;
    ref.amount = p.m_betrag;
    const DWORD data = DWORD(m_rows.size());
    m_rows.push_back(ref);
    static CStringArray texts; // rows are written on the UI thread only
    if (FirmenKontoTab() == kZahlungen) {
        texts.SetSize(5);
        texts[0] = p.m_datum.Format();
        texts[1] = EscapeMarkup(z.m_nummer);
        texts[2] = EscapeMarkup(MethodName(p.m_zahlart));
        texts[3] = FormatBetragMarkup64(ref.amount);
        texts[4] = EscapeMarkup(p.m_text);
    } else {
        texts.SetSize(7);
        // Clears what the row before left in the shared array; just three cells are filled below.
        for (int i = 0; i < 7; ++i) texts[i].Empty();
        texts[0] = p.m_datum.Format();
        texts[1] = EscapeMarkup(p.m_text);
        texts[kColZahlung] = FormatBetragMarkup64(ref.amount);
    }
    m_list.SetRow(texts, MethodSymbol(p.m_zahlart), data, -1);
}

void CFirmenDlg::AddCarriedRow() {
    const CDate& from = GetListPeriod().m_from;
    // For a period from 1 March the label names the last day of February. Without a start date the
    // label gets an empty date.
    CDate day = from;
    if (day.IsSet()) day.SubtractDays(1); // the day before the period starts
    const CString label = FormatTextNew(kSaldoAm, LPCTSTR(day.IsSet() ? day.Format() : CString()));
    CStringArray texts;
    texts.SetSize(7);
    texts[1] = label;
    // Item data 0 refers to the entry FillList put first. The balance cell stays empty until
    // FillList has the sum.
    m_list.SetRow(texts, -1, 0, -1);
}

void CFirmenDlg::SelectRememberedInvoice() {
    const uint32_t id = FirmenKontoSelectId();
    if (id == 0) return;
    // Cleared before the search, so the request works once, even if the invoice is not in the
    // list.
    FirmenKontoSelectId() = 0;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const RowRef* ref = RefOfRow(row);
        // Payment rows carry the same invoice id; the test on payment picks the invoice's own row.
        if (ref && ref->invoiceId == id && ref->payment < 0) {
            m_list.SelectAndShow(row);
            return;
        }
    }
}

// ---- Balance and totals ------------------------------------------------------------------------

void CFirmenDlg::UpdateBalance() {
    CColumnWnd* band = m_list.m_totals;
    // The tabs share one totals band and fill different cells, so old sums are removed first.
    if (band)
        for (CString& cell : band->m_cellText) cell.Empty();
    if (FirmenKontoTab() == kKomplett)
        WriteRunningBalance();
    else
        WriteInvoiceTotals(m_list, [](int id) { return id >= 6 && id <= 13; });
}

void CFirmenDlg::WriteRunningBalance() {
    // Runs down the sorted list from the carried amount, so each row shows the balance after it.
    int64_t balance = m_carried;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const RowRef* ref = RefOfRow(row);
        // The carried row is skipped, as its amount is already the starting value.
        if (!ref || ref->invoiceId == 0) continue;
        // An invoice of 100 with a Skonto of 2 lowers the balance by 98, and a payment of 98
        // brings it back. Without Skonto the full 100 counts.
        balance += ref->payment >= 0 ? ref->amount : ref->skonto - ref->amount;
        m_list.SetCellMarkup(row, kColSaldo, FormatBetragMarkup64(balance));
    }
    CColumnWnd* band = m_list.m_totals;
    if (!band) return;
    const CDateRange& period = GetListPeriod();
    // The total is labelled with today or the end of the period, whichever is earlier. A period to
    // 31 March shows 31 March when seen in April, but the current day when seen on 15 March.
    CDate until = m_today;
    if (!period.m_openEnd && period.m_to.IsSet() && period.m_to.IsLessOrEqual(m_today)) until = period.m_to;
    const CString label = FormatTextNew(kSaldoAm, LPCTSTR(until.Format()));
    band->m_cellText[1] = "<b>" + label;
    band->m_cellText[kColSaldo] = "<b>" + FormatBetragMarkup64(balance);
    // The texts are stored in any case; repainting needs a window.
    if (band->m_hWnd) {
        band->Invalidate(TRUE);
        band->UpdateWindow();
    }
}

void CFirmenDlg::Refill() {
    // Not forced, so the columns are left as they are.
    SelectTab(FirmenKontoTab(), false);
}

void CFirmenDlg::ShowChangedInvoice(const CZulauf& z) {
    // An invoice dated outside the period would be missing from the list, so the period is moved
    // to its month first.
    if (!GetListPeriod().Contains(z.GetDatum())) MovePeriodToMonthOf(GetListPeriod(), z.GetDatum());
    FirmenKontoSelectId() = z.m_id;
    Refill();
}

// ---- Commands on rows --------------------------------------------------------------------------

const CFirmenDlg::RowRef* CFirmenDlg::SelectedRef() const {
    // The carried row counts as no selection here, so commands on invoices cannot hit it.
    const RowRef* ref = RefOfRow(FirstSelectedRow());
    return ref && ref->invoiceId != 0 ? ref : nullptr;
}

bool CFirmenDlg::LoadSelectedInvoice(CZulauf& z, int& payment) const {
    const RowRef* ref = SelectedRef();
    // Loads a fresh copy, since the record may have changed after the list was filled.
    if (!ref || !GetMainStore().LoadById(z, ref->invoiceId)) return false;
    payment = ref->payment;
    // An invoice row has a payment of -1 and passes. A payment index that the stored record no
    // longer has is refused.
    return payment < z.m_zahlungen.GetCount();
}

bool CFirmenDlg::SaveChangedInvoice(CZulauf& z) {
    // After a false result the rows have been rebuilt: the caller has to stop and must not use
    // earlier RowRef pointers.
    if (GetMainStore().Save(z)) return true;
    Refill(); // the store has reported why; the rows show what is stored
    return false;
}

void CFirmenDlg::OnNewInvoice() {
    const uint32_t company = CurrentCompanyId();
    if (company == 0) return;
    CZulauf z;
    z.m_firmaId = int32_t(company);
    if (!z.CreateNew(this)) return;
    // The company may have been changed while the invoice was entered, so the page follows it. In
    // this branch the period is left alone; on the invoice tab of the same company
    // ShowChangedInvoice moves it if needed.
    if (uint32_t(z.m_firmaId) != company || FirmenKontoTab() == kKomplett) {
        CurrentCompanyId() = uint32_t(z.m_firmaId);
        FirmenKontoSelectId() = z.m_id;
        Refill();
    } else if (FirmenKontoTab() == kRechnungen) {
        ShowChangedInvoice(z);
    }
}

void CFirmenDlg::OnChooseFile() {
    m_commands.ChooseFile();
}

void CFirmenDlg::OnScan() {
    m_commands.Scan();
}

void CFirmenDlg::OnInsertPdf() {
    m_commands.InsertPdf();
}

void CFirmenDlg::OnEditInvoice() {
    CZulauf z;
    int payment = -1;
    // A payment of 0 or more means a payment row is selected, which this command leaves alone.
    if (!LoadSelectedInvoice(z, payment) || payment >= 0) return;
    // The dialog stores the record from inside its OK, so a failed write keeps it open.
    if (z.EditAndSave(this)) ShowChangedInvoice(z);
}

void CFirmenDlg::OnPay() {
    CZulauf z;
    int payment = -1;
    if (!LoadSelectedInvoice(z, payment) || payment >= 0) return;
    // Skonto is offered only for the first payment of an invoice that has one.
    const bool withSkonto = z.m_zahlungen.GetCount() == 0 && z.m_skonto > 0;
    // The order matters: nothing is saved unless Pay succeeds, and nothing is shown as changed
    // unless the save succeeds.
    if (z.Pay(this, withSkonto) && SaveChangedInvoice(z)) ShowChangedInvoice(z);
}

void CFirmenDlg::OnEditPayment() {
    CZulauf z;
    int payment = -1;
    if (!LoadSelectedInvoice(z, payment) || payment < 0) return;
    if (!z.EditPayment(payment, this) || !SaveChangedInvoice(z)) return;
    // Taken from the edited record, as the edit may have moved the payment out of the period.
    const CDate date = z.m_zahlungen.GetAt(payment).m_datum;
    if (!GetListPeriod().Contains(date)) MovePeriodToMonthOf(GetListPeriod(), date);
    Refill();
    // SelectRememberedInvoice picks invoice rows only, so the payment is looked up here by invoice
    // id and index.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const RowRef* ref = RefOfRow(row);
        if (ref && ref->invoiceId == z.m_id && ref->payment == payment) m_list.SelectAndShow(row);
    }
}

void CFirmenDlg::OnEditRow() {
    const RowRef* ref = RefOfRow(FirstSelectedRow());
    if (!ref) return;
    // Posted, so the command runs through the message map after the present message is done. The
    // carried row ends up at the invoice command, where LoadSelectedInvoice turns it down.
    PostMessage(WM_COMMAND, ref->payment >= 0 ? kCmdEditPayment : kCmdEditInvoice, 0);
}

void CFirmenDlg::OnDeleteRows() {
    // Invoices (the carried row counting as one) or payments, never both at once.
    std::vector<const RowRef*> selected;
    bool invoices = false, payments = false;
    int position = -1;
    for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position)) {
        const RowRef* ref = RefOfRow(row);
        if (!ref) continue;
        (ref->payment >= 0 ? payments : invoices) = true;
        // The carried row takes part in the test for mixed rows but is not put up for deletion.
        if (ref->invoiceId != 0) selected.push_back(ref);
    }
    // Selecting just the carried row leaves the vector empty and ends here.
    if (selected.empty() || (invoices && payments)) return;
    // A failed delete or save has been reported by the store; the refill shows what is stored.
    if (invoices) {
        // Both questions must be answered with OK before the first invoice is deleted.
        if (HtmlMessageBoxId(kDeleteInvoices, kQuestion) != IDOK) return;
        if (HtmlMessageBoxId(kDeleteWithPayments, kQuestion) != IDOK) return;
        for (const RowRef* ref : selected) {
            CZulauf z;
            if (GetMainStore().LoadById(z, ref->invoiceId)) z.Delete();
        }
    } else {
        if (HtmlMessageBoxId(kDeletePayments, kQuestion) != IDOK) return;
        // Marked first, then each invoice compacted and saved once.
        std::map<uint32_t, std::vector<int>> marked;
        // Grouped by invoice so the indexes stay valid: for payments 0 and 2 of one invoice,
        // compacting after the first would move the second to index 1.
        for (const RowRef* ref : selected) marked[ref->invoiceId].push_back(ref->payment);
        for (const auto& [id, indexes] : marked) {
            CZulauf z;
            // An invoice that can no longer be loaded is passed over and the others are still
            // handled.
            if (!GetMainStore().LoadById(z, id)) continue;
            for (int index : indexes)
                if (z.m_zahlungen.GetSlot(index)) z.m_zahlungen.DeleteEntry(index);
            z.m_zahlungen.Compact();
            GetMainStore().Save(z);
        }
    }
    Refill();
}

void CFirmenDlg::OnShowInvoice() {
    if (const RowRef* ref = SelectedRef()) ShowInvoice(ref->invoiceId);
}

void CFirmenDlg::OnDuplicate() {
    m_commands.Duplicate();
}

// ---- Company commands --------------------------------------------------------------------------

void CFirmenDlg::SetCurrentCompany(uint32_t id) {
    CurrentCompanyId() = id;
    // The refill also rewrites the caption, so the new company's name appears with its rows.
    Refill();
}

void CFirmenDlg::OnNewCompany() {
    CFirma firma;
    // The dialog stores the company (and its cache entries) from inside its OK.
    if (firma.EditAndStore(this)) SetCurrentCompany(firma.m_id);
}

void CFirmenDlg::OnEditCompany() {
    CFirma firma;
    if (CurrentCompanyId() == 0 || !GetMainStore().LoadById(firma, CurrentCompanyId())) return;
    // The current company stays the same, so refreshing the caption is enough and the selection in
    // the list is kept.
    if (firma.EditAndStore(this)) UpdateCaption();
}

void CFirmenDlg::OnDeleteCompany() {
    const uint32_t id = CurrentCompanyId();
    if (id == 0) return;
    const CString text =
        FormatTextNew(kDeleteCompany, static_cast<unsigned long>(CFirmenCache::GetNumber(id)),
                      LPCTSTR(EscapeMarkup(CompanyName(id))));
    if (HtmlMessageBox(text, kQuestion) != IDOK) return;
    // The neighbour in the name list becomes current: the one before, for the first the one after.
    // The caches may have been read again meanwhile (the company list, another copy's companies),
    // in the store's order: the neighbours are those by name.
    CFirmenCache::SortNamesByName();
    const CNameIdList& names = CFirmenCache::GetNameList();
    // The neighbour has to be found before the deletion, while the company still has its place in
    // the list.
    const int at = CFirmenCache::FindNameIndex(id);
    // Used when the company is not in the name list. With A, B and C in the list, deleting B makes
    // A current and deleting A makes B current.
    uint32_t next = names.GetIdAt(0);
    if (at > 0)
        next = names.GetIdAt(at - 1);
    else if (at == 0)
        next = names.GetIdAt(1);
    CFirma firma;
    // The new company is set only after the whole deletion has succeeded.
    if (!GetMainStore().LoadById(firma, id) || !firma.DeleteWithInvoices()) {
        Refill(); // the company stays; some of its invoices may be gone
        return;
    }
    SetCurrentCompany(next);
}

void CFirmenDlg::OnChooseCompany() {
    CFirmaWaehlenDlg dlg(this);
    // An id of 0 is treated like a cancelled dialog, so the page does not lose its company.
    if (dlg.DoModal() != IDOK || dlg.m_nFirmaId == 0) return;
    if (dlg.m_nFirmaId != CurrentCompanyId())
        SetCurrentCompany(dlg.m_nFirmaId);
    else
        UpdateCaption(); // the chooser may have renamed it
}

void CFirmenDlg::StepCompany(bool forward) {
    CFirmenCache::SortNamesByName(); // the steps go by name, however the caches were read
    const CNameIdList& names = CFirmenCache::GetNameList();
    const int count = int(names.m_ids.GetSize());
    if (count == 0) return;
    const int at = CFirmenCache::FindNameIndex(CurrentCompanyId());
    // A current company that is not in the list leads to the first entry, in either direction.
    int to = at < 0 ? 0 : at + (forward ? 1 : -1);
    // The steps stop at both ends and do not wrap round.
    if (to < 0 || to >= count) return;
    // Avoids a refill when the target is the company already shown.
    if (names.GetIdAt(to) != CurrentCompanyId()) SetCurrentCompany(names.GetIdAt(to));
}

// ---- List commands -----------------------------------------------------------------------------

void CFirmenDlg::OnCustomize() {
    if (FirmenKontoTab() != kRechnungen || !m_list.Customize(this)) return;
    CStammdaten settings;
    if (!settings.SetListDef(kInvoiceListSlot, m_list.GetListDefinition()))
        ShowFileError(settings.GetIniPath());
    // Forced, because the tab stays the same and the columns would otherwise not be rebuilt from
    // the stored definition.
    SelectTab(kRechnungen, true);
}

CString CFirmenDlg::PrintHeading() const {
    const uint32_t id = CurrentCompanyId();
    const CDateRange& period = GetListPeriod();
    CString heading;
    // Format takes untyped arguments, so the number is cast to match %lu and the strings are
    // passed as LPCTSTR. An open-ended period is left out of the heading.
    heading.Format("%lu %s  -  %s %s", static_cast<unsigned long>(CFirmenCache::GetNumber(id)),
                   LPCTSTR(CompanyName(id)), LPCTSTR(Loaded(kPrintNames[FirmenKontoTab()])),
                   LPCTSTR(period.m_openEnd ? CString() : period.Format()));
    return heading;
}

void CFirmenDlg::OnPrint() {
    PrintListToPreview(m_list, PrintHeading(), -1);
}

void CFirmenDlg::OnChoosePeriod() {
    // The title is rewritten below whether or not the period changed.
    if (GetListPeriod().EditInDialog(this)) Refill();
    UpdateTitle();
}

void CFirmenDlg::OnTitleClick() {
    CHtmlTextCtrl* title = Title();
    if (!title) return;
    // The arrows step only a period with a fixed end.
    const bool arrow = title->m_pressedArrow >= 0;
    // The arrow test stands first, so an open-ended period is not stepped; a click elsewhere on
    // the title still reaches OnPeriodHeaderClick.
    if (!(arrow && GetListPeriod().m_openEnd) && OnPeriodHeaderClick(title, this, GetListPeriod())) Refill();
    UpdateTitle();
}

void CFirmenDlg::OnCaptionClick() {
    CHtmlTextCtrl* caption = Caption();
    if (!caption) return;
    // Arrow 1 steps forward, arrow 0 back; a negative number means no arrow was hit and the link
    // is tested instead.
    if (caption->m_pressedArrow >= 0)
        StepCompany(caption->m_pressedArrow == 1);
    else if (caption->m_clickedLink >= 0 && CurrentCompanyId() != 0)
        PostMessage(WM_COMMAND, kCmdEditCompany, 0);
}

void CFirmenDlg::OnTabClick() {
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(kTabs));
    // SelectTab stores the tab it shows, so a click on the current tab changes nothing and saves a
    // refill.
    if (tabs && tabs->GetCurSel() != FirmenKontoTab()) SelectTab(tabs->GetCurSel(), false);
}

// ---- Command states ----------------------------------------------------------------------------

void CFirmenDlg::OnUpdateInvoiceRow(CCmdUI* pCmdUI) {
    const RowRef* ref = SelectedRef();
    // The same condition that the invoice commands test again when they run; the carried row
    // disables them.
    pCmdUI->Enable(ref && ref->payment < 0);
}

void CFirmenDlg::OnUpdatePaymentRow(CCmdUI* pCmdUI) {
    const RowRef* ref = SelectedRef();
    pCmdUI->Enable(ref && ref->payment >= 0);
}

void CFirmenDlg::OnUpdateDeleteRows(CCmdUI* pCmdUI) {
    bool invoices = false, payments = false;
    int position = -1;
    // The state may be asked for before the list has its window.
    if (m_list.m_hWnd)
        for (int row = m_list.GetNextSelected(&position); row >= 0; row = m_list.GetNextSelected(&position))
            if (const RowRef* ref = RefOfRow(row)) (ref->payment >= 0 ? payments : invoices) = true;
    // True when exactly one kind is selected. With no selection both flags are false, and with a
    // mixture both are true; either way the command is disabled.
    pCmdUI->Enable(invoices != payments);
}

void CFirmenDlg::OnUpdateCompany(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CurrentCompanyId() != 0);
}

void CFirmenDlg::OnUpdateInsertPdf(CCmdUI* pCmdUI) {
    // Needs both a company to book to and a document file from the clipboard.
    pCmdUI->Enable(CurrentCompanyId() != 0 && !GetClipboardDocFile().IsEmpty());
}

void CFirmenDlg::OnUpdateCustomize(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FirmenKontoTab() == kRechnungen);
}

void CFirmenDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

// ---- Mouse and leaving -------------------------------------------------------------------------

BOOL CFirmenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // A double click on the carried row or on empty space does nothing, but it still counts as
        // handled.
        const RowRef* ref = SelectedRef();
        if (ref) {
            // Payments open for editing in every case. For invoices the setting decides: 0 shows
            // the invoice, any other value edits it.
            const bool edit = ref->payment >= 0 || CStammdaten().GetDblclkRechnung() != 0;
            PostMessage(WM_COMMAND, edit ? kCmdEditRow : kCmdShowInvoice, 0);
        }
        *pResult = 0;
        return TRUE;
    }
    return CMainChildDlg::OnNotify(wParam, lParam, pResult);
}

LRESULT CFirmenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Done before the base class handles the message, while the list and its selection can still
    // be read.
    if (message == WM_DESTROY) {
        CStammdaten().SetFirmenID(CurrentCompanyId());
        const RowRef* ref = SelectedRef();
        // The next page selects this invoice again. For a payment row nothing new is remembered.
        if (ref && ref->payment < 0) FirmenKontoSelectId() = ref->invoiceId;
    }
    return CMainChildDlg::WindowProc(message, wParam, lParam);
}
