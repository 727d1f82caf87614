/*
 * Gives the main window's pages their shared behaviour: controls that scale with the page, the
 * year commands, and the command-bar and menu lists that the hosting frame reads. OnInitDialog has
 * CaptureLayout record the controls, and a later WM_SIZE makes OnSize recompute their positions
 * from that record through ApplyLayout. Messages enter through WindowProc and routed commands
 * through OnCmdMsg, and both raise the same depth counter while they run. Several virtual methods
 * are empty here and serve as hooks that a page may override.
 */
#include "frame/mainchilddlg.h"

#include "core/date.h"
#include "ui/theme.h"

IMPLEMENT_DYNAMIC(CMainChildDlg, CNewDialog)

BEGIN_MESSAGE_MAP(CMainChildDlg, CNewDialog)
ON_WM_SIZE()
ON_COMMAND_RANGE(kYearCommandFirst, kYearCommandFirst, OnYearCommand)
ON_COMMAND_RANGE(kYearCommandFirst + 2, kYearCommandLast, OnYearCommand)
ON_UPDATE_COMMAND_UI_RANGE(kYearCommandFirst, kYearCommandFirst, OnUpdateYear)
ON_UPDATE_COMMAND_UI_RANGE(kYearCommandFirst + 2, kYearCommandLast, OnUpdateYear)
END_MESSAGE_MAP()

namespace {

int CurrentYear() {
    CDate today;
    today.SetToday();
    return today.GetYear();
}

bool Contains(const CString& haystack, const char* needle) {
    return haystack.Find(needle) >= 0;
}

} // namespace

// The date is read once here, so a page kept open over New Year keeps its years. If the current
// year is 2024, 2024 is selected and 2025 is the last year offered.
CMainChildDlg::CMainChildDlg(UINT nTemplateId) : m_nTemplateId(nTemplateId) {
    m_crOuterBack = GetThemeColor(ThemeColor::PageOuterBack);
    m_crFrameBack = GetThemeColor(ThemeColor::PageBack);
    m_crFrameBorder = GetThemeColor(ThemeColor::PageLine);
    m_crFrameText = GetThemeColor(ThemeColor::PageText);
    m_bEmbedded = 1;
    m_nSelectedYear = CurrentYear();
    m_nLastYear = m_nSelectedYear + 1;
}

CMainChildDlg::~CMainChildDlg() = default;

namespace {
// Counts one handler of the page for as long as it runs.
class HandlerScope {
public:
    explicit HandlerScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~HandlerScope() { --m_depth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    int& m_depth;
};
} // namespace

LRESULT CMainChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCDESTROY is the last message a window gets, and MFC calls PostNcDestroy from it, where
    // an object may delete itself. A scope around it could then decrement a counter in freed
    // memory, so this message is not counted.
    if (message == WM_NCDESTROY) return CNewDialog::WindowProc(message, wParam, lParam);
    HandlerScope scope(m_nHandlerDepth);
    return CNewDialog::WindowProc(message, wParam, lParam);
}

BOOL CMainChildDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The frame routes commands by calling this method directly, without sending this window a
    // message, so the scope in WindowProc alone would miss them.
    HandlerScope scope(m_nHandlerDepth);
    return CNewDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainChildDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    CaptureLayout(m_nTemplateId);
    return TRUE;
}

BOOL CMainChildDlg::PreTranslateMessage(MSG* pMsg) {
    // GetKeyState is negative while a key is down, so Tab and Shift+Tab stop here while Ctrl+Tab
    // still reaches the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) return FALSE;
    return CNewDialog::PreTranslateMessage(pMsg);
}

// Must stay empty, like OnCancel: the dialog default calls EndDialog, which only hides a modeless
// dialog and would leave the frame holding an invisible page.
void CMainChildDlg::OnOK() {}

void CMainChildDlg::OnCancel() {}

BOOL CMainChildDlg::CaptureLayout(UINT nTemplateId) {
    m_nLayoutCount = 0;
    std::fill(std::begin(m_layout), std::end(m_layout), PageLayoutEntry{});
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_layout[0] = {int(nTemplateId), client, 0, 0};
    m_nLayoutCount = 1;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && m_nLayoutCount < kMaxLayoutEntries;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(child);
        // ApplyLayout looks controls up again by id, so one without an id could not be moved
        // later.
        if (id == 0) continue;
        if (m_layoutFilter.GetSize() > 0) {
            bool listed = false;
            for (INT_PTR i = 0; i < m_layoutFilter.GetSize() && !listed; ++i)
                listed = int(m_layoutFilter[i]) == id;
            if (!listed) continue;
        }
        char className[201] = {};
        ::GetClassName(child, className, 200);
        CString cls(className);
        // Lower case plus a substring test also catches related window classes, for example
        // ComboBoxEx32.
        cls.MakeLower();
        DWORD style = DWORD(::GetWindowLong(child, GWL_STYLE));
        PageLayoutEntry& e = m_layout[m_nLayoutCount++];
        e.id = id;
        e.isCombo = Contains(cls, "combobox") ? 1 : 0;
        // SS_BITMAP is a value of several bits (0x0E), so it is compared as a whole; a plain
        // non-zero test would also accept an icon static (0x03).
        e.isBitmapStatic = Contains(cls, "static") && (style & SS_BITMAP) == SS_BITMAP ? 1 : 0;
        ::GetWindowRect(child, &e.rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&e.rect), 2);
    }
    return TRUE;
}

