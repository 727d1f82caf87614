/*
 * Runs a modal dialog of tabs and buttons from a template built in memory, with the pages as child
 * dialogs inside it. DoModal prepares the page and sheet templates, then OnInitDialog lays out the
 * window around the largest page and shows the start page. Tab clicks (OnNotify) and SetActivePage
 * both ask the page being left through OnKillActive before ShowActivePage swaps windows. m_nActive
 * is the index shared by these steps, and OK and Apply act on pages whose windows exist.
 */
#include "platform/mfc/cpropertysheet.h"

#include "platform/win/resources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// Styles of a free-standing dialog that would be wrong on a child. WS_VISIBLE goes too, so that a
// page stays hidden until ShowActivePage shows it.
constexpr DWORD kPageDropStyles =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | WS_THICKFRAME;

platform::res::DialogItem Item(const char* className, const char* text, int id, DWORD style) {
    platform::res::DialogItem item{};
    item.className = className;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    // A provisional size; OnInitDialog moves and sizes the controls once the pages have been
    // measured.
    item.cx = 50;
    item.cy = 14;
    return item;
}

// Falls back to the built-in text when the string is missing or empty, so a button is not left
// blank.
std::string StandardText(UINT id, const char* neutral) {
    std::string text;
    return platform::res::LoadProgramString(id, text) && !text.empty() ? text : std::string(neutral);
}

} // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
    if (nIDCaption) {
        std::string text;
        if (platform::res::LoadProgramString(nIDCaption, text)) m_strCaption = text.c_str();
    }
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : "") {
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

// Pages must be added before DoModal, which builds their templates and tabs; adding one later does
// neither.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
}

// Gives null for any index out of range, including the -1 that m_nActive holds while no page is
// shown.
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < int(m_pages.size()) ? m_pages[size_t(nPage)] : nullptr;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

void CPropertySheet::BuildPropPageArray() {
    m_pageTemplates.clear();
    m_pageTemplates.reserve(m_pages.size());
    for (CPropertyPage* page : m_pages) {
        const platform::res::DialogTemplate* t = platform::res::FindDialog(int32_t(page->m_nIDTemplate));
        platform::res::DialogTemplate copy = t ? *t : platform::res::DialogTemplate{};
        // DS_CONTROL lets the sheet's keyboard navigation step into the page's controls.
        copy.style = (copy.style & ~kPageDropStyles) | WS_CHILD | DS_CONTROL;
        m_pageTemplates.push_back(copy);
    }
    // The addresses are taken after all copies are stored, since a growing vector could move them.
    for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->m_pTemplate = &m_pageTemplates[i];
}

void CPropertySheet::BuildSheetTemplate() {
    m_items.clear();
    m_items.push_back(Item("SysTabControl32", "", int(kSheetTabControlId), WS_TABSTOP | WS_CLIPSIBLINGS));
    m_items.push_back(Item("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP));
    // The items get just the c_str() pointers, so the strings are kept in members that outlive
    // this method.
    m_buttonTexts[0] = StandardText(kSheetCancelText, "Cancel");
    m_buttonTexts[1] = StandardText(kSheetApplyText, "Apply");
    m_buttonTexts[2] = StandardText(kSheetHelpText, "Help");
    m_items.push_back(Item("Button", m_buttonTexts[0].c_str(), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP));
    // With PSH_NOAPPLYNOW the button does not exist, and the layout in OnInitDialog closes the
    // gap.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        m_items.push_back(Item("Button", m_buttonTexts[1].c_str(), int(kSheetApplyButtonId),
                               BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED));
    if (m_psh.dwFlags & PSH_HASHELP)
        m_items.push_back(Item("Button", m_buttonTexts[2].c_str(), IDHELP, BS_PUSHBUTTON | WS_TABSTOP));
    m_template = platform::res::DialogTemplate{};
    m_template.style = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    m_template.cx = 200;
    m_template.cy = 150;
    m_template.caption = LPCTSTR(m_strCaption);
    m_template.className = "";
    m_template.fontPointSize = 8;
    m_template.fontFace = "MS Shell Dlg";
    // Taken after the last push_back, which could have moved the items.
    m_template.items = m_items.data();
    m_template.itemCount = int32_t(m_items.size());
    // Runs last so that the callback sees the finished template and can still alter it. The window
    // argument is null because no window exists yet.
    if ((m_psh.dwFlags & PSH_USECALLBACK) && m_psh.pfnCallback)
        m_psh.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&m_template));
}

INT_PTR CPropertySheet::DoModal() {
    // Must come before the clamp below, where size() - 1 would wrap around for an empty sheet.
    if (m_pages.empty()) return -1;
    BuildPropPageArray();
    BuildSheetTemplate();
    // Clamps the start page: with 3 pages, a start of 7 becomes index 2.
    m_nActive = int(std::min<size_t>(m_psh.nStartPage, m_pages.size() - 1));
    m_lpDialogTemplate = &m_template;
    return CDialog::DoModal();
}

