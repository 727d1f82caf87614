// Printing a whole print document. The job's order (rules 7 of printdocument.h):
// 1. The device: the document's printer by name with the requested orientation, else the print
//    dialog with the application's printer settings (and a page range for several pages).
// 2. StartDoc; the page is fitted to the sheet (or the given area) and its origin moved to the
//    sheet's physical corner.
// 3. Elements in list order: a page break ends the open page and counts the page; any other
//    element that reaches paper starts a page when none is open and is drawn. The marker colour,
//    screen-only filters and pages outside the range never reach paper.
// 4. EndDoc. A failing StartPage or EndPage aborts the job before the device is released.
#include "ui/printdocument.h"

#include "platform/mfc/cdc.h"
#include "platform/mfc/cprintdialog.h"
#include "platform/mfc/cwinapp.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr DWORD kDialogFlagsNoPages = 0x0014000C;   // no selection, no page numbers
constexpr DWORD kDialogFlagsPageRange = 0x00140004; // no selection, page numbers offered
constexpr UINT kFitCentered = kFitCenterX | kFitCenterY;

// Elements of these filters reach paper.
bool ReachesPaper(const CPrintElement* e) {
    return e->m_color != kPrintMarkerColor &&
           (e->m_filter == kPrintAllOutputs || e->m_filter == kPrintPrinterOnly ||
            e->m_filter == kPrintNoPdf);
}

// The named printer's DC with the orientation set in its device mode; null when it cannot be had.
HDC OpenNamedPrinter(const CString& name, int landscape) {
    HANDLE printer = nullptr;
    if (name.IsEmpty() || !::OpenPrinter(name, &printer, nullptr)) return nullptr;
    HDC dc = nullptr;
    LONG size = ::DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    if (size >= LONG(sizeof(DEVMODE))) {
        std::vector<char> buffer(size_t(size), 0);
        auto* mode = reinterpret_cast<DEVMODE*>(buffer.data());
        if (::DocumentProperties(nullptr, printer, name, mode, nullptr, DM_OUT_BUFFER) >= 0) {
            mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            mode->dmFields |= DM_ORIENTATION;
            if (::DocumentProperties(nullptr, printer, name, mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER) >= 0)
                dc = ::CreateDC("WINSPOOL", name, nullptr, mode);
        }
    }
    ::ClosePrinter(printer);
    return dc;
}

} // namespace

HDC CPrintDocument::ChoosePrinter(int landscape, CWnd* parent, int& fromPage, int& toPage) {
    fromPage = 0;
    toPage = INT_MAX;
    if (HDC named = OpenNamedPrinter(m_printerName, landscape)) return named;
    CPrintDialog dialog(FALSE, m_pageRangeAllowed ? kDialogFlagsPageRange : kDialogFlagsNoPages, parent);
    TakePrinterDefaults(dialog.m_pd, landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    if (m_pageRangeAllowed) {
        const WORD count = WORD(std::min(GetPageCount(), 0xFFFF));
        dialog.m_pd.nFromPage = dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nToPage = dialog.m_pd.nMaxPage = count;
    }
    if (dialog.DoModal() != IDOK) return nullptr; // the dialog deletes any DC it returned
    if (m_pageRangeAllowed && dialog.PrintRange()) {
        fromPage = dialog.GetFromPage() - 1;
        toPage = dialog.GetToPage() - 1;
    }
    return dialog.GetPrinterDC();
}

bool CPrintDocument::Print(int landscape, CWnd* parent, int width, int height) {
    int fromPage = 0, toPage = 0;
    HDC hdc = ChoosePrinter(landscape, parent, fromPage, toPage);
    if (!hdc) return false;
    CDC dc;
    dc.Attach(hdc);
    m_printing = 1;
    dc.SetMapMode(MM_TEXT);
    bool ok = StartDocNamed(hdc, AfxGetAppName()) > 0;
    if (ok) {
        int w = dc.GetDeviceCaps(PHYSICALWIDTH), h = dc.GetDeviceCaps(PHYSICALHEIGHT);
        if (width != 0) {
            w = width * dc.GetDeviceCaps(LOGPIXELSX) * 10 / 254;
            h = height * dc.GetDeviceCaps(LOGPIXELSY) * 10 / 254;
        }
        FitToRect(kFitCentered, 0, 0, w, h);
        ::OffsetRect(&m_targetRect, -dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));
        ok = PrintElements(&dc, fromPage, toPage);
        if (ok)
            ok = ::EndDoc(hdc) > 0;
        else
            ::AbortDoc(hdc); // nothing half printed stays in the queue
    }
    dc.DeleteDC();
    m_printing = 0;
    ClosePdf();
    return ok;
}

bool CPrintDocument::PrintElements(CDC* dc, int fromPage, int toPage) {
    int page = 0;
    bool open = false;
    for (const auto& element : m_elements) {
        const CPrintElement* e = element.get();
        if (e->m_kind == kPrintPageBreak) {
            if (open && ::EndPage(dc->GetSafeHdc()) <= 0) return false;
            open = false;
            ++page;
            continue;
        }
        if (!ReachesPaper(e) || page < fromPage || page > toPage) continue;
        if (!open && ::StartPage(dc->GetSafeHdc()) <= 0) return false;
        open = true;
        DrawElement(dc, e);
    }
    return !open || ::EndPage(dc->GetSafeHdc()) > 0;
}
