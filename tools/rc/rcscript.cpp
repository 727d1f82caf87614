// The resource script parser: a pre-pass for the preprocessor lines, a lexer and a recursive
// descent over the statements (rules in rcscript.h).
#include "tools/rc/rcscript.h"

#include "platform/sys/codepage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace rc {
namespace {

// Turns resource-script text into the Script structure. Preprocess blanks directives and inactive
// branches and gathers the macros, Evaluate computes their values with a small Parser for each,
// and a second Parser then reads the cleaned text token by token from the Lexer and fills the
// script. A header stops after the macros. Faults travel as a thrown Failure, which the two public
// functions turn into an Error with the file name. Blanked lines keep their newline, so line
// numbers in messages match the file.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Thrown inside the parser and caught in ParseHeader and ParseScript, which add the file name;
// Evaluate also catches it, to drop a macro without a numeric value.
struct Failure {
    int line;
    std::string message;
};

// Being noreturn, it can end a function that returns a value without a return statement after it.
[[noreturn]] void Fail(int line, std::string message) {
    throw Failure{line, std::move(message)};
}

// ---- Preprocessor -----------------------------------------------------------------------------

// Blanks out directive lines and the lines of false #if/#ifdef branches (keeping the line count)
// and collects the script's own #defines.
using RawDefines = std::vector<std::pair<std::string, std::string>>;

// Appends macros to `raw` in source order without evaluating them. `defines` and `known` serve to
// answer #ifdef and #ifndef.
std::string Preprocess(const std::string& text, const Defines& defines, const Defines& known,
                       RawDefines& raw) {
    std::istringstream in(text);
    std::string line, out;
    std::vector<std::pair<bool, bool>> stack; // (this branch active, some branch taken)
    int lineNo = 0;
    // A line counts when every enclosing branch is active, so a true #ifdef inside a false one
    // stays blank.
    auto active = [&] {
        for (auto& s : stack)
            if (!s.first) return false;
        return true;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF line in place; without this it would end up
        // in macro values and in the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] != '#') {
            out += active() ? line : std::string();
            out += '\n';
            continue;
        }
        std::istringstream d(line.substr(p + 1));
        std::string word, name;
        d >> word >> name;
        // Names gathered from this text count as well, even though their values are not computed
        // until the whole text has been read.
        bool isDefined = defines.count(name) || known.count(name) ||
                         std::any_of(raw.begin(), raw.end(), [&](const auto& r) { return r.first == name; });
        if (word == "ifdef" || word == "ifndef") {
            bool on = word == "ifdef" ? isDefined : !isDefined;
            stack.push_back({on, on});
        } else if (word == "if") {
            bool on = name != "0";
            stack.push_back({on, on});
        } else if (word == "else") {
            if (stack.empty()) Fail(lineNo, "#else without #if");
            // The else branch runs when no earlier branch did: (true, true) becomes (false, true)
            // and (false, false) becomes (true, true).
            stack.back().first = !stack.back().second;
            stack.back().second = true;
        } else if (word == "endif") {
            if (stack.empty()) Fail(lineNo, "#endif without #if");
            stack.pop_back();
        } else if (word == "define" && active() && !name.empty()) {
            std::string rest;
            std::getline(d, rest);
            // find returns npos, the largest value, when nothing is found, so the minimum is the
            // first comment of either form, or npos when there is none.
            size_t cmt = std::min(rest.find("//"), rest.find("/*"));
            if (cmt != std::string::npos) rest.erase(cmt);
            size_t a = rest.find_first_not_of(" \t");
            size_t z = rest.find_last_not_of(" \t");
            rest = a == std::string::npos ? "" : rest.substr(a, z - a + 1);
            while (rest.size() > 2 && rest.front() == '(' && rest.back() == ')')
                rest = rest.substr(1, rest.size() - 2);
            if (!rest.empty()) raw.push_back({name, rest});
        }
        // The directive leaves an empty line whether or not it was recognised, so an #include is
        // passed over without moving the line count.
        out += '\n';
    }
    // Reported at the last line, since the end of the text is where the missing #endif shows.
    if (!stack.empty()) Fail(lineNo, "#if without #endif");
    return out;
}

// ---- Lexer ------------------------------------------------------------------------------------

enum class Tok { Ident, Number, String, Punct, End };

// A default token means the end of the text. `number` is set for Number and `text` for the other
// kinds; `line` is the line on which the token starts.
struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier, decoded 1252 string, or the punctuation character
    long long number = 0;
    int line = 0;
};

