/*
 * Shows the cells of a bitmap strip as rows of a list and returns the chosen row's index in
 * Symbol. Row, picture and symbol share one zero-based index, so no mapping is needed; only the
 * row text counts from 1. A double click takes the same way as the OK button.
 */
#include "entry/symboldlg.h"

#include "core/translationtable.h"
#include "platform/win/resources.h"
#include "ui/htmlmessagebox.h"
#include "ui/newbitmapx.h"

namespace {
constexpr UINT kItemText = 140; // "Symbol %d"
constexpr UINT kNoChoice = 141; // "Bitte wählen Sie ein Symbol ..."
constexpr UINT kStyleInfo = 0x40;
} // namespace

CSymbolDlg::CSymbolDlg(CWnd* parent) : CNewDialog(kSymbolTemplate, parent) {
    // The list stays a plain report list: its rows take the height of the 32-pixel pictures.
    m_bOwnerDrawLists = 0;
}

BOOL CSymbolDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (!m_list.SubclassDlgItem(kList, this)) return TRUE;
    m_list.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.SetColumnCount(1);
    m_list.SetColumn(0, "", LVCFMT_LEFT, 0);
    CNewBitmapX strip;
    strip.Replace(::LoadBitmap(nullptr, MAKEINTRESOURCE(SymbolBitmapId)));
    const SIZE size = strip.GetSize();
    // Whole cells only: a strip 100 pixels wide gives 3 symbols, and the remaining 4 pixels are
    // ignored.
    Anzahl = size.cx > 0 ? size.cx / kCell : kCountWithoutStrip;
    if (m_images.Create(kCell, kCell, ILC_COLOR24 | ILC_MASK, Anzahl, 4)) {
        if (size.cx > 0) m_images.Add(&strip, kKeyColor);
        // In report view the small image list sets the row height, so it is attached even when no
        // strip was loaded.
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    }
    for (int i = 0; i < Anzahl; ++i) {
        CString text;
        FormatText(text, kItemText, i + 1);
        m_list.AddItem(text, i);
    }
    m_list.AutoSizeColumns(0);
    // The initial -1, or an index beyond the strip, leaves the list without a selection.
    if (Symbol >= 0 && Symbol < m_list.GetItemCount()) m_list.SelectAndShow(Symbol);
    return TRUE;
}

BOOL CSymbolDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kList) && header->code == UINT(NM_DBLCLK)) {
        // Posted so that the list finishes its notification before the dialog closes.
        PostMessage(WM_COMMAND, IDOK, 0);
        *pResult = 0;
        return TRUE;
    }
    return CNewDialog::OnNotify(wParam, lParam, pResult);
}

void CSymbolDlg::OnOK() {
    int position = -1;
    // The list has no window when subclassing failed; that counts as no choice.
    const int chosen = m_list.m_hWnd ? m_list.GetNextSelected(&position) : -1;
    if (chosen < 0) {
        HtmlMessageBoxId(kNoChoice, kStyleInfo);
        return;
    }
    Symbol = chosen;
    EndDialog(IDOK);
}
