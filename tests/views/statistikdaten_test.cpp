// The statistics over a real record store: month sums of invoices and payments, the group and
// company pies with their ten largest slices and "Sonstige", and the top-ten selection against
// the plain selection sort it stands in for.
#include "views/pietable.h"
#include "views/statistikdaten.h"

#include "store/firma.h"
#include "store/zulauf.h"
#include "tests/store/invoicefixture.h"

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

// The selection sort the top-ten selection replaces: every later pair that ranks before is
// swapped into place p, for every p. Sums rank by (sums above 0, below 0, 0; then the larger
// amount).
std::vector<std::pair<int64_t, int64_t>> SelectionSorted(std::vector<std::pair<int64_t, int64_t>> v) {
    // Pairs compare by class first and then by negated magnitude, so among negative sums -500
    // stands before -100.
    auto rank = [](int64_t sum) { return std::pair{sum > 0 ? 0 : sum < 0 ? 1 : 2, -std::abs(sum)}; };
    // The order of ties depends on these swaps, because the sort is not stable: sums 1, 1, 2 with
    // keys A, B, C become C, B, A. SelectTop must give the same order, so this loop cannot be
    // exchanged for std::sort. Writing p + 1 keeps an empty vector from wrapping the unsigned
    // size.
    for (size_t p = 0; p + 1 < v.size(); ++p)
        for (size_t q = p + 1; q < v.size(); ++q)
            if (rank(v[q].second) < rank(v[p].second)) std::swap(v[p], v[q]);
    return v;
}

TEST(PieTable, TheTopTenAreThoseOfTheFullSelectionSortTiesIncluded) {
    // The fixed seed repeats the same rounds on each run, so a reported round number can be
    // followed up.
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + int(rng() % 60);
        CPieTable table;
        std::vector<std::pair<int64_t, int64_t>> pairs;
        for (int i = 0; i < n; ++i) {
            // The sums run from -2 to 4. With up to 60 entries many must be equal, which puts the
            // tie order to the test.
            const int64_t sum = int64_t(rng() % 7) - 2; // many ties and some negative sums
            table.Add(i * 3, sum);
            pairs.emplace_back(i * 3, sum);
        }
        const auto expected = SelectionSorted(pairs);
        table.SelectTop(10);
        int64_t rest = 0;
        for (int i = 0; i < n; ++i) {
            // Rounds with ten entries or fewer leave the rest at 0, and RestSum must then return 0
            // too.
            if (i < 10) {
                EXPECT_EQ(table.GetAt(i).key, expected[size_t(i)].first)
                    << "round " << round << " place " << i;
                EXPECT_EQ(table.GetAt(i).sum, expected[size_t(i)].second);
            } else {
                rest += expected[size_t(i)].second;
            }
        }
        EXPECT_EQ(table.RestSum(10), rest);
    }
}

TEST(PieTable, AddingAfterTheSelectionFindsTheMovedKeys) {
    CPieTable table;
    for (int key : {1, 2, 3}) table.Add(key, key);
    // The selection reorders the entries to keys 3, 2, 1. The next Add must find key 1 at its new
    // place and raise it to 11; a stale position would change another key or append a fourth
    // entry.
    table.SelectTop(10);
    table.Add(1, 10);
    ASSERT_EQ(table.GetCount(), 3);
    table.SelectTop(10);
    EXPECT_EQ(table.GetAt(0).key, 1);
    EXPECT_EQ(table.GetAt(0).sum, 11);
}

class StatistikDatenTest : public InvoiceFolder {
protected:
    uint32_t Company(const char* name) {
        CFirma f;
        f.m_name = name;
        EXPECT_TRUE(GetMainStore().Insert(f, TRUE));
        // The id is read after Insert, which assigns it to the record; invoices refer to the
        // company by it.
        return f.m_id;
    }
    // Stores an invoice with a single gross amount in m_betrag[2]. Rates are in hundredths of a
    // percent, so 1900 is 19 percent. Company 0 means that none is given.
    void Invoice(int day, int month, int year, int gross, int group, uint32_t company = 0,
                 std::vector<std::pair<CDate, int>> payments = {}) {
        CZulauf z;
        z.m_datum.Set(day, month, year);
        z.m_betrag[2] = gross;
        z.m_mwstSatz[1] = 700;
        z.m_mwstSatz[2] = 1900;
        z.m_gruppe = group;
        z.m_firmaId = int32_t(company);
        for (const auto& p : payments) {
            CZahlung pay;
            pay.m_datum = p.first;
            pay.m_betrag = p.second;
            z.m_zahlungen.Add(pay);
        }
        ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    }
    static CDate Date(int d, int m, int y) {
        CDate date;
        date.Set(d, m, y);
        return date;
    }
    static CDateRange Year(int y) {
        CDateRange r;
        r.m_from = Date(1, 1, y);
        r.m_to = Date(31, 12, y);
        return r;
    }
};

