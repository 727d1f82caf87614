// CFieldDictionary: a record's fields by name, as a list that a record builds, fills with its
// values or reads its values back from. Invariants:
// 1. Mode 0 builds (each call appends a node), mode 1 writes the values into the nodes in order,
//    any other mode reads them back; writing and reading move a cursor one node per call.
// 2. A call in write or read mode past the last node does nothing.
// 3. A text field takes at most its size - 1 characters and a zero byte when read back.
#pragma once

#include "platform/mfc/afx.h"

#include <memory>
#include <vector>

class CFieldDictionary {
public:
    enum Type { kInt = 2, kLong = 3, kText = 5, kUnsigned = 6 };
    struct Node {
        int type = 0;
        CString name;
        CString value;
        int key = 0;
        std::vector<std::unique_ptr<Node>> children;
        std::unique_ptr<Node> next;
    };

    explicit CFieldDictionary(int mode = 0) : m_mode(mode) {}
    int GetMode() const { return m_mode; }
    // Switches the mode and puts the cursor back at the first node.
    void SetMode(int mode);

    Node* AddField(int type, const char* name, const CString& value);
    void Int(const char* name, int& value);
    void Long(const char* name, int& value);
    void Text(const char* name, char* text, int size);
    void RecordNumber(const char* name, int& value);
    void MarkKey(const char* name);

    const Node* First() const { return m_first.get(); }
    const Node* Find(const char* name) const;
    int Count() const;

private:
    // The node under the cursor (write and read modes), moving the cursor on.
    Node* Take();
    void Number(int type, const char* name, CFormatText format, int& value);

    int m_mode;
    std::unique_ptr<Node> m_first;
    Node* m_last = nullptr;
    Node* m_cursor = nullptr;
};
