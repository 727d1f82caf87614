// CStringPtrArray: owned heap strings. Invariant: every element is a CString from new,
// deleted by DeleteStringPtrArray and by the destructor.
#pragma once

#include "platform/mfc/collections.h"

class CStringPtrArray : public CPtrArray {
public:
    CStringPtrArray() = default;
    ~CStringPtrArray() override;
    CStringPtrArray(const CStringPtrArray&) = delete;
    CStringPtrArray& operator=(const CStringPtrArray&) = delete;

    // Appends a heap copy of `text`; its index, -1 when memory runs out.
    int Add(const char* text);
    // The string at `index`; the spare (empty) for a null entry or an index outside.
    const CString& GetString(int index) const;
    void DeleteStringPtrArray();

private:
    CString m_spare;
};
