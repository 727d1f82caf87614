/*
 * Implements a row of command items drawn inside one owner-drawn button. SetItems fills m_items,
 * asks the command handlers for each item's state and lays the row out; mouse messages then go
 * through HitTest to m_hot and m_pressed, which DrawBarItem turns into looks. A plain item posts
 * its command on release, while an item with a menu opens it on the press. m_hot and m_pressed are
 * indices into m_items, so they are valid only until the row is replaced. Colours, fonts and image
 * lists are prepared separately, the icon lists not before a paint needs them.
 */
#include "frame/metrobarctrl.h"

#include "core/filehelpers.h"
#include "core/themeswitches.h"
#include "core/translationtable.h"
#include "frame/metroui.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapdc.h"
#include "ui/gradient.h"
#include "ui/metromenu.h"
#include "ui/newbitmapx.h"
#include "ui/theme.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

int g_minTextHeight = 0; // 4/3 of the first asking row's font height, kept for the process

bool GradientOn() {
    return GetThemeSwitch(ThemeSwitch::MetroBarGradient) != 0;
}

// f has to keep its result within 0..255, because RGB cuts each value to a byte: a channel of 6
// lowered by 10 would wrap to 252, hence the max with 0 in DeriveColors.
COLORREF Channelwise(COLORREF c, int (*f)(int)) {
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

} // namespace

MetroColors CMetroBarCtrl::DeriveColors(COLORREF b) {
    // The two thresholds differ on purpose of contrast: at luminance 180 the text is already dark
    // (above 150), but hover still brightens the colour and the dark strip is used, since light
    // begins above 220.
    const int luma = GetColorLuminance(b);
    const bool light = luma > 220;
    MetroColors c{};
    c.back = b;
    c.text = luma > 150 ? 0x141414 : 0xFFFFFF;
    c.disabledText = light ? 0xBEBEBE : AddToColor(b, 70);
    c.hover = light ? AddToColor(b, -50) : AddToColor(b, 50);
    c.separator = light ? GetThemeColor(ThemeColor::PageLine) : AddToColor(b, 50);
    c.boxFrame =
        light ? AddToColor(c.separator, -20) : Channelwise(b, [](int v) { return std::max(0, v - 10); });
    c.strip = luma <= 220 ? kDarkCommandStrip : kLightCommandStrip;
    return c;
}

// Everything GetBarSize needs is measured here, so a row can report its height without a window.
// The owner may overwrite these sizes until the first layout.
CMetroBarCtrl::CMetroBarCtrl() {
    const SIZE image = ScaleSizeForDpi(20, 20);
    m_imageWidth = image.cx;
    m_imageHeight = image.cy;
    TEXTMETRIC tm{};
    GetUiFontMetrics(&tm, m_fontSize);
    m_fontHeight = tm.tmHeight;
    m_textInset = tm.tmAveCharWidth;
    m_vMargin = std::max(3, int(tm.tmHeight) / 4);
    m_boxInsetX = tm.tmAveCharWidth / 2;
    m_boxInsetY = std::max(3, int(tm.tmHeight) / 6);
    m_imageGap = tm.tmAveCharWidth;
    SetBackColor(GetThemeColor(ThemeColor::Accent));
}

CMetroBarCtrl::~CMetroBarCtrl() {
    m_items.RemoveAll();
}

void CMetroBarCtrl::SetBackColor(COLORREF color) {
    const MetroColors c = DeriveColors(color);
    m_hoverColor = c.hover;
    m_backColor = c.back;
    m_textColor = c.text;
    m_disabledTextColor = c.disabledText;
    m_separatorColor = c.separator;
    m_boxFrameColor = c.boxFrame;
    m_strip = c.strip;
    // The old icons were coloured for the old background. Before the window exists there is
    // nothing to discard, and Attach sets the flag itself.
    if (m_hWnd) m_imagesPending = true;
}

