/*
 * Holds one row as two parallel arrays, sorted names and their values, whose bytes lie in a text
 * store instead of the row. Parsing first tries the column order of the last row; when the names
 * differ it collects the columns, sorts them and has the store remember the new order. A parsed
 * row shares its name array with that order, so MakeOwnArrays must run before names are changed.
 * Lookups are binary searches and depend on the sorting. The store has to outlive the rows that
 * use it; a row made without one creates its own on first need.
 */
#include "cloud/sqlitem.h"

#include "cloud/sqllinemarks.h"
#include "cloud/sqltextstore.h"
#include "core/cunescape.h"
#include "store/vararchive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

size_t UnescapeSqlValueTo(std::string_view text, char* out) {
    // One pass over the value (values are short: a byte loop beats searching first).
    const size_t length = DecodeCEscapes(text, out);
    // "&#61;" back to "=", left to right over the decoded text, in place (it only shrinks).
    const char* amp = static_cast<const char*>(std::memchr(out, '&', length));
    if (!amp) return length;
    size_t write = size_t(amp - out);
    // Reading never falls behind writing, so no unread byte is overwritten: a&#61;b shrinks from 7
    // bytes to a=b with 3.
    for (size_t read = write; read < length;) {
        if (length - read >= 5 && std::memcmp(out + read, "&#61;", 5) == 0) {
            out[write++] = '=';
            read += 5;
        } else {
            out[write++] = out[read++];
        }
    }
    return write;
}

