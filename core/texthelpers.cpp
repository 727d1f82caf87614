/*
 * Converts, escapes and cuts texts, parses numbers in them, and answers questions about the system
 * and the screen. The text helpers work on their arguments alone. The cached system and display
 * values live in globals of this unit, where a negative number or an empty name means "not read
 * yet", so the first call fills them and later calls reuse them.
 */
#include "core/texthelpers.h"

#include "core/cunescape.h"
#include "core/stringtokenizer.h"
#include "core/themeswitches.h"
#include "platform/sys/codepage.h"
#include "platform/sys/hostinfo.h"
#include "platform/sys/screen.h"
#include "platform/sys/shell.h"

#include <climits>
#include <cmath>

std::u16string AnsiToWide(const CString& text) {
    return cp1252::ToUtf16(text.view());
}
CString WideToAnsi(std::u16string_view text) {
    return CString(cp1252::FromUtf16(text));
}
std::u16string Utf8ToWide(const CString& text) {
    return cp1252::Utf8ToUtf16(text.view());
}
CString WideToUtf8(std::u16string_view text) {
    return CString(cp1252::Utf16ToUtf8(text));
}
CString AnsiToUtf8(const CString& text) {
    return CString(cp1252::ToUtf8(text.view()));
}
CString Utf8ToAnsi(const CString& text) {
    return CString(cp1252::FromUtf8(text.view()));
}
void ConvertUtf8ToAnsi(CString& text) {
    text = Utf8ToAnsi(text);
}

// Bytes from 128 on pass unchanged here, unlike in EscapeCString, so accented letters in names
// stay readable. For example, a$b becomes "a\$b" with its quotes.
CString QuoteName(const CString& name) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : name.view()) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            continue;
        }
        if (ch == '"' || ch == '\\' || ch == '$' || ch == '`') out += '\\';
        out += ch;
    }
    out += '"';
    return CString(out);
}

CString EscapeCString(const CString& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(text.GetLength()) + 8);
    for (char ch : text.view()) {
        // The unsigned value is needed for the range tests and the table index: as a signed char,
        // byte 0xE4 would be negative, while here it gives \xe4.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
        case '\'':
        case '\\':
            out += '\\';
            out += ch;
            break;
        default:
            if (c < 32 || c >= 127) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return CString(std::move(out));
}

CString UnescapeCString(const CString& text) {
    // A buffer as long as the escaped text is enough, because an escape takes more characters than
    // the one byte it stands for. The count returned by the decoder then cuts the buffer to size.
    std::string out(text.view().size(), '\0');
    out.resize(DecodeCEscapes(text.view(), out.data()));
    return CString(std::move(out));
}

CString IntToString(int value) {
    return FormatNew("%d", value);
}

CString ReplaceNew(const CString& text, const char* find, const char* replace) {
    CString copy = text;
    // A null or empty search text leaves the copy unchanged; a null replacement deletes the
    // matches.
    if (find && *find) copy.Replace(find, replace ? replace : "");
    return copy;
}

CString CopyText(const CString& text) {
    return text;
}
void MakeLowerAnsi(CString& text) {
    text.MakeLower();
}
CString MakeLinkMarkup(const CString& text) {
    return FormatNew("<link>%s</link>", text);
}

CString AddTrailingBackslash(const CString& path) {
    // An empty path stays empty, since adding "/" would turn it into the root folder.
    if (path.IsEmpty()) return path;
    char last = path[path.GetLength() - 1];
    return last == '/' || last == '\\' ? path : path + "/";
}

// Takes what follows the last ".": "a.tar.gz" gives "gz", and a name without a dot gives the empty
// text. Pass a file name without folders, because a dot in a folder name counts too: "x.d/file"
// gives "d/file".
CString GetFileExtension(const CString& name) {
    CStringTokenizer tokens(name, ".");
    return tokens.GetCount() > 1 ? tokens.GetAt(tokens.GetCount() - 1) : CString();
}

// Cuts at the first ".", so "a.b.txt" gives "a", while MakeZipFileName cuts at the last one and
// gives "a.b.zip".
CString GetNameBeforeDot(const CString& name) {
    int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

CString MakeZipFileName(const CString& name) {
    int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension here: ".profile" becomes ".profile.zip",
    // not just ".zip".
    return (dot > 0 ? name.Left(dot) : name) + ".zip";
}

int GetIntAtOrZero(const std::vector<int>& values, int index) {
    return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading blanks skipped, then decimal digits up to the first other character; saturates.
int LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    long long value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        // Testing after each digit keeps the value small enough for the next multiplication by
        // ten, so long long cannot overflow however long the digit run is.
        if (value > INT_MAX) return INT_MAX;
    }
    return int(value);
}

} // namespace

