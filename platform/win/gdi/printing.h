// Printer device contexts, the spooler calls and the print dialog, with Win32's names and rules,
// over Qt's print support (CUPS). Invariants:
// 1. A printer DC paints in printer dots with (0, 0) at the corner of the printable area;
//    GetDeviceCaps gives HORZRES/VERTRES (printable area), PHYSICALWIDTH/HEIGHT (the sheet),
//    PHYSICALOFFSETX/Y (the unprintable border at the left and top) and LOGPIXELSX/Y from the
//    page layout of the printer.
// 2. The job runs StartDoc, then StartPage/EndPage per sheet, then EndDoc; drawing reaches the
//    device only while a page is open. Every call out of this order fails (SP_ERROR) and
//    changes nothing.
// 3. AbortDoc ends the job and leaves no output behind: the spooler drops the job, and the
//    PDF-file printer removes the file it began. DeleteDC of a DC whose job is still running
//    aborts the job first.
// 4. The process keeps one set of printer settings (printer, orientation, copies, collation),
//    taken into every print dialog and updated by every confirmed one.
// 5. The recording printer logs StartDoc/StartPage/EndPage/EndDoc/AbortDoc between the drawing
//    calls of the recording DC (dc.h), and can be told to fail one of those calls.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <functional>
#include <string>

// GetDeviceCaps indexes of printers
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

#define SP_ERROR (-1)

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print into; null = the printer
    LPCSTR lpszDatatype;
    DWORD fwType;
};
typedef DOCINFO DOCINFOA;
typedef DOCINFO* LPDOCINFO;

// The part of a printer's device mode that the program sets and reads.
#define CCHDEVICENAME 32
#define DM_ORIENTATION 0x00000001
#define DM_COPIES 0x00000100
#define DM_COLLATE 0x00008000
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DM_OUT_BUFFER 2
#define DM_IN_BUFFER 8
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSize;
    DWORD dmFields;
    short dmOrientation;
    short dmCopies;
    short dmCollate;
};
typedef DEVMODE DEVMODEA;

// Print dialog flags
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000

// The print dialog's in and out fields. hDevMode points at a device mode the caller owns (the
// application's defaults); a confirmed dialog writes the chosen orientation and copies into it.
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    DEVMODE* hDevMode;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};
typedef PRINTDLG PRINTDLGA;

int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// Printers by name: OpenPrinter fails for a printer that is not installed.
BOOL OpenPrinter(LPCSTR name, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);
// With mode 0: the size of the device mode; with DM_OUT_BUFFER: the printer's current mode
// (merged with `in` when DM_IN_BUFFER is set) into `out`; 1 (IDOK) or a negative value.
LONG DocumentProperties(HWND owner, HANDLE printer, LPCSTR name, DEVMODE* out, const DEVMODE* in, DWORD mode);
// A DC on the printer `device` ("WINSPOOL" driver) with the device mode's orientation and copies.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* mode);
#define CreateDCA CreateDC

// The print dialog (choice of printer, pages and copies); with PD_RETURNDC it returns the
// chosen printer's DC in hDC. FALSE when cancelled.
BOOL PrintDlg(PRINTDLG* pd);
#define PrintDlgA PrintDlg

namespace gdi {

// The sheet and the printable area of a printer in dots, as GetDeviceCaps reports them.
struct PrinterGeometry {
    int dpiX = 600;
    int dpiY = 600;
    int physicalWidth = 4960; // A4 at 600 dpi
    int physicalHeight = 7016;
    int offsetX = 0;
    int offsetY = 0;
    int horzRes = 4960;
    int vertRes = 7016;
};

// A printer DC that writes a PDF file (vector output) at `dpi` dots per inch, A4 in the
// orientation of `orientation` (DMORIENT_*), without margins.
HDC CreatePdfPrinterDC(const std::string& path, int orientation, int dpi);
// The recording printer: a recording DC (dc.h) with the caps of `geometry`.
HDC CreateRecordingPrinterDC(const PrinterGeometry& geometry);
// Makes the recording printer's next call of `call` ("StartDoc", "StartPage", "EndPage",
// "EndDoc") number `nth` (1-based, counted from now) fail.
void FailRecordingPrinterCall(HDC hdc, const std::string& call, int nth);
// Whether the DC is a printer DC and, then, whether its job is between StartDoc and EndDoc.
bool IsPrinterDC(HDC hdc);
bool IsPrintJobRunning(HDC hdc);

// The process-wide printer settings (invariant 4).
struct PrinterDefaults {
    std::string printerName; // empty: the system's default printer
    short orientation = DMORIENT_PORTRAIT;
    short copies = 1;
    bool collate = true;
};
PrinterDefaults& GetPrinterDefaults();

// What the print dialog is asked and what it answers; tests answer through the hook.
struct PrintDialogRequest {
    HWND owner = nullptr;
    DWORD flags = 0;
    int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
    PrinterDefaults settings;
};
struct PrintDialogAnswer {
    bool accepted = false;
    HDC dc = nullptr;       // the printer DC, owned by the caller from now on
    bool pageRange = false; // the user chose pages from .. to
    int fromPage = 1, toPage = 1;
    PrinterDefaults settings; // printer, orientation and copies chosen
};
using PrintDialogHook = std::function<PrintDialogAnswer(const PrintDialogRequest&)>;
void SetPrintDialogHook(PrintDialogHook hook);
// Tests stand in for installed printers here: the hook makes the DC of a named printer (or
// returns null when no printer of that name exists).
using NamedPrinterHook = std::function<HDC(const std::string& name, const DEVMODE* mode)>;
void SetNamedPrinterHook(NamedPrinterHook hook);

} // namespace gdi
