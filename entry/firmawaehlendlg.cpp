/*
 * Lets the user find, create or edit a company and hands back its id in m_nFirmaId. Rows are built
 * from CFirmenCache and carry the company id as item data, so editing and choosing go by id and
 * not by row position, which sorting changes. A search refills the list, and selection changes
 * arrive as WM_LIST_SELCHANGED to update the buttons. The sort column is read from CStammdaten at
 * construction and written back when the window is destroyed.
 */
#include "entry/firmawaehlendlg.h"

#include "core/privatemessages.h"
#include "core/translationtable.h"
#include "platform/mfc/ddx.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/stammdaten.h"
#include "store/varbase.h"
#include "ui/listsortkey.h"
#include "ui/newlistctrl2.h"

#include <cstdio>

CFirmaWaehlenDlg::CFirmaWaehlenDlg(CWnd* parent) : CNewDialog(kFirmaWaehlenTemplate, parent) {
    m_nStoredSort = CStammdaten().GetFirmaWaehlenSort();
}

CNewListCtrl2* CFirmaWaehlenDlg::GetList() const {
    // Gives null before the window exists and when no permanent CNewListCtrl2 object is attached
    // to the control, so callers check the result.
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, kFirmaWaehlenList) : nullptr;
    return h ? dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

BOOL CFirmaWaehlenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CFirmenCache::CatchUp(); // companies another copy added are offered too
    if (m_search.SubclassDlgItem(kFirmaWaehlenSearchEdit, this)) m_search.m_commandId = kFirmaWaehlenSearch;
    if (CNewListCtrl2* list = GetList()) {
        list->SetColumnCount(2);
        CString number, name;
        LoadText(number, 1296);
        LoadText(name, 1297);
        list->SetColumn(0, number, LVCFMT_LEFT, kListSortAmount);
        list->SetColumn(1, name, LVCFMT_LEFT, kListSortText);
        list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES);
        const int widths[] = {10, 10};
        list->SetColumnWidthsInChars(1, widths);
    }
    Fill();
    UpdateButtons();
    return TRUE;
}

void CFirmaWaehlenDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFirmaWaehlenSearchEdit, m_strSuchbegriff);
}

// Needs a list that exists: both callers, Fill and OnEditCompany, have checked GetList before they
// come here.
void CFirmaWaehlenDlg::SetRow(int item, uint32_t number, const CString& name) {
    CNewListCtrl2* list = GetList();
    // The largest uint32_t, 4294967295, takes ten digits and the terminator, so 16 bytes are
    // enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", (unsigned long)number);
    list->SetCellText(item, 0, digits);
    list->SetCellText(item, 1, name);
}

std::vector<uint32_t> CFirmaWaehlenDlg::FindCompanies(const CString& term) {
    std::vector<uint32_t> ids;
    const CNameIdList& companies = CFirmenCache::GetNameList();
    // m_names and m_ids run in parallel, so one index serves both; the company number is not in
    // this list and is looked up by id.
    for (int i = 0; i < companies.m_names.GetSize(); ++i) {
        const uint32_t id = companies.m_ids[i];
        if (term.IsEmpty() || CFirma::Matches(CFirmenCache::GetNumber(id), companies.m_names[i], term))
            ids.push_back(id);
    }
    return ids;
}

void CFirmaWaehlenDlg::Fill() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    for (uint32_t id : FindCompanies(m_strSuchbegriff)) {
        const int item = list->AddItem("");
        // A negative position means the row could not be added; the fill stops and keeps the rows
        // it has.
        if (item < 0) break;
        SetRow(item, CFirmenCache::GetNumber(id), CFirmenCache::GetName(id));
        list->SetItemData(item, id);
    }
    // Sorting waits until the rows are complete. A stored column outside the list is ignored: with
    // the two columns of OnInitDialog only 0 and 1 sort.
    if (m_nStoredSort >= 0 && m_nStoredSort < list->GetColumnCount()) list->SortByColumn(m_nStoredSort);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

