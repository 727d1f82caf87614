/*
 * Turns the settings' text into typed values and back. Most integers go through GetGlobalIntOr,
 * which puts in the default for empty text, while settings per list or program version carry the
 * number in their key. A setting lives either among the global or the local keys, so its getter
 * and setter must use the same kind. Currency, decimal separator and VAT rates fall back to the
 * user's locale.
 */
#include "store/stammdaten.h"

#include "core/localedefaults.h"
#include "core/texthelpers.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
// The locale is read at the first call, not at program start, and the same object then serves the
// currency, the separator and the VAT rates.
std::optional<CLocaleDefaults>& Locale() {
    static std::optional<CLocaleDefaults> locale;
    if (!locale) {
        locale.emplace();
        locale->ReadUserLocale();
    }
    return locale;
}

std::optional<CString>& LocaleCurrency() {
    static std::optional<CString> value;
    return value;
}

std::optional<CString>& LocaleDecimal() {
    static std::optional<CString> value;
    return value;
}

// Key("ListDef%d", 3) gives "ListDef3". The result is a temporary that lives to the end of the
// calling statement, long enough to be passed as a key but not to be kept as a pointer.
CString Key(CFormatText format, int n) {
    return CString(CString::FormatToStd(format, n));
}
} // namespace

void CStammdaten::ResetLocaleDefaultsForTest() {
    LocaleCurrency().reset();
    LocaleDecimal().reset();
}

// Only empty text gives the default. A stored "0" is a value, and text that is no number also
// reads as 0: with default 500, "" gives 500 but "abc" gives 0.
int CStammdaten::GetGlobalIntOr(const char* key, int defaultValue) {
    CString text = GetGlobal(key, "");
    return text.IsEmpty() ? defaultValue : std::atoi(text);
}

int CStammdaten::GetChildID() {
    return GetGlobalIntOr("ChildID", 1);
}

BOOL CStammdaten::SetChildID(int page) {
    return SetGlobalInt("ChildID", page);
}

int CStammdaten::GetDblclkRechnung() {
    return GetGlobalIntOr("DblclkRechnung", 0);
}

int CStammdaten::GetDefaultMwstIndex() {
    const int slot = GetGlobalIntOr("DefaultMwstIndex", 2);
    return slot >= 0 && slot <= 3 ? slot : 2;
}

int CStammdaten::GetMaxMails() {
    return GetGlobalIntOr("MaxMails", 500);
}

int CStammdaten::GetMapiAbrufen() {
    return GetGlobalIntOr("MapiAbrufen", 1);
}

int CStammdaten::GetFarbig() {
    return GetGlobalIntOr("Farbig", 1);
}

int CStammdaten::GetVorFaelligTage() {
    return GetGlobalIntOr("VorFaelligTage", 3);
}

int CStammdaten::GetUebernahme2() {
    return GetGlobalIntOr("Uebernahme2", 0);
}

int CStammdaten::GetDefaultFrist() {
    return GetGlobalIntOr("DefaultFrist", 14);
}

int CStammdaten::GetDefaultSkonto() {
    return GetGlobalIntOr("DefaultSkonto", 200);
}

int CStammdaten::GetDefaultSkontoDays() {
    return GetGlobalIntOr("DefaultSkontoDays", 7);
}

int CStammdaten::GetFirmaWaehlenSort() {
    return GetGlobalIntOr("FirmaWaehlenSort", 0);
}

BOOL CStammdaten::SetFirmaWaehlenSort(int column) {
    return SetGlobalInt("FirmaWaehlenSort", column);
}

// GetGlobalIntOr reads global keys only, so the test for empty text is repeated here for a local
// one.
int CStammdaten::GetListFontSize() {
    CString text = GetLocal("ListFontSize", "");
    return text.IsEmpty() ? 10 : std::atoi(text);
}

BOOL CStammdaten::SetListFontSize(int points) {
    return SetLocalInt("ListFontSize", points);
}

CString CStammdaten::GetWaehrung() {
    if (!LocaleCurrency()) {
        CString currency = Locale()->m_strCurrency;
        LocaleCurrency() = currency.IsEmpty() ? CString("EUR") : currency;
    }
    // A missing key reads as the locale's currency, a stored empty one as empty.
    const char* missing = "\x01missing";
    // The marker starts with a control character, so that it does not match a currency someone
    // would type.
    CString value = GetGlobal("Waehrung", missing);
    return value == missing ? *LocaleCurrency() : value;
}

