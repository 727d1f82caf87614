/*
 * Turns page text into runs and searches them for dates, amounts and the text at a point. AddPage
 * splits each line into fields and appends to the run, position, page and lower-case lists in
 * step, so one index fits them all. FindDate and FindAmount copy a run and let PdfTextNextWord or
 * PdfTextNextNumber eat it from the front; PdfParseDate and ParseCents then refuse the pieces that
 * do not fit.
 */
#include "store/pdftextresult.h"

#include "core/amounttext.h"
#include "platform/sys/codepage.h"

#include <climits>
#include <cstdlib>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading integer of a field: optional sign, then digits (0 without digits).
int LeadingInt(const CString& field) {
    const std::string& s = field.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    long long value = 0;
    // Growth stops once the value reaches INT_MAX, so a long row of digits cannot overflow. The
    // last step may still pass the limit: 99999999999 stops at 9999999999 and is clamped below to
    // 2147483647.
    for (; i < s.size() && IsDigit(s[i]); ++i) value = value < INT_MAX ? value * 10 + (s[i] - '0') : value;
    if (value > INT_MAX) value = INT_MAX;
    return int(negative ? -value : value);
}

// The fields of one page-text line: commas outside double quotes separate; quotes and
// apostrophes at both ends of a field are stripped.
void SplitFields(const std::string& line, std::vector<CString>& fields) {
    fields.clear();
    bool quoted = false;
    std::string field;
    auto flush = [&] {
        size_t a = 0, b = field.size();
        while (a < b && (field[a] == '"' || field[a] == '\'')) ++a;
        while (b > a && (field[b - 1] == '"' || field[b - 1] == '\'')) --b;
        fields.emplace_back(field.substr(a, b - a));
        field.clear();
    };
    for (char c : line) {
        // The quote stays in the field and only switches the meaning of commas; flush strips it at
        // the ends.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted)
            flush();
        else
            field += c;
    }
    // The last field has no comma after it, so even an empty line yields one empty field.
    flush();
}

char DecimalSign() {
    CString d = GetDecimalSeparator();
    return d.IsEmpty() ? ',' : d[0];
}

// Whole cents from "digits<d>dd"; false when the text is not exactly that or too large.
bool ParseCents(const CString& token, char d, int& cents) {
    const std::string& t = token.str();
    size_t at = t.find(d);
    // With a comma as the sign, "1234,56" passes and gives 123456, while "1234,5" and "1,234,56"
    // fail.
    if (at == std::string::npos || t.find(d, at + 1) != std::string::npos || t.size() - at - 1 != 2)
        return false;
    long long whole = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == at) continue;
        if (!IsDigit(t[i])) return false;
    }
    for (size_t i = 0; i < at; ++i) {
        whole = whole * 10 + (t[i] - '0');
        // Tested at each digit, so neither the next step nor the multiplication by 100 can leave
        // 64 bits.
        if (whole > INT_MAX) return false;
    }
    long long value = whole * 100 + (t[at + 1] - '0') * 10 + (t[at + 2] - '0');
    if (value > INT_MAX) return false;
    cents = int(value);
    return true;
}

} // namespace

int PdfTextResult::AddPage(const std::string& utf8, int page) {
    std::string text = cp1252::FromUtf8(utf8);
    std::vector<CString> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        SplitFields(text.substr(start, end - start), fields);
        // Moved on before the tests below, so that a skipped line cannot be read again without
        // end.
        start = end + 1;
        if (fields.size() <= 5) continue;
        CString run = fields[5];
        // SplitFields strips quotes only at the very ends, so a line ending in \r still has its
        // closing quote here.
        run.Remove('"');
        run.Remove('\r');
        run.Trim();
        if (run.IsEmpty()) continue;
        // The mask keeps x from spilling into y: x 100 and y 700 become 700 << 16 | 100 =
        // 45875300.
        DWORD x = DWORD(LeadingInt(fields[0])) & 0xFFFF, y = DWORD(LeadingInt(fields[1])) & 0xFFFF;
        m_runs.Add(run);
        m_positions.Add(y << 16 | x);
        m_pages.Add(UINT(page));
        std::string lower = run.str();
        cp1252::MakeLower(lower);
        m_lowerRuns.push_back(std::move(lower));
    }
    return 1;
}

void PdfTextResult::Clear() {
    m_runs.RemoveAll();
    m_positions.RemoveAll();
    m_pages.RemoveAll();
    m_embeddedFiles.clear();
    m_lowerRuns.clear();
    embeddedXml.Empty();
}

// The embedded files are cleared before the other's are read, so a copy from itself would lose
// them; operator= tests for that.
void PdfTextResult::CopyFrom(const PdfTextResult& other) {
    m_runs.Copy(other.m_runs);
    m_positions.Copy(other.m_positions);
    m_pages.Copy(other.m_pages);
    m_embeddedFiles.clear();
    for (const auto& item : other.m_embeddedFiles)
        if (item) m_embeddedFiles.Add(new EmbededFileItem(*item));
    m_lowerRuns = other.m_lowerRuns;
    embeddedXml = other.embeddedXml;
}

// An empty or null text is found as soon as there is one run.
bool PdfTextResult::Contains(const char* text) const {
    std::string needle = text ? text : "";
    cp1252::MakeLower(needle);
    for (const std::string& run : m_lowerRuns)
        if (run.find(needle) != std::string::npos) return true;
    return false;
}

