// Printer DCs over QPrinter, the spooler calls and printers by name (rules in printing.h).
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/printing.h"
#include "platform/win/gdi/recording_dc.h"

#include "platform/sys/codepage.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>
#include <mutex>

namespace gdi {
namespace {

// Runs print jobs on device contexts, either over a QPrinter or, when the job has no device, over
// a recording DC that logs the calls. A creator fills a PrinterJob and ties it to a DC; the
// spooler calls then move it along by its flags docStarted and pageOpen, while pagesStarted
// decides how a sheet begins. The painter begins with the first page and ends in EndDoc or
// AbortDoc, so printer settings must be in place before that page. Lookup by name asks a
// process-wide hook, when one is set, instead of the installed printers.
std::mutex g_hookMutex;
NamedPrinterHook g_namedPrinterHook;

// Null for an invalid DC and for a valid one without a job, so callers need a single test before
// touching dc->printer.
HDC__* PrinterDC(HDC hdc) {
    HDC__* dc = CheckDC(hdc);
    return dc && dc->printer ? dc : nullptr;
}

// The recording printer's planned failure: true when this call is the one to fail.
bool PlannedFailure(PrinterJob* job, const char* call) {
    // A job with a device is a real printer and never fails by plan. The count drops on matching
    // calls alone: with failIn 2 the first match leaves 1 and passes, the second reaches 0 and
    // fails, and later ones pass because failIn is no longer positive.
    if (job->device || job->failCall != call || job->failIn <= 0) return false;
    return --job->failIn == 0;
}

// Logs a spooler call on the recording printer; `ok` false marks a failed one.
int Spooled(HDC__* dc, const char* call, bool ok) {
    // Gives "EndPage()" on success and "EndPage()=fail" on failure; the return value is what the
    // spooler call hands back.
    Record(dc, "%s()%s", call, ok ? "" : "=fail");
    return ok ? 1 : SP_ERROR;
}

// Copies over just the fields flagged in dmFields; the others keep the printer's own settings. It
// has to run before CreateQPrinterDC, which reads the page layout once.
void ApplyDevMode(QPrinter& printer, const DEVMODE* mode) {
    if (!mode) return;
    if (mode->dmFields & DM_ORIENTATION)
        printer.setPageOrientation(mode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    // A copy count of zero or less is ignored even when its flag is set.
    if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 0) printer.setCopyCount(mode->dmCopies);
    if (mode->dmFields & DM_COLLATE) printer.setCollateCopies(mode->dmCollate != 0);
}

struct PrinterHandle {
    std::string name;
};

} // namespace

// Defined here, where QPrinter is a complete type, as destroying the owned device requires.
PrinterJob::PrinterJob() = default;
PrinterJob::~PrinterJob() = default;

// Answers from the numbers stored when the DC was made. False means the index is not a printer
// matter, and *value is then left untouched.
bool PrinterCaps(const PrinterJob* job, int index, int* value) {
    switch (index) {
    case LOGPIXELSX:
        *value = job->dpiX;
        return true;
    case LOGPIXELSY:
        *value = job->dpiY;
        return true;
    case HORZRES:
        *value = job->horzRes;
        return true;
    case VERTRES:
        *value = job->vertRes;
        return true;
    // The four indexes run from 110 to 113 and caps is stored in that order, so PHYSICALOFFSETX
    // (112) reads caps[2].
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        *value = job->caps[index - PHYSICALWIDTH];
        return true;
    }
    return false;
}

// A DC on `printer` with the caps of its page layout.
HDC CreateQPrinterDC(std::unique_ptr<QPrinter> printer) {
    if (!printer) return nullptr;
    auto job = std::make_unique<PrinterJob>();
    const int dpi = printer->resolution();
    // The caps are a snapshot: a later change of resolution, orientation or margins on the printer
    // would not reach them.
    const QPageLayout layout = printer->pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    job->dpiX = job->dpiY = dpi;
    job->caps[0] = full.width();
    job->caps[1] = full.height();
    // The offset is the gap between sheet and printable area: a paint rectangle starting at 100 on
    // a sheet starting at 0 gives 100.
    job->caps[2] = paint.left() - full.left();
    job->caps[3] = paint.top() - full.top();
    job->horzRes = paint.width();
    job->vertRes = paint.height();
    // Kept so that AbortDoc can delete the file; for other output formats it is not filled in
    // here.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        job->outputFile = cp1252::FromUtf16(printer->outputFileName().toStdU16String());
    // Taken before the move below empties `printer`. The object itself stays where it is, so the
    // raw pointer holds as long as the job owns the device.
    job->paintDevice = printer.get();
    job->device = std::move(printer);
    return CreatePrinterDCRecord(std::move(job));
}

HDC CreatePdfPrinterDC(const std::string& path, int orientation, int dpi) {
    if (path.empty() || dpi <= 0) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQString(path.c_str(), -1));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
    // With no margins the printable area is the whole sheet, so both offsets come out as 0.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return CreateQPrinterDC(std::move(printer));
}