BOOL CPropertySheet::OnInitDialog() {
    CWnd* tab = GetTabControl();
    if (!tab) return FALSE;
    // Width and height are maximised separately: pages of 200x100 and 150x180 need an area of
    // 200x180.
    SIZE page{0, 0};
    for (CPropertyPage* p : m_pages) {
        SIZE s = platform::win::DialogTemplatePixelSize(p->m_pTemplate);
        page.cx = std::max(page.cx, s.cx);
        page.cy = std::max(page.cy, s.cy);
    }
    for (CPropertyPage* p : m_pages) {
        CString caption = p->GetCaption();
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(LPCTSTR(caption));
        // Inserting at the current count appends, so a tab's index equals its page's index in
        // m_pages. OnNotify relies on this.
        tab->SendMessage(TCM_INSERTITEM, WPARAM(tab->SendMessage(TCM_GETITEMCOUNT)), LPARAM(&item));
    }
    // Margins and buttons in the sheet's dialog units.
    RECT units{7, 7, 50, 14};
    MapDialogRect(&units);
    const int margin = units.left, buttonWidth = units.right, buttonHeight = units.bottom;
    RECT gapUnits{4, 0, 0, 0};
    MapDialogRect(&gapUnits);
    RECT tabRect{0, 0, page.cx, page.cy};
    // TRUE turns the page area into the whole tab control's rectangle. The tabs must be in place
    // by now, as their row takes part in the sum.
    tab->SendMessage(TCM_ADJUSTRECT, TRUE, LPARAM(&tabRect));
    // The enlarged rectangle usually starts at negative coordinates: with left -4 and margin 10 it
    // moves by 14, to 10.
    OffsetRect(&tabRect, margin - tabRect.left, margin - tabRect.top);
    tab->MoveWindow(&tabRect);
    m_rcPage = tabRect;
    // FALSE goes the other way and yields the area inside the tabs, where CreatePageWindow puts
    // each page.
    tab->SendMessage(TCM_ADJUSTRECT, FALSE, LPARAM(&m_rcPage));
    const int buttonTop = tabRect.bottom + margin;
    int x = tabRect.right;
    // Places buttons from the right edge leftwards and skips absent ones. With x at 400, width 75
    // and gap 6, the first spans 325 to 400 and the next 244 to 319.
    for (int id : {IDHELP, int(kSheetApplyButtonId), IDCANCEL, IDOK})
        if (CWnd* button = GetDlgItem(id)) {
            button->MoveWindow(x - buttonWidth, buttonTop, buttonWidth, buttonHeight);
            x -= buttonWidth + gapUnits.left;
        }
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Window size minus client size is the frame and caption, added so that the client area fits
    // the layout.
    SetWindowPos(nullptr, 0, 0, tabRect.right + margin + window.Width() - client.Width(),
                 buttonTop + buttonHeight + margin + window.Height() - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    const int start = m_nActive;
    // No page is shown yet, so ShowActivePage must not find an old page to hide.
    m_nActive = -1;
    ShowActivePage(start);
    return TRUE;
}

// Creates a page's window on first use and keeps it afterwards, so values typed into a page
// survive switching tabs.
bool CPropertySheet::CreatePageWindow(CPropertyPage* page) {
    if (page->m_hWnd) return true;
    if (!page->m_pTemplate || !page->CreateIndirect(page->m_pTemplate, this)) return false;
    page->SetWindowPos(nullptr, m_rcPage.left, m_rcPage.top, m_rcPage.right - m_rcPage.left,
                       m_rcPage.bottom - m_rcPage.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CPropertySheet::ShowActivePage(int nPage) {
    CPropertyPage* next = GetPage(nPage);
    // On failure nothing has changed yet: m_nActive and the visible page stay as they were.
    if (!next || !CreatePageWindow(next)) return;
    next->OnSetActive();
    CPropertyPage* old = GetPage(m_nActive);
    m_nActive = nPage;
    // Needed when the switch comes from code; TCM_SETCURSEL sends no TCN_SELCHANGING or
    // TCN_SELCHANGE, so OnNotify is not entered again.
    if (CWnd* tab = GetTabControl()) tab->SendMessage(TCM_SETCURSEL, WPARAM(nPage));
    ::SetWindowPos(next->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Without the old != next test, showing the current page again would hide it.
    if (old && old != next && old->m_hWnd) old->ShowWindow(SW_HIDE);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (!GetPage(nPage)) return FALSE;
    // Before the window exists this just records the wish, which DoModal reads as the start page.
    if (!m_hWnd) {
        m_psh.nStartPage = UINT(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* active = GetActivePage();
    if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
    ShowActivePage(nPage);
    // FALSE here means that the new page's window could not be created.
    return m_nActive == nPage;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? FALSE : SetActivePage(int(it - m_pages.begin()));
}

void CPropertySheet::OnOK() {
    CPropertyPage* active = GetActivePage();
    // Asking the active page is enough: pages left earlier went through OnKillActive at that time.
    // A refusal keeps the sheet open.
    if (active && active->m_hWnd && !active->OnKillActive()) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Apply follows the same steps as OK but leaves the sheet open. TRUE marks the command as
    // handled, even when the active page refuses.
    if (LOWORD(wParam) == kSheetApplyButtonId && HIWORD(wParam) == BN_CLICKED) {
        CPropertyPage* active = GetActivePage();
        if (active && active->m_hWnd && !active->OnKillActive()) return TRUE;
        for (CPropertyPage* p : m_pages)
            if (p->m_hWnd) p->OnApply();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (wParam != kSheetTabControlId || !hdr) return CDialog::OnNotify(wParam, lParam, pResult);
    if (hdr->code == TCN_SELCHANGING) {
        CPropertyPage* active = GetActivePage();
        *pResult = active && active->m_hWnd && !active->OnKillActive() ? TRUE : FALSE;
        return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
        // The tab control has already moved its selection, while m_nActive still names the old
        // page, which ShowActivePage needs in order to hide it.
        ShowActivePage(int(GetTabControl()->SendMessage(TCM_GETCURSEL)));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
