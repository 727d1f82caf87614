/*
 * Shows a PDF manual and a text of update notes on two tabs and lists the manual's outline in the
 * side bar. OnInitDialog only prepares the controls and posts the load command; OnLoadPdf then
 * finds and opens both files, fills the list and calls SetTab, through which the tab changes go.
 * The tab and scroll position live in one static ManualViewState, so a new dialog object picks up
 * where the last one ended. The two loaded flags decide whether a view or the explanation is shown
 * and whether there is something to print.
 */
#include "app/handbuchdlg.h"

#include "app/mainframe.h"
#include "core/filehelpers.h"
#include "core/markupescape.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/pdfaccess.h"
#include "documents/unidruckendlg.h"
#include "store/stammdaten.h"
#include "ui/htmltextctrl.h"
#include "ui/mytabctrl.h"
#include "views/pagetabs.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHandbuchDlg, CMainChildDlg)

namespace {

constexpr UINT kCmdPrint = 32834;  // "Liste drucken"
constexpr UINT kCmdOutput = 32887; // "Ausgabe"
constexpr UINT kManualMissingText = 2974;
constexpr UINT kNotesMissingText = 2975;
constexpr int kMaxPageWidth = 900;
constexpr int kNotesFontSize = 120;
constexpr COLORREF kPageFrameColor = RGB(160, 160, 160);
// COLORREF keeps blue in the high byte: 0x8C6450 is RGB(80, 100, 140) and 0x3CA028 is RGB(40, 160,
// 60).
constexpr COLORREF kTabColours[] = {0x8C6450, 0x3CA028};

// Null when the main window is another kind of frame or the bar has no window yet; callers must
// test for it.
CMyDlgBar* SideBar() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame && frame->m_wndSideBar.m_hWnd ? &frame->m_wndSideBar : nullptr;
}

} // namespace

ManualViewState& GetManualViewState() {
    static ManualViewState state;
    return state;
}

// The file name of one language: the pattern's "%s" stands for the language code.
static CString ManualFileName(const char* pattern, const CString& code) {
    CString name = pattern;
    name.Replace("%s", code);
    return name;
}

// With "manual_%s.pdf" and the code "en" the order is: base folder manual_en.pdf, base folder
// manual_de.pdf, then the same two in the program folder. A German file in the base folder
// therefore wins over an English one in the program folder.
CString FindManualFile(const char* pattern) {
    const CString code = GetLanguageCode(-1);
    const CString folders[] = {GetBasePath("manual/"), GetProgramFilePath("manual/")};
    for (const CString& folder : folders) {
        if (code != "de") {
            const CString name = ManualFileName(pattern, code);
            if (FileExists(folder + name)) return folder + name;
        }
        if (FileExists(folder + ManualFileName(pattern, "de"))) return folder + ManualFileName(pattern, "de");
    }
    // A path is returned even when nothing was found, so that ShowMissing has a place to name.
    return folders[0] + ManualFileName(pattern, "de");
}

BEGIN_MESSAGE_MAP(CHandbuchDlg, CMainChildDlg)
ON_COMMAND(IDC_HANDBUCH_LOAD, OnLoadPdf)
ON_COMMAND(kCmdPrint, OnPrint)
ON_COMMAND(kCmdOutput, OnPrint)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(kCmdOutput, OnUpdatePrint)
ON_COMMAND(IDC_HANDBUCH_TABS, OnTabClicked)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHandbuchDlg::CHandbuchDlg() : CMainChildDlg(IDD_HANDBUCH_PAGE) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(kCmdOutput, kBarAlignRight, 1);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

CHandbuchDlg::~CHandbuchDlg() = default;

