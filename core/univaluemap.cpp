/*
 * Keeps values as text in one map, so SetInt formats on the way in and GetInt parses on the way
 * out.
 */
#include "core/univaluemap.h"

#include <climits>
#include <cstdlib>

void CUniValueMap::SetInt(const CString& key, int value) {
    CString text;
    text.Format("%d", value);
    m_values[key] = text;
}

CString CUniValueMap::GetString(const CString& key, const CString& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

int CUniValueMap::GetInt(const CString& key) const {
    const CString& text = m_values.at(key);
    long long v = std::strtoll(text.GetString(), nullptr, 10);
    // Clamped while still long long: "3000000000" gives INT_MAX, not a wrapped number.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}
