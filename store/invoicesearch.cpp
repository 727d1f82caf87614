/*
 * Runs one prepared term against invoices, field by field, until a field holds it.
 */
#include "store/invoicesearch.h"

#include "core/amounttext.h"
#include "core/texthelpers.h"
#include "store/firmencache.h"
#include "store/zulauf.h"

// A null term becomes the empty term, which matches every invoice.
CInvoiceSearch::CInvoiceSearch(const char* term) : m_lower(term ? term : "") {
    // Lower-casing comes first because the amount check below must judge the same text that
    // Matches later looks for.
    m_lower.MakeLower();
    m_amountPossible = AmountTextCanContain(m_lower.view());
}

bool CInvoiceSearch::Matches(const CZulauf& z) const {
    if (m_lower.IsEmpty()) return true;
    // Cheapest tests first; the amount is matched as written, not lower-cased.
    const std::string_view term = m_lower.view();
    if (ContainsLowered(z.m_nummer.view(), term)) return true;
    if (ContainsLowered(z.m_text.view(), term)) return true;
    if (z.m_firmaId != 0 && ContainsLowered(CFirmenCache::GetName(uint32_t(z.m_firmaId)).view(), term))
        return true;
    if (!m_amountPossible) return false;
    FormatCentsWithCurrencyTo(m_amountText, z.GetBrutto());
    return m_amountText.view().find(term) != std::string_view::npos;
}