// Each icon list is built when a paint first draws an icon in its look, so the hover and
// disabled lists cost nothing until an item shows in that look. A missing strip leaves the list
// empty: items are then drawn without icons, and the list is not tried again until the strip or
// the colours change.
CImageList& CMetroBarCtrl::ImagesFor(ImageLook look) {
    CImageList& list = look == ImageLook::Hot        ? static_cast<CImageList&>(m_hotImages)
                       : look == ImageLook::Disabled ? m_disabledImages
                                                     : static_cast<CImageList&>(m_normalImages);
    const unsigned bit = 1u << unsigned(look);
    if (m_imagesTried & bit) return list;
    // Paint clears this mask together with the lists; clearing only one of them would leave stale
    // or empty icons.
    m_imagesTried |= bit;
    switch (look) {
    case ImageLook::Normal:
        m_normalImages.LoadBitmapColored(m_strip, m_backColor, m_imageHeight);
        break;
    case ImageLook::Hot:
        m_hotImages.LoadBitmapColored(m_strip, m_hoverColor, m_imageHeight);
        break;
    case ImageLook::Disabled:
        BuildDisabledImages();
        break;
    }
    return list;
}

void CMetroBarCtrl::BuildDisabledImages() {
    CNewBitmapX strip;
    if (!strip.LoadColored(m_strip, m_backColor, m_disabledTextColor)) return;
    SIZE size = strip.GetSize();
    if (size.cy <= 0 || m_imageWidth <= 0) return;
    // The strip is scaled in proportion: 480 x 24 with 20-pixel icons becomes 480 * 20 / 24 = 400
    // wide, which gives 400 / 20 = 20 icons. The size is read again after Resize so that the count
    // fits the bitmap really added.
    const int width = MulDiv(size.cx, m_imageHeight, size.cy);
    if (size.cy != m_imageHeight) strip.Resize(m_backColor, width, m_imageHeight);
    size = strip.GetSize();
    const int count = std::max(1, int(size.cx / m_imageWidth));
    if (m_disabledImages.Create(m_imageWidth, m_imageHeight, ILC_COLOR24 | ILC_MASK, count, 1))
        m_disabledImages.Add(&strip, kKeyColor);
}

void CMetroBarCtrl::LoadArrow() {
    m_arrowImages.DeleteImageList();
    CNewBitmapX arrow;
    if (!arrow.LoadBitmap(kMetroArrowBitmap)) return;
    arrow.Colorize(m_backColor, 0xFFFFFF);
    SIZE size = arrow.GetSize();
    if (size.cy <= 0) return;
    // The frames are 16 pixels wide in the resource, so they are counted before scaling. A 32 x 16
    // bitmap at 150% has 2 frames and becomes 48 x 24, so each frame is 24 wide.
    const int count = std::max(1, int(size.cx / 16));
    const int height = std::max(1, int(ScaleSizeForDpi(size.cx, size.cy).cy));
    if (height != size.cy) arrow.Resize(m_backColor, MulDiv(size.cx, height, size.cy), height);
    size = arrow.GetSize();
    if (m_arrowImages.Create(std::max(1, int(size.cx / count)), size.cy, ILC_COLOR24 | ILC_MASK, count, 1))
        m_arrowImages.Add(&arrow, m_backColor);
}

// Needs the dialog's control to exist already. On FALSE the row has no window, and the methods
// that paint or size it skip that part by testing m_hWnd. Items are not measured here; SetItems or
// the next WM_SIZE does that with the new font.
BOOL CMetroBarCtrl::Attach(UINT id, CWnd* parent) {
    if (!SubclassDlgItem(id, parent)) return FALSE;
    static_cast<CXFont&>(m_font).CreateLangPointFont(m_fontSize, GetUiFontName());
    LoadArrow();
    m_imagesPending = true;
    m_toolTip.Create(this, TTS_ALWAYSTIP);
    return TRUE;
}

// Gives callers a reference even for an unknown command, so they need no null test. Use it at
// once: SetItems destroys the items, and the next miss resets m_spare.
CMetroItem& CMetroBarCtrl::ItemRef(UINT command) {
    const int index = m_items.Find(command);
    if (index < 0) {
        m_spare = CMetroItem(); // whatever a missing command was told is forgotten
        return m_spare;
    }
    return *m_items.GetAt(index);
}

