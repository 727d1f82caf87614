/*
 * Supplies the journal's list with the texts, group symbol and numeric amounts of one invoice
 * slot; the base table handles the rows and learns from the plan which column ids hold date,
 * number, text and company.
 */
#include "views/journalrowtable.h"

#include "store/zulauf.h"
#include "store/zulaufgruppen.h"
#include "views/journaldlg.h"

namespace {

InvoiceRowTable::Plan JournalPlan() {
    InvoiceRowTable::Plan plan;
    plan.dateId = 0;
    plan.dueId = -1;
    plan.discountUntilId = -1;
    plan.numberId = 1;
    plan.textId = 2;
    plan.companyId = 6;
    return plan;
}

} // namespace

JournalRowTable::JournalRowTable(CNewListCtrl4& list) : InvoiceRowTable(list, JournalPlan()) {}

int JournalRowTable::MakeTexts(const CZulauf& z, int slot, CStringArray& byId) {
    CJournalDlg::RowTexts(z, slot, byId, m_list.GetVisibleIdMask());
    // A group outside 0 to kMax - 1 has no symbol, so -1 is returned in its place.
    return z.m_gruppe >= 0 && z.m_gruppe < CGruppen::kMax ? GetZulaufgruppen().GetSymbol(z.m_gruppe) : -1;
}

bool JournalRowTable::ListAmount(const CZulauf& z, int slot, int id, int& cents) const {
    switch (id) {
    case 7:
        cents = z.m_mwstSatz[slot];
        return true;
    case 8:
        cents = z.GetNetto(slot);
        return true;
    case 9:
        cents = z.GetMwstOfSlot(slot);
        // A VAT amount of 0 counts as not listed, although a net or gross of 0 is.
        return cents != 0;
    case 10:
        cents = z.GetBruttoOfSlot(slot);
        return true;
    default:
        return false;
    }
}

uint32_t JournalRowTable::ListAmounts(const CZulauf& z, int slot, uint32_t wanted,
                                      int (&cents)[kAmountIds]) const {
    uint32_t shown = 0;
    // Each round clears the lowest set bit: 0x480 visits id 7, then id 10, and stops at 0.
    for (uint32_t rest = wanted; rest != 0; rest &= rest - 1) {
        const int id = __builtin_ctz(rest);
        if (id < kAmountIds && ListAmount(z, slot, id, cents[id])) shown |= 1u << id;
    }
    return shown;
}
