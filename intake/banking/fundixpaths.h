// Where the banking product is installed and which of its three data variants this computer
// uses. Invariants:
// 1. The variant comes from the setting "UseFundixVersion" (0 = detect): detection takes the
//    newest variant whose registry key names an install folder, and variant 3 when none does.
// 2. The install folder of variant n is the folder chosen by hand on this computer
//    ("ProgramManuell%d" not 0: "ProgramPath%d"), else the registry value "Path" of the
//    variant's key; a non-empty folder gets a trailing "/" unless it ends in "/" or "\".
// 3. A non-empty folder is cached for the rest of the run (until ResetFundixFolders); an empty
//    one is looked up again at the next call. An empty folder never becomes a path: every file
//    path below it is empty too, so nothing is read from the root or the current folder.
// 4. BankingVariant is -1 until the first transaction object detects the variant (then 0, 1
//    or 2 for variants 1, 2 and 3); ResetFundixFolders sets it back to -1.
#pragma once

#include "platform/mfc/afx.h"

// The facade's data variant: -1 undetected, 0 variant 1, 1 variant 2, 2 variant 3.
extern int BankingVariant;

int GetUseFundixVersion();
// The variant to use for an override of 0 (detect), 1, 2 or 3.
int GetFundixVersion(int override);

CString GetFundixPath();
CString GetFundix2Path();
CString GetFundix3Path();
// The install folder of variant 1, 2 or 3 (empty for any other number).
CString GetFundixFolder(int variant);

// "<variant-1 folder>daten/000001/umsatz.dat", empty without a folder.
CString GetFundixUmsatzFile();
// "<folder>daten/fundix2.vdt" and "<folder>daten/fundix3.vdt", empty without a folder.
CString GetFundix2File();
CString GetFundix3File();
// The program file of a variant ("myfundix.exe", "fundix2.exe", "fundix3.exe") below its
// folder, empty without a folder.
CString GetFundixProgramFile(int variant);

// The install folder that the registry names for variant 1, 2 or 3 (empty when none).
CString GetFundixRegistryFolder(int variant);
// The program file's name of variant 1, 2 or 3 (empty for any other number).
CString GetFundixProgramName(int variant);

// After the banking choice changed: forgets the three folders and the detected variant, then
// looks the folders up again.
void ResetFundixFolders();
