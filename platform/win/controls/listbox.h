// The list part shared by the "ListBox" class and the combo box's drop-down list ("ComboLBox"):
// one window procedure paints and handles the rows of both. Private to this folder.
#pragma once

#include "platform/win/winuser.h"

namespace platform::win::controls {

// The class of a combo box's drop-down list; its windows carry LBS_COMBOBOX and belong to the
// combo box given as the creation parameter.
inline constexpr const char* kComboListClass = "ComboLBox";

// What a drop-down list tells its combo box (combobox.cpp).
enum class ComboListEvent {
    Pick,   // the user chose `index` (mouse release on a row, Enter)
    Cancel, // Escape, or a click outside the list
    Moved,  // the keys moved the list's selection to `index`; the list stays as it is
};
void OnComboListEvent(HWND combo, ComboListEvent event, int index);

// The drop-down list follows the mouse without capturing the combo box's focus: while it is
// open it tracks the hovered row; `open` switches that tracking on and off.
void SetComboListOpen(HWND list, bool open);

} // namespace platform::win::controls
