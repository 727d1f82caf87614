/*
 * Runs the preview page on two documents and flags that it reaches through pointers, so their
 * state outlives the page. Commands from the bar change the flags or m_nPage, copy the new values
 * into the preview windows and refresh the page line; the update handlers read the same flags
 * back. Whatever changes the orientation must flip the flag before it asks for ShownDocument or
 * ShownPreview, since both choose by it.
 */
#include "documents/unidruckendlg.h"

#include "documents/simplemapimail.h"
#include "documents/viewscroll.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "frame/newframe.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/theme.h"

#include "platform/mfc/afxmessagebox.h"
#include "platform/pdf/pdfengine.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"

IMPLEMENT_DYNAMIC(CUniDruckenDlg, CMainChildDlg)

BEGIN_MESSAGE_MAP(CUniDruckenDlg, CMainChildDlg)
ON_COMMAND(ID_UNIPRINT_PRINT, OnPrint)
ON_COMMAND(ID_UNIPRINT_ZOOM, OnZoom)
ON_COMMAND(ID_UNIPRINT_LANDSCAPE, OnLandscape)
ON_COMMAND(IDC_UNIPRINT_PAGELINE, OnPageNav)
ON_UPDATE_COMMAND_UI(ID_UNIPRINT_PRINT, OnUpdateAlways)
ON_COMMAND(ID_UNIPRINT_PDF, OnCreatePdf)
ON_COMMAND(ID_UNIPRINT_PDFMAIL, OnPdfMail)
ON_UPDATE_COMMAND_UI(ID_UNIPRINT_PDF, OnUpdatePdf)
ON_UPDATE_COMMAND_UI(ID_UNIPRINT_PDFMAIL, OnUpdatePdf)
ON_UPDATE_COMMAND_UI(ID_UNIPRINT_ZOOM, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_UNIPRINT_LANDSCAPE, OnUpdateLandscape)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kPreviewFrameColor = 0xA0A0A0;
constexpr int kPageLineScale = 140;

bool HasElements(const CPrintDocument& landscape) {
    return landscape.GetElementCount() > 0;
}

// The values follow the member order of PreviewPageSetup, so a new member there must be matched
// here. The pointers lead into the static state and stay valid for the whole run.
PreviewPageSetup SharedPageSetup() {
    UniPrintState& state = GetUniPrintState();
    return PreviewPageSetup{IDD_UNIDRUCKEN_PAGE,
                            IDC_UNIPRINT_PORTRAIT,
                            IDC_UNIPRINT_LANDSCAPE,
                            IDC_UNIPRINT_PAGELINE,
                            IDS_UNIPRINT_PAGE_OF,
                            120,
                            &state.portrait,
                            &state.landscape,
                            &state.landscapeShown,
                            &state.zoom,
                            false,
                            &HasElements,
                            false,
                            &state.printAtOnce};
}

} // namespace

// The landscape page is the A4 sheet with its sides exchanged; the portrait document keeps the
// page rectangle it was built with.
UniPrintState::UniPrintState() {
    landscape.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
}

UniPrintState& GetUniPrintState() {
    static UniPrintState state;
    return state;
}

