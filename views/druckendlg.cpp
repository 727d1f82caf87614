/*
 * Supplies the main window's preview page with its set-up and toolbar, and adds a PDF export of
 * the portrait document to what the base class does. The constructor hands a filled
 * PreviewPageSetup to CUniDruckenDlg; it points to the global print documents and the global zoom
 * state, so these outlive each page object. Commands for printing, zooming and turning the page go
 * through the message map to inherited handlers.
 */
#include "views/druckendlg.h"

#include "core/translationtable.h"
#include "frame/newframe.h"
#include "platform/mfc/afxmessagebox.h"
#include "ui/htmlmessagebox.h"

IMPLEMENT_DYNAMIC(CDruckenDlg, CUniDruckenDlg)

BEGIN_MESSAGE_MAP(CDruckenDlg, CUniDruckenDlg)
ON_COMMAND(ID_DRUCKEN_PRINT, OnPrint)
ON_COMMAND(ID_DRUCKEN_ZOOM, OnZoom)
ON_COMMAND(ID_DRUCKEN_LANDSCAPE, OnLandscape)
ON_COMMAND(IDC_DRUCKEN_PAGELINE, OnPageNav)
ON_UPDATE_COMMAND_UI(ID_DRUCKEN_PRINT, OnUpdateAlways)
ON_COMMAND(ID_DRUCKEN_PDF, OnCreatePortraitPdf)
ON_UPDATE_COMMAND_UI(ID_DRUCKEN_PDF, OnUpdatePortraitPdf)
ON_UPDATE_COMMAND_UI(ID_DRUCKEN_ZOOM, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_DRUCKEN_LANDSCAPE, OnUpdateLandscape)
END_MESSAGE_MAP()

int PreviewZoom = 0;
CString PreviewPdfName;

namespace {

// Ignores the document it is given: the answer comes from the global LandscapePrintAvailable
// alone.
bool LandscapeFilled(const CPrintDocument&) {
    return LandscapePrintAvailable != 0;
}

// The values are matched to the fields by position, so their order must follow the declaration of
// PreviewPageSetup.
PreviewPageSetup ApplicationPageSetup() {
    return PreviewPageSetup{IDD_DRUCKEN_PAGE,
                            IDC_DRUCKEN_PORTRAIT,
                            IDC_DRUCKEN_LANDSCAPE,
                            IDC_DRUCKEN_PAGELINE,
                            IDS_DRUCKEN_PAGE_OF,
                            130,
                            &PortraitPrintDoc,
                            &LandscapePrintDoc,
                            nullptr, // every visit starts in portrait
                            &PreviewZoom,
                            true,
                            &LandscapeFilled,
                            true,
                            nullptr};
}

} // namespace

CDruckenDlg::CDruckenDlg() : CUniDruckenDlg(ApplicationPageSetup()) {
    // A name that is already set is kept, so later pages of the run skip this block.
    if (PreviewPdfName.IsEmpty()) {
        PreviewPdfName = "pdf-dokument";
        LoadText(PreviewPdfName, IDS_DRUCKEN_PDF_NAME);
    }
    AddBarItem(ID_BACK, 0, 1);
    AddBarItem(0);
    AddBarItem(ID_DRUCKEN_PDF, kBarNoImage, 0);
    AddBarItem(ID_DRUCKEN_PRINT, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(ID_DRUCKEN_ZOOM, kBarNoImage, 0);
    AddBarItem(ID_DRUCKEN_LANDSCAPE, kBarNoImage, 0);
    AddBarItem(0);
    AddBarItem(kAboutCommand, kBarAlignRight, 1);
}

void CDruckenDlg::OnCreatePortraitPdf() {
    // Repeats the landscape test of the update handler, so the command does nothing in landscape
    // however it arrives.
    if (IsLandscapeShown()) return;
    // Must be set before SaveAsPdf runs, since the export uses the document's own flag.
    PortraitPrintDoc.m_clipText = 1;
    if (PortraitPrintDoc.SaveAsPdf(0, PreviewPdfName, 1))
        HtmlMessageBoxId(IDS_UNIPRINT_PDF_DONE, MB_ICONINFORMATION);
}

void CDruckenDlg::OnUpdatePortraitPdf(CCmdUI* pCmdUI) {
    // Portrait only; an empty preview has nothing to write.
    pCmdUI->Enable(!IsLandscapeShown() && PortraitPrintDoc.GetElementCount() > 0);
}
