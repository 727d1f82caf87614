// BasicSettings: the program-wide settings of the basic-settings sheet, read from and written
// to "data.ini". Invariants:
// 1. Write puts the keys in this order: "DblclkRechnung", "DefaultMwstIndex", "MaxMails"
//    (at least 10), "MapiAbrufen", "Farbig", "VorFaelligTage", "DruckenRand", "Waehrung",
//    "Komma", "Mwst2", "Mwst1", "UseFundixVersion"; then, for a banking variant above 0,
//    "ProgramManuell<n>" and, when its folder was chosen by hand, "ProgramPath<n>" (this
//    computer's section). It stops at the first key the file refuses and answers false.
// 2. ApplyToProcess makes the process-wide copies follow the file: the banking folders and
//    variant are looked up again, the currency text and the decimal sign take the new values,
//    the VAT-rate cache is read again.
#pragma once

#include "platform/mfc/afx.h"

class CStammdaten;

struct BasicSettings {
    CString currency;
    CString separator = ",";
    int normalRate = 1900; // hundredths of a percent
    int reducedRate = 700;
    int margins[4] = {0, 0, 0, 0}; // left, top, right, bottom in millimetres
    int doubleClick = 0;
    int defaultVatSlot = 2;
    int maxMails = 500;
    int fetchMails = 1;
    int colourDue = 1;
    int daysBeforeDue = 3;
    int bankingVariant = 0;
    int folderByHand = 0;
    CString bankingFolder;

    void Read(CStammdaten& settings);
    bool Write(CStammdaten& settings) const;
    void ApplyToProcess() const;
};

constexpr int kMinMaxMails = 10;
