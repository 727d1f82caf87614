// CListDefinitionDlg: chooses which columns of a report list are shown and how wide they are.
// The caller fills copies of the list's column table and reads them back after OK.
// Invariants:
// 1. Row i is column id i: the list never sorts (its header has no sort buttons).
// 2. `m_bChanged` is 0 at construction and becomes 1 with any change of a visible flag, a width
//    or a colour index, whether made in the column dialog or by a tick in the list.
// 3. The edit button is enabled exactly while a row is selected; without a selection it does
//    nothing.
#pragma once

#include "ui/newdialog.h"
#include "ui/newlistctrl5.h"

constexpr UINT kListDefinitionTemplate = 172;
constexpr int kListDefinitionList = 1005;
constexpr int kListDefinitionEdit = 1004;

class CListDefinitionDlg : public CNewDialog {
public:
    static constexpr int kSlots = 100;

    explicit CListDefinitionDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Edits the first selected row in the column dialog.
    void EditColumn();

    CString m_names[kSlots];
    int m_widths[kSlots] = {};
    int m_alignments[kSlots] = {};
    int m_sortKinds[kSlots] = {};
    int m_colours[kSlots] = {};
    int m_visible[kSlots] = {};
    int m_nCount = 0;
    int m_bChanged = 0;
    int m_bOfferColour = 1;
    CNewListCtrl5 m_list;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void WriteRow(int row);
    void UpdateEditButton();
};