// Unlike the currency, the separator is never empty: a missing key gives the locale's, and a comma
// stands in when that or the stored text is empty.
CString CStammdaten::GetKomma() {
    if (!LocaleDecimal()) {
        CString decimal = Locale()->m_strDecimal;
        LocaleDecimal() = decimal.IsEmpty() ? CString(",") : decimal;
    }
    const char* missing = "\x01missing";
    CString value = GetGlobal("Komma", missing);
    if (value == missing) return *LocaleDecimal();
    return value.IsEmpty() ? CString(",") : value;
}

// Index 1 is the reduced rate, 2 the normal one, and any other index gives 0. A stored 0 counts as
// not set, so the locale's rate applies then too.
int CStammdaten::GetMwst(int index) {
    if (index < 1 || index > 2) return 0;
    int value = GetGlobalIntOr(index == 1 ? "Mwst1" : "Mwst2", 0);
    if (value != 0) return value;
    return index == 1 ? Locale()->m_nReducedVat : Locale()->m_nNormalVat;
}

CString CStammdaten::GetListDef(int list) {
    return GetGlobal(Key("ListDef%d", list), "");
}
BOOL CStammdaten::SetListDef(int list, const char* layout) {
    return SetGlobal(Key("ListDef%d", list), layout);
}
int CStammdaten::GetListSort(int list, int defaultValue) {
    return GetGlobalIntOr(Key("ListSort%d", list), defaultValue);
}
BOOL CStammdaten::SetListSort(int list, int column) {
    return SetGlobalInt(Key("ListSort%d", list), column);
}

// The four values are taken together or not at all: "5,8" has too few parts and leaves all at 10.
// Empty parts keep their place and read as 0, so "5,,8,9" gives 5, 0, 8, 9; parts after the fourth
// are ignored.
void CStammdaten::GetDruckenRand(int& a, int& b, int& c, int& d) {
    CString text = GetGlobal("DruckenRand", "");
    int values[4] = {10, 10, 10, 10};
    CStringArray parts;
    int pos = 0;
    for (;;) {
        int next = text.Find(',', pos);
        parts.Add(next < 0 ? text.Mid(pos) : text.Mid(pos, next - pos));
        if (next < 0) break;
        pos = next + 1;
    }
    if (parts.GetSize() >= 4)
        for (int i = 0; i < 4; ++i) values[i] = std::atoi(parts[i]);
    a = values[0], b = values[1], c = values[2], d = values[3];
}

BOOL CStammdaten::SetDruckenRand(int a, int b, int c, int d) {
    CString text;
    text.Format("%d,%d,%d,%d", a, b, c, d);
    return SetGlobal("DruckenRand", text);
}

// The computer's name in the key gives each computer its own entry among the global keys.
BOOL CStammdaten::SetMsgId(const char* marker) {
    CString key;
    key.Format("MSGID_%s", GetComputerNameCached());
    return SetGlobal(key, marker);
}

int CStammdaten::GetProgramManuell(int version) {
    CString text = GetLocal(Key("ProgramManuell%d", version), "");
    return text.IsEmpty() ? 0 : std::atoi(text);
}

BOOL CStammdaten::SetProgramManuell(int version, int value) {
    return SetLocalInt(Key("ProgramManuell%d", version), value);
}

CString CStammdaten::GetProgramPath(int version) {
    return GetLocal(Key("ProgramPath%d", version), "");
}

BOOL CStammdaten::SetProgramPath(int version, const char* path) {
    return SetLocal(Key("ProgramPath%d", version), path);
}

// Reading can write: when no time is stored, the current one is returned and saved, so that later
// calls find a fixed time instead of a new one each.
void CStammdaten::GetRulesChanged(CDateTime& value) {
    CString text = GetGlobal("RulesChanged", "");
    if (!text.IsEmpty()) {
        value.Parse(text);
        return;
    }
    value.SetNow();
    SetGlobal("RulesChanged", value.Format());
}

int CStammdaten::GetStatNetto() {
    return GetGlobalIntOr("StatNetto", 0);
}
int CStammdaten::GetXRechnungGroup() {
    return GetGlobalIntOr("XRechnungGroup", 0);
}
BOOL CStammdaten::SetXRechnungGroup(int group) {
    return SetGlobalInt("XRechnungGroup", group);
}
int CStammdaten::GetUseFundixVersion() {
    return GetGlobalIntOr("UseFundixVersion", 0);
}

CString CStammdaten::GetImapAccount() {
    return GetGlobal("imapaccount", "");
}

// The JSON is neither parsed nor checked here; building and reading it is the caller's task.
BOOL CStammdaten::SetImapAccount(const char* json) {
    return SetGlobal("imapaccount", json);
}

CString CStammdaten::GetXRechnungService() {
    return GetGlobal("XRechnungService", "");
}
