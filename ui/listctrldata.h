// ListCtrlData: every row of the virtual list, kept by the list itself (the list view knows only
// the row count). Invariants:
// 1. Every column array and every per-row vector holds one entry per data row; rows are only
//    ever appended or all removed together.
// 2. The order is a permutation of the data rows: display row r shows data row order[r]. Its
//    count is the row count, which the owning list hands to the list view as its item count.
// 3. A per-row vector read at a data row beyond its end gives 0; the columns and the order are
//    checked arrays, so a column or display row that a caller must supply and does not raises
//    the class library's invalid-argument exception.
// 4. Sorting rebuilds only the order (texts never move), through the shared column sorts.
#pragma once

#include "core/mydwordarray.h"
#include "core/uniarray.h"
#include "platform/mfc/afx.h"

#include <cstdint>

// Bits of a row's flags word.
enum ListRowFlag : unsigned long {
    kRowBold = 0x1,
    kRowStruck = 0x2,
    kRowColorMask = 0x3C, // text colour index 0-15 in bits 2-5
    kRowCheckMask = 0xC0, // check state 0-2 in bits 6-7
    kRowIndent = 0x100,
};
constexpr int kRowColorShift = 2;
constexpr int kRowCheckShift = 6;

class ListCtrlData {
public:
    ListCtrlData() = default;
    ~ListCtrlData();
    ListCtrlData(const ListCtrlData&) = delete;
    ListCtrlData& operator=(const ListCtrlData&) = delete;

    // Deletes every column and empties every per-row vector and the order.
    void Reset();
    // Empties the rows; the columns stay.
    void ClearRows();
    // A new column holding one empty text per row; -1 when memory runs out.
    int AddColumn();
    // Appends a data row (text in column 0, the others empty) shown at the end; returns its
    // display row. There must be at least one column.
    int AddRow(const char* text, int image, DWORD itemData);

    // Empty for a display row outside the rows; the column must exist.
    CString GetCellText(int displayRow, int column) const;
    // The row's background (0 none); the display row must exist.
    COLORREF GetRowBackground(int displayRow) const;
    // Rebuilds the order by the column's texts with the column sort of `kind`; `keyed` breaks
    // ties by the rows' item data. The column must exist.
    void SortByColumn(int column, unsigned kind, int keyed);
    // The first display row from `start` on whose text in `column` begins with `text` (compared
    // without regard to case); -1 when none, for a column that is not one, or start past the end.
    int FindPrefix(const char* text, int column, int start) const;

    int GetRowCount() const { return int(m_order.GetSize()); }
    int GetColumnCount() const { return int(m_columns.GetSize()); }
    // The data row of a display row; the display row must exist.
    int DataRow(int displayRow) const { return int(m_order.GetAt(displayRow)); }
    CStringArray& Column(int column) const { return *static_cast<CStringArray*>(m_columns.GetAt(column)); }

    CPtrArray m_columns; // owned CStringArray*, one per column
    Uni::ArrayT<unsigned int> m_images;
    Uni::ArrayT<unsigned int> m_secondImages;
    Uni::ArrayT<unsigned long> m_backgrounds;
    Uni::ArrayT<uint64_t> m_itemData;
    Uni::ArrayT<unsigned long> m_flags;
    CMyDWordArray m_order;
};
