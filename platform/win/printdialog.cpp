// PrintDlg over Qt's print dialog: the process-wide printer settings go in, the chosen printer,
// pages, orientation and copies come out (rules in gdi/printing.h). Tests answer through the hook.
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/window.h"
#include "platform/win/winuser.h"

#include "platform/sys/codepage.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace gdi {
namespace {

// Turns a PRINTDLG into a request of plain values, has either the installed hook or a real
// QPrintDialog answer it, and writes the answer back to the caller. PrintDlg does all the reading
// and writing of the caller's structure, so both ways of answering get the same clamped input and
// the same clean-up of the device context. The mutex guards the hook alone. The printer settings
// change only when the answer is accepted.
std::mutex g_mutex;
PrintDialogHook g_hook;

PrintDialogAnswer ShowDialog(const PrintDialogRequest& r) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!r.settings.printerName.empty())
        printer->setPrinterName(ToQString(r.settings.printerName.c_str(), -1));
    printer->setPageOrientation(r.settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    printer->setCopyCount(std::max<int>(1, r.settings.copies));
    printer->setCollateCopies(r.settings.collate);
    QWidget* parent = r.owner ? platform::win::FrameWidgetOf(GetAncestor(r.owner, GA_ROOT)) : nullptr;
    QPrintDialog dialog(printer.get(), parent);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(r.flags & PD_NOSELECTION));
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(r.flags & PD_NOPAGENUMS));
    // The PDF-file printer is one of the printers, as a PDF printer is in Windows' list;
    // PD_HIDEPRINTTOFILE hides Windows' "print to file" box, which this dialog does not have.
    // Without it a computer with no printer set up would offer none at all.
    options.setFlag(QAbstractPrintDialog::PrintToFile, true);
    options.setFlag(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOptions(options);
    if (!(r.flags & PD_NOPAGENUMS)) {
        dialog.setMinMax(r.minPage, r.maxPage);
        printer->setFromTo(r.fromPage, r.toPage);
    }
    PrintDialogAnswer a;
    platform::win::CenterDialogOnOwner(&dialog, r.owner);
    // Cancelling returns the answer as constructed, and the printer is destroyed with its
    // unique_ptr.
    if (dialog.exec() != QDialog::Accepted) return a;
    a.accepted = true;
    a.pageRange = printer->printRange() == QPrinter::PageRange;
    a.fromPage = printer->fromPage();
    a.toPage = printer->toPage();
    a.settings.printerName = cp1252::FromUtf16(printer->printerName().toStdU16String());
    a.settings.orientation = printer->pageLayout().orientation() == QPageLayout::Landscape
                                 ? DMORIENT_LANDSCAPE
                                 : DMORIENT_PORTRAIT;
    // Limits the count to 1 to 999 before narrowing to short: 1200 copies come back as 999.
    a.settings.copies = short(std::clamp(printer->copyCount(), 1, 999));
    a.settings.collate = printer->collateCopies();
    // Must follow every read of the printer, since the move gives up its ownership. The context is
    // made whether or not PD_RETURNDC is set; PrintDlg deletes an unwanted one.
    a.dc = CreateQPrinterDC(std::move(printer));
    return a;
}

} // namespace

void SetPrintDialogHook(PrintDialogHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = std::move(hook);
}

} // namespace gdi

using namespace gdi;

BOOL PrintDlg(PRINTDLG* pd) {
    if (!pd) return FALSE;
    PrintDialogRequest r;
    r.owner = pd->hwndOwner;
    r.flags = pd->Flags;
    // Each bound builds on the one before, so std::clamp never gets a low end above its high end.
    // With limits 1 to 10, a request for pages 5 to 3 becomes 5 to 5; limits of 0 and 0 become 1
    // and 1.
    r.minPage = std::max<int>(1, pd->nMinPage);
    r.maxPage = std::max<int>(r.minPage, pd->nMaxPage);
    r.fromPage = std::clamp<int>(pd->nFromPage, r.minPage, r.maxPage);
    r.toPage = std::clamp<int>(pd->nToPage, r.fromPage, r.maxPage);
    r.settings = GetPrinterDefaults();
    // The caller's DEVMODE overrides the process-wide settings only for fields its dmFields marks
    // as valid.
    if (const DEVMODE* mode = pd->hDevMode) {
        if (mode->dmFields & DM_ORIENTATION) r.settings.orientation = mode->dmOrientation;
        if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 0) r.settings.copies = mode->dmCopies;
    }
    PrintDialogHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the hook or dialog runs without the lock; a hook that calls
        // SetPrintDialogHook would otherwise deadlock.
        hook = g_hook;
    }
    PrintDialogAnswer a = hook ? hook(r) : ShowDialog(r);
    pd->hDC = nullptr;
    if (!a.accepted) {
        if (a.dc) DeleteDC(a.dc);
        return FALSE;
    }
    GetPrinterDefaults() = a.settings;
    if (DEVMODE* mode = pd->hDevMode) {
        std::strncpy(mode->dmDeviceName, a.settings.printerName.c_str(), CCHDEVICENAME - 1);
        // The bits mark the fields as valid, so passing the same DEVMODE to a later call brings
        // the orientation and copies back in.
        mode->dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
        mode->dmOrientation = a.settings.orientation;
        mode->dmCopies = a.settings.copies;
        mode->dmCollate = a.settings.collate ? 1 : 0;
    }
    // Clears the caller's earlier choice first; unless a page range was chosen, nFromPage and
    // nToPage keep their incoming values.
    pd->Flags &= ~DWORD(PD_PAGENUMS | PD_SELECTION);
    if (a.pageRange && !(pd->Flags & PD_NOPAGENUMS)) {
        pd->Flags |= PD_PAGENUMS;
        pd->nFromPage = WORD(a.fromPage);
        pd->nToPage = WORD(a.toPage);
    }
    pd->nCopies = WORD(a.settings.copies);
    if (pd->Flags & PD_RETURNDC)
        pd->hDC = a.dc;
    else if (a.dc)
        DeleteDC(a.dc);
    return TRUE;
}