BOOL CHandbuchDlg::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    if (auto* heading = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_HANDBUCH_HEADING)))
        heading->m_headingSize = ScalePixels(180, 140);
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_HANDBUCH_TABS));
    StylePageTabs(tabs, {kTabColours[0], kTabColours[1]});
    if (tabs) tabs->m_fontSize = ScalePixels(110, 100);
    // If subclassing fails, m_pdf keeps a null m_hWnd, which the other methods test before they
    // use the view; the same holds for m_notes below.
    if (m_pdf.SubclassDlgItem(IDC_HANDBUCH_PDF, this)) {
        m_pdf.ModifyStyle(WS_BORDER, WS_VSCROLL, SWP_FRAMECHANGED);
        m_pdf.m_frameColor = kPageFrameColor;
        m_pdf.m_nMaxPageWidth = ScaleSizeForDpi(kMaxPageWidth, 0).cx;
    }
    if (m_notes.SubclassDlgItem(IDC_HANDBUCH_NOTES, this)) {
        m_notes.ModifyStyle(0, WS_VSCROLL | (m_notes.m_horzScroll ? WS_HSCROLL : 0), SWP_FRAMECHANGED);
        m_notes.m_fontSize = kNotesFontSize;
    }
    // The paths are still empty here, so SetTab shows the remembered tab's empty view without the
    // explanation.
    SetTab(GetManualViewState().tab);
    // Posted, not called, so that OnInitDialog returns before the files are read.
    PostMessage(WM_COMMAND, IDC_HANDBUCH_LOAD, 0);
    return TRUE;
}

void CHandbuchDlg::OnLoadPdf() {
    ManualViewState& state = GetManualViewState();
    m_manualPath = FindManualFile("manual_%s.pdf");
    m_notesPath = FindManualFile("update_%s.txt");
    // A PDF that opens but has no pages counts as not loaded.
    m_manualLoaded = m_pdf.m_hWnd && m_pdf.OpenFile(m_manualPath) && m_pdf.m_doc.GetPageCount() > 0;
    m_pdf.m_nFrameStyle = 1;
    // The remembered position is set after OpenFile and before the redraw at the end, which then
    // paints the manual where it was left.
    m_pdf.m_nScrollPos = state.scrollPos;
    m_notesLoaded = m_notes.m_hWnd && m_notes.LoadFile(m_notesPath);
    FillContents();
    ShowMissing();
    FitPdfWidth();
    SetTab(state.tab);
    RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Empties the side bar's list and fills it from the outline: the title in column 0, the page
// number as text in column 1 and as a number in the item data. Without a loaded manual the arrays
// stay empty and so does the list.
void CHandbuchDlg::FillContents() {
    CMyDlgBar* bar = SideBar();
    CNewListCtrl2* list = bar ? bar->GetContentsList() : nullptr;
    if (!list) return;
    // Drawing is off while the rows change; it must be turned on again below, or the list would
    // stay unpainted.
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    CStringArray titles;
    CDWordArray pages;
    if (m_manualLoaded) GetPdfOutlineTitles(m_pdf.m_doc, titles, pages);
    for (int i = 0; i < titles.GetSize(); ++i) {
        const int item = list->AddItem(titles[i]);
        CString page;
        page.Format("%d", int(pages[i]));
        list->SetCellText(item, 1, page);
        list->SetItemData(item, DWORD_PTR(pages[i]));
    }
    // The titles take what the page numbers leave of the bar's width, without a scroll bar
    // across; a long title ends in an ellipsis.
    const char* samples[] = {"Rechnungen", "Seite"};
    list->SetColumnWidthsFromTexts(0, samples);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

// The explanation that stands in for a view whose file is missing or unreadable.
void CHandbuchDlg::ShowMissing() {
    const bool manual = GetManualViewState().tab == 0;
    const bool missing = manual ? !m_manualLoaded : !m_notesLoaded;
    CWnd* note = GetDlgItem(IDC_HANDBUCH_MISSING);
    if (!note) return;
    if (missing) {
        CString text;
        // The path goes into a text that is read as markup, so its special characters are escaped
        // first.
        FormatText(text, manual ? kManualMissingText : kNotesMissingText,
                   EscapeMarkup(manual ? m_manualPath : m_notesPath).GetString());
        note->SetWindowText(text);
        note->Invalidate();
    }
    note->ShowWindow(missing ? SW_SHOW : SW_HIDE);
}

// Stores the tab, brings the tab control in line with it, and shows one view or the explanation in
// its place. A value other than 1 counts as 0, so 5 or -1 gives the manual.
void CHandbuchDlg::SetTab(int tab) {
    tab = tab == 1 ? 1 : 0;
    GetManualViewState().tab = tab;
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_HANDBUCH_TABS));
        tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    const bool loaded = tab == 0 ? m_manualLoaded : m_notesLoaded;
    // Before the files are read (the posted load) the views stand empty, not as missing.
    const bool known = !m_manualPath.IsEmpty();
    CWnd* shown = tab == 0 ? static_cast<CWnd*>(&m_pdf) : &m_notes;
    CWnd* hidden = tab == 0 ? static_cast<CWnd*>(&m_notes) : &m_pdf;
    if (hidden->m_hWnd) hidden->ShowWindow(SW_HIDE);
    if (shown->m_hWnd) shown->ShowWindow(loaded || !known ? SW_SHOW : SW_HIDE);
    if (known) ShowMissing();
    // A view that is hidden because its file is missing does not get the focus.
    if (shown->m_hWnd && shown->IsWindowVisible()) shown->SetFocus();
}

