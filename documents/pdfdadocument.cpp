/*
 * Opens a PDF through the engine and passes page requests on to PdfPages, with m_doc as the only
 * state: null means closed. Print runs the dialog and the print job and calls PrintPage page by
 * page, which renders straight to the printer or by way of a bitmap.
 */
#include "documents/pdfdadocument.h"

#include "documents/pdfpages.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cprintdialog.h"
#include "platform/mfc/cwinapp.h"
#include "platform/pdf/pdfengine.h"
#include "ui/bitmapdc.h"

#include <algorithm>

CPdfDaDocument::CPdfDaDocument() = default;
// Defined here because deleting m_doc needs the complete pdf::Document, which the header only
// declares.
CPdfDaDocument::~CPdfDaDocument() {
    Close();
}

// A document already open stays, even when another path is given; call Close first to change
// files.
bool CPdfDaDocument::Open(const char* path, const char* password) {
    if (m_doc) return true;
    SetLastError(ERROR_SUCCESS); // an engine that opens nothing has read no file
    pdf::Engine& engine = pdf::GetEngine();
    if (!engine.IsUsable()) return false;
    m_doc = engine.Open(path, password);
    return m_doc != nullptr;
}

void CPdfDaDocument::Close() {
    m_doc.reset();
}

int CPdfDaDocument::GetPageCount() const {
    return m_doc ? m_doc->PageCount() : 0;
}

void CPdfDaDocument::GetPageSize(int page, int& width, int& height) const {
    PdfPages::PageSize(m_doc.get(), page, width, height);
}

bool CPdfDaDocument::RenderPage(CDC* dc, int page, double dpi) const {
    return PdfPages::Render(m_doc.get(), dc ? dc->GetSafeHdc() : nullptr, page, dpi);
}

bool CPdfDaDocument::GetPageText(int page, std::string& utf8) const {
    return PdfPages::Text(m_doc.get(), page, utf8);
}

bool CPdfDaDocument::ReadAllText(PdfTextResult& result) const {
    // Cleared even when nothing is open, so a reused result keeps no files of an earlier document.
    result.m_embeddedFiles.clear();
    return m_doc && PdfPages::ReadTexts(*m_doc, result);
}

namespace {

constexpr DWORD kPrintFlagsOnePage = 0x0014000C;   // no selection, no page numbers
constexpr DWORD kPrintFlagsPageRange = 0x00140004; // no selection, page numbers offered

} // namespace

bool CPdfDaDocument::PrintPage(CDC* dc, int page, int printableWidth) const {
    int w = 0, h = 0;
    GetPageSize(page, w, h);
    if (w <= 0 || h <= 0 || printableWidth <= 0) return false;
    // For a page of 595 x 842 points, 2400 printable pixels give 290 dpi and a direct rendering;
    // 4800 give 580, so a bitmap of 2479 x 3508 is stretched to 4800 x 6792.
    const int dpi = printableWidth * 72 / w;
    if (dpi <= kMaxPrintDpi) return RenderPage(dc, page, dpi);
    // A fine printer: the page at 300 dpi, stretched over the printable width.
    const int bw = w * kMaxPrintDpi / 72, bh = h * kMaxPrintDpi / 72;
    CBitmapDC band(dc, bw, bh);
    const RECT all{0, 0, bw, bh};
    band.FillSolidRect(&all, 0xFFFFFF);
    if (!RenderPage(&band, page, kMaxPrintDpi)) return false;
    return band.StretchTo(dc, 0, 0, printableWidth, int(double(h) * printableWidth / w));
}

bool CPdfDaDocument::Print(CWnd* parent) const {
    const int count = GetPageCount();
    if (count <= 0) return false;
    CPrintDialog dialog(FALSE, count > 1 ? kPrintFlagsPageRange : kPrintFlagsOnePage, parent);
    TakePrinterDefaults(dialog.m_pd, DMORIENT_PORTRAIT);
    if (count > 1) {
        dialog.m_pd.nFromPage = dialog.m_pd.nMinPage = 1;
        // The dialog's page fields are 16 bits wide, so the count is cut at 65535.
        dialog.m_pd.nToPage = dialog.m_pd.nMaxPage = WORD(std::min(count, 0xFFFF));
    }
    if (dialog.DoModal() != IDOK) return false; // the dialog deletes its DC
    HDC hdc = dialog.GetPrinterDC();
    if (!hdc) return false;
    CDC dc;
    dc.Attach(hdc);
    // One unit is one printer pixel, matching the HORZRES width that PrintPage reckons with.
    dc.SetMapMode(MM_TEXT);
    bool ok = StartDocNamed(hdc, AfxGetAppName()) > 0;
    if (ok) {
        int from = 1, to = count;
        if (count > 1 && dialog.PrintRange())
            from = std::max(1, dialog.GetFromPage()), to = std::min(count, dialog.GetToPage());
        const int width = dc.GetDeviceCaps(HORZRES);
        for (int page = from; ok && page <= to; ++page) {
            if (::StartPage(hdc) <= 0) {
                ok = false;
                break;
            }
            const bool drawn = PrintPage(&dc, page, width);
            // EndPage runs even when drawing failed, to close the page that was started; either
            // failure ends the loop and aborts the job.
            ok = ::EndPage(hdc) > 0 && drawn;
        }
        if (ok)
            ok = ::EndDoc(hdc) > 0;
        else
            ::AbortDoc(hdc); // nothing half printed stays in the queue
    }
    dc.DeleteDC();
    return ok;
}
