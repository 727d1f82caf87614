// The amounts block of the invoice detail page: net, VAT and gross of the invoice's slots, its
// payments, the discount while it applies, and what is open or overpaid. Invariants:
// 1. A row pays only when its value is a link: the "Gesamt" row pays in full while the discount
//    applies, the "Offen" row pays (with the discount while it applies) while something is open.
// 2. The VAT of a single-rate invoice is that of the slot that holds its gross, the slot its net
//    is converted from, so net + VAT is the gross.
// 3. Paid and open sums are 64-bit and never wrap.
#pragma once

#include "core/date.h"

class CFieldCtrl;
class CZulauf;

struct DetailAmountRows {
    int fullRow = -1;     // pays in full
    int discountRow = -1; // pays with discount
};

// Whether the discount applies on `today`: paid exactly with it, or nothing paid and the
// deadline (a day past the month's end counts as its last day) today or later.
bool DetailDiscountApplies(const CZulauf& invoice, const CDate& today);

// Rebuilds the rows of `block` from row 0 for `invoice` and says which rows pay.
DetailAmountRows FillDetailAmounts(CFieldCtrl& block, const CZulauf& invoice, const CDate& today);