CMetroItem* CMetroBarCtrl::ItemOf(UINT command) {
    const int index = m_items.Find(command);
    return index < 0 ? nullptr : m_items.GetAt(index);
}

void CMetroBarCtrl::SetItems(const CUIntArray& commands, const CUIntArray& styles,
                             const CUIntArray& iconOnly) {
    m_items.RemoveAll();
    // The old indices would point at unrelated items of the new row; with m_pressed at -1 a
    // release after the change posts no command.
    m_hot = m_pressed = -1;
    for (INT_PTR i = 0; i < commands.GetSize(); ++i) {
        // The arrays run in parallel, but styles and iconOnly may be shorter: missing entries
        // count as style 0 and not icon-only.
        const UINT style = i < styles.GetSize() ? styles[i] : 0;
        const bool icons = i < iconOnly.GetSize() && iconOnly[i] == 1;
        m_items.Add(commands[i], style, icons);
    }
    CWnd* target = (m_pTarget && m_pTarget->m_hWnd) ? m_pTarget : AfxGetMainWnd();
    // The handlers run before the layout because texts they set decide the item widths.
    UpdateCmdUI(target);
    RecalcLayout();
}

void CMetroBarCtrl::SetItemData(UINT command, UINT menuId) {
    // A nonzero menu id makes a press open the menu instead of posting the command. For a command
    // not in the row the value lands in m_spare and is lost.
    ItemRef(command).m_menu = menuId;
}

// The idle pass sets every item's state each time the program goes idle: only a change paints,
// and with the next paint of the window rather than at once (invariant 8).
void CMetroBarCtrl::EnableItem(UINT command, bool enable) {
    SetItemState(command, &CMetroItem::m_enabled, enable);
}

void CMetroBarCtrl::CheckItem(UINT command, bool check) {
    SetItemState(command, &CMetroItem::m_checked, check);
}

void CMetroBarCtrl::SetItemState(UINT command, int CMetroItem::*state, bool on) {
    CMetroItem* item = ItemOf(command);
    // States are stored as 0 or 1, so an unchanged value ends here and an idle pass without
    // changes causes no paint.
    if (!item || item->*state == (on ? 1 : 0)) return;
    item->*state = on ? 1 : 0;
    if (m_hWnd) Invalidate(FALSE);
}

void CMetroBarCtrl::SetItemText(UINT command, const CString& text) {
    CMetroItem& item = ItemRef(command);
    // An unchanged text must end here too, since handlers may set it at every idle pass. A new
    // text can shift every item after it, so the whole row is laid out again and painted at once.
    if (&item == &m_spare || item.m_text == text) return;
    item.m_text = text;
    RecalcLayout();
    Repaint();
}

void CMetroBarCtrl::UpdateCmdUI(CCmdTarget* target) {
    CMetroUI ui(this);
    ui.m_pOther = this;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CMetroItem* item = m_items.GetAt(i);
        // Ids 0 and 0xFFFF are not commands to MFC's update routing and are skipped.
        if (!item->IsCommand() || item->m_command < 1 || item->m_command > 0xFFFE) continue;
        ui.m_nID = item->m_command;
        // The row's own handlers come first, then the target. FALSE keeps DoUpdate from disabling
        // a command that has no handler.
        if (OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        if (target) ui.DoUpdate(target, FALSE);
    }
}

SIZE CMetroBarCtrl::GetBarSize() {
    // A width of 0 means that no left-aligned item has been laid out, so the height is worked out
    // afresh; afterwards the stored one is returned. With a font height of 15 and 20-pixel icons,
    // the minimum text height is 20 and both insets are 3, giving 20 + 2 * (3 + 3) = 32.
    if (m_leftWidth == 0) {
        if (g_minTextHeight == 0) g_minTextHeight = 4 * m_fontHeight / 3;
        m_barHeight = std::max(m_imageHeight, g_minTextHeight) + 2 * (m_boxInsetY + m_vMargin);
    }
    return SIZE{m_leftWidth, m_barHeight};
}

