// The invoice record: amount rules, stored layouts as golden bytes, list texts, search and the
// paid tests.
#include "invoicefixture.h"
#include "storetest.h"

#include "store/firma.h"
#include "store/invoicesearch.h"
#include "store/recordhelpers.h"
#include "store/zulauf.h"
#include "store/zulaufgruppen.h"

#include <climits>
#include <vector>

namespace {
std::string Text(const char* s) {
    // The closing zero byte is part of the returned string, so a comparison with stored bytes also
    // checks where each text ends.
    return std::string(s) + '\0';
}
std::string Date(int d, int m, int y) {
    // Packs the day into the low byte, the month into the next and the year from bit 16 up:
    // 15.3.2024 becomes 0x07E8030F.
    return Le32(uint32_t(d | m << 8 | y << 16));
}
std::string Bytes(const CVarArchive& ar) {
    // The length comes from the archive, not from a terminator, since stored records contain zero
    // bytes.
    return std::string((const char*)ar.GetData(), size_t(ar.GetUsed()));
}

// Serialize runs in both directions and the archive's constructor argument picks one: 1 here to
// write, 0 in LoadBytes to read. That is why the record can't be const here.
std::string Stored(CVarData& record) {
    CVarArchive ar(1);
    record.Serialize(ar);
    return Bytes(ar);
}

// Reads into the record as the caller prepared it, so a field that is not in the bytes, such as
// m_id, can be set beforehand.
void LoadBytes(CVarData& record, const std::string& bytes) {
    CVarArchive ar(0);
    ar.LoadFrom(bytes.data(), int(bytes.size()));
    record.Serialize(ar);
}
} // namespace

// Rates are hundredths of a percent, so 1900 is 19 %. `expected` is what the plain function
// returns in every row, and what the Try function delivers where `ok` is true. In the refused rows
// it equals the amount, because the plain function then hands its input back.
struct ConversionCase {
    char kind; // g gross from net, n net from gross, s discount
    int amount, rate, expected;
    bool ok;
};

// Results are rounded to the nearest cent, alike for both signs: 3 at 19 % is 3.57 and gives 4,
// and -3 gives -4. A discount rate is held between 0 and 100 %, so 12000 takes the whole 5 cents
// and -5 takes nothing.
TEST(VatRules, ConversionTable) {
    const ConversionCase cases[] = {
        {'g', 1000, 1900, 1190, true},
        {'g', 3, 1900, 4, true},
        {'g', 1, 1900, 1, true},
        {'g', -3, 1900, -4, true},
        {'g', 8403, 1900, 10000, true},
        {'g', 1000, 0, 1000, true},
        {'n', 1190, 1900, 1000, true},
        {'n', 100, 1900, 84, true},
        {'n', -100, 1900, -84, true},
        {'n', 10000, 1900, 8403, true},
        {'n', 119, 700, 111, true},
        {'s', 10000, 200, 200, true},
        {'s', 999, 300, 30, true},
        {'s', -1001, 250, -25, true},
        {'s', 5, 10000, 5, true},
        {'s', 5, 12000, 5, true},
        {'s', 5, 0, 0, true},
        {'s', 5, -5, 0, true},
        // Refused: a rate at or below -100 %, results outside int32.
        {'n', 1000, -10000, 1000, false},
        {'g', 1000, -20000, 1000, false},
        {'g', INT_MAX, 1900, INT_MAX, false},
        {'g', INT_MIN, 1900, INT_MIN, false},
        {'n', INT_MAX, -9999, INT_MAX, false},
    };
    for (const ConversionCase& c : cases) {
        // 12345 is not an expected value of any row, so a Try function that reports success
        // without writing its result is caught.
        int tried = 12345, plain = 0;
        bool ok = false;
        // The comma keeps both calls under the `if`. With a semicolon the second would run for
        // every kind and overwrite `plain`.
        if (c.kind == 'g')
            ok = TryVatGrossFromNet(c.amount, c.rate, tried), plain = VatGrossFromNet(c.amount, c.rate);
        if (c.kind == 'n')
            ok = TryVatNetFromGross(c.amount, c.rate, tried), plain = VatNetFromGross(c.amount, c.rate);
        if (c.kind == 's')
            ok = TrySkontoOfGross(c.amount, c.rate, tried), plain = SkontoOfGross(c.amount, c.rate);
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.amount << " " << c.rate);
        EXPECT_EQ(c.ok, ok);
        // What a refused Try call leaves in its output is deliberately not checked; only its
        // return value counts.
        if (c.ok) {
            EXPECT_EQ(c.expected, tried);
        }
        EXPECT_EQ(c.expected, plain);
    }
}

