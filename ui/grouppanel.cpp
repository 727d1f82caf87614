/*
 * Works out the panel's height and the command behind a line. The height rests on cached line
 * measurements, which are refreshed only when a height is asked for after a change.
 */
#include "ui/grouppanel.h"

#include "platform/mfc/windowdcs.h"
#include "ui/xfont.h"

UINT GroupPanel::GetEntryCommand(int index) const {
    return index >= 0 && index < GetEntryCount() ? m_lines[size_t(index)].command : 0;
}

int GroupPanel::GetHeight() {
    if (!m_hWnd) return 0;
    if (m_collapsed) return 24;
    if (m_changed) MeasureLines();
    return m_totalHeight + 36;
}

void GroupPanel::MeasureLines() {
    if (!m_hWnd) return;
    CClientDC dc(this);
    CXFont font;
    font.CreateLangPointFont(m_fontSize, GetUiFontName(), &dc);
    CFont* old = dc.SelectObject(&font);
    m_charSize = dc.GetTextExtent("X");
    CRect client;
    GetClientRect(&client);
    m_lineHeights.clear();
    m_totalHeight = 0;
    for (const Line& line : m_lines) {
        CRect r(client.left + 35, client.top, client.right - 5, client.bottom);
        dc.DrawText(line.text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // Lines measuring 16 and 32 pixels count 22 and 38, so the total is 60 and GetHeight
        // answers 96.
        int height = r.Height() <= 16 ? 22 : r.Height() + 6;
        m_lineHeights.push_back(height);
        m_totalHeight += height;
    }
    dc.SelectObject(old);
    m_changed = 0;
}
