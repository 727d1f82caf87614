// CWinAppProfile: the application profile of the class library (GetProfileInt and friends),
// kept in the current user's registry under the key
// "Software\<company key>\<application name>\<section>". The application object forwards its profile calls to
// the process-wide one. Invariants:
// 1. Without a company key the values live under "Software\<application name>".
// 2. A missing value reads as the default; integers are stored as decimal text and a text
//    that is no number reads as 0, as a corrupted value would.
#pragma once

#include "platform/mfc/cstring.h"

class CWinAppProfile {
public:
    void SetRegistryKey(const char* companyKey) { m_strRegistryKey = companyKey ? companyKey : ""; }
    void SetAppName(const char* appName) { m_strAppName = appName ? appName : ""; }

    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    // The registry key of a section ("Software\quandor\zulauf3\<section>").
    CString GetSectionKey(LPCSTR section) const;

    CString m_strRegistryKey;
    CString m_strAppName = "zulauf3";
};

// The process-wide profile of the application.
CWinAppProfile& AfxGetAppProfile();
