// XEditCtrl: a single-line edit with a flat look. Invariants:
// 1. The non-client area is the four margins (3, 1, 5 and 1 dialog units); the frame painted
//    there is a rounded 1-pixel outline filled with the background: the focus colour while the
//    edit (or a window with its id) has the focus, the marked colour instead when its dialog
//    marks it, else the frame colour; the fill is the disabled background while disabled.
// 2. Colours come through the reflected colour request: dark text on the background while
//    enabled, grey text on the disabled background while disabled. The first request puts the
//    caret at the start without a selection.
// 3. A key-down of a key in the key map, with neither Ctrl nor Shift held, is posted to the
//    parent as WM_COMMAND with the mapped id and consumed; every other key reaches the edit.
// 4. The auto-complete list belongs to the edit: it is handed to the platform's completer when
//    set and deleted in WM_DESTROY. With the auto-delete flag (set from the start) the object
//    deletes itself after its window is gone.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/autocomplete.h"
#include "ui/xfont.h"

#include <map>
#include <memory>

class XEditCtrl : public CEdit {
public:
    XEditCtrl();
    ~XEditCtrl() override;

    // Sets the control font and applies the margins; true.
    bool UpdateFont();
    // Maps a virtual key to a command for the parent (rule 3).
    void MapKey(UINT virtualKey, UINT command) { m_keyMap[virtualKey] = command; }
    // Takes ownership of `list` (null removes the list) and offers its texts while typing.
    void SetAutoComplete(AutoComplete* list);
    AutoComplete* GetAutoComplete() const { return m_autoComplete.get(); }

    // The frame colour for the current focus and mark (rule 1).
    COLORREF CurrentFrameColor() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    RECT m_margins{};
    COLORREF m_frameColor = 0xD2D2D2;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_disabledBackColor = 0xF0F0F0;
    COLORREF m_focusFrameColor = 0xD77800;
    COLORREF m_markedFrameColor = 0x4535DC;
    CBrush* m_backBrush = nullptr;
    CBrush* m_disabledBackBrush = nullptr;
    int m_fontSize;
    BYTE m_autoDelete = 1;
    std::map<UINT, UINT> m_keyMap;
    BYTE m_firstColor = 1;
    CXFont m_font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

private:
    void PaintFrame();
    HBRUSH CtlColor(CDC* dc);

    std::unique_ptr<AutoComplete> m_autoComplete;
};
