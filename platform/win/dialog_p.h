// The dialog manager's own view of a dialog window, shared by dialog.cpp (templates, DefDlgProc,
// modal runs), dialognav.cpp (keyboard navigation, default push button, item helpers) and
// dialogunits.cpp (dialog units). Only code inside platform/win includes this header.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"

// Button styles and messages the dialog manager speaks to push buttons and edits with (the
// controls themselves define them too; the values are Win32's).
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#endif
#ifndef BS_DEFPUSHBUTTON
#define BS_DEFPUSHBUTTON 0x00000001L
#endif
#ifndef BS_AUTORADIOBUTTON
#define BS_AUTORADIOBUTTON 0x00000009L
#endif
#ifndef BS_TYPEMASK
#define BS_TYPEMASK 0x0000000FL
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif

namespace platform::win {

struct DialogState {
    HFONT font = nullptr;      // the font WM_GETFONT answers (template font or WM_SETFONT's)
    HFONT ownFont = nullptr;   // the template's font, made for this dialog and deleted with it
    SIZE units{8, 16};         // base units in pixels: average character width and height
    int defId = 0;             // the default push button's id (DM_SETDEFID); 0 = none
    HWND savedFocus = nullptr; // the control that had the focus when the dialog lost it
    bool ended = false;        // EndDialog was called
    INT_PTR result = 0;        // EndDialog's result
    HWND disabledOwner = nullptr;
};

// The state of a dialog window (made on its WM_NCCREATE); null for other windows.
DialogState* DialogStateOf(HWND dialog);

// Disabling `window` takes the focus from a control inside it: every dialog from that control
// up to `window` keeps it first, so the focus comes back to it when the dialog is active again.
void KeepFocusBeforeDisabling(HWND window);

// Dialog units (dialogunits.cpp): the base units of a font and the one conversion of a
// rectangle in dialog units to pixels.
SIZE DialogBaseUnitsOf(HFONT font);
RECT DialogUnitsToPixels(int x, int y, int cx, int cy, SIZE units);

// Navigation (dialognav.cpp).
// Moves the focus to a control as the dialog manager does (an edit gets its text selected).
void DialogSetFocus(HWND dialog, HWND control);
// The dialog whose default push button follows the focus in `hwnd`: its outermost dialog.
HWND OwningDialog(HWND hwnd);
// Gives the default-button look to the push button with the focus, or to the dialog's default
// button when the focus is elsewhere; every other push button loses it.
void UpdateDefPushButton(HWND dialog, HWND focus);
// DM_SETDEFID.
void SetDefaultId(HWND dialog, DialogState* state, int id);
LRESULT DialogCode(HWND control, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace platform::win
