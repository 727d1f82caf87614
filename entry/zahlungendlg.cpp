/*
 * Lists an invoice's payments and lets the user add, change, delete, reverse and print them.
 * Button clicks arrive in OnCommand, a double click is turned into a click on the change button,
 * and the handlers work on the payment array in Rechnung before they bring the rows up to date.
 * Each row carries its payment's array index as item data, which links a selection back to the
 * array after sorting. Summe is read from the rows, so UpdateTotal has to follow every change to
 * them; OnNew relies on it for the open amount.
 */
#include "entry/zahlungendlg.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "resources/resource.h"
#include "store/zahlarten.h"
#include "store/zulauf.h"
#include "ui/columnwnd.h"
#include "ui/htmlmessagebox.h"
#include "ui/listsortkey.h"
#include "core/markupescape.h"
#include "ui/newlistctrl2.h"
#include "entry/listoutput.h"

#include <vector>

namespace {
constexpr UINT kStyleQuestion = 0x21;           // OK and Cancel, question icon
constexpr UINT kStyleQuestionNoDefault = 0x121; // the same with Cancel as the default
constexpr UINT kAlreadyPaid = 197;
constexpr UINT kDeleteQuestion = 199;
constexpr UINT kStornoText = 200;
// The captions have consecutive text ids in column order: column 2 gets 1328 + 2 = 1330, "Betrag".
constexpr UINT kFirstCaption = 1328; // "Datum", "Zahlart", "Betrag", "Notiz"
constexpr int kAmountColumn = 2;
constexpr int kNoteColumn = 3;
} // namespace

CZahlungenDlg::CZahlungenDlg(CZulauf* invoice, CWnd* parent)
    : CNewDialog(kZahlungenTemplate, parent), Rechnung(invoice) {}

// Null before the window exists and when the control has no permanent CNewListCtrl2 object
// attached, so callers check the result.
CNewListCtrl2* CZahlungenDlg::GetList() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr;
    return h ? dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

void CZahlungenDlg::BuildTexts() {
    if (!Rechnung) return;
    Titel = Rechnung->PaymentsTitle();
    FirmaZeile = Rechnung->CompanyLine();
    RechnungZeile = Rechnung->m_nummer;
}

// The order matters: the columns must exist before RefillList adds rows, the total is summed from
// those rows, and the buttons depend on the selection left at the end.
BOOL CZahlungenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    BuildTexts();
    CString heading;
    heading.Format("<h1><blue>%s", LPCTSTR(EscapeMarkup(Titel)));
    SetDlgItemText(kHeading, heading);
    if (CNewListCtrl2* list = GetList()) {
        list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        list->LoadImageList(IDB_GRUPPENSYMBOLE16);
        list->SetColumnCount(4);
        const int sortKinds[4] = {kListSortDate, kListSortText, kListSortAmount, kListSortText};
        for (int c = 0; c < 4; ++c) {
            CString caption;
            LoadText(caption, kFirstCaption + UINT(c));
            list->SetColumn(c, caption, c == kAmountColumn ? LVCFMT_RIGHT : LVCFMT_LEFT, sortKinds[c]);
        }
        const int widths[4] = {11, 16, 14, 20};
        list->SetColumnWidthsInChars(3, widths);
        if (CColumnWnd* band = list->GetTotalsBand()) band->SetTotalLabel(0);
    }
    RefillList(-1);
    UpdateTotal();
    UpdateButtons();
    return TRUE;
}

// A negative row appends a new row, any other rewrites that row in place. The index must be a
// valid position in the invoice's payments, which the callers check or loop over.
void CZahlungenDlg::SetPaymentRow(int index, int row) {
    CNewListCtrl2* list = GetList();
    if (!list || !Rechnung) return;
    const CZahlung& payment = Rechnung->m_zahlungen.GetAt(index);
    const int method = payment.m_zahlart;
    // A method number outside 0 .. kMax - 1 never reaches the group table; its row gets no symbol
    // and an empty method name.
    const bool known = method >= 0 && method < CGruppen::kMax;
    const int image = known ? GetZahlarten().GetSymbol(method) : -1;
    const CString date = payment.m_datum.Format();
    if (row < 0) {
        row = list->AddItem(date, image);
        if (row < 0) return;
    } else {
        list->SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE, date, image, 0, 0, 0);
    }
    list->SetCellText(row, 1, known ? GetZahlarten().GetName(method) : CString());
    list->SetCellText(row, 2, FormatCentsWithCurrency(payment.m_betrag));
    list->SetCellText(row, 3, payment.m_text);
    list->SetItemData(row, DWORD_PTR(index));
}

// Rebuilds all rows from the invoice; select is a payment index, not a row, and a negative one
// selects nothing.
void CZahlungenDlg::RefillList(int select) {
    CNewListCtrl2* list = GetList();
    if (!list || !Rechnung) return;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    for (int i = 0; i < Rechnung->m_zahlungen.GetCount(); ++i) SetPaymentRow(i, -1);
    list->SortByColumn(0);
    // Date, method and amount as wide as their texts; the note takes the rest.
    list->AutoSizeColumns(kNoteColumn);
    list->SetRedraw(TRUE);
    list->Invalidate();
    if (select < 0) return;
    // Sorting by date has moved the rows, so the payment is looked up by its item data: payment 4
    // with the earliest date may now be in row 0.
    const int row = list->FindItemData(DWORD(select));
    if (row >= 0) list->SelectAndShow(row);
}

