/*
 * Builds, copies, searches and compares JSON trees. Copies go through Assign and moves through
 * TakeContents, while AddMember and Append finish a separate heap child before StoreChild attaches
 * it and, if needed, changes this value's kind. Lookups go through FindName and GetAt, and a miss
 * yields the per-thread value of GetInvalid. That value is reset on each hand-out, so nothing
 * stored in it lasts.
 */
#include "core/xjsonvalue.h"

#include "core/amounttext.h"
#include "core/numbertext.h"

#include <cstring>
#include <new>
#include <string_view>

namespace {

// The left side of a comparison with a decimal, in hundredths.
long long Hundredths(const XJsonValue& v) {
    switch (v.GetType()) {
    case JSON_INT:
        // Widened before multiplying, so a large int cannot overflow; 3 becomes 300 and equals the
        // decimal 3.00.
        return 100LL * v.GetValue();
    case JSON_STRING:
        return ParseLocaleNumber(v.GetText());
    case JSON_DECIMAL:
        return v.GetValue();
    default:
        return 0;
    }
}

template <class T> int Order(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

XJsonValue::XJsonValue(const char* text) {
    if (text) {
        m_type = JSON_STRING;
        m_text = text;
    } else {
        m_type = JSON_NULL;
    }
}

XJsonValue::XJsonValue(const XJsonValue& other) {
    Assign(other);
}

XJsonValue::XJsonValue(XJsonValue&& other) noexcept : m_name(std::move(other.m_name)) {
    TakeContents(std::move(other));
}

XJsonValue& XJsonValue::operator=(const XJsonValue& other) {
    Assign(other);
    return *this;
}

XJsonValue& XJsonValue::operator=(XJsonValue&& other) noexcept {
    if (this != &other) {
        // other may live inside this tree: detach its contents before this value lets go of them.
        XJsonValue taken;
        taken.m_name = std::move(other.m_name);
        taken.TakeContents(std::move(other));
        m_name = std::move(taken.m_name);
        TakeContents(std::move(taken));
    }
    return *this;
}

// Defined here, where XJsonArray is complete: the header only declares it ahead of this class, and
// unique_ptr needs the full type to delete it.
XJsonValue::~XJsonValue() = default;

XJsonValue* XJsonValue::New() {
    return new (std::nothrow) XJsonValue();
}

void XJsonValue::Delete(XJsonValue* value) {
    delete value;
}

// Moving m_children frees this value's old subtree, and other is still written to afterwards, so
// other must not live inside that subtree. The move assignment and Assign pass a local value for
// this reason. other ends as JSON_EMPTY, not as a container whose list is gone.
void XJsonValue::TakeContents(XJsonValue&& other) noexcept {
    m_type = other.m_type;
    m_value = other.m_value;
    m_text = std::move(other.m_text);
    m_children = std::move(other.m_children);
    other.m_type = JSON_EMPTY;
    other.m_value = 0;
    other.m_text.Empty();
}

int XJsonValue::GetCount() const {
    return m_children ? int(m_children->size()) : 0;
}

XJsonValue& XJsonValue::GetAt(int index) const {
    if (!m_children || index < 0 || index >= int(m_children->size())) return GetInvalid();
    return *(*m_children)[size_t(index)];
}

XJsonValue& XJsonValue::Get(const char* name) const {
    if (!m_children) return GetInvalid();
    // A name that is not found gives index -1, which GetAt turns into the invalid value.
    return GetAt(m_children->FindName(name));
}

BOOL XJsonValue::Has(const char* name) const {
    return m_children && m_children->FindName(name) >= 0;
}

int XJsonValue::GetInt() const {
    // A decimal comes back as its raw hundredths, so 1.05 gives 105; a bool gives 0 or 1.
    return m_type == JSON_STRING ? LeadingInt(m_text.view()) : m_value;
}

XJsonValue& XJsonValue::GetInvalid() {
    static thread_local XJsonValue invalid;
    invalid.m_name.Empty();
    invalid.Clear();
    // Set after Clear, which would put the type back to JSON_EMPTY.
    invalid.m_type = JSON_INVALID;
    return invalid;
}

CString XJsonValue::ToString() const {
    switch (m_type) {
    case JSON_NULL:
        return "null";
    case JSON_INT: {
        CString s;
        s.Format("%d", m_value);
        return s;
    }
    case JSON_BOOL:
        return m_value == 1 ? "true" : "false";
    case JSON_DECIMAL:
        return FormatCentsDot(m_value);
    case JSON_ARRAY:
        return ToJson();
    case JSON_OBJECT:
        break;
    default:
        return m_text;
    }
    // Objects tagged with "__type" are shown by one member: {"__type":"Pointer","objectId":"x1"}
    // gives "x1". The tag is matched without regard to case, a missing member gives empty text,
    // and an unknown tag falls back to JSON.
    if (!Has("__type")) return ToJson();
    CString kind = Get("__type").ToString();
    if (kind.CompareNoCase("pointer") == 0) return Get("objectId").ToString();
    if (kind.CompareNoCase("file") == 0) return Has("url") ? Get("url").ToString() : Get("name").ToString();
    if (kind.CompareNoCase("date") == 0) return Get("iso").ToString();
    return ToJson();
}

void XJsonValue::Clear() {
    m_type = JSON_EMPTY;
    m_value = 0;
    m_text.Empty();
    m_children.reset();
}

void XJsonValue::SetString(const char* text) {
    // The text is copied before anything is cleared, so it may point into this value's own text or
    // children.
    SetString(CString(text));
}

void XJsonValue::SetString(CString&& text) {
    if (m_type != JSON_EMPTY) Clear();
    m_type = JSON_STRING;
    m_text = std::move(text);
}

// The new list is allocated first, so a failure leaves the value as it was. Success drops the
// existing children even when the kind stays the same.
BOOL XJsonValue::MakeContainer(int kind) {
    if (kind != JSON_ARRAY && kind != JSON_OBJECT) return FALSE;
    XJsonArray* children = NewXJsonArray();
    if (!children) return FALSE;
    m_children.reset(children);
    m_type = kind;
    return TRUE;
}

void XJsonValue::Assign(const XJsonValue& other) {
    if (this == &other) return;
    // Copy first: other may be a part of this value's own subtree.
    XJsonValue copy;
    copy.m_name = other.m_name;
    copy.m_type = other.m_type;
    copy.m_value = other.m_value;
    copy.m_text = other.m_text;
    if ((other.m_type == JSON_ARRAY || other.m_type == JSON_OBJECT) && other.m_children) {
        // Copying the elements runs Assign again for each child, which makes the copy deep. If no
        // list can be allocated, the copy keeps its kind and counts as an empty container.
        if (copy.MakeContainer(other.m_type)) copy.m_children->CopyFrom(*other.m_children);
    }
    m_name = std::move(copy.m_name);
    TakeContents(std::move(copy));
}

// Appending to the int 5 discards the 5 and leaves an array of one element. The kind changes even
// if child is null, in which case the invalid value is returned. The returned reference survives
// later growth of the list, because the list holds pointers and the nodes do not move.
XJsonValue& XJsonValue::StoreChild(int kind, std::unique_ptr<XJsonValue> child) {
    if (m_type != kind) {
        Clear();
        m_type = kind;
    }
    if (!m_children && !MakeContainer(kind)) return GetInvalid();
    if (!child) return GetInvalid();
    try {
        m_children->push_back(std::move(child));
    } catch (const std::bad_alloc&) {
        return GetInvalid();
    }
    return *m_children->back();
}

// Adds without looking for an existing member of that name; a second "a" hides the first from
// lookups but both stay in the list.
XJsonValue& XJsonValue::AddMember(const char* name, const XJsonValue& value) {
    std::unique_ptr<XJsonValue> child(New());
    if (child) {
        child->Assign(value);
        // Set after Assign, which also copies the name of value.
        child->m_name = name;
    }
    return StoreChild(JSON_OBJECT, std::move(child));
}

XJsonValue& XJsonValue::AddMember(const char* name, XJsonValue&& value) {
    std::unique_ptr<XJsonValue> child(New());
    if (child) {
        child->TakeContents(std::move(value));
        child->m_name = name;
    }
    return StoreChild(JSON_OBJECT, std::move(child));
}

XJsonValue& XJsonValue::AddString(const char* name, CString&& text) {
    XJsonValue value;
    value.SetString(std::move(text));
    return AddMember(name, std::move(value));
}

XJsonValue& XJsonValue::Append(const XJsonValue& value) {
    std::unique_ptr<XJsonValue> child(New());
    if (child) child->Assign(value);
    return StoreChild(JSON_ARRAY, std::move(child));
}

XJsonValue& XJsonValue::Append(XJsonValue&& value) {
    std::unique_ptr<XJsonValue> child(New());
    if (child) {
        // TakeContents leaves names alone, so the name is moved separately to match the copying
        // Append.
        child->m_name = std::move(value.m_name);
        child->TakeContents(std::move(value));
    }
    return StoreChild(JSON_ARRAY, std::move(child));
}

// Swapping the operands can change the outcome: the string "10" against the int 9 compares as
// numbers and is greater, while the int 10 against the string "9" compares as text and is less.
int XJsonValue::Compare(const XJsonValue& other, bool ignoreCase) const {
    switch (other.m_type) {
    case JSON_INT:
        return Order(GetInt(), other.GetInt());
    case JSON_BOOL:
        // Only 1 counts as true, so an int 2 on the left equals false.
        return Order(GetInt() == 1, other.GetInt() == 1);
    case JSON_DECIMAL:
        return Order(Hundredths(*this), (long long)other.m_value);
    default:
        break;
    }
    CString a = ToString(), b = other.ToString();
    return ignoreCase ? a.CompareNoCase(b) : a.Compare(b);
}

// Case counts here but not in IsLess and IsGreater, so for "a" and "A" all three are false.
BOOL XJsonValue::IsEqual(const XJsonValue& other) const {
    return Compare(other, false) == 0;
}
BOOL XJsonValue::IsLess(const XJsonValue& other) const {
    return Compare(other, true) < 0;
}
BOOL XJsonValue::IsGreater(const XJsonValue& other) const {
    return Compare(other, true) > 0;
}

void XJsonValue::CollectEqualMembers(const XJsonValue& other, Uni::StringArray& names) const {
    if (!m_children || !other.m_children) return;
    for (const auto& member : *m_children) {
        int at = other.m_children->FindName(member->m_name);
        // Members are compared by their text, so the int 1 and the string "1" count as equal.
        if (at >= 0 && other.GetAt(at).ToString() == member->ToString()) names.Add(member->m_name);
    }
}

void XJsonValue::RemoveMembers(const Uni::StringArray& names) {
    if (!m_children) return;
    // Runs backwards so that erasing an element does not shift those still to be visited; every
    // member with a listed name goes.
    for (int i = int(m_children->size()) - 1; i >= 0; --i) {
        if (StringVectorIndexOf(names, (*m_children)[size_t(i)]->m_name) >= 0)
            m_children->erase(m_children->begin() + i);
    }
}

// Replaces whole members and does not merge nested objects: {"a":{"x":1}} merged with
// {"a":{"y":2}} gives {"a":{"y":2}}. An empty other changes nothing, not even the kind of this
// value.
void XJsonValue::MergeFrom(const XJsonValue& other) {
    if (!other.m_children || other.m_children->empty()) return;
    // Becoming an object, or assigning a member, drops children that other may be part of:
    // merge from a copy then.
    XJsonValue copy;
    bool detach = m_type != JSON_OBJECT || Contains(&other);
    const XJsonValue& source = detach ? (copy.Assign(other), copy) : other;
    for (size_t i = 0; i < source.m_children->size(); ++i) {
        const XJsonValue& member = *(*source.m_children)[i];
        // Looked up afresh for each member, so if the source holds "a" twice, the second
        // overwrites the first and the last value wins.
        int at = m_children ? m_children->FindName(member.m_name) : -1;
        if (at >= 0)
            GetAt(at).Assign(member);
        else
            AddMember(member.m_name, member);
    }
}

// Compares addresses, not contents, and walks the whole subtree, this node included.
bool XJsonValue::Contains(const XJsonValue* node) const {
    if (node == this) return true;
    if (m_children)
        for (const auto& child : *m_children)
            if (child->Contains(node)) return true;
    return false;
}

int XJsonArray::FindName(const char* name) const {
    // The wanted name is measured once; each member's name is compared by length first.
    const std::string_view wanted = name ? name : "";
    // Searching from the end makes the last of several equal names win. A null name looks for an
    // empty one.
    for (int i = int(size()) - 1; i >= 0; --i)
        if ((*this)[size_t(i)]->GetName().view() == wanted) return i;
    return -1;
}

int XJsonArray::Push(XJsonValue* value) {
    // The temporary pointer owns the value at once, so it is freed if growing the list throws.
    push_back(std::unique_ptr<XJsonValue>(value));
    return int(size()) - 1;
}

BOOL XJsonArray::CopyFrom(const XJsonArray& other) {
    try {
        // Index loop: other may be this very array.
        size_t count = other.size();
        for (size_t i = 0; i < count; ++i) push_back(std::make_unique<XJsonValue>(*other[i]));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

XJsonArray* NewXJsonArray() {
    return new (std::nothrow) XJsonArray();
}

int StringVectorIndexOf(const Uni::StringArray& names, const char* text) {
    const char* wanted = text ? text : "";
    for (int i = 0; i < names.GetCount(); ++i)
        if (std::strcmp(names.GetAt(i), wanted) == 0) return i;
    return -1;
}