int CFirmaWaehlenDlg::FirstSelected() const {
    CNewListCtrl2* list = GetList();
    int position = -1;
    return list ? list->GetNextSelected(&position) : -1;
}

void CFirmaWaehlenDlg::UpdateButtons() {
    CNewListCtrl2* list = GetList();
    const bool selected = FirstSelected() >= 0;
    for (int id : {int(IDOK), kFirmaWaehlenEdit})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(selected);
    const bool empty = !list || list->GetItemCount() == 0;
    if (list) list->ShowWindow(empty ? SW_HIDE : SW_SHOW);
    if (CWnd* text = GetDlgItem(kFirmaWaehlenNothingFound)) text->ShowWindow(empty ? SW_SHOW : SW_HIDE);
}

void CFirmaWaehlenDlg::OnSearch() {
    UpdateData(TRUE);
    Fill();
    UpdateButtons();
    CNewListCtrl2* list = GetList();
    // Without a hit the focus is not moved, so the user can correct the term right away.
    if (!list || list->GetItemCount() == 0) return;
    list->SelectAndShow(0);
    // The first call ran before a row was selected; this one enables OK and the edit button for
    // row 0. With the focus then on the list, the next Enter gets past the check in OnOK and takes
    // that row.
    UpdateButtons();
    GotoDlgCtrl(list);
}

void CFirmaWaehlenDlg::OnNewCompany() {
    CFirma firma;
    if (!firma.EditAndStore(this)) return;
    m_nFirmaId = firma.m_id;
    // Ends the dialog directly, so neither the focus check nor the selection check of OnOK applies
    // to the new company.
    EndDialog(IDOK);
}

void CFirmaWaehlenDlg::OnEditCompany() {
    const int item = FirstSelected();
    CNewListCtrl2* list = GetList();
    if (item < 0 || !list) return;
    CFirma firma;
    // The record to edit comes from the store by its id, not from the cache; if it can't be
    // loaded, the row stays as it is.
    if (!GetMainStore().LoadById(firma, uint32_t(list->GetItemData(item)))) return;
    if (!firma.EditAndStore(this)) return;
    // Rewrites just the two cells, without a new search: the row stays listed even when its new
    // name no longer matches the term.
    SetRow(item, uint32_t(firma.m_nummer), firma.m_name);
}

BOOL CFirmaWaehlenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kFirmaWaehlenSearch:
        if (HIWORD(wParam) != BN_CLICKED) break;
        OnSearch();
        return TRUE;
    case kFirmaWaehlenNew:
        if (HIWORD(wParam) != BN_CLICKED) break;
        OnNewCompany();
        return TRUE;
    case kFirmaWaehlenEdit:
        if (HIWORD(wParam) != BN_CLICKED) break;
        OnEditCompany();
        return TRUE;
    default:
        break;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

BOOL CFirmaWaehlenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kFirmaWaehlenList) && header->code == UINT(NM_DBLCLK)) {
        // Posted instead of called, so the list finishes handling the double-click before the
        // dialog ends.
        PostMessage(WM_COMMAND, IDOK, 0);
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CFirmaWaehlenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SELCHANGED) {
        UpdateButtons();
        return 0;
    }
    // The child controls still exist while the parent handles WM_DESTROY, so the sort column can
    // be read here, whichever way the dialog was closed. An unchanged column is not written.
    if (message == WM_DESTROY) {
        CNewListCtrl2* list = GetList();
        if (list && list->m_sortColumn != m_nStoredSort)
            CStammdaten().SetFirmaWaehlenSort(list->m_sortColumn);
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}

void CFirmaWaehlenDlg::OnOK() {
    // Enter in the search field asks for a search (posted by the field), not for the choice.
    if (m_search.m_hWnd && ::GetFocus() == m_search.m_hWnd) return;
    if (m_nFirmaId == 0) {
        CNewListCtrl2* list = GetList();
        const int item = FirstSelected();
        // A double-click posts IDOK even when no row is selected and the button is disabled; the
        // dialog then simply stays open.
        if (!list || item < 0) return;
        m_nFirmaId = uint32_t(list->GetItemData(item));
    }
    EndDialog(IDOK);
}
