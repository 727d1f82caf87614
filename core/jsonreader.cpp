/*
 * Builds a tree of XJsonValue from JSON text or from a binary form. XJsonValue::Parse and
 * ReadBinary each start a reader whose ReadValue picks the method by the first character or type
 * byte; arrays and objects call ReadValue again for each child. A reader has one position that
 * moves forward as input is consumed, and one depth counter that bounds the recursion. The first
 * error ends the read with FALSE and may leave the value partly filled. The text reader relies on
 * the terminating zero, the binary reader on its end pointer.
 */
#include "core/jsonreader.h"

#include "core/texthelpers.h"
#include "platform/sys/codepage.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

bool IsJsonSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Magnitudes are kept below this bound so that nothing overflows on the way to saturation.
constexpr long long kMagnitudeCap = 1LL << 40;

int Saturate(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

// Depth guard of one container level.
struct DepthGuard {
    // The destructor counts back on every return path, so the counter holds the levels now open
    // and siblings don't add up.
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

} // namespace

void JsonReader::SkipWhiteSpace() {
    while (IsJsonSpace(*m_pos)) ++m_pos;
}

BOOL JsonReader::ReadValue(XJsonValue& value) {
    // White space isn't skipped here; the callers do that first.
    switch (*m_pos) {
    case '"':
        value.m_type = JSON_STRING;
        return ReadString(value.m_text);
    case 't':
    case 'T':
        return ReadKeyword("true", value, JSON_BOOL, 1);
    case 'f':
    case 'F':
        return ReadKeyword("false", value, JSON_BOOL, 0);
    case 'n':
    case 'N':
        return ReadKeyword("null", value, JSON_NULL, 0);
    case '[':
        // MakeContainer has to succeed first, because ReadArray and ReadObject use m_children
        // without a check.
        return value.MakeContainer(JSON_ARRAY) && ReadArray(value);
    case '{':
        return value.MakeContainer(JSON_OBJECT) && ReadObject(value);
    default:
        break;
    }
    if (*m_pos == '-' || IsDigit(*m_pos)) return ReadNumber(value);
    return FALSE;
}

BOOL JsonReader::ReadKeyword(const char* word, XJsonValue& value, int type, int number) {
    size_t length = std::strlen(word);
    for (size_t i = 0; i < length; ++i) {
        // The text's terminating zero never matches a letter, so nothing is read past it.
        if (cp1252::ToLower((unsigned char)m_pos[i]) != (unsigned char)word[i]) return FALSE;
    }
    // The position moves only after the whole word has matched. What follows the word is left to
    // the caller: in an array, "truex" fails at the "x".
    m_pos += length;
    value.m_type = type;
    value.m_value = number;
    return TRUE;
}

BOOL JsonReader::ReadString(CString& target) {
    target.Empty();
    if (*m_pos != '"') return FALSE;
    ++m_pos;
    for (;;) {
        // Copy the plain run up to the next quote, backslash or end in one piece.
        const char* run = m_pos;
        while (*m_pos && *m_pos != '"' && *m_pos != '\\') ++m_pos;
        target.Append(run, int(m_pos - run));
        if (*m_pos == '"') {
            ++m_pos;
            return TRUE;
        }
        // The text ended before the closing quote; the target keeps what was read so far.
        if (*m_pos == 0) return FALSE;
        ++m_pos; // the backslash
        // A backslash at the very end puts the terminating zero here, which falls to the default
        // case and fails.
        char c = *m_pos;
        switch (c) {
        case '"':
        case '/':
        case '\\':
            break;
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case 'u':
            c = ReadUnicodeEscape();
            if (c == 0) return FALSE;
            target.AppendChar(c);
            // ReadUnicodeEscape has already moved past its four digits, so the step at the end of
            // the loop must be skipped.
            continue;
        default:
            return FALSE;
        }
        ++m_pos;
        target.AppendChar(c);
    }
}

char JsonReader::ReadUnicodeEscape() {
    ++m_pos; // the "u"
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i) {
        int d = HexDigit(m_pos[i]);
        // The terminating zero is no hex digit either, so a cut-off escape stops here before
        // anything behind the text is read.
        if (d < 0) return 0;
        // For "00e4" the unit grows 0, 0, 14, 228.
        unit = unit * 16 + unsigned(d);
    }
    m_pos += 4;
    // Zero is the failure result, so an escaped zero character is refused.
    if (unit == 0) return 0;
    unsigned char c = cp1252::FromUnicode(char32_t(unit));
    return c ? char(c) : '?'; // the code page's default character
}

long long JsonReader::ReadMagnitude() {
    // Digits past the cap are consumed but not added, so the position still ends behind the
    // number. The value is then far above INT_MAX, and Saturate turns it into the limit.
    long long v = 0;
    for (; IsDigit(*m_pos); ++m_pos)
        if (v < kMagnitudeCap) v = v * 10 + (*m_pos - '0');
    return v;
}

