// ListRowSource: what an owner-data report list (CNewListCtrl2::SetRowSource) asks its page for.
// The list keeps its rows itself (item data, the page's record index and the row state, in
// display order); the page keeps what each record shows and makes a row's texts only when the
// list needs them: to paint the row, print it, export it or take a sort key from a text.
// Invariants:
// 1. A record index is the page's own; the list hands it back unchanged and never interprets it.
// 2. GetRowTexts gives the raw cell texts exactly as the page would have written them into a
//    plain list (markup and escaping included), indexed by display column.
// 3. A sort number or sort text, where the page gives one, is exactly the key the list would
//    take from the cell's text: the order is the same either way, only faster.
// 4. RowRemoved and RowsCleared follow every removal, so sums the page keeps stay those of the
//    rows the list holds.
#pragma once

#include "platform/mfc/afx.h"

class ListRowSource {
public:
    virtual ~ListRowSource() = default;

    // The raw texts of `record`, texts[c] for display column c (missing entries read empty); the
    // row's image, -1 for none.
    virtual int GetRowTexts(int record, CStringArray& texts) = 0;
    // The number a numeric sort kind would take from the cell text; false: the list reads it from
    // the text.
    virtual bool GetSortNumber(int /*record*/, int /*column*/, long long& /*number*/) { return false; }
    // The sort numbers of many records at once (numbers[i] of records[i]); false: the list asks
    // record by record.
    virtual bool GetSortNumbers(int /*column*/, const int* /*records*/, size_t /*count*/,
                                long long* /*numbers*/) {
        return false;
    }
    // The plain (unescaped, untagged) text of a text-kind cell; false: the list reads the cell.
    virtual bool GetSortText(int /*record*/, int /*column*/, CString& /*text*/) { return false; }
    // A sort by `column` takes its keys between these two calls (the columns do not change then).
    virtual void BeginSortKeys(int /*column*/) {}
    virtual void EndSortKeys() {}
    // The 64-bit sum of an amount column over the list's rows; false: the list adds up the texts.
    virtual bool GetColumnSum(int /*column*/, long long& /*sum*/) { return false; }
    virtual void RowRemoved(int /*record*/) {}
    virtual void RowsCleared() {}
};
