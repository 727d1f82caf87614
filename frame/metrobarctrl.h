// CMetroBarCtrl: one owner-drawn row of the metro command bar: command items with icon, text,
// hover, pressed and checked looks, drop-down menus and tooltips. Invariants:
// 1. Colours derive from one background colour (DeriveColors); a background whose luma is
//    above 220 counts as light. The icon strip is the light one only for light backgrounds.
// 2. Look-ups by a command that no item has act on a spare item and change nothing visible.
// 3. Hot and pressed are -1 or an enabled command item: separators and disabled items are
//    never hot, never pressed and post nothing.
// 4. A press and a release on the same item post its command once (to the command target, or
//    the row's frame); a release elsewhere posts nothing. A drop-down item opens its menu on
//    the press and posts nothing on the release; the press that closes an open menu does not
//    open it again (the menu's loop takes it, also on the menu's own item).
// 5. The row paints through one memory bitmap per paint and never erases its background.
// 6. The minimum text height of the bar height is measured once per process.
// 7. An icon list (normal, hover, disabled) is built when a paint first draws an icon in its look
//    after the strip or the colours were set: a bar that is never shown builds none, and the
//    hover list waits for the first hovered, pressed or checked item.
// 8. Enabling or checking an item to the state it has changes nothing and paints nothing; a
//    changed state is painted with the row's next paint (hover and press paint at once).
// 9. The row holds the mouse capture while an item is hot or pressed. Losing it to another
//    window (a modal dialog disables the frame, which takes the capture from the row) ends the
//    hover and the press; the next move over an item takes the capture again.
// 10. A press on an item with a menu belongs to the menu: the row takes neither the capture
//    nor the button's press for it, so once the menu has closed (by a key, a click beside it,
//    on another item or on its own item, or a choice) the next click goes where the mouse is.
#pragma once

#include "frame/metroitem.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/ctooltipctrl.h"
#include "ui/newimagelist.h"

#include <functional>

class CFrameWnd;
class CCmdTarget;

#ifndef TBN_DROPDOWN
// A toolbar button and the notification of a press on its drop-down part, as the frame reads
// it from the items row.
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
struct NMTOOLBAR {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
};
#define TBN_DROPDOWN (0U - 710U)
#endif

constexpr UINT kMetroItemsRowId = 49353;
constexpr UINT kMetroWindowButtonsRowId = 49354;
constexpr UINT kMetroArrowBitmap = 24675;

// The colours of a row for one background colour.
struct MetroColors {
    COLORREF hover, back, text, disabledText, separator, boxFrame;
    UINT strip; // the command-image strip: light or dark backgrounds
};

class CMetroBarCtrl : public CButton {
public:
    CMetroBarCtrl();
    ~CMetroBarCtrl() override;

    static MetroColors DeriveColors(COLORREF background);

    BOOL Attach(UINT id, CWnd* parent);
    void SetItems(const CUIntArray& commands, const CUIntArray& styles, const CUIntArray& iconOnly);
    void SetItemData(UINT command, UINT menuId);
    void EnableItem(UINT command, bool enable);
    void CheckItem(UINT command, bool check);
    void SetItemText(UINT command, const CString& text);
    void SetBackColor(COLORREF color);
    void UpdateCmdUI(CCmdTarget* target);
    void ShowItemMenu(UINT command, CWnd* owner);
    SIZE GetBarSize();
    // Places the items and keeps the row's width and height (also returned).
    SIZE RecalcLayout();
    int HitTest(POINT point) const;
    CMetroItem* ItemOf(UINT command);
    const CMetroItemArray& GetItems() const { return m_items; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void Paint(CDC* dc, const RECT& client);

    int m_imageWidth, m_imageHeight;
    int m_fontSize = 90;
    int m_textInset, m_vMargin, m_boxInsetX, m_boxInsetY, m_imageGap;
    int m_showText = 1;
    CNewImageList m_normalImages, m_hotImages;
    CImageList m_disabledImages, m_arrowImages;
    COLORREF m_hoverColor, m_backColor, m_textColor, m_disabledTextColor, m_separatorColor, m_boxFrameColor;
    UINT m_strip = 0;
    int m_leftWidth = 0, m_barHeight = 0;
    int m_hot = -1, m_pressed = -1, m_captured = 0;
    UINT m_openMenuCommand = 0; // the item whose menu is open, 0 once it has closed
    CToolTipCtrl m_toolTip;
    CWnd* m_pTarget = nullptr;
    // The current page's share: drawing an icon of a page-drawn item (non-zero when it drew)
    // and showing a menu of id kMetroPageMenu. Set by the bar; unset means no page.
    std::function<int(CDC*, const RECT&, COLORREF, int)> m_drawPageIcon;
    std::function<void(int, int, CWnd*, int)> m_trackPageMenu;

    // The tooltip texts in tool order (1..n), as last built.
    std::vector<CString> m_toolTexts;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class ImageLook { Normal, Hot, Disabled };
    CImageList& ImagesFor(ImageLook look);
    void BuildDisabledImages();
    void LoadArrow();
    bool m_imagesPending = false;
    unsigned m_imagesTried = 0; // one bit per ImageLook: built (or found missing) since pending
    void UpdateToolTips();
    int ItemWidth(CDC* dc, const CMetroItem& item) const;
    void DrawBarItem(CDC* dc, int index);
    void Repaint();
    void PostItemCommand(UINT command);
    void CaptureLost();
    bool m_inButtonUp = false; // the row's own button-up, whose capture changes are its own
    CMetroItem& ItemRef(UINT command);
    // Sets one state member of a command's item; paints only a change (invariant 8).
    void SetItemState(UINT command, int CMetroItem::*state, bool on);
    void OnMouseMove(POINT pt);
    // True when the press was an item menu's (invariant 10): the button's own press is left out.
    bool OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);

    CMetroItemArray m_items;
    CMetroItem m_spare;
    CFont m_font;
    int m_fontHeight = 0; // the row font's height, measured when the row is made
};
