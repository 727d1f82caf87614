// Matching bank transactions to the open-invoice table: the table's figures, the candidates by
// amount and discount, the narrowing by invoice number, paid against unpaid invoices, and the
// recognition texts; the indexed matching must agree with the scan over the whole table.
#include "bankingfixture.h"

#include "intake/banking/openinvoicetable.h"
#include "store/zulauf.h"
#include "tests/core/testclock.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Invoice values for the test tables. A rate of 200 takes 2 % off: 11900 less 238 leaves 11662.
struct Inv {
    uint32_t id;
    int gross;
    int skonto; // rate in 1/100 %
    int paid;   // sum of one payment, 0 = none
    const char* number;
    int date = 20261201; // yyyymmdd
};

// Builds the invoice in memory only; storing it is left to the caller. A payment takes the
// invoice's own date, so one date places both before or after the reference date.
std::unique_ptr<CZulauf> MakeInvoice(const Inv& i) {
    auto z = std::make_unique<CZulauf>();
    z->m_id = i.id;
    z->m_betrag[2] = i.gross;
    z->m_mwstSatz[1] = 700, z->m_mwstSatz[2] = 1900;
    z->m_skonto = i.skonto;
    z->m_nummer = i.number;
    z->m_datum = CDate(i.date);
    z->m_firmaId = 500;
    if (i.paid) {
        CZahlung p;
        p.m_betrag = i.paid;
        p.m_datum = CDate(i.date);
        z->m_zahlungen.Add(p);
    }
    return z;
}

std::vector<DWORD> Ids(const CMyDWordArray& a) {
    return std::vector<DWORD>(a.begin(), a.end());
}

} // namespace

// The table's arrays run in parallel. Invoice 4 is left out, so the fourth row belongs to invoice
// 5 and a row number is no invoice id.
TEST_F(BankingFolder, TableFigures) {
    CFirmenCache::AddCompany(500, "Muster GmbH", 1);
    OpenInvoiceTable table;
    // The first day of the month three months back: 13 December gives 1 September, and 10 February
    // runs over the turn of the year to 1 November.
    const CDate reference = OpenInvoiceTable::ReferenceDate(CDate(20261213));
    EXPECT_TRUE(reference.IsEqual(CDate(20260901)));
    EXPECT_TRUE(OpenInvoiceTable::ReferenceDate(CDate(20260210)).IsEqual(CDate(20251101)));

    const Inv invoices[] = {
        {1, 11900, 200, 0, "RE 1"},              // open 11900, with discount 11662
        {2, 11900, 200, 5000, "RE 2"},           // part paid: 6900, no discount any more
        {3, 10000, 0, 10000, "RE 3", 20260901},  // paid, recent: in the table with its gross
        {4, 10000, 0, 10000, "RE 4", 20260831},  // paid, older: not taken
        {5, 10000, 300, 9700, "RE 5", 20261001}, // paid with discount
    };
    for (const Inv& i : invoices) table.Add(*MakeInvoice(i), reference);
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3, 5}), Ids(table.InvoiceIds));
    // A part payment lowers the open amount (11900 - 5000 = 6900), but a paid invoice keeps its
    // gross instead of 0, so that a second transfer of that amount still finds it. Invoice 5 is
    // paid with 9700, as 3 % of 10000 come off.
    EXPECT_EQ((std::vector<DWORD>{11900, 6900, 10000, 10000}), Ids(table.OpenAmounts));
    // 0 means no discount amount to match: only invoice 1 has both a rate and no payment yet.
    EXPECT_EQ((std::vector<DWORD>{11662, 0, 0, 0}), Ids(table.SkontoOpenAmounts));
    EXPECT_EQ((std::vector<DWORD>{3, 5}), Ids(table.PaidInvoiceIds));
    EXPECT_STREQ("re1", table.NormalisedNumbers[0]);
    CString text;
    ASSERT_TRUE(table.GetInvoiceText(2, text));
    EXPECT_STREQ("Muster GmbH RE 2", text);
}

