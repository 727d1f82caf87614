// GroupPanel: one collapsible panel of the scrolling group list: a window with lines of text,
// each line an entry that may carry a command. Invariants:
// 1. GetHeight is 0 without a window, 24 while collapsed, else the measured lines' total + 36.
// 2. The lines are measured again only while the panel is marked changed (the owner marks it
//    when it adds lines; a toggle, a move to another width); measuring clears the mark.
// 3. A line measuring 16 pixels or less counts 22, any other its height + 6; lines wrap in the
//    client width less 35 pixels on the left and 5 on the right.
#pragma once

#include "platform/mfc/afxwin.h"

#include <vector>

class GroupPanel : public CWnd {
public:
    struct Line {
        CString text;
        UINT command = 0;
    };

    int GetEntryCount() const { return int(m_lines.size()); }
    UINT GetEntryCommand(int index) const;
    int GetHeight();
    void MeasureLines();

    int m_collapsed = 0;
    int m_changed = 1;
    int m_fontSize = 90;
    SIZE m_charSize{0, 0};
    std::vector<Line> m_lines; // each an entry posting its command when clicked
    std::vector<int> m_lineHeights;
    int m_totalHeight = 0;
};
