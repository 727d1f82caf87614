// The translation table and the string-table text calls. Every user-visible text is German in
// the string table; it is shown in the current language through this table. Invariants:
// 1. Every column always has the same number of rows; row r of all columns is one entry and
//    column 0 holds the German source text. Rows are added only through AddEntry.
// 2. A lookup finds the first row whose German text equals the input without regard to case
//    (1252 case table). The hash index over the case-folded German column maps each folded
//    text to its first row, so the result is exactly that of a scan from the first row.
// 3. Once loaded, the table is only read: lookups, LoadText, FormatText and FormatTextNew are
//    safe from any thread. Loading a language (the language-file reader) happens on the
//    user-interface thread while no other thread translates.
// 4. FormatText/FormatTextNew use a translated format only when its conversions match the
//    German text's in number, order and argument type; a "%n" conversion is never executed
//    (a German text with one is shown unformatted, a translation with one is not used).
// 5. A text from the string table or a language file reaches CString::Format only through
//    FormatText (CheckedFormatAccess); Format takes no other run-time text.
#pragma once

#include "platform/mfc/afx.h"

#include <string>
#include <unordered_map>

constexpr int kLanguageCount = 7;

// The current user-interface language, 0 (German, no translation) to 6.
int GetCurrentLanguage();
void SetCurrentLanguage(int language);

class CTranslationTable {
public:
    CTranslationTable();

    // Empties all columns (the loaded flag and the availability flags stay).
    void Clear();
    // Appends one entry: texts[i] is the text of language i.
    void AddEntry(const CString (&texts)[kLanguageCount]);
    // The first row whose German text equals text ignoring case, -1 when none.
    int FindRow(const char* text) const;
    // The same by scanning column 0 from its first row (kept for comparison and as the path
    // taken when the index does not cover the column).
    int FindRowLinear(const char* text) const;
    int GetRowCount() const { return int(m_columns[0].GetSize()); }
    const CStringArray& GetColumn(int language) const { return m_columns[language]; }

    int m_loaded = 0;                     // 1 once a language file was read
    int m_available[kLanguageCount] = {}; // languages the language dialog offers

private:
    CStringArray m_columns[kLanguageCount];
    std::unordered_map<std::string, int> m_index; // case-folded German text -> first row
};

// The process-wide table, created (and initialised) on first use.
CTranslationTable& GetTranslationTable();
// Empties the table: no rows, loaded 0, German, Dutch, English and French offered.
void InitTranslationTable();

// The translation of a German text into language 1..6, or the text unchanged.
CString TranslateText(const CTranslationTable& table, const char* text, int language);
// Loads string-table entry id translated into the current language; false (and text
// unchanged) when the entry does not exist.
bool LoadText(CString& text, UINT id);
// The same as a new text (empty when the entry does not exist).
CString LoadedText(UINT id);
// Loads entry id as a format text: translated only when the translation's conversions fit the
// German text's (see invariant 4). False when the entry does not exist.
bool LoadFormatText(CString& format, UINT id);
// The format string-table text german gives in language (0 German, 1..6 through table): the
// translation when its conversions fit the German text's, else the German text; a German text
// with a conversion this program does not run comes back with every "%" doubled.
CString CheckedFormat(const CTranslationTable& table, const CString& german, int language);
// The argument kind of each conversion of a printf format, in order ("%*d" gives two): 'i'
// int, 'l' long, 'L' 64-bit, 'z' size, 'f' double, 'D' long double, 's' text, 'W' wide text,
// 'w' wide character, 'p' pointer. False for "%n", positional arguments, a width or precision
// of more than three digits, conversions outside the printf set and any length and conversion
// pair the C library reads otherwise than its letters promise ("%hhhd", "%I64d", "%hs", "%*5d").
bool FormatArgumentKinds(const char* format, std::string& kinds);
// Whether two printf formats take the same arguments (number, order, type); false for any
// format with "%n", positional arguments or a conversion this program does not use.
bool FormatConversionsMatch(const char* german, const char* translated);

// The one road from a run-time text to a format: only FormatText, with LoadFormatText's result.
struct CheckedFormatAccess {
private:
    template <class... Args> friend void FormatText(CString& text, UINT id, const Args&... args);
    static CFormatText Make(const CString& checked) {
        return CFormatText(CFormatText::Checked{}, checked.GetString());
    }
};

// Formats string-table entry id (translated) with the arguments into text; text stays
// unchanged when the entry does not exist.
template <class... Args> void FormatText(CString& text, UINT id, const Args&... args) {
    CString format;
    if (!LoadFormatText(format, id)) return;
    text = CString(CString::FormatToStd(CheckedFormatAccess::Make(format), args...));
}

// The same returning a new text (empty when the entry does not exist).
template <class... Args> CString FormatTextNew(UINT id, const Args&... args) {
    CString text;
    FormatText(text, id, args...);
    return text;
}

// The same with a German format that stands in while the string table has no entry for id (or
// an empty one), as in a run without the program's resources.
template <class... Args> CString FormatTextOr(UINT id, CFormatText german, const Args&... args) {
    CString text;
    FormatText(text, id, args...);
    if (text.IsEmpty()) text.Format(german, args...);
    return text;
}

// Translates text in place (when a language other than German is current and the table is
// loaded), then replaces every find by replace. Returns true.
bool TranslateAndReplace(CString& text, const char* find, const char* replace);

// "de", "nl", "com", "fr", "es", "it", "pl"; index < 0 means the current language; anything
// outside 0..6 gives "de".
CString GetLanguageCode(int index);
// The language whose code stands between the last "_" and the last "." of the name (ignoring
// case, at least two characters), else -1.
int LanguageFromFileName(const char* fileName);
// Replaces each numeric entity "&#<decimal>;" by the UTF-8 bytes of that code point.
void DecodeHtmlEntities(CString& text);
// Replaces accented letters by ASCII (Ä -> AE, ß -> ss, é -> e ...) for sorting.
void TransliterateText(CString& text);

// Appends LoadText(stringId) (empty when the entry does not exist); the new element's index.
INT_PTR AddResourceString(CStringArray& array, int stringId);
