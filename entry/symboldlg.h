// CSymbolDlg: picks one symbol of a 32-pixel symbol strip. Invariants:
// 1. The list offers one row "Symbol n" per 32-pixel cell of the strip (64 when the strip does
//    not load), each with its picture; the current symbol is selected and in view.
// 2. OK needs a chosen row: without one a message says so and the picker stays open. A double
//    click on a row chooses it.
#pragma once

#include "platform/mfc/cimagelist.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl2.h"

constexpr UINT kSymbolTemplate = 151;

class CSymbolDlg : public CNewDialog {
public:
    static constexpr int kList = 1005;
    static constexpr int kCell = 32;
    static constexpr int kCountWithoutStrip = 64;

    explicit CSymbolDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;

    int Symbol = -1;
    int SymbolBitmapId = 264;
    int Anzahl = 0;
    CNewListCtrl2 m_list;

private:
    CImageList m_images;
};
