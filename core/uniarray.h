// The library's plain containers. Invariants:
// 1. Uni::ArrayT<T> holds values; GetAt with an index outside 0..count-1 gives the spare, a
//    default T (handed out freshly reset, so a write to it never shows in later reads).
// 2. Uni::BasicClassArrayT<T> owns its elements and deletes every non-null one with itself;
//    it has no spare: GetAt outside the array gives null.
#pragma once

#include "platform/mfc/cstring.h"

#include <memory>
#include <vector>

namespace Uni {

template <class T> class ArrayT {
public:
    ArrayT() = default;
    virtual ~ArrayT() = default;

    int GetCount() const { return int(m_items.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_items.empty(); }
    int Add(const T& value) {
        m_items.push_back(value);
        return GetCount() - 1;
    }
    void SetSize(int count) { m_items.resize(count > 0 ? size_t(count) : 0); }
    void RemoveAll() { m_items.clear(); }
    void RemoveAt(int index) {
        if (Inside(index)) m_items.erase(m_items.begin() + index);
    }
    const T& GetAt(int index) const { return Inside(index) ? m_items[size_t(index)] : m_spare; }
    T& GetAt(int index) {
        if (Inside(index)) return m_items[size_t(index)];
        m_spare = T();
        return m_spare;
    }
    const T& operator[](int index) const { return GetAt(index); }
    T& operator[](int index) { return GetAt(index); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }
    std::vector<T>& Items() { return m_items; }
    const std::vector<T>& Items() const { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    bool Inside(int index) const { return index >= 0 && size_t(index) < m_items.size(); }

    std::vector<T> m_items;
    T m_spare{};
};

class StringArray : public ArrayT<CString> {
public:
    StringArray() = default;
    // Fills out with the positions ordered by the texts, byte-wise; equal texts keep their
    // order (core/indexsorts.cpp).
    void GetSortIndex(std::vector<int>& out) const;
};

template <class T> class BasicClassArrayT {
public:
    BasicClassArrayT() = default;
    virtual ~BasicClassArrayT() = default;
    BasicClassArrayT(const BasicClassArrayT&) = delete;
    BasicClassArrayT& operator=(const BasicClassArrayT&) = delete;

    int GetCount() const { return int(m_items.size()); }
    // Takes ownership of `item` (null allowed) and returns its index.
    int Add(T* item) {
        m_items.emplace_back(item);
        return GetCount() - 1;
    }
    T* GetAt(int index) const {
        return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
    }
    void RemoveAll() { m_items.clear(); }
    std::vector<std::unique_ptr<T>>& Items() { return m_items; }

protected:
    std::vector<std::unique_ptr<T>> m_items;
};

} // namespace Uni
