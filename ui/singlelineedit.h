// SingleLineEdit: keeps the text of a single-line edit vertically centred when the control is
// taller than one text line. Invariants:
// 1. The client area is exactly one text line high (the height of "Ky" in the control's font)
//    and centred in the space the frame leaves; the frame itself is the edit's own.
// 2. The result depends only on the proposed window rectangle and the font, never on the
//    client area computed before, so repeated frame calculations give the same client area.
// 3. While the window is being created (client height 0) the default calculation applies;
//    a control lower than its text keeps the default client area.
// 4. With the self-delete flag the object deletes itself once its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"

class SingleLineEdit : public CEdit {
public:
    SingleLineEdit() = default;

    // The height of one text line in the control's font.
    int MeasureTextHeight();

    BYTE m_selfDelete = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
};
