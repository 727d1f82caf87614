#include "frame/xcloudbar.h"

#include "platform/mfc/cdc.h"

IMPLEMENT_DYNAMIC(XCloudBar, CDialogBar)

BOOL XCloudBar::Create(CWnd* frame) {
    return CDialogBar::Create(frame, kCloudBarTemplate, CBRS_ALIGN_BOTTOM, kCloudBarId);
}

LRESULT XCloudBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        CRect client;
        GetClientRect(&client);
        CDC::FromHandle(HDC(wParam))->FillSolidRect(&client, kCloudBarOffline);
        return TRUE;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
