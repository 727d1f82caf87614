// CRegelnDlg: the list of all recognition rules with new, edit and delete. Invariants:
// 1. A row's item data is its rule's object id; the row shows the name with the symbol of the
//    rule's invoice group, "number name" of its company and the invoice text.
// 2. Edit and delete act on rules loaded again from the store: a rule another program copy
//    deleted meanwhile is skipped.
// 3. "Bearbeiten" and "Löschen" are enabled exactly while a row is selected.
// 4. A row is added or rewritten only after the rule was stored; a deleted rule's row goes only
//    when its record was removed.
#pragma once

#include "ui/newdialog.h"

class CNewListCtrl2;
class CPdfRegel;

constexpr UINT kRegelnTemplate = 206;
constexpr int kRegelnList = 1005;
constexpr int kRegelnNew = 1099;
constexpr int kRegelnEdit = 1169;
constexpr int kRegelnDelete = 1170;

class CRegelnDlg : public CNewDialog {
public:
    explicit CRegelnDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void FillList();
    // Row -1 inserts a row at the end; returns the row.
    int SetRuleRow(const CPdfRegel& rule, int row);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void UpdateButtons();
    CNewListCtrl2* GetList() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
