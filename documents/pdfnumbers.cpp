/*
 * Appends numbers to a string that the caller owns, without clearing it; the list and hundredths
 * forms both build on PdfAppendInt.
 */
#include "documents/pdfnumbers.h"

#include <charconv>

void PdfAppendInt(std::string& out, long long value) {
    // Room for the longest long long, 19 digits and a sign, so to_chars cannot run out of space.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void PdfAppendInts(std::string& out, std::initializer_list<long long> values) {
    bool first = true;
    for (long long value : values) {
        if (!first) out += ' ';
        first = false;
        PdfAppendInt(out, value);
    }
}

void PdfAppendHundredths(std::string& out, int hundredths) {
    // The sign is written separately because -5 / 100 is 0 and would lose it: -5 gives "-0.05".
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    PdfAppendInt(out, hundredths / 100);
    out += '.';
    out += char('0' + hundredths % 100 / 10);
    out += char('0' + hundredths % 10);
}
