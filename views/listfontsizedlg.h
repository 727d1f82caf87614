// CListFontSizeDlg: chooses the font size of every list view, 9, 10 or 11 points. Invariants:
// 1. Exactly one of the three boxes is ticked: the one of the size (none for another size
//    until the user clicks one).
// 2. A click on a box sets the size and shows it at once.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kListFontSizeTemplate = 261;
constexpr int kListFontSizeSmall = 1130;
constexpr int kListFontSizeNormal = 1131;
constexpr int kListFontSizeLarge = 1132;

class CListFontSizeDlg : public CNewDialog {
public:
    explicit CListFontSizeDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_nSize = 10;
};
