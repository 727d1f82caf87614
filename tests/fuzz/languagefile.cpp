// The language-file reader on arbitrary bytes, as a single-language file (first input byte
// odd) or a multi-language one: no crash, no hang, every column the same length. Every German
// text it loads is then served as a string-table entry and formatted in every language through
// the program's one road for translated formats, with arguments of the German text's kinds: a
// translation whose conversions differ from the German text's must never be run.
#include "core/languagefiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const CTranslationTable* gServed = nullptr;

bool ServeRow(UINT id, std::string& out) {
    if (!gServed || int(id) >= gServed->GetRowCount()) return false;
    out = gServed->GetColumn(0)[int(id)].GetString();
    return true;
}

// Formats entry id with one argument per kind (int, 64-bit, double, text); false for a kind
// this fuzzer does not pass or more than four arguments.
template <class... Args> bool FormatWithKinds(UINT id, std::string_view kinds, const Args&... args) {
    if (kinds.empty()) {
        CString text;
        FormatText(text, id, args...);
        return true;
    }
    if constexpr (sizeof...(Args) < 4) {
        switch (kinds[0]) {
        case 'i':
            return FormatWithKinds(id, kinds.substr(1), args..., 42);
        case 'l':
        case 'L':
        case 'z':
            return FormatWithKinds(id, kinds.substr(1), args..., 1234567890123LL);
        case 'f':
            return FormatWithKinds(id, kinds.substr(1), args..., 19.5);
        case 's':
            return FormatWithKinds(id, kinds.substr(1), args..., "Netto");
        default:
            return false;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int target = (data[0] & 1) ? 1 + data[0] % 6 : -1;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CTranslationTable& table = GetTranslationTable();
    table.Clear();
    ParseLanguageFile(table, bytes, target);
    for (int i = 1; i < kLanguageCount; ++i)
        if (table.GetColumn(i).GetSize() != table.GetColumn(0).GetSize()) std::abort();
    if (table.GetRowCount() > 0) {
        CString first = table.GetColumn(0)[0];
        if (table.FindRow(first) != table.FindRowLinear(first)) std::abort();
        TranslateText(table, first, 1);
    }

    table.m_loaded = 1;
    gServed = &table;
    CString::SetStringLoader(ServeRow);
    const int rows = table.GetRowCount() < 200 ? table.GetRowCount() : 200;
    for (int language = 0; language < kLanguageCount; ++language) {
        SetCurrentLanguage(language);
        for (int row = 0; row < rows; ++row) {
            const CString& german = table.GetColumn(0)[row];
            std::string kinds, chosenKinds;
            const bool runs = FormatArgumentKinds(german, kinds);
            // The format chosen takes exactly the German text's arguments, or none at all.
            const CString chosen = CheckedFormat(table, german, language);
            if (!FormatArgumentKinds(chosen, chosenKinds) || chosenKinds != (runs ? kinds : "")) std::abort();
            if (runs) FormatWithKinds(UINT(row), kinds);
        }
    }
    SetCurrentLanguage(0);
    gServed = nullptr;
    return 0;
}
