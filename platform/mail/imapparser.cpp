/*
 * Parses an IMAP server's byte stream into one response per Read call and picks the part
 * parameters out of a parsed body structure. Bytes flow from the source through Fill into one
 * buffer; Peek looks at the next byte, Get consumes it and counts it against the line limit, and
 * the token readers build on these two, with ReadValue recursing for lists. Keep decides how many
 * bytes of a field are stored. Failures travel up as false or -1, and the first reason stays in
 * the error text. A failed Read leaves the stream in the middle of a response, and nothing here
 * finds the next start.
 */
#include "platform/mail/imapparser.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Compares exactly, so the kind must already be in upper case.
bool IsStatus(const std::string& kind) {
    for (const char* k : {"OK", "NO", "BAD", "BYE", "PREAUTH"})
        if (kind == k) return true;
    return false;
}
} // namespace

bool ImapValue::Is(const char* word) const {
    return IsText() && EqualNoCase(text, word);
}

// The first reason wins: an outer reader that fails as a consequence cannot overwrite it, and a
// later Read does not clear it.
bool ImapResponseReader::Fail(const char* why) {
    if (m_error.empty()) m_error = why;
    return false;
}

// Reads only when the buffer is used up, so no unread byte is overwritten.
bool ImapResponseReader::Fill() {
    if (m_pos < m_end) return true;
    long n = m_source.Read(m_buffer, sizeof m_buffer);
    if (n <= 0) return Fail(n == 0 ? "connection closed" : "read failed");
    m_pos = 0, m_end = size_t(n);
    m_total += uint64_t(n);
    return true;
}

// Bytes come back as 0 to 255, so byte 0xFF is never mistaken for the -1 of a failure.
int ImapResponseReader::Peek() {
    return Fill() ? (unsigned char)m_buffer[m_pos] : -1;
}

// Can fail even after a successful Peek, because the line limit is tested here; that is why
// callers check both.
int ImapResponseReader::Get() {
    if (!Fill()) return -1;
    if (++m_lineBytes > kMaxLine) {
        Fail("line too long");
        return -1;
    }
    return (unsigned char)m_buffer[m_pos++];
}

bool ImapResponseReader::SkipBlanks() {
    int c;
    while ((c = Peek()) == ' ')
        if (Get() < 0) return false;
    return c >= 0;
}

// Takes CR LF or a bare LF; a CR followed by anything else is an error.
bool ImapResponseReader::EndOfLine() {
    int c = Peek();
    if (c == '\r') {
        if (Get() < 0) return false;
        c = Peek();
    }
    if (c != '\n') return Fail("line does not end");
    return Get() >= 0;
}

bool ImapResponseReader::Keep(std::string& out, const char* bytes, size_t size, bool& cut) {
    size_t take = size;
    if (m_fieldBytes > 0 && out.size() + take > m_fieldBytes) {
        // With a bound of 1024 and 1000 bytes already stored, a piece of 100 adds 24; the next
        // piece adds 0 and still returns true, so the caller goes on reading to the end of the
        // field.
        take = out.size() < m_fieldBytes ? m_fieldBytes - out.size() : 0;
        cut = true;
    }
    if (take == 0) return true;
    m_kept += take;
    if (m_responseBytes > 0 && m_kept > m_responseBytes) {
        m_tooLarge = true;
        return Fail("response too large");
    }
    out.append(bytes, take);
    return true;
}

