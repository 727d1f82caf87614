// XComboBox: a drop-down list combo box whose rows and selection field share one height that
// follows the user-interface font. Invariants:
// 1. The height is computed once (text height at the font size + 4 pixels scaled for the
//    screen) unless the owner set it before; it applies to the field (index -1) and every row.
// 2. With the auto-delete flag the object deletes itself after its window.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/ccombobox.h"

class XComboBox : public CComboBox {
public:
    BOOL SetItemHeights();

    int m_autoDelete = 0;
    int m_fontSize = 90;
    int m_itemHeight = 0; // 0 = not yet computed

protected:
    void PostNcDestroy() override;
};