// Splits the cleaned text into tokens on demand and counts lines as it goes. It refers to the
// caller's string, which must outlive it.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    Token Next() {
        SkipSpace();
        Token t;
        // Taken after the white space is skipped, so it is the token's own line and not that of
        // the one before.
        t.line = line_;
        // At the end this returns an End token again on every further call, so the parser may look
        // without checking first.
        if (i_ >= s_.size()) return t;
        char c = s_[i_];
        if (std::isalpha((unsigned char)c) || c == '_') {
            size_t b = i_;
            while (i_ < s_.size() && (std::isalnum((unsigned char)s_[i_]) || s_[i_] == '_')) ++i_;
            t.kind = Tok::Ident;
            t.text = s_.substr(b, i_ - b);
        } else if (std::isdigit((unsigned char)c)) {
            size_t b = i_;
            while (i_ < s_.size() && std::isalnum((unsigned char)s_[i_])) ++i_;
            std::string n = s_.substr(b, i_ - b);
            // C suffixes are dropped before conversion: "0x10L" becomes "0x10" and gives 16.
            while (!n.empty() && (n.back() == 'L' || n.back() == 'l' || n.back() == 'U' || n.back() == 'u'))
                n.pop_back();
            try {
                size_t used = 0;
                t.number = std::stoll(n, &used,
                                      n.size() > 1 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X') ? 16 : 10);
                // stoll stops quietly at the first character it cannot use, so "12ab" would read
                // as 12. The throw joins this case with stoll's own exceptions for an empty or too
                // large number.
                if (used != n.size()) throw 0;
            } catch (...) {
                Fail(line_, "bad number \"" + s_.substr(b, i_ - b) + "\"");
            }
            t.kind = Tok::Number;
        } else if (c == '"') {
            t.kind = Tok::String;
            t.text = ReadString();
        } else {
            ++i_;
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            // The zero byte is tested first because strchr would find it as the terminator of the
            // list and accept it.
            if (c == 0 || !std::strchr(",|()+-~{}&!*/", c))
                Fail(line_, std::string("unexpected character '") + (c ? std::string(1, c) : "\\0") + "'");
        }
        return t;
    }

private:
    // Skips white space and both comment forms. Newlines inside a block comment must be counted
    // too, or later messages would name the wrong line.
    void SkipSpace() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (std::isspace((unsigned char)c)) {
                ++i_;
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
                int start = line_;
                i_ += 2;
                while (i_ + 1 < s_.size() && !(s_[i_] == '*' && s_[i_ + 1] == '/')) {
                    if (s_[i_] == '\n') ++line_;
                    ++i_;
                }
                if (i_ + 1 >= s_.size()) Fail(start, "unterminated comment");
                i_ += 2;
            } else {
                break;
            }
        }
    }

    // Appends UTF-8 text as 1252, failing on characters 1252 lacks.
    void AppendUtf8(std::string& out, const std::string& run) {
        // Converts a whole run at once, because one character may span several UTF-8 bytes.
        std::u16string w = cp1252::Utf8ToUtf16(run);
        for (char16_t ch : w) {
            bool ok = false;
            unsigned char b = cp1252::FromUnicode(ch, &ok);
            // The replacement character is refused whatever FromUnicode reports for it, so it
            // cannot get into the text.
            if (!ok || ch == 0xFFFD) Fail(line_, "text has a character that Windows-1252 lacks");
            out += char(b);
        }
    }

    // Plain characters gather in `run` as UTF-8 and are converted in batches, while escapes write
    // their byte straight into `out`. So "\x80" stays the single byte 0x80 and is not decoded as
    // UTF-8. A string cannot cross a line end, so no lines need counting here.
    std::string ReadString() {
        int start = line_;
        ++i_; // opening quote
        std::string out, run;
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\n') Fail(start, "unterminated string");
            char c = s_[i_++];
            if (c == '"') {
                if (i_ < s_.size() && s_[i_] == '"') { // "" stands for one quote
                    run += '"';
                    ++i_;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                run += c;
                continue;
            }
            // The text before the escape has to be moved to `out` first, or the escape's byte
            // would come ahead of it.
            AppendUtf8(out, run);
            run.clear();
            if (i_ >= s_.size()) Fail(start, "unterminated string");
            char e = s_[i_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                int v = 0, n = 0;
                // At most two digits are taken, so "\x41B" is the byte 0x41 followed by the letter
                // B.
                while (n < 2 && i_ < s_.size() && std::isxdigit((unsigned char)s_[i_])) {
                    v = v * 16 + (std::isdigit((unsigned char)s_[i_]) ? s_[i_] - '0'
                                                                      : (std::tolower(s_[i_]) - 'a' + 10));
                    ++i_;
                    ++n;
                }
                if (n == 0) Fail(line_, "\\x without hex digits");
                out += char(v);
                break;
            }
            default:
                // Up to three octal digits count, the first included: "\101" is 65, the letter A,
                // and "\0" puts a zero byte into the string.
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (n < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7') {
                        v = v * 8 + (s_[i_++] - '0');
                        ++n;
                    }
                    out += char(v);
                } else {
                    Fail(line_, std::string("unknown escape \\") + e);
                }
            }
        }
        AppendUtf8(out, run);
        return out;
    }

    const std::string& s_;
    size_t i_ = 0;
    int line_ = 1;
};

// ---- Parser -----------------------------------------------------------------------------------

