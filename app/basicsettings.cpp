/*
 * Moves one set of values between the settings file and the running program. Read fills the
 * struct, Write stores it key by key, and ApplyToProcess brings the process into line.
 * ApplyToProcess belongs after a Write that answered true, because the VAT cache is reloaded from
 * the stored settings, not from these fields.
 */
#include "app/basicsettings.h"

#include "core/amounttext.h"
#include "intake/banking/fundixpaths.h"
#include "store/stammdaten.h"
#include "store/vatrules.h"

#include <algorithm>

void BasicSettings::Read(CStammdaten& settings) {
    currency = settings.GetWaehrung();
    separator = settings.GetKomma();
    normalRate = settings.GetMwst(2);
    reducedRate = settings.GetMwst(1);
    settings.GetDruckenRand(margins[0], margins[1], margins[2], margins[3]);
    doubleClick = settings.GetDblclkRechnung();
    defaultVatSlot = settings.GetDefaultMwstIndex();
    maxMails = settings.GetMaxMails();
    fetchMails = settings.GetMapiAbrufen();
    colourDue = settings.GetFarbig();
    daysBeforeDue = settings.GetVorFaelligTage();
    bankingVariant = settings.GetUseFundixVersion();
    // The variant must be read first, because the by-hand flag and the folder are both looked up
    // by it.
    folderByHand = settings.GetProgramManuell(bankingVariant);
    bankingFolder = folderByHand ? settings.GetProgramPath(bankingVariant) : CString();
}

bool BasicSettings::Write(CStammdaten& settings) const {
    // The mail limit is raised only on its way to the file: a maxMails of 3 is stored as 10, while
    // the field stays 3.
    const struct {
        const char* key;
        int value;
    } first[] = {{"DblclkRechnung", doubleClick},
                 {"DefaultMwstIndex", defaultVatSlot},
                 {"MaxMails", std::max(kMinMaxMails, maxMails)},
                 {"MapiAbrufen", fetchMails},
                 {"Farbig", colourDue},
                 {"VorFaelligTage", daysBeforeDue}};
    for (const auto& k : first)
        if (!settings.SetGlobalInt(k.key, k.value)) return false;
    if (!settings.SetDruckenRand(margins[0], margins[1], margins[2], margins[3]) ||
        !settings.SetGlobal("Waehrung", currency) || !settings.SetGlobal("Komma", separator) ||
        !settings.SetGlobalInt("Mwst2", normalRate) || !settings.SetGlobalInt("Mwst1", reducedRate) ||
        !settings.SetGlobalInt("UseFundixVersion", bankingVariant))
        return false;
    if (bankingVariant <= 0) return true;
    if (!settings.SetProgramManuell(bankingVariant, folderByHand)) return false;
    // With folderByHand 0 a path stored earlier is left untouched; Read ignores it while the flag
    // is 0.
    return !folderByHand || settings.SetProgramPath(bankingVariant, bankingFolder);
}

void BasicSettings::ApplyToProcess() const {
    ResetFundixFolders();
    GetCurrencySymbol(currency);
    GetDecimalSeparator(separator);
    VatRateCache::Reload();
}
