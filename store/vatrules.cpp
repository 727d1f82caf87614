/*
 * Converts amounts between net and gross and works out discounts, with integer amounts going
 * through double formulas and back. Each Try function handles the trivial rates first, then passes
 * its formula's result to one rounding helper that refuses what does not fit. The plain functions
 * call their Try form and turn a refusal into a usable number. The nearest-slot lookups compare a
 * rate with the cached pair, which is loaded on demand behind a flag.
 */
#include "store/vatrules.h"

#include "store/stammdaten.h"

#include <cmath>
#include <limits>

namespace {
// Adding half towards the amount's sign before truncating keeps both signs symmetric: net 250 at
// rate 1900 gives 297.5 and so 298, net -250 gives -298. The range test must precede the cast,
// which is undefined for a double outside int.
bool RoundBySign(double value, int amountSign, int& out) {
    if (std::isnan(value)) return false;
    value += amountSign >= 0 ? 0.5 : -0.5;
    double truncated = std::trunc(value);
    if (truncated > double(std::numeric_limits<int32_t>::max()) ||
        truncated < double(std::numeric_limits<int32_t>::min()))
        return false;
    out = int(truncated);
    return true;
}

// A refused result is clamped by looking at the unrounded value again.
int Saturate(bool ok, int result, double approx, int fallback) {
    if (ok) return result;
    if (std::isnan(approx)) return fallback;
    if (approx >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (approx <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return fallback;
}

// At -10000 the factor in NetValue would be a division by zero; below it, results would change
// sign.
bool RateUsable(int rate) {
    return rate > -10000;
}

double GrossValue(int net, int rate) {
    return (double(rate) / 100.0 + 100.0) * (double(net) / 100.0);
}
double NetValue(int gross, int rate) {
    return double(gross) * 100.0 / (double(rate) / 100.0 + 100.0);
}
double SkontoValue(int gross, int skonto) {
    return (double(skonto) / 100.0) * double(gross) / 100.0;
}

int g_rates[3] = {0, 0, 0};
bool g_load = true;
} // namespace

bool TryVatGrossFromNet(int net, int rate, int& gross) {
    if (!RateUsable(rate)) return false;
    if (rate == 0) return gross = net, true;
    return RoundBySign(GrossValue(net, rate), net, gross);
}

bool TryVatNetFromGross(int gross, int rate, int& net) {
    if (!RateUsable(rate)) return false;
    if (rate == 0) return net = gross, true;
    return RoundBySign(NetValue(gross, rate), gross, net);
}

bool TrySkontoOfGross(int gross, int skonto, int& discount) {
    if (skonto <= 0) return discount = 0, true;
    if (skonto >= 10000) return discount = gross, true;
    return RoundBySign(SkontoValue(gross, skonto), gross, discount);
}

int VatGrossFromNet(int net, int rate) {
    // No amount has no VAT at any rate (the computation below gives 0 too); lists ask for the
    // empty slots of every invoice.
    if (net == 0) return 0;
    int out = 0;
    bool ok = TryVatGrossFromNet(net, rate, out);
    return RateUsable(rate) ? Saturate(ok, out, GrossValue(net, rate), net) : net;
}

int VatNetFromGross(int gross, int rate) {
    if (gross == 0) return 0; // as VatGrossFromNet
    int out = 0;
    bool ok = TryVatNetFromGross(gross, rate, out);
    return RateUsable(rate) ? Saturate(ok, out, NetValue(gross, rate), gross) : gross;
}

int SkontoOfGross(int gross, int skonto) {
    int out = 0;
    bool ok = TrySkontoOfGross(gross, skonto, out);
    return Saturate(ok, out, SkontoValue(gross, skonto), 0);
}

// The pointer leads to the shared array itself, so a later reload shows through it.
const int* VatRateCache::Get() {
    if (g_load) {
        CStammdaten settings;
        g_rates[0] = 0;
        g_rates[1] = settings.GetMwst(1);
        g_rates[2] = settings.GetMwst(2);
        g_load = false;
    }
    return g_rates;
}

int VatRateCache::GetRate(int slot) {
    return slot >= 0 && slot <= 2 ? Get()[slot] : 0;
}

void VatRateCache::Reload() {
    g_load = true;
    Get();
}

void VatRateCache::SetForTest(int mwst1, int mwst2) {
    g_rates[0] = 0, g_rates[1] = mwst1, g_rates[2] = mwst2;
    g_load = false;
}

void VatRateCache::ResetForTest() {
    g_load = true;
}

// With rates 1900 and 700, a rate of 350 is equally far from slots 0 and 2 and yields 0. The
// differences are taken in long long because they can exceed int.
int NearestVatSlot(int rate) {
    const int* rates = VatRateCache::Get();
    const long long distance[3] = {std::llabs((long long)rate), std::llabs((long long)rate - rates[1]),
                                   std::llabs((long long)rate - rates[2])};
    int best = 1;
    if (distance[0] < distance[best]) best = 0;
    if (distance[2] < distance[best]) best = 2;
    return best;
}

// Unlike NearestVatSlot, a tie goes to 2 and a small positive rate never gives 0: with 1900 and
// 700, 1300 and 100 both yield 2.
int NearestMwstIndex(int rate) {
    if (rate <= 0) return 0;
    const int* rates = VatRateCache::Get();
    long long d1 = std::llabs((long long)rates[1] - rate);
    long long d2 = std::llabs((long long)rates[2] - rate);
    return d1 < d2 ? 1 : 2;
}