void CZahlungenDlg::UpdateTotal() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    Summe = list->SumColumn(kAmountColumn);
    CColumnWnd* band = list->GetTotalsBand();
    if (!band || !band->m_hWnd) return;
    band->m_cellText[kAmountColumn] = FormatCentsGroupedCurrency(Summe);
    band->Invalidate();
}

// The search starts at position -1, before the first row; the result is -1 when nothing is
// selected.
int CZahlungenDlg::FirstSelected() const {
    CNewListCtrl2* list = GetList();
    int position = -1;
    return list ? list->GetNextSelected(&position) : -1;
}

void CZahlungenDlg::UpdateButtons() {
    const bool selected = FirstSelected() >= 0;
    for (int id : {int(kChange), int(kDelete), int(kStorno)})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(selected);
}

// A negative index means that no payment was added, and nothing is touched. Otherwise the rows are
// refilled before UpdateTotal, which would sum the old rows if it came first.
void CZahlungenDlg::ShowAdded(int index) {
    if (index < 0) return;
    Geaendert = true;
    RefillList(index);
    UpdateButtons();
    UpdateTotal();
}

void CZahlungenDlg::OnNew() {
    if (!Rechnung) return;
    const int open = CZulauf::OpenAmount(Rechnung->GetBrutto(), Summe);
    // With nothing left open, a further payment needs the user's OK; with any other amount,
    // negative ones included, the editor opens at once.
    if (open == 0 && HtmlMessageBoxId(kAlreadyPaid, kStyleQuestion) != IDOK) return;
    ShowAdded(Rechnung->AddPayment(this, open));
}

void CZahlungenDlg::OnChange() {
    CNewListCtrl2* list = GetList();
    const int row = FirstSelected();
    if (!list || !Rechnung || row < 0) return;
    const int index = int(list->GetItemData(row));
    if (index < 0 || index >= Rechnung->m_zahlungen.GetCount()) return;
    if (!Rechnung->EditPayment(index, this)) return;
    Geaendert = true;
    // Only the one row is rewritten, so the selection and the buttons stay as they are. The list
    // is not sorted again: a row with a changed date keeps its place until the next refill or
    // sort.
    SetPaymentRow(index, row);
    UpdateTotal();
}

void CZahlungenDlg::OnDelete() {
    CNewListCtrl2* list = GetList();
    if (!list || !Rechnung || FirstSelected() < 0) return;
    if (HtmlMessageBoxId(kDeleteQuestion, kStyleQuestionNoDefault) != IDOK) return;
    // The indexes are collected before anything is deleted, because the rows are the only record
    // of what was selected.
    std::vector<int> marked;
    int position = -1;
    for (int row = list->GetNextSelected(&position); row >= 0; row = list->GetNextSelected(&position))
        marked.push_back(int(list->GetItemData(row)));
    CZahlungArray& payments = Rechnung->m_zahlungen;
    for (int index : marked) {
        if (!payments.GetSlot(index)) continue;
        payments.DeleteEntry(index);
        Geaendert = true;
    }
    // Compacting moves later payments down, so it waits until all marked ones are deleted. With 1
    // and 3 of 0 .. 4 marked, compacting after the first would put payment 3 at index 2, and index
    // 3 would then hit payment 4. The refill afterwards replaces the outdated indexes in the rows.
    payments.Compact();
    RefillList(-1);
    UpdateTotal();
    UpdateButtons();
}

void CZahlungenDlg::OnStorno() {
    CNewListCtrl2* list = GetList();
    const int row = FirstSelected();
    if (!list || !Rechnung || row < 0) return;
    const int index = int(list->GetItemData(row));
    if (index < 0 || index >= Rechnung->m_zahlungen.GetCount()) return;
    // Works on a copy, so cancelling the editor leaves the invoice untouched. A payment of 5000 is
    // offered as -5000 with today's date and the reversal note; the original stays in the list
    // beside it.
    CZahlung reversal = Rechnung->m_zahlungen.GetAt(index);
    reversal.m_betrag = -reversal.m_betrag;
    reversal.m_datum.SetToday();
    CString note;
    LoadText(note, kStornoText);
    reversal.m_text = note;
    if (!reversal.Edit(Rechnung->CompanyLine(), Rechnung->m_nummer, this, 1)) return;
    ShowAdded(Rechnung->m_zahlungen.Add(reversal));
}

void CZahlungenDlg::OnPrint() {
    if (CNewListCtrl2* list = GetList()) PrintListToPreview(*list, Titel);
}

BOOL CZahlungenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, the code a menu command also carries, so a menu entry with one of these ids
    // would run the same handler.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kNew:
            OnNew();
            return TRUE;
        case kChange:
            OnChange();
            return TRUE;
        case kDelete:
            OnDelete();
            return TRUE;
        case kStorno:
            OnStorno();
            return TRUE;
        case kPrint:
            OnPrint();
            return TRUE;
        default:
            break;
        }
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

BOOL CZahlungenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // Posted, not called, so that the list finishes handling its double click before the modal
        // editor opens. A double click with no row selected ends at OnChange's row check.
        PostMessage(WM_COMMAND, MAKEWPARAM(kChange, BN_CLICKED), 0);
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CZahlungenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SELCHANGED) {
        UpdateButtons();
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