namespace {

// The arrival indexes of the columns to keep, in name order; of equal names the last one read
// stays.
std::vector<uint32_t> OrderKeepingLast(const std::string_view* names, size_t count) {
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    // Rows have a handful of columns: an insertion sort, stable and without a buffer.
    for (size_t i = 1; i < count; ++i) {
        // The strict comparison leaves equal names in arrival order, which the next loop needs to
        // find the last one.
        for (size_t j = i; j > 0 && names[order[j]] < names[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // For the names b, a, b the sorted indexes are 1, 0, 2; index 0 is dropped because the
        // same name follows, and 1, 2 remain.
        if (i + 1 < count && names[order[i + 1]] == names[order[i]]) continue;
        order[kept++] = order[i];
    }
    order.resize(kept);
    return order;
}

} // namespace

// Columns of one line in the order they arrive: on the stack for the usual few, else on the heap.
class CSqlItem::Arrived {
public:
    // The returned reference holds only until the next Add, because growing moves the entries; the
    // caller fills it at once.
    Entry& Add(std::string_view name) {
        if (m_count == m_capacity) Grow();
        new (m_names + m_count) std::string_view(name);
        return *new (m_entries + m_count++) Entry();
    }
    size_t Count() const { return m_count; }
    const std::string_view* Names() const { return m_names; }
    const Entry* Entries() const { return m_entries; }

private:
    static constexpr size_t kOnStack = 24;
    // Both copies are complete before anything is swapped, so a failed allocation leaves the old
    // columns usable. The room goes from 24 to 48 to 96 columns.
    void Grow() {
        std::vector<std::string_view> names(m_names, m_names + m_count);
        names.resize(m_capacity * 2);
        std::vector<Entry> entries(m_entries, m_entries + m_count);
        entries.resize(m_capacity * 2);
        m_heapNames.swap(names);
        m_heapEntries.swap(entries);
        m_names = m_heapNames.data();
        m_entries = m_heapEntries.data();
        m_capacity *= 2;
    }
    // Raw room: only what Add writes is read.
    alignas(std::string_view) unsigned char m_stackNames[kOnStack * sizeof(std::string_view)];
    alignas(Entry) unsigned char m_stackEntries[kOnStack * sizeof(Entry)];
    std::vector<std::string_view> m_heapNames;
    std::vector<Entry> m_heapEntries;
    // These point into the object itself, so a copied or moved object would refer to the old one's
    // room; it is handed on by reference.
    std::string_view* m_names = reinterpret_cast<std::string_view*>(m_stackNames);
    Entry* m_entries = reinterpret_cast<Entry*>(m_stackEntries);
    size_t m_count = 0;
    size_t m_capacity = kOnStack;
};

CSqlItem::CSqlItem() = default;

CSqlItem::CSqlItem(CSqlTextStore* store) : m_store(store) {}

CSqlItem::~CSqlItem() = default;

namespace {
// In front of every item made by new: where it came from.
constexpr size_t kItemHeader = alignof(CSqlItem);
// A header as long as the item's alignment keeps the item behind it aligned. Store blocks are
// requested as 64-bit words, hence the upper limit.
static_assert(kItemHeader >= 1 && alignof(CSqlItem) <= alignof(std::uint64_t));
constexpr unsigned char kFromHeap = 1, kFromStore = 2;
} // namespace

void* CSqlItem::operator new(size_t size) {
    auto* block = static_cast<unsigned char*>(::operator new(size + kItemHeader));
    block[0] = kFromHeap;
    return block + kItemHeader;
}

// The size is rounded up to whole words: 41 bytes with the header become (41 + 7) / 8 = 6 words.
void* CSqlItem::operator new(size_t size, CSqlTextStore& store) {
    auto* block = reinterpret_cast<unsigned char*>(store.Allocate<std::uint64_t>(
        (size + kItemHeader + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t)));
    block[0] = kFromStore;
    return block + kItemHeader;
}

// Works for both kinds of item, so a caller need not know where one came from. For an item from a
// store only the destructor has an effect, and the store must still exist because the mark is read
// from its memory.
void CSqlItem::operator delete(void* item) {
    if (!item) return;
    unsigned char* block = static_cast<unsigned char*>(item) - kItemHeader;
    if (block[0] == kFromHeap) ::operator delete(block);
}

void CSqlItem::operator delete(void*, CSqlTextStore&) {
    // A row whose constructor threw: its room goes with the store.
}

CSqlTextStore& CSqlItem::Store() {
    if (!m_store) {
        m_ownStore = std::make_unique<CSqlTextStore>();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

// Only the count falls: the arrays stay for reuse, and the text already in the store is not given
// back.
void CSqlItem::Clear() {
    m_count = 0;
}

void CSqlItem::MakeOwnArrays(size_t count) {
    if (m_ownNames && count <= m_capacity) return;
    // Doubling keeps repeated inserts cheap: a row that starts empty gets 4, 8, then 16 columns.
    // The arrays left behind stay in the store.
    const size_t capacity = std::max<size_t>({count, size_t(m_capacity) * 2, 4});
    CSqlTextStore& store = Store();
    auto* names = store.Allocate<std::string_view>(capacity);
    auto* values = store.Allocate<Entry>(capacity);
    std::copy(m_names, m_names + m_count, names);
    std::copy(m_values, m_values + m_count, values);
    m_names = names;
    m_values = values;
    m_capacity = uint32_t(capacity);
    m_ownNames = true;
}

void CSqlItem::Copy(const CSqlItem& other) {
    if (&other == this) return;
    // Clearing first keeps MakeOwnArrays from carrying over the old columns. Without the self
    // check above, a row copied to itself would end up empty.
    Clear();
    MakeOwnArrays(other.m_count);
    CSqlTextStore& store = Store();
    for (uint32_t i = 0; i < other.m_count; ++i) {
        // Names and values are both copied into this row's store, so the copy does not depend on
        // the other row's store. The source is already sorted, so the columns can be appended
        // without a search.
        const std::string_view value = store.Add(other.m_values[i].Value());
        const_cast<std::string_view*>(m_names)[i] = store.Intern(other.m_names[i]);
        m_values[i] = Entry{value.data(), uint32_t(value.size()), kNotParsed};
    }
    m_count = other.m_count;
}

CSqlItem::Entry& CSqlItem::Slot(std::string_view name) {
    const std::string_view* end = m_names + m_count;
    const std::string_view* it = std::lower_bound(m_names, end, name);
    // Kept as an index because MakeOwnArrays may replace the arrays, which would leave the
    // iterator pointing into the old ones.
    const size_t at = size_t(it - m_names);
    if (it != end && *it == name) return m_values[at];
    const std::string_view stored = Store().Intern(name);
    MakeOwnArrays(size_t(m_count) + 1);
    auto* names = const_cast<std::string_view*>(m_names);
    // The ranges overlap and move to the right, so they are copied from the back: inserting b into
    // a, c moves c from 1 to 2 and frees 1.
    std::copy_backward(names + at, names + m_count, names + m_count + 1);
    std::copy_backward(m_values + at, m_values + m_count, m_values + m_count + 1);
    ++m_count;
    names[at] = stored;
    m_values[at] = Entry();
    return m_values[at];
}

const CSqlItem::Entry* CSqlItem::Find(std::string_view name) const {
    const std::string_view* end = m_names + m_count;
    const std::string_view* it = std::lower_bound(m_names, end, name);
    return it != end && *it == name ? &m_values[it - m_names] : nullptr;
}

// A negative escapes means not known and makes the function look for itself; 0 means none. Text
// that is not kept is copied in either case, since its bytes may go away after the call.
void CSqlItem::PutRaw(Entry& entry, std::string_view escaped, bool kept, int escapes) {
    entry.number = kNotParsed;
    if (kept && escapes < 0)
        escapes = std::memchr(escaped.data(), '\\', escaped.size()) ||
                  std::memchr(escaped.data(), '&', escaped.size());
    if (kept && !escapes) {
        // The bytes lie in the kept reply as they are meant: the value is a view of them.
        entry = ViewEntry(escaped);
        return;
    }
    CSqlTextStore& store = Store();
    // The final length is known only after decoding, so room for the escaped length is reserved
    // and just the decoded part committed.
    char* at = store.Reserve(escaped.size());
    const std::string_view value = store.Commit(at, UnescapeSqlValueTo(escaped, at));
    entry.text = value.data();
    entry.length = uint32_t(value.size());
}

void CSqlItem::Put(Entry& entry, std::string_view text) {
    // The cached number belongs to the old text; left in place, GetInt would go on returning it.
    entry.number = kNotParsed;
    if (text.size() <= entry.length && entry.text) {
        // The column's own bytes (invariant 3): overwritten, so that rewriting does not grow the store.
        char* at = const_cast<char*>(entry.text);
        if (!text.empty()) std::memmove(at, text.data(), text.size());
        // The length also serves as the known room: after 4 bytes replace 10, a later text of 6
        // goes to new room.
        entry.length = uint32_t(text.size());
        return;
    }
    const std::string_view stored = Store().Add(text);
    entry.text = stored.data();
    entry.length = uint32_t(stored.size());
}

void CSqlItem::TakeInOrder(const Arrived& arrived) {
    CSqlTextStore& store = Store();
    const CSqlTextStore::Order& order = store.RememberOrder(
        arrived.Names(), arrived.Count(), OrderKeepingLast(arrived.Names(), arrived.Count()));
    // For the arrivals b, a, b the columns are a and the second b; the first b has a negative slot
    // and is passed over.
    m_values = order.columns ? store.Allocate<Entry>(order.columns) : nullptr;
    for (size_t k = 0; k < arrived.Count(); ++k)
        if (order.slot[k] >= 0) m_values[order.slot[k]] = arrived.Entries()[k];
    m_names = order.names;
    m_count = order.columns;
    m_capacity = order.columns;
    // The names now belong to the remembered order, which other rows may share, so the next insert
    // has to copy them first.
    m_ownNames = false;
}

namespace {
// Whether a name of the store (kNamePadding readable bytes behind it) is `name`, whose bytes up
// to `readable` may be read: short names are compared as one word.
[[gnu::always_inline]] inline bool SameName(std::string_view known, std::string_view name,
                                            const char* readable) {
    if (known.size() != name.size()) return false;
    // Names interned in the same store match here without a look at their bytes.
    if (known.data() == name.data()) return true;
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(CSqlTextStore::kNamePadding == sizeof(uint64_t));
        // Eight bytes are loaded even for a shorter name, so a name too close to the end of the
        // text, or one without a known end, is compared bytewise below.
        if (name.size() <= sizeof(uint64_t) && readable && readable - name.data() >= 8) {
            uint64_t a = 0, b = 0;
            std::memcpy(&a, known.data(), sizeof a);
            std::memcpy(&b, name.data(), sizeof b);
            // The mask keeps the name's own bytes, 0xFFFF for two characters. Length 8 is separate
            // because shifting a 64-bit value by 64 is undefined.
            const uint64_t used = name.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * name.size())) - 1;
            return ((a ^ b) & used) == 0;
        }
    }
    return std::memcmp(known.data(), name.data(), name.size()) == 0;
}
} // namespace

// The scan may run twice, once against the remembered order and once to collect, so it must start
// afresh each time and stop when the callback returns false.
template <class Scan> void CSqlItem::TakeParts(bool kept, const char* readable, const Scan& scan) {
    CSqlTextStore& store = Store();
    if (const CSqlTextStore::Order* order = store.LastOrder()) {
        // Named like the last row: each value goes straight to its column.
        const CSqlTextStore::Mark mark = store.GetMark();
        Entry* values = order->columns ? store.Allocate<Entry>(order->columns) : nullptr;
        const size_t expected = order->arrived.size();
        size_t k = 0;
        const bool through = scan([&](std::string_view name, std::string_view value, int escapes) {
            if (k == expected || !SameName(order->arrived[k], name, readable)) return false;
            const int32_t slot = order->slot[k++];
            if (slot < 0) return true;
            // Most values are views of the kept reply: made here without a call.
            if (kept && escapes == 0)
                values[slot] = ViewEntry(value);
            else
                PutRaw(values[slot], value, kept, escapes);
            return true;
        });
        // Both tests are needed: after a row a, b, c, the line a, b runs through but matches only
        // 2 of 3 names, while a fourth name makes the callback refuse.
        if (through && k == expected) {
            m_values = values;
            m_names = order->names;
            m_count = order->columns;
            m_capacity = order->columns;
            m_ownNames = false;
            return;
        }
        // Gives back the value array and any text decoded during the failed attempt, before the
        // line is read again.
        store.Rollback(mark);
    }
    Arrived arrived;
    scan([&](std::string_view name, std::string_view value, int escapes) {
        PutRaw(arrived.Add(store.Intern(name)), value, kept, escapes);
        return true;
    });
    TakeInOrder(arrived);
}

bool CSqlItem::ParseLine(std::string_view text) {
    ParseItemLine<false>(text);
    return m_count > 0;
}

// Returns the length without the line feed, so the caller has to step over it: a:=1 followed by a
// line feed and b:=2 gives 4. Without a line feed it is the whole length.
size_t CSqlItem::ParseFirstLine(std::string_view text) {
    return ParseItemLine<true>(text);
}

template <bool kToLineFeed> size_t CSqlItem::ParseItemLine(std::string_view text) {
    Clear();
    const bool kept = Store().IsKept(text);
    size_t length = text.size();
    // Each tab-separated part is name:=value; a second ":=" in a part ends its value. One pass
    // over the line's marks finds the parts and whether their values hold escapes.
    TakeParts(kept, text.data() + text.size(), [text, &length](const auto& put) {
        // The parts id:=7, note and x:=a:=b give id the value 7, note an empty value and x the
        // value a.
        const char* end = text.data() + text.size();
        CSqlLineMarks<kToLineFeed> marks(text.data(), end);
        const char* part = text.data();
        std::string_view name;
        const char* value = nullptr; // after the part's ":=", null before it
        int escapes = 0;
        bool skipping = false; // after a second ":=": the rest of the part is not read
        for (;;) {
            const char* mark = marks.Next();
            if (kToLineFeed && mark && *mark == '\n') {
                end = mark;
                mark = nullptr;
            }
            if (!mark || *mark == '\t') {
                const char* stop = mark ? mark : end;
                if (skipping) {
                } else if (value) {
                    // A part with nothing before its := has no name and makes no column.
                    if (!name.empty() && !put(name, std::string_view(value, size_t(stop - value)), escapes))
                        return false;
                } else if (stop > part && !put(std::string_view(part, size_t(stop - part)), {}, 0)) {
                    return false;
                }
                if (!mark) {
                    length = size_t(end - text.data());
                    return true;
                }
                part = mark + 1;
                value = nullptr;
                escapes = 0;
                skipping = false;
            } else if (skipping) {
            } else if (*mark != ':') {
                // Escapes count only inside the value, since names are not decoded.
                if (value) escapes = 1;
            } else if (mark + 1 < end && mark[1] == '=') {
                // A colon without an equals sign behind it is ordinary text and changes nothing.
                // For x:= at the end of the line the value starts at the end and is empty.
                if (!value) {
                    name = std::string_view(part, size_t(mark - part));
                    value = mark + 2;
                } else {
                    if (!name.empty() && !put(name, std::string_view(value, size_t(mark - value)), escapes))
                        return false;
                    skipping = true;
                }
            }
        }
    });
    return length;
}

bool CSqlItem::ParseFields(const CStringArray& names, std::string_view text) {
    std::vector<std::string_view> stored;
    stored.reserve(size_t(names.GetSize()));
    // Interning here lets the comparison with the last row succeed by address; a caller with many
    // lines can intern once and use the other overload.
    for (int i = 0; i < names.GetSize(); ++i) stored.push_back(Store().Intern(names[i].view()));
    return ParseFields(stored, text);
}

// Values are matched to names by position. With the names id, name, size and two values, size gets
// no column; values beyond the last name are not read.
bool CSqlItem::ParseFields(const std::vector<std::string_view>& storeNames, std::string_view text) {
    Clear();
    if (text.empty()) return false;
    // One pass over the line's marks finds the values and whether they hold escapes.
    TakeParts(Store().IsKept(text), nullptr, [&](const auto& put) {
        const char* const end = text.data() + text.size();
        CSqlLineMarks<false> marks(text.data(), end);
        const char* value = text.data();
        int escapes = 0;
        for (size_t i = 0; i < storeNames.size();) {
            const char* mark = marks.Next();
            if (mark && *mark != '\t') {
                // A colon is plain text here; the other marks mean that the value needs decoding.
                if (*mark != ':') escapes = 1;
                continue;
            }
            const char* stop = mark ? mark : end;
            if (!put(storeNames[i++], std::string_view(value, size_t(stop - value)), escapes)) return false;
            if (!mark) break;
            value = mark + 1;
            escapes = 0;
        }
        return true;
    });
    return m_count > 0;
}

void CSqlItem::SetValue(const CString& name, const CString& text) {
    Put(Slot(name.view()), text.view());
}

CString CSqlItem::GetValue(const CString& name) const {
    const Entry* entry = Find(name.view());
    return entry ? CString(entry->Value()) : CString();
}

// Reads the leading digits, so 12abc gives 12 and abc gives 0. The result is cached in the entry
// although the method is const, so threads that share a row need a lock even for reading.
int CSqlItem::GetInt(const CString& name) const {
    const Entry* entry = Find(name.view());
    if (!entry) return 0;
    if (entry->number == kNotParsed) {
        // strtol wants a terminated text; the stored value has none.
        char shortText[64];
        const std::string_view value = entry->Value();
        // Strictly less, so that a text of up to 63 characters leaves a place for the terminator.
        if (value.size() < sizeof shortText) {
            if (!value.empty()) std::memcpy(shortText, value.data(), value.size());
            shortText[value.size()] = '\0';
            entry->number = int(std::strtol(shortText, nullptr, 10));
        } else {
            entry->number = int(std::strtol(std::string(value).c_str(), nullptr, 10));
        }
    }
    return entry->number;
}

int CSqlItem::GetId() const {
    static const CString id("id");
    return GetInt(id);
}

// The names come out sorted, not in the order in which they arrived.
void CSqlItem::GetNames(CStringArray& names) const {
    names.RemoveAll();
    for (uint32_t i = 0; i < m_count; ++i) names.Add(CString(m_names[i]));
}

// The archive gets bare values without names or a count, so reading needs the same list of names
// as writing.
void CSqlItem::Serialize(const CStringArray& names, CVarArchive& archive) {
    if (!archive.IsStoring()) {
        Clear();
        for (int i = 0; i < names.GetSize(); ++i) {
            CString value;
            archive.SerializeString(value);
            Put(Slot(names[i].view()), value.view());
        }
        return;
    }
    CString value;
    // With equal counts the values go out in column order without a lookup, which relies on the
    // list naming the row's own columns in sorted order.
    if (names.GetSize() == GetCount()) {
        for (uint32_t i = 0; i < m_count; ++i) {
            value = CString(m_values[i].Value());
            archive.SerializeString(value);
        }
        return;
    }
    for (int i = 0; i < names.GetSize(); ++i) {
        // A missing name is written as an empty text, and Slot adds it to the row as a column, so
        // storing can change the row.
        value = CString(Slot(names[i].view()).Value());
        archive.SerializeString(value);
    }
}
