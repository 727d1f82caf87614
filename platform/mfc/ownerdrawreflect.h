// The owner-draw messages a parent reflects back to the control they are about, handed to the
// control's virtual owner-draw slots (DrawItem, MeasureItem, CompareItem, DeleteItem).
//
//  1. A message is taken only when the control has the slot for it; a control without
//     MeasureItem, say, leaves WM_MEASUREITEM to its base class.
//  2. WM_COMPAREITEM answers the slot's comparison; the other three answer TRUE.
//  3. A message not taken returns FALSE and leaves *pResult alone.
#pragma once

#include "platform/win/types.h"

template <class Control>
BOOL AfxReflectOwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* pResult) {
    auto answer = [pResult](LRESULT result) {
        if (pResult) *pResult = result;
        return TRUE;
    };
    if constexpr (requires { control.DrawItem(LPDRAWITEMSTRUCT{}); })
        if (message == WM_DRAWITEM)
            return control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)), answer(TRUE);
    if constexpr (requires { control.MeasureItem(LPMEASUREITEMSTRUCT{}); })
        if (message == WM_MEASUREITEM)
            return control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)), answer(TRUE);
    if constexpr (requires { control.CompareItem(LPCOMPAREITEMSTRUCT{}); })
        if (message == WM_COMPAREITEM)
            return answer(control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)));
    if constexpr (requires { control.DeleteItem(LPDELETEITEMSTRUCT{}); })
        if (message == WM_DELETEITEM)
            return control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)), answer(TRUE);
    return FALSE;
}
