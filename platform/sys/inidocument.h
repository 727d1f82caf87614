// IniDocument: one INI file in memory, read and edited by the private-profile rules the program
// relies on. Invariants:
// 1. The document is a list of lines, each kept with its own line end ("\r\n", "\n" or none
//    for a last line without one); Serialize gives back the parsed bytes unchanged until an
//    edit, and an edit touches only the lines it changes. New lines end in "\r\n".
// 2. A section header is a line whose first non-blank character is "["; its name is the text
//    up to the next "]" (or the line end), blanks trimmed. A key line is any other line with
//    a "=" inside a section; key and value are trimmed of blanks and tabs, and a value that
//    begins and ends with the same quote (' or ") loses the two quotes on reading.
// 3. Section and key names match without regard to case (1252 table); the first section of a
//    name and the first key of a name inside it are the ones read, changed and deleted. Lines
//    before the first section belong to no section.
// 4. Set replaces the key's line in place, adds a missing key after the section's last
//    non-blank line, and appends a missing section at the end of the file.
// 5. Bytes are taken as they are (Windows-1252); nothing is converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class IniDocument {
public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // The value of key in section (quotes dropped), or null when either is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // The key names of the first section of that name, in file order, each once.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The "key=value" lines of the section (values as read), in file order.
    std::vector<std::string> SectionLines(std::string_view section) const;
    std::vector<std::string> SectionNames() const;

    // Edits; each returns true when the document changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    size_t LineCount() const { return m_lines.size(); }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string raw; // the line's bytes including its line end
        Kind kind = Kind::Other;
        std::string name;  // section or key name as written (trimmed)
        std::string value; // key lines: the value as read
    };
    struct SectionInfo {
        size_t header = 0;                            // line of the header
        size_t end = 0;                               // one past the section's last line
        std::unordered_map<std::string, size_t> keys; // folded key -> first line
        std::vector<size_t> keyOrder;                 // first lines of each key, in order
    };

    static Line ParseLine(std::string raw);
    void Reindex();
    const SectionInfo* FindSection(std::string_view section) const;
    void EnsureLastLineEnded();

    std::vector<Line> m_lines;
    std::unordered_map<std::string, SectionInfo> m_sections; // folded name -> first section
    std::vector<std::string> m_sectionOrder;                 // folded names in file order
};

} // namespace platform
