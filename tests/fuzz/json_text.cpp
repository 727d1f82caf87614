// Fuzzes the JSON text reader: no crash, no hang, bounded depth; whatever reads must write
// back to a text that reads again to the same text.
#include "core/xjsonvalue.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    XJsonValue value;
    if (!value.Parse(text.c_str())) return 0;
    CString json = value.ToJson();
    XJsonValue again;
    if (!again.Parse(json) || again.ToJson() != json) std::abort();
    value.ToString();
    return 0;
}
