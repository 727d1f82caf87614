// CBitmapCombo: an owner-drawn combo box whose items carry an image index (the low byte of the
// item data) and a little markup in their text. Invariants:
// 1. Item texts: "<n>" and "<gray>" are removed wherever they occur; "<tab>", "<b>" and
//    "<line>" count only at the start, in this order. A "<line>" item is a separator and never
//    shows text.
// 2. The text indent depends only on whether an image list is loaded, not on whether the
//    item's image exists, so rows line up.
// 3. A letter key selects the next item whose text begins with that letter, searching after
//    the selection to the end and then from the top up to (not including) the selection; with
//    nothing selected the search starts at the second item and does not wrap.
// 4. With the auto-delete flag the object deletes itself after its window.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/ccombobox.h"
#include "ui/newimagelist.h"

class CBitmapCombo : public CComboBox {
public:
    CBitmapCombo();

    // Image and row sizes from the font, the image list from `bitmapId`, and the selection
    // field's height.
    void SetItemHeight(UINT bitmapId);
    using CComboBox::SetItemHeight;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The letter search of rule 3; the item selected, -1 when none matched.
    int SelectByLetter(char letter);

    CNewImageList m_imageList;
    int m_autoDelete = 0;
    int m_imageSize;
    int m_itemHeight;
    int m_pointSize = 90;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};
