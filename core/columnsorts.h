// Column sorts of the virtual list: a column of cell texts (one per data row) is turned into
// keys by the column's sort kind, and the rows' display order is written into an order array.
// Invariants:
// 1. The order array receives exactly the row positions 0..n-1, each once, whatever happens
//    (memory exhaustion leaves 0..n-1).
// 2. Ascending plain sorts put rows with equal keys the later row first; the keyed sorts break
//    ties by the rows' secondary keys and then keep the rows' order. A descending sort is the
//    ascending one read backwards. The order is the same for every number of rows.
// 3. The date sort sorts each year's rows on worker threads (no more threads than cores) and
//    joins them before it returns; every thread touches only its own bucket.
#pragma once

#include "core/uniarray.h"
#include "platform/mfc/afx.h"

#include <cstdint>

using SecondaryKeys = Uni::ArrayT<uint64_t>;

// The sort kinds that a column stores.
enum ColumnSortKind : int {
    SORT_TEXT = 0,
    SORT_INT = 1,
    SORT_DATE = 2,
    SORT_TIME = 3,
    SORT_MONTHDAY = 4,
    SORT_INT_DESC = 5,
    SORT_DATE_DESC = 6,
    SORT_TRAILING = 7,
    SORT_TRAILING_DESC = 8,
    SORT_TIME_DESC = 11,
};

// Keys of one cell text.
CString TextSortKey(const CString& text);
int IntSortKey(const CString& text);
// year * 10000 + month * 100 + day, 0 for no date; the plain sort uses the effective day.
DWORD DateSortKey(const CString& text, bool effectiveDay);
// Plain: hour * 100 + minute (no time is 0); keyed: hour * 60 + minute (no time is -1).
int TimeSortKey(const CString& text, bool keyed);
int MonthDaySortKey(const CString& text);

int SortTextColumn(const CStringArray& texts, CDWordArray& order);
int SortIntColumn(const CStringArray& texts, bool ascending, CDWordArray& order);
int SortDateColumn(const CStringArray& texts, bool ascending, CDWordArray& order);
int SortTimeColumn(const CStringArray& texts, bool ascending, CDWordArray& order);
int SortMonthDayColumn(const CStringArray& texts, CDWordArray& order);
int SortTrailingNumberColumn(const CStringArray& texts, bool ascending, CDWordArray& order);

int SortTextColumnKeyed(const CStringArray& texts, const SecondaryKeys& keys, CDWordArray& order);
int SortIntColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                       CDWordArray& order);
int SortDateColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                        CDWordArray& order);
int SortTimeColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                        CDWordArray& order);
int SortMonthDayColumnKeyed(const CStringArray& texts, const SecondaryKeys& keys, CDWordArray& order);
int SortTrailingNumberColumnKeyed(const CStringArray& texts, bool ascending, const SecondaryKeys& keys,
                                  CDWordArray& order);

// The routine of a column's sort kind (kinds 9, 10 and 12 on sort as text).
int SortColumnByKind(int kind, const CStringArray& texts, CDWordArray& order);
int SortColumnByKindKeyed(int kind, const CStringArray& texts, const SecondaryKeys& keys, CDWordArray& order);
