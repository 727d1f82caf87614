// CDarkWnd: the dimming overlay laid over the main window while a dialog is open. Invariants:
// 1. The overlay always covers the main window's window rectangle, whoever owns it.
// 2. It is layered with the colour key 0x000000 and alpha 160: it fills itself with 0x020202
//    (the darkest colour that is not the key), so the whole area is dimmed except the cut-outs,
//    which are filled with the key and stay fully see-through.
// 3. WS_EX_TRANSPARENT lets the mouse through: the dialog's modality, not the overlay, keeps
//    the user from the main window.
// 4. Create answers 1 even when no window could be made, so that the stack of overlays stays
//    balanced with the dialogs that push and pop them.
#pragma once

#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"

class CDarkWnd : public CWnd {
    DECLARE_DYNCREATE(CDarkWnd)
public:
    static constexpr BYTE kAlpha = 160;
    static constexpr COLORREF kFillColor = 0x020202;
    static constexpr DWORD kExStyle = 0x000800A0; // WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT

    CDarkWnd() = default;
    ~CDarkWnd() override;

    // Makes the overlay's window, owned by `owner` (the main window when null).
    int Create(CWnd* owner);

    // Screen rectangles left undimmed; owned.
    CRectList m_cutOuts;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
