// CCutTextTips: the whole text of a list cell that its column cuts short, shown in a tip while
// the mouse rests on the cell. Invariants:
// 1. One tool at a time: the cell of the watched column in the row under the mouse, and only
//    when the list says that cell's text is cut; its id is the row + 1, so moving to another
//    row starts the tip's delay again.
// 2. The tip learns of the mouse from the list (Relay); a move off the rows, a scroll or a
//    change of the rows leaves no tool behind at the next move.
#pragma once

#include "platform/mfc/ctooltipctrl.h"

class CNewListCtrl2;

class CCutTextTips {
public:
    CCutTextTips(CNewListCtrl2* list, int column);

    // Passes one of the list's mouse messages on (after updating the tool for a move).
    void Relay(UINT message, WPARAM wParam, LPARAM lParam);
    // The text the tip shows now; empty when there is no tool.
    const CString& GetToolText() const { return m_text; }

private:
    void UpdateTool(POINT point);

    CNewListCtrl2* m_list;
    int m_column;
    int m_toolRow = -1;
    CString m_text;
    CToolTipCtrl m_tip;
};
