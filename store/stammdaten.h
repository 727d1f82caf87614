// CStammdaten: the program's settings over "data.ini" with typed accessors for the keys of the
// invoice data model and the pages. Invariants:
// 1. It holds no values: every accessor reads or writes the file (through CUniStammdaten),
//    except the locale defaults of "Waehrung" and "Komma", taken once per process.
// 2. Integer keys read with atoi; a missing or empty key gives the accessor's default.
#pragma once

#include "core/datetime.h"
#include "core/unistammdaten.h"

class CStammdaten : public CUniStammdaten {
public:
    explicit CStammdaten(const char* iniPath = "") : CUniStammdaten(iniPath) {}

    CString GetWaehrung();
    CString GetKomma();
    int GetMwst(int index);
    CString GetListDef(int list);
    BOOL SetListDef(int list, const char* layout);
    int GetListSort(int list, int defaultValue);
    BOOL SetListSort(int list, int column);
    void GetDruckenRand(int& a, int& b, int& c, int& d);
    BOOL SetDruckenRand(int a, int b, int c, int d);
    BOOL SetMsgId(const char* marker);
    int GetProgramManuell(int version);
    BOOL SetProgramManuell(int version, int value);
    CString GetProgramPath(int version);
    BOOL SetProgramPath(int version, const char* path);
    void GetRulesChanged(CDateTime& value);
    int GetStatNetto();
    int GetXRechnungGroup();
    BOOL SetXRechnungGroup(int group);
    // The banking product's variant: 0 detect, 1, 2 or 3.
    int GetUseFundixVersion();
    // The mail account as its JSON text ("imapaccount"; empty when none is set).
    CString GetImapAccount();
    BOOL SetImapAccount(const char* json);
    // The e-invoice service's host address ("XRechnungService", e.g. "https://host"; empty
    // when none is set: the program ships without one).
    CString GetXRechnungService();

    // The start-up and exit keys: the page shown after start ("ChildID", default 1), the
    // take-over hint switch ("Uebernahme2", default 0), the stored form of the start password
    // ("Eingabe", empty = none) and the list font size in points ("ListFontSize", this
    // computer's section, default 10).
    int GetChildID();
    BOOL SetChildID(int page);
    int GetUebernahme2();
    CString GetPassword() { return GetAccessPassword(); }
    int GetListFontSize();
    BOOL SetListFontSize(int points);

    // The keys of the basic settings: the double-click action (0 show, 1 edit), the VAT slot of
    // new invoices (0..2, or 3 for several rates; any other stored value reads as 2), the mail
    // limit per fetch, the fetch-on-refresh flag, the due-colour flag and the days before due.
    int GetDblclkRechnung();
    int GetDefaultMwstIndex();
    int GetMaxMails();
    int GetMapiAbrufen();
    int GetFarbig();
    int GetVorFaelligTage();
    // The invoice dialog's defaults: days to the due date ("DefaultFrist", 14), the discount
    // rate in hundredths ("DefaultSkonto", 200) and its days ("DefaultSkontoDays", 7).
    int GetDefaultFrist();
    int GetDefaultSkonto();
    int GetDefaultSkontoDays();
    // The company chooser's sort column ("FirmaWaehlenSort", 0).
    int GetFirmaWaehlenSort();
    BOOL SetFirmaWaehlenSort(int column);

    // Forgets the locale defaults taken so far (tests change the locale).
    static void ResetLocaleDefaultsForTest();

private:
    int GetGlobalIntOr(const char* key, int defaultValue);
};