CUniDruckenDlg::CUniDruckenDlg() : CUniDruckenDlg(SharedPageSetup()) {
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(ID_UNIPRINT_PRINT, kBarNoImage, 0);
    AddBarItem(ID_UNIPRINT_PDF, kBarNoImage, 0);
    AddBarItem(ID_UNIPRINT_PDFMAIL, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(ID_UNIPRINT_ZOOM, 0, 0);
    AddBarItem(0);
    AddBarItem(ID_UNIPRINT_LANDSCAPE, kBarNoImage, 0);
    AddBarItem(ID_INFO, kBarAlignRight, 1);
}

// Without a flag from the setup the page points at its own m_bOwnLandscape, so the rest of the
// code can follow m_pLandscapeFlag without a null check.
CUniDruckenDlg::CUniDruckenDlg(const PreviewPageSetup& setup)
    : CMainChildDlg(setup.templateId), m_setup(setup),
      m_pLandscapeFlag(setup.landscapeFlag ? setup.landscapeFlag : &m_bOwnLandscape) {}

CPrintDocument& CUniDruckenDlg::ShownDocument() const {
    return IsLandscapeShown() ? *m_setup.landscape : *m_setup.portrait;
}

BOOL CUniDruckenDlg::OnInitDialog() {
    CMainChildDlg::OnInitDialog();
    for (CPrintDocument* document : {m_setup.portrait, m_setup.landscape}) {
        document->m_frameColor = kPreviewFrameColor;
        document->m_pageRangeAllowed = document->GetPageCount() > 1;
    }
    // The portrait preview takes over the zoom left by an earlier page; the landscape one gets it
    // only when the setup marks that preview.
    AttachPreview(m_portrait, m_setup.portraitId, m_setup.portrait, *m_setup.zoomFlag, 0);
    AttachPreview(m_landscape, m_setup.landscapeId, m_setup.landscape,
                  m_setup.markLandscapePreview ? *m_setup.zoomFlag : 0, m_setup.markLandscapePreview);
    m_pPageLine = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(m_setup.pageLineId));
    if (m_pPageLine) {
        m_pPageLine->m_headingSize = ScalePixels(kPageLineScale, m_setup.arrowScaleMin);
        m_pPageLine->m_arrows = 1;
    }
    ShowPreview();
    UpdateTitle();
    // The flag is cleared before the print command goes out, so the next page opened does not
    // print again. Posting instead of calling lets OnInitDialog finish first.
    if (m_setup.printAtOnce && *m_setup.printAtOnce) {
        *m_setup.printAtOnce = 0;
        PostMessage(WM_COMMAND, ID_UNIPRINT_PRINT, 0);
    }
    return TRUE;
}

void CUniDruckenDlg::AttachPreview(CNewDCPreview& preview, UINT id, CPrintDocument* document, int zoom,
                                   int landscape) {
    preview.m_pDocument = document;
    preview.m_bZoom = zoom;
    preview.m_bLandscape = landscape;
    preview.m_backColor = GetThemeColor(ThemeColor::PageBack);
    if (!preview.SubclassDlgItem(id, this)) return;
    // The scroll bar comes and goes with the scroll range (none until the page needs one).
    preview.ModifyStyle(0, WS_VSCROLL);
    // Range 0 to 0 with a page size of 1 means that all fits, and without SIF_DISABLENOSCROLL
    // Windows then hides the bar rather than greying it.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 1, 0, 0};
    ::SetScrollInfo(preview.m_hWnd, SB_VERT, &si, FALSE);
}

void CUniDruckenDlg::ShowPreview() {
    const bool landscape = IsLandscapeShown();
    if (m_portrait.m_hWnd) m_portrait.ShowWindow(landscape ? SW_HIDE : SW_SHOW);
    if (m_landscape.m_hWnd) m_landscape.ShowWindow(landscape ? SW_SHOW : SW_HIDE);
    const int arrows = ShownDocument().GetPageCount() > 1 ? 1 : 0;
    // m_bArrowsShown starts at -1, which equals neither 0 nor 1, so the first call sets the
    // arrows; later ones touch the page line only when the count crosses between one page and
    // several.
    if (!m_pPageLine || arrows == m_bArrowsShown) return;
    m_bArrowsShown = arrows;
    if (m_setup.hideArrowsForOnePage)
        m_pPageLine->m_arrows = arrows;
    else
        m_pPageLine->m_arrowsEnabled = arrows;
    m_pPageLine->Invalidate();
}

CString CUniDruckenDlg::PageLineText() const {
    return "<h1>" + FormatTextNew(m_setup.pageTextString, m_nPage + 1, ShownDocument().GetPageCount());
}

void CUniDruckenDlg::UpdateTitle() {
    if (!m_pPageLine) return;
    m_pPageLine->SetWindowText(PageLineText());
    m_pPageLine->Invalidate();
}

// An unchanged page from SteppedPage ends the step without a redraw; a new one goes to m_nPage and
// to the preview's own copy, which must agree.
void CUniDruckenDlg::StepPage(int arrow) {
    const int page = SteppedPage(m_nPage, arrow, ShownDocument().GetPageCount());
    if (page == m_nPage) return;
    m_nPage = page;
    ShownPreview().m_nPage = page;
    ShownPreview().Invalidate(FALSE);
    UpdateTitle();
}

void CUniDruckenDlg::OnPageNav() {
    if (m_pPageLine) StepPage(m_pPageLine->m_pressedArrow);
}