// DrawBarItem steps through the same parts, so both must change together. With 60 pixels of text,
// a 20-pixel icon, a gap of 7 and insets of 3 and 7, the width is 60 + 20 + 7 + 2 * 10 = 107, and
// 127 with the arrow's 20 at 100% scaling. A hidden item gets 0 and can't be hit.
int CMetroBarCtrl::ItemWidth(CDC* dc, const CMetroItem& item) const {
    if (!item.m_visible) return 0;
    if (!item.IsCommand()) return m_textInset; // a separator: one average character
    int width = 0;
    const bool text = m_showText && !item.m_text.IsEmpty();
    const bool icon = item.m_image != -1 || item.m_pageIcon;
    if (text) width += dc->GetTextExtent(item.m_text).cx;
    if (icon) width += m_imageWidth;
    if (icon && text) width += m_imageGap;
    width += 2 * (m_boxInsetX + m_textInset);
    if (item.m_dropDown) width += ScaleForDpi(20).cx;
    return width;
}

// Works in two passes, because the right-aligned group can start only once its total width is
// known. In a 500-pixel client, left items of 80 and 60 start at 0 and 80, right ones of 50 and 30
// at 420 and 470. A memory DC does the measuring, so no window is needed; without one the client
// width is 0 until WM_SIZE repeats the layout.
SIZE CMetroBarCtrl::RecalcLayout() {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CFont* old = m_font.m_hObject ? screen.SelectObject(&m_font) : nullptr;
    const int height = GetBarSize().cy;
    int clientWidth = 0;
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        clientWidth = client.Width();
    }
    int left = 0, rightSum = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CMetroItem* item = m_items.GetAt(i);
        item->m_width = ItemWidth(&screen, *item);
        if (item->IsRightAligned()) rightSum += item->m_width;
    }
    int right = clientWidth - rightSum;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CMetroItem* item = m_items.GetAt(i);
        // x is a reference to the running position of the item's group, so the addition below
        // moves only that group on.
        int& x = item->IsRightAligned() ? right : left;
        item->m_rect = RECT{x, 0, x + item->m_width, height};
        x += item->m_width;
    }
    if (old) screen.SelectObject(old);
    // The tools take the item rectangles, so this has to follow the placing pass.
    UpdateToolTips();
    m_leftWidth = left;
    m_barHeight = height;
    return SIZE{left, height};
}

void CMetroBarCtrl::UpdateToolTips() {
    m_toolTexts.clear();
    const bool tips = m_toolTip.m_hWnd != nullptr;
    if (tips) {
        m_toolTip.Activate(FALSE);
        // Tool ids run from 1 to the count without gaps, because items without a tip take no id;
        // that is why the count is enough to delete them all.
        for (int n = m_toolTip.GetToolCount(); n >= 1; --n) m_toolTip.DelTool(this, UINT_PTR(n));
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CMetroItem* item = m_items.GetAt(i);
        if (!item->IsCommand()) continue;
        CString resource;
        LoadText(resource, item->m_command);
        const CString tip = CMetroItemArray::ToolTipText(resource, !item->m_text.IsEmpty());
        if (tip.IsEmpty()) continue;
        m_toolTexts.push_back(tip);
        if (tips) m_toolTip.AddTool(this, tip, &item->m_rect, UINT_PTR(m_toolTexts.size()));
    }
    if (tips) m_toolTip.Activate(TRUE);
}

// Returns the index of an item that can be pressed; gaps, separators and disabled items all give
// -1. PtInRect leaves out the right and bottom edges, so neighbouring items never share a pixel.
int CMetroBarCtrl::HitTest(POINT point) const {
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CMetroItem* item = m_items.GetAt(i);
        if (!::PtInRect(&item->m_rect, point)) continue;
        return item->IsCommand() && item->m_enabled ? i : -1;
    }
    return -1;
}

