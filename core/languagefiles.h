// Language files, the current language and the date-format setting. Invariants:
// 1. A language file is a text of "key=value" lines; "utf8=<n>" with n > 0 switches the rest
//    of the file to UTF-8 texts split at tabs, "item=<texts>" adds one entry, everything else
//    is ignored. Every entry fills one row of all seven columns.
// 2. A name whose code is "de" ("lang_zulauf3_de.ini") names the family of single-language
//    files: the current language's file is read ("lang_zulauf3_nl.ini"), each item being the
//    German text and its translation, UTF-8 with numeric entities. Any other name is a
//    multi-language file with one "#"-separated piece per language.
// 3. Files are looked up only in the program's folders, by their file name: the working
//    folder at start-up, the executable's folder and the installed "../share/zulauf3/" beside
//    it. A file larger than kMaxLanguageFileSize is not read.
// 4. The current language and the date format live in the application profile ("Language",
//    "DateFormat", in the section named after the application); a missing value is taken from
//    the user's locale once and written back.
// 5. The language dialog is reached through ILanguageUi (core/languageui.h); cancelling it
//    changes and writes nothing.
// 6. A file's encoding is told by its byte-order mark as for every text file (CUniStdioFile):
//    a UTF-16LE file and a UTF-8 file with a mark give the entries the same text gives as
//    plain UTF-8 bytes; the mark itself is never part of the first key.
#pragma once

#include "core/translationtable.h"

#include <string_view>

class CWnd;

constexpr size_t kMaxLanguageFileSize = 16u << 20;

// Adds the entries of a language file's bytes to the table: a single-language file's
// translations go to column targetLanguage; targetLanguage < 0 reads a multi-language file.
// Returns the number of entries added.
int ParseLanguageFile(CTranslationTable& table, std::string_view bytes, int targetLanguage);
// Empties the table and fills it from the file; true when a file was read.
bool LoadLanguageFile(CTranslationTable& table, const char* fileName);
// Reads "Language" and "DateFormat" and loads the language file; true when the language or
// the date format changed.
bool LoadLanguageSettings(const char* fileName);
// Runs the language dialog; on OK stores and loads the choice and returns true.
bool ChooseLanguage(const char* fileName, CWnd* parent);