struct StyleBits {
    // Bits to set and bits to clear are kept apart because the defaults they act on are not known
    // until later. `given` tells an explicit style of 0 from no style at all.
    uint32_t set = 0, clear = 0;
    bool given = false;
};

// Recursive descent with one token of look-ahead in `tok_`. A parsing method starts with `tok_` on
// the first token of its construct and leaves it on the first token after. The defines and the
// script are held by reference and must outlive the parser.
class Parser {
public:
    Parser(const std::string& text, const Defines& defines, const std::string& baseDir, Script& script)
        : lex_(text), defines_(defines), baseDir_(baseDir), script_(script) {
        // Loads the first token, so constructing a parser can already throw for a bad character.
        Advance();
    }

    void Run() {
        while (tok_.kind != Tok::End) Statement();
    }

    // The whole text as one expression (a #define's value).
    long long Value() {
        long long v = Expr();
        // Rejects leftovers: a macro value such as "5 6" fails here instead of passing as 5.
        if (tok_.kind != Tok::End) Expected("the end of the value");
        return v;
    }

private:
    // -- tokens
    void Advance() { tok_ = lex_.Next(); }
    // Keywords match in any case, so `w` must be given in capitals. Names in Name are looked up
    // exactly as written.
    bool IsWord(const char* w) const { return tok_.kind == Tok::Ident && Upper(tok_.text) == w; }
    bool IsPunct(char c) const { return tok_.kind == Tok::Punct && tok_.text[0] == c; }
    bool IsBegin() const { return IsWord("BEGIN") || IsPunct('{'); }
    bool IsEnd() const { return IsWord("END") || IsPunct('}'); }
    std::string Describe() const {
        switch (tok_.kind) {
        case Tok::End:
            return "end of file";
        case Tok::String:
            return "a string";
        case Tok::Number:
            return std::to_string(tok_.number);
        default:
            return "\"" + tok_.text + "\"";
        }
    }
    [[noreturn]] void Expected(const std::string& what) {
        Fail(tok_.line, "expected " + what + ", found " + Describe());
    }
    void ExpectBegin() {
        if (!IsBegin()) Expected("BEGIN");
        Advance();
    }
    void Comma() {
        if (!IsPunct(',')) Expected("','");
        Advance();
    }
    // Reports whether a comma was there and consumes it. Nested calls read trailing fields, each
    // allowed only when the one before it is present.
    bool OptionalComma() {
        if (!IsPunct(',')) return false;
        Advance();
        return true;
    }
    std::string String() {
        if (tok_.kind != Tok::String) Expected("a string");
        std::string s = tok_.text;
        Advance();
        return s;
    }

    // -- expressions
    long long Name(const Token& t) {
        // Names from the headers and the script come before the standard ones and can therefore
        // replace them.
        auto it = defines_.find(t.text);
        if (it != defines_.end()) return it->second;
        const Defines& std = StandardNames();
        auto s = std.find(t.text);
        if (s != std.end()) return s->second;
        Fail(t.line, "unknown name \"" + t.text + "\"");
    }
    long long Primary() {
        // Nesting is bounded so that a hostile script cannot exhaust the stack.
        struct Depth {
            int& d;
            explicit Depth(int& v, int line) : d(v) {
                // A parenthesis, minus or tilde enters Primary again. 64 levels pass and the 65th
                // fails; the destructor counts down on the way out.
                if (++d > 64) Fail(line, "expression nested too deeply");
            }
            ~Depth() { --d; }
        } guard(depth_, tok_.line);
        if (tok_.kind == Tok::Number) {
            long long v = tok_.number;
            Advance();
            return v;
        }
        // NOT is left out so that it is not looked up as a name. It has a meaning only in Style,
        // and in a plain expression it ends in the error below.
        if (tok_.kind == Tok::Ident && !IsWord("NOT")) {
            // Copied because Advance overwrites `tok_`; Name needs the text and the line of this
            // token.
            Token t = tok_;
            Advance();
            return Name(t);
        }
        if (IsPunct('(')) {
            Advance();
            long long v = Expr();
            if (!IsPunct(')')) Expected("')'");
            Advance();
            return v;
        }
        if (IsPunct('-')) {
            Advance();
            return -Primary();
        }
        if (IsPunct('~')) {
            Advance();
            return ~Primary();
        }
        Expected("a number or a name");
    }
    // The four operators share one level and apply from left to right, so 2 + 3 * 4 gives 20;
    // parentheses change the order.
    long long Additive() {
        long long v = Primary();
        while (IsPunct('+') || IsPunct('-') || IsPunct('*') || IsPunct('/')) {
            char op = tok_.text[0];
            Advance();
            long long r = Primary();
            if (op == '/' && r == 0) Fail(tok_.line, "division by zero");
            // The builtins store the result and report overflow. Division excludes the one
            // overflowing case, the smallest value by -1, and otherwise divides and yields false
            // through the comma operator.
            bool overflow = op == '+'   ? __builtin_add_overflow(v, r, &v)
                            : op == '-' ? __builtin_sub_overflow(v, r, &v)
                            : op == '*' ? __builtin_mul_overflow(v, r, &v)
                                        : (v == LLONG_MIN && r == -1) || ((v /= r), false);
            if (overflow) Fail(tok_.line, "value out of range");
        }
        return v;
    }
    // '|' and '&' bind more loosely than arithmetic and share one level: 1 | 2 & 2 is (1 | 2) & 2,
    // which gives 2.
    long long Expr() {
        long long v = Additive();
        while (IsPunct('|') || IsPunct('&')) {
            char op = tok_.text[0];
            Advance();
            long long r = Additive();
            v = op == '|' ? (v | r) : (v & r);
        }
        return v;
    }
    int Int() {
        long long v = Expr();
        // The range takes in both signed and unsigned 16-bit notation, so -1 and 0xFFFF both pass;
        // they stay different values in the int.
        if (v < -32768 || v > 65535) Fail(tok_.line, "value out of range: " + std::to_string(v));
        return int(v);
    }
    // Style expressions: terms joined by '|'; "NOT term" clears those bits from the defaults.
    StyleBits Style() {
        StyleBits b;
        b.given = true;
        for (;;) {
            if (IsWord("NOT")) {
                Advance();
                // NOT covers a single term: "NOT A | B" clears A and sets B, while "NOT (A | B)"
                // clears both.
                b.clear |= uint32_t(Primary());
            } else {
                // Additive and not Expr, because Expr would also swallow the '|' and then fail on
                // a NOT behind it.
                b.set |= uint32_t(Additive());
            }
            if (!IsPunct('|')) break;
            Advance();
        }
        return b;
    }
    // Clearing comes last, so a bit named after NOT is off even if another term sets it. Defaults
    // of 0x50000000 with NOT 0x10000000 give 0x40000000.
    static uint32_t Apply(uint32_t defaults, const StyleBits& b) { return (defaults | b.set) & ~b.clear; }

