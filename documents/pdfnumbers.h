// Numbers as PDF text, the same in every locale: integers through to_chars, colour
// components as hundredths ("0.88"), never through printf and LC_NUMERIC.
#pragma once

#include <initializer_list>
#include <string>

void PdfAppendInt(std::string& out, long long value);
// The values separated by single spaces.
void PdfAppendInts(std::string& out, std::initializer_list<long long> values);
// hundredths / 100 with two decimals: 88 -> "0.88", 100 -> "1.00".
void PdfAppendHundredths(std::string& out, int hundredths);
