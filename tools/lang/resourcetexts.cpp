/*
 * Gathers the texts of a parsed resource script and turns them into the sorted list that language
 * files are checked against. Strings, dialogs and menus are first collected unfiltered; then
 * wordless texts are dropped, spellings that differ only in case are merged, and the rest is
 * sorted. Texts stay in 1252 throughout, and UTF-8 is used only for comparing and for the written
 * form.
 */
#include "tools/lang/resourcetexts.h"

#include "platform/sys/codepage.h"

#include <algorithm>
#include <map>

namespace {

// A letter has two cases in the 1252 table, or is the sharp s.
bool IsLetter(unsigned char c) {
    // The sharp s needs its own test because 1252 has no capital for it, so both conversions give
    // the same byte.
    return cp1252::ToLower(c) != cp1252::ToUpper(c) || c == 0xDF;
}

// Skips one printf conversion starting at text[i] == '%'; the index after it.
size_t SkipConversion(const std::string& text, size_t i) {
    ++i;
    // For "%5.2f" the loop passes "5.2" and the return steps over "f"; for "%%" it stops at once
    // and the second sign is taken as the end. A blank is a flag too, so "50% Rabatt" loses its
    // "R", yet "abatt" still counts as a word.
    while (i < text.size() &&
           std::string_view("-+ #0'*.123456789hlLqjzt").find(text[i]) != std::string_view::npos)
        ++i;
    return i < text.size() ? i + 1 : i;
}

void AddMenuTexts(const std::vector<rc::MenuItem>& items, std::vector<std::string>& texts) {
    for (const rc::MenuItem& item : items) {
        texts.push_back(item.text);
        AddMenuTexts(item.children, texts);
    }
}

} // namespace

bool HoldsWords(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i);
            i = close == std::string::npos ? i + 1 : close + 1; // a lone "<" is a sign
        } else if (c == '%') {
            i = SkipConversion(text, i);
        } else if (IsLetter(c)) {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

std::vector<std::string> TranslatedTexts(const rc::Script& script) {
    std::vector<std::string> all;
    for (const auto& [id, text] : script.strings) all.push_back(text);
    for (const rc::Dialog& dialog : script.dialogs) {
        all.push_back(dialog.caption);
        for (const rc::Control& control : dialog.controls) {
            const bool keepsItsText = cp1252::CompareNoCase(control.className, "Edit") == 0 ||
                                      cp1252::CompareNoCase(control.className, "ComboBox") == 0;
            if (!keepsItsText) all.push_back(control.text);
        }
    }
    for (const rc::Menu& menu : script.menus) AddMenuTexts(menu.items, all);

    std::map<std::string, std::string> byFolded; // case-folded text -> first text in UTF-8 order
    for (const std::string& text : all) {
        if (!HoldsWords(text)) continue;
        std::string folded = text;
        cp1252::MakeLower(folded);
        auto [it, added] = byFolded.emplace(folded, text);
        // Of "Datum" and "DATUM" the latter stays, whichever came first, since "A" is the smaller
        // byte. The key is the same for both.
        if (!added && cp1252::ToUtf8(text) < cp1252::ToUtf8(it->second)) it->second = text;
    }
    std::vector<std::string> texts;
    for (auto& [folded, text] : byFolded) texts.push_back(text);
    // The map is ordered by folded text, which is not the final order: "B" must come before "a",
    // though "b" follows it.
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return cp1252::ToUtf8(a) < cp1252::ToUtf8(b);
    });
    return texts;
}

std::string LanguageFileForm(const std::string& text) {
    std::string out;
    // Testing single bytes after the conversion works because UTF-8 uses no byte below 0x80 inside
    // a longer character. Carriage returns are dropped, so a CR LF pair gives one escaped line
    // feed.
    for (char c : cp1252::ToUtf8(text)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}
