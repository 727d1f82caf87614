// Fuzzes the JSON binary reader over a buffer of exactly the input's size: every count and
// terminator must be checked against the bytes that remain.
#include "core/xjsonvalue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    if (size) std::memcpy(buffer.get(), data, size);
    const BYTE* cursor = buffer.get();
    XJsonValue value;
    value.ReadBinary(cursor, buffer.get() + size);
    if (cursor < buffer.get() || cursor > buffer.get() + size) std::abort();
    value.ToJson();
    return 0;
}
