// The sums per invoice group and VAT rate over a real record store: pairs, nets of both
// invoice forms, the rate filter and the rates it offers.
#include "views/kontensummen.h"

#include "store/zulauf.h"
#include "tests/store/invoicefixture.h"

#include <vector>

namespace {

// Writes invoices with chosen groups, rates and amounts to the store and checks the rows
// CKontenSummen adds up from them. A test calls Invoice for each record, then Rows, which fills
// the shared sums for March 2025. GetRates reads that same fill, so it comes after Rows.
class KontenSummenTest : public InvoiceFolder {
protected:
    // Each slot is a pair of rate and amount; rate -1 keeps the slot's default. Amounts are gross
    // for a plain invoice and net when multi is set.
    void Invoice(int group, std::vector<std::pair<int, int>> slots, bool multi = false, int month = 3) {
        CZulauf z;
        z.m_datum.Set(10, month, 2025);
        z.m_gruppe = group;
        z.m_mehrereSaetze = multi ? 1 : 0;
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        for (size_t s = 0; s < slots.size() && s < 3; ++s) {
            if (slots[s].first >= 0) z.m_mwstSatz[s] = slots[s].first;
            z.m_betrag[s] = slots[s].second;
        }
        // A failed assertion leaves only this helper; the test itself runs on.
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    }
    std::vector<CKontenSummen::Row> Rows(int filter = CKontenSummen::kAllRates) {
        CDateRange march;
        march.m_from.Set(1, 3, 2025);
        march.m_to.Set(31, 3, 2025);
        // Each Fill starts afresh, so a test can call Rows repeatedly with other filters.
        sums.Fill(march, filter);
        return sums.GetRows();
    }
    CKontenSummen sums;
};

TEST_F(KontenSummenTest, TwoGrossInvoicesOfAGroupAtOneRateMakeOneRow) {
    Invoice(2, {{-1, 0}, {-1, 0}, {-1, 11900}});
    Invoice(2, {{-1, 0}, {-1, 0}, {-1, 11900}});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].group, 2);
    EXPECT_EQ(rows[0].rate, 1900);
    // 11900 gross at 19 % is 10000 net, twice.
    EXPECT_EQ(rows[0].net, 20000);
    EXPECT_EQ(rows[0].gross, 23800);
}

TEST_F(KontenSummenTest, AMultiRateInvoiceGivesARowPerRateAndTheFilterKeepsOne) {
    Invoice(1, {{-1, 0}, {-1, 10000}, {-1, 20000}}, true);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rate, 700);
    // 10000 net plus 7 %.
    EXPECT_EQ(rows[0].gross, 10700);
    EXPECT_EQ(rows[1].rate, 1900);
    EXPECT_EQ(rows[1].net, 20000);
    EXPECT_EQ(rows[1].gross, 23800);
    rows = Rows(700);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rate, 700);
}

TEST_F(KontenSummenTest, RatesOnOfferAndInvoicesWithoutAGroup) {
    Invoice(0, {{-1, 0}, {-1, 0}, {1600, 0}});             // a 16 % slot without an amount still offers 16 %
    Invoice(-1, {{-1, 5000}, {-1, 0}, {-1, 0}});           // no group: counted in no row
    Invoice(3, {{-1, 4200}, {-1, 0}, {-1, 0}});            // rate 0
    Invoice(3, {{-1, 0}, {-1, 0}, {-1, 11900}}, false, 5); // outside the period
    // No invoice has 10 %, so no row passes.
    const auto rows = Rows(1000);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(sums.GetRates(), (std::vector<int>{0, 700, 1000, 1600, 1900}))
        << "the filter rate stays offered";
    const auto all = Rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].group, 3);
    EXPECT_EQ(all[0].rate, 0);
    EXPECT_EQ(all[0].net, all[0].gross);
}

TEST_F(KontenSummenTest, SumsLeaveTheInt32RangeWithoutWrapping) {
    // Each amount fits 32 bits; the sum of 6000000000 does not.
    for (int i = 0; i < 3; ++i) Invoice(4, {{-1, 0}, {-1, 0}, {-1, 2000000000}});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gross, 6000000000LL);
}

} // namespace
