// XJsonValue: one node of a JSON tree (scalar, array or object); XJsonArray: the owned children
// of an array or object. Invariants:
// 1. Only arrays (6) and objects (7) carry children; a container without a child list counts as
//    empty. Turning a container into another kind deletes its children.
// 2. A value owns its child array and the array owns its elements: deleting a value deletes its
//    subtree. Every add stores a copy of its argument (or takes it over when it is passed as an
//    rvalue), never the argument itself; the copy is made before this value changes, so adding
//    or assigning a part of this very tree is safe.
// 3. Lookups never fail: a missing member, a bad index or an access on a scalar yields the
//    invalid value (type 8, empty text). There is one invalid value per thread, reset at every
//    hand-out, so worker threads never share it.
// 4. Member names need not be unique; lookups by name find the last member of that name.
// 5. Decimals are held as hundredths in a 32-bit integer (1.05 is 105).
#pragma once

#include "core/classvector.h"
#include "core/uniarray.h"
#include "platform/mfc/afx.h"

#include <memory>

enum : int {
    JSON_EMPTY = 0,
    JSON_NULL = 1,
    JSON_INT = 2,
    JSON_BOOL = 3,
    JSON_STRING = 4,
    JSON_DECIMAL = 5,
    JSON_ARRAY = 6,
    JSON_OBJECT = 7,
    JSON_INVALID = 8,
};

class XJsonArray;

class XJsonValue {
public:
    XJsonValue() = default;
    XJsonValue(const char* text);
    XJsonValue(int value) : m_type(JSON_INT), m_value(value) {}
    XJsonValue(bool value) : m_type(JSON_BOOL), m_value(value ? 1 : 0) {}
    XJsonValue(const XJsonValue& other);
    XJsonValue(XJsonValue&& other) noexcept;
    XJsonValue& operator=(const XJsonValue& other);
    XJsonValue& operator=(XJsonValue&& other) noexcept;
    ~XJsonValue();

    // Heap values: New gives null when memory is exhausted.
    static XJsonValue* New();
    static void Delete(XJsonValue* value);

    int GetType() const { return m_type; }
    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    int GetValue() const { return m_value; }
    const CString& GetText() const { return m_text; }
    XJsonArray* GetChildren() const { return m_children.get(); }

    // Access.
    int GetCount() const;
    XJsonValue& GetAt(int index) const;
    XJsonValue& Get(const char* name) const;
    BOOL Has(const char* name) const;
    int GetInt() const;
    CString ToString() const;
    static XJsonValue& GetInvalid();

    // Modification.
    void Clear(); // type 0, value 0, empty text, no children; the name stays
    void SetString(const char* text);
    void SetString(CString&& text);
    BOOL MakeContainer(int kind);
    void Assign(const XJsonValue& other);
    XJsonValue& AddMember(const char* name, const XJsonValue& value);
    XJsonValue& AddMember(const char* name, XJsonValue&& value);
    XJsonValue& AddString(const char* name, const char* text) { return AddMember(name, XJsonValue(text)); }
    XJsonValue& AddString(const char* name, CString&& text);
    XJsonValue& AddInt(const char* name, int value) { return AddMember(name, XJsonValue(value)); }
    XJsonValue& AddBool(const char* name, bool value) { return AddMember(name, XJsonValue(value)); }
    XJsonValue& Append(const XJsonValue& value);
    XJsonValue& Append(XJsonValue&& value);
    XJsonValue& AppendInt(int value) { return Append(XJsonValue(value)); }

    // Typed comparison: this value is the left operand; the right operand's type decides.
    BOOL IsEqual(const XJsonValue& other) const;
    BOOL IsLess(const XJsonValue& other) const;
    BOOL IsGreater(const XJsonValue& other) const;

    // Object operations.
    void CollectEqualMembers(const XJsonValue& other, Uni::StringArray& names) const;
    void RemoveMembers(const Uni::StringArray& names);
    void MergeFrom(const XJsonValue& other);

    // Text and binary forms (jsonreader.cpp, jsonwriter.cpp).
    BOOL Parse(const char* text);
    BOOL ParseUtf8(const char* utf8);
    void ToJson(CString& out) const;
    CString ToJson() const;
    CString ToJsonUtf8() const;
    // Reads one value of the binary form from cursor, never past end; the cursor moves behind
    // what was read.
    BOOL ReadBinary(const BYTE*& cursor, const BYTE* end);

private:
    friend class JsonReader;
    friend class JsonBinaryReader;
    // Takes over other's kind, value, text and children (the name is left alone).
    void TakeContents(XJsonValue&& other) noexcept;
    XJsonValue& StoreChild(int kind, std::unique_ptr<XJsonValue> child);
    int Compare(const XJsonValue& other, bool ignoreCase) const;
    bool Contains(const XJsonValue* node) const;

    CString m_name;
    int m_type = JSON_EMPTY;
    int m_value = 0;
    CString m_text;
    std::unique_ptr<XJsonArray> m_children;
};

class XJsonArray : public ClassVector<XJsonValue> {
public:
    // Index of the last element named name (byte-wise), -1 when there is none.
    int FindName(const char* name) const;
    // Takes ownership of a heap value and returns its index.
    int Push(XJsonValue* value);
    // Appends copies of all elements of other; FALSE when memory runs out (copies made so far stay).
    BOOL CopyFrom(const XJsonArray& other);
};

XJsonArray* NewXJsonArray();
// Position of the first entry equal to text (case-sensitive), -1 when there is none.
int StringVectorIndexOf(const Uni::StringArray& names, const char* text);
