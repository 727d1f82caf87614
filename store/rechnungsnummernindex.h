// CRechnungsnummernIndex: which company already has an invoice of a given number, so that the
// invoice dialog's duplicate question reads nothing from the store per OK. Invariants:
// 1. The key of a number is the number with every blank removed, case-folded by the 1252
//    table; two numbers are the same exactly when their keys are equal.
// 2. The index mirrors the invoices of the main store as they stood when it was built, plus
//    what this process noted since. Before every answer the store's state (path, next object
//    id, block count) is compared with the state the index belongs to; any difference (an
//    insert by another program copy, a grown record) makes the next answer rebuild it from one
//    pass over the store.
// 3. Noting an insert moves the remembered state along only when the insert took exactly the
//    id the index expected next, so an insert of another copy in between is never skipped. A
//    record of another class this process inserts (a company made from the invoice dialog) is
//    noted the same way, so it costs the next answer no pass.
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
    // A record of another class (not an invoice) that this process inserted with `id`.
    static void NoteOtherInsert(uint32_t id);
    // Drops the index; the next answer rebuilds it.
    static void Invalidate();
    // How often the index was built from the store (for tests and measurements).
    static int GetBuildCount();
};
