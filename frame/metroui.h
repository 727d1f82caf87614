// CMetroUI: the update object of one metro bar item: the class library's idle update sets the
// item's enabled, checked and text state through it.
#pragma once

#include "platform/mfc/cmdtarget.h"

class CMetroBarCtrl;

class CMetroUI : public CCmdUI {
public:
    explicit CMetroUI(CMetroBarCtrl* row) : m_row(row) {}

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;

private:
    CMetroBarCtrl* m_row;
};