// Numbers and purpose are folded alike before they are compared, without blanks, hyphens, slashes
// or line breaks: RE-2026/0815 and RE 2026-0815 both become re20260815. Among several number hits
// an unpaid invoice pushes out the paid ones: "X1 und X12" names both x1 and x12, and only the
// open X-1/2 stays. If all hits are paid, they all stay.
TEST_F(BankingFolder, MatchingCases) {
    CFirmenCache::AddCompany(500, "Muster GmbH", 1);
    struct Case {
        const char* name;
        std::vector<Inv> invoices;
        // Negative is money going out, and only that can settle an invoice here: +11900 finds
        // nothing although the figure fits, and 0 finds nothing even with an invoice of 0.
        int amount;
        const char* purpose;
        std::vector<DWORD> expected;
        // This is markup, so an opening angle bracket or an ampersand from the invoice number must
        // arrive escaped. Red marks a single paid invoice; several hits share one green text even
        // when all are paid.
        const char* recognition;
    } cases[] = {
        {"gross", {{1, 11900, 200, 0, "RE 1"}}, -11900, "", {1}, "<green>Muster GmbH RE 1"},
        {"discount", {{1, 11900, 200, 0, "RE 1"}}, -11662, "", {1}, "<green>Muster GmbH RE 1"},
        {"part paid", {{1, 11900, 200, 5000, "RE 1"}}, -6900, "", {1}, "<green>Muster GmbH RE 1"},
        {"no discount after a payment", {{1, 11900, 200, 5000, "RE 1"}}, -11662, "", {}, ""},
        {"no match", {{1, 11900, 0, 0, "RE 1"}}, -11800, "", {}, ""},
        {"credit", {{1, 11900, 0, 0, "RE 1"}}, 11900, "", {}, ""},
        {"zero amount", {{1, 0, 0, 0, "RE 1"}, {2, 100, 0, 0, "RE 2"}}, 0, "", {}, ""},
        {"paid is red",
         {{3, 10000, 0, 10000, "RE 3", 20260901}},
         -10000,
         "",
         {3},
         "<red>Bereits bezahlt: RE 3 (Muster GmbH)"},
        {"number decides",
         {{1, 5000, 0, 0, "RE 2026-0815"}, {2, 5000, 0, 0, "RE 2026-0816"}},
         -5000,
         "Rechnung RE-2026/0815 vom 3.12.",
         {1},
         "<green>Muster GmbH RE 2026-0815"},
        {"number with line break",
         {{1, 5000, 0, 0, "RE 2026-0815"}, {2, 5000, 0, 0, "RE 2026-0816"}},
         -5000,
         "Rechnung RE-2026/\r\n0816",
         {2},
         "<green>Muster GmbH RE 2026-0816"},
        {"several",
         {{1, 5000, 0, 0, "A1"}, {2, 5000, 0, 0, "B2"}},
         -5000,
         "Miete",
         {1, 2},
         "<green>mehrere Rechnungen"},
        {"unpaid over paid",
         {{1, 5000, 0, 5000, "X-1", 20261110}, {2, 5000, 0, 0, "X-1/2"}},
         -5000,
         "X1 und X12",
         {2},
         "<green>Muster GmbH X-1/2"},
        {"both paid stay",
         {{1, 5000, 0, 5000, "X-1", 20261110}, {2, 5000, 0, 5000, "X-1/2", 20261110}},
         -5000,
         "X1 X12",
         {1, 2},
         "<green>mehrere Rechnungen"},
        {"one paid hit",
         {{1, 5000, 0, 5000, "X-1", 20261110}, {2, 5000, 0, 0, "Y-2"}},
         -5000,
         "X1",
         {1},
         "<red>Bereits bezahlt: X-1 (Muster GmbH)"},
        {"empty number never hits",
         {{1, 5000, 0, 0, ""}, {2, 5000, 0, 0, "RE9"}},
         -5000,
         "RE9",
         {2},
         "<green>Muster GmbH RE9"},
        {"paid without a number",
         {{1, 5000, 0, 5000, "", 20261110}},
         -5000,
         "",
         {1},
         "<red>Bereits bezahlt: \x96 (Muster GmbH)"},
        {"outside text escaped",
         {{1, 5000, 0, 0, "<b>R&1"}},
         -5000,
         "",
         {1},
         "<green>Muster GmbH &lt;b>R&amp;1"},
        {"amount or discount",
         {{1, 11900, 200, 0, "A"}, {2, 11662, 0, 0, "B"}},
         -11662,
         "",
         {1, 2},
         "<green>mehrere Rechnungen"},
    };
    const CDate reference = OpenInvoiceTable::ReferenceDate(CDate(20261213));
    for (const Case& c : cases) {
        OpenInvoiceTable table;
        for (const Inv& i : c.invoices) table.Add(*MakeInvoice(i), reference);
        CMyDWordArray fast, scan;
        EXPECT_EQ(int(c.expected.size()), table.FindMatchingInvoices(c.amount, c.purpose, fast)) << c.name;
        EXPECT_EQ(c.expected, Ids(fast)) << c.name;
        // The scan works without the index, so a difference here points to the index and not to
        // the matching rules.
        table.FindMatchingInvoicesByScan(c.amount, c.purpose, scan);
        EXPECT_EQ(c.expected, Ids(scan)) << c.name;
        EXPECT_STREQ(c.recognition, table.GetRecognitionText(fast)) << c.name;
    }
}