// The cached rates must be set before the lookup: slot 1 gets 7 % and slot 2 gets 19 %. 1300 lies
// 600 from both and goes to the higher slot, 2500 goes to the nearest one below it, and zero or a
// negative rate gives slot 0.
TEST(VatRules, NearestSlot) {
    VatRateCache::SetForTest(700, 1900);
    const int cases[][2] = {{500, 1}, {1300, 2}, {1600, 2}, {0, 0}, {-5, 0}, {700, 1}, {2500, 2}};
    for (auto& c : cases) EXPECT_EQ(c[1], NearestMwstIndex(c[0])) << c[0];
}

// m_mehrereSaetze decides what the amounts mean. With it they are net per slot: 500 untaxed plus
// 1000 at 19 % gives 500 + 1190 = 1690. Without it the amount is gross, so 107 at 7 % splits into
// 100 net and 7 tax.
TEST(VatRules, InvoiceTotals) {
    CZulauf multi;
    multi.m_mehrereSaetze = 1;
    multi.m_betrag[0] = 500, multi.m_mwstSatz[0] = 1900, multi.m_betrag[2] = 1000, multi.m_mwstSatz[2] = 1900;
    EXPECT_EQ(1690, multi.GetBrutto()); // slot 0's rate is not applied
    EXPECT_EQ(190, multi.GetMwstSumme());
    // Index 3 is one past the slots and asks for the sum over them, here 500 + 1000.
    EXPECT_EQ(1500, multi.GetNetto(3));
    EXPECT_EQ(1190, multi.GetBruttoOfSlot(2));

    CZulauf single;
    // Slot 2 gets a rate but no amount, so it must add no tax and must not affect slot 1.
    single.m_betrag[1] = 107, single.m_mwstSatz[1] = 700, single.m_mwstSatz[2] = 1900;
    EXPECT_EQ(100, single.GetNetto(3));
    EXPECT_EQ(7, single.GetMwstSumme());
    EXPECT_EQ(7, single.GetMwstOfSlot(1));
    EXPECT_EQ(0, single.GetMwstOfSlot(2));
    EXPECT_EQ(107, single.GetBrutto());

    CZulauf empty;
    EXPECT_EQ(0, empty.GetBrutto());
    EXPECT_EQ(0, empty.GetNetto(3));
    EXPECT_EQ(0, empty.GetMwstSumme());
}

// Pins the stored layout byte by byte, so a change in field order or width fails here before it
// makes existing files unreadable. Neighbouring fields get different values where possible, so
// that two swapped fields show.
TEST_F(InvoiceFolder, InvoiceGoldenBytesWithThreePayments) {
    CZulauf z;
    z.m_nummer = "RE-1";
    z.m_datum.Set(15, 3, 2024);
    z.m_text = "B\xFC"
               "ro";
    z.m_firmaId = 9;
    for (int i = 0; i < 3; ++i) z.m_betrag[i] = 100 * (i + 1), z.m_mwstSatz[i] = i * 700;
    z.m_faellig.Set(14, 4, 2024);
    z.m_skontoBis.Set(1, 4, 2024);
    z.m_skonto = 200;
    z.m_reserved1 = 11, z.m_reserved2 = -12;
    z.m_gruppe = 3;
    z.m_reservedText = "r";
    const char* notes[3] = {"a", "", "Storno a"};
    for (int i = 0; i < 3; ++i) {
        CZahlung p;
        p.m_datum.Set(i + 1, 5, 2024);
        p.m_zahlart = i;
        p.m_betrag = i == 2 ? -50 : 50;
        p.m_text = notes[i];
        p.m_markiert = i == 1;
        z.m_zahlungen.Add(p);
    }
    z.m_mehrereSaetze = 1;
    z.m_reserved3 = 77;
    z.m_dokument = "re1.pdf";
    z.m_ursprungsname = "Re 1.PDF";

    std::string expected = Text("RE-1") + Date(15, 3, 2024) + Text("B\xFCro") + Le32(9);
    for (int i = 0; i < 3; ++i) expected += Le32(100 * (i + 1)) + Le32(i * 700);
    expected += Date(14, 4, 2024) + Date(1, 4, 2024) + Le32(200) + Le32(11) + Le32(uint32_t(-12)) + Le32(3) +
                Text("r");
    // The number of payments comes first, then for each one date, text, kind, amount and a single
    // byte for the mark. Only the middle payment is marked, which ties the byte to its entry.
    expected += Le32(3);
    for (int i = 0; i < 3; ++i)
        expected += Date(i + 1, 5, 2024) + Text(notes[i]) + Le32(i) + Le32(uint32_t(i == 2 ? -50 : 50)) +
                    std::string(1, char(i == 1));
    // The flags byte is 5 here and 4 for a default record, as the next test asserts; the low bit
    // comes from m_mehrereSaetze.
    expected += std::string(1, '\x05') + Le32(77) + Text("re1.pdf") + Text("Re 1.PDF");
    EXPECT_EQ(expected, Stored(z));

    CZulauf back;
    LoadBytes(back, expected);
    EXPECT_EQ(expected, Stored(back)); // reserved fields and Markiert carried unchanged
    EXPECT_EQ(3, back.m_zahlungen.GetCount());
    EXPECT_EQ(1, back.m_zahlungen.GetAt(1).m_markiert);
    // An index past the end yields a payment with amount 0 instead of failing.
    EXPECT_EQ(0, back.m_zahlungen.GetAt(5).m_betrag);
    EXPECT_EQ(50, back.m_zahlungen.GetSum());
}

