// The scramble decoders read stored secrets from settings and data files: arbitrary bytes
// must decode to some text without a fault, and what the encoder writes must come back.
#include "core/textscrambler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString input(std::string(reinterpret_cast<const char*>(data), size));
    CString out;
    DecodeScrambled(input, out);
    DecodeScrambledAlt(input);
    ScrambleText(input, 0);
    ScrambleText(input, 1);

    std::string plain = input.str().substr(0, input.str().find('\0'));
    CString encoded = EncodeScrambled(CString(plain), size % 100);
    DecodeScrambled(encoded, out);
    if (out.str() != plain || DecodeScrambledAlt(encoded).str() != plain) std::abort();
    return 0;
}