// The narrowing finds a number wherever the folded purpose holds it, whatever its length and
// place: at the start, at the end, as the whole text, across dropped characters, or shorter
// than four characters.
TEST_F(BankingFolder, NumberFoundWhereverThePurposeHoldsIt) {
    // Folded, these run from one character (7) to ten (re20260815). All eight invoices have the
    // same amount, so the purpose alone decides.
    const char* numbers[] = {"7", "A1", "RE9", "0815", "X-1/2", "RE 2026-0815", "re2026/0816", "12345678"};
    // Several numbers may hit at once: RE-2026/0815 holds 0815 and re20260815, so ids 4 and 6 are
    // due. 1234567 gives only id 1, the 7, because the whole number must be in the text.
    const char* purposes[] = {"",
                              "7",
                              "re9",
                              "0815",
                              "X12",
                              "Rechnung RE-2026/0815 vom 3.12.",
                              "RE 2026-\r\n0816 und 4711",
                              "Kunde 12345678",
                              "1234567",
                              "a 1, r e 9",
                              "Miete Dezember"};
    const CDate reference = OpenInvoiceTable::ReferenceDate(CDate(20261213));
    OpenInvoiceTable table;
    for (uint32_t i = 0; i < std::size(numbers); ++i)
        table.Add(*MakeInvoice({i + 1, 5000, 0, 0, numbers[i]}), reference);
    for (const char* purpose : purposes) {
        // A plain substring search gives the expected ids. It uses the table's own folding, so
        // this test checks the lookup and not the folding.
        const std::string text = OpenInvoiceTable::NormalisePurpose(purpose).str();
        std::vector<DWORD> expected, all;
        for (uint32_t i = 0; i < std::size(numbers); ++i) {
            all.push_back(i + 1);
            if (text.find(OpenInvoiceTable::NormaliseNumber(numbers[i]).str()) != std::string::npos)
                expected.push_back(i + 1);
        }
        // Without a number hit nothing is narrowed, and every candidate of the amount stays.
        if (expected.empty()) expected = all;
        CMyDWordArray ids;
        table.FindMatchingInvoices(-5000, purpose, ids);
        EXPECT_EQ(expected, Ids(ids)) << purpose;
    }
}

// Follows one invoice from open to paid. UpdateInvoice must change the figures, the paid mark and
// the amount lookup together.
TEST_F(BankingFolder, BookedRecognitionAndUpdates) {
    CFirmenCache::AddCompany(500, "Muster GmbH", 1);
    OpenInvoiceTable table;
    const CDate reference = OpenInvoiceTable::ReferenceDate(CDate(20261213));
    auto z = MakeInvoice({7, 11900, 200, 0, "RE 7"});
    table.Add(*z, reference);
    EXPECT_STREQ("<green>Muster GmbH RE 7", table.GetBookedRecognitionText(7));
    EXPECT_STREQ("", table.GetBookedRecognitionText(8)); // no longer in the table
    EXPECT_STREQ("", table.GetBookedRecognitionText(0));

    // Paid with the discount: the invoice now counts as paid with its full gross.
    CZahlung p;
    p.m_betrag = 11662;
    z->m_zahlungen.Add(p);
    table.UpdateInvoice(*z);
    CMyDWordArray ids, scan;
    // The old discount amount must be gone from the lookup and the gross must take its place; an
    // entry left behind would still match 11662.
    EXPECT_EQ(0, table.FindMatchingInvoices(-11662, "", ids));
    EXPECT_EQ(1, table.FindMatchingInvoices(-11900, "", ids));
    table.FindMatchingInvoicesByScan(-11900, "", scan);
    EXPECT_EQ(Ids(scan), Ids(ids));
    EXPECT_TRUE(table.IsPaidInvoice(7));
    EXPECT_STREQ("<red>Bereits bezahlt: RE 7 (Muster GmbH)", table.GetRecognitionText(ids));
}

// Build without a date takes the day from the clock, here 13 December, so the reference is 1
// September: B, paid on 31 August, falls out and C, paid one day later, stays.
TEST_F(BankingFolder, BuildReadsTheInvoiceStore) {
    FixedClock clock(2026, 12, 13);
    CFirmenCache::AddCompany(500, "Muster GmbH", 1);
    // Id 0 leaves the numbering to the store, which gives A, B and C the ids 1, 2 and 3.
    for (const Inv& i : {Inv{0, 11900, 0, 0, "A"}, Inv{0, 5000, 0, 5000, "B", 20260831},
                         Inv{0, 5000, 0, 5000, "C", 20260901}}) {
        auto z = MakeInvoice(i);
        ASSERT_TRUE(GetMainStore().Insert(*z, TRUE));
    }
    OpenInvoiceTable table;
    table.Build();
    EXPECT_EQ((std::vector<DWORD>{1, 3}), Ids(table.InvoiceIds));
    EXPECT_EQ((std::vector<DWORD>{3}), Ids(table.PaidInvoiceIds));
    // The earlier reference lets B in. Ids 1 and 3 are still listed once, so Build does not add to
    // the old rows.
    table.Build(CDate(20261001)); // built anew: reference 1 July
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3}), Ids(table.InvoiceIds));
}
