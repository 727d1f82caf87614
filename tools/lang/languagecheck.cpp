/*
 * Holds a language file's bytes against the resource texts in both directions, and works out from
 * a file's name which language it is for. The check parses the bytes into a fresh table, walks the
 * texts to find gaps, then walks the table's rows and puts each into at most one of the other
 * three lists. Both name checks go through one helper that answers -1 and fills why when it
 * refuses a name.
 */
#include "tools/lang/languagecheck.h"

#include "core/languagefiles.h"
#include "core/translationtable.h"
#include "platform/sys/codepage.h"

#include <set>

namespace {

std::string Folded(std::string text) {
    cp1252::MakeLower(text);
    return text;
}

std::string KnownCodes() {
    std::string codes;
    for (int i = 0; i < kLanguageCount; ++i) codes += (i ? ", " : "") + GetLanguageCode(i).str();
    return codes;
}

// The language of "<prefix><code><extension>", or -1 with the reason.
int LanguageOfName(const std::string& fileName, const std::string& prefix, const std::string& extension,
                   std::string& why) {
    // The strict size comparison demands at least one character of code and keeps the subtraction
    // below from wrapping: "update_.txt" has 11 characters, 7 + 4, and is refused.
    const bool framed =
        fileName.size() > prefix.size() + extension.size() &&
        fileName.compare(0, prefix.size(), prefix) == 0 &&
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0;
    if (!framed) {
        why = "the program reads only files named " + prefix + "<code>" + extension;
        return -1;
    }
    const std::string code =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
    const int language = LanguageFromFileName(fileName.c_str());
    // The underscore test refuses a name such as "update_old_nl.txt", whose code would be
    // "old_nl", whatever language the full name gives.
    if (language < 0 || code.find('_') != std::string::npos) {
        why = "\"" + code + "\" is no language code of the program (" + KnownCodes() + ")";
        return -1;
    }
    return language;
}

} // namespace

LanguageFileReport CheckLanguageFile(const std::vector<std::string>& texts, std::string_view bytes,
                                     int language) {
    LanguageFileReport report;
    CTranslationTable table;
    report.entries = ParseLanguageFile(table, bytes, language);
    const CStringArray& german = table.GetColumn(0);
    const CStringArray& translated = table.GetColumn(language);

    std::set<std::string> known;
    for (const std::string& text : texts) {
        known.insert(Folded(text));
        const int row = table.FindRow(text.c_str());
        // The row is tested first because -1 must not index the column.
        if (row < 0 || translated[row].IsEmpty()) report.missing.push_back(text);
    }
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const std::string source = german[row].str();
        // This test comes first, so a repeated entry that matches no resource text counts as
        // surplus each time, not as twice.
        if (!known.count(Folded(source))) {
            report.surplus.push_back(source);
        } else if (table.FindRow(source.c_str()) != row) {
            // If rows 4 and 9 hold the same German text, the lookup gives 4 for both, so only row
            // 9 lands here.
            report.twice.push_back(source);
        } else {
            // Only the result of FormatArgumentKinds matters here; kinds is just its required
            // output. Empty translations are already in missing.
            std::string kinds;
            const CString& translation = translated[row];
            if (!translation.IsEmpty() && FormatArgumentKinds(source.c_str(), kinds) &&
                !FormatConversionsMatch(source.c_str(), translation))
                report.conversions.emplace_back(source, translation.str());
        }
    }
    return report;
}

int LanguageOfLanguageFile(const std::string& fileName, std::string& why) {
    const int language = LanguageOfName(fileName, "lang_zulauf3_", ".ini", why);
    if (language == 0) {
        why = "German is the resources' own language and needs no file";
        return -1;
    }
    return language;
}

int LanguageOfNotesFile(const std::string& fileName, std::string& why) {
    return LanguageOfName(fileName, "update_", ".txt", why);
}