bool ImapResponseReader::ReadLineRest(std::string& out) {
    bool cut = false;
    for (;;) {
        int c = Get();
        if (c < 0) return false;
        if (c == '\n') break;
        const char ch = char(c);
        if (!Keep(out, &ch, 1, cut)) return false;
    }
    // The CR was stored like any other byte before the LF showed that it belonged to the line end.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

bool ImapResponseReader::ReadAtom(std::string& out, bool* cut) {
    int bracket = 0;
    for (;;) {
        int c = Peek();
        if (c < 0) return false;
        // A line break ends the atom even inside an open bracket, so a missing ] cannot swallow
        // the next line.
        if (c == '\r' || c == '\n') break;
        if (bracket == 0 && (c == ' ' || c == '(' || c == ')' || c == '"' || c == '{')) break;
        if (c == '[') ++bracket;
        if (c == ']' && bracket > 0) --bracket;
        if ((c = Get()) < 0) return false;
        const char ch = char(c);
        if (!cut)
            out.push_back(ch); // the tag and the kind: the line bound holds them
        else if (!Keep(out, &ch, 1, *cut))
            return false;
    }
    return !out.empty() || Fail("empty atom");
}

bool ImapResponseReader::ReadQuoted(std::string& out, bool& cut) {
    // The result can be ignored: the caller has peeked this byte, and if the line limit is passed
    // here, the count stays above it and the next Get fails too.
    Get(); // the opening quote
    for (;;) {
        int c = Get();
        if (c < 0) return false;
        if (c == '"') return true;
        if (c == '\r' || c == '\n') return Fail("line break in a quoted string");
        // The byte after a backslash is taken as it is, so \" does not end the string.
        if (c == '\\') {
            c = Get();
            if (c < 0) return false;
        }
        const char ch = char(c);
        if (!Keep(out, &ch, 1, cut)) return false;
    }
}

bool ImapResponseReader::ReadLiteral(std::string& out, bool& cut) {
    Get(); // "{"
    uint64_t size = 0;
    int digits = 0;
    int c;
    while ((c = Get()) >= '0' && c <= '9') {
        // Twelve digits stay far below the 64-bit range, so the sum cannot overflow before it is
        // compared with the cap.
        if (++digits > 12) return Fail("literal size too long");
        size = size * 10 + uint64_t(c - '0');
    }
    if (c == '+') c = Get();
    if (c != '}' || digits == 0) return Fail("bad literal");
    if (!EndOfLine()) return false;
    if (size > m_maxLiteral) {
        m_tooLarge = true; // more than any field or message we accept
        return Fail("literal too large");
    }
    // Reserves at most 1 MiB: an announced 50 MB takes 16384 bytes under a field bound of that
    // size, and 1 MiB without a bound, growing as data arrives.
    out.reserve(std::min<uint64_t>(std::min<uint64_t>(size, m_fieldBytes ? m_fieldBytes : size), 1 << 20));
    // Copies straight from the buffer instead of through Get, so these bytes do not count towards
    // the line limit.
    for (uint64_t left = size; left > 0;) {
        if (!Fill()) return false;
        size_t take = size_t(std::min<uint64_t>(m_end - m_pos, left));
        if (!Keep(out, m_buffer + m_pos, take, cut)) return false;
        m_pos += take;
        left -= take;
    }
    m_lineBytes = 0; // the line limit applies to the text around literals
    return true;
}

bool ImapResponseReader::ReadValue(ImapValue& value, int depth) {
    // Counts over the whole response, with lists and their members alike.
    if (++m_items > kMaxItems) return Fail("too many values");
    int c = Peek();
    if (c < 0) return false;
    if (c == '(') {
        if (depth >= kMaxDepth) return Fail("lists nested too deeply");
        if (Get() < 0) return false;
        value.kind = ImapValue::List;
        for (;;) {
            if (!SkipBlanks()) return false;
            c = Peek();
            if (c == ')') return Get() >= 0;
            if (c == '\r' || c == '\n') return Fail("list does not end");
            value.items.emplace_back();
            // The recursion appends only to the new element's own items, so the reference to it
            // stays valid.
            if (!ReadValue(value.items.back(), depth + 1)) return false;
        }
    }
    if (c == '"') {
        value.kind = ImapValue::String;
        return ReadQuoted(value.text, value.cut);
    }
    if (c == '{') {
        value.kind = ImapValue::String;
        return ReadLiteral(value.text, value.cut);
    }
    if (c == ')') return Fail("unexpected )");
    value.kind = ImapValue::Atom;
    if (!ReadAtom(value.text, &value.cut)) return false;
    // Only a bare NIL becomes Nil; a quoted "NIL" remains a string.
    if (EqualNoCase(value.text, "NIL")) value.kind = ImapValue::Nil, value.text.clear();
    return true;
}

bool ImapResponseReader::Read(ImapResponse& r) {
    r = ImapResponse();
    m_lineBytes = 0;
    m_items = 0;
    m_kept = 0;
    m_tooLarge = false;
    if (Peek() < 0) return false;
    if (Peek() == '+') {
        Get();
        r.tag = "+";
        if (Peek() == ' ' && Get() < 0) return false;
        return ReadLineRest(r.text);
    }
    if (!ReadAtom(r.tag) || !SkipBlanks()) return false;
    std::string word;
    if (!ReadAtom(word)) return false;
    if (r.tag == "*" &&
        std::all_of(word.begin(), word.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        // Ten digits hold any 32-bit number and keep stoull from throwing; 4294967296 passes this
        // test and fails the next.
        if (word.size() > 10) return Fail("number too long");
        uint64_t n = std::stoull(word);
        if (n > 0xFFFFFFFFull) return Fail("number too large");
        r.hasNumber = true, r.number = uint32_t(n);
        word.clear();
        if (!SkipBlanks() || !ReadAtom(word)) return false;
    }
    r.kind = Upper(word);
    if (IsStatus(r.kind)) {
        if (Peek() == ' ' && Get() < 0) return false;
        return ReadLineRest(r.text);
    }
    // Blanks between values are optional, so adjacent lists such as (a)(b) are read as two values.
    for (;;) {
        if (!SkipBlanks()) return false;
        int c = Peek();
        if (c == '\r' || c == '\n') return EndOfLine();
        r.values.emplace_back();
        if (!ReadValue(r.values.back(), 0)) return false;
    }
}

namespace {
using Params = std::vector<std::pair<std::string, std::string>>;

Params ReadParams(const ImapValue& list) {
    Params params;
    if (!list.IsList()) return params;
    // Steps through name and value pairs; a name left over at the end, or a pair with a NIL or a
    // list in it, is skipped.
    for (size_t i = 0; i + 1 < list.items.size(); i += 2)
        if (list.items[i].IsText() && list.items[i + 1].IsText())
            params.emplace_back(list.items[i].text, list.items[i + 1].text);
    return params;
}

void Walk(const ImapValue& body, std::vector<ImapPartInfo>& out, int depth) {
    if (!body.IsList() || body.items.empty() || depth > ImapResponseReader::kMaxDepth) return;
    if (body.items[0].IsList()) { // multipart: the parts, then the subtype and extensions
        for (const ImapValue& part : body.items) {
            // Stops at the subtype, so a parameter list among the extensions is not taken for a
            // part.
            if (!part.IsList()) break;
            Walk(part, out, depth + 1);
        }
        return;
    }
    // A single part: type, subtype, parameters, id, description, encoding, size, then the
    // lines of a text part, or envelope, body and lines of an attached message, then the
    // extension data MD5 and the disposition.
    if (body.items.size() < 7) return;
    ImapPartInfo info;
    info.typeParams = ReadParams(body.items[2]);
    // Index of the MD5 field, with the disposition right after it: 8 for a plain part, 9 for text,
    // 11 for an attached message, whose inner body is not walked.
    size_t ext = 7;
    if (body.items[0].Is("TEXT"))
        ext = 8;
    else if (body.items[0].Is("MESSAGE") && body.items[1].Is("RFC822"))
        ext = 10;
    size_t disposition = ext + 1;
    if (disposition < body.items.size() && body.items[disposition].IsList() &&
        body.items[disposition].items.size() >= 2)
        info.dispositionParams = ReadParams(body.items[disposition].items[1]);
    // A part is listed even when both parameter lists are empty.
    out.push_back(std::move(info));
}
} // namespace

std::vector<ImapPartInfo> ListBodyParts(const ImapValue& bodyStructure) {
    std::vector<ImapPartInfo> out;
    Walk(bodyStructure, out, 0);
    return out;
}

} // namespace platform
