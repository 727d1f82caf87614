/*
 * Gives a combo box's field and rows one common height.
 */
#include "ui/xcombobox.h"

#include "core/filehelpers.h"
#include "ui/xfont.h"

BOOL XComboBox::SetItemHeights() {
    // A height other than 0 is kept, so a later change of m_fontSize has no effect until
    // m_itemHeight is 0 again.
    if (m_itemHeight == 0) {
        TEXTMETRIC tm{};
        GetUiFontMetrics(&tm, m_fontSize);
        m_itemHeight = tm.tmHeight + ScaleForDpi(4).cx;
    }
    SetItemHeight(-1, UINT(m_itemHeight));
    const int count = GetCount();
    for (int i = 0; i < count; ++i) SetItemHeight(i, UINT(m_itemHeight));
    return TRUE;
}

void XComboBox::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
