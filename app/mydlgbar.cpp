/*
 * Runs the side bar: search field, task groups and the manual's contents list, the last two
 * sharing one area. OnInitDialog sets up the controls and loads their texts, and each size change
 * places the list again. Typing only updates the stored search text, while a double click in the
 * list goes through the main frame to the manual page. Much of the code looks the list up by its
 * control id, so it copes with a bar or list that does not exist yet.
 */
#include "app/mydlgbar.h"

#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "frame/newframe.h"
#include "platform/mfc/cwinapp.h"
#include "resources/resource.h"
#include "ui/htmltextctrl.h"
#include "ui/newdialog.h"
#include "ui/newlistctrl5.h"
#include "ui/theme.h"

#include <algorithm>

// The captions of the manual's contents list (string table, translated).
static constexpr UINT kContentsCaption = 29631, kPageCaption = 29632;

IMPLEMENT_DYNAMIC(CMyDlgBar, CNewDialogBar)

BEGIN_MESSAGE_MAP(CMyDlgBar, CNewDialogBar)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_WM_SIZE()
ON_WM_MEASUREITEM()
ON_NOTIFY(NM_DBLCLK, IDC_SIDEBAR_CONTENTS, OnContentsDblClk)
ON_EN_CHANGE(IDC_SIDEBAR_SEARCH, OnSearchChange)
END_MESSAGE_MAP()

namespace {

constexpr int kHeadingFontSize = 110;
constexpr COLORREF kGroupFrameColor = 0xDCDCDC;
constexpr int kContentsTopOffset = 20;
constexpr int kContentsBottomRoom = 100; // the logo's place below the list

} // namespace

CMyDlgBar::CMyDlgBar() {
    // The side bar has no bottom band: the logo stands on the bar colour.
    m_bBottomBand = 0;
}

BOOL CMyDlgBar::Create(CWnd* frame) {
    if (!CDialogBar::Create(frame, kSideBarTemplate, CBRS_ALIGN_LEFT, kSideBarId)) return FALSE;
    // The template makes an invisible child; the bar shows from the start, as a docked bar does.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// The inherited handling runs first, as the steps after it work on the dialog's controls. Its
// result is returned unchanged.
LRESULT CMyDlgBar::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    LRESULT result = HandleInitDialog(wParam, lParam);
    if (auto* heading = dynamic_cast<CHtmlTextCtrl*>(
            CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_SIDEBAR_HEADING))))
        heading->m_headingSize = kHeadingFontSize;
    m_taskGroups.m_flatStyle = 1;
    m_taskGroups.m_fontSize = ScalePixels(100, 90);
    m_taskGroups.m_frameColor = kGroupFrameColor;
    m_taskGroups.m_penWidth = 1;
    // The command id is set only once the edit is attached to the template's control.
    if (m_searchEdit.SubclassDlgItem(IDC_SIDEBAR_SEARCH, this))
        m_searchEdit.m_commandId = kSideBarSearchCommand;
    PrepareContentsList();
    UpdateTexts();
    return result;
}

// FromHandlePermanent finds only windows that already have a lasting MFC object, so a plain list
// control gives null here even though its window exists. PrepareContentsList relies on that to
// tell whether it must attach its own object.
CNewListCtrl2* CMyDlgBar::GetContentsList() const {
    if (!m_hWnd) return nullptr;
    HWND list = ::GetDlgItem(m_hWnd, IDC_SIDEBAR_CONTENTS);
    if (!list) return nullptr;
    return dynamic_cast<CNewListCtrl2*>(CWnd::FromHandlePermanent(list));
}

void CMyDlgBar::PrepareContentsList() {
    CNewListCtrl2* list = GetContentsList();
    // Attached only when no list object holds the control yet, since a window can belong to just
    // one MFC object. Afterwards GetContentsList finds m_ownContents as well.
    if (!list && m_ownContents.SubclassDlgItem(IDC_SIDEBAR_CONTENTS, this)) list = &m_ownContents;
    if (!list) return;
    // The contents carry no row pictures, and no cell keeps room for one: the page numbers
    // need the whole width of their column.
    if (auto* pictured = dynamic_cast<CNewListCtrl5*>(list))
        pictured->m_smallStripId = pictured->m_largeStripId = 0;
    list->SetExtendedStyle(list->GetExtendedStyle() & ~DWORD(LVS_EX_SUBITEMIMAGES));
    list->SetColumnCount(2);
    list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // Both columns start with width 0; the call after them sets the widths from the texts.
    list->SetColumn(0, FormatTextOr(kContentsCaption, "Inhalt"), LVCFMT_LEFT, 0);
    list->SetColumn(1, FormatTextOr(kPageCaption, "Seite"), LVCFMT_RIGHT, 0);
    list->SetColumnWidthsFromTexts(0, nullptr);
    // A chapter title the column cuts short shows whole while the mouse rests on it.
    list->ShowCutTextTips(0);
}

