// CUniOptionDlg: the library's own options page (page id 100) for programs without one: a
// heading band and the option tiles, which the host program would fill. Invariants:
// 1. The option control is the first "Button" child whose text begins with "<optionctrl>";
//    it takes its pictures from theme value 13 and the user-interface face at its font sizes.
// 2. Command 53252 runs the language dialog like the frame's language command.
#pragma once

#include "frame/mainchilddlg.h"

class COptionCtrl;

class CUniOptionDlg : public CMainChildDlg {
    DECLARE_DYNAMIC(CUniOptionDlg)
public:
    CUniOptionDlg();
    BOOL OnInitDialog() override;
    // The converted option control; null when the template has none.
    COptionCtrl* GetOptionCtrl() const;

    int m_nOptionCtrlId = 49182;

protected:
    afx_msg void OnLanguage();
    DECLARE_MESSAGE_MAP()
};
