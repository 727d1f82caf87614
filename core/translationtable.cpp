/*
 * Turns German texts into the current language and checks that a translated printf format takes
 * the same arguments as its German source. LoadText and LoadFormatText fetch a string-table text,
 * ask TableIsActive whether a translation applies, and look it up in the one shared table through
 * its case-folded index. Formats take a longer way through CheckedFormat, which falls back to
 * German when the conversions differ. The current language is an atomic number kept apart from the
 * table, whose rows hold all languages, so switching needs no change to the rows.
 */
#include "core/translationtable.h"

#include "platform/sys/codepage.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> g_currentLanguage{0};

const char* const kLanguageCodes[kLanguageCount] = {"de", "nl", "com", "fr", "es", "it", "pl"};

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    cp1252::MakeLower(folded);
    return folded;
}

bool TableIsActive(int language) {
    // German short-circuits here, so it never touches the table.
    return language != 0 && GetTranslationTable().m_loaded;
}

} // namespace

int GetCurrentLanguage() {
    // Relaxed order is enough: the number stands alone and publishes no other data to the reading
    // thread.
    return g_currentLanguage.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int language) {
    g_currentLanguage.store(language, std::memory_order_relaxed);
}

CTranslationTable::CTranslationTable() {
    for (int i = 0; i < kLanguageCount; ++i) m_available[i] = i < 4 ? 1 : 0;
}

void CTranslationTable::Clear() {
    for (auto& column : m_columns) column.RemoveAll();
    m_index.clear();
}

void CTranslationTable::AddEntry(const CString (&texts)[kLanguageCount]) {
    // Taken before the columns grow, so it is the index the new row will have.
    int row = int(m_columns[0].GetSize());
    for (int i = 0; i < kLanguageCount; ++i) m_columns[i].Add(texts[i]);
    m_index.emplace(FoldCase(texts[0].view()), row); // keeps the first row of equal texts
}

int CTranslationTable::FindRow(const char* text) const {
    auto it = m_index.find(FoldCase(text ? text : ""));
    return it == m_index.end() ? -1 : it->second;
}

int CTranslationTable::FindRowLinear(const char* text) const {
    const CStringArray& german = m_columns[0];
    for (INT_PTR r = 0; r < german.GetSize(); ++r)
        if (german[r].CompareNoCase(text) == 0) return int(r);
    return -1;
}

void InitTranslationTable() {
    CTranslationTable& table = GetTranslationTable();
    // Clear leaves the flags alone, so the loaded and availability flags are reset separately
    // below.
    table.Clear();
    table.m_loaded = 0;
    for (int i = 0; i < kLanguageCount; ++i) table.m_available[i] = i < 4 ? 1 : 0;
}

CTranslationTable& GetTranslationTable() {
    static CTranslationTable table; // built on first use, destroyed at exit
    return table;
}

CString TranslateText(const CTranslationTable& table, const char* text, int language) {
    CString input(text);
    // The range check also guards the column index used below.
    if (input.IsEmpty() || language < 1 || language >= kLanguageCount || table.GetRowCount() == 0)
        return input;
    int row = table.FindRow(input);
    if (row < 0) return input;
    const CString& translated = table.GetColumn(language)[row];
    // An empty cell means the entry has no text in this language; the input is shown instead of a
    // blank.
    return translated.IsEmpty() ? input : translated;
}

bool LoadText(CString& text, UINT id) {
    CString loaded;
    if (!loaded.LoadString(id)) return false;
    int language = GetCurrentLanguage();
    // Assigned only after a successful load, so a missing id leaves the caller's text alone.
    text = TableIsActive(language) ? TranslateText(GetTranslationTable(), loaded, language) : loaded;
    return true;
}

CString LoadedText(UINT id) {
    CString text;
    LoadText(text, id);
    return text;
}

