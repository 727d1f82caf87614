// CNewHelpCtrl: the help line at a dialog's edge: a short markup text with a help icon, a thin
// separator line and clickable links; collapsed it is a strip showing only the icon.
// Invariants:
// 1. The links are rebuilt at every paint; entry 0 is always the icon. A hit test between
//    paints uses the last layout.
// 2. Markup never fails: a tag outside the table, or one broken by a space or the end of the
//    text, is drawn literally as a word.
// 3. A press outside every link is swallowed (no BN_CLICKED) once a layout has links; a press
//    on a link, or before the first layout, goes on to the button.
// 4. A link that wraps has its right edge left of its left edge; it is hit line by line in
//    strips of the last layout's line height.
// 5. The icon list is made at the first paint and destroyed with the window; a missing icon
//    bitmap leaves it empty and the panel draws without icons.
#pragma once

#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"

constexpr UINT kHelpIconBitmap = 24660;

class CNewHelpCtrl : public CButton {
    DECLARE_DYNAMIC(CNewHelpCtrl)
public:
    // Token kinds: the index in the tag table, 0 for a word.
    enum Tag {
        kWord,
        kBold,
        kBoldEnd,
        kUnderline,
        kUnderlineEnd,
        kLink,
        kLinkEnd,
        kBig,
        kBigEnd,
        kBreak,
        kRule,
        kBlue,
        kBlueEnd,
        kRed,
        kRedEnd,
        kHeading,
        kHeadingEnd,
        kTagCount
    };

    CNewHelpCtrl();

    // Takes the next token off `rest`; 0 when `rest` is empty.
    static int NextMarkupToken(CString& token, CString& rest, int& kind);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);
    // Lays the window text out in `rect` and draws it; the height it takes.
    int DrawMarkupText(CDC* dc, const RECT& rect);
    int HitTestLink(int x, int y) const;

    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_textColor = 0x323232;
    COLORREF m_blue = 0x993300;
    COLORREF m_disabledLinkColor = 0xC0C0C0;
    COLORREF m_linkColor = 0x993300;
    COLORREF m_lineColor;
    int m_clickedLink = -1;
    CRectList m_links;
    int m_lineHeight = 10;
    HCURSOR m_cursor;
    CImageList m_icons;
    int m_selfDelete = 0;
    int m_collapsed = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Layout;
    void MakeIcons(CDC* dc, int size);
    void ClearLinks();
    void ApplyTag(Layout& l, int kind);
    void DrawWord(Layout& l, const CString& word);
};