TEST_F(StatistikDatenTest, MonthSumsFilterInvoicesByGroupButCountEveryPaymentByItsOwnDate) {
    // The December invoice has one payment dated in January 2025 and one of 700 with an empty
    // date, which turns up in none of the sums checked below.
    Invoice(15, 12, 2024, 11900, 1, 0, {{Date(10, 1, 2025), 5000}, {CDate(), 700}});
    Invoice(3, 1, 2025, 2380, 2, 0, {{Date(20, 2, 2025), 2380}});
    Invoice(4, 1, 2025, 1000, 1);
    // 400 stands for all groups here, so January holds 2380 + 1000 = 3380. With group 1 only the
    // 1000 remains.
    const auto all = CStatistikDaten::SumMonths(2025, 400);
    EXPECT_EQ(all.invoices[0], 3380);
    EXPECT_EQ(all.payments[0], 5000) << "December's invoice was paid in January";
    EXPECT_EQ(all.payments[1], 2380);
    const auto group1 = CStatistikDaten::SumMonths(2025, 1);
    EXPECT_EQ(group1.invoices[0], 1000);
    EXPECT_EQ(group1.payments[0], 5000);
    EXPECT_EQ(group1.payments[1], 2380) << "payments ignore the group filter";
    EXPECT_EQ(CStatistikDaten::SumMonths(2024, 400).payments[0], 0);
}

TEST_F(StatistikDatenTest, NetAndGrossAmountsOfBothInvoiceForms) {
    CZulauf single;
    single.m_mwstSatz[1] = 700;
    single.m_mwstSatz[2] = 1900;
    single.m_betrag[2] = 11900;
    EXPECT_EQ(CStatistikDaten::InvoiceAmount(single, false), 11900);
    // A single-rate invoice stores gross, and net is worked out from it: 11900 / 1.19 = 10000.
    EXPECT_EQ(CStatistikDaten::InvoiceAmount(single, true), 10000);
    CZulauf multi;
    // With several rates the three amounts are net, one for each rate, and gross is the derived
    // value: 500 untaxed, 10000 at 7 percent gives 10700, and 20000 at 19 percent gives 23800.
    multi.m_mehrereSaetze = 1;
    multi.m_mwstSatz[1] = 700;
    multi.m_mwstSatz[2] = 1900;
    multi.m_betrag[0] = 500;
    multi.m_betrag[1] = 10000;
    multi.m_betrag[2] = 20000;
    EXPECT_EQ(CStatistikDaten::InvoiceAmount(multi, true), 30500);
    EXPECT_EQ(CStatistikDaten::InvoiceAmount(multi, false), 500 + 10700 + 23800);
    // Each amount still fits into 32 bits; only adding them goes beyond, so the addition itself
    // must be done in 64 bits.
    multi.m_betrag[1] = multi.m_betrag[2] = 2000000000; // the sum leaves the int32 range
    EXPECT_EQ(CStatistikDaten::InvoiceAmount(multi, true), 4000000500LL);
}

TEST_F(StatistikDatenTest, GroupPieShowsTenSlicesAndTheRestWithoutAGroupUnderOhneAngabe) {
    // Twelve groups and the invoices without a group make 13 entries. The first place goes to
    // 50000 under key 400, the next nine to groups 11 down to 3, and 0, 1 and 2 are left for the
    // rest.
    for (int g = 0; g < 12; ++g) Invoice(5, 3, 2025, (g + 1) * 1000, g);
    Invoice(6, 3, 2025, 50000, -1); // no group: "Ohne Angabe"
    Invoice(6, 3, 2024, 99999, 3);  // outside the period
    CPieTable table;
    CStatistikDaten::SumGroups(table, Year(2025), false);
    const auto slices = CStatistikDaten::Slices(table, [](int64_t key) {
        CString label;
        label.Format("G%d", int(key));
        return label;
    });
    ASSERT_EQ(slices.size(), 11u);
    EXPECT_EQ(slices[0].data, 400u);
    EXPECT_EQ(slices[0].value, 50000);
    EXPECT_EQ(slices[1].data, 11u);
    EXPECT_EQ(slices[9].data, 3u);
    EXPECT_EQ(slices[10].label, "Sonstige");
    EXPECT_EQ(slices[10].value, 1000 + 2000 + 3000) << "groups 0, 1 and 2";
    EXPECT_EQ(slices[10].data, CStatistikDaten::kNoSliceData);
}