void CMainChildDlg::ApplyLayout() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    const RECT& base = m_layout[0].rect;
    int baseW = base.right - base.left, baseH = base.bottom - base.top;
    if (w <= 0 || h <= 0 || baseW <= 0 || baseH <= 0) return;
    // With a captured page of 400 x 300 and a client area of 600 x 300, xr is 1.5 and yr is 1.0: a
    // control at x 10 with width 75 goes to x 15 with width 112 (112.5 truncated).
    double xr = double(w) / baseW, yr = double(h) / baseH;
    for (int i = 1; i < m_nLayoutCount; ++i) {
        const PageLayoutEntry& e = m_layout[i];
        int width = e.rect.right - e.rect.left, height = e.rect.bottom - e.rect.top;
        int x = int(e.rect.left * xr), y = int(e.rect.top * yr);
        int cx = int(width * xr), cy = int(height * yr);
        if (e.isCombo) cy = height;
        if (e.isBitmapStatic) {
            cx = width;
            cy = height;
        }
        if (HWND control = ::GetDlgItem(m_hWnd, e.id))
            ::SetWindowPos(control, nullptr, x, y, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

void CMainChildDlg::OnSize(UINT nType, int cx, int cy) {
    CNewDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before CaptureLayout has filled
    // the table.
    if (m_nLayoutCount == 0) return;
    ApplyLayout();
    RECT& frame = m_rcLayout;
    // Only a rectangle that is already non-empty is refreshed from the frame control, which was
    // moved just above and is hidden again afterwards.
    if (frame.right <= frame.left || frame.bottom <= frame.top) return;
    HWND layoutCtrl = ::GetDlgItem(m_hWnd, kLayoutFrameId);
    if (!layoutCtrl) return;
    ::GetClientRect(layoutCtrl, &frame);
    ::MapWindowPoints(layoutCtrl, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::ShowWindow(layoutCtrl, SW_HIDE);
}

void CMainChildDlg::Refresh() {
    // FALSE leaves controls without a command handler enabled instead of greying them.
    if (m_hWnd) UpdateDialogControls(this, FALSE);
}

void CMainChildDlg::BeforeLeave() {}

int CMainChildDlg::OnPrepareMenu(CMenu*) {
    return 0;
}

int CMainChildDlg::DrawBarIcon(CDC*, const RECT&, COLORREF, int) {
    return 0;
}

void CMainChildDlg::TrackBarMenu(int, int, CWnd*, int) {}

void CMainChildDlg::DrawBackground(CDC* dc, const RECT& clip) {
    CNewDialog::DrawBackground(dc, clip);
    if (!GetThemeSwitch(ThemeSwitch::PageBackground)) return;
    CRect client;
    GetClientRect(&client);
    CRect line(client.left, client.top, client.right, client.top + 1);
    CRect paint = line;
    // An empty clip stands for the whole area. Intersecting with it would give nothing and the
    // line would be lost, so that case skips the test.
    bool wholeArea = clip.right <= clip.left || clip.bottom <= clip.top;
    if (!wholeArea && !paint.IntersectRect(&line, &clip)) return;
    dc->FillSolidRect(&paint, GetThemeColor(ThemeColor::PageLine));
}

void CMainChildDlg::SetCommandMenu(UINT command, UINT menu) {
    // A command that is already listed gets its menu replaced in place, which keeps both arrays
    // the same length and free of duplicates.
    for (INT_PTR i = 0; i < m_dropCommands.GetSize(); ++i)
        if (m_dropCommands[i] == command) {
            m_dropMenus[i] = menu;
            return;
        }
    m_dropCommands.Add(command);
    m_dropMenus.Add(menu);
}

void CMainChildDlg::AddBarItem(UINT command, UINT style, UINT iconOnly) {
    m_barCommands.Add(command);
    m_barStyles.Add(style);
    m_barIconOnly.Add(iconOnly);
}

// With a last year of 2025, 53306 gives 2016, 53308 gives 2017 and 53316 gives 2025. Other ids
// give 0, which matches no real year.
int CMainChildDlg::GetYearOfCommand(UINT command) const {
    if (command == kYearCommandFirst) return m_nLastYear - 9;
    if (command >= kYearCommandFirst + 2 && command <= kYearCommandLast)
        return m_nLastYear - int(kYearCommandLast - command);
    return 0;
}

void CMainChildDlg::OnUpdateYear(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(GetYearOfCommand(pCmdUI->m_nID) == m_nSelectedYear ? 1 : 0);
}

void CMainChildDlg::OnYearCommand(UINT) {}

void CMainChildDlg::OnUpdateNeedsSelection(CCmdUI* pCmdUI) {
    // The list view keeps its selection count, so idle time never walks the rows.
    BOOL selected = m_hSelectionList && ::IsWindow(m_hSelectionList) &&
                    ::SendMessage(m_hSelectionList, LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    pCmdUI->Enable(selected);
}

BOOL DestroyAndDeleteWnd(CWnd* wnd) {
    // The object must come from new and must not delete itself when its window is destroyed,
    // because the delete below follows.
    if (!wnd || !wnd->m_hWnd) return FALSE;
    wnd->DestroyWindow();
    delete wnd;
    return TRUE;
}
