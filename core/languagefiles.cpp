/*
 * Fills the translation table from a language file and keeps the language and date-format choice
 * in the application profile. LoadLanguageSettings reads the choice, sets the current language and
 * then calls LoadLanguageFile, which finds the file, reads it whole and hands its bytes to
 * ParseLanguageFile. The order matters, because the name and the column of a single-language file
 * come from the current language. ChooseLanguage stores the dialog's result in the profile and
 * runs the same load again. The table, the current language and the registered dialog are shared
 * state.
 */
#include "core/languagefiles.h"

#include "core/date.h"
#include "core/fileerrorbox.h"
#include "core/languageui.h"
#include "core/localedefaults.h"
#include "core/programfolders.h"
#include "core/unistdiofile.h"
#include "platform/mfc/winappprofile.h"
#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Not owned here: the registered object has to stay alive until another pointer or null replaces
// it.
ILanguageUi* g_languageUi = nullptr;

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool KeyIs(std::string_view key, const char* name) {
    return CString(key).CompareNoCase(name) == 0;
}

// Yields at least one piece, even for an empty text, so the caller may use front(). Empty pieces
// are kept, since a piece's position tells its language: "a##c" split at "#" gives "a", "" and
// "c".
std::vector<CString> SplitPieces(std::string_view text, char separator) {
    std::vector<CString> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return pieces;
}

// Backslash-n and backslash-t in a text become a line feed and a tab.
void ExpandEscapes(CString& text) {
    if (text.Find('\\') < 0) return;
    text.Replace("\\n", "\n");
    text.Replace("\\t", "\t");
}

void DecodeUtf8Text(CString& text) {
    if (text.IsEmpty()) return;
    // Entities are replaced first, so what they produce passes through the UTF-8 conversion too.
    DecodeHtmlEntities(text);
    text = CString(cp1252::FromUtf8(text.str()));
}

// unicode: the file announced its encoding by a mark, so even the texts of a multi-language
// file before its "utf8" line are UTF-8 here (a UTF-16 file arrives converted).
void AddItem(CTranslationTable& table, std::string_view value, int target, bool utf8, bool unicode) {
    std::string cleaned;
    for (char c : value)
        if (c != '\r' && c != '\0') cleaned += c; // a text never holds a NUL byte
    bool single = target >= 0;
    std::vector<CString> pieces = SplitPieces(cleaned, (single || utf8) ? '\t' : '#');
    // The first piece is the German text; without it the item is dropped and no row is added.
    if (pieces.front().IsEmpty()) return;
    CString texts[kLanguageCount];
    if (single) {
        texts[0] = pieces[0];
        CString translation = pieces.size() > 1 ? pieces[1] : CString();
        DecodeUtf8Text(texts[0]);
        DecodeUtf8Text(translation);
        // Column 0 holds the source text, so a target of 0 must not overwrite it with the
        // translation.
        if (target > 0 && target < kLanguageCount) texts[target] = translation;
    } else {
        // Pieces past the last column are ignored, and columns without a piece stay empty.
        for (size_t i = 0; i < pieces.size() && i < size_t(kLanguageCount); ++i) {
            texts[i] = pieces[i];
            if (utf8)
                DecodeUtf8Text(texts[i]);
            else if (unicode)
                texts[i] = CString(cp1252::FromUtf8(texts[i].str()));
        }
    }
    for (CString& text : texts) ExpandEscapes(text);
    table.AddEntry(texts);
}

// UTF-16LE bytes as UTF-8 (an odd last byte is dropped).
std::string Utf16LeAsUtf8(std::string_view bytes) {
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = char16_t(static_cast<unsigned char>(bytes[2 * i]) |
                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return cp1252::Utf16ToUtf8(wide);
}

// The places a language file may lie in, in the order they are tried.
std::vector<std::string> Candidates(const CString& fileName) {
    std::string name = fileName.str();
    size_t slash = name.find_last_of("/\\");
    // A folder in the given name is cut off, so "x/lang.ini" is looked up as "lang.ini".
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::vector<std::string> places;
    if (name.empty() || name == "." || name == "..") return places;
    places.push_back(GetBasePath(CString(name)).str());
    std::string exe = platform::ExecutableFolder();
    if (!exe.empty()) {
        // The folder is joined without a separator, so it has to end in one.
        places.push_back(exe + name);
        places.push_back(exe + "../share/zulauf3/" + name);
    }
    return places;
}

// The file name with its language code replaced by the current language's.
CString FileNameForLanguage(const CString& fileName, int language) {
    // Keeps the name up to the last underscore and from the last dot on. In "lang_zulauf3_de.ini"
    // these are at 12 and 15, so the code "nl" gives "lang_zulauf3_nl.ini".
    int underscore = fileName.ReverseFind('_');
    int dot = fileName.ReverseFind('.');
    return fileName.Left(underscore + 1) + GetLanguageCode(language) + fileName.Mid(dot);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    CFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone, &error))
        return false;
    try {
        ULONGLONG length = file.GetLength();
        // No system call has failed at this point, so the error code is set by hand before the
        // read counts as failed. The limit also keeps the length within a UINT.
        if (length > kMaxLanguageFileSize) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        bytes.resize(size_t(length));
        UINT got = length ? file.Read(bytes.data(), UINT(length)) : 0;
        // Read may deliver fewer bytes than asked for; the unfilled rest of the buffer is cut off.
        bytes.resize(got);
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

CWinAppProfile& Profile() {
    return AfxGetAppProfile();
}

CString ProfileSection() {
    return Profile().m_strAppName;
}

} // namespace

