// CMyToolbar: the classic page toolbar (theme switch 6 at 0 or below): flat buttons with an
// icon and a text, drop-down menus for some of them and translated tooltips. This program
// selects the metro bar, so the page host never makes one; the bar paints its own buttons.
// Invariants:
// 1. Buttons follow the page's command array; a 0 entry is a separator 8 pixels wide. Images
//    are counted over the commands only.
// 2. A button is at least 50 pixels wide and at most (display width - 8 x separators - 8) /
//    commands, that limit kept within 50..100 (50 when the display width is unknown).
// 3. A button's text is the part of its command's string after the first line break when that
//    break is neither first nor last; a missing string gives "NO TEXT". A tooltip is the part
//    before the break, at most 78 characters.
// 4. Drop-down menus are looked up by command, first entry first; a menu id of 0 shows a
//    message and opens nothing.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/ccontrolbar.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/collections.h"

class CMyToolbar : public CControlBar {
public:
    static int MaxButtonWidth(int displayWidth, int commands, int separators);
    static CString ButtonText(UINT command);
    static CString TooltipText(UINT command);

    // Makes the bar on `parent` with one button per command (0 = separator) and the images of
    // the page's bitmap (22 x 20, key 0xFF00FF) or, without one, of the command-image strip.
    bool CreateToolbar(CWnd* parent, const CUIntArray& commands, UINT bitmapId);
    void SetDropDownMenu(UINT command, UINT menu);
    // Shows the drop-down menu of a button below it, the owner receiving the command.
    bool ShowDropDownMenu(UINT command, CWnd* owner);
    // The button of a command in client coordinates; empty when there is none.
    CRect GetButtonRect(UINT command) const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CUIntArray m_dropCommands;
    CUIntArray m_dropMenus;
    CImageList m_images;
    CString m_lastTooltip;
    CUIntArray m_commands;
    CStringArray m_texts;
    int m_buttonWidth = 50;
    int m_buttonHeight = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildImages(UINT bitmapId, int commands);
    void Paint(CDC* dc, const RECT& client);
};
