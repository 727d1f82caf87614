// CMetroMenu: a popup menu whose items the program draws itself in the theme's colours: an
// image column (a picture from the image strip or a colour swatch), the text with an optional
// right-aligned accelerator after a tab, bold for the default item, a box under the item the
// mouse is on. Invariants:
// 1. Item data of an owner-drawn item: bits 16-31 the image index (0xFFFF none), bits 8-15
//    the kind (0 command, 1 separator, 2 submenu, 3 choice item), bits 0-7 the top-level flag.
// 2. The image lists are built at the first drawing that needs them and dropped by SetZoom and
//    by destruction; the icon size used for drawing is the one the last measuring set.
// 3. ActiveMetroMenu points at the menu being tracked, and only while it is tracked: every
//    tracking call restores the previous value before it returns. Windows that receive the
//    menu's owner-draw messages hand them on with MetroMenuOwnerDraw.
#pragma once

#include "core/mydwordarray.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/cmenu.h"

constexpr int kCommandImageStrip = 0xFFF0;
constexpr int kCheckMarkImage = 27;

class CMetroMenu : public CMenu {
public:
    enum Kind { kCommand = 0, kSeparator = 1, kSubmenu = 2, kChoice = 3 };
    static constexpr DWORD kSeparatorData = 0xFFFF0100;

    CMetroMenu() = default;

    // Makes every item of `menu` (and of its submenus, with topLevel 0) owner-drawn and
    // translates its text.
    static void TranslateItems(CMenu* menu, int topLevel);
    void SetZoom(int size);
    int AppendSeparator();
    CString GetItemText(UINT commandId) const;
    void UpdateCommandStates(CWnd* target);
    // Shows the first popup of a menu resource at a screen point; its command goes to `owner`.
    bool TrackMenuResource(int menuId, CWnd* owner, int x, int y);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    virtual void DrawItemContent(CDC* dc, const RECT& imageColumn, const RECT& textArea, const CString& text,
                                 int image, bool highlighted, bool checked);

    CImageList m_images;
    CImageList m_hotImages;
    int m_imageStrip = kCommandImageStrip;
    int m_iconWidth = 20;
    int m_iconHeight = 20;
    int m_menuFontSize = 100;
    int m_swatchMode = 0;
    CMyDWordArray m_swatchColors;

    // The width of the shortcut column: the widest shortcut of the menu in the selected font.
    int ShortcutColumnWidth(CDC* dc) const;
    // The shortcut's colour, readable on the item's background.
    static COLORREF ShortcutTextColor(bool highlighted);

private:
    void BuildImageLists(CDC* dc);
    CString ItemText(HMENU menu, UINT id, ULONG_PTR data) const;
};

// The menu being tracked, or null.
extern CMetroMenu* ActiveMetroMenu;

// Hands a WM_MEASUREITEM or WM_DRAWITEM of a menu item to the active menu; false when the
// message is not about a menu item or no menu is active.
BOOL MetroMenuOwnerDraw(UINT message, LPARAM lParam);

// Sets ActiveMetroMenu for one tracking and restores the previous one afterwards.
class ActiveMetroMenuScope {
public:
    explicit ActiveMetroMenuScope(CMetroMenu* menu) : m_previous(ActiveMetroMenu) { ActiveMetroMenu = menu; }
    ~ActiveMetroMenuScope() { ActiveMetroMenu = m_previous; }
    ActiveMetroMenuScope(const ActiveMetroMenuScope&) = delete;
    ActiveMetroMenuScope& operator=(const ActiveMetroMenuScope&) = delete;

private:
    CMetroMenu* m_previous;
};
