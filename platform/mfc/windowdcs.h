// The DCs of a window: CPaintDC (BeginPaint/EndPaint around a WM_PAINT handler), CClientDC
// (GetDC/ReleaseDC) and CWindowDC (GetWindowDC/ReleaseDC). Each releases its DC in its
// destructor, the way the window layer hands it out, instead of deleting it.
#pragma once

#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"
#include "platform/win/winuser.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
