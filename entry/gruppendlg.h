// CGruppenDlg: all entries of a group list (the invoice groups or the payment methods) with
// add, edit, delete and set-as-default. Invariants:
// 1. The dialog changes the caller's list in memory only; Geaendert tells the caller to save it.
// 2. A row's item data is its entry's index; the default entry's row alone is bold.
// 3. "Bearbeiten" and "Löschen" (buttons and menu) are enabled exactly while a row is selected;
//    "Als Standardgruppe festlegen" is checked while the selected row is the default.
// 4. Deleting empties every selected entry's name and symbol (its accounts stay) and leaves
//    the default index as it is: the next load of the file moves it to an existing entry.
#pragma once

#include "ui/newdialog.h"

class CGruppen;
class CNewListCtrl2;

constexpr UINT kGruppenTemplate = 148;

class CGruppenDlg : public CNewDialog {
public:
    enum : int {
        kHeading = 1002,
        kList = 1005,
        kAdd = 1003,
        kEdit = 1004,
        kDelete = 1083,
        kMenuEdit = 32800,
        kMenuDelete = 32801,
        kMenuDefault = 32802,
        kContextMenu = 168,
    };

    explicit CGruppenDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void Fill();
    void SetRow(int index, int row);
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnSetDefault();
    CNewListCtrl2* GetList() const;

    CGruppen* Liste = nullptr;
    int TitelId = 0;
    int BildId = 0;
    int SymbolBitmapId = 264;
    bool Geaendert = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnUpdateNeedsRow(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDefault(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    int FirstSelected() const;
    // Rewrites the row of entry `index`, when it has one (a default that moved loses its bold).
    void RewriteRowOf(int index);
};
