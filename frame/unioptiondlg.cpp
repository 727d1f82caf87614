/*
 * Sets up an options page whose tile control is found by a text marker instead of a fixed id. The
 * base class's OnInitDialog runs first, because the lookup afterwards finds only a control that
 * already has its own C++ object.
 */
#include "frame/unioptiondlg.h"

#include "frame/newframe.h"
#include "resources/resource.h"
#include "ui/optionctrl.h"
#include "ui/theme.h"

IMPLEMENT_DYNAMIC(CUniOptionDlg, CMainChildDlg)

BEGIN_MESSAGE_MAP(CUniOptionDlg, CMainChildDlg)
ON_COMMAND(ID_LANGUAGE, OnLanguage)
END_MESSAGE_MAP()

namespace {

constexpr char kOptionMarker[] = "<optionctrl>";

} // namespace

CUniOptionDlg::CUniOptionDlg() : CMainChildDlg(IDD_UNIOPTION) {
    m_nMenuId = IDR_UNIOPTION_MENU;
    AddBarItem(ID_BACK, 0, 1);
}

BOOL CUniOptionDlg::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        char cls[16] = {};
        ::GetClassName(child->m_hWnd, cls, sizeof cls);
        CString text;
        child->GetWindowText(text);
        // The marker is 12 characters long, hence Left(12); case is ignored and the rest of the
        // text may be anything.
        if (CString(cls).CompareNoCase("Button") == 0 && text.Left(12).CompareNoCase(kOptionMarker) == 0) {
            m_nOptionCtrlId = child->GetDlgCtrlID();
            break;
        }
    }
    if (COptionCtrl* tiles = GetOptionCtrl()) {
        tiles->m_stripId = UINT(GetThemeValue(ThemeValue::OptionTiles));
        tiles->m_ownFont = 1;
    }
    return TRUE;
}

COptionCtrl* CUniOptionDlg::GetOptionCtrl() const {
    // FromHandlePermanent makes no temporary wrapper, so an unconverted button yields null.
    return dynamic_cast<COptionCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, m_nOptionCtrlId)));
}

void CUniOptionDlg::OnLanguage() {
    ChooseLanguageAndNotify(this);
}
