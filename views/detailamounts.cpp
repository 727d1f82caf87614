/*
 * Turns one invoice into the label and value rows of an amounts block and reports which rows start
 * a payment. FillDetailAmounts first resets the row styles, then writes net and VAT rows in a
 * multi-rate or single-rate layout, and after them the total, the payments, the discount if it
 * applies and the open or overpaid sum. RowWriter hands out row numbers in writing order, so the
 * numbers returned are valid only for that fill. Amounts are in cents.
 */
#include "views/detailamounts.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "store/recordhelpers.h"
#include "store/zulauf.h"
#include "views/fieldctrl.h"

namespace {

constexpr UINT kOpenText = 193;
constexpr UINT kCreditText = 194;
const COLORREF kCreditColor = RGB(0, 160, 40);
const COLORREF kSettledColor = RGB(0, 140, 0);
const COLORREF kOpenColor = RGB(220, 0, 0);

// Appends rows from 0 on and returns the number of each. When the block is full, Add writes
// nothing and returns the last row, so a caller that styles the returned row stays inside the
// array. The longest fill takes 13 rows: 8 for three rates and 5 from the total down.
class RowWriter {
public:
    explicit RowWriter(CFieldCtrl& block) : m_block(block) {}
    int Add(const CString& label, int64_t cents) { return Add(label, FormatCentsWithCurrency64(cents)); }
    int Add(const CString& label, const CString& value = CString()) {
        if (m_next >= CFieldCtrl::kMaxRows) return CFieldCtrl::kMaxRows - 1;
        m_block.m_rows[m_next].label = label;
        m_block.m_rows[m_next].value = value;
        return m_next++;
    }
    int Count() const { return m_next; }
    CFieldCtrl::Row& operator[](int row) { return m_block.m_rows[row]; }

private:
    CFieldCtrl& m_block;
    int m_next = 0;
};

// The row labels (string table, translated; the German text stands in without the entry).
constexpr UINT kNetText = 29603, kNetSumText = 29604, kVatText = 29605, kTotalText = 29606,
               kPaymentsText = 29607, kDiscountText = 29608;

CString WithRate(const CString& label, int rate) {
    CString text;
    text.Format("%s %s", label.GetString(), FormatProzent(rate).GetString());
    return text;
}

// Slot 0 counts as the zero-rate slot whatever m_mwstSatz holds for it, which is also why the VAT
// loop of the multi-rate layout starts at slot 1.
int Rate(const CZulauf& z, int slot) {
    return slot == 0 ? 0 : z.m_mwstSatz[slot];
}

void AddMultiRateRows(RowWriter& rows, const CZulauf& z) {
    int nets = 0;
    for (int k = 0; k < 3; ++k)
        if (z.m_betrag[k] != 0) {
            rows.Add(WithRate(FormatTextOr(kNetText, "Netto"), Rate(z, k)), z.GetNetto(k));
            ++nets;
        }
    if (nets >= 2) {
        rows.Add("<line>");
        // The first operand is widened before the additions, so both run in 64 bits.
        rows.Add(FormatTextOr(kNetSumText, "Nettosumme"),
                 int64_t(z.m_betrag[0]) + z.m_betrag[1] + z.m_betrag[2]);
    }
    bool vat = false;
    for (int k = 1; k < 3; ++k)
        if (z.m_betrag[k] != 0) {
            rows.Add(WithRate(FormatTextOr(kVatText, "MwSt."), Rate(z, k)), z.GetMwstOfSlot(k));
            vat = true;
        }
    if (vat) rows.Add("<line>");
}

void AddSingleRateRows(RowWriter& rows, const CZulauf& z) {
    // With the multi-rate flag set, at most one slot is non-zero here, so the search order does
    // not matter; if all are zero, slot 2 supplies the rate. Without the flag several slots may be
    // filled: the highest non-zero one wins, and slot 0 is the fallback.
    int k = 2;
    if (z.m_mehrereSaetze) {
        k = z.m_betrag[0] != 0 ? 0 : z.m_betrag[1] != 0 ? 1 : 2;
    } else {
        k = z.m_betrag[2] != 0 ? 2 : z.m_betrag[1] != 0 ? 1 : 0;
    }
    rows.Add(FormatTextOr(kNetText, "Netto"), z.GetNetto(3));
    rows.Add(WithRate(FormatTextOr(kVatText, "MwSt."), Rate(z, k)), z.GetMwstOfSlot(k));
    rows.Add("<line>");
}

} // namespace

// An invoice already paid with the discount keeps it after the deadline. Otherwise a single part
// payment is enough to end it, because the payment total must still be 0.
bool DetailDiscountApplies(const CZulauf& z, const CDate& today) {
    if (z.m_skonto <= 0) return false;
    if (z.IsPaidWithSkonto()) return true;
    return z.m_zahlungen.GetTotal() == 0 && z.GetSkontoBis().IsSet() &&
           z.GetSkontoBis().Normalized().IsGreaterOrEqual(today);
}

DetailAmountRows FillDetailAmounts(CFieldCtrl& block, const CZulauf& z, const CDate& today) {
    // The block is reused from invoice to invoice and row positions shift with the layout, so a
    // link or colour from the previous fill must not survive on a row that now means something
    // else.
    for (CFieldCtrl::Row& row : block.m_rows) {
        row.bold = 0;
        row.link = 0;
        row.valueColor = RGB(0, 0, 0);
    }
    DetailAmountRows result;
    RowWriter rows(block);
    int nonZero = 0;
    for (int k = 0; k < 3; ++k) nonZero += z.m_betrag[k] != 0 ? 1 : 0;
    if (z.m_mehrereSaetze && nonZero >= 2)
        AddMultiRateRows(rows, z);
    else
        AddSingleRateRows(rows, z);

    const int64_t gross = z.GetBrutto();
    const int64_t paid = z.m_zahlungen.GetTotal();
    const bool discount = DetailDiscountApplies(z, today);
    // Staying at 0 while no discount applies lets the open sum below use one formula for both
    // cases.
    const int64_t discountAmount = discount ? z.GetSkontoBetrag() : 0;
    const int total = rows.Add(FormatTextOr(kTotalText, "Gesamt"), gross);
    rows[total].bold = 1;
    if (discount) {
        rows[total].link = 1;
        result.fullRow = total;
    }
    rows.Add(FormatTextOr(kPaymentsText, "Zahlungen"), paid);
    if (discount) rows.Add(WithRate(FormatTextOr(kDiscountText, "Skonto"), z.m_skonto), discountAmount);
    rows.Add("<line>");

    // With gross 11900, nothing paid and a discount of 238, 11662 is open. With 12000 paid and no
    // discount the result is -100, shown as a positive credit of 100.
    const int64_t open = gross - paid - discountAmount;
    CString label;
    if (open < 0) {
        LoadText(label, kCreditText);
        const int row = rows.Add(label, -open);
        rows[row].bold = 1;
        rows[row].valueColor = kCreditColor;
    } else {
        LoadText(label, kOpenText);
        const int row = rows.Add(label, open);
        rows[row].bold = 1;
        rows[row].valueColor = open == 0 ? kSettledColor : kOpenColor;
        if (open > 0) {
            rows[row].link = 1;
            (discount ? result.discountRow : result.fullRow) = row;
        }
    }
    // Rows left over from a longer earlier fill lie beyond this count.
    block.m_count = rows.Count();
    block.RequestLayout();
    return result;
}