HDC CreateRecordingPrinterDC(const PrinterGeometry& g) {
    // The log is what counts; the bitmap underneath only has to take the drawing.
    HDC hdc = CreateRecordingDC(1, 1);
    HDC__* dc = CheckDC(hdc);
    if (!dc) return nullptr;
    // This job gets no device, and that is what sends the spooler calls down their logging
    // branches.
    auto job = std::make_unique<PrinterJob>();
    job->dpiX = g.dpiX;
    job->dpiY = g.dpiY;
    job->caps[0] = g.physicalWidth;
    job->caps[1] = g.physicalHeight;
    job->caps[2] = g.offsetX;
    job->caps[3] = g.offsetY;
    job->horzRes = g.horzRes;
    job->vertRes = g.vertRes;
    dc->printer = std::move(job);
    return hdc;
}

// A new plan replaces the previous one, and an `nth` of 0 or less cancels it. Calls rejected for
// being out of order do not count towards `nth`.
void FailRecordingPrinterCall(HDC hdc, const std::string& call, int nth) {
    if (HDC__* dc = PrinterDC(hdc)) {
        dc->printer->failCall = call;
        dc->printer->failIn = nth;
    }
}

bool IsPrinterDC(HDC hdc) {
    return PrinterDC(hdc) != nullptr;
}

bool IsPrintJobRunning(HDC hdc) {
    HDC__* dc = PrinterDC(hdc);
    return dc && dc->printer->docStarted;
}

// An empty function removes the hook and brings back the lookup of installed printers.
void SetNamedPrinterHook(NamedPrinterHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_namedPrinterHook = std::move(hook);
}

// Hands out the one shared object, so changes through the reference are seen by later callers. No
// lock protects it.
PrinterDefaults& GetPrinterDefaults() {
    static PrinterDefaults defaults;
    return defaults;
}

} // namespace gdi

using namespace gdi;

// ---- The spooler calls ----------------------------------------------------------------------

int StartDoc(HDC hdc, const DOCINFO* info) {
    HDC__* dc = PrinterDC(hdc);
    if (!dc || dc->printer->docStarted) return SP_ERROR;
    PrinterJob* job = dc->printer.get();
    // The attempt is logged with its document name first, so a planned failure leaves two lines:
    // this one and "StartDoc()=fail".
    if (Recording(dc)) Record(dc, "StartDoc(%s)", info && info->lpszDocName ? info->lpszDocName : "");
    if (PlannedFailure(job, "StartDoc")) {
        Record(dc, "StartDoc()=fail");
        return SP_ERROR;
    }
    // The name must be set before the first StartPage begins the painter.
    if (job->device && info && info->lpszDocName) job->device->setDocName(ToQString(info->lpszDocName, -1));
    job->docStarted = true;
    job->pagesStarted = 0;
    return 1;
}

int StartPage(HDC hdc) {
    HDC__* dc = PrinterDC(hdc);
    if (!dc || !dc->printer->docStarted || dc->printer->pageOpen) return SP_ERROR;
    PrinterJob* job = dc->printer.get();
    if (!job->device) {
        if (PlannedFailure(job, "StartPage")) return Spooled(dc, "StartPage", false);
        job->pageOpen = true;
        ++job->pagesStarted;
        return Spooled(dc, "StartPage", true);
    }
    // Set before the painter is requested and taken back on failure, so that EndPage is not
    // accepted for a sheet that did not start.
    job->pageOpen = true;
    // The first page begins the painter (and with it the job); each further one turns the sheet.
    bool ok = job->pagesStarted == 0 ? dc->Painter() != nullptr : job->device->newPage();
    if (!ok) {
        job->pageOpen = false;
        return SP_ERROR;
    }
    // Counted after success alone: if the first page fails, the next try again begins the painter
    // instead of calling newPage().
    ++job->pagesStarted;
    return 1;
}

