/*
 * Shows the existing entries of a CGruppen list, one row each, and changes that list in place
 * through Liste, which the caller sets before DoModal. A row leads to its entry by its item data,
 * because sorting by name separates row numbers from entry indexes. Buttons, context menu and
 * double-click end in the same handlers; these change the list, update the rows concerned and set
 * Geaendert.
 */
#include "entry/gruppendlg.h"

#include "core/markupescape.h"
#include "core/translationtable.h"
#include "resources/resource.h"
#include "store/gruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/listsortkey.h"
#include "ui/newlistctrl2.h"

#include <vector>

namespace {
constexpr UINT kStyleInfo = 0x40;
constexpr UINT kStyleQuestionNoDefault = 0x121;
constexpr UINT kListFull = 136;
constexpr UINT kDeleteQuestion = 138;
} // namespace

// The button and menu ids share their handlers. The ON_UPDATE_COMMAND_UI entries cover the menu
// items alone; the buttons get their state from UpdateButtons.
BEGIN_MESSAGE_MAP(CGruppenDlg, CNewDialog)
ON_COMMAND(CGruppenDlg::kAdd, OnAdd)
ON_COMMAND(CGruppenDlg::kEdit, OnEdit)
ON_COMMAND(CGruppenDlg::kDelete, OnDelete)
ON_COMMAND(CGruppenDlg::kMenuEdit, OnEdit)
ON_COMMAND(CGruppenDlg::kMenuDelete, OnDelete)
ON_COMMAND(CGruppenDlg::kMenuDefault, OnSetDefault)
ON_UPDATE_COMMAND_UI(CGruppenDlg::kMenuEdit, OnUpdateNeedsRow)
ON_UPDATE_COMMAND_UI(CGruppenDlg::kMenuDelete, OnUpdateNeedsRow)
ON_UPDATE_COMMAND_UI(CGruppenDlg::kMenuDefault, OnUpdateDefault)
END_MESSAGE_MAP()

CGruppenDlg::CGruppenDlg(CWnd* parent) : CNewDialog(kGruppenTemplate, parent) {}

CNewListCtrl2* CGruppenDlg::GetList() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, kList) : nullptr;
    return h ? dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

BOOL CGruppenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (CNewListCtrl2* list = GetList()) {
        list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        list->m_contextMenuId = kContextMenu;
        list->m_commandTarget = this;
        // A BildId of 0 selects the standard 16-pixel group symbols; likewise a TitelId of 0 keeps
        // the heading of the template.
        list->LoadImageList(BildId != 0 ? BildId : IDB_GRUPPENSYMBOLE16);
        list->SetColumnCount(1);
        list->SetColumn(0, "Gruppen", LVCFMT_LEFT, kListSortText);
    }
    if (TitelId != 0) {
        CString title, heading;
        LoadText(title, UINT(TitelId));
        heading.Format("<h1><blue>%s", LPCTSTR(title));
        SetDlgItemText(kHeading, heading);
    }
    Fill();
    UpdateButtons();
    return TRUE;
}

// Writes entry `index` into `row`, or adds a new row when `row` is negative. Bold depends on
// Liste->m_default at the time of the call, so a change of the default has to be made before the
// rows are rewritten.
void CGruppenDlg::SetRow(int index, int row) {
    CNewListCtrl2* list = GetList();
    if (!list || !Liste) return;
    // The name is the user's text; only the default group's bold is markup.
    CString text = EscapeMarkup(Liste->GetName(index));
    if (index == Liste->m_default) text = "<b>" + text;
    // An index outside 0 to kMax - 1 gets no image instead of a lookup.
    const int image = index >= 0 && index < CGruppen::kMax ? Liste->GetSymbol(index) : -1;
    if (row < 0) {
        row = list->AddMarkupItem(text, image);
        if (row < 0) return;
    } else {
        // The mask names text and image, so the row's selection state is left alone.
        list->SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE, text, image, 0, 0, 0);
    }
    list->SetItemData(row, DWORD_PTR(index));
}