void CUniDruckenDlg::OnPrint() {
    ShownDocument().Print(IsLandscapeShown() ? 1 : 0, this);
}

bool SendPdfByMail(const char* address, const char* subject, const char* path) {
    CSimpleMapiMail mail;
    return mail.Send(address, subject, "", path);
}

CString CUniDruckenDlg::PdfName() const {
    CString name = GetUniPrintState().pdfName;
    if (name.IsEmpty()) {
        name = "dokument";
        LoadText(name, IDS_UNIPRINT_PDF_NAME);
    }
    // The ending is compared without regard to case: "Liste" becomes "Liste.pdf", "Liste.PDF"
    // stays as it is.
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(".pdf") != 0) name += ".pdf";
    return name;
}

CString CUniDruckenDlg::MailPdfFolder() {
    return GetPrivateTempFolder("pdfmail-");
}

void CUniDruckenDlg::OnCreatePdf() {
    // As the CSV export does, the user hears that the file was written.
    if (ShownDocument().SaveAsPdf(IsLandscapeShown() ? 1 : 0, PdfName(), 1))
        HtmlMessageBoxId(IDS_UNIPRINT_PDF_DONE, MB_ICONINFORMATION);
}

void CUniDruckenDlg::OnPdfMail() {
    CPrintDocument& document = ShownDocument();
    CString source;
    // Remembers whether FindPdfCopySource succeeded with an empty source; in that case a failed
    // save below returns without the error box.
    const bool nothing = document.FindPdfCopySource(source) && source.IsEmpty();
    const CString folder = MailPdfFolder();
    const CString path = folder.IsEmpty() ? CString() : folder + "/" + PdfName();
    // An empty path means that no folder could be made, and it ends in the same way as a failed
    // write: no mail is started.
    if (path.IsEmpty() || !document.SaveAsPdf(IsLandscapeShown() ? 1 : 0, path, 0)) {
        if (!nothing) HtmlMessageBoxId(IDS_UNIPRINT_PDF_FAILED, MB_ICONINFORMATION);
        return;
    }
    const UniPrintState& state = GetUniPrintState();
    SendPdfByMail(state.mailAddress, state.mailSubject.IsEmpty() ? PdfName() : state.mailSubject, path);
}

// Landscape also needs a usable PDF engine, portrait does not.
void CUniDruckenDlg::OnUpdatePdf(CCmdUI* pCmdUI) {
    // An empty preview has nothing to write (the writer would only fail).
    pCmdUI->Enable(ShownDocument().GetElementCount() > 0 &&
                   (!IsLandscapeShown() || pdf::GetEngine().IsUsable()));
}

void CUniDruckenDlg::OnZoom() {
    // Zoom belongs to portrait, so the command does nothing in landscape even if it arrives while
    // the bar item is disabled.
    if (IsLandscapeShown()) return;
    *m_setup.zoomFlag = !*m_setup.zoomFlag;
    m_portrait.m_bZoom = *m_setup.zoomFlag;
    if (m_setup.markLandscapePreview) m_landscape.m_bZoom = *m_setup.zoomFlag;
    m_portrait.m_nPage = m_nPage;
    m_portrait.Invalidate(FALSE);
}

// Going to landscape clears the shared zoom flag as well as both previews, so coming back to
// portrait starts unzoomed. From page 5 of one document the switch lands on page 1 of the other,
// whose page count may be smaller.
void CUniDruckenDlg::OnLandscape() {
    *m_pLandscapeFlag = !*m_pLandscapeFlag;
    if (IsLandscapeShown()) {
        *m_setup.zoomFlag = 0;
        m_portrait.m_bZoom = 0;
        m_landscape.m_bZoom = 0;
    }
    m_nPage = 0;
    ShownPreview().m_nPage = 0;
    ShownPreview().Invalidate(FALSE);
    ShowPreview();
    UpdateTitle();
}

void CUniDruckenDlg::OnUpdateAlways(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

void CUniDruckenDlg::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

void CUniDruckenDlg::OnUpdateZoom(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!IsLandscapeShown());
    pCmdUI->SetCheck(*m_setup.zoomFlag ? 1 : 0);
}

void CUniDruckenDlg::OnUpdateLandscape(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_setup.landscapeAvailable(*m_setup.landscape));
    pCmdUI->SetCheck(IsLandscapeShown() ? 1 : 0);
}
