// The class library's checked arrays. Invariants:
// 1. Every element access by index (GetAt, SetAt, ElementAt, operator[], RemoveAt, InsertAt
//    beyond the end excepted) checks 0 <= index < GetSize() and throws CInvalidArgException*
//    otherwise, as the class library does.
// 2. SetAtGrow and InsertAt past the end grow the array with value-initialised elements.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"

#include <vector>

// Wraps a std::vector with signed indexes and checked access. Element access by index goes through
// Check, while GetData and the iterators reach the storage unchecked. Pointers, references and
// iterators into it follow the vector's rules: growth may invalidate them.
template <class T, class ARG = const T&> class CArray : public CObject {
public:
    INT_PTR GetSize() const { return INT_PTR(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // The signed size makes this -1 for an empty array, so a loop up to and including it does not
    // run.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }
    // Shrinking drops elements from the end; growing adds value-initialised ones, such as 0 for
    // numbers and null for pointers.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        (void)growBy;
        if (newSize < 0) AfxThrowInvalidArgException();
        m_data.resize(size_t(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const T& GetAt(INT_PTR i) const { return m_data[Check(i)]; }
    T& GetAt(INT_PTR i) { return m_data[Check(i)]; }
    void SetAt(INT_PTR i, ARG v) { m_data[Check(i)] = v; }
    T& ElementAt(INT_PTR i) { return m_data[Check(i)]; }
    const T& ElementAt(INT_PTR i) const { return m_data[Check(i)]; }
    T& operator[](INT_PTR i) { return m_data[Check(i)]; }
    const T& operator[](INT_PTR i) const { return m_data[Check(i)]; }
    T* GetData() { return m_data.data(); }
    const T* GetData() const { return m_data.data(); }

    // With 2 elements, SetAtGrow(4, v) resizes to 5: indexes 2 and 3 get default values and index
    // 4 gets v.
    void SetAtGrow(INT_PTR i, ARG v) {
        if (i < 0) AfxThrowInvalidArgException();
        if (size_t(i) >= m_data.size()) m_data.resize(size_t(i) + 1);
        m_data[size_t(i)] = v;
    }
    INT_PTR Add(ARG v) {
        m_data.push_back(v);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element: adding 2 elements to 3 returns 3 and leaves
    // 5.
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return first;
    }
    void Copy(const CArray& other) {
        if (this != &other) m_data = other.m_data;
    }
    // With 3 elements, InsertAt(5, v, 2) first grows the array to 5, then puts two copies at 5 and
    // 6, leaving 7.
    void InsertAt(INT_PTR i, ARG v, INT_PTR count = 1) {
        if (i < 0 || count < 0) AfxThrowInvalidArgException();
        if (size_t(i) > m_data.size()) m_data.resize(size_t(i));
        m_data.insert(m_data.begin() + i, size_t(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        // A count of 0 at i == GetSize() passes, which erases nothing; a range that runs past the
        // end throws instead of being cut short.
        if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

    // Iteration for range-for in new code.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

protected:
    // Returns the index as size_t so that callers can use it on the vector directly. For an empty
    // array no index passes.
    size_t Check(INT_PTR i) const {
        if (i < 0 || size_t(i) >= m_data.size()) AfxThrowInvalidArgException();
        return size_t(i);
    }
    std::vector<T> m_data;
};

class CStringArray : public CArray<CString, const CString&> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CUIntArray : public CArray<UINT, UINT> {};
// Holds bare pointers: removing an element or clearing the array does not delete what it points
// to.
class CPtrArray : public CArray<void*, void*> {};
