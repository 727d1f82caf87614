// CSqlTextStore: the storage of the online rows' names and values. A reply of the online data
// service holds many thousand rows of a few short values; one store per row set keeps their
// texts in large blocks instead of one heap block per value. Invariants:
// 1. Texts never move: a view handed out stays valid while the store lives (the rows that
//    point into it share it), except room given back by Rollback, which its taker drops.
// 2. Stored texts are not NUL-terminated; readers use their length. Only the owner of a text
//    writes to it (a row over its own value).
// 3. A name is stored once per store (Intern), with kNamePadding readable bytes behind it;
//    values are stored each time.
// 4. A text too large for a quarter of a block gets a block of its own, so that a large value
//    wastes no room.
// 5. The store is not thread-safe: it belongs to the thread that fills its rows.
#pragma once

#include "platform/mfc/afx.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSqlTextStore {
public:
    static constexpr size_t kBlockSize = 256 * 1024;
    static constexpr size_t kNamePadding = 8;

    CSqlTextStore() = default;
    ~CSqlTextStore();
    CSqlTextStore(const CSqlTextStore&) = delete;
    CSqlTextStore& operator=(const CSqlTextStore&) = delete;

    // Room for up to `size` bytes; Commit keeps the first `used` of them (at most `size`).
    char* Reserve(size_t size);
    std::string_view Commit(char* at, size_t used);
    // A copy of `text` in the store.
    std::string_view Add(std::string_view text);
    // Takes over a whole reply, for rows that parse inside it: their values without escapes are
    // views into it; parsing never changes it (the reply is still searched while its rows come).
    std::string_view Keep(CString&& text);
    // Whether `text` lies inside the kept reply, so that a row may view it where it lies.
    bool IsKept(std::string_view text) const {
        return m_keptFirst && text.data() >= m_keptFirst && text.data() + text.size() <= m_keptEnd;
    }
    // The order of a row's columns by name: rows of one reply name their columns alike, so the
    // order found for one row serves the next one with the same names: the names as they
    // arrived (the store's own), where each goes among the columns (-1 when a later equal name
    // takes its place), and the columns' names in name order as one array that the rows share.
    struct Order {
        std::vector<std::string_view> arrived;
        std::vector<int32_t> slot;
        const std::string_view* names = nullptr;
        uint32_t columns = 0;
    };
    // The last row's order; null before the first row.
    const Order* LastOrder() const { return m_order.names ? &m_order : nullptr; }
    // `take`: the arrival indexes of the columns, in name order.
    const Order& RememberOrder(const std::string_view* names, size_t count,
                               const std::vector<uint32_t>& take);
    // A point to go back to: room taken after it is given back, unless a new block was begun.
    struct Mark {
        char* free;
        size_t left;
        size_t blocks;
    };
    Mark GetMark() const { return Mark{m_free, m_left, m_blocks.size()}; }
    void Rollback(const Mark& mark) {
        if (mark.blocks != m_blocks.size()) return;
        m_free = mark.free;
        m_left = mark.left;
    }
    // Uninitialised room for `count` objects of a trivially copyable type.
    template <class T> T* Allocate(size_t count) {
        const size_t size = count * sizeof(T);
        // The usual case inline: the current block has aligned room.
        const size_t skip = (alignof(T) - reinterpret_cast<uintptr_t>(m_free) % alignof(T)) % alignof(T);
        if (m_free && skip + size <= m_left) {
            char* at = m_free + skip;
            m_free = at + size;
            m_left -= skip + size;
            return reinterpret_cast<T*>(at);
        }
        return static_cast<T*>(AllocateAligned(size, alignof(T)));
    }
    // The store's one copy of a name.
    std::string_view Intern(std::string_view name) {
        // Rows name their columns in the same order: the name after the last one is likely.
        if (m_nextName < m_names.size() && SameText(m_names[m_nextName], name)) {
            const std::string_view known = m_names[m_nextName];
            if (++m_nextName == m_names.size()) m_nextName = 0;
            return known;
        }
        return InternSlow(name);
    }

private:
    void* AllocateAligned(size_t size, size_t align);
    std::string_view InternSlow(std::string_view name);
    // Short names compare faster byte by byte than through a library call.
    static bool SameText(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;    // kBlockSize each, handed back to a pool
    std::vector<std::unique_ptr<char[]>> m_ownBlocks; // for single large texts
    char* m_free = nullptr;                           // the unused rest of the current block
    size_t m_left = 0;
    std::vector<std::unique_ptr<CString>> m_kept; // never moved: their bytes are viewed
    const char* m_keptFirst = nullptr;
    const char* m_keptEnd = nullptr;
    Order m_order;
    std::vector<std::string_view> m_names;
    std::unordered_map<std::string_view, size_t> m_nameIndex;
    size_t m_nextName = 0; // rows name their columns in the same order: the likely next name
};