// Scrolls to a page counted from 1 by multiplying the view height by the pages before it: page 5
// at a height of 1000 gives 4000. Pages below 1 go to the top.
void CHandbuchDlg::GotoPage(int page) {
    if (GetManualViewState().tab != 0) SetTab(0);
    if (!m_pdf.m_hWnd) return;
    CRect client;
    m_pdf.GetClientRect(&client);
    // A pending layout is done first, before m_nViewHeight is read for the position.
    if (m_pdf.m_bNeedsLayout) m_pdf.Layout(client.Width(), client.Height());
    // The product is formed in 64 bits and capped at INT32_MAX, as a high page number could
    // overflow an int.
    const int position =
        page < 1 ? 0 : int(std::min<int64_t>(int64_t(m_pdf.m_nViewHeight) * (page - 1), INT32_MAX));
    m_pdf.ScrollTo(position);
    m_pdf.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_pdf.SetFocus();
}

void CHandbuchDlg::OnTabClicked() {
    auto* tabs = dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_HANDBUCH_TABS));
    // SetTab has already stored the tab when it moves the control itself, so a command that comes
    // from that finds both equal and ends here.
    if (!tabs || tabs->GetCurSel() == GetManualViewState().tab) return;
    // The position is taken before SetTab changes the stored tab, while that still tells which
    // view is being left.
    if (GetManualViewState().tab == 0 && m_pdf.m_hWnd) GetManualViewState().scrollPos = m_pdf.m_nScrollPos;
    SetTab(tabs->GetCurSel());
}

void CHandbuchDlg::OnPrint() {
    if (GetManualViewState().tab == 0) {
        if (m_manualLoaded) m_pdf.Print(this);
        return;
    }
    if (!m_notesLoaded) return;
    UniPrintState& print = GetUniPrintState();
    // The print documents are shared, so what an earlier print left in them is cleared before the
    // notes go in.
    print.portrait.Clear();
    print.landscape.Clear();
    int left = 10, top = 10, right = 10, bottom = 10;
    CStammdaten().GetDruckenRand(left, top, right, bottom);
    // Both orientations are prepared with the same margins; landscapeShown 0 then selects the
    // portrait one to begin with.
    m_notes.Print(&print.portrait, 0, left, top, right, bottom);
    m_notes.Print(&print.landscape, 1, left, top, right, bottom);
    print.landscapeShown = 0;
    print.printAtOnce = 0;
    if (auto* frame = dynamic_cast<CNewFrame*>(AfxGetMainWnd())) frame->ShowPrintPage();
}

void CHandbuchDlg::OnUpdatePrint(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetManualViewState().tab == 0 ? m_manualLoaded : m_notesLoaded);
}

// Narrows the manual view to its widest page plus the scroll bar and leaves its left edge in
// place. It never widens the view: at a limit of 900 and a bar of 17, a width of 1200 becomes 917
// and 700 stays.
void CHandbuchDlg::FitPdfWidth() {
    if (!m_pdf.m_hWnd) return;
    CRect r;
    m_pdf.GetWindowRect(&r);
    ScreenToClient(&r);
    if (r.Width() > m_pdf.m_nMaxPageWidth + ::GetSystemMetrics(SM_CXVSCROLL))
        m_pdf.MoveWindow(r.left, r.top, m_pdf.m_nMaxPageWidth + ::GetSystemMetrics(SM_CXVSCROLL), r.Height());
}

void CHandbuchDlg::OnSize(UINT nType, int cx, int cy) {
    CMainChildDlg::OnSize(nType, cx, cy);
    // Runs after the base class has handled the new size, so the limit applies to the result.
    FitPdfWidth();
}

void CHandbuchDlg::OnDestroy() {
    // An empty path means the posted load has not run; saving then would replace the remembered
    // position with that of an empty view.
    if (GetManualViewState().tab == 0 && m_pdf.m_hWnd && !m_manualPath.IsEmpty())
        GetManualViewState().scrollPos = m_pdf.m_nScrollPos;
    CMainChildDlg::OnDestroy();
}