int JsonReader::ReadDigits() {
    long long v = ReadMagnitude();
    return v > INT_MAX ? INT_MAX : int(v);
}

BOOL JsonReader::ReadNumber(XJsonValue& value) {
    bool negative = *m_pos == '-';
    if (negative) ++m_pos;
    value.m_type = JSON_INT;
    value.m_value = 0;
    long long whole;
    // A leading zero stands alone: "012" reads as 0 and leaves "12", which an enclosing array or
    // object refuses.
    if (*m_pos == '0') {
        ++m_pos;
        whole = 0;
    } else if (IsDigit(*m_pos)) {
        // Kept wider than int so that INT_MIN reads back exactly.
        whole = ReadMagnitude();
    } else {
        return FALSE;
    }
    long long magnitude = whole;
    if (*m_pos == '.') {
        ++m_pos;
        if (!IsDigit(*m_pos)) return FALSE;
        const char* first = m_pos;
        while (IsDigit(*m_pos)) ++m_pos;
        size_t count = size_t(m_pos - first);
        int hundredths;
        if (count == 1) {
            // A single digit means tenths: ".5" is 50 hundredths.
            hundredths = (first[0] - '0') * 10;
        } else {
            // Dropping the last digit of f with (f + 5) / 10 adds one to the rest exactly when the
            // dropped digit, plus the carry it received, is 5 or more (a 9 plus a carry is 10).
            int carry = 0;
            // The carry runs from the last digit to the third: in "0.1249" the 9 carries, 4 + 1
            // reaches 5 and carries again, giving 13 hundredths. "1.995" gives 90 + 9 + 1 = 100
            // hundredths, which add up to 200 with the whole part.
            for (size_t k = count - 1; k >= 2; --k) carry = (first[k] - '0') + carry >= 5 ? 1 : 0;
            hundredths = (first[0] - '0') * 10 + (first[1] - '0') + carry;
        }
        // Decimals are stored as hundredths, so "12.5" becomes 1250 and the largest one that fits
        // is 21474836.47. The cap keeps the multiplication within 64 bits.
        magnitude = (whole < kMagnitudeCap ? whole : kMagnitudeCap) * 100 + hundredths;
        value.m_type = JSON_DECIMAL;
    }
    // The sign is applied to the joined number, so "-0.05", whose whole part is 0, still gives -5.
    value.m_value = Saturate(negative ? -magnitude : magnitude);
    return TRUE;
}

