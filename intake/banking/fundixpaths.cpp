/*
 * Finds the install folder of each variant and builds the data and program file paths below it.
 * GetFundixFolder does the lookup and caches the result; the file path functions reach it by way
 * of Below. GetFundixVersion picks a variant from the override or the registry, without looking at
 * folders chosen by hand. After a change of the settings ResetFundixFolders must run, or cached
 * folders stay in force.
 */
#include "intake/banking/fundixpaths.h"

#include "core/registryvalues.h"
#include "store/stammdaten.h"

int BankingVariant = -1;

namespace {

const char* const kRegistryKeys[3] = {
    "HKEY_CURRENT_USER/Software/Quandor/MyFundix/MyFundix",
    "HKEY_CURRENT_USER/Software/Quandor/MyFundix2/MyFundix2",
    "HKEY_CURRENT_USER/Software/Quandor/MyFundix3/MyFundix3",
};
const char* const kProgramFiles[3] = {"myfundix.exe", "fundix2.exe", "fundix3.exe"};

CString& CachedFolder(int variant) {
    static CString folders[3];
    return folders[variant - 1];
}

bool EndsWithSeparator(const CString& folder) {
    return !folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\");
}

CString Below(int variant, const char* name) {
    CString folder = GetFundixFolder(variant);
    return folder.IsEmpty() ? CString() : folder + name;
}

} // namespace

int GetUseFundixVersion() {
    return CStammdaten().GetUseFundixVersion();
}

int GetFundixVersion(int override) {
    // A non-zero override is returned as it is. With 0 and a Path under the keys of variants 1 and
    // 2, the loop counts down from 3 and returns 2.
    if (override != 0) return override;
    for (int variant = 3; variant >= 1; --variant)
        if (!ReadRegistryValue(kRegistryKeys[variant - 1], "Path").IsEmpty()) return variant;
    return 3;
}

CString GetFundixFolder(int variant) {
    if (variant < 1 || variant > 3) return CString();
    CString& cached = CachedFolder(variant);
    if (!cached.IsEmpty()) return cached;
    CStammdaten settings;
    CString folder;
    // A folder marked as chosen by hand but left empty falls through to the registry.
    if (settings.GetProgramManuell(variant) != 0) folder = settings.GetProgramPath(variant);
    if (folder.IsEmpty()) folder = GetFundixRegistryFolder(variant);
    // Below joins folder and name without a separator: "C:/Prog" becomes "C:/Prog/" and then
    // "C:/Prog/daten/fundix2.vdt".
    if (!folder.IsEmpty() && !EndsWithSeparator(folder)) folder += "/";
    cached = folder;
    return cached;
}

CString GetFundixRegistryFolder(int variant) {
    if (variant < 1 || variant > 3) return CString();
    return ReadRegistryValue(kRegistryKeys[variant - 1], "Path");
}

CString GetFundixProgramName(int variant) {
    return variant >= 1 && variant <= 3 ? CString(kProgramFiles[variant - 1]) : CString();
}

CString GetFundixPath() {
    return GetFundixFolder(1);
}
CString GetFundix2Path() {
    return GetFundixFolder(2);
}
CString GetFundix3Path() {
    return GetFundixFolder(3);
}

CString GetFundixUmsatzFile() {
    return Below(1, "daten/000001/umsatz.dat");
}
CString GetFundix2File() {
    return Below(2, "daten/fundix2.vdt");
}
CString GetFundix3File() {
    return Below(3, "daten/fundix3.vdt");
}

CString GetFundixProgramFile(int variant) {
    return variant >= 1 && variant <= 3 ? Below(variant, GetFundixProgramName(variant)) : CString();
}

void ResetFundixFolders() {
    // The cached folders must be emptied first, since GetFundixFolder returns a non-empty one
    // without looking at the settings.
    for (int variant = 1; variant <= 3; ++variant) CachedFolder(variant).Empty();
    BankingVariant = -1;
    for (int variant = 1; variant <= 3; ++variant) GetFundixFolder(variant);
}
