// Contrast of text against its background, as readers need it. Invariants:
// 1. ContrastRatio is (L1 + 0.05) / (L2 + 0.05) of the relative luminances of the two colours
//    (sRGB channels linearised, weighted 0.2126 / 0.7152 / 0.0722), the lighter one on top: 1
//    for equal colours, 21 for black on white, the same whichever colour comes first.
// 2. WithContrast returns `text` itself when it already reaches `ratio` against `back`;
//    otherwise the colour moved step by step towards black or white (whichever side of the
//    background can reach the ratio, darker first on light backgrounds) until it does. Its hue
//    is kept as far as the steps allow.
// 3. The program's minimums: kNormalTextContrast for text and links, kDisabledTextContrast for
//    disabled text.
#pragma once

#include "platform/win/types.h"

constexpr double kNormalTextContrast = 4.5;
constexpr double kDisabledTextContrast = 3.0;

double ContrastRatio(COLORREF a, COLORREF b);
COLORREF WithContrast(COLORREF text, COLORREF back, double ratio);
