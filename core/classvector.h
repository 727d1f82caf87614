// ClassVector<T>: an owning vector of objects that hands out a spare element for a bad
// index; KeyVector<K, T> adds the key state of its items. Invariants:
// 1. Every element is owned (unique_ptr) and deleted with the container or when removed.
// 2. GetAt never returns null: an index outside 0..count-1 (or a null slot) gives the spare,
//    a default-constructed T that lives as long as the container.
#pragma once

#include <memory>
#include <vector>

template <class T> class ClassVector : public std::vector<std::unique_ptr<T>> {
public:
    ClassVector() = default;
    virtual ~ClassVector() = default;
    ClassVector(ClassVector&&) noexcept = default;
    ClassVector& operator=(ClassVector&&) noexcept = default;

    int GetCount() const { return int(this->size()); }
    // Takes ownership of `item` and returns its index.
    int Add(T* item) {
        this->emplace_back(item);
        return GetCount() - 1;
    }
    T* GetAt(int index) const {
        if (index < 0 || index >= GetCount() || !(*this)[size_t(index)]) return Spare();
        return (*this)[size_t(index)].get();
    }
    virtual T* Spare() const { return m_spare.get(); }

private:
    std::unique_ptr<T> m_spare = std::make_unique<T>();
};

template <class K, class T> class KeyVector : public ClassVector<T> {
public:
    K m_key{};
};
