/*
 * Hosts one page at a time as a child window that fills the frame, and adapts the menu, command
 * bar and side bar to it. SetPage drives the change: it creates the new page, drops the old one,
 * then loads the menu, fills the bar and fits the page, and those steps read the page from
 * m_pPage. Commands are offered to the page first, then to the application and the frame.
 * Owner-drawn menu items carry their kind and image packed in the item data. The frame owns its
 * page, while the two bars are optional and are tested for null before use.
 */
#include "frame/mainchildframe.h"

#include "platform/mfc/cdc.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/gdiobjects.h"
#include "platform/mfc/windowdcs.h"
#include "ui/metromenu.h"
#include "ui/theme.h"

IMPLEMENT_DYNAMIC(CMainChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMainChildFrame, CMDIChildWnd)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_UPDATE_COMMAND_UI(53250, OnUpdateGroup)
END_MESSAGE_MAP()

CString CMainChildFrame::s_className;

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_BORDER; // 0x51800000
constexpr int kIconColumn = 24;
constexpr COLORREF kMaskColor = 0x800080;

// Black (0) counts as "no colour set" and falls back to the system menu colour, so a theme cannot
// ask for a black background here. With alsoGrey, the grey 0xC8C8C8 falls back as well.
COLORREF OrSystemMenuColor(COLORREF color, bool alsoGrey) {
    if (color == 0 || (alsoGrey && color == 0xC8C8C8)) return ::GetSysColor(COLOR_MENU);
    return color;
}

} // namespace

CMainChildFrame::~CMainChildFrame() {
    DropPage();
}

BOOL CMainChildFrame::CreateChild(CMDIFrameWnd* pMainFrame) {
    // The class name is static, so the window class is registered by the first frame and reused by
    // later ones.
    if (s_className.IsEmpty()) s_className = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    if (!Create(s_className, "Titel", kChildStyle, CRect(0, 0, 100, 100), pMainFrame)) return FALSE;
    ModifyStyle(WS_BORDER, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // A theme value of 0 means there is no image strip. The list then stays without a handle,
    // which DrawMenuItem checks before drawing.
    if (int strip = GetThemeValue(ThemeValue::MenuImages))
        m_menuImages.Create(UINT(strip), 16, 32, kMaskColor);
    if (int checks = GetThemeValue(ThemeValue::MenuChecks))
        m_checkImages.Create(UINT(checks), 16, 2, kMaskColor);
    return TRUE;
}

void CMainChildFrame::DropPage() {
    if (!m_pPage) return;
    CMainChildDlg* page = m_pPage;
    // Cleared before the window goes, because destroying it can send focus changes and commands
    // back to this frame, whose handlers must no longer find the page.
    m_pPage = nullptr;
    // FALSE means the page has no window, for instance because it was destroyed together with the
    // frame's window. The object still exists then and is deleted here.
    if (!DestroyAndDeleteWnd(page)) delete page;
}

BOOL CMainChildFrame::SetPage(CMainChildDlg* pPage, LPCTSTR title) {
    if (!pPage) {
        DropPage();
        return TRUE;
    }
    // BeforeLeave runs before it is certain that the new page can be created. If Create fails, the
    // old page stays in place, so an override must leave its page usable.
    if (m_pPage) m_pPage->BeforeLeave();
    // On failure the new page is neither stored nor deleted here, so it remains the caller's. On
    // success the frame owns it and deletes it in DropPage.
    if (!pPage->Create(pPage->m_nTemplateId, this)) return FALSE;
    pPage->m_pParentWnd = this;
    DropPage();
    m_pPage = pPage;
    LoadPageMenu();
    ShowCommandBar();
    if (m_pSideBar && pPage->m_nTaskMenuId != 0 && pPage->m_nTaskMenuId != m_pSideBar->GetTaskMenu())
        m_pSideBar->SetTaskMenu(pPage->m_nTaskMenuId, COLORREF(-1));
    FitPage();
    pPage->ShowWindow(SW_SHOW);
    pPage->UpdateWindow();
    SetWindowText(title ? title : "");
    return TRUE;
}

void CMainChildFrame::LoadPageMenu() {
    if (m_pageMenu.m_hMenu) m_pageMenu.DestroyMenu();
    if (m_pPage->m_nMenuId == kNoPageMenu) return;
    if (!m_pageMenu.LoadMenu(m_pPage->m_nMenuId)) return;
    // The texts are translated before the page's hook runs, so OnPrepareMenu sees the final items,
    // and the MDI client receives the menu only after both steps.
    PrepareMenu(&m_pageMenu, 1);
    m_pPage->OnPrepareMenu(&m_pageMenu);
    if (CMDIFrameWnd* frame = GetMDIFrame())
        ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, WPARAM(m_pageMenu.m_hMenu), 0);
}

