// The acquisition of scanned pages: the device choice, the scan settings, the transfer of the
// pages with its progress dialog, and the scan log "scanprotokoll.txt" in the data folder.
// Invariants:
// 1. One acquisition opens the scanner system and closes it again; nothing of it survives but
//    the log and the caller's pages (each a complete bitmap file in memory).
// 2. The log is made anew by every acquisition, one line per step, each ended by "\n"; it
//    holds no more than the steps and the result numbers (unsigned decimal).
// 3. Results: kScanOk when every page came (a feeder that runs empty is no error),
//    kScanCancelled when the user cancelled a dialog or the transfer, kScanNoDevice without
//    any scanner, else the device's error. Pages delivered before a failure or a cancel stay
//    with the caller.
// 4. The settings chosen are kept for the next acquisition of this program run; with one
//    scanner attached no choice is asked for.
#pragma once

#include "documents/scansettingsdlg.h"
#include "documents/wiadatacallback.h"

#include "platform/mfc/afx.h"

#include <vector>

class CWnd;
class CFile;

namespace WiaWrap {

class CProgressDlg;

// The whole acquisition (see above); `resolution` gets the device's dpi (100 when unknown).
long AcquireImages(CWnd* parent, std::vector<ScanPage>& pages, int resolution[2]);
// The progress function of the transfer: S_FALSE after a cancel, E_INVALIDARG for an unknown
// status, E_POINTER without dialog; else the progress goes to the dialog.
long ShowTransferProgress(long status, long percent, void* dialog);
// Writes the text and "\n" to the log (nothing without a log).
void WriteScanLog(CFile* log, const char* text);
// The settings kept for the next acquisition.
ScanChoice& LastScanChoice();

} // namespace WiaWrap