namespace {
// Skips a width or precision; false for one of more than three digits (a text that asks for a
// field of a billion blanks is not a format this program runs).
bool SkipSmallNumber(const char*& p) {
    int digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    return digits <= 3;
}

// Skips a width or precision: "*" (an int argument, and no digits after it: the C library
// reads "%*5d" differently) or a small number.
bool SkipWidth(const char*& p, std::string& kinds) {
    if (*p != '*') return SkipSmallNumber(p);
    kinds += 'i';
    ++p;
    return !(*p >= '0' && *p <= '9');
}

// Skips a length modifier: '-' for none, 'h' for h/hh, 'l', 'L' for ll/L/q, 'z' for j/z/t;
// '?' for one the C library does not know ("hhh", "lll", "I64").
char SkipLength(const char*& p) {
    switch (*p) {
    case 'h':
        ++p;
        if (*p == 'h') ++p;
        // A third 'h' is caught here; a third 'l' is left standing and ConversionKind refuses it
        // as a conversion.
        return *p == 'h' ? '?' : 'h';
    case 'l':
        ++p;
        if (*p != 'l') return 'l';
        ++p;
        return 'L';
    case 'L':
    case 'q':
        ++p;
        return 'L';
    case 'j':
    case 'z':
    case 't':
        ++p;
        return 'z';
    default:
        return '-';
    }
}

// The argument kind of a conversion after a length, or 0 when the C library would read it some
// other way than the length promises or this program does not run it ("%n", "%hs", "%zs",
// "%lls", "%m", ...). Every pair accepted here is one the library formats on its plain path.
char ConversionKind(char length, char conversion) {
    // strchr also finds the terminating NUL, so without this test a format ending in "%" would
    // count as an integer and the caller's loop would run past the end.
    if (!conversion || length == '?') return 0;
    const bool integer = std::strchr("diuoxX", conversion) != nullptr;
    const bool floating = std::strchr("fFeEgGaA", conversion) != nullptr;
    switch (length) {
    case '-':
        if (integer || conversion == 'c') return 'i';
        if (floating) return 'f';
        return (conversion == 's' || conversion == 'p') ? conversion : 0;
    case 'h':
        // A short or char argument is promoted to int when passed, so "%hd" and "%d" give the same
        // kind.
        return integer ? 'i' : 0;
    case 'l':
        if (integer) return 'l';
        // 'l' changes nothing for a floating conversion, so "%lf" matches "%f".
        if (floating) return 'f';
        return conversion == 'c' ? 'w' : conversion == 's' ? 'W' : 0;
    case 'L':
        return integer ? 'L' : floating ? 'D' : 0;
    default:
        return integer ? 'z' : 0;
    }
}
} // namespace

// Walks the format once and adds one letter per argument taken. "%-5.2f %s" gives "fs", and "%.*f"
// gives "if" because the star takes an int first. On false, kinds may hold the letters found so
// far.
bool FormatArgumentKinds(const char* format, std::string& kinds) {
    kinds.clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        // p stands on the second "%", and the loop's own step moves past it.
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        if (!SkipWidth(p, kinds)) return false;
        // Digits followed by "$" were an argument position, not a width.
        if (*p == '$') return false;
        if (*p == '.') {
            ++p;
            if (!SkipWidth(p, kinds)) return false;
        }
        const char length = SkipLength(p);
        const char kind = ConversionKind(length, *p);
        if (!kind) return false;
        kinds += kind;
    }
    return true;
}

bool FormatConversionsMatch(const char* german, const char* translated) {
    std::string a, b;
    // Flags and widths leave no letter, so "%5d" fits "%d". Swapped arguments do not fit: "%d von
    // %s" gives "is", "%s: %d" gives "si".
    return FormatArgumentKinds(german, a) && FormatArgumentKinds(translated, b) && a == b;
}

CString CheckedFormat(const CTranslationTable& table, const CString& german, int language) {
    std::string kinds;
    if (!FormatArgumentKinds(german, kinds)) {
        // A German text with a conversion we do not run is shown as it stands.
        CString shown = german;
        // Doubling makes the formatter print each "%" literally, so "%n" becomes "%%n" and appears
        // as "%n".
        shown.Replace("%", "%%");
        return shown;
    }
    if (language < 1) return german;
    CString translated = TranslateText(table, german, language);
    return FormatConversionsMatch(german, translated) ? translated : german;
}

bool LoadFormatText(CString& format, UINT id) {
    CString german;
    if (!german.LoadString(id)) return false;
    const int language = GetCurrentLanguage();
    // Passing 0 for an inactive table still runs the check on the German text.
    format = CheckedFormat(GetTranslationTable(), german, TableIsActive(language) ? language : 0);
    return true;
}

