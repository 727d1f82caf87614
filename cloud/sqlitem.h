// CSqlItem: one row of the online data service, a map from column name to value text.
// Invariants:
// 1. Columns are ordered byte-wise by name (case-sensitive); a name occurs once. They lie in
//    one sorted array (a row has few columns; one allocation per row, not one per column).
// 2. Every write of a value resets its cached integer to kNotParsed; an integer is parsed at
//    most once per write.
// 3. Values arrive escaped ("\t", "\n", "\x41", ... and "&#61;" for "="); ParseLine and
//    ParseFields store them unescaped.
#pragma once

#include "platform/mfc/afx.h"

#include <string_view>
#include <utility>
#include <vector>

class CVarArchive;

class CSqlItem {
public:
    static constexpr int kNotParsed = -3;
    struct Entry {
        CString value;
        mutable int number = kNotParsed;
    };
    using Column = std::pair<CString, Entry>;
    using Columns = std::vector<Column>;

    CSqlItem() = default;
    virtual ~CSqlItem() = default;
    CSqlItem(const CSqlItem&) = delete;
    CSqlItem& operator=(const CSqlItem&) = delete;

    virtual void Clear();
    void Copy(const CSqlItem& other);
    // An "item" line: tab-separated name:=value pairs. True when a column was read.
    bool ParseLine(std::string_view text);
    // A "data" line: tab-separated values for the names in order (surplus values are dropped).
    // True when a column was read.
    bool ParseFields(const CStringArray& names, std::string_view text);
    void SetValue(const CString& name, const CString& text);
    // The value of a column; empty when it is missing.
    CString GetValue(const CString& name) const;
    bool Has(const CString& name) const { return Find(name.view()) != nullptr; }
    // The column's entry, null when it is missing.
    const Entry* Find(std::string_view name) const;
    // A column as a number (decimal with optional sign, parsed once); 0 when missing.
    int GetInt(const CString& name) const;
    int GetId() const { return GetInt("id"); }
    int GetCount() const { return int(m_columns.size()); }
    void GetNames(CStringArray& names) const;
    const Columns& GetColumns() const { return m_columns; }
    // Loading reads one text per name; storing writes the item's values in map order when the
    // list has as many names as the item has columns, else the listed columns in list order
    // (a missing one is added empty).
    void Serialize(const CStringArray& names, CVarArchive& archive);

private:
    // The entry of a column, added empty where it belongs in the order when missing.
    Entry& Slot(std::string_view name);

    Columns m_columns;
};

// The service's value escaping undone: backslash escapes, then "&#61;" back to "=".
CString UnescapeSqlValue(std::string_view text);