    // -- statements
    void Statement() {
        if (IsWord("STRINGTABLE")) return StringTable();
        if (IsWord("LANGUAGE")) {
            Advance();
            // Both language numbers are read for their syntax and then dropped.
            Expr();
            Comma();
            Expr();
            return;
        }
        // The id comes before the type, so it is kept as a token until the type is known. It is
        // resolved only for the types that are stored; a skipped block may have an id that is
        // defined nowhere.
        Token idTok = tok_;
        // Kept for the duplicate messages, which name the line where the statement began.
        stmtLine_ = tok_.line;
        if (tok_.kind != Tok::Ident && tok_.kind != Tok::Number) Expected("a resource id or STRINGTABLE");
        Advance();
        if (tok_.kind != Tok::Ident) Expected("a resource type");
        std::string type = Upper(tok_.text);
        int typeLine = tok_.line;
        Advance();
        if (type == "DIALOG" || type == "DIALOGEX") return DialogStatement(Id(idTok), type == "DIALOGEX");
        if (type == "MENU" || type == "MENUEX") return MenuStatement(Id(idTok));
        if (type == "ACCELERATORS") return AcceleratorStatement(Id(idTok));
        if (type == "BITMAP") return BinaryStatement(Id(idTok), "Bitmap");
        if (type == "ICON") return BinaryStatement(Id(idTok), "Icon");
        if (type == "CURSOR") return BinaryStatement(Id(idTok), "Cursor");
        static const std::set<std::string> skipped = {"TEXTINCLUDE", "DESIGNINFO", "VERSIONINFO",
                                                      "AFX_DIALOG_LAYOUT", "TOOLBAR"};
        if (skipped.count(type)) return SkipBlock();
        Fail(typeLine, "unknown resource type \"" + type + "\"");
    }

    // Resolves a token saved earlier, and takes a single number or name, not an expression. The
    // message uses the token's own line, as the parser has moved on.
    int32_t Id(const Token& t) {
        long long v = t.kind == Tok::Number ? t.number : Name(t);
        if (v < -32768 || v > 65535) Fail(t.line, "id out of range: " + std::to_string(v));
        return int32_t(v);
    }

    // Passes over anything up to BEGIN and then counts nested blocks until the outer one closes.
    // The contents still go through the lexer, so a malformed string or number in them fails all
    // the same.
    void SkipBlock() {
        while (!IsBegin()) {
            if (tok_.kind == Tok::End) Expected("BEGIN");
            Advance();
        }
        int depth = 0;
        do {
            if (IsBegin()) ++depth;
            if (IsEnd()) --depth;
            if (tok_.kind == Tok::End) Expected("END");
            Advance();
        } while (depth > 0);
    }

    void SkipOptions() {
        // These old memory attributes are accepted and have no effect on the result.
        static const std::set<std::string> opts = {"DISCARDABLE", "MOVEABLE", "PURE",   "IMPURE",   "PRELOAD",
                                                   "LOADONCALL",  "FIXED",    "SHARED", "NONSHARED"};
        while (tok_.kind == Tok::Ident && opts.count(Upper(tok_.text))) Advance();
    }

