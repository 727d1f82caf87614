// The check of a single-language file against the texts of the resources. Invariants:
// 1. The file is read by the program's own reader (ParseLanguageFile) and looked up the way the
//    program looks up (CTranslationTable::FindRow, without regard to case), so the check finds
//    exactly what a running program would find.
// 2. Missing: a resource text that has no entry, or only an entry with an empty translation (the
//    program shows it in German). Surplus: an entry whose German text is no resource text. Twice:
//    an entry after an earlier one with the same German text (the program never reads it).
// 3. Conversions: a translation whose printf conversions differ from its German text's in
//    number, order or type (FormatConversionsMatch, the rule the program applies before it uses
//    a translated format). A German text that is no format the program runs is not compared.
// 4. A language file's name must be the program's ("lang_zulauf3_" and the code of a language
//    other than German), an update notes file's "update_" and a language code: any other file
//    is never read by the program.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LanguageFileReport {
    std::vector<std::string> missing; // texts in 1252
    std::vector<std::string> surplus;
    std::vector<std::string> twice;
    std::vector<std::pair<std::string, std::string>> conversions; // German text, translation
    int entries = 0;

    bool Passed() const { return missing.empty() && surplus.empty() && twice.empty() && conversions.empty(); }
};

// Checks a file's bytes against the resource texts (TranslatedTexts) for language 1..6.
LanguageFileReport CheckLanguageFile(const std::vector<std::string>& texts, std::string_view bytes,
                                     int language);
// The language a language file's name is read for (1..6), or -1 with the reason in why.
int LanguageOfLanguageFile(const std::string& fileName, std::string& why);
// The same for an update notes file ("update_nl.txt"); German (0) counts here.
int LanguageOfNotesFile(const std::string& fileName, std::string& why);
