/*
 * Turns INI text into a list of raw lines and an index of line numbers over it, from which lookups
 * are answered. Parse splits at line feeds, ParseLine classifies each line, and Reindex maps
 * folded names to the first section and key of that name. Edits find their place through the
 * index, change m_lines and rebuild the index, since inserting or erasing shifts the line numbers;
 * replacing a key's line needs no rebuild. The pointer Find returns leads into m_lines, so it must
 * not be kept across an edit.
 */
#include "platform/sys/inidocument.h"

#include "platform/sys/codepage.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Trims as well as folds, so " Size " and "size" give the same index key; names pass through here
// both when indexed and when looked up.
std::string Fold(std::string_view s) {
    std::string folded(Trim(s));
    cp1252::MakeLower(folded);
    return folded;
}

// The line without its line end.
std::string_view Content(const std::string& raw) {
    std::string_view s(raw);
    // The order matters: "\n" goes first to uncover the "\r" before it. A lone "\r" at the end of
    // the last line also counts as its line end.
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

std::string_view LineEnd(const std::string& raw) {
    std::string_view s(raw);
    return s.substr(Content(raw).size());
}

bool IsBlankLine(const std::string& raw) {
    return Trim(Content(raw)).empty();
}

} // namespace

IniDocument::Line IniDocument::ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::string_view text = Trim(Content(line.raw));
    if (!text.empty() && text.front() == '[') {
        text.remove_prefix(1);
        // Without a "]" the result is npos and substr takes the rest, so "[Main" is named "Main".
        size_t close = text.find(']');
        line.kind = Kind::Section;
        line.name = std::string(Trim(text.substr(0, close)));
        return line;
    }
    size_t eq = text.find('=');
    // Comments get no special treatment: "; note" stays Other, but "; a=b" becomes a key named ";
    // a".
    if (eq == std::string_view::npos) return line;
    line.kind = Kind::Key;
    line.name = std::string(Trim(text.substr(0, eq)));
    std::string_view value = Trim(text.substr(eq + 1));
    // The size check keeps a lone quote from serving as both ends. One pair is dropped, and blanks
    // inside it stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.value = std::string(value);
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        // The line feed belongs to its line: "a=1\nb=2" is cut into bytes 0 to 3 and 4 to 6.
        size_t end = (nl == std::string_view::npos) ? bytes.size() : nl + 1;
        doc.m_lines.push_back(ParseLine(std::string(bytes.substr(start, end - start))));
        start = end;
    }
    doc.Reindex();
    return doc;
}

std::string IniDocument::Serialize() const {
    size_t total = 0;
    for (const Line& line : m_lines) total += line.raw.size();
    std::string out;
    out.reserve(total);
    for (const Line& line : m_lines) out += line.raw;
    return out;
}

void IniDocument::Reindex() {
    m_sections.clear();
    m_sectionOrder.clear();
    // Points into m_sections; inserting into an unordered_map does not move its elements, so it
    // stays valid as sections are added.
    SectionInfo* current = nullptr;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Section) {
            // Any header ends the section before it, a repeated one too.
            if (current) current->end = i;
            std::string folded = Fold(line.name);
            auto [it, added] = m_sections.try_emplace(folded);
            // A repeated section is read as nothing: its keys belong to no section.
            current = added ? &it->second : nullptr;
            if (added) {
                it->second.header = i;
                m_sectionOrder.push_back(folded);
            }
        } else if (line.kind == Kind::Key && current) {
            // try_emplace keeps the first line of a repeated key; later ones get no entry.
            if (current->keys.try_emplace(Fold(line.name), i).second) current->keyOrder.push_back(i);
        }
    }
    if (current) current->end = m_lines.size();
}

const IniDocument::SectionInfo* IniDocument::FindSection(std::string_view section) const {
    auto it = m_sections.find(Fold(section));
    return it == m_sections.end() ? nullptr : &it->second;
}

const std::string* IniDocument::Find(std::string_view section, std::string_view key) const {
    const SectionInfo* info = FindSection(section);
    if (!info) return nullptr;
    auto it = info->keys.find(Fold(key));
    return it == info->keys.end() ? nullptr : &m_lines[it->second].value;
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const SectionInfo* info = FindSection(section))
        for (size_t i : info->keyOrder) names.push_back(m_lines[i].name);
    return names;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    // Walks the lines themselves, so a key written twice is listed twice, unlike in KeyNames.
    if (const SectionInfo* info = FindSection(section))
        for (size_t i = info->header + 1; i < info->end; ++i)
            if (m_lines[i].kind == Kind::Key) lines.push_back(m_lines[i].name + "=" + m_lines[i].value);
    return lines;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& folded : m_sectionOrder)
        names.push_back(m_lines[m_sections.at(folded).header].name);
    return names;
}

void IniDocument::EnsureLastLineEnded() {
    // Without this an appended header would run on from the text of the last line.
    if (!m_lines.empty() && LineEnd(m_lines.back().raw).empty()) m_lines.back().raw += "\r\n";
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string keyText(Trim(key));
    std::string newLine = keyText + "=" + std::string(value);
    const SectionInfo* info = FindSection(section);
    if (!info) {
        EnsureLastLineEnded();
        m_lines.push_back(ParseLine("[" + std::string(Trim(section)) + "]\r\n"));
        m_lines.push_back(ParseLine(newLine + "\r\n"));
        Reindex();
        return true;
    }
    auto it = info->keys.find(Fold(key));
    if (it != info->keys.end()) {
        Line& line = m_lines[it->second];
        // The old line end is reused, so a "\n" line keeps its "\n" and a last line without an end
        // stays so.
        std::string end(LineEnd(line.raw));
        if (end.empty() && it->second + 1 < m_lines.size()) end = "\r\n";
        std::string raw = newLine + end;
        // Bytes are compared, not values: setting "a = 1" to 1 writes "a=1" and counts as a
        // change.
        if (raw == line.raw) return false;
        line = ParseLine(std::move(raw));
        return true; // same line, same kind and name: the index stays valid
    }
    size_t after = info->header;
    for (size_t i = info->header + 1; i < info->end; ++i)
        if (!IsBlankLine(m_lines[i].raw)) after = i;
    if (LineEnd(m_lines[after].raw).empty()) m_lines[after].raw += "\r\n";
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(after + 1), ParseLine(newLine + "\r\n"));
    Reindex();
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const SectionInfo* info = FindSection(section);
    if (!info) return false;
    auto it = info->keys.find(Fold(key));
    if (it == info->keys.end()) return false;
    // Only the first line of that key goes; a repeated one further down becomes the one Find
    // returns.
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(it->second));
    Reindex();
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    const SectionInfo* info = FindSection(section);
    if (!info) return false;
    // Comments and blank lines up to the next header go too, and a later section of the same name
    // then becomes readable.
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(info->header),
                  m_lines.begin() + std::ptrdiff_t(info->end));
    Reindex();
    return true;
}

} // namespace platform
