/*
 * Measures how strongly two colours differ in luminance and, when text is too faint, mixes it
 * towards black or white in sixteenths until the wanted ratio is reached.
 */
#include "ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(COLORREF c) {
    return 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) + 0.0722 * Linear(GetBValue(c));
}

// `c` blended towards `target` by step/16.
COLORREF Towards(COLORREF c, COLORREF target, int step) {
    // Step 16 lands exactly on the target; 200 moved towards 0 by step 1 gives 200 - 12 = 188.
    auto mix = [step](int from, int to) { return from + (to - from) * step / 16; };
    return RGB(mix(GetRValue(c), GetRValue(target)), mix(GetGValue(c), GetGValue(target)),
               mix(GetBValue(c), GetBValue(target)));
}

} // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF WithContrast(COLORREF text, COLORREF back, double ratio) {
    if (ContrastRatio(text, back) >= ratio) return text;
    // Near luminance 0.18 black and white contrast equally, at about 4.6; above it black is the
    // stronger choice, below it white.
    const bool lightBack = RelativeLuminance(back) > 0.18;
    const COLORREF first = lightBack ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const COLORREF second = lightBack ? RGB(255, 255, 255) : RGB(0, 0, 0);
    for (COLORREF target : {first, second})
        for (int step = 1; step <= 16; ++step) {
            COLORREF moved = Towards(text, target, step);
            if (ContrastRatio(moved, back) >= ratio) return moved;
        }
    // Neither end reached the ratio, so the caller gets the stronger of black and white although
    // it falls short.
    return first;
}