// The top of the group area stands for everything above it, so heading and search field need no
// measuring of their own.
int CMyDlgBar::GetMinimumHeight() {
    return m_rcGroup.top + m_taskGroups.GetCompactHeight() + GetLogoRoom();
}

// Runs at dialog setup and again from Refresh, so it must stay repeatable. The h1 tag makes the
// text a heading for the HTML text control, whose heading size OnInitDialog sets.
void CMyDlgBar::UpdateTexts() {
    CNewDialogBar::SetTaskMenu(kSideBarTaskMenu, 0);
    CString heading;
    LoadText(heading, IDS_SIDEBAR_HEADING);
    SetDlgItemText(IDC_SIDEBAR_HEADING, "<h1>" + heading);
    CString go;
    LoadText(go, IDS_SIDEBAR_GO);
    SetDlgItemText(IDC_SIDEBAR_GO, go);
}

// Updates can be asked for before the task groups have a window; they are then skipped.
void CMyDlgBar::UpdateTaskStates(CFrameWnd* target) {
    if (m_taskGroups.m_hWnd) m_taskGroups.OnUpdateCmdUI(target);
}

// Reads the list's own visible style. IsWindowVisible would also answer no while the bar or the
// main window is hidden, although the list is still the chosen view.
bool CMyDlgBar::IsContentsListShown() {
    HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_SIDEBAR_CONTENTS) : nullptr;
    return list && (::GetWindowLong(list, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CMyDlgBar::ShowContentsList(bool show) {
    if (!m_hWnd) return;
    if (HWND list = ::GetDlgItem(m_hWnd, IDC_SIDEBAR_CONTENTS)) ::ShowWindow(list, show ? SW_SHOW : SW_HIDE);
    if (m_taskGroups.m_hWnd) m_taskGroups.ShowWindow(show ? SW_HIDE : SW_SHOW);
}

// The base class handles the new size before the list is placed, because the placing reads the
// group rectangle.
void CMyDlgBar::OnSize(UINT nType, int cx, int cy) {
    CNewDialogBar::OnSize(nType, cx, cy);
    PlaceContentsList();
}

// Does nothing while the list is missing, as a size message may come before the dialog's controls
// are made.
void CMyDlgBar::PlaceContentsList() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_SIDEBAR_CONTENTS);
    if (!list) return;
    CRect client;
    GetClientRect(&client);
    const int top = m_rcGroup.top + kContentsTopOffset;
    // With the group area at 120 and a client height of 600, the list starts at 140 and is 360
    // high, ending at 500. On a very low bar the height stops at 0 instead of turning negative.
    const int height = std::max(0, int(client.bottom) - top - kContentsBottomRoom);
    ::SetWindowPos(list, nullptr, m_rcGroup.left, top, m_rcGroup.Width(), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMyDlgBar::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // An owner-drawn list view asks its parent for the row height, so the answer has to come from
    // the bar. Other controls, and lists while the theme's list style is off, go to the base
    // class.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_LISTVIEW &&
        GetThemeSwitch(ThemeSwitch::ListStyle) != 0) {
        lpMeasureItemStruct->itemHeight = UINT(GetListRowHeight());
        return;
    }
    CNewDialogBar::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMyDlgBar::OnContentsDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    auto* frame = dynamic_cast<CNewFrame*>(AfxGetMainWnd());
    if (!frame || frame->GetCurrentPage() != kManualPageId || !frame->GetChildFrame()) return;
    CNewListCtrl2* list = GetContentsList();
    if (!list) return;
    // Searching from -1 includes the first row; the result is -1 when nothing is selected.
    const int item = list->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;
    // The row's item data is taken as the page number, so whoever fills the list must store it
    // there. A page without IManualContents is left alone.
    if (auto* manual = dynamic_cast<IManualContents*>(frame->GetChildFrame()->GetPage()))
        manual->GotoPage(int(list->GetItemData(item)));
}

// The edit control sends this notification after its text has changed, so the text read here is
// already the new one that GetSearchText hands out.
void CMyDlgBar::OnSearchChange() {
    GetDlgItemText(IDC_SIDEBAR_SEARCH, m_strSearchText);
}
