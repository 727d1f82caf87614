// The amounts block of the detail page: rows, values, bold, links, colours and the rows that pay,
// for single- and multi-rate invoices, discounts in and out of their deadline, and overpayment.
#include "views/detailamounts.h"

#include "store/zulauf.h"
#include "views/fieldctrl.h"

#include <gtest/gtest.h>

namespace {

// Checks how FillDetailAmounts turns an invoice into the rows of the amounts block and which rows
// it offers for paying. Each case describes its invoice in short form through Invoice; Fill copies
// that into a CZulauf, and Rows flattens the finished block to strings that are compared as a
// whole. Amounts are whole cents and rates hundredths of a percent, so 11900 is 119,00 EUR and
// 1900 is 19 %. The current day is passed in, which keeps the deadline cases independent of the
// clock.
struct Slots {
    // With 0 the filled slot holds one gross amount: 11900 shows 100,00 net. Otherwise the slots
    // hold net amounts, one for each rate: 10000 and 20000 give 107,00 + 238,00 = 345,00 gross.
    int multi;
    int a0, a1, a2;
};

struct InvoiceSpec {
    Slots s;
    std::vector<int> payments;
    int skonto = 0;
    CDate bis;
};

InvoiceSpec Invoice(Slots s, std::vector<int> payments = {}, int skonto = 0, CDate bis = CDate()) {
    return {s, std::move(payments), skonto, bis};
}

void Fill(CZulauf& z, const InvoiceSpec& spec) {
    const Slots& s = spec.s;
    z.m_mehrereSaetze = s.multi;
    z.m_betrag[0] = s.a0;
    z.m_betrag[1] = s.a1;
    z.m_betrag[2] = s.a2;
    // Slot 1 is the 7 % rate and slot 2 the 19 % rate; slot 0 is given no rate here.
    z.m_mwstSatz[1] = 700;
    z.m_mwstSatz[2] = 1900;
    z.m_skonto = spec.skonto;
    z.m_skontoBis = spec.bis;
    // Payments carry an amount but no date, so whether a discount was taken can only follow from
    // the sum paid.
    for (int amount : spec.payments) {
        CZahlung p;
        p.m_betrag = amount;
        z.m_zahlungen.Add(p);
    }
}

CDate Day(int d, int m, int y) {
    CDate date;
    date.Set(d, m, y);
    return date;
}

// "label=value" per row, with "*" for bold, "_" for a link and the colour when not black.
std::vector<std::string> Rows(const CFieldCtrl& block) {
    std::vector<std::string> out;
    for (int i = 0; i < block.m_count; ++i) {
        const CFieldCtrl::Row& r = block.m_rows[i];
        std::string line = r.label.GetString();
        // A separator has no value and so appears as its bare label, "<line>".
        if (!r.value.IsEmpty()) line += "=" + std::string(r.value.GetString());
        if (r.bold) line += "*";
        if (r.link) line += "_";
        if (r.valueColor == RGB(220, 0, 0)) line += " red";
        if (r.valueColor == RGB(0, 140, 0)) line += " green";
        if (r.valueColor == RGB(0, 160, 40)) line += " credit";
        out.push_back(line);
    }
    return out;
}

TEST(DetailAmounts, RowsOfTheAmountsBlock) {
    const CDate today = Day(15, 12, 2026);
    struct Case {
        const char* name;
        InvoiceSpec invoice;
        std::vector<std::string> rows;
        // Indexes into the rows, counted from 0, with -1 for none. While a discount runs, the
        // total (3) pays in full and the open row (7) pays less the discount; without one the open
        // row pays in full.
        int fullRow, discountRow;
    };
    // 10000 gross at 19 % is 84,03 net and 15,97 tax. A 2 % discount takes off 2,00: before the
    // deadline 98,00 stays open, and a payment of exactly 9800 settles the invoice even after it,
    // while 5000 ends the discount and leaves 50,00. In the last case the payments add up to
    // 4000000000 cents, beyond a signed 32-bit integer.
    const Case cases[] = {
        {"single rate 19 %",
         Invoice({0, 0, 0, 11900}),
         {"Netto=100,00 EUR", "MwSt. 19%=19,00 EUR", "<line>", "Gesamt=119,00 EUR*", "Zahlungen=0,00 EUR",
          "<line>", "Offen=119,00 EUR*_ red"},
         6,
         -1},
        {"single rate 7 % shows the VAT of the slot holding the gross",
         Invoice({0, 0, 10700, 0}),
         {"Netto=100,00 EUR", "MwSt. 7%=7,00 EUR", "<line>", "Gesamt=107,00 EUR*", "Zahlungen=0,00 EUR",
          "<line>", "Offen=107,00 EUR*_ red"},
         6,
         -1},
        {"single rate with a stale amount in slot 0",
         Invoice({0, 500, 0, 11900}),
         {"Netto=100,00 EUR", "MwSt. 19%=19,00 EUR", "<line>", "Gesamt=119,00 EUR*", "Zahlungen=0,00 EUR",
          "<line>", "Offen=119,00 EUR*_ red"},
         6,
         -1},
        {"multi rate",
         Invoice({1, 0, 10000, 20000}),
         {"Netto 7%=100,00 EUR", "Netto 19%=200,00 EUR", "<line>", "Nettosumme=300,00 EUR",
          "MwSt. 7%=7,00 EUR", "MwSt. 19%=38,00 EUR", "<line>", "Gesamt=345,00 EUR*", "Zahlungen=0,00 EUR",
          "<line>", "Offen=345,00 EUR*_ red"},
         10,
         -1},
        {"multi-rate flag with one slot",
         Invoice({1, 0, 0, 10000}, {11900}),
         {"Netto=100,00 EUR", "MwSt. 19%=19,00 EUR", "<line>", "Gesamt=119,00 EUR*", "Zahlungen=119,00 EUR",
          "<line>", "Offen=0,00 EUR* green"},
         -1,
         -1},
        {"discount before its deadline",
         Invoice({0, 0, 0, 10000}, {}, 200, Day(31, 12, 2026)),
         {"Netto=84,03 EUR", "MwSt. 19%=15,97 EUR", "<line>", "Gesamt=100,00 EUR*_", "Zahlungen=0,00 EUR",
          "Skonto 2%=2,00 EUR", "<line>", "Offen=98,00 EUR*_ red"},
         3,
         7},
        {"discount deadline passed",
         Invoice({0, 0, 0, 10000}, {}, 200, Day(14, 12, 2026)),
         {"Netto=84,03 EUR", "MwSt. 19%=15,97 EUR", "<line>", "Gesamt=100,00 EUR*", "Zahlungen=0,00 EUR",
          "<line>", "Offen=100,00 EUR*_ red"},
         6,
         -1},
        {"paid with discount after the deadline",
         Invoice({0, 0, 0, 10000}, {9800}, 200, Day(1, 1, 2026)),
         {"Netto=84,03 EUR", "MwSt. 19%=15,97 EUR", "<line>", "Gesamt=100,00 EUR*_", "Zahlungen=98,00 EUR",
          "Skonto 2%=2,00 EUR", "<line>", "Offen=0,00 EUR* green"},
         3,
         -1},
        {"part payment ends the discount",
         Invoice({0, 0, 0, 10000}, {5000}, 200, Day(31, 12, 2026)),
         {"Netto=84,03 EUR", "MwSt. 19%=15,97 EUR", "<line>", "Gesamt=100,00 EUR*", "Zahlungen=50,00 EUR",
          "<line>", "Offen=50,00 EUR*_ red"},
         6,
         -1},
        {"overpaid",
         Invoice({0, 0, 0, 11900}, {10000, 5000}),
         {"Netto=100,00 EUR", "MwSt. 19%=19,00 EUR", "<line>", "Gesamt=119,00 EUR*", "Zahlungen=150,00 EUR",
          "<line>", "Guthaben=31,00 EUR* credit"},
         -1,
         -1},
        {"payments beyond 32 bits do not wrap",
         Invoice({0, 0, 0, 100}, {2000000000, 2000000000}),
         {"Netto=0,84 EUR", "MwSt. 19%=0,16 EUR", "<line>", "Gesamt=1,00 EUR*", "Zahlungen=40000000,00 EUR",
          "<line>", "Guthaben=39999999,00 EUR* credit"},
         -1,
         -1},
    };
    for (const Case& c : cases) {
        CFieldCtrl block;
        // Leftovers of an earlier invoice must not survive the rebuild.
        for (auto& row : block.m_rows) {
            row.bold = 1;
            row.link = 1;
            row.valueColor = RGB(1, 2, 3);
        }
        CZulauf z;
        Fill(z, c.invoice);
        const DetailAmountRows pay = FillDetailAmounts(block, z, today);
        EXPECT_EQ(Rows(block), c.rows) << c.name;
        EXPECT_EQ(pay.fullRow, c.fullRow) << c.name;
        EXPECT_EQ(pay.discountRow, c.discountRow) << c.name;
        // The row just past the last one must have lost the link set above; Rows stops at m_count
        // and would not show it.
        EXPECT_EQ(block.m_rows[block.m_count].link, 0) << c.name;
    }
}

} // namespace