void CMainChildFrame::ShowCommandBar() {
    CMDIFrameWnd* frame = GetMDIFrame();
    CWnd* bar = m_pCommandBar ? m_pCommandBar->GetBarWindow() : nullptr;
    bool captionBar = CaptionBarStyle();
    if (m_pPage->m_barCommands.GetSize() == 0) {
        if (captionBar && bar && bar->m_hWnd) bar->ShowWindow(SW_HIDE);
        if (frame) frame->RecalcLayout();
        return;
    }
    if (!captionBar || !m_pCommandBar) {
        // The classic toolbar is not part of this program; the layout still follows the page.
        if (frame) frame->RecalcLayout();
        return;
    }
    // The items are set first and the drop-down menus are then attached to them by command id.
    // Commands whose menu is 0 get none.
    m_pCommandBar->SetItems(m_pPage->m_barCommands, m_pPage->m_barStyles, m_pPage->m_barIconOnly);
    for (INT_PTR i = 0; i < m_pPage->m_dropCommands.GetSize(); ++i)
        if (m_pPage->m_dropMenus[i] != 0)
            m_pCommandBar->SetItemData(m_pPage->m_dropCommands[i], m_pPage->m_dropMenus[i]);
    if (!bar || !bar->m_hWnd) return;
    bool wasVisible = bar->IsWindowVisible();
    bar->Invalidate();
    if (!wasVisible) bar->ShowWindow(SW_SHOW);
    bar->UpdateWindow();
    // The frame layout changes only when the bar appears, so a bar that was already visible is
    // just repainted.
    if (!wasVisible && frame) frame->RecalcLayout();
}