TEST_F(InvoiceFolder, OldRecordGetsItsIdNamedDocument) {
    CZulauf z;
    std::string bytes = Stored(z);
    // Counts back from the end: four bytes of m_reserved3, one terminator for each of the two
    // empty texts, and the flags byte itself. This holds only while both texts of the record are
    // empty.
    const size_t flagsAt = bytes.size() - 4 - 2 - 1;
    // Stops the test if the layout has moved, since the patch below would then change some other
    // byte.
    ASSERT_EQ('\x04', bytes[flagsAt]);
    bytes[flagsAt] = '\x02'; // an earlier version: document named after the id
    CZulauf old;
    // The id is not among the stored bytes, so it has to be set on the record for the document
    // name to follow from it.
    old.m_id = 7;
    LoadBytes(old, bytes);
    EXPECT_STREQ("doc0000007.pdf", old.GetDokument());

    CZulauf current; // written by this program: stays without a document
    current.m_id = 7;
    LoadBytes(current, Stored(z));
    EXPECT_TRUE(current.GetDokument().IsEmpty());
}

TEST_F(InvoiceFolder, CompanyGoldenBytes) {
    CFirma f;
    f.m_angelegt.Set(2, 1, 2025);
    f.m_nummer = 123;
    f.m_name = "M\xFCller";
    f.m_reserved1 = 5, f.m_zahlart = 2, f.m_reserved2 = 6;
    f.m_strings.Add("x");
    // The 1 before the last text is the number of entries in m_strings.
    std::string expected =
        Date(2, 1, 2025) + Le32(123) + Text("M\xFCller") + Le32(5) + Le32(2) + Le32(6) + Le32(1) + Text("x");
    EXPECT_EQ(expected, Stored(f));
    CFirma back;
    LoadBytes(back, expected);
    EXPECT_EQ(expected, Stored(back));
}

// The id is read from the record after the insert and used to load it again. Comparing the
// serialized forms covers every stored field without naming each.
TEST_F(InvoiceFolder, InvoiceRoundTripsThroughTheStore) {
    CZulauf z;
    z.m_nummer = "A";
    CZahlung p;
    p.m_betrag = 10;
    z.m_zahlungen.Add(p);
    ASSERT_TRUE(GetMainStore().Insert(z, TRUE));
    CZulauf back;
    ASSERT_TRUE(GetMainStore().LoadById(back, z.m_id));
    EXPECT_EQ(Stored(z), Stored(back));
}

