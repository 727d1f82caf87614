// CRechnungsnummernIndex: which company already has an invoice of a given number, so that the
// invoice dialog's duplicate question reads nothing from the store per OK. Invariants:
// 1. The key of a number is the number with every blank removed, case-folded by the 1252
//    table; two numbers are the same exactly when their keys are equal.
// 2. The index mirrors the invoices of the main store as they stood when it was built, plus
//    what this process noted since. Before every answer its store watch (CStoreStateWatch) is
//    asked; out of step (an insert by another program copy, a grown record) the answer
//    rebuilds it from one pass over the store.
// 3. Noting an invoice is a write of this process for every store watch (its invariant 2), so
//    an insert of another copy in between is never skipped; a company this process makes is
//    noted there too and costs the next answer no pass.
// 4. Per invoice the index keeps its id and a 32-bit check of company and key, nothing more: an
//    answer reads the invoices whose check matches from the store and compares company and key,
//    so it stays exact while a pass over 100,000 invoices writes little more than a megabyte.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class CZulauf;

class CRechnungsnummernIndex {
public:
    static CString Key(const char* nummer);
    // Whether a stored invoice of the company has the same number (invariant 1).
    static bool Contains(uint32_t firmaId, const char* nummer);
    // Upkeep by this process: an invoice it inserted or saved, an invoice it deleted.
    static void Note(const CZulauf& invoice, bool inserted);
    static void Forget(uint32_t id);
    // Drops the index; the next answer rebuilds it.
    static void Invalidate();
    // How often the index was built from the store (for tests and measurements).
    static int GetBuildCount();
};
