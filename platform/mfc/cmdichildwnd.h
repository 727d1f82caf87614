// CMDIChildWnd: a child frame inside the MDI client of a CMDIFrameWnd.
//
// 1. Create makes the window as a child of the frame's MDI client; with WS_MAXIMIZE it fills
//    the client area and follows it when the frame is resized.
// 2. While its window exists it is the frame's active child; the frame routes commands to it
//    first.
// 3. Like every frame it deletes itself after its window is gone.
#pragma once

#include "platform/mfc/cmdiframewnd.h"

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    ~CMDIChildWnd() override;

    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CMDIFrameWnd* pParentWnd);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Forget();
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