int EndPage(HDC hdc) {
    HDC__* dc = PrinterDC(hdc);
    if (!dc || !dc->printer->pageOpen) return SP_ERROR;
    PrinterJob* job = dc->printer.get();
    // The page closes whether or not the call then reports an error. No sheet is turned here; the
    // next StartPage does that, so the last page is not followed by a blank one.
    job->pageOpen = false;
    if (!job->device) return Spooled(dc, "EndPage", !PlannedFailure(job, "EndPage"));
    return job->device->printerState() == QPrinter::Error ? SP_ERROR : 1;
}

int EndDoc(HDC hdc) {
    HDC__* dc = PrinterDC(hdc);
    if (!dc || !dc->printer->docStarted) return SP_ERROR;
    PrinterJob* job = dc->printer.get();
    // A page left open is closed first; on the recording printer this also puts an EndPage line
    // before the EndDoc line.
    if (job->pageOpen) EndPage(hdc);
    if (!job->device) {
        bool ok = !PlannedFailure(job, "EndDoc");
        // Cleared on a planned failure too, so a new StartDoc is possible afterwards.
        job->docStarted = false;
        return Spooled(dc, "EndDoc", ok);
    }
    dc->EndPainting(); // ends the painter: the PDF is written, the spooler takes the job
    job->docStarted = false;
    // Read after the painter has ended, so that an error while finishing the output is reported as
    // well.
    return job->device->printerState() == QPrinter::Error ? SP_ERROR : 1;
}

int AbortDoc(HDC hdc) {
    HDC__* dc = PrinterDC(hdc);
    if (!dc || !dc->printer->docStarted) return SP_ERROR;
    PrinterJob* job = dc->printer.get();
    job->pageOpen = false;
    job->docStarted = false;
    if (!job->device) return Spooled(dc, "AbortDoc", true);
    // Has to come before EndPainting, which would otherwise finish the job normally. With no page
    // started there is nothing to abort.
    if (job->pagesStarted > 0) job->device->abort();
    dc->EndPainting();
    if (!job->outputFile.empty()) QFile::remove(ToQString(job->outputFile.c_str(), -1));
    return 1;
}

// ---- Printers by name -----------------------------------------------------------------------

BOOL OpenPrinter(LPCSTR name, HANDLE* printer, void*) {
    if (!printer) return FALSE;
    *printer = nullptr;
    if (!name || !*name) return FALSE;
    bool hooked;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hooked = bool(g_namedPrinterHook);
    }
    // With a hook set, the name is accepted unchecked here, and CreateDC leaves the decision to
    // the hook.
    if (!hooked && QPrinterInfo::printerInfo(ToQString(name, -1)).isNull()) return FALSE;
    *printer = new PrinterHandle{name};
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    if (!printer) return FALSE;
    // The handle must come from OpenPrinter and is dead after this call.
    delete static_cast<PrinterHandle*>(printer);
    return TRUE;
}

LONG DocumentProperties(HWND, HANDLE printer, LPCSTR name, DEVMODE* out, const DEVMODE* in, DWORD mode) {
    // Checked before the size query, so even mode 0 needs an open printer.
    if (!printer) return -1;
    if (mode == 0) return LONG(sizeof(DEVMODE));
    if (!(mode & DM_OUT_BUFFER) || !out) return 1;
    DEVMODE current{};
    // Copies at most 31 characters; the zeroed structure supplies the terminator for a longer
    // name.
    std::strncpy(current.dmDeviceName, name ? name : static_cast<PrinterHandle*>(printer)->name.c_str(),
                 CCHDEVICENAME - 1);
    current.dmSize = WORD(sizeof(DEVMODE));
    current.dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE;
    current.dmOrientation = DMORIENT_PORTRAIT;
    current.dmCopies = 1;
    current.dmCollate = 1;
    // Flagged fields of `in` override the defaults. The result is built in a local, so `in` and
    // `out` may be the same structure.
    if ((mode & DM_IN_BUFFER) && in) {
        if (in->dmFields & DM_ORIENTATION) current.dmOrientation = in->dmOrientation;
        if (in->dmFields & DM_COPIES) current.dmCopies = in->dmCopies;
        if (in->dmFields & DM_COLLATE) current.dmCollate = in->dmCollate;
    }
    *out = current;
    return 1;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* mode) {
    if (!driver || strcasecmp(driver, "WINSPOOL") != 0 || !device || !*device) return nullptr;
    NamedPrinterHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied under the lock but called outside it, so a hook that calls SetNamedPrinterHook
        // does not deadlock.
        hook = g_namedPrinterHook;
    }
    if (hook) return hook(device, mode);
    QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(device, -1));
    if (info.isNull()) return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    ApplyDevMode(*printer, mode);
    return CreateQPrinterDC(std::move(printer));
}