    void StringTable() {
        Advance();
        SkipOptions();
        while (IsWord("LANGUAGE") || IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
            bool lang = IsWord("LANGUAGE");
            Advance();
            Expr();
            if (lang) {
                Comma();
                Expr();
            }
        }
        ExpectBegin();
        while (!IsEnd()) {
            if (tok_.kind == Tok::End) Expected("END");
            int line = tok_.line;
            long long id = Expr();
            if (id < 0 || id > 65535) Fail(line, "string id out of range: " + std::to_string(id));
            OptionalComma();
            std::string text = String();
            // emplace does not overwrite, and its false result reveals the duplicate. The map is
            // shared by the string tables of the script, so an id may not return in a later table
            // either.
            if (!script_.strings.emplace(uint32_t(id), text).second)
                Fail(line, "duplicate string id " + std::to_string(id));
        }
        Advance();
    }

    void DialogStatement(int32_t id, bool extended) {
        int line = stmtLine_;
        // DIALOG and DIALOGEX share one set of ids.
        for (const auto& d : script_.dialogs)
            if (d.id == id) Fail(line, "duplicate dialog id " + std::to_string(id));
        // Built as a local and added to the script after its END, so a fault halfway leaves no
        // partial dialog there.
        Dialog d;
        d.id = id;
        d.extended = extended;
        SkipOptions();
        d.x = Int();
        Comma();
        d.y = Int();
        Comma();
        d.cx = Int();
        Comma();
        d.cy = Int();
        if (OptionalComma()) Expr(); // help id
        StyleBits style;
        bool hasCaption = false, hasFont = false;
        // Options may come in any order, and a repeated one replaces the earlier value. The end of
        // the file matches no option and so ends in the error of the last branch.
        while (!IsBegin()) {
            if (IsWord("STYLE")) {
                Advance();
                style = Style();
            } else if (IsWord("EXSTYLE")) {
                Advance();
                d.exStyle = uint32_t(Expr());
            } else if (IsWord("CAPTION")) {
                Advance();
                d.caption = String();
                hasCaption = true;
            } else if (IsWord("FONT")) {
                Advance();
                d.fontSize = Int();
                Comma();
                d.fontFace = String();
                hasFont = true;
                // Weight, italic and character set can be left off from the end, but none can be
                // skipped in between.
                if (OptionalComma()) {
                    d.fontWeight = Int();
                    if (OptionalComma()) {
                        d.fontItalic = Int() != 0;
                        if (OptionalComma()) d.fontCharSet = Int();
                    }
                }
            } else if (IsWord("MENU")) {
                Advance();
                Token t = tok_;
                Advance();
                d.menuId = Id(t);
            } else if (IsWord("CLASS")) {
                Advance();
                d.className = String();
            } else if (IsWord("LANGUAGE")) {
                Advance();
                Expr();
                Comma();
                Expr();
            } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                Advance();
                Expr();
            } else {
                Expected("BEGIN or a dialog option");
            }
        }
        // Windows' defaults: a popup with border and system menu; CAPTION adds the caption bar, FONT
        // the font flag.
        uint32_t defaults = style.given ? 0 : 0x80880000u; // WS_POPUP | WS_BORDER | WS_SYSMENU
        if (hasCaption) defaults |= 0x00C00000u;           // WS_CAPTION
        if (hasFont) defaults |= 0x40u;                    // DS_SETFONT
        // The caption and font flags are added to an explicit style as well: STYLE 0x80000000 with
        // CAPTION and FONT gives 0x80C00040. A NOT in the style can still remove them.
        d.style = Apply(defaults, style);
        Advance(); // BEGIN
        std::set<int32_t> ids;
        while (!IsEnd()) {
            if (tok_.kind == Tok::End) Expected("END");
            int cline = tok_.line;
            Control c = ControlStatement();
            // -1 and 0xFFFF are the two spellings of an id that may repeat, as labels nobody
            // refers to have; other ids must be unique within the dialog.
            if (c.id != -1 && c.id != 0xFFFF && !ids.insert(c.id).second)
                Fail(cline,
                     "duplicate control id " + std::to_string(c.id) + " in dialog " + std::to_string(id));
            d.controls.push_back(std::move(c));
        }
        Advance();
        script_.dialogs.push_back(std::move(d));
    }

    // Caption of a control: a string, or a resource id (ICON, bitmap statics).
    void ControlText(Control& c) {
        if (tok_.kind == Tok::String) {
            c.text = String();
        } else {
            Token t = tok_;
            if (t.kind != Tok::Number && t.kind != Tok::Ident) Expected("a caption");
            Advance();
            c.textId = Id(t);
        }
    }

    void Rect(Control& c, bool sizeOptional = false) {
        c.x = Int();
        Comma();
        c.y = Int();
        // Used for ICON, where the size may be missing; `cx` and `cy` then keep their initial
        // values. After a comma both are required.
        if (sizeOptional && !IsPunct(',')) return;
        Comma();
        c.cx = Int();
        Comma();
        c.cy = Int();
    }

    // The optional style, extended style and help id after a control's rectangle. `kindMask`
    // names the style bits that form a kind of their own: the default kind (`kindDefault`) stands
    // only when the given style sets none of them.
    void Tail(Control& c, uint32_t defaults, uint32_t kindMask = 0, uint32_t kindDefault = 0) {
        StyleBits style;
        if (OptionalComma()) {
            style = Style();
            if (OptionalComma()) {
                c.exStyle = uint32_t(Expr());
                if (OptionalComma()) c.helpId = uint32_t(Expr());
            }
        }
        // Only the bits that are set count here. Bits named after NOT do not displace the default
        // kind, but Apply clears them afterwards.
        if ((style.set & kindMask) == 0) defaults |= kindDefault;
        c.style = Apply(defaults, style);
    }

    // Reads one control in either form: the general CONTROL, which names its class and style, or a
    // keyword that implies both. The order of the fields differs between the two.
    Control ControlStatement() {
        constexpr uint32_t kChild = 0x50000000u; // WS_CHILD | WS_VISIBLE
        constexpr uint32_t kTab = 0x00010000u, kGroup = 0x00020000u, kBorder = 0x00800000u;
        constexpr uint32_t kComboKind = 0x3u; // CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST
        struct Kind {
            const char* word;
            const char* cls;
            uint32_t defaults;
            int form; // 0: text, id, rect; 1: id, rect; 2: ICON
        };
        // `defaults` joins the button, static or other type bits with the tab stop, group or
        // border that the keyword implies; the child and visible bits are added for every row
        // later.
        static const Kind kinds[] = {
            {"PUSHBUTTON", "Button", 0x0 | kTab, 0},      {"DEFPUSHBUTTON", "Button", 0x1 | kTab, 0},
            {"CHECKBOX", "Button", 0x2 | kTab, 0},        {"AUTOCHECKBOX", "Button", 0x3 | kTab, 0},
            {"RADIOBUTTON", "Button", 0x4 | kTab, 0},     {"STATE3", "Button", 0x5 | kTab, 0},
            {"AUTO3STATE", "Button", 0x6 | kTab, 0},      {"GROUPBOX", "Button", 0x7, 0},
            {"AUTORADIOBUTTON", "Button", 0x9 | kTab, 0}, {"PUSHBOX", "Button", 0xA | kTab, 0},
            {"LTEXT", "Static", 0x0 | kGroup, 0},         {"CTEXT", "Static", 0x1 | kGroup, 0},
            {"RTEXT", "Static", 0x2 | kGroup, 0},         {"EDITTEXT", "Edit", kBorder | kTab, 1},
            {"COMBOBOX", "ComboBox", 0x1 | kTab, 1},      {"LISTBOX", "ListBox", 0x1 | kBorder, 1},
            {"SCROLLBAR", "ScrollBar", 0x0, 1},           {"ICON", "Static", 0x3, 2},
        };
        Control c;
        if (IsWord("CONTROL")) {
            Advance();
            ControlText(c);
            Comma();
            c.id = Int();
            Comma();
            if (tok_.kind == Tok::String) {
                // A class given as a string is kept as written; one given as a word must be in the
                // table below, which supplies its spelling.
                c.className = String();
            } else if (tok_.kind == Tok::Ident) {
                static const std::map<std::string, std::string> classes = {
                    {"BUTTON", "Button"},   {"EDIT", "Edit"},           {"STATIC", "Static"},
                    {"LISTBOX", "ListBox"}, {"SCROLLBAR", "ScrollBar"}, {"COMBOBOX", "ComboBox"}};
                auto it = classes.find(Upper(tok_.text));
                if (it == classes.end()) Expected("a window class");
                c.className = it->second;
                Advance();
            } else {
                Expected("a window class");
            }
            Comma();
            // Here the style is required and stands before the rectangle, unlike the keyword
            // forms, where Tail reads it afterwards.
            StyleBits style = Style();
            Comma();
            Rect(c);
            if (OptionalComma()) {
                c.exStyle = uint32_t(Expr());
                if (OptionalComma()) c.helpId = uint32_t(Expr());
            }
            // The general form implies no tab stop or group: a style of 0x00010003 gives
            // 0x50010003.
            c.style = Apply(kChild, style);
            return c;
        }
        for (const Kind& k : kinds) {
            if (!IsWord(k.word)) continue;
            Advance();
            c.className = k.cls;
            if (k.form == 0) {
                ControlText(c);
                Comma();
                c.id = Int();
                Comma();
                Rect(c);
            } else if (k.form == 1) {
                c.id = Int();
                Comma();
                Rect(c);
            } else {
                ControlText(c);
                Comma();
                c.id = Int();
                Comma();
                Rect(c, true);
            }
            // A combo box's kind is one two-bit field: a given kind replaces the default
            // CBS_SIMPLE instead of being ORed into it (CBS_DROPDOWN | CBS_SIMPLE would read as
            // CBS_DROPDOWNLIST and lose the edit field).
            const bool combo = std::string(k.word) == "COMBOBOX";
            const uint32_t kind = combo ? k.defaults & kComboKind : 0;
            // For a plain COMBOBOX this passes 0x50010000 with kind 1, and the result is
            // 0x50010001. With a given style of 3 the default kind drops out and the result is
            // 0x50010003.
            Tail(c, kChild | (k.defaults & ~kind), combo ? kComboKind : 0, kind);
            return c;
        }
        Expected("a control statement or END");
    }

    // An accelerator table: rows of key, command and options. A key string "^C" is Ctrl+C as a
    // character; with VIRTKEY a one-letter string names the letter's key.
    void AcceleratorStatement(int32_t id) {
        int line = stmtLine_;
        for (const auto& t : script_.accelerators)
            if (t.id == id) Fail(line, "duplicate accelerator table id " + std::to_string(id));
        SkipOptions();
        AcceleratorTable table;
        table.id = id;
        ExpectBegin();
        while (!IsEnd()) {
            if (tok_.kind == Tok::End) Expected("END");
            const int rowLine = tok_.line;
            Accelerator a;
            long long key = 0;
            bool control = false, fromString = false;
            if (tok_.kind == Tok::String) {
                std::string text = String();
                fromString = true;
                if (text.size() == 2 && text[0] == '^') {
                    // Keeping the low five bits turns a letter into its control character: 'C' is
                    // 0x43 and becomes 3, and so does 'c'.
                    key = (unsigned char)(text[1]) & 0x1F, control = true;
                } else if (text.size() == 1) {
                    // The cast keeps characters above 0x7F positive; as a signed char they would
                    // fail the range check below.
                    key = (unsigned char)text[0];
                } else {
                    Fail(rowLine, "an accelerator key is one character or \"^\" and a letter");
                }
            } else {
                key = Expr();
            }
            Comma();
            const long long command = Expr();
            if (command < 0 || command > 65535)
                Fail(rowLine, "command id out of range: " + std::to_string(command));
            static const std::map<std::string, uint8_t> options = {
                {"VIRTKEY", 1}, {"ASCII", 0}, {"NOINVERT", 2}, {"SHIFT", 4}, {"CONTROL", 8}, {"ALT", 16}};
            while (OptionalComma()) {
                if (tok_.kind != Tok::Ident) Expected("an accelerator option");
                auto it = options.find(Upper(tok_.text));
                if (it == options.end()) Fail(tok_.line, "unknown accelerator option \"" + tok_.text + "\"");
                // ASCII adds no bit: it merely spells out the default, a character key without
                // VIRTKEY.
                a.flags |= it->second;
                Advance();
            }
            // Virtual key codes of letters equal their capitals, so "c" with VIRTKEY has to become
            // 0x43. This waits until the options are read, since VIRTKEY follows the key.
            if ((a.flags & 1) && fromString && !control) key = std::toupper(int(key));
            if (!(a.flags & 1) && (a.flags & (4 | 8))) Fail(rowLine, "SHIFT and CONTROL need VIRTKEY");
            if (control && (a.flags & 1)) Fail(rowLine, "\"^\" keys are characters, not VIRTKEY");
            if (key <= 0 || key > 0xFF) Fail(rowLine, "accelerator key out of range: " + std::to_string(key));
            a.key = uint16_t(key);
            a.command = uint32_t(command);
            // NOINVERT is left out of the comparison because it does not change which keys are
            // pressed; two rows that differ in it alone are still duplicates, whatever their
            // commands.
            for (const Accelerator& other : table.keys)
                if (other.key == a.key && (other.flags & ~2) == (a.flags & ~2))
                    Fail(rowLine, "duplicate accelerator key in table " + std::to_string(id));
            table.keys.push_back(a);
        }
        Advance();
        script_.accelerators.push_back(std::move(table));
    }

    void MenuStatement(int32_t id) {
        int line = stmtLine_;
        for (const auto& m : script_.menus)
            if (m.id == id) Fail(line, "duplicate menu id " + std::to_string(id));
        SkipOptions();
        Menu m;
        m.id = id;
        m.items = MenuItems();
        script_.menus.push_back(std::move(m));
    }

    uint32_t MenuFlags() {
        static const std::map<std::string, uint32_t> flags = {{"CHECKED", 0x8},    {"GRAYED", 0x1},
                                                              {"INACTIVE", 0x2},   {"MENUBARBREAK", 0x20},
                                                              {"MENUBREAK", 0x40}, {"HELP", 0x4000}};
        uint32_t f = 0;
        // Flags may follow with or without commas. The first word that is no flag ends the list
        // and stays in `tok_`, usually the MENUITEM, POPUP or END of the next line.
        for (;;) {
            OptionalComma();
            if (tok_.kind != Tok::Ident) break;
            auto it = flags.find(Upper(tok_.text));
            if (it == flags.end()) break;
            f |= it->second;
            Advance();
        }
        return f;
    }

    // Reads one block from BEGIN to END and calls itself for a POPUP. Levels 0 to 16 are accepted,
    // which bounds the recursion at 17 nested blocks.
    std::vector<MenuItem> MenuItems(int level = 0) {
        if (level > 16) Fail(tok_.line, "menus nested too deeply");
        ExpectBegin();
        std::vector<MenuItem> items;
        while (!IsEnd()) {
            MenuItem item;
            if (IsWord("MENUITEM")) {
                Advance();
                if (IsWord("SEPARATOR")) {
                    Advance();
                    item.flags = 0x800; // MF_SEPARATOR
                } else {
                    item.text = String();
                    Comma();
                    long long v = Expr();
                    if (v < 0 || v > 65535) Fail(tok_.line, "command id out of range: " + std::to_string(v));
                    item.id = uint32_t(v);
                    item.flags = MenuFlags();
                }
            } else if (IsWord("POPUP")) {
                Advance();
                item.text = String();
                // A popup has no command id. Its flags stand between the text and BEGIN, so they
                // must be read before the children.
                item.flags = 0x10 | MenuFlags(); // MF_POPUP
                item.children = MenuItems(level + 1);
            } else {
                Expected("MENUITEM, POPUP or END");
            }
            items.push_back(std::move(item));
        }
        Advance();
        return items;
    }

    void BinaryStatement(int32_t id, const char* type) {
        int line = stmtLine_;
        // Ids are unique per type: a bitmap and an icon may share one.
        for (const auto& b : script_.binaries)
            if (b.id == id && b.type == type)
                Fail(line, std::string("duplicate ") + type + " id " + std::to_string(id));
        SkipOptions();
        Binary b;
        b.id = id;
        b.type = type;
        b.path = String();
        // A path that starts with a slash is taken as it is, any other one from the script's
        // folder. Backslashes are turned round in `full`, while `b.path` keeps the spelling of the
        // script for the messages.
        std::string full = b.path.size() && b.path[0] == '/' ? b.path : baseDir_ + "/" + b.path;
        std::replace(full.begin(), full.end(), '\\', '/');
        std::ifstream f(full, std::ios::binary);
        if (!f) Fail(line, "cannot read \"" + b.path + "\"");
        b.data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        // The path as opened, so that the caller can list the file as a dependency of its output.
        script_.dependencies.push_back(full);
        script_.binaries.push_back(std::move(b));
    }

    Lexer lex_;
    Token tok_;
    int stmtLine_ = 0;
    // The number of Primary calls now running; the guard there limits it.
    int depth_ = 0;
    const Defines& defines_;
    std::string baseDir_;
    Script& script_;
};