bool TranslateAndReplace(CString& text, const char* find, const char* replace) {
    int language = GetCurrentLanguage();
    // Translation comes first because the lookup needs the German text with its placeholder
    // intact; after the replacement it would no longer equal the table's entry.
    if (TableIsActive(language)) text = TranslateText(GetTranslationTable(), text, language);
    if (find && *find) text.Replace(find, replace ? replace : "");
    return true;
}

CString GetLanguageCode(int index) {
    if (index < 0) index = GetCurrentLanguage();
    // Checked after the substitution above, since SetCurrentLanguage stores a number without a
    // range check.
    if (index < 0 || index >= kLanguageCount) return "de";
    return kLanguageCodes[index];
}

int LanguageFromFileName(const char* fileName) {
    CString name(fileName);
    int underscore = name.ReverseFind('_');
    int dot = name.ReverseFind('.');
    // Also covers a missing dot (-1) and a last dot that stands before the underscore.
    if (underscore < 0 || dot <= underscore) return -1;
    // "mylib_com.ini" has the underscore at 5 and the dot at 9, so Mid(6, 3) gives "com", language
    // 2. "lang_mylib.ini" gives "mylib", which is no code, so -1.
    CString code = name.Mid(underscore + 1, dot - underscore - 1);
    if (code.GetLength() < 2) return -1;
    for (int i = 0; i < kLanguageCount; ++i)
        if (code.CompareNoCase(kLanguageCodes[i]) == 0) return i;
    return -1;
}

namespace {

// Writes one to four bytes, with six bits in each byte after the first. 0xE4 gives C3 A4: 0xE4 >>
// 6 is 3, and the low six bits are 0x24. The caller has already replaced surrogates and values
// above 0x10FFFF.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

void DecodeHtmlEntities(CString& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '&' && i + 1 < in.size() && in[i + 1] == '#') {
            size_t j = i + 2;
            unsigned long code = 0;
            // Reads at most ten digits. With an eleventh, j stops on a digit instead of ";" and
            // the text is copied unchanged, as are "&amp;" and "&#x41;".
            while (j < in.size() && in[j] >= '0' && in[j] <= '9' && j - i < 12)
                code = code * 10 + (in[j++] - '0');
            if (j > i + 2 && j < in.size() && in[j] == ';') {
                // NUL would end the text early; beyond Unicode there is no character to write.
                if (code == 0) code = 0xFFFD;
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
                AppendUtf8(out, code);
                // i now stands on the ";", which the loop's step skips.
                i = j;
                continue;
            }
        }
        out += in[i];
    }
    text = CString(std::move(out));
}

void TransliterateText(CString& text) {
    static const struct {
        unsigned char letter;
        const char* ascii;
    } kTable[] = {{0xC4, "AE"}, {0xD6, "OE"}, {0xDC, "UE"}, {0xDF, "ss"}, {0xE4, "ae"}, {0xF6, "oe"},
                  {0xFC, "ue"}, {0xC1, "A"},  {0xC9, "E"},  {0xCD, "I"},  {0xD3, "O"},  {0xDA, "U"},
                  {0xE1, "a"},  {0xE9, "e"},  {0xED, "i"},  {0xF3, "o"},  {0xFA, "u"},  {0xC8, "E"},
                  {0xC2, "A"},  {0xE8, "e"},  {0xE2, "a"},  {0xD1, "N"},  {0xF1, "n"}};
    // Indexed by the byte value; null means the byte is copied as it is. The static initialiser
    // below fills it once, before the first use.
    static const char* map[256] = {};
    static const bool filled = [] {
        for (const auto& entry : kTable) map[entry.letter] = entry.ascii;
        return true;
    }();
    (void)filled;
    const std::string& in = text.str();
    bool high = false;
    for (unsigned char c : in) high |= c >= 0x80;
    // The table holds no ASCII letter, so a text without high bytes cannot change and is left
    // without a copy.
    if (!high) return;
    std::string out;
    out.reserve(in.size() + 8);
    // The unsigned type matters: a high byte in a signed char would be a negative index.
    for (unsigned char c : in) {
        if (map[c])
            out += map[c];
        else
            out += char(c);
    }
    text = CString(std::move(out));
}

INT_PTR AddResourceString(CStringArray& array, int stringId) {
    CString text;
    LoadText(text, UINT(stringId));
    // Added even when the load failed, so the elements stay in step with the caller's list of ids.
    return array.Add(text);
}
