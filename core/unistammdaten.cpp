/*
 * Reads and writes the settings in the INI file and checks the start password kept there. The
 * global and local calls only choose a section; reads go through GetString and writes through
 * SetString, which also reports a refused write. Numbers and dates are stored as text and
 * converted on the way. The password calls use the same global path, with a hash as the stored
 * value.
 */
#include "core/unistammdaten.h"

#include "core/amounttext.h"
#include "core/numbertext.h"
#include "core/programfolders.h"
#include "core/refusedsettingsnotice.h"
#include "core/texthelpers.h"
#include "core/textscrambler.h"
#include "platform/crypto/passwordhash.h"
#include "platform/sys/codepage.h"
#include "platform/sys/fileops.h"
#include "platform/sys/privateprofile.h"

namespace {

const char* const kPasswordKey = "Eingabe";
const char* const kHashPrefix = "pbkdf2$";

// Storing and checking both fold through here; a change on one side alone would make stored hashes
// stop matching. Null counts as the empty text.
std::string FoldPassword(const char* password) {
    std::string folded(password ? password : "");
    cp1252::MakeLower(folded);
    return folded;
}

} // namespace

CString UniGetProfileString(const char* section, const char* key, const char* defaultValue,
                            const char* path) {
    std::string value = platform::ProfileValue(path ? path : "", section, key, defaultValue);
    value = value.substr(0, value.find('\0')); // a text ends at a NUL byte, as the system's reader does
    if (value.size() > size_t(kMaxSettingLength)) value.resize(size_t(kMaxSettingLength));
    return CString(std::move(value));
}

// The local section is fixed here, while the path may stay empty until GetIniPath needs it.
CUniStammdaten::CUniStammdaten(const char* iniPath)
    : m_strIniPath(iniPath), m_strLocalSection(LocalSectionFor(GetComputerNameCached())) {}

CString CUniStammdaten::LocalSectionFor(const CString& computerName) {
    CString name = SanitizeName(computerName);
    return name.IsEmpty() ? CString("GLOBAL") : name;
}

CString CUniStammdaten::GetIniPath() {
    if (m_strIniPath.IsEmpty()) m_strIniPath = GetDataFilePath("data.ini");
    return m_strIniPath;
}

CString CUniStammdaten::GetString(const char* section, const char* key, const char* defaultValue) {
    return UniGetProfileString(section, key, defaultValue, GetIniPath());
}

bool CUniStammdaten::CanSave() {
    return platform::CanWriteFile(GetIniPath().str());
}

BOOL CUniStammdaten::SetString(const char* section, const char* key, const char* value) {
    const CString path = GetIniPath();
    if (WritePrivateProfileString(section, key, value, path)) {
        RefusedSettingsNotice::Written();
        return TRUE;
    }
    // A settings file put in the way while the program runs is told once (not at every write).
    const DWORD why = GetLastError();
    // The error code is read before this call and put back after it, because the notice may make
    // system calls that overwrite it. The caller then sees why the write failed.
    RefusedSettingsNotice::Tell(path, why);
    SetLastError(why);
    return FALSE;
}

CString CUniStammdaten::GetGlobal(const char* key, const char* defaultValue) {
    return GetString(m_strGlobalSection, key, defaultValue);
}

BOOL CUniStammdaten::SetGlobal(const char* key, const char* value) {
    return SetString(m_strGlobalSection, key, value);
}

CString CUniStammdaten::GetLocal(const char* key, const char* defaultValue) {
    return GetString(m_strLocalSection, key, defaultValue);
}

BOOL CUniStammdaten::SetLocal(const char* key, const char* value) {
    return SetString(m_strLocalSection, key, value);
}

BOOL CUniStammdaten::DeleteGlobal(const char* key) {
    // A null value makes the profile writer remove the key instead of storing an empty text.
    return SetString(m_strGlobalSection, key, nullptr);
}

BOOL CUniStammdaten::SetGlobalInt(const char* key, int value) {
    return SetGlobal(key, IntToString(value));
}

int CUniStammdaten::GetLocalInt(const char* key, int defaultValue) {
    CString text = GetLocal(key, "");
    // A key that is present but empty counts as missing and gives the default too.
    return text.IsEmpty() ? defaultValue : LeadingInt(text.view());
}

BOOL CUniStammdaten::SetLocalInt(const char* key, int value) {
    return SetLocal(key, IntToString(value));
}

BOOL CUniStammdaten::SetFirmenID(unsigned long id) {
    CString text;
    // Formatted as unsigned, so an id above 2147483647 does not turn negative.
    text.Format("%lu", id);
    return SetGlobal("FirmenID", text);
}

CDate CUniStammdaten::ReadDate(const CString& text, const CDate& defaultValue) {
    // The default stands in for an empty text only; for any other text the result is what ParseDmy
    // leaves in date.
    if (text.IsEmpty()) return defaultValue;
    CDate date;
    date.ParseDmy(text);
    return date;
}

CDate CUniStammdaten::GetGlobalDate(const char* key, const CDate& defaultValue) {
    return ReadDate(GetGlobal(key, ""), defaultValue);
}

BOOL CUniStammdaten::SetGlobalDate(const char* key, const CDate& date) {
    return SetGlobal(key, date.FormatGerman());
}

CDate CUniStammdaten::GetLocalDate(const char* key) {
    return ReadDate(GetLocal(key, ""), CDate());
}

BOOL CUniStammdaten::SetLocalDate(const char* key, const CDate& date) {
    return SetLocal(key, date.FormatGerman());
}

CString CUniStammdaten::GetAccessPassword() {
    return GetGlobal(kPasswordKey, "");
}

bool CUniStammdaten::CheckAccessPassword(const char* typed) {
    CString stored = GetAccessPassword();
    if (stored.IsEmpty()) return true;
    std::string folded = FoldPassword(typed);
    // 7 is the length of kHashPrefix; the two must change together.
    if (stored.Left(7) == kHashPrefix) return platform::VerifyPassword(folded, stored.str());
    // The older scrambled form: unscrambling gives the password in lower case.
    CString plain = ScrambleText(stored, 0);
    // An empty result is refused first, or an empty typed password would match it. So typed is not
    // empty below, and SetAccessPassword cannot take its delete branch.
    if (plain.IsEmpty() || FoldPassword(plain) != folded) return false;
    SetAccessPassword(typed); // replace it by the hash now that we know the password
    return true;
}

BOOL CUniStammdaten::SetAccessPassword(const char* password) {
    if (!password || !*password) return DeleteGlobal(kPasswordKey);
    std::string hash = platform::HashPassword(FoldPassword(password));
    // An empty stored value means that no password is set, and CheckAccessPassword would then
    // accept any input. A failed hash is therefore never written, and the old value stays.
    if (hash.empty()) return FALSE;
    return SetGlobal(kPasswordKey, hash.c_str());
}
