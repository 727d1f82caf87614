// CUniValueMap: an ordered map of text keys to text values with typed access (the
// "backupinfo.txt" of a backup). Invariants:
// 1. Keys compare byte by byte, case-sensitively; each key occurs once.
// 2. Integers are held as their "%d" text.
// 3. GetInt of a missing key is a caller error and throws std::out_of_range; callers ask Has.
#pragma once

#include "platform/mfc/cstring.h"

#include <map>

class CUniValueMap {
public:
    void SetString(const CString& key, const CString& value) { m_values[key] = value; }
    void SetInt(const CString& key, int value);
    bool Has(const CString& key) const { return m_values.count(key) != 0; }
    CString GetString(const CString& key, const CString& defaultValue) const;
    // The value's leading decimal number (0 when it has none; saturated to the int range).
    int GetInt(const CString& key) const;

private:
    std::map<CString, CString> m_values;
};
