// What the child frame needs of the bars around a page, so that the page host does not depend
// on how the bars are drawn. Invariants:
// 1. The command bar (the metro bar at the top of the main window) shows the items of the
//    current page: SetItems replaces the row, SetItemData names a command's drop-down menu.
// 2. The side bar keeps one task menu; SetTaskMenu switches it, UpdateTaskStates runs the
//    idle update of its task groups against the frame.
#pragma once

#include "platform/mfc/afxwin.h"
#include "ui/theme.h"

class CFrameWnd;

// The command bar at the top of the main window belongs to the metro styles (theme switch 6
// at 1 or 2); the classic style has none.
inline bool CaptionBarStyle() {
    return IsMetroLook();
}

class IPageCommandBar {
public:
    virtual ~IPageCommandBar() = default;
    // The bar's window (shown or hidden by the host), or null before it exists.
    virtual CWnd* GetBarWindow() = 0;
    virtual void SetItems(const CUIntArray& commands, const CUIntArray& styles,
                          const CUIntArray& iconOnly) = 0;
    virtual void SetItemData(UINT command, UINT menuId) = 0;
    // Opens the drop-down menu of an item; its commands go to `target`.
    virtual BOOL ShowItemMenu(UINT command, CWnd* target) = 0;
};

class IPageSideBar {
public:
    virtual ~IPageSideBar() = default;
    virtual CWnd* GetBarWindow() = 0;
    virtual UINT GetTaskMenu() const = 0;
    virtual void SetTaskMenu(UINT menuId, COLORREF color) = 0;
    // The idle update of the task groups; `target` is the side bar's parent frame.
    virtual void UpdateTaskStates(CFrameWnd* target) = 0;
    // Rebuilds the bar's texts after a language change.
    virtual void Refresh() = 0;
    // The text of the bar's search field.
    virtual CString GetSearchText() { return CString(); }
    // The manual's contents list (shown for the manual page, the task groups otherwise).
    virtual bool IsContentsListShown() { return false; }
    virtual void ShowContentsList(bool /*show*/) {}
};
