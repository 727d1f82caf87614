// CAutoComboBox: an editable combo box that completes what the user types with the first list
// entry that matches. Invariants:
// 1. Completion runs only when the edit text grew since the last update (the stored length is
//    -1 before the first one); after a deletion the text is left as the user made it.
// 2. An entry equal to the text (without regard to case) wins over a longer entry that begins
//    with it; the completed tail stays selected so that typing on replaces it.
// 3. The edit field is prepared once, on its first colour request: automatic horizontal
//    scrolling and a limit of 2000 characters.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/ccombobox.h"

constexpr int kAutoComboTextLimit = 2000;

class CAutoComboBox : public CComboBox {
public:
    void OnEditUpdate();

    int m_lastLength = -1;
    int m_editPrepared = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    bool m_completing = false;
};
