/*
 * Converts IMAP mailbox names between the modified UTF-7 of the wire (RFC 3501) and UTF-8. Both
 * directions go through UTF-16, because a run from '&' to '-' carries UTF-16 units in base64, with
 * ',' in place of '/'. Decoding is all or nothing, while encoding escapes every unit outside
 * printable ASCII.
 */
#include "platform/mail/imapclient.h"

#include "platform/sys/codepage.h"

namespace platform {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

int Sextet(char c) {
    const char* p = c ? std::char_traits<char>::find(kAlphabet, 64, c) : nullptr;
    return p ? int(p - kAlphabet) : -1;
}
} // namespace

// A malformed name comes back unchanged: one with a byte outside 0x20..0x7E, an '&' without a
// closing '-', or a character foreign to the alphabet inside a run.
std::string DecodeMailboxName(const std::string& wire) {
    std::u16string wide;
    for (size_t i = 0; i < wire.size(); ++i) {
        unsigned char c = (unsigned char)wire[i];
        if (c > 0x7E || c < 0x20) return wire;
        if (c != '&') {
            wide.push_back(char16_t(c));
            continue;
        }
        size_t end = wire.find('-', i + 1);
        if (end == std::string::npos) return wire;
        if (end == i + 1) {
            wide.push_back(u'&');
            i = end;
            continue;
        }
        uint32_t bits = 0;
        int count = 0;
        for (size_t k = i + 1; k < end; ++k) {
            int v = Sextet(wire[k]);
            if (v < 0) return wire;
            // For "&AOk-" the values 0, 14 and 36 make 932 in 18 bits; shifting out the 2 surplus
            // bits leaves 233, U+00E9. Bits already used simply run off the top.
            bits = bits << 6 | uint32_t(v);
            count += 6;
            if (count >= 16) {
                count -= 16;
                wide.push_back(char16_t((bits >> count) & 0xFFFF));
            }
        }
        i = end;
    }
    return cp1252::Utf16ToUtf8(wide);
}

std::string EncodeMailboxName(const std::string& utf8) {
    std::u16string wide = cp1252::Utf8ToUtf16(utf8);
    std::string out;
    for (size_t i = 0; i < wide.size();) {
        char16_t c = wide[i];
        if (c >= 0x20 && c <= 0x7E) {
            out += c == u'&' ? std::string("&-") : std::string(1, char(c));
            ++i;
            continue;
        }
        out += '&';
        uint32_t bits = 0;
        int count = 0;
        for (; i < wide.size() && (wide[i] < 0x20 || wide[i] > 0x7E); ++i) {
            bits = bits << 16 | wide[i];
            count += 16;
            while (count >= 6) {
                count -= 6;
                out += kAlphabet[(bits >> count) & 0x3F];
            }
        }
        // Zero bits fill up the last sextet: U+00E9 leaves the 4 bits 1001, and 9 << 2 = 36 is
        // 'k', which completes "&AOk-".
        if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
        out += '-';
    }
    return out;
}

} // namespace platform