TEST_F(StatistikDatenTest, TenGroupsGiveNoRestAndANegativeSumTakesNoPlace) {
    for (int g = 0; g < 10; ++g) Invoice(5, 3, 2025, 1000 + g, g);
    // Eleven entries for ten places: negative sums rank behind positive ones, so group 10 falls
    // into the rest despite its larger magnitude.
    Invoice(7, 3, 2025, -5000, 10);
    CPieTable table;
    CStatistikDaten::SumGroups(table, Year(2025), false);
    const auto slices = CStatistikDaten::Slices(table, [](int64_t) { return CString(); });
    ASSERT_EQ(slices.size(), 11u) << "ten groups and the negative rest";
    for (int i = 0; i < 10; ++i) EXPECT_GT(slices[size_t(i)].value, 0);
    EXPECT_EQ(slices[10].value, -5000);
}

TEST_F(StatistikDatenTest, CompanyPieNamesCompaniesAndOhneAngabeAndSkipsIdleOnes) {
    const uint32_t a = Company("Alpha GmbH"), b = Company("Beta KG");
    Company("Ohne Rechnungen");
    Invoice(1, 5, 2025, 3000, 1, a);
    Invoice(2, 5, 2025, 2000, 2, b);
    Invoice(3, 5, 2025, 1000, 1, 0);
    CPieTable table;
    std::vector<std::pair<uint32_t, CString>> names;
    CStatistikDaten::SumFirms(table, names, Year(2025), 400, false);
    // The name list holds all three companies, the idle one too, and the entry for no company at
    // the end. The idle one is missing only from the slices.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names.back().second, "Ohne Angabe");
    const auto slices = CStatistikDaten::Slices(table, [&](int64_t key) {
        for (const auto& n : names)
            if (n.first == uint32_t(key)) return n.second;
        return CString();
    });
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].label, "Alpha GmbH");
    EXPECT_EQ(slices[1].label, "Beta KG");
    EXPECT_EQ(slices[2].label, "Ohne Angabe");
    EXPECT_EQ(slices[2].data, 0u);

    // The same table and name list are filled a second time. Alpha must come out at 3000 again and
    // not at 6000, so SumFirms has to start from an empty table.
    CStatistikDaten::SumFirms(table, names, Year(2025), 1, false);
    const auto group1 = CStatistikDaten::Slices(table, [](int64_t) { return CString(); });
    ASSERT_EQ(group1.size(), 2u);
    EXPECT_EQ(group1[0].value, 3000);
    EXPECT_EQ(group1[1].value, 1000);
}

// A company whose only invoice in the period is a credit note stands in the pie under its own
// name, after the companies with invoices, however many companies have nothing in the period.
TEST_F(StatistikDatenTest, ACreditNoteStandsUnderItsCompanyNotInTheRest) {
    const uint32_t a = Company("Alpha GmbH"), b = Company("Beta KG");
    for (int i = 0; i < 12; ++i) Company("Ohne Rechnungen");
    // Created behind fourteen other companies, so its place among the slices must come from the
    // ranking and not from the order of creation. A sum of 0 ranks behind a negative one, which
    // leaves -500 third, and the idle companies add neither a slice nor a rest.
    const uint32_t c = Company("Gamma AG");
    Invoice(1, 5, 2025, 3000, 1, a);
    Invoice(2, 5, 2025, 2000, 2, b);
    Invoice(3, 5, 2025, -500, 1, c);
    CPieTable table;
    std::vector<std::pair<uint32_t, CString>> names;
    CStatistikDaten::SumFirms(table, names, Year(2025), 400, false);
    const auto slices = CStatistikDaten::Slices(table, [](int64_t) { return CString(); });
    ASSERT_EQ(slices.size(), 3u) << "no rest";
    EXPECT_EQ(slices[0].data, a);
    EXPECT_EQ(slices[1].data, b);
    EXPECT_EQ(slices[2].data, c);
    EXPECT_EQ(slices[2].value, -500);
}

} // namespace
