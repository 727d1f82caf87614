#include "cloud/sqlitem.h"

#include "core/texthelpers.h"
#include "store/vararchive.h"

#include <algorithm>
#include <cstdlib>

CString UnescapeSqlValue(std::string_view text) {
    CString raw(text);
    if (text.find('\\') != std::string_view::npos) raw = UnescapeCString(raw);
    if (raw.Find("&#61;") >= 0) raw.Replace("&#61;", "=");
    return raw;
}

namespace {
bool NameBefore(const CSqlItem::Column& column, std::string_view name) {
    return column.first.view() < name;
}
} // namespace

void CSqlItem::Clear() {
    m_columns.clear();
}

void CSqlItem::Copy(const CSqlItem& other) {
    Clear();
    m_columns.reserve(other.m_columns.size());
    for (const auto& [name, entry] : other.m_columns) m_columns.emplace_back(name, Entry{entry.value});
}

CSqlItem::Entry& CSqlItem::Slot(std::string_view name) {
    auto it = std::lower_bound(m_columns.begin(), m_columns.end(), name, NameBefore);
    if (it != m_columns.end() && it->first.view() == name) return it->second;
    return m_columns.emplace(it, CString(name), Entry())->second;
}

const CSqlItem::Entry* CSqlItem::Find(std::string_view name) const {
    auto it = std::lower_bound(m_columns.begin(), m_columns.end(), name, NameBefore);
    return it != m_columns.end() && it->first.view() == name ? &it->second : nullptr;
}

bool CSqlItem::ParseLine(std::string_view text) {
    Clear();
    m_columns.reserve(size_t(std::count(text.begin(), text.end(), '\t')) + 1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) tab = text.size();
        std::string_view part = text.substr(start, tab - start);
        start = tab + 1;
        size_t mark = part.find(":=");
        std::string_view name = part.substr(0, mark);
        std::string_view value;
        if (mark != std::string_view::npos) {
            value = part.substr(mark + 2);
            size_t next = value.find(":=");
            if (next != std::string_view::npos) value = value.substr(0, next);
        }
        if (name.empty()) continue;
        Entry& entry = Slot(name);
        entry.value = UnescapeSqlValue(value);
        entry.number = kNotParsed;
    }
    return !m_columns.empty();
}

bool CSqlItem::ParseFields(const CStringArray& names, std::string_view text) {
    Clear();
    if (text.empty()) return false;
    size_t start = 0;
    m_columns.reserve(size_t(names.GetSize()));
    for (int i = 0; i < names.GetSize() && start <= text.size(); ++i) {
        size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) tab = text.size();
        Entry& entry = Slot(names[i].view());
        entry.value = UnescapeSqlValue(text.substr(start, tab - start));
        entry.number = kNotParsed;
        start = tab + 1;
    }
    return !m_columns.empty();
}

void CSqlItem::SetValue(const CString& name, const CString& text) {
    Entry& entry = Slot(name.view());
    entry.value = text;
    entry.number = kNotParsed;
}

CString CSqlItem::GetValue(const CString& name) const {
    const Entry* entry = Find(name.view());
    return entry ? entry->value : CString();
}

int CSqlItem::GetInt(const CString& name) const {
    const Entry* entry = Find(name.view());
    if (!entry) return 0;
    if (entry->number == kNotParsed) entry->number = int(std::strtol(entry->value.GetString(), nullptr, 10));
    return entry->number;
}

void CSqlItem::GetNames(CStringArray& names) const {
    names.RemoveAll();
    for (const auto& column : m_columns) names.Add(column.first);
}

void CSqlItem::Serialize(const CStringArray& names, CVarArchive& archive) {
    if (!archive.IsStoring()) {
        Clear();
        for (int i = 0; i < names.GetSize(); ++i) {
            CString value;
            archive.SerializeString(value);
            Slot(names[i].view()).value = value;
        }
        return;
    }
    if (names.GetSize() == GetCount()) {
        for (auto& column : m_columns) archive.SerializeString(column.second.value);
        return;
    }
    for (int i = 0; i < names.GetSize(); ++i) archive.SerializeString(Slot(names[i].view()).value);
}