TEST_F(InvoiceFolder, ListTextsAndPaidTests) {
    CFirmenCache::AddCompany(4, "M\xFCller", 12);
    CZulauf z;
    z.m_firmaId = 4;
    // With a single rate the 10000 are gross. The 2 % discount is 200, so the payment of 9800
    // settles the invoice and its last column stays empty.
    z.m_betrag[2] = 10000, z.m_mwstSatz[2] = 1900;
    z.m_skonto = 200;
    CZahlung p;
    p.m_betrag = 9800;
    z.m_zahlungen.Add(p);
    CStringArray t;
    z.m_gruppe = 400;
    // Group 400 yields no symbol, just as -1 does further down.
    EXPECT_EQ(-1, z.GetListTexts(t));
    ASSERT_EQ(21, t.GetSize());
    EXPECT_STREQ("00012", t[2]);
    EXPECT_STREQ("M\xFCller", t[3]);
    EXPECT_TRUE(t[5].IsEmpty());
    EXPECT_STREQ("2%", t[16]);
    EXPECT_EQ(FormatCentsWithCurrency(9800), t[18]);
    EXPECT_TRUE(t[20].IsEmpty());
    EXPECT_TRUE(z.IsPaid());
    EXPECT_TRUE(z.IsPaidWithSkonto());

    // No company is set, hence the number 00000. Without a discount an invoice does not count as
    // paid with one, even when overpaid. The array still holds the first invoice's texts, so the
    // empty column 16 also shows that its "2%" was cleared.
    CZulauf over;
    over.m_betrag[2] = 10000;
    p.m_betrag = 10001;
    over.m_zahlungen.Add(p);
    over.m_gruppe = -1;
    EXPECT_EQ(-1, over.GetListTexts(t));
    EXPECT_STREQ("00000", t[2]);
    EXPECT_TRUE(over.IsPaid());
    EXPECT_FALSE(over.IsPaidWithSkonto());
    EXPECT_TRUE(t[20].IsEmpty()); // nothing is open, the cent is a credit
    EXPECT_TRUE(t[16].IsEmpty());
}

TEST_F(InvoiceFolder, ListTextsOfChosenColumnsOnly) {
    CFirmenCache::AddCompany(4, "M\xFCller", 12);
    CZulauf z;
    z.m_firmaId = 4;
    z.m_nummer = "RE-1";
    z.m_datum.Set(3, 4, 2026);
    z.m_betrag[2] = 10000, z.m_mwstSatz[2] = 1900;
    z.m_skonto = 200;
    z.m_skontoBis.Set(10, 4, 2026);
    CStringArray all, some;
    z.GetListTexts(all);
    // Bit i of the mask selects column i.
    const uint32_t wanted = 1u << 0 | 1u << 3 | 1u << 13 | 1u << 16 | 1u << 20;
    z.GetListTexts(some, wanted);
    // The array keeps its full size whatever the mask, so column indexes stay valid; columns not
    // asked for are empty strings.
    ASSERT_EQ(some.GetSize(), all.GetSize());
    for (int i = 0; i < all.GetSize(); ++i) {
        if (wanted & (1u << i))
            EXPECT_EQ(some[i], all[i]) << i;
        else
            EXPECT_TRUE(some[i].IsEmpty()) << i;
    }
    // Without this the comparison above could pass with both texts empty.
    EXPECT_FALSE(some[16].IsEmpty());
    // A reused array loses the texts of columns no longer asked for.
    z.GetListTexts(all, 1u << 1);
    EXPECT_STREQ("RE-1", all[1]);
    EXPECT_TRUE(all[3].IsEmpty());
}