ILanguageUi* SetLanguageUi(ILanguageUi* ui) {
    ILanguageUi* previous = g_languageUi;
    g_languageUi = ui;
    return previous;
}

ILanguageUi* GetLanguageUi() {
    return g_languageUi;
}

int ParseLanguageFile(CTranslationTable& table, std::string_view bytes, int targetLanguage) {
    int before = table.GetRowCount();
    size_t markLength = 0;
    const CUniStdioFile::Mode mode = CUniStdioFile::ModeOfMark(bytes, markLength);
    bytes.remove_prefix(markLength);
    std::string converted;
    // UTF-16 is converted before the split into lines, which works on single bytes. The converted
    // string is declared outside this block because the view goes on pointing into it.
    if (mode == CUniStdioFile::modeUtf16) {
        converted = Utf16LeAsUtf8(bytes);
        bytes = converted;
    }
    const bool unicode = mode != CUniStdioFile::modeAnsi;
    bool utf8 = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string_view line =
            bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? bytes.size() : end + 1;
        // The first "=" ends the key, so later ones belong to the text.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = TrimBlanks(line.substr(0, eq));
        std::string_view value = line.substr(eq + 1);
        if (KeyIs(key, "utf8")) {
            // Applies from the next line on and is not taken back by a later "utf8=0".
            if (std::atoi(std::string(value).c_str()) > 0) utf8 = true;
        } else if (KeyIs(key, "item") && !value.empty()) {
            AddItem(table, value, targetLanguage, utf8, unicode);
        }
    }
    return table.GetRowCount() - before;
}

bool LoadLanguageFile(CTranslationTable& table, const char* fileName) {
    // Cleared up front: whichever way the load fails, no entries of the previous language remain.
    table.Clear();
    CString name(fileName);
    int target = -1;
    if (LanguageFromFileName(name) == 0) {
        target = GetCurrentLanguage();
        // German needs no translation; its own file would only repeat the source texts.
        if (target <= 0 || target >= kLanguageCount) return false;
        name = FileNameForLanguage(name, target);
    }
    for (const std::string& candidate : Candidates(name)) {
        std::string path = platform::ResolvePathCase(candidate);
        if (!platform::FileExists(path)) continue;
        std::string bytes;
        // The first file that exists decides: if it cannot be read, the error is shown and the
        // remaining places are not tried.
        if (!ReadWholeFile(path, bytes)) {
            ShowFileError(path.c_str());
            return false;
        }
        ParseLanguageFile(table, bytes, target);
        table.m_loaded = 1;
        return true;
    }
    return false;
}

bool LoadLanguageSettings(const char* fileName) {
    int previousLanguage = GetCurrentLanguage();
    int previousFormat = GetDateFormatSetting();
    std::optional<bool> localeRead;
    CLocaleDefaults locale;
    // Asks the locale at most once, and not at all when both settings are stored.
    auto readLocale = [&] {
        if (!localeRead) localeRead = locale.ReadUserLocale();
        return *localeRead;
    };

    int language = int(Profile().GetProfileInt(ProfileSection(), "Language", -1));
    if (language <= -1) {
        language = readLocale() ? locale.m_nLanguage : 0;
        Profile().WriteProfileInt(ProfileSection(), "Language", language);
    }
    CTranslationTable& table = GetTranslationTable();
    table.Clear();
    if (language >= 0 && language < kLanguageCount) SetCurrentLanguage(language);
    // Without a file the current language falls back to German, but the profile keeps the stored
    // number.
    if (language != 0 && !LoadLanguageFile(table, fileName)) SetCurrentLanguage(0);

    int format = int(Profile().GetProfileInt(ProfileSection(), "DateFormat", -1));
    if (format <= -1) {
        format = readLocale() ? locale.m_nDateFormat : 0;
        Profile().WriteProfileInt(ProfileSection(), "DateFormat", format);
    }
    SetDateFormatSetting(format);
    return GetCurrentLanguage() != previousLanguage || format != previousFormat;
}

bool ChooseLanguage(const char* fileName, CWnd* parent) {
    CTranslationTable& table = GetTranslationTable();
    LanguageDialogFields fields;
    for (int i = 0; i < kLanguageCount; ++i) fields.available[i] = table.m_available[i];
    fields.language = GetCurrentLanguage();
    fields.dateFormat = GetDateFormatSetting();
    if (!g_languageUi || !g_languageUi->RunLanguageDialog(parent, fields)) return false;
    if (fields.language >= 0 && fields.language < kLanguageCount) SetCurrentLanguage(fields.language);
    SetDateFormatSetting(fields.dateFormat);
    // The accepted current language is stored, not the dialog's raw number. This has to happen
    // before the reload below, which reads both settings from the profile.
    Profile().WriteProfileInt(ProfileSection(), "Language", GetCurrentLanguage());
    Profile().WriteProfileInt(ProfileSection(), "DateFormat", fields.dateFormat);
    // The result does not tell whether the user changed something, since both settings were
    // already replaced above.
    LoadLanguageSettings(fileName);
    return true;
}
