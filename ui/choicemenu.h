// CChoiceMenu: collects texts, values and images and shows them once as an owner-drawn popup;
// the chosen value comes back. Invariants:
// 1. The arrays run in parallel by position (the swatch colours by image index); images are
//    stored as index + 1, 0 for none.
// 2. The value 0xFFFFFE is a separator and can never be chosen; every other value v is the
//    command v + 1, so 0 is a valid choice.
// 3. Cancelling leaves the caller's value unchanged.
#pragma once

#include "core/mydwordarray.h"
#include "platform/mfc/afxwin.h"

constexpr DWORD kChoiceSeparator = 0xFFFFFE;

class CChoiceMenu {
public:
    CChoiceMenu() = default;

    // Appends the translated string `stringId` (or `text`); the new position.
    int AddItem(int stringId, int image, int value);
    int AddItem(const char* text, int image, int value);
    // Shows the choices at a screen point; `*value` names the current choice (the bold
    // default item) and receives the chosen one. `imageStrip` 0 keeps the command images,
    // 0xFFFF shows none. True when the user chose.
    bool Track(int* value, CWnd* owner, UINT flags, int imageStrip, int reserved, int x, int y);

    CStringArray m_texts;
    CMyDWordArray m_values;
    CUIntArray m_images;
    CMyDWordArray m_swatchColors;
};
