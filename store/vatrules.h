// Amount, VAT and discount rules. Amounts are int32 cents, rates int32 hundredths of a
// percent. Invariants:
// 1. Every conversion is computed in double precision in the fixed operation order below and
//    rounded half away from zero by the sign of the amount converted, then truncated.
// 2. A rate at or below -100 % (-10000) has no meaning and is refused: the Try forms return
//    false and the plain forms give the amount unchanged.
// 3. A result outside the int32 range is refused the same way (Try false); the plain forms
//    saturate at the int32 limits instead of wrapping.
// 4. VatRateCache is filled from the settings at its first use and refreshed only when the
//    basic settings are confirmed (Reload); entry 0 is always 0.
#pragma once

#include <cstdint>

// gross = (r / 100 + 100) * (n / 100)
bool TryVatGrossFromNet(int net, int rate, int& gross);
// net = g * 100 / (r / 100 + 100)
bool TryVatNetFromGross(int gross, int rate, int& net);
// discount = (s / 100) * g / 100; 0 for s <= 0, g for s >= 10000
bool TrySkontoOfGross(int gross, int skonto, int& discount);

int VatGrossFromNet(int net, int rate);
int VatNetFromGross(int gross, int rate);
int SkontoOfGross(int gross, int skonto);

// The process-wide rates {0, Mwst1, Mwst2}.
class VatRateCache {
public:
    // The three rates; filled from the settings when the load flag is still set.
    static const int* Get();
    static int GetRate(int slot);
    // Reads the two rates from the settings again (after the user changed them).
    static void Reload();
    // Test hooks: set the rates directly, or make the next use read the settings again.
    static void SetForTest(int mwst1, int mwst2);
    static void ResetForTest();
};

// 0 for a rate of 0 or less; else 1 when the rate is strictly nearer Mwst1 than Mwst2, else 2.
int NearestMwstIndex(int rate);
// The slot (0 at 0 %, 1 and 2 at Mwst1 and Mwst2) nearest to a rate by absolute difference;
// slot 1 wins every tie it is part of, and between slots 0 and 2 slot 0 wins.
int NearestVatSlot(int rate);
