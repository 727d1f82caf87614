/*
 * Keeps the chosen size in m_nSize and lets the boxes merely show it: a click arrives as a
 * command, is stored as a size and is then pushed to all three boxes by data exchange.
 */
#include "views/listfontsizedlg.h"

#include "platform/mfc/ddx.h"
#include "ui/htmltextctrl.h"
#include "ui/newcheckbox.h"

namespace {
// The boxes and their sample texts, smallest first.
constexpr int kBoxes[] = {kListFontSizeSmall, kListFontSizeNormal, kListFontSizeLarge};
constexpr int kSamples[] = {1244, 1245, 1246};
constexpr int kSampleScales[] = {90, 100, 110};
constexpr int kFirstSize = 9;
} // namespace

CListFontSizeDlg::CListFontSizeDlg(CWnd* parent) : CNewDialog(kListFontSizeTemplate, parent) {}

BOOL CListFontSizeDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        CWnd* sample = GetDlgItem(kSamples[i]);
        // FromHandlePermanent yields the control's own C++ object or null; the CWnd from
        // GetDlgItem may be a temporary one that the cast would reject.
        if (auto* text =
                sample ? dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(sample->m_hWnd)) : nullptr)
            text->m_headingSize = kSampleScales[i];
    }
    return TRUE;
}

void CListFontSizeDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    for (int i = 0; i < 3; ++i) {
        // Box i stands for 9 + i points, so size 11 ticks the box at index 2 and size 12 ticks
        // none.
        int ticked = m_nSize == kFirstSize + i ? 1 : 0;
        DDX_NewCheckBox(pDX, kBoxes[i], ticked);
    }
}

BOOL CListFontSizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < 3; ++i)
        // The box's own click reaches the box first; it then posts its command without a window.
        if (LOWORD(wParam) == kBoxes[i] && HIWORD(wParam) == BN_CLICKED && lParam == 0) {
            m_nSize = kFirstSize + i;
            UpdateData(FALSE);
            return TRUE;
        }
    return CNewDialog::OnCommand(wParam, lParam);
}
