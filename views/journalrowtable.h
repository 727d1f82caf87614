// JournalRowTable: the invoice journal's rows (one per invoice and VAT slot that holds an
// amount) behind its owner-data list: the journal's columns over the compact invoice rows.
// Invariants:
// 1. A row's texts are exactly CJournalDlg::RowTexts of its invoice and slot, its image the
//    group's symbol.
// 2. Rate, net, VAT and gross (ids 7 to 10) are the slot's amounts; they sort and sum as numbers.
#pragma once

#include "views/invoicerowtable.h"

class JournalRowTable : public InvoiceRowTable {
public:
    explicit JournalRowTable(CNewListCtrl4& list);

protected:
    int MakeTexts(const CZulauf& invoice, int slot, CStringArray& byId) override;
    bool ListAmount(const CZulauf& invoice, int slot, int id, int& cents) const override;
    uint32_t ListAmounts(const CZulauf& invoice, int slot, uint32_t wanted,
                         int (&cents)[kAmountIds]) const override;
    bool IsAmountId(int id) const override { return id >= 7 && id <= 10; }
};
