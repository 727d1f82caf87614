// The reader of IMAP server responses: one response at a time from a byte source, with its
// atoms, quoted strings, literals and parenthesised lists. Invariants:
// 1. Nothing read from the server is trusted: a literal larger than the reader's cap, a list
//    nested deeper than kMaxDepth, a line (outside literals) longer than kMaxLine or more than
//    kMaxItems values end the reading with an error instead of growing without bound.
// 2. A literal's bytes are taken as they come (binary safe); memory grows only with the
//    bytes actually received, never with the size the server announces.
// 3. Status responses (OK, NO, BAD, BYE, PREAUTH) and continuations keep the rest of their line
//    as raw text, so a text with unbalanced quotes or parentheses is no error.
// 4. An atom may carry a bracketed section ("BODY[HEADER.FIELDS (DATE FROM)]") with blanks
//    and parentheses inside the brackets.
// 5. What a response keeps is bounded apart from what it sends: of each string, literal, atom
//    value or status text at most the field bound is kept, the rest read and dropped as it comes
//    (the value is marked cut); and a response whose kept bytes pass the response bound ends the
//    reading (TooLarge), so a literal of 50 MB in a field of a few hundred bytes costs no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ImapValue {
    enum Kind { Atom, String, Nil, List };
    Kind kind = Nil;
    std::string text; // atom or string (literal) bytes
    bool cut = false; // invariant 5: bytes beyond the field bound were dropped
    std::vector<ImapValue> items;

    bool IsList() const { return kind == List; }
    bool IsText() const { return kind == Atom || kind == String; }
    // Case-insensitive comparison of an atom or string with an ASCII word.
    bool Is(const char* word) const;
};

struct ImapResponse {
    std::string tag; // "*", "+" or the command tag
    bool hasNumber = false;
    uint32_t number = 0;           // "* 12 EXISTS": 12
    std::string kind;              // upper-case: OK, NO, BAD, BYE, PREAUTH, EXISTS, FETCH, LIST, SEARCH, ...
    std::string text;              // status responses and continuations: the rest of the line
    std::vector<ImapValue> values; // data responses: the values after the kind
};

class ImapByteSource {
public:
    virtual ~ImapByteSource() = default;
    // Up to size bytes; 0 at the end of the stream, negative on an error.
    virtual long Read(char* buffer, size_t size) = 0;
};

class ImapResponseReader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxLine = 1 << 20;
    static constexpr size_t kMaxItems = 1 << 20;

    ImapResponseReader(ImapByteSource& source, size_t maxLiteral)
        : m_source(source), m_maxLiteral(maxLiteral) {}

    // Invariant 5: the bytes kept of one field (0: a literal whole, up to the literal cap) and
    // of one response (0: no bound); for the responses read from now on.
    void SetKeep(size_t fieldBytes, uint64_t responseBytes) {
        m_fieldBytes = fieldBytes;
        m_responseBytes = responseBytes;
    }
    // Reads the next response; false at the end of the stream or on bad input (see Error()).
    bool Read(ImapResponse& response);
    // The bytes the last response kept, and whether it passed the response bound.
    uint64_t KeptBytes() const { return m_kept; }
    bool TooLarge() const { return m_tooLarge; }
    const std::string& Error() const { return m_error; }
    // Throws away what was read ahead (the clear-text bytes before a TLS handshake).
    void DiscardBuffered() { m_pos = m_end = 0; }
    size_t Buffered() const { return m_end - m_pos; }
    uint64_t BytesRead() const { return m_total; }

private:
    bool Fill();
    int Peek();
    int Get();
    bool ReadLineRest(std::string& out);
    bool ReadValue(ImapValue& value, int depth);
    bool ReadAtom(std::string& out, bool* cut = nullptr);
    bool ReadQuoted(std::string& out, bool& cut);
    bool ReadLiteral(std::string& out, bool& cut);
    // Invariant 5: keeps what the field bound leaves room for of `size` bytes.
    bool Keep(std::string& out, const char* bytes, size_t size, bool& cut);
    bool SkipBlanks();
    bool EndOfLine();
    bool Fail(const char* why);

    ImapByteSource& m_source;
    size_t m_maxLiteral;
    char m_buffer[16384];
    size_t m_pos = 0, m_end = 0;
    size_t m_lineBytes = 0;
    size_t m_items = 0;
    uint64_t m_total = 0;
    size_t m_fieldBytes = 0;
    uint64_t m_responseBytes = 0;
    uint64_t m_kept = 0;
    bool m_tooLarge = false;
    std::string m_error;
};

// The attachments a BODYSTRUCTURE names, in depth-first order: every part that is not a
// multipart and has a file name (disposition "filename", else content-type "name"); the
// parameters are handed over as the server gave them (RFC 2231 forms included).
struct ImapPartInfo {
    std::vector<std::pair<std::string, std::string>> typeParams;
    std::vector<std::pair<std::string, std::string>> dispositionParams;
};
std::vector<ImapPartInfo> ListBodyParts(const ImapValue& bodyStructure);

} // namespace platform
