/*
 * Turns a record's fields into a linked list of named texts and back. Writing and reading match
 * fields by position and ignore the name, so a record must make the same calls in the same order
 * on each pass, with SetMode before it to bring the cursor back to the start.
 */
#include "store/fielddictionary.h"

#include <cstdlib>
#include <cstring>
#include <new>

void CFieldDictionary::SetMode(int mode) {
    m_mode = mode;
    m_cursor = m_first.get();
}

CFieldDictionary::Node* CFieldDictionary::AddField(int type, const char* name, const CString& value) {
    std::unique_ptr<Node> node(new (std::nothrow) Node);
    if (!node) return nullptr; // a node that cannot be allocated is not added
    node->type = type;
    node->name = name;
    node->value = value;
    // Taken before the move empties node; the list owns its nodes through next, and m_last only
    // points at the tail.
    Node* raw = node.get();
    if (m_last)
        m_last->next = std::move(node);
    else
        m_first = std::move(node);
    m_last = raw;
    if (!m_cursor) m_cursor = m_first.get();
    return raw;
}

CFieldDictionary::Node* CFieldDictionary::Take() {
    Node* node = m_cursor;
    if (node) m_cursor = node->next.get();
    return node;
}

void CFieldDictionary::Number(int type, const char* name, CFormatText format, int& value) {
    CString text;
    // Each cast gives the argument the width its format expects. Going through unsigned int first
    // makes -1 print as 4294967295 whatever the size of long.
    if (type == kUnsigned)
        text.Format(format, (unsigned long)(unsigned int)value);
    else if (type == kLong)
        text.Format(format, long(value));
    else
        text.Format(format, value);
    if (m_mode == 0) {
        AddField(type, name, text);
        return;
    }
    Node* node = Take();
    if (!node) return;
    if (m_mode == 1)
        node->value = text;
    else
        value = int(std::strtol(node->value, nullptr, 10));
}

void CFieldDictionary::Int(const char* name, int& value) {
    Number(kInt, name, "%d", value);
}
void CFieldDictionary::Long(const char* name, int& value) {
    Number(kLong, name, "%ld", value);
}
void CFieldDictionary::RecordNumber(const char* name, int& value) {
    Number(kUnsigned, name, "%lu", value);
}

void CFieldDictionary::Text(const char* name, char* text, int size) {
    CString value(text, int(strnlen(text, size_t(size))));
    if (m_mode == 0) {
        AddField(kText, name, value);
        return;
    }
    Node* node = Take();
    if (!node || size <= 0) return;
    if (m_mode == 1) {
        node->value = value;
        return;
    }
    // With size 40, a value of 50 characters gives n = 39 and one zero byte; one of 5 gives 35
    // zero bytes, so nothing of the old text remains.
    int n = std::min(node->value.GetLength(), size - 1);
    std::memcpy(text, node->value.GetString(), size_t(n));
    std::memset(text + n, 0, size_t(size - n));
}

void CFieldDictionary::MarkKey(const char* name) {
    // Marks every node of that name, whereas Find stops at the first.
    for (Node* n = m_first.get(); n; n = n->next.get())
        if (n->name == name) n->key = 1;
}

const CFieldDictionary::Node* CFieldDictionary::Find(const char* name) const {
    for (const Node* n = m_first.get(); n; n = n->next.get())
        if (n->name == name) return n;
    return nullptr;
}

int CFieldDictionary::Count() const {
    int count = 0;
    for (const Node* n = m_first.get(); n; n = n->next.get()) ++count;
    return count;
}
