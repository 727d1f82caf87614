/*
 * Puts a skin back to white backgrounds, dark text, button conversion on and the other switches
 * off; the constructor uses it for the initial values.
 */
#include "ui/dialogskin.h"

#include "core/stringarrayhelpers.h"

void CDialogSkin::Reset() {
    DeletePtrArrayElements(m_groups);
    m_insideBack = m_outsideBack = m_headingBack = 0xFFFFFF;
    m_insideText = m_outsideText = m_headingText = 0x141414;
    m_grey = 0xA0A0A0;
    m_convertButtons = 1;
    m_ownerDrawLists = 0;
    m_ownerDrawCombos = 0;
    m_embedded = 0;
    m_framedLayout = 0;
    m_listIdOut = nullptr;
    m_font = nullptr;
    m_charWidth = m_charHeight = 0;
}
