// Printing and CSV export of the report list: both work on what the list shows (its columns,
// captions, alignment and cell texts, and the totals band when there is one).
#include "ui/newlistctrl2.h"

#include "ui/columnwnd.h"
#include "ui/csvwriter.h"
#include "ui/listprintlayout.h"
#include "ui/newlistctrl3.h"

int CNewListCtrl2::PrintList(CPrintDocument* document, const char* title, int shrinkColumn, int landscape,
                             int leftMm, int topMm, int rightMm, int bottomMm) {
    const int rows = GetItemCount();
    if (!document || rows <= 0) return 0;
    CListPrintLayout layout;
    layout.SetColumns(m_columnCount);
    layout.SetRowCount(rows);
    layout.m_unescape = HasEscapedCells();
    for (int c = 0; c < m_columnCount; ++c) {
        layout.m_captions[size_t(c)] = GetColumnCaption(c);
        layout.m_formats[size_t(c)] = GetColumnFormat(c);
        for (int r = 0; r < rows; ++r) {
            CListPrintLayout::Cell& cell = layout.At(r, c);
            cell.raw = GetCellText(r, c);
            cell.text = GetItemText(r, c);
        }
    }
    if (m_totals) {
        layout.m_hasBand = true;
        for (int c = 0; c < m_columnCount && c < m_totals->m_cellCount && c < CColumnWnd::kMaxCells; ++c)
            layout.m_band[size_t(c)] = m_totals->GetCellText(c);
    }
    // Group headings take the markup list's colours; a plain list keeps the theme's.
    if (auto* markup = dynamic_cast<CNewListCtrl3*>(this)) {
        layout.m_groupBack = markup->m_groupBack;
        layout.m_groupText = markup->m_groupText;
    }
    return layout.Print(document, title, shrinkColumn, landscape, leftMm, topMm, rightMm, bottomMm);
}

bool CNewListCtrl2::SaveAsCsv(const char* path) {
    CCsvWriter csv;
    if (!csv.Open(path)) return false;
    for (int c = 0; c < m_columnCount; ++c) csv.AddField(GetColumnCaption(c));
    csv.EndLine();
    const int rows = GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_columnCount; ++c) csv.AddField(GetItemText(r, c));
        csv.EndLine();
    }
    return csv.Close();
}