void CMainChildFrame::FitPage() {
    // WM_SIZE reaches the frame before it has a page, so this must tolerate null. Resizing the
    // page sends it WM_SIZE in turn, which scales its controls.
    if (!m_pPage || !m_pPage->m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    m_pPage->SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(),
                          SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

BOOL CMainChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pPage && m_pPage->m_hWnd) {
        if (m_pPage->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
        CWinApp* app = AfxGetApp();
        // Limits the early application call to ids 0x8000 to 0xEFFF; 53306 (0xD03A) qualifies,
        // while system commands from 0xF000 up do not. Within this range the application's
        // handlers take precedence over the frame's own message map.
        if (command && (nID & 0x8000) && nID < 0xF000 && app &&
            app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainChildFrame::OnIdle() {
    if (m_pPage && m_pPage->m_hWnd) m_pPage->Refresh();
    if (!m_pSideBar) return;
    CWnd* bar = m_pSideBar->GetBarWindow();
    if (bar && bar->m_hWnd) m_pSideBar->UpdateTaskStates(GetMDIFrame());
}

BOOL CMainChildFrame::OnToolbarDropDown(UINT command) {
    if (!CaptionBarStyle() || !m_pCommandBar) return FALSE;
    m_pCommandBar->ShowItemMenu(command, this);
    return TRUE;
}

BOOL CMainChildFrame::PrepareMenu(CMenu* menu, int topLevel) {
    // The library's popup menus share the item data layout and the translation of the texts.
    CMetroMenu::TranslateItems(menu, topLevel);
    return TRUE;
}

CString CMainChildFrame::GetMenuItemText(CMenu* menu, UINT command) {
    CString text;
    if (menu && menu->m_hMenu) menu->GetMenuString(command, text, MF_BYCOMMAND);
    return text;
}

void CMainChildFrame::DrawMenuItem(CMenu* menu, LPDRAWITEMSTRUCT item) {
    if (!menu || !item) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rc(item->rcItem);
    UINT state = menu->GetMenuState(item->itemID, MF_BYCOMMAND);
    // GetMenuState returns -1, with all bits set, for an unknown item; without the comparison such
    // an item would look both checked and greyed.
    bool checked = state != UINT(-1) && (state & MF_CHECKED);
    bool disabled = state != UINT(-1) && (state & MF_GRAYED);
    DWORD data = DWORD(item->itemData);
    // The low byte is the top-level flag, the second byte the kind and the high word the image
    // index. For example, 0x00050001 is a top-level item with kind 0 and image 5, and an index of
    // 0xFFFF means no image.
    bool topLevel = (data & 0xFF) != 0;
    int kind = int((data >> 8) & 0xFF);
    int image = int(data >> 16);
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (item->itemState & (ODS_SELECTED | ODS_HOTLIGHT)) {
            CBrush fill(GetThemeColor(ThemeColor::MenuHotBack));
            CPen frame(PS_SOLID, 1, GetThemeColor(ThemeColor::MenuHotFrame));
            CBrush* oldBrush = dc->SelectObject(&fill);
            CPen* oldPen = dc->SelectObject(&frame);
            dc->Rectangle(&rc);
            // The old objects must be selected back before the brush and pen go out of scope,
            // since GDI does not delete an object that is still selected.
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        } else if (topLevel) {
            dc->FillSolidRect(&rc, OrSystemMenuColor(GetThemeColor(ThemeColor::MenuBarBack), false));
        } else {
            CRect column(rc.left, rc.top, rc.left + kIconColumn, rc.bottom);
            dc->FillSolidRect(&column, OrSystemMenuColor(GetThemeColor(ThemeColor::MenuImageColumn), true));
            CRect rest(column.right, rc.top, rc.right, rc.bottom);
            dc->FillSolidRect(&rest, GetThemeColor(ThemeColor::MenuBack));
        }
    }
    CRect text(topLevel ? rc.left + 8 : rc.left + kIconColumn + 8, rc.top, rc.right - 8, rc.bottom);
    if (kind == CMetroMenu::kSeparator) {
        // A separator 10 pixels high with its top at 0 gets its line at y 4. It has no label, so
        // drawing ends here.
        int y = (rc.top + rc.bottom) / 2 - 1;
        dc->FillSolidRect(text.left, y, text.Width(), 1, GetThemeColor(ThemeColor::MenuSeparator));
        return;
    }
    CString label = GetMenuItemText(menu, item->itemID);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetThemeColor(disabled ? ThemeColor::MenuDisabledText : ThemeColor::MenuText));
    // The part after a tab is the shortcut, drawn flush right; the label is then cut at the tab so
    // that the shortcut is not drawn twice.
    int tab = label.Find('\t');
    if (tab >= 0) {
        dc->DrawText(label.Mid(tab + 1), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        label = label.Left(tab);
    }
    dc->DrawText(label, &text, DT_VCENTER | DT_SINGLELINE);
    POINT at{rc.left + 4, rc.top + (rc.Height() - 16) / 2};
    // A check mark takes the place of the item's image. If the check list was not loaded, a
    // checked item still shows its image.
    if (checked && m_checkImages.GetSafeHandle())
        m_checkImages.Draw(dc, 0, at, ILD_TRANSPARENT);
    else if (image != 0xFFFF && m_menuImages.GetSafeHandle())
        m_menuImages.Draw(dc, image, at, ILD_TRANSPARENT);
}

void CMainChildFrame::MeasureMenuItem(CMenu* menu, LPMEASUREITEMSTRUCT item) {
    if (!item) return;
    DWORD data = DWORD(item->itemData);
    bool topLevel = (data & 0xFF) != 0;
    if (((data >> 8) & 0xFF) == DWORD(CMetroMenu::kSeparator)) {
        item->itemHeight = 10;
        return;
    }
    CString text = GetMenuItemText(menu, item->itemID);
    text.Remove('&');
    CClientDC dc(nullptr);
    HGDIOBJ old = dc.SelectObject(::GetStockObject(SYSTEM_FONT));
    CSize size = dc.GetTextExtent(text);
    CSize space = dc.GetTextExtent(" ");
    dc.SelectObject(old);
    // The 40 pixels of a popup item are the space DrawMenuItem keeps around the text: the 24-pixel
    // image column and 8 on either side. A text 100 wide with a space 4 wide gives 136.
    item->itemWidth = UINT(std::max<LONG>(0, size.cx + (topLevel ? 0 : 40) - space.cx));
    item->itemHeight = UINT(std::max(::GetSystemMetrics(SM_CYMENU), 20));
}

void CMainChildFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIChildWnd::OnSize(nType, cx, cy);
    FitPage();
}

void CMainChildFrame::OnSetFocus(CWnd* pOldWnd) {
    CMDIChildWnd::OnSetFocus(pOldWnd);
    // Passes the focus on to the page, except when it has just come from the page window itself,
    // which would otherwise get it straight back.
    if (m_pPage && m_pPage->m_hWnd && (!pOldWnd || pOldWnd->m_hWnd != m_pPage->m_hWnd)) m_pPage->SetFocus();
}

void CMainChildFrame::OnDestroy() {
    CMDIChildWnd::OnDestroy();
    m_menuImages.DeleteImageList();
    m_checkImages.DeleteImageList();
}

BOOL CMainChildFrame::OnEraseBkgnd(CDC*) {
    // The page covers the whole client area, so erasing beneath it would only cause flicker; TRUE
    // reports the background as done.
    return TRUE;
}

void CMainChildFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU) {
        if (MetroMenuOwnerDraw(WM_DRAWITEM, LPARAM(lpDrawItemStruct))) return;
        // For menu items hwndItem holds the menu handle, not a window. This drawing is used only
        // when MetroMenuOwnerDraw did not handle the item.
        DrawMenuItem(CMenu::FromHandle(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem)),
                     lpDrawItemStruct);
        return;
    }
    CMDIChildWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMainChildFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU &&
        MetroMenuOwnerDraw(WM_MEASUREITEM, LPARAM(lpMeasureItemStruct)))
        return;
    CMDIChildWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainChildFrame::OnUpdateGroup(CCmdUI* pCmdUI) {
    // MFC greys a menu command when it finds no handler for it, so the item is enabled explicitly.
    pCmdUI->Enable(TRUE);
}
