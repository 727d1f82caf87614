// CUniStammdaten: the program's settings in "data.ini" of the data folder: the section
// "GLOBAL" shared by every computer that works on the data folder, and one section per
// computer. Invariants:
// 1. The object holds no values: every read goes to the file and every write reaches the file
//    before the call returns, so a value written by one object or one program copy is seen by
//    the next read anywhere (the INI layer caches parsed files by file identity only).
// 2. The INI path is resolved on first use: empty means "data.ini" in the data folder.
// 3. The local section is the computer's name reduced to digits, ASCII letters, "_", "-" and
//    blanks; when nothing is left, local keys live in "GLOBAL" too.
// 4. Values are read up to 59,999 characters. A value with CR or LF is written with blanks in
//    their place; a key with "=", CR or LF, or one that starts with "[", is refused (the
//    writer returns FALSE).
// 5. The start password "Eingabe" is stored only as a salted hash
//    ("pbkdf2$<iterations>$<salt hex>$<hash hex>" of the lower-cased password). A value in the
//    older scrambled form is still accepted by CheckAccessPassword and is replaced by the hash
//    on its first successful check. Deleting the key removes the password; there is no
//    master password.
#pragma once

#include "core/date.h"
#include "platform/mfc/afx.h"

constexpr int kMaxSettingLength = 59999;

// Reads a private-profile value (at most 59,999 characters); the default when missing, with its
// trailing blanks cut as the system's reader cuts them.
CString UniGetProfileString(const char* section, const char* key, const char* defaultValue, const char* path);

class CUniStammdaten {
public:
    explicit CUniStammdaten(const char* iniPath = "");
    virtual ~CUniStammdaten() = default;

    virtual CString GetIniPath();
    virtual CString GetString(const char* section, const char* key, const char* defaultValue);
    virtual BOOL SetString(const char* section, const char* key, const char* value);
    virtual CString GetGlobal(const char* key, const char* defaultValue = "");
    virtual BOOL SetGlobal(const char* key, const char* value);
    virtual CString GetLocal(const char* key, const char* defaultValue = "");
    virtual BOOL SetLocal(const char* key, const char* value);
    virtual BOOL DeleteGlobal(const char* key);
    // Whether the settings file can be written (or made); false with the reason as last error.
    bool CanSave();

    BOOL SetGlobalInt(const char* key, int value);
    int GetLocalInt(const char* key, int defaultValue);
    BOOL SetLocalInt(const char* key, int value);
    BOOL SetFirmenID(unsigned long id);
    CDate GetGlobalDate(const char* key, const CDate& defaultValue);
    BOOL SetGlobalDate(const char* key, const CDate& date);
    CDate GetLocalDate(const char* key);
    BOOL SetLocalDate(const char* key, const CDate& date);

    // The stored form of the start password ("Eingabe"); empty when none is set. It is a
    // verifier, not the password: callers test it for emptiness and check typed passwords
    // with CheckAccessPassword.
    CString GetAccessPassword();
    bool HasAccessPassword() { return !GetAccessPassword().IsEmpty(); }
    // Whether typed is the start password (case ignored); true when none is set.
    bool CheckAccessPassword(const char* typed);
    // Stores the hash of the password; the empty text removes the password.
    BOOL SetAccessPassword(const char* password);

    // The section name for a computer name (digits, ASCII letters, "_", "-", blanks; "GLOBAL"
    // when nothing is left).
    static CString LocalSectionFor(const CString& computerName);

    CString m_strIniPath;
    CString m_strGlobalSection = "GLOBAL";
    CString m_strLocalSection;

private:
    CDate ReadDate(const CString& text, const CDate& defaultValue);
};