// Skips what follows the last digit, then walks back over at most ten digits or blanks and reads
// forward from there. In "Rechnung 2024-17" the walk stops at "-" and "17" is read.
int ParseTrailingNumber(const CString& text) {
    std::string_view s = text.view();
    int i = int(s.size()) - 1;
    while (i >= 0 && !IsDigit(s[size_t(i)])) --i;
    int passed = 0;
    while (i >= 0 && passed < 10 && (IsDigit(s[size_t(i)]) || s[size_t(i)] == ' ')) --i, ++passed;
    // The start of the text was reached: either the text has no digit, which gives 0, or the
    // number stands at the front, as in "17 files".
    if (i < 0) return LeadingNumber(s);
    return passed > 0 ? LeadingNumber(s.substr(size_t(i) + 1)) : 0;
}

// Turns the exception that CFile::Remove throws on failure into false, so callers need no handler
// of their own.
bool DeleteFileQuiet(const char* path) {
    try {
        CFile::Remove(path);
        return true;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

bool OpenDocument(const CString& path) {
    platform::ShellOpen(path.str());
    return true;
}

namespace {
CString g_computerName;
int g_windowsVersionCode = -1;
double g_fontDpiFactor = -1;
double g_pixelDpiFactor = -1;

// Keeps the factor between 1 and 1.5: 96 DPI gives 1, 120 gives 1.25, and 192 gives 1.5 instead of
// 2.
double DpiFactor() {
    double factor = platform::ScreenDpiX() / 96.0;
    return factor < 1 ? 1 : factor > 1.5 ? 1.5 : factor;
}

// Rounds to the nearest whole number, halves upwards: 12 / 1.25 = 9.6 gives 10.
int DivideRounded(int value, double factor) {
    return int(std::floor(value / factor + 0.5));
}
} // namespace

CString GetComputerNameCached() {
    if (g_computerName.IsEmpty()) {
        std::string name;
        if (platform::GetComputerName(name)) g_computerName = CString(name);
    }
    return g_computerName;
}

int WindowsVersionCodeFor(int major, int minor) {
    if (major > 6) return 10;
    if (major == 6) return minor == 0 ? 6 : minor == 1 ? 7 : 8;
    if (major == 5 && minor >= 1) return 5;
    return 4;
}

int GetWindowsVersionCode() {
    // The program reports itself as running on the current Windows generation.
    if (g_windowsVersionCode < 0) g_windowsVersionCode = WindowsVersionCodeFor(10, 0);
    return g_windowsVersionCode;
}

// Larger screen resolutions make the result smaller, because the size is divided. At 120 DPI size
// 12 gives 10, and size 9 gives 7, which is raised to 8. With the switch at 0 the size comes back
// unchanged, even below 8.
int ScaleFontSize(int size) {
    if (GetThemeSwitch(ThemeSwitch::FontScaling) == 0) return size;
    if (g_fontDpiFactor < 0) g_fontDpiFactor = DpiFactor();
    int scaled = DivideRounded(size, g_fontDpiFactor);
    return scaled < 8 ? 8 : scaled;
}

// Works without regard to the font scaling switch and keeps its own cached factor; the caller
// chooses the lower limit.
int ScalePixels(int value, int minimum) {
    if (g_pixelDpiFactor < 0) g_pixelDpiFactor = DpiFactor();
    int scaled = DivideRounded(value, g_pixelDpiFactor);
    return scaled < minimum ? minimum : scaled;
}

void ResetDpiFactorsForTest() {
    g_fontDpiFactor = g_pixelDpiFactor = -1;
}

bool ContainsLowered(std::string_view text, std::string_view lowerTerm) {
    // The 1252 lower-case mapping as a table: searches test every byte of many texts.
    struct LowerTable {
        unsigned char lower[256];
        LowerTable() {
            for (int c = 0; c < 256; ++c) lower[c] = cp1252::ToLower((unsigned char)c);
        }
    };
    // Built on the first call only; the language makes that initialization safe between threads.
    static const LowerTable table;
    const size_t m = lowerTerm.size();
    // These two tests must come before the loop: an empty term has no first byte to compare, and
    // for a term longer than the text the unsigned subtraction below would wrap to a huge value.
    if (m == 0) return true;
    if (m > text.size()) return false;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(lowerTerm.data());
    const size_t last = text.size() - m;
    for (size_t i = 0; i <= last; ++i) {
        // Most positions fail on the first byte, so the inner comparison seldom runs.
        if (table.lower[t[i]] != p[0]) continue;
        size_t k = 1;
        while (k < m && table.lower[t[i + k]] == p[k]) ++k;
        if (k == m) return true;
    }
    return false;
}
