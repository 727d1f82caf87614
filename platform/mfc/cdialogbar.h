// CDialogBar: a control bar made from a dialog template (a modeless child dialog docked to an
// edge of its frame).
//
// 1. Create makes the dialog from the template as a child of the frame, gives it the bar's id
//    and joins the frame's bars; its size at creation is the size it asks for.
// 2. Commands of its controls go to the frame (the owner), as the frame's other bars do.
#pragma once

#include "platform/mfc/ccontrolbar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;

    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSize m_sizeDefault;
};
