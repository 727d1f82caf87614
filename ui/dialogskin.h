// CDialogSkin: what a dialog, bar, sheet or page hands to the control converter: its group
// rectangles, its colour pairs, its conversion switches, its font and its base units.
// Invariants:
// 1. Reset empties the rectangle list and sets every other field to its default.
// 2. The rectangles are in the host's client coordinates; an empty list means "no groups":
//    every control then counts as inside.
// 3. The skin does not own the font or the list-id target; both must outlive the converter call.
#pragma once

#include "core/rectlist.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/types.h"

class CDialogSkin {
public:
    CDialogSkin() { Reset(); }
    CDialogSkin(const CDialogSkin&) = delete;
    CDialogSkin& operator=(const CDialogSkin&) = delete;

    void Reset();

    CRectList m_groups;
    COLORREF m_insideBack, m_insideText;
    COLORREF m_outsideBack, m_outsideText;
    COLORREF m_headingBack, m_headingText;
    COLORREF m_grey;
    int m_convertButtons;
    int m_ownerDrawLists;
    int m_ownerDrawCombos;
    int m_embedded;
    int m_framedLayout; // the host's layout-frame style; the converter does not read it
    int* m_listIdOut;
    const LOGFONT* m_font;
    int m_charWidth, m_charHeight;
};
