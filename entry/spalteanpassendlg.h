// CSpalteAnpassenDlg: one list column: shown or not, its width in characters and a colour.
// Invariants:
// 1. The width field and its label are enabled exactly while the column is shown.
// 2. The width shows as "<n> Zeichen" and reads back as the text's leading integer (0 when the
//    text does not start with a digit).
// 3. The colour choice stays hidden in this program, so the colour passes through unchanged.
#pragma once

#include "ui/newdialog.h"

constexpr UINT kSpalteTemplate = 174;
constexpr int kSpalteShowCheck = 1087;
constexpr int kSpalteWidthEdit = 1088;
constexpr int kSpalteWidthLabel = 1089;
constexpr int kSpalteColorCombo = 1090;
constexpr int kSpalteColorLabel = 1226;

class CSpalteAnpassenDlg : public CNewDialog {
public:
    explicit CSpalteAnpassenDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCheck();
    // Puts the eight colour names into the combo box, item data i | i << 8.
    static void FillColorCombo(CWnd* combo);

    int Breite = 0;
    CString Name;
    BOOL Farben = TRUE;
    BOOL Zeigen = FALSE;
    int Farbe = 0;

private:
    void EnableWidth();
};