CDate PdfTextResult::FindDate(int choice) const {
    CDate slots[3], latest, earliest;
    for (int i = 0; i < GetCount(); ++i) {
        CString copy = m_runs.GetAt(i);
        // PdfParseDate wants at least 8 characters, so a shorter rest is not worth reading. Each
        // PdfTextNextWord shortens the copy, which ends the loop.
        while (copy.GetLength() > 7) {
            CDate d;
            if (!PdfParseDate(PdfTextNextWord(copy), d)) continue;
            // Only the first three dates get a slot; later ones count just for latest and
            // earliest.
            for (CDate& slot : slots)
                if (slot.IsEmpty()) {
                    slot = d;
                    break;
                }
            if (latest.IsEmpty() || d.IsGreater(latest)) latest = d;
            if (earliest.IsEmpty() || d.IsLess(earliest)) earliest = d;
        }
    }
    if (choice >= 0 && choice <= 2) return slots[choice];
    if (choice == 3) return latest;
    if (choice == 4) return earliest;
    return CDate();
}

int PdfTextResult::FindAmount(int choice) const {
    const char d = DecimalSign();
    int largest = 0, first = 0, last = 0;
    bool haveLargest = false;
    for (int i = 0; i < GetCount(); ++i) {
        CString copy = m_runs.GetAt(i);
        while (copy.GetLength() > 3) {
            CString token = PdfTextNextNumber(copy);
            token.Remove(' ');
            int amount = 0;
            // When no number is left the token is empty and fails here, and the copy is empty too,
            // so the loop ends.
            if (!ParseCents(token, d, amount)) continue;
            last = amount;
            if (!haveLargest || amount > largest) largest = amount, haveLargest = true;
            if (first == 0) first = amount;
        }
    }
    switch (choice) {
    case 0:
        return largest;
    case 1:
        return first;
    case 2:
        return last;
    default:
        return 0;
    }
}

CString PdfTextResult::TextAt(int page, int x, int y) const {
    int nearest = -1, inside = -1, insideCount = 0;
    long long best = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (page >= 0 && m_pages.GetAt(i) != UINT(page)) continue;
        DWORD pos = m_positions.GetAt(i);
        long long rx = pos & 0xFFFF, ry = pos >> 16;
        long long distance = std::llabs(ry - y) + std::llabs(rx - x);
        // The strict comparison lets the earlier run win at equal distance.
        if (nearest < 0 || distance < best) nearest = i, best = distance;
        // The box of a run is an estimate of ten points per character. A run of 8 characters at
        // 100, 700 covers x 100 to 179 and y 698 to 713.
        long long width = 10LL * m_runs.GetAt(i).GetLength();
        if (rx <= x && x < rx + width && ry - 2 <= y && y < ry + 14) inside = i, ++insideCount;
    }
    // Only a single hit is clear; where several boxes overlap, the run whose start is nearest
    // decides.
    if (insideCount == 1) return m_runs.GetAt(inside);
    return nearest < 0 ? CString() : m_runs.GetAt(nearest);
}

CString PdfTextNextWord(CString& text) {
    while (!text.IsEmpty()) {
        int i = text.Find(' ');
        if (i < 0) i = text.GetLength();
        if (i > 0) {
            CString word = text.Left(i);
            // The blank after the word goes too: "  am 01.02.2024" returns "am" and leaves
            // "01.02.2024".
            text = i < text.GetLength() ? text.Mid(i + 1) : CString();
            return word;
        }
        text = text.Mid(1);
    }
    return CString();
}

CString PdfTextNextNumber(CString& text) {
    const char d = DecimalSign(), g = d == ',' ? '.' : ',';
    while (!text.IsEmpty()) {
        const std::string& s = text.str();
        size_t j = 0;
        while (j < s.size() && !IsDigit(s[j])) ++j;
        std::string number;
        int groups = 0;
        // Blanks and group signs are dropped: with a decimal comma, "1.234,56 EUR" gives "1234,56"
        // and leaves "EUR".
        for (; j < s.size(); ++j) {
            char c = s[j];
            if (IsDigit(c) || c == d)
                number += c;
            else if (c == g)
                ++groups;
            else if (c != ' ')
                break;
        }
        text = j < s.size() ? text.Mid(int(j)) : CString();
        // A candidate without a decimal sign, with two or more group signs or under four
        // characters is passed over, and the search goes on in the rest.
        if (number.find(d) != std::string::npos && groups <= 1 && number.size() >= 4) return CString(number);
    }
    return CString();
}

bool PdfParseDate(const CString& word, CDate& date) {
    int n = word.GetLength();
    if (n < 8 || n > 10 || !IsDigit(word[0])) return false;
    int i = 0;
    while (i < n && IsDigit(word[i])) ++i;
    // One or two digits must lead, so "2024-01-02" is refused. Whatever character follows them is
    // taken as the separator.
    if (i != 1 && i != 2) return false;
    const char sep = word[i];
    std::vector<CString> parts;
    int start = 0;
    for (int k = 0; k <= n; ++k) {
        if (k == n || word[k] == sep) {
            parts.push_back(word.Mid(start, k - start));
            start = k + 1;
        }
    }
    if (parts.size() < 3) return false;
    const int setting = GetDateFormatSetting();
    // "01/02/2024" is 2 January under settings 3 and 4, otherwise 1 February.
    const bool monthFirst = setting == 3 || setting == 4;
    int day = LeadingInt(parts[monthFirst ? 1 : 0]), month = LeadingInt(parts[monthFirst ? 0 : 1]);
    int year = LeadingInt(parts[2]);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100) return false;
    CDate d;
    if (!d.Set(day, month, year)) return false;
    // Written only after every test has passed, so a refused word leaves the caller's date as it
    // was.
    date = d.Normalized();
    return true;
}

CString ExtractNumberText(const CString& text) {
    int first = text.FindOneOf("0123456789");
    if (first < 0) return CString();
    CString rest = text.Mid(first);
    // The first other character ends the number: "Nr. 2024-17 vom" gives "2024-17".
    CString number = rest.SpanIncluding("0123456789. -");
    number.Trim();
    return number;
}
