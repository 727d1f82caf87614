// Booking transactions into invoices: the payment a booking adds or changes, the marks it leaves
// on the transaction in every data variant (and nothing else of its bytes), the order of the two
// saves with their failure reports, and automatic booking.
#include "bankingfixture.h"

#include "intake/banking/bankingbooking.h"
#include "intake/banking/bankingitem2.h"
#include "intake/banking/openinvoicetable.h"
#include "store/recordbuffer.h"
#include "store/zulauf.h"
#include "tests/core/recordingmessagebox.h"
#include "tests/core/testclock.h"
#include "tests/store/storetest.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Amounts are in cents, and rates in hundredths of a percent, so 1900 is 19 %. The company id 500
// is the one the fixture puts into the cache. A non-zero paid adds one payment made by hand, dated
// like the invoice.
uint32_t AddInvoice(int gross, const char* number, int skonto = 0, int paid = 0, int date = 20261201) {
    CZulauf z;
    z.m_betrag[2] = gross;
    z.m_mwstSatz[1] = 700, z.m_mwstSatz[2] = 1900;
    z.m_skonto = skonto;
    z.m_nummer = number;
    z.m_datum = CDate(date);
    z.m_firmaId = 500;
    if (paid) {
        CZahlung p;
        p.m_betrag = paid;
        p.m_datum = CDate(date);
        p.m_text = "von Hand";
        z.m_zahlungen.Add(p);
    }
    EXPECT_TRUE(GetMainStore().Insert(z, TRUE));
    return z.m_id;
}

// Reads the invoice from the store, so a test sees what was saved and not an object it still
// holds. After a failed load the pointer still leads to an empty invoice.
std::unique_ptr<CZulauf> LoadInvoice(uint32_t id) {
    auto z = std::make_unique<CZulauf>();
    EXPECT_TRUE(GetMainStore().LoadById(*z, id));
    return z;
}

// The positions at which two byte strings differ.
std::set<size_t> Differences(const std::string& a, const std::string& b) {
    std::set<size_t> at;
    // Runs to the longer length, so each byte that only one string has counts as a difference.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.insert(i);
    return at;
}

// Variant 1 keeps its records scrambled on disk. Each block of 512 bytes is decoded by itself, so
// positions in the result match the record layout; a shorter rest at the end is left out.
std::string Unscrambled(const std::string& file) {
    std::string out;
    for (size_t at = 0; at + 512 <= file.size(); at += 512) {
        CRecordBuffer buffer(576, 0);
        std::memcpy(buffer.GetData(), file.data() + at, 512);
        buffer.Unscramble(512);
        out.append(reinterpret_cast<const char*>(buffer.GetData()), 512);
    }
    return out;
}

} // namespace

class Booking : public BankingFolder {
protected:
    void SetUp() override {
        BankingFolder::SetUp();
        // Gives company 500 the name that the table's texts show in brackets.
        CFirmenCache::AddCompany(500, "Muster GmbH", 1);
    }
    // Lets go of the invoice store as well as the banking files, so the bytes on disk can be
    // compared and the next access opens the files again.
    void CloseFiles() {
        GetMainStore().ReleaseFile();
        ForgetBanking();
    }
    // Ten days after the transactions' default date, so a payment dated today instead of with the
    // transaction's date would be noticed.
    FixedClock m_clock{2026, 12, 13};
};