// Evaluates the collected #defines in order; values that are no numeric expression (strings,
// macros with arguments) are left out, as they cannot be ids.
void Evaluate(const RawDefines& raw, Defines& defines) {
    // The parser needs a Script to refer to, but Value parses a bare expression and puts nothing
    // into it.
    Script scratch;
    for (const auto& [name, value] : raw) {
        try {
            Parser p(value, defines, ".", scratch);
            // The value is computed before the entry is made, so a failing macro leaves no zero
            // behind. A macro can use those evaluated before it, and a later definition of the
            // same name replaces the earlier value.
            defines[name] = p.Value();
        } catch (const Failure&) {
        }
    }
}

// The macros of the whole text are evaluated before any statement is parsed, so a statement may
// use a name that is defined further down, and after a redefinition the last value holds
// everywhere.
std::string PreprocessAndDefine(const std::string& text, Defines& defines) {
    RawDefines raw;
    std::string clean = Preprocess(text, defines, StandardNames(), raw);
    Evaluate(raw, defines);
    return clean;
}

} // namespace

bool ParseHeader(const std::string& text, const std::string& file, Defines& defines, Error& error) {
    try {
        // Adds to the caller's defines in place, so a header sees the names of those read before
        // it. The cleaned text is not used; declarations in a header are ignored.
        PreprocessAndDefine(text, defines);
        return true;
    } catch (const Failure& f) {
        error = Error{file, f.line, f.message};
        return false;
    }
}

bool ParseScript(const std::string& text, const std::string& file, const std::string& baseDir,
                 const Defines& defines, Script& script, Error& error) {
    try {
        // Works on a copy, so the script's own macros do not reach the caller's defines. Both the
        // copy and `clean` have to live as long as the parser, which refers to them.
        Defines all = defines;
        std::string clean = PreprocessAndDefine(text, all);
        Parser p(clean, all, baseDir, script);
        p.Run();
        return true;
    } catch (const Failure& f) {
        // Statements completed before the fault are still in `script`, so after false its contents
        // are incomplete.
        error = Error{file, f.line, f.message};
        return false;
    }
}

} // namespace rc