// Paints before returning, so that mouse feedback does not wait for other messages; SetItemState
// only invalidates.
void CMetroBarCtrl::Repaint() {
    if (!m_hWnd) return;
    Invalidate(FALSE);
    UpdateWindow();
}

// Commands go to the command target, else to the frame the row sits in.
void CMetroBarCtrl::PostItemCommand(UINT command) {
    CWnd* target = (m_pTarget && m_pTarget->m_hWnd) ? m_pTarget : GetTopLevelParent();
    // Posting lets the mouse handling finish before the command runs, which matters as the command
    // may replace this row's items.
    if (target) target->PostMessage(WM_COMMAND, WPARAM(command), 0);
}

// The capture is already gone here, so only the row's own state is reset, with a repaint if
// something was highlighted.
void CMetroBarCtrl::CaptureLost() {
    m_captured = 0;
    if (m_hot < 0 && m_pressed < 0) return;
    m_hot = m_pressed = -1;
    Repaint();
}

void CMetroBarCtrl::OnMouseMove(POINT pt) {
    const int hit = HitTest(pt);
    if (hit != m_hot) {
        m_hot = hit;
        Repaint();
    }
    // Hovering takes the capture so that the row also sees the mouse leave and can drop the
    // highlight. During a press the capture stays even outside the row, to catch the release.
    if (m_hot >= 0 && !m_captured) {
        SetCapture();
        m_captured = 1;
    } else if (m_hot < 0 && m_captured && m_pressed < 0) {
        // The flag is cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it
        // returns.
        m_captured = 0;
        ::ReleaseCapture();
    }
}

// Returns true when the press was spent on a menu and must not reach CButton; false lets the
// button process it as well.
bool CMetroBarCtrl::OnLButtonDown(POINT pt) {
    const int hit = HitTest(pt);
    if (hit < 0) return false;
    CMetroItem* item = m_items.GetAt(hit);
    if (!item->m_menu) {
        m_pressed = m_hot = hit;
        Repaint();
        SetCapture();
        m_captured = 1;
        return false;
    }
    if (m_openMenuCommand != 0) return true; // a menu of this row is still open
    m_pressed = m_hot = -1;
    CWnd* main = AfxGetMainWnd();
    if (UINT(GetDlgCtrlID()) == kMetroItemsRowId) {
        NMTOOLBAR notify{};
        notify.hdr.hwndFrom = m_hWnd;
        notify.hdr.idFrom = kMetroItemsRowId;
        notify.hdr.code = TBN_DROPDOWN;
        notify.iItem = int(item->m_command);
        // SendMessage returns after the main window has handled the drop-down, and by then the row
        // may have been refilled, so item must not be used afterwards.
        if (main) main->SendMessage(WM_NOTIFY, kMetroItemsRowId, LPARAM(&notify));
    } else {
        ShowItemMenu(item->m_command, main);
    }
    return true;
}

void CMetroBarCtrl::OnLButtonUp(POINT pt) {
    m_openMenuCommand = 0;
    const int hit = HitTest(pt);
    // Only a release on the pressed item counts: pressing item 2 and releasing over item 3 posts
    // nothing and merely makes 3 the hot one.
    if (hit >= 0 && hit == m_pressed) {
        const CMetroItem* item = m_items.GetAt(hit);
        if (item->m_command && !item->m_menu) PostItemCommand(item->m_command);
    }
    m_pressed = -1;
    m_hot = hit;
    Repaint();
    if (hit < 0 && m_captured) {
        m_captured = 0;
        ::ReleaseCapture();
    }
}

