// CUniSpracheWaehlenDlg: the choice of the user-interface language and the date format of this
// workstation. The dialog only offers the choices; the caller stores them. Invariants:
// 1. German (language 0) is always offered; another language only when its availability flag
//    is set. The language list's row therefore need not equal the language: the language is
//    read from the item data (language | language << 8, the flag image in the second byte).
// 2. Each date format shows today's date in that format, then the pattern in brackets; the
//    format is the row.
// 3. Cancel leaves the fields as the caller set them.
#pragma once

#include "core/date.h"
#include "core/translationtable.h"
#include "ui/newdialog.h"

class CUniSpracheWaehlenDlg : public CNewDialog {
public:
    explicit CUniSpracheWaehlenDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_available[kLanguageCount] = {1, 1, 1, 1, 1, 1, 1};
    int m_language = 0;
    int m_dateFormat = 0;

private:
    void FillLanguages();
    void FillDateFormats();
};

// The text of date-format row `format` for `today`: "05.03.2026 (dd.mm.yyyy)".
CString DateFormatChoiceText(int format, const CDate& today);
