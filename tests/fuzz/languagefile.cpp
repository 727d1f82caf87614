// The language-file reader on arbitrary bytes, as a single-language file (first input byte
// odd) or a multi-language one: no crash, no hang, every column the same length.
#include "core/languagefiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int target = (data[0] & 1) ? 1 + data[0] % 6 : -1;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CTranslationTable table;
    ParseLanguageFile(table, bytes, target);
    for (int i = 1; i < kLanguageCount; ++i)
        if (table.GetColumn(i).GetSize() != table.GetColumn(0).GetSize()) std::abort();
    if (table.GetRowCount() > 0) {
        CString first = table.GetColumn(0)[0];
        if (table.FindRow(first) != table.FindRowLinear(first)) std::abort();
        TranslateText(table, first, 1);
    }
    return 0;
}
