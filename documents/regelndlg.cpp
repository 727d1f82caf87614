/*
 * Keeps a list control in step with the stored recognition rules. FillList reads them one by one
 * and SetRuleRow writes each row, as it also does after a rule was created or edited. The dialog
 * holds no rules itself: the id in a row's item data is the only link back to the store. Button
 * clicks arrive through OnCommand and double clicks through OnNotify, while a selection message
 * reaches UpdateButtons through WindowProc.
 */
#include "documents/regelndlg.h"

#include "core/privatemessages.h"
#include "documents/pdfregel.h"
#include "store/firmencache.h"
#include "store/varbase.h"
#include "store/zulaufgruppen.h"
#include "ui/htmlmessagebox.h"
#include "ui/listsortkey.h"
#include "ui/newlistctrl2.h"

#include <vector>

namespace {

constexpr UINT kColumnStrings = 1480; // "Bezeichnung", "Firma", "Rechnungstext"
constexpr UINT kAskDeleteOne = 240;
constexpr UINT kAskDeleteSeveral = 241;
constexpr UINT kQuestionOkCancel = 0x0001 | 0x0020 | 0x0100; // OK/Cancel, question, Cancel default

} // namespace

CRegelnDlg::CRegelnDlg(CWnd* parent) : CNewDialog(kRegelnTemplate, parent) {}

// Looks only in the permanent handle map, so the result is null before the window exists, when no
// lasting object is attached to the control, or when that object has another class. Callers have
// to check for null.
CNewListCtrl2* CRegelnDlg::GetList() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, kRegelnList) : nullptr;
    return h ? dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

BOOL CRegelnDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (CNewListCtrl2* list = GetList()) {
        list->SetColumnCount(3);
        list->SetColumnsFromStrings(int(kColumnStrings));
        list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES);
    }
    FillList();
    UpdateButtons();
    return TRUE;
}

int CRegelnDlg::SetRuleRow(const CPdfRegel& rule, int row) {
    CNewListCtrl2* list = GetList();
    if (!list) return -1;
    // The group is used as an index only within 0 to 399; a value such as -1 or 400 gives symbol
    // -1, a row without an image.
    const int symbol =
        rule.m_gruppe >= 0 && rule.m_gruppe < 400 ? GetZulaufgruppen().GetSymbol(rule.m_gruppe) : -1;
    if (row < 0) {
        row = list->AddItem(rule.m_name, symbol);
        if (row < 0) return -1;
    } else {
        list->SetCellText(row, 0, rule.m_name);
        LVITEM item{};
        // Only the image is marked as valid, so this call leaves the row's text and item data as
        // they are.
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = symbol;
        list->SetItem(&item);
    }
    const uint32_t firma = uint32_t(rule.m_firmaId);
    CString company;
    company.Format("%lu %s", (unsigned long)CFirmenCache::GetNumber(firma),
                   LPCTSTR(CFirmenCache::GetName(firma)));
    list->SetCellText(row, 1, company);
    list->SetCellText(row, 2, rule.m_text);
    // Set for new and rewritten rows alike, because OnEdit and OnDelete load the rule by this id
    // and not by its position in the list.
    list->SetItemData(row, rule.m_id);
    return row;
}

void CRegelnDlg::FillList() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    CPdfRegel rule;
    while (rule.GetNext()) SetRuleRow(rule, -1);
    // Sorting comes after the last insert, while drawing is still off, so the user doesn't see
    // rows jump; the explicit Invalidate then repaints what was held back.
    list->SortByColumn(0);
    list->AutoSizeColumns(2);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CRegelnDlg::UpdateButtons() {
    CNewListCtrl2* list = GetList();
    // Starting at -1 searches from the top; GetNextSelected advances the position, which is how
    // OnDelete walks through several selected rows.
    int position = -1;
    const bool selected = list && list->GetNextSelected(&position) >= 0;
    for (int id : {kRegelnEdit, kRegelnDelete})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(selected);
}

void CRegelnDlg::OnNew() {
    CPdfRegel rule;
    if (!rule.Edit(this)) return;
    // The new row is appended and the list is not sorted again; it is selected and scrolled to so
    // that the user finds it.
    const int row = SetRuleRow(rule, -1);
    if (CNewListCtrl2* list = GetList(); list && row >= 0) list->SelectAndShow(row);
    UpdateButtons();
}

void CRegelnDlg::OnEdit() {
    CNewListCtrl2* list = GetList();
    int position = -1;
    // With several rows selected only the first one found is edited.
    const int row = list ? list->GetNextSelected(&position) : -1;
    if (row < 0) return;
    CPdfRegel rule;
    if (!GetMainStore().LoadById(rule, uint32_t(list->GetItemData(row)))) return;
    // A cancelled edit leaves the row untouched, since the changes were made to the local copy of
    // the rule.
    if (rule.Edit(this)) SetRuleRow(rule, row);
}

void CRegelnDlg::OnDelete() {
    CNewListCtrl2* list = GetList();
    if (!list) return;
    std::vector<int> rows;
    int position = -1;
    for (int row; (row = list->GetNextSelected(&position)) >= 0;) rows.push_back(row);
    if (rows.empty()) return;
    if (HtmlMessageBoxId(rows.size() == 1 ? kAskDeleteOne : kAskDeleteSeveral, kQuestionOkCancel) != IDOK)
        return;
    // From the bottom up, so the rows still to do keep their numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        CPdfRegel rule;
        // A rule that can't be loaded is passed over and its row stays in the list; the loop goes
        // on with the remaining rows.
        if (!GetMainStore().LoadById(rule, uint32_t(list->GetItemData(*it)))) continue;
        if (rule.Delete()) list->DeleteItem(*it);
    }
    // The selected rows may be gone now, so the buttons are set again from what is left.
    UpdateButtons();
}

BOOL CRegelnDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kRegelnNew:
            OnNew();
            return TRUE;
        case kRegelnEdit:
            OnEdit();
            return TRUE;
        case kRegelnDelete:
            OnDelete();
            return TRUE;
        default:
            break;
        }
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

BOOL CRegelnDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kRegelnList) && header->code == UINT(NM_DBLCLK)) {
        // A double click on the empty area does no harm: without a selected row OnEdit returns at
        // once.
        OnEdit();
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CRegelnDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_SELCHANGED) {
        UpdateButtons();
        return 0;
    }
    return CNewDialog::WindowProc(message, wParam, lParam);
}