// Every amount text is FormatCentsWithCurrency of GetListAmount's amount (or empty where that
// says so), the dates are CDate::Format's, GetListAmounts agrees with GetListAmount, and an
// array that held another invoice's texts ends up as a fresh one.
TEST_F(InvoiceFolder, ListTextsFollowTheAmountRules) {
    CFirmenCache::AddCompany(4, "Lieferant mit einem langen Namen", 123456);
    // Each entry of `paid` becomes one payment. In the first case 11900 - 5000 leaves 69,00 open:
    // the discount is not taken off a part payment. With three rates the gross is 1000 + 10700 +
    // 23800 = 35500, and less 3 % (1065) that is 34435, exactly the payment, so nothing is open.
    struct Case {
        const char* what;
        int betrag[3];
        bool multi;
        int skonto;
        std::vector<int> paid;
        int gruppe;
        bool dates;
        int column;
        const char* text; // the text of `column` (-1: none checked)
    } cases[] = {
        {"slot 2, discount, part paid", {0, 0, 11900}, false, 200, {5000}, 0, true, 20, "69,00 EUR"},
        {"credit note in slot 1", {0, -10700, 0}, false, 0, {}, 0, true, 13, "-107,00 EUR"},
        {"no amounts", {0, 0, 0}, false, 0, {}, -1, false, 6, "0,00 EUR"},
        {"three rates, paid with discount", {1000, 10000, 20000}, true, 300, {34435}, 0, true, 20, ""},
        {"largest gross", {0, 0, INT32_MAX}, false, 0, {}, 0, true, 13, "21474836,47 EUR"},
        {"smallest gross", {INT32_MIN, 0, 0}, false, 0, {}, 0, false, 13, "-21474836,48 EUR"},
        {"smallest gross, nothing open", {INT32_MIN, 0, 0}, false, 0, {}, 0, false, 20, ""},
        {"credit note, nothing open", {0, 0, -23800}, false, 0, {}, 0, true, 20, ""},
        {"one cent overpaid, group 400", {0, 0, 10000}, false, 0, {10001}, 400, true, 20, ""},
        {"largest payment on a credit note", {0, 0, -100}, false, 0, {INT32_MAX}, 0, true, 20, ""},
        {"payment reversed", {0, 0, 10000}, false, 0, {500, -500}, 0, true, 19, ""},
    };
    CZulauf busy; // fills every text, longer than the cases' ones
    busy.m_nummer = busy.m_text = "a text longer than any of the cases";
    busy.m_firmaId = 4, busy.m_datum.Set(1, 2, 2026), busy.m_faellig = busy.m_skontoBis = busy.m_datum;
    busy.m_betrag[2] = 987654321, busy.m_mwstSatz[2] = 1900, busy.m_skonto = 250, busy.m_gruppe = 0;
    CZahlung payment;
    payment.m_betrag = 7;
    busy.m_zahlungen.Add(payment);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZulauf z;
        z.m_firmaId = 4;
        z.m_nummer = "RE-1";
        for (int s = 0; s < 3; ++s)
            z.m_betrag[s] = c.betrag[s], z.m_mwstSatz[s] = s == 0 ? 0 : s == 1 ? 700 : 1900;
        z.m_mehrereSaetze = c.multi;
        z.m_skonto = c.skonto;
        for (int amount : c.paid) payment.m_betrag = amount, z.m_zahlungen.Add(payment);
        z.m_gruppe = c.gruppe;
        if (c.dates) z.m_datum.Set(31, 1, 2026), z.m_faellig.Set(28, 2, 2026), z.m_skontoBis.Set(7, 2, 2026);
        CStringArray fresh, reused;
        const int symbol = z.GetListTexts(fresh);
        // Fills the array with the other invoice's texts first; a column that the next call fails
        // to overwrite then differs from the fresh array.
        busy.GetListTexts(reused);
        EXPECT_EQ(symbol, z.GetListTexts(reused));
        // Only group 0 is expected to have a symbol here; the cases with -1 and 400 get none.
        EXPECT_EQ(c.gruppe == 0 ? GetZulaufgruppen().GetSymbol(0) : -1, symbol);
        ASSERT_EQ(CZulauf::kListTextCount, fresh.GetSize());
        for (int i = 0; i < CZulauf::kListTextCount; ++i) EXPECT_EQ(fresh[i], reused[i]) << i;
        EXPECT_EQ(fresh[0], z.m_datum.Format());
        EXPECT_EQ(fresh[14], z.m_faellig.Format());
        // The discount date is shown only when there is a discount, even if the date itself is
        // set.
        EXPECT_EQ(fresh[15], c.skonto > 0 ? z.m_skontoBis.Format() : CString());
        int all[CZulauf::kListTextCount];
        // The returned bits tell which entries were filled. The array starts uninitialised, so the
        // loop below reads an entry only where GetListAmount reports an amount.
        const uint32_t shown = z.GetListAmounts(~0u, all);
        for (int i = 6; i < CZulauf::kListTextCount; ++i) {
            // Columns 14 to 16 hold the two dates and the discount percentage, which are not
            // amounts.
            if (i >= 14 && i <= 16) continue;
            int cents = 0;
            const bool has = z.GetListAmount(i, cents);
            EXPECT_EQ(has ? FormatCentsWithCurrency(cents) : CString(), fresh[i]) << i;
            EXPECT_EQ(has, ((shown >> i) & 1u) != 0) << i;
            if (has) {
                EXPECT_EQ(cents, all[i]) << i;
            }
        }
        // A literal text checks the amount itself; the comparisons above would also pass if all
        // the amount functions shared the same wrong value.
        EXPECT_STREQ(c.text, fresh[c.column]);
    }
}

