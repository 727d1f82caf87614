// CSqlItem: one row of the online data service, a map from column name to value text.
// Invariants:
// 1. Columns are ordered byte-wise by name (case-sensitive); a name occurs once. The names lie
//    in one sorted array, the values in a second one of the same order.
// 2. Both arrays, the names and the values lie in the item's text store, which the rows of one
//    reply share: parsing a row allocates nothing on the heap but the item itself. Rows that
//    name the same columns share one name array; an item copies it before it adds a column.
// 3. A value stays valid until the next write to the same column or the item's Clear; GetValue
//    hands out a copy. A value's bytes belong to its column alone, so a shorter new value is
//    written over the old one.
// 4. Every write of a value resets its cached integer to kNotParsed; an integer is parsed at
//    most once per write.
// 5. Values arrive escaped ("\t", "\n", "\x41", ... and "&#61;" for "="); ParseLine and
//    ParseFields store them unescaped.
#pragma once

#include "platform/mfc/afx.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class CSqlTextStore;
class CVarArchive;

class CSqlItem {
public:
    static constexpr int kNotParsed = -3;
    struct Entry {
        const char* text = nullptr;
        uint32_t length = 0;
        mutable int number = kNotParsed;
        std::string_view Value() const { return std::string_view(text, length); }
    };
    // The columns in name order, for reading: (name, entry) pairs.
    class Columns {
    public:
        class Iterator {
        public:
            Iterator(const std::string_view* name, const Entry* entry) : m_name(name), m_entry(entry) {}
            std::pair<std::string_view, const Entry&> operator*() const { return {*m_name, *m_entry}; }
            Iterator& operator++() {
                ++m_name;
                ++m_entry;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return m_name != other.m_name; }
            bool operator==(const Iterator& other) const { return m_name == other.m_name; }

        private:
            const std::string_view* m_name;
            const Entry* m_entry;
        };
        Columns(const std::string_view* names, const Entry* entries, size_t count)
            : m_names(names), m_entries(entries), m_count(count) {}
        Iterator begin() const { return Iterator(m_names, m_entries); }
        Iterator end() const { return Iterator(m_names + m_count, m_entries + m_count); }
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }

    private:
        const std::string_view* m_names;
        const Entry* m_entries;
        size_t m_count;
    };

    CSqlItem();
    // A row that lives in `store` itself (made with new (store) CSqlItem(&store)); whoever
    // owns the store deletes such rows before the store goes.
    explicit CSqlItem(CSqlTextStore* store);
    virtual ~CSqlItem();

    // Items come from the heap or from a store: a reply's rows need no heap block each.
    // Deleting an item in a store only ends it; its room goes with the store.
    static void* operator new(size_t size);
    static void* operator new(size_t size, CSqlTextStore& store);
    static void operator delete(void* item);
    static void operator delete(void* item, CSqlTextStore& store);
    CSqlItem(const CSqlItem&) = delete;
    CSqlItem& operator=(const CSqlItem&) = delete;

    virtual void Clear();
    void Copy(const CSqlItem& other);
    // An "item" line: tab-separated name:=value pairs. True when a column was read.
    bool ParseLine(std::string_view text);
    // The same for the first line of `text` (up to its first line feed); returns the line's
    // length without the line feed.
    size_t ParseFirstLine(std::string_view text);
    // A "data" line: tab-separated values for the names in order (surplus values are dropped).
    // True when a column was read.
    bool ParseFields(const CStringArray& names, std::string_view text);
    // The same for names that are already the store's own (CSqlTextStore::Intern): the row set
    // makes them once per "names" line.
    bool ParseFields(const std::vector<std::string_view>& storeNames, std::string_view text);
    void SetValue(const CString& name, const CString& text);
    // The value of a column; empty when it is missing.
    CString GetValue(const CString& name) const;
    bool Has(const CString& name) const { return Find(name.view()) != nullptr; }
    // The column's entry, null when it is missing.
    const Entry* Find(std::string_view name) const;
    // A column as a number (decimal with optional sign, parsed once); 0 when missing.
    int GetInt(const CString& name) const;
    int GetId() const;
    int GetCount() const { return int(m_count); }
    void GetNames(CStringArray& names) const;
    Columns GetColumns() const { return Columns(m_names, m_values, m_count); }
    // Loading reads one text per name; storing writes the item's values in map order when the
    // list has as many names as the item has columns, else the listed columns in list order
    // (a missing one is added empty).
    void Serialize(const CStringArray& names, CVarArchive& archive);

private:
    class Arrived; // a line's columns in the order they arrive
    CSqlTextStore& Store();
    // Stores `escaped` unescaped: a view where it lies in the kept reply and holds no escapes,
    // else a copy in the store.
    // `escapes`: 1 it may hold escapes, 0 it holds none, -1 not known yet.
    void PutRaw(Entry& entry, std::string_view escaped, bool kept, int escapes);
    // The entry of a value that is a view of bytes kept elsewhere.
    static Entry ViewEntry(std::string_view text) {
        return Entry{text.data(), uint32_t(text.size()), kNotParsed};
    }
    void Put(Entry& entry, std::string_view text);
    // Takes the columns of a line: `scan` calls its argument (name, escaped value, escapes as
    // for PutRaw) for each named part in order and stops when it returns false; the names' bytes
    // may be read up to `readable` (null: they are the store's). Rows named like the store's
    // last row put each value straight into its column; others sort their names.
    template <class Scan> void TakeParts(bool kept, const char* readable, const Scan& scan);
    // An item line: the whole text, or with kToLineFeed its first line; returns its length.
    template <bool kToLineFeed> size_t ParseItemLine(std::string_view text);
    // Takes the arrived columns in name order, the last of equal names.
    void TakeInOrder(const Arrived& arrived);
    // The entry of a column, added empty where it belongs in the order when missing.
    Entry& Slot(std::string_view name);
    // Own arrays (not shared with other rows) with room for `count` columns.
    void MakeOwnArrays(size_t count);

    std::unique_ptr<CSqlTextStore> m_ownStore; // made on first use by an item of its own
    CSqlTextStore* m_store = nullptr;
    const std::string_view* m_names = nullptr; // in the store; shared unless m_ownNames
    Entry* m_values = nullptr;                 // in the store, this item's own
    uint32_t m_count = 0;
    uint32_t m_capacity = 0; // of both arrays while m_ownNames, else of the values only
    bool m_ownNames = false;
};

// The service's value escaping undone into `out`, which has room for text.size() bytes:
// backslash escapes, then "&#61;" back to "="; returns the bytes written.
size_t UnescapeSqlValueTo(std::string_view text, char* out);