void CMetroBarCtrl::ShowItemMenu(UINT command, CWnd* owner) {
    const int index = m_items.Find(command);
    if (index < 0 || !m_items.GetAt(index)->m_menu) return;
    CMetroItem* item = m_items.GetAt(index);
    // Copied before the menu opens, since its command may remove the item.
    RECT screen = item->m_rect;
    ClientToScreen(&screen);
    m_openMenuCommand = command;
    // The checked state gives the item its pressed look while the menu is open, because
    // OnLButtonDown has cleared m_pressed.
    CheckItem(command, true);
    const bool right = item->IsRightAligned();
    const UINT flags = (right ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_LEFTBUTTON;
    // A right-aligned item lines its menu up with its right edge, so the menu extends to the left.
    const int x = right ? screen.right : screen.left;
    if (item->m_menu == kMetroPageMenu) {
        // The page menu is tracked by the callback; without one, nothing opens.
        if (m_trackPageMenu) m_trackPageMenu(x, screen.bottom, owner, index);
    } else {
        CMetroMenu menu;
        if (menu.LoadMenu(item->m_menu)) {
            CMetroMenu::TranslateItems(&menu, 1);
            ActiveMetroMenuScope active(&menu);
            if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(flags, x, screen.bottom, owner);
        }
        menu.DestroyMenu();
    }
    // The menu's loop takes the press that closes it, wherever it lands (on this item too), so no
    // press of it is still to come: the next press on any item is the user's next click.
    m_openMenuCommand = 0;
    // The item may be gone when the menu's command replaced the row.
    if (m_items.Find(command) != index) return;
    CheckItem(command, false);
}

void CMetroBarCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    Paint(CDC::FromHandle(lpDrawItemStruct->hDC), lpDrawItemStruct->rcItem);
}

void CMetroBarCtrl::Paint(CDC* dc, const RECT& client) {
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    if (m_imagesPending) {
        // The lists are only emptied here; ImagesFor fills each one again, in the current colours,
        // when an item asks for it. An empty client returns earlier and leaves the request
        // pending.
        m_imagesPending = false;
        m_normalImages.DeleteImageList();
        m_hotImages.DeleteImageList();
        m_disabledImages.DeleteImageList();
        m_imagesTried = 0;
    }
    // Everything is drawn off screen and copied once, which together with the ignored
    // WM_ERASEBKGND prevents flicker.
    CBitmapDC mem(dc, width, height);
    const RECT all{0, 0, width, height};
    if (GradientOn())
        FillGradientV(&mem, m_backColor, all, 1);
    else
        mem.FillSolidRect(&all, m_backColor);
    CFont* old = m_font.m_hObject ? mem.SelectObject(&m_font) : nullptr;
    mem.SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_items.GetSize(); ++i) DrawBarItem(&mem, i);
    if (old) mem.SelectObject(old);
    mem.BlitTo(dc, client.left, client.top);
}