TEST_F(InvoiceFolder, SearchMatches) {
    CFirmenCache::AddCompany(4, "M\xFCller", 12);
    CZulauf z;
    z.m_firmaId = 4;
    z.m_nummer = "RE-77";
    z.m_text = "Toner";
    z.m_betrag[2] = 12345;
    // Terms match anywhere in number, text, company name or amount, ignoring case even for
    // umlauts: \xDC in the term finds \xFC in the name. The amount is searched without its
    // currency, so "EUR" finds nothing.
    const std::pair<const char*, bool> cases[] = {
        {"", true},    {"123,45", true}, {"EUR", false}, {"re-7", true},
        {"TON", true}, {"m\xDCl", true}, {"xyz", false},
    };
    for (auto& c : cases) EXPECT_EQ(c.second, z.MatchesSearch(c.first)) << c.first;
}

// One prepared term tested against invoices one after the other, as the list's search does:
// nothing of one invoice (its amount text) may carry over to the next.
TEST_F(InvoiceFolder, PreparedSearchOverSeveralInvoices) {
    CFirmenCache::AddCompany(4, "M\xFCller", 12);
    CFirmenCache::AddCompany(5, "\xD6L AG", 13);
    CZulauf invoices[3];
    invoices[0].m_nummer = "RE-77", invoices[0].m_text = "Toner", invoices[0].m_firmaId = 4;
    invoices[0].m_betrag[2] = 12345;
    invoices[1].m_nummer = "X-1", invoices[1].m_betrag[2] = INT32_MAX;
    invoices[2].m_text = "\x8A-W\xE4sche", invoices[2].m_firmaId = 5, invoices[2].m_betrag[2] = 45;
    // The second string has one digit per invoice, 1 for a hit. "36,47" is the end of 21474836,47,
    // and "0,45" needs the leading zero of an amount below one euro.
    const std::pair<const char*, const char*> cases[] = {
        {"", "111"},     {"123,45", "100"}, {"36,47", "010"},  {"0,45", "001"},   {",4", "111"},
        {"re-7", "100"}, {"TON", "100"},    {"m\xDCl", "100"}, {"\x8A-w", "001"}, {"\xF6l", "001"},
        {"eur", "000"},  {"x-1", "010"},    {"xyz", "000"},
    };
    for (auto& c : cases) {
        // One search object serves all three invoices in turn, which is what would expose a
        // leftover amount text.
        const CInvoiceSearch search(c.first);
        std::string hits;
        for (const CZulauf& z : invoices) hits += search.Matches(z) ? '1' : '0';
        EXPECT_EQ(c.second, hits) << c.first;
        // The one-off search must give the same answer as the prepared one for each invoice.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.second[i] == '1', invoices[i].MatchesSearch(c.first)) << c.first;
    }
}

TEST(Payments, ArrayEdges) {
    CZahlungArray a;
    CZahlung p;
    p.m_betrag = 5;
    a.Add(p), a.Add(p), a.Add(p);
    // Deleting empties the entry but does not move the later ones: index 1 then reads as 0 while
    // the sum is still 5 + 5. Only Compact closes the gap and brings the count to 2.
    a.DeleteEntry(1);
    EXPECT_EQ(10, a.GetSum());
    EXPECT_EQ(0, a.GetAt(1).m_betrag);
    EXPECT_EQ(0, a.GetAt(-1).m_betrag);
    a.Compact();
    EXPECT_EQ(2, a.GetCount());
    CVarArchive ar(1);
    int32_t bogus = 0x7fffffff;
    ar.SerializeInt(bogus); // a count far beyond the bytes
    // Switches the archive from writing to reading, so Serialize takes the four bytes just written
    // as its count and finds no payments behind it.
    ar.RewindForLoad();
    a.Serialize(ar);
    // Only an upper bound is checked; how many entries remain after such a count is left open.
    EXPECT_LT(a.GetCount(), 5000);
}
