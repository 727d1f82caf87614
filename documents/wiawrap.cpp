/*
 * Carries one scan from finding a device to finished pages in memory. AcquireImages goes through
 * device list, device choice, settings and transfer in that order, logs each step, and returns
 * early with a result code when one fails or is cancelled. During the transfer the device feeds a
 * CDataCallback on the worker thread, which calls ShowTransferProgress; that function passes
 * progress on to the dialog and a cancel back to the device.
 */
#include "documents/wiawrap.h"

#include "core/programfolders.h"
#include "documents/scandevicedlg.h"
#include "documents/wiaprogressdlg.h"
#include "platform/mfc/cfile.h"

#include <cstring>
#include <memory>

namespace WiaWrap {
namespace {

constexpr long kSOk = 0;
constexpr long kSFalse = 1;
constexpr long kEPointer = long(0x80004003);
constexpr long kEInvalidArg = long(0x80070057);
constexpr long kEFail = long(0x80004005);
constexpr size_t kDeviceBufferSize = 65536;

void LogResult(CFile* log, const char* step, long result) {
    CString line;
    // The cast to 32 bits keeps a negative code from being widened: 0x80004005 is logged as
    // 2147500037.
    line.Format("%s - %lu", step, (unsigned long)(uint32_t)result);
    WriteScanLog(log, line);
}

} // namespace

// The static lives until the program ends, and callers change it through the reference.
ScanChoice& LastScanChoice() {
    static ScanChoice choice;
    return choice;
}

void WriteScanLog(CFile* log, const char* text) {
    if (!log || !log->IsOpen() || !text) return;
    try {
        log->Write(text, UINT(strlen(text)));
        log->Write("\n", 1);
    } catch (...) {
        // A log that cannot be written must not stop the scan.
    }
}

long ShowTransferProgress(long status, long percent, void* dialog) {
    auto* dlg = static_cast<CProgressDlg*>(dialog);
    if (!dlg) return kEPointer;
    // The cancel is checked before the status, so it ends the transfer whatever the device
    // reports.
    if (dlg->CancelCount() != 0) return kSFalse;
    if (status != 1 && status != 2 && status != 4) return kEInvalidArg;
    dlg->PostProgress(status, percent);
    return kSOk;
}

long AcquireImages(CWnd* parent, std::vector<ScanPage>& pages, int resolution[2]) {
    std::unique_ptr<CFile> logFile = std::make_unique<CFile>();
    CFile* log = logFile.get();
    try {
        if (!logFile->Open(GetDataFilePath("scanprotokoll.txt"), CFile::modeCreate | CFile::modeWrite))
            log = nullptr;
    } catch (...) {
        // Scanning goes on without a log: WriteScanLog ignores a null pointer.
        log = nullptr;
    }
    WriteScanLog(log, "Start Scanning");
    // Pages left in the caller's list from an earlier scan are dropped, even if this one fails
    // later.
    pages.clear();

    WriteScanLog(log, "InitDeviceManager");
    platform::ScanSystem system;
    if (!system.IsReady()) {
        LogResult(log, "InitDeviceManager Failed", kEFail);
        return kEFail;
    }

    WriteScanLog(log, "SelectDevice");
    std::vector<platform::ScanDeviceInfo> devices;
    system.ListDevices(devices);
    if (devices.empty()) {
        LogResult(log, "SelectDevice Failed", platform::kScanNoDevice);
        return platform::kScanNoDevice;
    }
    ScanChoice& choice = LastScanChoice();
    // With a single device the chooser is skipped and index 0 stands.
    size_t chosen = 0;
    if (devices.size() > 1) {
        CScanDeviceDlg chooser(parent, devices, choice.device.c_str());
        if (chooser.DoModal() != IDOK || chooser.m_nChoice < 0) {
            LogResult(log, "SelectDevice Failed", kSFalse);
            return kSFalse;
        }
        chosen = size_t(chooser.m_nChoice);
    }
    platform::ScanDevice device;
    long hr = device.Open(devices[chosen].name);
    if (hr != kSOk) {
        LogResult(log, "SelectDevice Failed", hr);
        return hr;
    }
    // Kept settings belong to one device. Another device starts from defaults, but only after it
    // opened, so a failed open leaves the earlier settings alone.
    if (choice.device != devices[chosen].name) {
        choice = ScanChoice();
        choice.device = devices[chosen].name;
    }

    WriteScanLog(log, "DeviceDlg");
    CScanSettingsDlg settings(parent, device, CScanDeviceDlg::DeviceText(devices[chosen]), choice);
    if (settings.DoModal() != IDOK) {
        LogResult(log, "DeviceDlg Failed", kSFalse);
        return kSFalse;
    }

    // 100 dpi stands unless the device reports a positive value. It is read after the settings
    // dialog, where the resolution may have changed.
    resolution[0] = resolution[1] = 100;
    if (const int dpi = device.Resolution(); dpi > 0) resolution[0] = resolution[1] = dpi;

    WriteScanLog(log, "BeginTransferItem");
    std::unique_ptr<CProgressDlg> progress;
    // The lambda holds progress by reference and runs only once DoModal has started the worker,
    // when the pointer is already assigned. Until DoModal returns, pages belongs to the worker.
    progress = std::make_unique<CProgressDlg>(parent, [&]() -> long {
        CDataCallback callback(ShowTransferProgress, progress.get(), &pages);
        return device.GetBandedData(callback, 2 * kDeviceBufferSize);
    });
    progress->DoModal();
    hr = progress->Result();
    // A feeder reports empty paper after its last sheet, so this counts as a normal end.
    if (hr == platform::kScanPaperEmpty) {
        WriteScanLog(log, "GetBandedData - WIA_ERROR_PAPER_EMPTY");
    } else if (hr != kSOk) {
        LogResult(log, "GetBandedData Failed", hr);
        return hr;
    }
    WriteScanLog(log, "End scanning - S_OK");
    return kSOk;
}

} // namespace WiaWrap
