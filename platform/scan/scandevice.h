// The scanner stand-in: the devices of the system's scanner library, one device's settings
// (resolution, mode, paper source) and the transfer of its pages in bands. Invariants:
// 1. A ScanSystem opens the scanner library and closes it when it goes; only one lives at a
//    time in the process (a second one is not ready), and every device is opened and closed
//    while it lives. Opening it anew finds scanners plugged in meanwhile.
// 2. Results are the acquisition's HRESULT numbers: kScanOk, kScanCancelled (S_FALSE), the
//    device errors below, never a number of the library.
// 3. Every page reaches the callback as a memory bitmap: kScanMsgDataHeader, then bands of
//    kScanMsgData (the first at offset 0 starting with a 40-byte bitmap info header and its
//    colour table, rows top-down, each padded to four bytes, colour as blue, green, red), then
//    kScanMsgNewPage; kScanMsgTermination ends the transfer. A page of unknown length carries
//    the height 0 and no image size; the receiver computes them from the bytes it got.
// 4. The callback's answer to a band decides: S_FALSE or an error stops the transfer at once,
//    the device is told to stop, and that answer is the result.
// 5. A flatbed gives one page; a feeder gives pages until it runs empty, which ends the
//    transfer with kScanPaperEmpty (the pages before it were delivered).
// 6. A device is used by one thread at a time: it may be set up on one thread and read on
//    another, never both at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

constexpr long kScanOk = 0;
constexpr long kScanCancelled = 1;               // S_FALSE
constexpr long kScanNoDevice = long(0x80210015); // WIA_S_NO_DEVICE_AVAILABLE
constexpr long kScanGeneralError = long(0x80210001);
constexpr long kScanPaperJam = long(0x80210002);
constexpr long kScanPaperEmpty = long(0x80210003);
constexpr long kScanOffline = long(0x80210005);
constexpr long kScanBusy = long(0x80210006);
constexpr long kScanCoverOpen = long(0x80210016);
constexpr long kScanOutOfMemory = long(0x8007000E); // E_OUTOFMEMORY

// The banded transfer's messages.
enum ScanMessage {
    kScanMsgDataHeader = 1,
    kScanMsgData = 2,
    kScanMsgStatus = 3,
    kScanMsgTermination = 4,
    kScanMsgNewPage = 5,
};

// The data header's format: a bitmap in memory without file header.
constexpr int kScanFormatMemoryBmp = 1;

// What kScanMsgDataHeader's buffer holds.
struct ScanDataHeader {
    long size = sizeof(ScanDataHeader);
    int format = kScanFormatMemoryBmp;
    long bufferSize = 0; // the page's whole size when known, else 0
    long pageCount = 0;
};

class IScanDataCallback {
public:
    virtual ~IScanDataCallback() = default;
    // status: 1 transfer from the device; percent of the page done.
    virtual long BandedData(long message, long status, long percent, long offset, long length,
                            const unsigned char* buffer) = 0;
};

struct ScanDeviceInfo {
    std::string name; // the library's device name, as Open takes it
    std::string vendor;
    std::string model;
    std::string type;
};

class ScanSystem {
public:
    ScanSystem();
    ~ScanSystem();
    ScanSystem(const ScanSystem&) = delete;
    ScanSystem& operator=(const ScanSystem&) = delete;
    bool IsReady() const { return m_ready; }
    // The attached scanners; false when the library cannot be asked.
    bool ListDevices(std::vector<ScanDeviceInfo>& devices) const;

private:
    bool m_ready = false;
};

class ScanDevice {
public:
    ScanDevice() = default;
    ~ScanDevice();
    ScanDevice(const ScanDevice&) = delete;
    ScanDevice& operator=(const ScanDevice&) = delete;

    // Opens the device (a ScanSystem must be ready); the scan area becomes the whole bed.
    long Open(const std::string& name);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // The resolutions (dpi) the device offers, ascending; a continuous range is given as the
    // usual steps inside it.
    std::vector<int> Resolutions() const;
    int Resolution() const;
    bool SetResolution(int dpi);
    // The device's own names of its modes ("Color", "Gray", "Lineart" ...) and sources
    // ("Flatbed", "Automatic Document Feeder" ...).
    std::vector<std::string> Modes() const;
    std::string Mode() const;
    bool SetMode(const std::string& mode);
    std::vector<std::string> Sources() const;
    std::string Source() const;
    bool SetSource(const std::string& source);
    // Whether a source name stands for a document feeder.
    static bool IsFeederSource(const std::string& source);
    // Sets any option by name from text ("yes"/"no" for switches); false when the device has
    // no such settable option or refuses the value.
    bool SetOption(const std::string& name, const std::string& value);

    // Transfers the pages (see 3 to 5) with bands of at most bufferSize bytes.
    long GetBandedData(IScanDataCallback& callback, size_t bufferSize);

private:
    int FindOption(const char* name) const;
    long TransferPage(IScanDataCallback& callback, size_t bufferSize, long pageIndex);

    void* m_handle = nullptr;
};

} // namespace platform