BOOL JsonReader::ReadChild(XJsonValue& container, const char* name) {
    // The pointer frees the child on a failed read; children added before it stay in the
    // container.
    std::unique_ptr<XJsonValue> child(XJsonValue::New());
    if (!child) return FALSE;
    if (name) child->m_name = name;
    if (!ReadValue(*child)) return FALSE;
    try {
        container.m_children->Push(child.release()); // owns the value even when it throws
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL JsonReader::ReadArray(XJsonValue& value) {
    DepthGuard guard(m_depth);
    // The guard has already counted this level, so kMaxJsonDepth levels are accepted and the next
    // one fails.
    if (m_depth > kMaxJsonDepth) return FALSE;
    value.m_children->clear();
    if (*m_pos != '[') return FALSE;
    ++m_pos;
    if (*m_pos == 0) return FALSE;
    for (;;) {
        SkipWhiteSpace();
        if (*m_pos == 0) return FALSE;
        // The closing bracket is accepted here only while there are no elements. After a comma
        // another value must follow, so "[1,]" fails in ReadChild.
        if (*m_pos == ']' && value.m_children->empty()) {
            ++m_pos;
            return TRUE;
        }
        if (!ReadChild(value, nullptr)) return FALSE;
        SkipWhiteSpace();
        if (*m_pos == ',') {
            ++m_pos;
            if (*m_pos == 0) return FALSE;
            continue;
        }
        if (*m_pos == ']') {
            ++m_pos;
            return TRUE;
        }
        return FALSE;
    }
}

BOOL JsonReader::ReadObject(XJsonValue& value) {
    DepthGuard guard(m_depth);
    if (m_depth > kMaxJsonDepth) return FALSE;
    value.m_children->clear();
    if (*m_pos != '{') return FALSE;
    ++m_pos;
    if (*m_pos == 0) return FALSE;
    CString name;
    for (;;) {
        SkipWhiteSpace();
        if (*m_pos == 0) return FALSE;
        if (*m_pos == '}' && value.m_children->empty()) {
            ++m_pos;
            return TRUE;
        }
        // Fails unless a quote stands here, which also refuses a closing brace after a comma.
        // ReadString empties the name first, so one variable serves all members. Repeated names
        // aren't compared; each becomes a child of its own.
        if (!ReadString(name)) return FALSE;
        SkipWhiteSpace();
        if (*m_pos != ':') return FALSE;
        ++m_pos;
        SkipWhiteSpace();
        if (*m_pos == 0) return FALSE;
        if (!ReadChild(value, name)) return FALSE;
        SkipWhiteSpace();
        if (*m_pos == ',') {
            ++m_pos;
            if (*m_pos == 0) return FALSE;
            continue;
        }
        if (*m_pos == '}') {
            ++m_pos;
            return TRUE;
        }
        return FALSE;
    }
}

BOOL XJsonValue::Parse(const char* text) {
    // Cleared before the null check, so a failed parse never leaves the earlier content behind.
    Clear();
    if (!text) return FALSE;
    JsonReader reader(text);
    reader.SkipWhiteSpace();
    // Text after the first complete value isn't looked at.
    return reader.ReadValue(*this);
}

BOOL XJsonValue::ParseUtf8(const char* utf8) {
    // Null goes through Parse as well, so that the value is cleared.
    if (!utf8) return Parse(nullptr);
    return Parse(Utf8ToAnsi(utf8));
}

// ---- binary form ----

BOOL JsonBinaryReader::ReadInt32(int& out) {
    // The remaining length is compared, because a pointer moved 4 bytes on could lie beyond the
    // buffer.
    if (m_end - m_pos < 4) return FALSE;
    // The lowest byte comes first, whatever the machine's own order: 2C 01 00 00 gives 300.
    unsigned v =
        unsigned(m_pos[0]) | unsigned(m_pos[1]) << 8 | unsigned(m_pos[2]) << 16 | unsigned(m_pos[3]) << 24;
    out = int(v);
    m_pos += 4;
    return TRUE;
}

BOOL JsonBinaryReader::ReadText(CString& out) {
    // The search stops at the end of the data, so a text without its zero byte fails. A zero byte
    // alone is an empty text.
    const void* zero = std::memchr(m_pos, 0, size_t(m_end - m_pos));
    if (!zero) return FALSE;
    const BYTE* stop = static_cast<const BYTE*>(zero);
    out = CString(reinterpret_cast<const char*>(m_pos), int(stop - m_pos));
    m_pos = stop + 1;
    return TRUE;
}

BOOL JsonBinaryReader::ReadValue(XJsonValue& value) {
    if (m_pos >= m_end) return FALSE;
    int type = *m_pos++;
    // An unknown type byte fails the read without leaving an out-of-range type behind.
    if (type < JSON_NULL || type > JSON_OBJECT) return FALSE;
    value.m_type = type;
    switch (type) {
    case JSON_NULL:
        return TRUE;
    case JSON_INT:
    case JSON_DECIMAL:
        return ReadInt32(value.m_value);
    case JSON_BOOL:
        if (m_pos >= m_end) return FALSE;
        // Only the byte 1 is true; other values read as false.
        value.m_value = *m_pos++ == 1 ? 1 : 0;
        return TRUE;
    case JSON_STRING:
        return ReadText(value.m_text);
    case JSON_ARRAY:
        return ReadChildren(value, false);
    case JSON_OBJECT:
        return ReadChildren(value, true);
    default:
        return FALSE;
    }
}

BOOL JsonBinaryReader::ReadChildren(XJsonValue& value, bool named) {
    DepthGuard guard(m_depth);
    if (m_depth > kMaxJsonDepth) return FALSE;
    int count;
    if (!ReadInt32(count) || !value.MakeContainer(value.m_type)) return FALSE;
    // Every element takes at least its type byte, every member also its name's terminator.
    long long smallest = named ? 2 : 1;
    // Checked before the loop, so an absurd count fails without creating a child. Dividing the
    // remaining bytes avoids an overflow: with 10 bytes left, at most 5 members or 10 elements are
    // accepted.
    if (count < 0 || count > (m_end - m_pos) / smallest) return FALSE;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<XJsonValue> child(XJsonValue::New());
        if (!child) return FALSE;
        // A member's name with its zero byte stands before the type byte; array elements begin
        // with the type byte.
        if (named && !ReadText(child->m_name)) return FALSE;
        if (!ReadValue(*child)) return FALSE;
        try {
            value.m_children->Push(child.release()); // owns the value even when it throws
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL XJsonValue::ReadBinary(const BYTE*& cursor, const BYTE* end) {
    if (!cursor || end < cursor) return FALSE;
    JsonBinaryReader reader(cursor, end);
    BOOL ok = reader.ReadValue(*this);
    // The cursor moves on failure too, to the place where the reader stopped; a caller that wants
    // to try again must keep the old one.
    cursor = reader.Position();
    return ok;
}
