// The amount block of the invoice dialog without windows: net, VAT and gross per slot, the
// choice of the amount mode, the rate menu's moves, the payable amount after discount, the
// due-date rules and the reading of a typed unknown company.
#include "entry/rechnungbetraege.h"
#include "entry/rechnungdlg.h"
#include "store/vatrules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Takes day, month, year in that order: Date(1, 3, 2026) is 1 March 2026.
CDate Date(int d, int m, int y) {
    CDate date;
    date.Set(d, m, y);
    return date;
}

class Amounts : public ::testing::Test {
protected:
    // Fixes the rates at 7 % and 19 % (in hundredths of a percent) before each test, so the tests
    // that leave Rates alone still get known VAT in slots 1 and 2.
    void SetUp() override { VatRateCache::SetForTest(700, 1900); }
};

// Amounts are in cents. The entered side stays as it is, the other side is computed and rounded,
// and in every row the VAT is gross minus net: 1,00 gross at 7 % gives 93.46, so net 93 and VAT 7.
// That is also why a saturated row has VAT 0, as both sides end at the same limit.
TEST_F(Amounts, RecalcDerivesTheOtherSideOfEachSlot) {
    struct Case {
        const char* name;
        bool enterNets;
        int rate, entered;
        int net, vat, gross;
    } cases[] = {
        {"net at 19 %", true, 1900, 1001, 1001, 190, 1191},
        {"negative net rounds away from zero", true, 1900, -1001, -1001, -190, -1191},
        {"three cents", true, 1900, 3, 3, 1, 4},
        {"gross at 7 %", false, 700, 100, 93, 7, 100},
        {"gross at 19 %", false, 1900, 1190, 1000, 190, 1190},
        {"107,00 at 7 % carries 7,00 VAT", false, 700, 10700, 10000, 700, 10700},
        {"0 % passes the amount", false, 0, 5000, 5000, 0, 5000},
        {"-100 % is taken as 0 %", true, -10000, 5000, 5000, 0, 5000},
        {"below -100 % is taken as 0 %", false, -25000, 5000, 5000, 0, 5000},
        {"a gross beyond int32 saturates", true, 1900, INT_MAX, INT_MAX, 0, INT_MAX},
        {"a net beyond int32 saturates", false, -9000, INT_MIN, INT_MIN, 0, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRechnungBetraege a;
        a.EnterNets = c.enterNets;
        a.Slot = 2;
        // Set after construction, so the row's rate replaces the one from the cache for this slot.
        a.Rates[2] = c.rate;
        (c.enterNets ? a.Nets : a.Gross)[2] = c.entered;
        a.Nets[1] = a.Gross[1] = 77; // single-rate mode clears the other slots
        a.RecalcAmounts();
        EXPECT_EQ(a.Nets[2], c.net);
        EXPECT_EQ(a.Vats[2], c.vat);
        EXPECT_EQ(a.Gross[2], c.gross);
        EXPECT_EQ(a.Nets[1], 0);
        EXPECT_EQ(a.Gross[1], 0);
    }
}

TEST_F(Amounts, SeveralRatesKeepEverySlotAndTotalThem) {
    CRechnungBetraege a;
    // Comes before the amounts, because it also turns EnterNets on and so makes Nets the side that
    // RecalcAmounts reads.
    a.SwitchToMultiRate();
    a.Nets[0] = 500, a.Nets[1] = 1000, a.Nets[2] = 1000;
    a.RecalcAmounts();
    EXPECT_TRUE(a.EnterNets);
    EXPECT_EQ(a.Vats[1], 70);
    EXPECT_EQ(a.Vats[2], 190);
    // Slot 0 adds its 500 without VAT; the whole sum is 2760.
    EXPECT_EQ(a.GetTotal(), 500 + 1070 + 1190);
    a.Gross[0] = a.Gross[1] = a.Gross[2] = INT_MAX; // the total never wraps
    EXPECT_EQ(a.GetTotal(), INT_MAX);
}

// Index 3 asks for several rates, but just for a new record without amounts. Once amounts exist
// they decide: two filled slots mean several rates with net entry, one filled slot keeps the entry
// side it had. The chosen slot is the last filled one, so {10, 20, 0} gives 1 although the default
// index is 2.
TEST_F(Amounts, ChooseAmountModeFollowsTheAmountsAndTheDefaultSlot) {
    struct Case {
        const char* name;
        uint32_t recordId;
        bool enterNets;
        int amounts[3];
        int defaultIndex;
        bool multi, nets;
        int slot;
    } cases[] = {
        {"new and empty with index 3", 0, false, {0, 0, 0}, 3, true, true, 2},
        {"stored and empty with index 3", 5, false, {0, 0, 0}, 3, false, false, 2},
        {"new and empty with index 1", 0, false, {0, 0, 0}, 1, false, false, 1},
        {"index below 0 reads as 2", 0, false, {0, 0, 0}, -1, false, false, 2},
        {"index above 3 reads as 2", 0, true, {0, 0, 0}, 7, false, true, 2},
        {"nets in slots 1 and 2", 5, true, {0, 100, 200}, 2, true, true, 2},
        {"gross in slots 0 and 1", 5, false, {10, 20, 0}, 2, true, true, 1},
        {"only slot 0 keeps its entry mode", 5, false, {300, 0, 0}, 2, false, false, 0},
        {"only slot 1 with nets", 0, true, {0, 300, 0}, 3, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRechnungBetraege a;
        a.RecordId = c.recordId;
        a.EnterNets = c.enterNets;
        // The amounts go to the side that EnterNets names; the other side keeps its initial value.
        for (int i = 0; i < 3; ++i) (c.enterNets ? a.Nets : a.Gross)[i] = c.amounts[i];
        a.ChooseAmountMode(c.defaultIndex);
        EXPECT_EQ(a.MultiRate, c.multi);
        EXPECT_EQ(a.EnterNets, c.nets);
        EXPECT_EQ(a.Slot, c.slot);
    }
}

TEST_F(Amounts, RateMenuMovesTheEnteredAmountAndSwitchesModes) {
    CRechnungBetraege a;
    a.Slot = 2;
    a.Gross[2] = 10000;
    a.RecalcAmounts();
    // The entered gross of 10000 moves along and the net is worked out again at the new slot's 7
    // %: 10000 / 1.07 = 9345.79, so 9346. The slot it came from is cleared, or the total would
    // count the amount twice.
    a.MoveToSlot(1);
    EXPECT_EQ(a.Slot, 1);
    EXPECT_EQ(a.Gross[1], 10000);
    EXPECT_EQ(a.Nets[1], 9346);
    EXPECT_EQ(a.Gross[2], 0);
    EXPECT_EQ(a.Nets[2], 0);

    EXPECT_FALSE(a.SwitchEntry(false)); // already entering gross
    // The return value tells whether the side changed. The amounts survive the switch here, since
    // 9346 plus 7 % is 10000.22 and rounds back to 10000.
    EXPECT_TRUE(a.SwitchEntry(true));
    EXPECT_EQ(a.Nets[1], 9346);
    EXPECT_EQ(a.Gross[1], 10000);

    a.SwitchToMultiRate();
    EXPECT_FALSE(a.SwitchEntry(false)); // several rates always enter nets
    a.MoveToSlot(2);                    // the rate menu does nothing there
    EXPECT_EQ(a.Slot, 1);
}

// The discount is rounded to the nearest cent and then subtracted: 2 % of 1001 is 20.02, so 20 is
// taken off and 981 remains. A discount above 100 % takes off the whole amount and no more, so the
// payable amount stops at 0.
TEST_F(Amounts, PayableIsWhatThePaymentBooks) {
    struct Case {
        int total, skonto, payable;
    } cases[] = {
        {1001, 200, 981}, // the truncated form would show 980 and book 981
        {1001, 0, 1001},  {10000, 200, 9800}, {-1001, 250, -976},
        {5, 10000, 0},    {5, 12000, 0},      {INT_MAX, 300, INT_MAX - 64424509},
    };
    for (const auto& c : cases) {
        CRechnungBetraege a;
        a.Gross[2] = c.total;
        a.Skonto = c.skonto;
        EXPECT_EQ(a.GetPayable(), c.payable) << c.total << " " << c.skonto;
        // Ties the displayed amount to SkontoOfGross, so that a change to the rounding on one side
        // alone fails here.
        EXPECT_EQ(a.GetPayable(), c.total - SkontoOfGross(c.total, c.skonto));
    }
}

// A plain number counts days from the invoice date, or from today when there is none: 10 January
// 2027 plus 30 days is 9 February. Empty or unreadable text leaves the due date that was there.
TEST_F(Amounts, DueDateTextCountsDaysOrReadsADate) {
    const CDate today = Date(10, 1, 2027);
    struct Case {
        const char* text;
        CDate datum, before, after;
    } cases[] = {
        {"14", Date(1, 3, 2026), {}, Date(15, 3, 2026)},
        {"0", Date(1, 3, 2026), {}, Date(1, 3, 2026)},
        {"014", Date(1, 3, 2026), {}, Date(15, 3, 2026)},
        {"30", {}, {}, Date(9, 2, 2027)}, // no invoice date: from today
        {"1.3.2024", Date(1, 3, 2026), {}, Date(1, 3, 2024)},
        {"", Date(1, 3, 2026), Date(20, 3, 2026), Date(20, 3, 2026)},
        {"kein Datum", Date(1, 3, 2026), Date(20, 3, 2026), Date(20, 3, 2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRechnungBetraege a;
        a.Datum = c.datum;
        a.Faellig = c.before;
        a.FaelligText = c.text;
        a.ApplyDueDateText(today);
        EXPECT_TRUE(a.Faellig.IsEqual(c.after)) << a.Faellig.FormatGerman();
        // The typed text is replaced by the resulting date, so "14" does not stay in the field to
        // be counted again.
        EXPECT_EQ(a.FaelligText, c.after.Format());
    }
}

// A negative term counts as 0 days and gives the invoice date itself. A due date already set wins
// over the default.
TEST_F(Amounts, DefaultDueDateOnlyFillsAnEmptyOne) {
    struct Case {
        int frist;
        CDate before, after;
    } cases[] = {
        {14, {}, Date(15, 3, 2026)},
        {-5, {}, Date(1, 3, 2026)},
        {14, Date(2, 4, 2026), Date(2, 4, 2026)},
    };
    for (const Case& c : cases) {
        CRechnungBetraege a;
        a.Datum = Date(1, 3, 2026);
        a.Faellig = c.before;
        a.ApplyDefaultDueDate(c.frist);
        EXPECT_TRUE(a.Faellig.IsEqual(c.after)) << c.frist;
    }
    CRechnungBetraege empty; // no invoice date: the due date stays empty
    empty.ApplyDefaultDueDate(14);
    EXPECT_TRUE(empty.Faellig.IsEmpty());
    EXPECT_TRUE(empty.FaelligText.IsEmpty());
}

TEST_F(Amounts, DiscountDialogStartsFromTheDiscountDateOrTheInvoiceDate) {
    CRechnungBetraege a;
    a.Datum = Date(1, 3, 2026);
    EXPECT_TRUE(a.SkontoStartDate(7, Date(1, 1, 2027)).IsEqual(Date(8, 3, 2026)));
    // Without an invoice date the seven days count from the date passed in, 1 January 2027.
    a.Datum.Clear();
    EXPECT_TRUE(a.SkontoStartDate(7, Date(1, 1, 2027)).IsEqual(Date(8, 1, 2027)));
    // A stored discount date is returned as it is, with no days added.
    a.SkontoBis = Date(5, 5, 2026);
    EXPECT_TRUE(a.SkontoStartDate(7, Date(1, 1, 2027)).IsEqual(Date(5, 5, 2026)));
}

// The text splits at the first blank after a leading number; further blanks belong to the name. A
// number too large for int is no number at all, so the whole text becomes the name.
TEST(TypedCompany, NumberAndNameFromTheText) {
    struct Case {
        const char* text;
        int nummer;
        const char* name;
    } cases[] = {
        {"4711 Muster GmbH", 4711, "Muster GmbH"},
        {"Muster GmbH", 0, "Muster GmbH"},
        {"4711", 4711, ""},
        {"12 a  b", 12, "a  b"},
        {"-3 Minus", -3, ""}, // the company dialog refuses the number
        {"99999999999 Gross", 0, "99999999999 Gross"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedCompany t = ParseTypedCompany(c.text);
        EXPECT_EQ(t.nummer, c.nummer);
        EXPECT_EQ(t.name, c.name);
    }
    EXPECT_EQ(LeadingNumber("4711 x"), 4711);
    EXPECT_EQ(LeadingNumber("x 4711"), 0);
    EXPECT_EQ(LeadingNumber("-5 a"), -5);
    // 3000000000 is above the int limit of 2147483647 and reads as 0, the same result as for text
    // without a leading number.
    EXPECT_EQ(LeadingNumber("3000000000"), 0);
}

} // namespace
