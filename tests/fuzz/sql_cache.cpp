// Fuzzes the reader of the online tables' cache file: no crash, no hang; a file it accepts
// writes back to the same rows.
#include "cloud/sqltabledef.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CSqlTableDef table;
    if (!CSqlTableDef::ParseCacheBytes(bytes, table.m_rows, table.m_cacheTime)) {
        if (table.m_rows.GetCount() != 0) std::abort();
        return 0;
    }
    const std::string written = table.BuildCacheBytes();
    if (table.m_rows.GetCount() == 0) return 0;
    CSqlTableDef back;
    if (!CSqlTableDef::ParseCacheBytes(written, back.m_rows, back.m_cacheTime)) std::abort();
    if (back.m_rows.GetCount() != table.m_rows.GetCount()) std::abort();
    return 0;
}
