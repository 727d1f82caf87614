/*
 * Shows one PDF in a resizable dialog, with a page line for stepping and a print button.
 * OnInitDialog loads the file into the view first, since the page check, the print button and the
 * page line all depend on what was loaded. Afterwards a click on a page arrow runs through
 * OnCommand to StepPage, which keeps the current page, the view and the page line in step. Size
 * changes reach LayOut through WindowProc.
 */
#include "documents/vorschaudlg.h"

#include "core/texthelpers.h"
#include "documents/viewscroll.h"
#include "core/translationtable.h"
#include "ui/htmltextctrl.h"

namespace {

constexpr int kPageLineScale = 110;
constexpr int kPageLineScaleMin = 100;

} // namespace

CVorschauDlg::CVorschauDlg(CWnd* parent) : CNewDialog(kVorschauTemplate, parent) {}

// For "C:\a\b.pdf" the last separator is at index 4, so the title is "b.pdf"; a path without a
// separator is returned whole.
CString CVorschauDlg::TitleFor(const CString& path) {
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i;
    return cut < 0 ? path : path.Mid(cut + 1);
}

// MapDialogRect converts dialog units to pixels by the dialog's font, so it needs the window to
// exist.
int CVorschauDlg::UnitsX(int units) const {
    RECT r{0, 0, units, 0};
    MapDialogRect(&r);
    return r.right;
}

int CVorschauDlg::UnitsY(int units) const {
    RECT r{0, 0, 0, units};
    MapDialogRect(&r);
    return r.bottom;
}

void CVorschauDlg::SetUpGrids() {
    m_buttonGrid.m_paddingH = m_buttonGrid.m_paddingV = 0;
    m_buttonGrid.m_rows = {-1};
    // These widths are pixels, fixed once here. Columns 1 and 3 hold no control and only keep the
    // page line, the print button and the cancel button apart.
    m_buttonGrid.m_columns = {UnitsX(170), -1, UnitsX(60), UnitsX(5), UnitsX(60)};
    m_buttonGrid.AddControl(kVorschauPageLine, 0, 0);
    m_buttonGrid.AddControl(kVorschauPrint, 2, 0);
    m_buttonGrid.AddControl(IDCANCEL, 4, 0);
    m_mainGrid.m_paddingH = m_mainGrid.m_paddingV = 0;
    m_mainGrid.m_columns = {-1};
    m_mainGrid.m_rows = {-1, UnitsY(10), UnitsY(15)};
    m_mainGrid.AddControl(kVorschauView, 0, 0);
    m_mainGrid.AddGrid(&m_buttonGrid, 0, 2);
    // Set last, because LayOut does nothing until both grids are filled.
    m_bGrids = true;
}

BOOL CVorschauDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    SetUpGrids();
    SetWindowText(TitleFor(m_strPath));
    m_pPageLine = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kVorschauPageLine));
    if (m_pPageLine) {
        m_pPageLine->m_arrows = 1;
        m_pPageLine->m_headingSize = ScalePixels(kPageLineScale, kPageLineScaleMin);
    }
    if (m_view.SubclassDlgItem(kVorschauView, this)) {
        m_view.ModifyStyle(0, WS_VSCROLL);
        // Range 0 to 0 with a page size of 1: at first there is nothing to scroll.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 1, 0, 0};
        ::SetScrollInfo(m_view.m_hWnd, SB_VERT, &si, FALSE);
    }
    m_view.m_bFitWidth = 1;
    m_view.LoadFile(m_strPath); // a file that does not open leaves the view empty
    // The caller may preset m_nPage. It can only be checked after loading, when the page count is
    // known; with no pages it becomes 0.
    if (m_nPage < 0 || m_nPage >= GetPageCount()) m_nPage = 0;
    m_view.SetPage(m_nPage);
    if (CWnd* print = GetDlgItem(kVorschauPrint)) print->EnableWindow(m_view.IsLoaded());
    UpdatePageLine();
    LayOut();
    return TRUE;
}

CString CVorschauDlg::PageLineText() const {
    if (m_view.IsRefused()) return "<h1>" + CPdfViewCtrl::RefusedPageLine();
    // m_nPage counts from 0 and the text from 1: index 2 of 5 pages reads as page 3 of 5, and an
    // empty view as 1 of 1.
    return "<h1>" + FormatTextNew(kPageOfString, m_nPage + 1, GetPageCount() > 0 ? GetPageCount() : 1);
}

void CVorschauDlg::UpdatePageLine() {
    if (!m_pPageLine) return;
    m_pPageLine->m_arrows = GetPageCount() > 1 ? 1 : 0;
    m_pPageLine->SetWindowText(PageLineText());
    m_pPageLine->Invalidate();
}

void CVorschauDlg::StepPage(int arrow) {
    const int page = SteppedPage(m_nPage, arrow, GetPageCount());
    // At the first or last page SteppedPage returns the same page, so nothing is repainted.
    if (page == m_nPage) return;
    m_nPage = page;
    m_view.SetPage(page);
    m_view.Invalidate(FALSE);
    UpdatePageLine();
}

void CVorschauDlg::LayOut() {
    if (!m_bGrids || !m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    const SIZE size{client.right - client.left, client.bottom - client.top};
    // The same client size would give the same layout, so the controls are neither moved nor
    // repainted.
    if (size.cx == m_lastClient.cx && size.cy == m_lastClient.cy) return;
    m_lastClient = size;
    m_mainGrid.Calculate(client.left + UnitsX(10), client.top + UnitsY(5), client.right - UnitsX(10),
                         client.bottom - UnitsY(15));
    m_mainGrid.Apply(this);
    Invalidate();
}

BOOL CVorschauDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kVorschauPrint:
        if (HIWORD(wParam) != BN_CLICKED) break;
        m_view.Print(this);
        return TRUE;
    case kVorschauPageLine:
        // The page line's command carries no direction here; the arrow is read from the control
        // itself.
        if (m_pPageLine) StepPage(m_pPageLine->m_pressedArrow);
        return TRUE;
    default:
        break;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

LRESULT CVorschauDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class handles the message first. WM_SIZE can arrive before OnInitDialog has built
    // the grids; LayOut then returns at once.
    LRESULT result = CNewDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) LayOut();
    return result;
}
