// CInvoiceSearch: a search term made ready once for testing many invoices (the list's search
// over the whole store). Invariants:
// 1. Matches(invoice) says exactly what CZulauf::MatchesSearch(term) says: an empty term
//    matches every invoice; otherwise the lower-cased term (1252 table) occurs in the
//    lower-cased number, the lower-cased text, for a company id other than 0 the lower-cased
//    company name, or the gross total's amount text (not lower-cased).
// 2. The term is lower-cased, and whether it can occur in an amount text at all decided, once
//    in the constructor; Matches copies no text and formats the amount only for a term that
//    can occur in one, into a buffer kept by the object. An object serves one thread at a time.
#pragma once

#include "platform/mfc/afx.h"

class CZulauf;

class CInvoiceSearch {
public:
    explicit CInvoiceSearch(const char* term);
    bool IsEmpty() const { return m_lower.IsEmpty(); }
    bool Matches(const CZulauf& invoice) const;

private:
    CString m_lower;
    bool m_amountPossible = false;
    mutable CString m_amountText;
};
