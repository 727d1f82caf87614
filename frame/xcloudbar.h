// XCloudBar: the cloud banner, a strip at the bottom of the main window that tells the user the
// program works offline. This program never switches the cloud client on, so the frame only
// makes the banner, keeps it hidden and lets it go with its window. Invariants:
// 1. The banner is a bottom-aligned dialog bar from template 24716 with control-bar id 24716.
// 2. It paints its whole area in the offline colour and never erases to the system colour.
#pragma once

#include "platform/mfc/afxwin.h"

constexpr UINT kCloudBarTemplate = 24716;
constexpr UINT kCloudBarId = 24716;
constexpr COLORREF kCloudBarOffline = 0x4646C8;

class XCloudBar : public CDialogBar {
    DECLARE_DYNAMIC(XCloudBar)
public:
    XCloudBar() = default;

    // Creates the banner at the bottom of `frame`; the caller decides whether it is shown.
    BOOL Create(CWnd* frame);
    using CDialogBar::Create;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
