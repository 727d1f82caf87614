// Fills a text field of a banking product's transaction record the way that product writes it:
// the text cut to the array less its terminator, the rest zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

template <size_t N> void FillUmsatzText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}