void CMetroBarCtrl::DrawBarItem(CDC* dc, int index) {
    const CMetroItem& item = *m_items.GetAt(index);
    if (!item.m_visible) return;
    RECT r = item.m_rect;
    CPen separator(PS_SOLID, 1, m_separatorColor);
    if (!item.IsCommand()) {
        CPen* old = dc->SelectObject(&separator);
        const int x = (r.left + r.right) / 2;
        dc->MoveTo(x, r.top + m_boxInsetY + 1);
        dc->LineTo(x, r.bottom - m_boxInsetY - 1);
        dc->SelectObject(old);
        return;
    }
    // A checked item looks pressed even under the mouse, and while one item is pressed no other
    // shows as hot.
    const bool pressedLook = m_pressed == index || item.m_checked;
    const bool hotLook = m_pressed < 0 && m_hot == index;
    const COLORREF fill = pressedLook || hotLook ? m_hoverColor : m_backColor;
    RECT box = r;
    ::InflateRect(&box, -m_boxInsetX, -m_boxInsetY);
    int shift = 0;
    CBrush fillBrush(fill);
    if (pressedLook) {
        CPen frame(PS_SOLID, 1, m_boxFrameColor);
        CPen* oldPen = dc->SelectObject(&frame);
        CBrush* oldBrush = dc->SelectObject(&fillBrush);
        // The filled box with its frame lies one pixel right and down; the hollow outline drawn
        // next sits on top of it at the normal place.
        dc->RoundRect(box.left + 1, box.top + 1, box.right + 1, box.bottom + 1, 5, 5);
        dc->SelectObject(&separator);
        dc->SelectStockObject(HOLLOW_BRUSH);
        dc->RoundRect(box.left, box.top, box.right, box.bottom, 5, 5);
        // Pen and brush are put back before the local ones are destroyed, as GDI objects must not
        // be deleted while selected.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
        shift = 1;
    } else if (hotLook) {
        CPen* oldPen = dc->SelectObject(&separator);
        CBrush* oldBrush = dc->SelectObject(&fillBrush);
        dc->RoundRect(box.left, box.top, box.right, box.bottom, 5, 5);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    int x = r.left + m_boxInsetX + m_textInset + shift;
    if (item.m_image != -1 || item.m_pageIcon) {
        const int top = r.top + std::max(0, int((r.bottom - r.top - m_imageHeight) / 2));
        const RECT icon{x, top, x + m_imageWidth, top + m_imageHeight};
        // The page's icon has the first try, and the strip image is used if it was not drawn. The
        // space is kept even when neither appears, matching ItemWidth.
        bool drawn = item.m_pageIcon && m_drawPageIcon && m_drawPageIcon(dc, icon, fill, index);
        if (!drawn && item.m_image != -1) {
            CImageList& list = ImagesFor(pressedLook || hotLook ? ImageLook::Hot
                                         : item.m_enabled       ? ImageLook::Normal
                                                                : ImageLook::Disabled);
            if (list.m_hImageList) {
                list.SetBkColor(fill);
                list.Draw(dc, item.m_image, POINT{icon.left, icon.top}, ILD_TRANSPARENT);
            }
        }
        x += m_imageWidth + m_imageGap;
    }
    if (m_showText && !item.m_text.IsEmpty()) {
        dc->SetTextColor(item.m_enabled ? m_textColor : m_disabledTextColor);
        RECT text{x, r.top, r.right, r.bottom};
        // DT_NOPREFIX shows an ampersand as it is, in line with GetTextExtent, which counts it in
        // the width.
        dc->DrawText(item.m_text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item.m_dropDown && m_arrowImages.m_hImageList) {
        // For the 127-pixel item from ItemWidth's example at position 0, the text ends at 97 and
        // the arrow starts at 127 - 16 - 3 - 7 = 101.
        const POINT at{r.right - ScaleForDpi(16).cx - m_boxInsetX - m_textInset + shift,
                       r.top + m_boxInsetY + m_vMargin + ScaleForDpi(7).cx};
        m_arrowImages.Draw(dc, 0, at, ILD_TRANSPARENT);
    }
}

BOOL CMetroBarCtrl::PreTranslateMessage(MSG* pMsg) {
    // The tooltip control has no view of the row's mouse messages unless they are relayed to it.
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

LRESULT CMetroBarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are read as signed values, because under capture the mouse can be left of or
    // above the row. They mean something only for the mouse messages.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE: {
        // Right-aligned items depend on the client width, so a new size needs a new layout.
        RecalcLayout();
        Repaint();
        break;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        break;
    case WM_LBUTTONDOWN:
        // The menu's press ended in its loop: the button would take the capture only now, with
        // the mouse button long up, and keep the next click from where the mouse is.
        if (OnLButtonDown(pt)) return 0;
        break;
    case WM_LBUTTONUP: {
        // CButton gives up the capture while handling the release. The flag keeps that
        // WM_CAPTURECHANGED from clearing the highlight, and the capture is taken back below if
        // the mouse is still over an item.
        m_inButtonUp = true;
        OnLButtonUp(pt);
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        m_inButtonUp = false;
        if (m_captured) SetCapture();
        return result;
    }
    case WM_CAPTURECHANGED:
        // A handle equal to m_hWnd means that the row itself took the capture again, so nothing
        // was lost.
        if (!m_inButtonUp && reinterpret_cast<HWND>(lParam) != m_hWnd) CaptureLost();
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