TEST_F(Booking, PaymentOfABooking) {
    UseVariant(1);
    CreateDataFile(1);
    int slot = AddUmsatz(-11662, "RE 1", "DE0815");
    CBankingItem2 t;
    ASSERT_TRUE(t.Find(DWORD(slot)));

    CZulauf open;
    // The discount of 200 is 2 %: 11900 - 238 = 11662, exactly the amount of the transaction, so
    // the booking settles the invoice.
    open.m_betrag[2] = 11900, open.m_mwstSatz[2] = 1900, open.m_skonto = 200;
    // Changes only the object in memory; this invoice is never put into a store.
    BookToInvoice(t, open);
    ASSERT_EQ(1, open.m_zahlungen.GetCount());
    const CZahlung& p = open.m_zahlungen.GetAt(0);
    // The transaction is an outgoing -11662, and the payment holds the amount without its sign.
    EXPECT_EQ(11662, p.m_betrag);
    EXPECT_EQ(1, p.m_zahlart);
    EXPECT_TRUE(p.m_datum.IsEqual(CDate(20261203)));
    EXPECT_STREQ("Konto-Nr.: DE0815", p.m_text);
    EXPECT_TRUE(open.IsPaid());

    // A paid invoice with one payment made by hand: date and text move, the amount stays.
    CZulauf paid;
    paid.m_betrag[2] = 11662, paid.m_mwstSatz[2] = 1900;
    CZahlung byHand;
    byHand.m_betrag = 11662, byHand.m_datum = CDate(20261101), byHand.m_text = "bar";
    paid.m_zahlungen.Add(byHand);
    BookToInvoice(t, paid);
    ASSERT_EQ(1, paid.m_zahlungen.GetCount());
    EXPECT_EQ(11662, paid.m_zahlungen.GetAt(0).m_betrag);
    EXPECT_TRUE(paid.m_zahlungen.GetAt(0).m_datum.IsEqual(CDate(20261203)));
    EXPECT_STREQ("Konto-Nr.: DE0815", paid.m_zahlungen.GetAt(0).m_text);

    // Paid with two payments: unchanged.
    paid.m_zahlungen.Add(byHand);
    // The first booking has settled the other invoice, so the condition picks the one with two
    // payments.
    BookToInvoice(t, open.IsPaid() ? paid : open);
    EXPECT_EQ(2, paid.m_zahlungen.GetCount());
    // The second payment keeps its own date, where a single one would have taken over the
    // transaction's.
    EXPECT_TRUE(paid.m_zahlungen.GetAt(1).m_datum.IsEqual(CDate(20261101)));
}

TEST_F(Booking, VariantOneKeepsEveryOtherByte) {
    UseVariant(1);
    CreateDataFile(1);
    // Takes slot 0, so the booked record starts at byte 512 and a write to the wrong slot would
    // show.
    AddUmsatz(-300, "andere");
    int slot = AddUmsatz(-11900, "RE 1");
    uint32_t invoice = AddInvoice(11900, "RE 1");
    const std::string path = Bank("daten/000001/umsatz.dat");
    const std::string before = ReadBytes(path);

    ASSERT_EQ(BookingResult::kBooked, BookTransaction(DWORD(slot), invoice, nullptr));
    const std::string after = ReadBytes(path);
    ASSERT_EQ(before.size(), after.size());
    const size_t base = size_t(slot) * 512;
    // With slot 1 these are bytes 935 and 945: the flag byte and the low byte of the invoice id.
    // The id's upper bytes were zero and stay so, because the test's ids are small.
    EXPECT_EQ((std::set<size_t>{base + 423, base + 433}),
              Differences(Unscrambled(before), Unscrambled(after)));
    CBankingItem2 t;
    ASSERT_TRUE(t.Find(DWORD(slot)));
    EXPECT_TRUE(t.IsErledigt());
    EXPECT_EQ(invoice, t.GetRechnungId());
    // 0x81 with the done bit 0x10 added.
    EXPECT_EQ(0x91, t.m_umsatz.m_flags); // the other flag bits as they were
    EXPECT_EQ(1, LoadInvoice(invoice)->m_zahlungen.GetCount());

    ASSERT_TRUE(RestoreTransaction(DWORD(slot)));
    // Taking the booking back clears both the mark and the invoice id, so the whole file reads as
    // before.
    EXPECT_EQ(Unscrambled(before), Unscrambled(ReadBytes(path)));
    EXPECT_EQ(1, LoadInvoice(invoice)->m_zahlungen.GetCount()); // the payment stays
}