void CGruppenDlg::Fill() {
    CNewListCtrl2* list = GetList();
    if (!list || !Liste) return;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    for (int i = 0; i < CGruppen::kMax; ++i)
        if (Liste->Exists(i)) SetRow(i, -1);
    list->SortByColumn(0);
    list->AutoSizeColumns(0);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

int CGruppenDlg::FirstSelected() const {
    CNewListCtrl2* list = GetList();
    int position = -1;
    return list ? list->GetNextSelected(&position) : -1;
}

void CGruppenDlg::UpdateButtons() {
    const bool selected = FirstSelected() >= 0;
    for (int id : {int(kEdit), int(kDelete)})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(selected);
}

void CGruppenDlg::RewriteRowOf(int index) {
    CNewListCtrl2* list = GetList();
    // The row is searched by item data, since its position depends on the sort order. When the
    // former default has been deleted there is no such row, and nothing happens.
    const int row = list ? list->FindItemData(DWORD(index)) : -1;
    if (row >= 0) SetRow(index, row);
}

void CGruppenDlg::OnAdd() {
    CNewListCtrl2* list = GetList();
    if (!list || !Liste) return;
    const int free = Liste->FindFreeIndex();
    if (free < 0) {
        HtmlMessageBoxId(kListFull, kStyleInfo);
        return;
    }
    // The entry editor can move the default to the edited entry, so the old index is noted first.
    // With default 2 and a new default entry 5, SetRow writes row 5 in bold and RewriteRowOf(2)
    // takes the bold from the old one.
    const int oldDefault = Liste->m_default;
    if (!Liste->EditEntry(free, true, this)) return;
    Geaendert = true;
    SetRow(free, -1);
    if (Liste->m_default != oldDefault) RewriteRowOf(oldDefault);
    list->SortByColumn(0);
    // Sorting may have moved the new row, so it is looked up again by its entry index before it is
    // selected.
    const int row = list->FindItemData(DWORD(free));
    if (row >= 0) list->SelectAndShow(row);
    UpdateButtons();
}

void CGruppenDlg::OnEdit() {
    CNewListCtrl2* list = GetList();
    const int row = FirstSelected();
    if (!list || !Liste || row < 0) return;
    const int index = int(list->GetItemData(row));
    const int oldDefault = Liste->m_default;
    if (!Liste->EditEntry(index, false, this)) return;
    Geaendert = true;
    // The list is not sorted again here, so `row` stays valid and a renamed entry keeps its place
    // until the next sort.
    SetRow(index, row);
    if (Liste->m_default != oldDefault) RewriteRowOf(oldDefault);
}

void CGruppenDlg::OnDelete() {
    CNewListCtrl2* list = GetList();
    if (!list || !Liste || FirstSelected() < 0) return;
    if (HtmlMessageBoxId(kDeleteQuestion, kStyleQuestionNoDefault) != IDOK) return;
    // The selected rows are collected before the first deletion, because deleting during the walk
    // would shift the rows it still has to visit. Rows 1, 3 and 4 are then removed as 4, 3, 1.
    std::vector<int> rows;
    int position = -1;
    for (int row = list->GetNextSelected(&position); row >= 0; row = list->GetNextSelected(&position))
        rows.push_back(row);
    // From the bottom up, so the rows still to remove keep their places.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int index = int(list->GetItemData(*it));
        // SetEntry takes the accounts together with name and symbol, so the present ones are read
        // and passed back to survive. The index has to be fetched before DeleteItem removes the
        // row that holds it.
        Liste->SetEntry(index, "", -1, Liste->GetAccount(index, 0), Liste->GetAccount(index, 1),
                        Liste->GetAccount(index, 2));
        list->DeleteItem(*it);
    }
    Geaendert = true;
    UpdateButtons();
}

void CGruppenDlg::OnSetDefault() {
    CNewListCtrl2* list = GetList();
    const int row = FirstSelected();
    if (!list || !Liste || row < 0) return;
    const int index = int(list->GetItemData(row));
    const int oldDefault = Liste->m_default;
    // Choosing the present default again changes nothing, so Geaendert is not set and the caller
    // has no reason to save.
    if (index == oldDefault) return;
    // Set before both rewrites, because SetRow compares with it: the old row loses its bold and
    // the new one gains it.
    Liste->m_default = index;
    RewriteRowOf(oldDefault);
    SetRow(index, row);
    Geaendert = true;
}

void CGruppenDlg::OnUpdateNeedsRow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FirstSelected() >= 0);
}

void CGruppenDlg::OnUpdateDefault(CCmdUI* pCmdUI) {
    CNewListCtrl2* list = GetList();
    const int row = FirstSelected();
    pCmdUI->Enable(row >= 0);
    // FirstSelected gives -1 without a list, so testing the row first also keeps `list` from being
    // used while null.
    pCmdUI->SetCheck(row >= 0 && Liste && int(list->GetItemData(row)) == Liste->m_default ? 1 : 0);
}

BOOL CGruppenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // A double-click with no row selected adds an entry; with one selected it edits that one.
        // The command is posted, so the list finishes its notification before a modal dialog
        // opens.
        const int button = FirstSelected() >= 0 ? kEdit : kAdd;
        PostMessage(WM_COMMAND, button, 0);
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGruppenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SELCHANGED) {
        UpdateButtons();
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
