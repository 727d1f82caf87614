/*
 * Maps section and entry names to registry values and converts between their text and the caller's
 * types. Reads and writes both take their key from GetSectionKey, so the company and application
 * names must be set before the first access, or values are looked up under a different key.
 */
#include "platform/mfc/winappprofile.h"

#include "platform/sys/registry.h"

#include <cstdlib>

CString CWinAppProfile::GetSectionKey(LPCSTR section) const {
    CString key = "Software";
    if (!m_strRegistryKey.IsEmpty()) key += "\\" + m_strRegistryKey;
    key += "\\" + m_strAppName;
    // A null or empty section adds nothing, so its values sit directly under the application's
    // key.
    if (section && *section) key += CString("\\") + section;
    return key;
}

UINT CWinAppProfile::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
    std::string value;
    if (!entry || !platform::RegistryRead(platform::RegistryRoot::CurrentUser, GetSectionKey(section).str(),
                                          entry, value))
        return UINT(defaultValue);
    // Leading digits count: "12abc" reads as 12. A stored "-5" comes back as a large UINT that the
    // caller casts to int.
    return UINT(std::strtol(value.c_str(), nullptr, 10));
}

BOOL CWinAppProfile::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, entry, text);
}

CString CWinAppProfile::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
    std::string value;
    if (!entry || !platform::RegistryRead(platform::RegistryRoot::CurrentUser, GetSectionKey(section).str(),
                                          entry, value))
        return CString(defaultValue);
    // Cuts at the first NUL in the stored data; without one, find gives npos and the whole text
    // stays.
    return CString(value.substr(0, value.find('\0')));
}

BOOL CWinAppProfile::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
    if (!entry || !value) return FALSE; // deleting profile values is not needed by the program
    return platform::RegistryWrite(GetSectionKey(section).str(), entry, value) ? TRUE : FALSE;
}

CWinAppProfile& AfxGetAppProfile() {
    static CWinAppProfile profile;
    return profile;
}