TEST_F(Booking, VariantThreeKeepsEveryOtherByte) {
    UseVariant(3);
    CreateDataFile(3);
    uint32_t konto = AddKonto<CBankingKonto3>("Giro");
    AddItem<CBankingItem3>(int32_t(konto), -1, "erst");
    uint32_t id = AddItem<CBankingItem3>(int32_t(konto), -11900, "RE 1");
    // A record without the extended block, which must not gain one when it is saved.
    uint32_t plain = AddItem<CBankingItem3>(int32_t(konto), -5000, "RE 2", false);
    uint32_t invoice = AddInvoice(11900, "RE 1");
    uint32_t invoice2 = AddInvoice(5000, "RE 2");
    // Both stores have been written to; they are let go before the file is read as the state to
    // compare with.
    CloseFiles();
    const std::string path = Bank("daten/fundix3.vdt");
    const std::string before = ReadBytes(path);

    ASSERT_EQ(BookingResult::kBooked, BookTransaction(id, invoice, nullptr));
    ASSERT_EQ(BookingResult::kBooked, BookTransaction(plain, invoice2, nullptr));
    const std::string after = ReadBytes(path);
    // The marks have a fixed width, so the records keep their size and are saved in place.
    ASSERT_EQ(before.size(), after.size());
    // Only the flag word's done bit and the invoice id's low byte of the two records changed.
    std::set<size_t> changed = Differences(before, after);
    // Two bytes in each of two records. The done bit 3 lies in the low byte of the flag word,
    // which goes from 0x21 to 0x29.
    EXPECT_EQ(4u, changed.size());
    CBankingItem2 t;
    ASSERT_TRUE(t.Find(id));
    EXPECT_TRUE(t.IsErledigt());
    EXPECT_EQ(invoice, t.GetRechnungId());
    EXPECT_STREQ("Konto-Nr.: Giro", LoadInvoice(invoice)->m_zahlungen.GetAt(0).m_text);
    CBankingItem3& item = t.m_item3;
    // The accessors do not show these fields, so they are checked in the record itself: a save
    // writes the whole record and would lose whatever was not loaded.
    EXPECT_EQ(0x1E0E, item.m_timePacked);
    EXPECT_STREQ("e4", item.m_extended[3]);
    EXPECT_EQ(-21, item.m_extendedNumbers[1]);
    // Compares the first six bytes of the unknown rest, the leading 0x05 and five letters.
    EXPECT_EQ("\x05later", std::string(reinterpret_cast<const char*>(item.m_rest.GetData()), 6));
    EXPECT_TRUE(item.m_flags[15] && item.m_flags[5] && item.m_flags[0]);
    ASSERT_TRUE(RestoreTransaction(id));
    ASSERT_TRUE(RestoreTransaction(plain));
    // With both bookings taken back the file equals its old state byte for byte.
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST_F(Booking, AutomaticBookingSkipsPaidAndAmbiguousMatches) {
    UseVariant(3);
    CreateDataFile(3);
    uint32_t konto = AddKonto<CBankingKonto3>("Giro");
    // Two equal transactions compete for a single invoice of 11900, and the one listed first gets
    // it.
    uint32_t first = AddItem<CBankingItem3>(int32_t(konto), -11900, "Miete");
    uint32_t second = AddItem<CBankingItem3>(int32_t(konto), -11900, "Miete");
    uint32_t ambiguous = AddItem<CBankingItem3>(int32_t(konto), -700, "");
    uint32_t toPaid = AddItem<CBankingItem3>(int32_t(konto), -400, "");
    uint32_t unmatched = AddItem<CBankingItem3>(int32_t(konto), -12345, "");
    // An id that no record has, as when a transaction was deleted after the list was made.
    uint32_t gone = 424242;
    uint32_t invoice = AddInvoice(11900, "RE 1");
    // Two open invoices of the same amount and no purpose text to tell them apart make the match
    // ambiguous.
    AddInvoice(700, "A"), AddInvoice(700, "B");
    uint32_t paid = AddInvoice(400, "P", 0, 400);
    OpenInvoiceTable table;
    // Built after the last invoice was added, since the table works on what it read here.
    table.Build();

    AutoBookingOutcome outcome =
        AutoBookTransactions({first, second, ambiguous, toPaid, unmatched, gone}, table);
    // Skipped transactions are no failure; failed is kept for saves that did not succeed.
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(std::vector<DWORD>{first}, outcome.done);
    // Every transaction left says why, with its only match where it has one.
    struct Left {
        uint32_t id;
        SkipReason why;
        uint32_t invoice;
    } left[] = {
        {second, SkipReason::kBookedInThisRun, invoice},
        {ambiguous, SkipReason::kAmbiguous, 0},
        {toPaid, SkipReason::kPaid, paid},
        {unmatched, SkipReason::kNoMatch, 0},
        {gone, SkipReason::kGone, 0},
    };
    // The skipped entries come in the order in which the ids were passed, so they can be compared
    // by index.
    ASSERT_EQ(std::size(left), outcome.skipped.size());
    for (size_t i = 0; i < std::size(left); ++i) {
        EXPECT_EQ(left[i].id, outcome.skipped[i].id) << i;
        EXPECT_EQ(int(left[i].why), int(outcome.skipped[i].why)) << i;
        EXPECT_EQ(left[i].invoice, outcome.skipped[i].invoiceId) << i;
    }
    // The rows' texts: the invoice booked in this run and the one paid before are both red,
    // each with its own note.
    EXPECT_EQ("<red>Soeben bezahlt: RE 1 (Muster GmbH)", table.GetBookedInRunText(invoice));
    CMyDWordArray onlyPaid;
    onlyPaid.Add(paid);
    EXPECT_EQ("<red>Bereits bezahlt: P (Muster GmbH)", table.GetRecognitionText(onlyPaid));
    // The second transaction of the same amount now meets a paid invoice and stays.
    CBankingItem2 t;
    ASSERT_TRUE(t.Find(second));
    EXPECT_FALSE(t.IsErledigt());
    CMyDWordArray ids;
    // A paid invoice is still found as a match; it is the separate paid check that keeps it from
    // being booked twice.
    ASSERT_EQ(1, table.FindMatchingInvoices(t, ids));
    EXPECT_EQ(invoice, ids[0]);
    EXPECT_TRUE(table.IsPaidInvoice(invoice));
    // Neither invoice got a second payment: one holds that of this run, the other the one made by
    // hand.
    EXPECT_EQ(1, LoadInvoice(invoice)->m_zahlungen.GetCount());
    EXPECT_EQ(1, LoadInvoice(paid)->m_zahlungen.GetCount());
}

TEST_F(Booking, FailedSavesAreReportedAndMarkNothing) {
    UseVariant(3);
    CreateDataFile(3);
    uint32_t id = AddItem<CBankingItem3>(0, -11900, "RE 1");
    uint32_t invoice = AddInvoice(11900, "RE 1");
    // Closed so that the comparison bytes are complete and the stores are opened again while
    // writes fail.
    CloseFiles();
    const std::string bank = ReadBytes(Bank("daten/fundix3.vdt"));
    const std::string invoices = ReadBytes(Path("daten/zulauf3.vdt"));
    {
        // The invoice cannot be saved: nothing changes anywhere, one report.
        FailingWrites failing("zulauf3.vdt");
        RecordingMessageBox box;
        // The invoice is saved before the transaction is marked, so a failure at this point leaves
        // the banking file untouched.
        EXPECT_EQ(BookingResult::kInvoiceNotSaved, BookTransaction(id, invoice, nullptr));
        ASSERT_EQ(1u, box.calls.size());
        EXPECT_NE(-1, box.calls[0].markup.Find("zulauf3.vdt"));
        // Still within the scope of the failing writes, so the next block starts with freshly
        // opened files.
        CloseFiles();
    }
    EXPECT_EQ(bank, ReadBytes(Bank("daten/fundix3.vdt")));
    EXPECT_EQ(invoices, ReadBytes(Path("daten/zulauf3.vdt")));
    {
        // The automatic bookings are one transaction of the invoices: its journal entry cannot be
        // written, so none is booked and no transaction is marked.
        FailingWrites failing("zulauf3.vdt-journal");
        RecordingMessageBox box;
        OpenInvoiceTable table;
        table.Build();
        AutoBookingOutcome outcome = AutoBookTransactions({id}, table);
        EXPECT_TRUE(outcome.failed);
        EXPECT_TRUE(outcome.done.empty());
        // The table must not show the invoice as paid when its payment was not saved; otherwise a
        // later try would skip it.
        EXPECT_FALSE(table.IsPaidInvoice(invoice));
        ASSERT_EQ(1u, box.calls.size());
        CloseFiles();
    }
    EXPECT_EQ(bank, ReadBytes(Bank("daten/fundix3.vdt")));
    EXPECT_EQ(invoices, ReadBytes(Path("daten/zulauf3.vdt")));
    {
        // The transaction cannot be marked: reported, and it stays new.
        FailingWrites failing("fundix3.vdt");
        RecordingMessageBox box;
        OpenInvoiceTable table;
        table.Build();
        AutoBookingOutcome outcome = AutoBookTransactions({id}, table);
        EXPECT_TRUE(outcome.failed);
        // A transaction counts as done only when its mark is saved too, even though the invoice
        // was saved before it.
        EXPECT_TRUE(outcome.done.empty());
        ASSERT_EQ(1u, box.calls.size());
        EXPECT_NE(-1, box.calls[0].markup.Find("fundix3.vdt"));
        CloseFiles();
    }
    EXPECT_EQ(bank, ReadBytes(Bank("daten/fundix3.vdt")));
    // The payment remains although the mark failed: the invoice was saved first and is not rolled
    // back. The count of one also shows that the two failed tries before left no payment behind.
    EXPECT_EQ(1, LoadInvoice(invoice)->m_zahlungen.GetCount());
}
