// CSearchEdit: an edit that turns Enter into a command for its parent. Invariants:
// 1. Each WM_KEYDOWN of Enter aimed at this edit posts WM_COMMAND(command id, 0) to the parent
//    once, and the key still goes on to the ordinary processing.
// 2. A font the owner creates in m_font lives and dies with the control object.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cedit.h"
#include "platform/mfc/gdiobjects.h"

class CSearchEdit : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_commandId = 0;
    CFont m_font;
};
