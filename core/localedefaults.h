// CLocaleDefaults: the first-run defaults taken from the user's locale: language, date format,
// currency, decimal sign, first-week rule, the two VAT rates and the time zone. Invariants:
// 1. SetDefaults gives the German values: language 0, date format 0, "EUR", ",", first week 2,
//    rates 700 and 1900, "Europe/Berlin".
// 2. ReadUserLocale fills the record from the locale; a locale id outside the table keeps the
//    defaults of every field the table would set. It is false, with the fields set so far
//    kept, when the short date pattern (at least 4 characters) or the language is missing.
#pragma once

#include "platform/mfc/afx.h"

class CLocaleDefaults {
public:
    CLocaleDefaults() { SetDefaults(); }
    void SetDefaults();
    bool ReadUserLocale();

    int m_nCountry;
    int m_nLanguage;
    int m_nDateFormat;
    CString m_strCurrency;
    CString m_strDecimal;
    int m_nFirstWeek;
    int m_nReducedVat;
    int m_nNormalVat;
    CString m_strTimeZone;

private:
    void ApplyLocaleId(unsigned lcid);
};
