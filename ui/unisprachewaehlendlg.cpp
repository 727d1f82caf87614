/*
 * Fills one combo box with languages and one with date formats, and exchanges the choices with
 * m_language and m_dateFormat. The rows are added before UpdateData(FALSE), because the exchange
 * can only select a row that exists. A language is identified by its item data and a date format
 * by its row, so the format rows must keep the order of their string resources.
 */
#include "ui/unisprachewaehlendlg.h"

#include "core/date.h"
#include "resources/resource.h"
#include "ui/bitmapcombo.h"
#include "ui/ddxhelpers.h"
#include "ui/theme.h"

namespace {

constexpr int kDateFormatCount = 6;

CComboBox* ComboOf(CWnd* dialog, int id) {
    CWnd* wnd = dialog->GetDlgItem(id);
    return wnd ? static_cast<CComboBox*>(wnd) : nullptr;
}

// Returns null when no CBitmapCombo is attached to the control; the callers then skip the bitmap
// settings and still fill the plain combo box.
CBitmapCombo* BitmapComboOf(CWnd* dialog, int id) {
    CWnd* wnd = dialog->GetDlgItem(id);
    return wnd ? dynamic_cast<CBitmapCombo*>(CWnd::FromHandlePermanent(wnd->m_hWnd)) : nullptr;
}

void AddRow(CComboBox* combo, const CString& text, DWORD data) {
    const int row = combo->AddString(text);
    // AddString reports failure as a negative value, and -1 would address the selection field in
    // the height call below.
    if (row < 0) return;
    combo->SetItemData(row, data);
    // Index -1 means the selection field, so the new row takes over the field's height.
    combo->SetItemHeight(row, UINT(combo->GetItemHeight(-1)));
}

} // namespace

CString DateFormatChoiceText(int format, const CDate& today) {
    CString pattern;
    pattern.LoadString(UINT(IDS_DATUMSFORMAT_ERSTES + format));
    CString day, month, year;
    day.Format("%02d", today.GetDay());
    month.Format("%02d", today.GetMonth());
    year.Format("%04d", today.GetYear());
    CString text = pattern;
    // With "dd.mm.yyyy" and 5 March 2026 the text becomes "dd.mm.2026", then "05.mm.2026", then
    // "05.03.2026". The inserted digits can't match a later placeholder, and pattern itself stays
    // unchanged for the brackets.
    text.Replace("yyyy", year);
    text.Replace("dd", day);
    text.Replace("mm", month);
    return text + " (" + pattern + ")";
}

CUniSpracheWaehlenDlg::CUniSpracheWaehlenDlg(CWnd* parent) : CNewDialog(IDD_SPRACHE_WAEHLEN, parent) {
    m_crFrameBack = 0xFFFFFF;
}

BOOL CUniSpracheWaehlenDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (IsMetroLook()) {
        for (int id : {IDC_SPRACHE_TEXT, IDC_DATUMSFORMAT_TEXT}) {
            CWnd* heading = GetDlgItem(id);
            if (!heading) continue;
            CString text;
            heading->GetWindowText(text);
            text.Replace("<big>", "<h1>");
            text.Replace("</big>", "</h1>");
            heading->SetWindowText(text);
        }
    }
    FillLanguages();
    FillDateFormats();
    UpdateData(FALSE);
    return TRUE;
}

void CUniSpracheWaehlenDlg::FillLanguages() {
    CComboBox* combo = ComboOf(this, IDC_SPRACHE);
    if (!combo) return;
    combo->ResetContent();
    if (CBitmapCombo* flags = BitmapComboOf(this, IDC_SPRACHE)) flags->SetItemHeight(UINT(IDB_FLAGGEN));
    for (int i = 0; i < kLanguageCount; ++i) {
        if (i != 0 && !m_available[i]) continue;
        // Each language is named in its own words, so the name is never translated.
        CString name;
        name.LoadString(UINT(IDS_SPRACHE_DEUTSCH + i));
        // Language 2 gets 2 | 2 << 8 = 514. If language 1 is not available, it stands in row 1, so
        // the row number would name the wrong language.
        AddRow(combo, name, DWORD(i | i << 8));
    }
}

void CUniSpracheWaehlenDlg::FillDateFormats() {
    CComboBox* combo = ComboOf(this, IDC_DATUMSFORMAT);
    if (!combo) return;
    combo->ResetContent();
    if (CBitmapCombo* formats = BitmapComboOf(this, IDC_DATUMSFORMAT)) formats->m_imageList.DeleteImageList();
    CDate today;
    today.SetToday();
    // The rows all carry the same data 255, so only the row index tells the formats apart.
    for (int g = 0; g < kDateFormatCount; ++g) AddRow(combo, DateFormatChoiceText(g, today), 255);
}

void CUniSpracheWaehlenDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    // The helper works on an unsigned value, so the language passes through a local and is copied
    // back after an exchange in either direction.
    unsigned int language = unsigned(m_language);
    DDX_ComboOrDropDown(pDX, IDC_SPRACHE, language);
    m_language = int(language);
    DDX_CBIndex(pDX, IDC_DATUMSFORMAT, m_dateFormat);
}
