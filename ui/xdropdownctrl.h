// XDropDownCtrl: a selector that looks like a drop-down list box but is a subclassed dialog
// push button. It shows the selected item's text and a chevron; a click, Enter or Down opens a
// choice menu (up to 20 items) or, for longer lists, the pick-list dialog. Invariants:
// 1. The selection is an item index or -1; CB_GETCURSEL returns it and CB_SETCURSEL sets it
//    unchecked (an index beyond the items shows an empty text and reads back unchanged).
// 2. A choice sets the selection to the chosen item and posts WM_COMMAND(id, 0) to the parent
//    exactly once; cancelling keeps the selection and posts nothing.
// 3. The chevron zone is recomputed at every paint and is what the hot state tests against;
//    the hot state changes only on WM_MOUSEMOVE (the mouse hook posts one when the pointer
//    leaves).
// 4. Enter and Down are taken in PreTranslateMessage, so the dialog never sees them.
// 5. The pick list gets a copy of the items with the "add" value 400 turned into its own -1
//    and answers an item index; OK without a chosen row keeps the selection like a cancel.
// 6. With the auto-delete flag (set by default) the object deletes itself after its window.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/hookbutton.h"
#include "ui/xdropdownarray.h"
#include "ui/xfont.h"

constexpr int kDropDownMenuLimit = 20;
constexpr int kDropDownImageStrip = 65520;

class XDropDownCtrl : public HookButton {
public:
    XDropDownCtrl();

    // Subclasses the dialog button, registers it with the mouse hook and gives it its font;
    // false when subclassing fails.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Inserts an item with `text` and the value 400 (the entry that adds a group); the
    // position, or -1 when it can't be inserted. The last two arguments are not used.
    int AddItem(int position, const char* text, int unused1 = 0, int unused2 = 0);
    // Opens the menu or the pick list; the new selection, -1 when nothing was chosen.
    int OpenSelection();
    int GetCurSel() const { return m_selection; }
    void SetCurSel(int index);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    XDropDownArray m_items;
    BYTE m_autoDelete = 1;
    int m_pointSize;
    COLORREF m_frameColor = 0xD2D2D2;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_disabledBackColor = 0xF0F0F0;
    COLORREF m_accentColor = 0xD77800;
    int m_innerMargin = 0;
    CXFont m_font;
    CRect m_chevronZone;
    int m_selection = -1;
    int m_imageStrip = kDropDownImageStrip;
    BYTE m_hot = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    // The pick list for long lists, the current item preselected; the chosen index or -1.
    virtual int OpenSelectDialog();

private:
    int OpenMenu();
    void ChooseAndNotify();
    void Repaint();
};
