/*
 * Derives net, VAT and gross for three rate slots from whichever side is entered. Moving the slot,
 * changing the entry side or going to several rates sets the fields first and then runs
 * RecalcAmounts; ChooseAmountMode sets the mode alone, so its caller recalculates afterwards. The
 * due-date methods keep Faellig and its text FaelligText in step.
 */
#include "entry/rechnungbetraege.h"

#include "store/vatrules.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {
// Sums and differences of int amounts may need more than 32 bits, so callers compute them in long
// long and the result saturates here.
int ClampCents(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool IsDayCount(const CString& text) {
    if (text.IsEmpty() || text.GetLength() >= 4) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}
} // namespace

CRechnungBetraege::CRechnungBetraege() {
    for (int i = 0; i < 3; ++i) Rates[i] = VatRateCache::GetRate(i);
}

void CRechnungBetraege::RecalcAmounts() {
    for (int i = 0; i < 3; ++i) {
        if (EnterNets)
            Gross[i] = VatGrossFromNet(Nets[i], Rates[i]);
        else
            Nets[i] = VatNetFromGross(Gross[i], Rates[i]);
        Vats[i] = ClampCents((long long)Gross[i] - Nets[i]);
    }
    // Leftovers in the other slots would count in GetTotal, which adds up all three slots whatever
    // the mode.
    if (MultiRate) return;
    for (int i = 0; i < 3; ++i)
        if (i != Slot) Nets[i] = Gross[i] = Vats[i] = 0;
}

int CRechnungBetraege::DefaultSlot(int defaultMwstIndex) {
    return defaultMwstIndex >= 0 && defaultMwstIndex <= 2 ? defaultMwstIndex : 2;
}

void CRechnungBetraege::ChooseAmountMode(int defaultMwstIndex) {
    const int* amounts = EnterNets ? Nets : Gross;
    int used = 0, highest = -1;
    for (int i = 0; i < 3; ++i)
        if (amounts[i] != 0) ++used, highest = i;
    // Two used slots force several rates; a stored invoice without amounts stays at one rate even
    // when the setting is 3.
    MultiRate = used > 1 || (RecordId == 0 && used == 0 && defaultMwstIndex == 3);
    if (MultiRate) EnterNets = true;
    Slot = highest >= 0 ? highest : DefaultSlot(defaultMwstIndex);
}

int CRechnungBetraege::GetEnteredOfSlot() const {
    return EnterNets ? Nets[Slot] : Gross[Slot];
}

void CRechnungBetraege::MoveToSlot(int slot) {
    if (MultiRate || slot < 0 || slot > 2 || slot == Slot) return;
    // Read before Slot changes, because GetEnteredOfSlot follows Slot; RecalcAmounts then zeroes
    // the slot left behind.
    const int value = GetEnteredOfSlot();
    Slot = slot;
    (EnterNets ? Nets : Gross)[slot] = value;
    RecalcAmounts();
}

void CRechnungBetraege::SwitchToMultiRate() {
    MultiRate = true;
    EnterNets = true;
    RecalcAmounts();
}

bool CRechnungBetraege::SwitchEntry(bool enterNets) {
    if (MultiRate || EnterNets == enterNets) return false;
    EnterNets = enterNets;
    RecalcAmounts();
    return true;
}

int CRechnungBetraege::GetTotal() const {
    return ClampCents((long long)Gross[0] + Gross[1] + Gross[2]);
}

int CRechnungBetraege::GetPayable() const {
    const int total = GetTotal();
    return ClampCents((long long)total - SkontoOfGross(total, Skonto));
}

void CRechnungBetraege::ApplyDueDateText(const CDate& today) {
    const CString& text = FaelligText;
    if (IsDayCount(text)) {
        Faellig = Datum.IsSet() ? Datum : today;
        // "14" with an invoice date of 1 March gives 15 March; "1000" is no day count and goes to
        // the date parser.
        Faellig.AddDays(std::atoi(text));
    } else {
        CDate parsed;
        if (!text.IsEmpty() && parsed.Parse(text)) Faellig = parsed;
    }
    FaelligText = Faellig.IsSet() ? Faellig.Format() : CString();
}

void CRechnungBetraege::ApplyDefaultDueDate(int frist) {
    if (Faellig.IsSet()) return;
    // Without an invoice date this copies an unset date, and the text becomes empty.
    Faellig = Datum;
    if (Datum.IsSet() && frist > 0) Faellig.AddDays(frist);
    FaelligText = Faellig.IsSet() ? Faellig.Format() : CString();
}

CDate CRechnungBetraege::SkontoStartDate(int days, const CDate& today) const {
    if (SkontoBis.IsSet()) return SkontoBis;
    CDate date = Datum.IsSet() ? Datum : today;
    date.AddDays(days);
    return date;
}
