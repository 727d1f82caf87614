/*
 * Drives a scanner through SANE and delivers each page as a bitmap in bands. A ScanSystem
 * initialises the library and must exist before a ScanDevice is opened; g_systemOpen carries that
 * state between them. Device options are found by name, then read or written through the small
 * helpers. GetBandedData scans page after page: for each, the callback gets a data header, then
 * the bitmap header and rows as one stream of bytes, then a new-page message, and after the last
 * page a termination message. Any callback result other than kScanOk stops the scan.
 */
#include "platform/scan/scandevice.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// True while a ScanSystem holds SANE initialised. sane_init and sane_exit act on the whole
// process, so only one instance at a time may own them.
std::atomic<bool> g_systemOpen{false};

// Statuses not listed, such as SANE_STATUS_INVAL, become kScanGeneralError. An I/O error counts as
// offline, which is also the status the calls in sanecalls.cpp fall back to.
long ResultOf(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_GOOD:
        return kScanOk;
    case SANE_STATUS_CANCELLED:
        return kScanCancelled;
    case SANE_STATUS_NO_DOCS:
        return kScanPaperEmpty;
    case SANE_STATUS_JAMMED:
        return kScanPaperJam;
    case SANE_STATUS_COVER_OPEN:
        return kScanCoverOpen;
    case SANE_STATUS_DEVICE_BUSY:
        return kScanBusy;
    case SANE_STATUS_NO_MEM:
        return kScanOutOfMemory;
    case SANE_STATUS_ACCESS_DENIED:
    case SANE_STATUS_IO_ERROR:
        return kScanOffline;
    default:
        return kScanGeneralError;
    }
}

SANE_Handle Handle(void* h) {
    return static_cast<SANE_Handle>(h);
}

// Option 0 is SANE's own option count, and FindOption gives -1 for a missing option; both yield
// null here, which the helpers take as "no such option". With no open device FindOption also gives
// -1, so a null handle does not reach SANE this way.
const SANE_Option_Descriptor* Descriptor(void* h, int option) {
    return option > 0 ? sane_get_option_descriptor(Handle(h), option) : nullptr;
}

// Asked anew before each write, because setting one option can make another active or inactive.
bool Settable(const SANE_Option_Descriptor* d) {
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// SANE ends the list with a null pointer. A string option without a list of choices gives an empty
// result although it exists.
std::vector<std::string> StringList(const SANE_Option_Descriptor* d) {
    std::vector<std::string> out;
    if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return out;
    for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s) out.emplace_back(*s);
    return out;
}

// One number option as an int (fixed-point values rounded).
bool ReadNumber(void* h, int option, int& value) {
    const SANE_Option_Descriptor* d = Descriptor(h, option);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size < int(sizeof(SANE_Word))) return false;
    // The size is in bytes and may cover several words, all of which the device writes, though
    // only the first is used. A size of 16 gives a buffer of 5 words.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word) + 1);
    if (sane_control_option(Handle(h), option, SANE_ACTION_GET_VALUE, words.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return false;
    // Fixed-point values carry 16 fraction bits: the word 19660800 is 300.
    value = d->type == SANE_TYPE_FIXED ? int(std::lround(SANE_UNFIX(words[0]))) : int(words[0]);
    return true;
}

bool WriteWord(void* h, int option, SANE_Word word) {
    const SANE_Option_Descriptor* d = Descriptor(h, option);
    if (!Settable(d)) return false;
    // An option of several words gets the same value in each: a size of 16 bytes makes 4 words.
    std::vector<SANE_Word> words(std::max<size_t>(1, size_t(d->size) / sizeof(SANE_Word)), word);
    SANE_Int info = 0;
    // Success does not promise the exact value, as SANE lets a device round it. TransferPage
    // therefore reads the resolution back for the bitmap header.
    return sane_control_option(Handle(h), option, SANE_ACTION_SET_VALUE, words.data(), &info) ==
           SANE_STATUS_GOOD;
}

bool WriteNumber(void* h, int option, double value) {
    const SANE_Option_Descriptor* d = Descriptor(h, option);
    if (!d) return false;
    // For 300 an integer option gets the word 300, a fixed-point one 19660800.
    return WriteWord(h, option, d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value)));
}

bool WriteString(void* h, int option, const std::string& value) {
    const SANE_Option_Descriptor* d = Descriptor(h, option);
    if (!Settable(d) || d->type != SANE_TYPE_STRING || d->size <= 0) return false;
    std::vector<char> buffer(size_t(d->size) + 1, 0);
    // The option's size includes the terminating NUL, so a size of 8 takes at most 7 characters. A
    // longer value is cut, and the rest of the buffer stays zero.
    std::memcpy(buffer.data(), value.data(), std::min(value.size(), size_t(d->size) - 1));
    SANE_Int info = 0;
    return sane_control_option(Handle(h), option, SANE_ACTION_SET_VALUE, buffer.data(), &info) ==
           SANE_STATUS_GOOD;
}

std::string ReadString(void* h, int option) {
    const SANE_Option_Descriptor* d = Descriptor(h, option);
    if (!d || d->type != SANE_TYPE_STRING || d->size <= 0 || !SANE_OPTION_IS_ACTIVE(d->cap)) return {};
    // The extra zero byte keeps the text terminated even when the device fills all of its size.
    std::vector<char> buffer(size_t(d->size) + 1, 0);
    if (sane_control_option(Handle(h), option, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    return buffer.data();
}

double ToDouble(const SANE_Option_Descriptor* d, SANE_Word w) {
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

// Shifting the bytes out gives little-endian order on any machine. The caller makes sure that the
// bytes at this offset exist.
void PutLe16(std::vector<unsigned char>& out, size_t at, unsigned v) {
    out[at] = (unsigned char)(v), out[at + 1] = (unsigned char)(v >> 8);
}
void PutLe32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = (unsigned char)(v >> (8 * i));
}

// How one page's frames become bitmap rows.
struct PageShape {
    int width = 0;
    int lines = -1;    // -1: unknown until the end
    int outBits = 24;  // 1, 8 or 24
    int depth = 8;     // of the device's samples
    int channels = 3;  // in a device line (1 gray, 3 interleaved colour)
    int rowBytes = 0;  // of the bitmap, padded to 4
    int lineBytes = 0; // of the device
    int dpi = 0;
};

// A 40-byte BITMAPINFOHEADER with its colour table of four bytes per entry: 40 bytes in all for
// 24-bit colour, 48 for lineart, 1064 for gray.
std::vector<unsigned char> BitmapHeader(const PageShape& s) {
    const int colours = s.outBits == 8 ? 256 : s.outBits == 1 ? 2 : 0;
    std::vector<unsigned char> h(40 + size_t(colours) * 4, 0);
    PutLe32(h, 0, 40);
    PutLe32(h, 4, uint32_t(s.width));
    // A negative height means rows from the top down, the order in which the scanner sends them.
    // With an unknown length the height and the image size are 0, and the receiver has to work
    // them out from the data.
    PutLe32(h, 8, uint32_t(s.lines > 0 ? -s.lines : 0));
    PutLe16(h, 12, 1);
    PutLe16(h, 14, unsigned(s.outBits));
    PutLe32(h, 20, s.lines > 0 ? uint32_t(s.rowBytes) * uint32_t(s.lines) : 0);
    // Bitmaps give the resolution in pixels per metre: 300 dpi becomes 11811. An unknown
    // resolution stays 0.
    const uint32_t ppm = uint32_t(std::lround(s.dpi * 39.3701));
    PutLe32(h, 24, ppm);
    PutLe32(h, 28, ppm);
    PutLe32(h, 32, uint32_t(colours));
    for (int i = 0; i < colours; ++i) {
        // Lineart: a set bit is black, as the device sends it.
        const unsigned char v = colours == 2 ? (i == 0 ? 255 : 0) : (unsigned char)i;
        h[40 + size_t(i) * 4] = h[41 + size_t(i) * 4] = h[42 + size_t(i) * 4] = v;
    }
    return h;
}

// One device line (interleaved, depth bits per sample) as a bitmap row.
void ConvertLine(const PageShape& s, const unsigned char* in, unsigned char* out) {
    // Also clears the padding at the end of the row, which the loops below do not write.
    std::memset(out, 0, size_t(s.rowBytes));
    if (s.outBits == 1) {
        // Eight pixels share a byte: a width of 10 copies 2 bytes.
        std::memcpy(out, in, size_t((s.width + 7) / 8));
        return;
    }
    const int step = s.depth == 16 ? 2 : 1;
    // 16-bit samples come in the machine's byte order: take the high byte.
    const int high = s.depth == 16 ? [] {
        // On a little-endian machine the first byte of 1 is 1, and the high byte of a sample is
        // the second one.
        const uint16_t probe = 1;
        return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? 1 : 0;
    }()
                                   : 0;
    if (s.channels == 1) {
        for (int x = 0; x < s.width; ++x) out[x] = in[x * step + high];
    } else {
        for (int x = 0; x < s.width; ++x) {
            const unsigned char* p = in + x * 3 * step;
            // The device sends red, green, blue; a bitmap stores blue, green, red.
            out[x * 3] = p[2 * step + high];
            out[x * 3 + 1] = p[step + high];
            out[x * 3 + 2] = p[high];
        }
    }
}

} // namespace

ScanSystem::ScanSystem() {
    bool expected = false;
    // A second instance made while the first lives stays not ready and leaves SANE alone.
    if (!g_systemOpen.compare_exchange_strong(expected, true)) return;
    SANE_Int version = 0;
    m_ready = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    // Gives the flag back after a failed start, so that a later ScanSystem can try again.
    if (!m_ready) g_systemOpen = false;
}

ScanSystem::~ScanSystem() {
    // An instance that is not ready must not clear the flag, which may belong to another one.
    if (!m_ready) return;
    // SANE is shut down before the flag is cleared; in the other order a new ScanSystem could
    // initialise it while this exit is still running. Devices must be closed by then, since
    // sane_exit ends all handles.
    sane_exit();
    g_systemOpen = false;
}

// True with an empty list means that the search worked and found nothing; false means that SANE is
// not ready or the search failed.
bool ScanSystem::ListDevices(std::vector<ScanDeviceInfo>& devices) const {
    devices.clear();
    if (!m_ready) return false;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. The list belongs to SANE and is
    // valid only until the next such call, so its strings are copied.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD) return false;
    for (const SANE_Device** d = list; d && *d; ++d) {
        ScanDeviceInfo info;
        info.name = (*d)->name ? (*d)->name : "";
        info.vendor = (*d)->vendor ? (*d)->vendor : "";
        info.model = (*d)->model ? (*d)->model : "";
        info.type = (*d)->type ? (*d)->type : "";
        // The name is what Open needs, so a device without one is of no use.
        if (!info.name.empty()) devices.push_back(info);
    }
    return true;
}

ScanDevice::~ScanDevice() {
    Close();
}

// Closes the current device first, so after a failed Open no device is open.
long ScanDevice::Open(const std::string& name) {
    Close();
    if (!g_systemOpen) return kScanNoDevice;
    SANE_Handle h = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &h);
    // From sane_open an invalid argument means an unknown device name, so it is reported as no
    // device and not as a general error.
    if (status != SANE_STATUS_GOOD || !h)
        return status == SANE_STATUS_INVAL ? kScanNoDevice : ResultOf(status);
    m_handle = h;
    // The whole bed: a page is scanned whole unless the device knows better.
    for (const char* corner :
         {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y}) {
        const int option = FindOption(corner);
        const SANE_Option_Descriptor* d = Descriptor(m_handle, option);
        if (!Settable(d) || d->constraint_type != SANE_CONSTRAINT_RANGE) continue;
        // The names are "tl-x", "tl-y", "br-x" and "br-y", so the first letter tells the corner.
        const bool topLeft = corner[0] == 't';
        // The result is ignored: a device that refuses keeps its own scan area, and Open still
        // succeeds.
        WriteWord(m_handle, option, topLeft ? d->constraint.range->min : d->constraint.range->max);
    }
    return kScanOk;
}

// Clearing the handle makes a second call do nothing, so Open and the destructor can both call it
// freely.
void ScanDevice::Close() {
    if (!m_handle) return;
    sane_close(Handle(m_handle));
    m_handle = nullptr;
}

int ScanDevice::FindOption(const char* name) const {
    if (!m_handle) return -1;
    SANE_Int count = 0;
    if (sane_control_option(Handle(m_handle), 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    // Option 0 holds the number of options, itself included, so a count of 10 means options 1 to
    // 9. Numbers differ between devices, hence the search by name.
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle(m_handle), i);
        if (d && d->name && std::strcmp(d->name, name) == 0) return i;
    }
    return -1;
}

std::vector<int> ScanDevice::Resolutions() const {
    std::vector<int> out;
    const SANE_Option_Descriptor* d = Descriptor(m_handle, FindOption(SANE_NAME_SCAN_RESOLUTION));
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return out;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = d->constraint.word_list;
        // The first word of the list is its length: 3, 75, 150, 300 gives 75, 150 and 300.
        for (int i = 1; list && i <= list[0]; ++i) out.push_back(int(std::lround(ToDouble(d, list[i]))));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const double lo = ToDouble(d, d->constraint.range->min), hi = ToDouble(d, d->constraint.range->max);
        // A range is offered as the common values inside it: 50 to 600 gives 75, 100, 150, 200,
        // 300, 400 and 600. When none fits, as with 80 to 90, the upper end is the only choice.
        for (int dpi : {75, 100, 150, 200, 300, 400, 600, 1200})
            if (dpi >= lo && dpi <= hi) out.push_back(dpi);
        if (out.empty()) out.push_back(int(std::lround(hi)));
    }
    // A device's list need not be sorted, and rounding fixed-point values can produce duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// 0 means that the resolution is unknown or no device is open.
int ScanDevice::Resolution() const {
    int dpi = 0;
    return ReadNumber(m_handle, FindOption(SANE_NAME_SCAN_RESOLUTION), dpi) ? dpi : 0;
}

bool ScanDevice::SetResolution(int dpi) {
    return dpi > 0 && WriteNumber(m_handle, FindOption(SANE_NAME_SCAN_RESOLUTION), dpi);
}

std::vector<std::string> ScanDevice::Modes() const {
    return StringList(Descriptor(m_handle, FindOption(SANE_NAME_SCAN_MODE)));
}

std::string ScanDevice::Mode() const {
    return ReadString(m_handle, FindOption(SANE_NAME_SCAN_MODE));
}

bool ScanDevice::SetMode(const std::string& mode) {
    return WriteString(m_handle, FindOption(SANE_NAME_SCAN_MODE), mode);
}

std::vector<std::string> ScanDevice::Sources() const {
    return StringList(Descriptor(m_handle, FindOption(SANE_NAME_SCAN_SOURCE)));
}

std::string ScanDevice::Source() const {
    return ReadString(m_handle, FindOption(SANE_NAME_SCAN_SOURCE));
}

bool ScanDevice::SetSource(const std::string& source) {
    return WriteString(m_handle, FindOption(SANE_NAME_SCAN_SOURCE), source);
}

// Decides whether GetBandedData goes on after the first page. The test ignores case: "ADF Duplex"
// is a feeder, "Flatbed" is not.
bool ScanDevice::IsFeederSource(const std::string& source) {
    std::string s = source;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s.find("feeder") != std::string::npos || s.find("adf") != std::string::npos ||
           s.find("duplex") != std::string::npos;
}

bool ScanDevice::SetOption(const std::string& name, const std::string& value) {
    const int option = FindOption(name.c_str());
    const SANE_Option_Descriptor* d = Descriptor(m_handle, option);
    if (!Settable(d)) return false;
    switch (d->type) {
    case SANE_TYPE_BOOL:
        return WriteWord(m_handle, option, value == "yes" || value == "1" ? SANE_TRUE : SANE_FALSE);
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        try {
            // std::stod throws when the text does not start with a number or the number is out of
            // range; the catch turns that into false.
            return WriteNumber(m_handle, option, std::stod(value));
        } catch (...) {
            return false;
        }
    case SANE_TYPE_STRING:
        return WriteString(m_handle, option, value);
    default:
        return false;
    }
}

// A flatbed gives one page. A feeder goes on until TransferPage reports something other than
// kScanOk, so a stack scanned to its end returns kScanPaperEmpty and not kScanOk.
long ScanDevice::GetBandedData(IScanDataCallback& callback, size_t bufferSize) {
    if (!m_handle) return kScanNoDevice;
    const bool feeder = IsFeederSource(Source());
    long result = kScanOk;
    for (long page = 0;; ++page) {
        result = TransferPage(callback, std::max<size_t>(bufferSize, 4096), page);
        if (result != kScanOk || !feeder) break;
    }
    // SANE wants this after every scan, finished or not, before the device can be set up or
    // started again.
    sane_cancel(Handle(m_handle));
    // An empty feeder is a normal end and is announced; after an error or a cancel the callback
    // gets no termination message.
    if (result == kScanOk || result == kScanPaperEmpty) {
        const long end = callback.BandedData(kScanMsgTermination, 0, 100, 0, 0, nullptr);
        if (end != kScanOk) return end;
    }
    return result;
}

// Scans one page from sane_start to the new-page message. It returns at the first failure and
// leaves sane_cancel to GetBandedData.
long ScanDevice::TransferPage(IScanDataCallback& callback, size_t bufferSize, long pageIndex) {
    SANE_Handle h = Handle(m_handle);
    SANE_Status status = sane_start(h);
    if (status != SANE_STATUS_GOOD) return ResultOf(status);
    SANE_Parameters p{};
    // Asked only after sane_start: before it SANE gives mere estimates.
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD || p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
        return kScanGeneralError;

    PageShape s;
    s.width = p.pixels_per_line;
    s.lines = p.lines > 0 ? p.lines : -1;
    s.depth = p.depth;
    s.dpi = Resolution();
    s.lineBytes = p.bytes_per_line;
    const bool threePass =
        p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    if (p.format == SANE_FRAME_GRAY) {
        s.channels = 1;
        s.outBits = p.depth == 1 ? 1 : 8;
    } else if (p.format == SANE_FRAME_RGB || threePass) {
        s.channels = 3;
        s.outBits = 24;
    } else {
        return kScanGeneralError;
    }
    // One-bit samples are handled only in gray. Three passes need a known length, because the page
    // buffer is sized by it.
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || (p.depth == 1 && s.channels != 1) ||
        (threePass && s.lines <= 0))
        return kScanGeneralError;
    // Bitmap rows are padded to four bytes: 2550 pixels take 320 bytes as lineart and 7652 in
    // 24-bit colour, where the pixels fill 7650.
    s.rowBytes = ((s.width * s.outBits + 31) / 32) * 4;

    const std::vector<unsigned char> header = BitmapHeader(s);
    ScanDataHeader dataHeader;
    // The size covers the bitmap header and all rows; 0 says that the length is not known yet.
    dataHeader.bufferSize = s.lines > 0 ? long(header.size()) + long(s.rowBytes) * s.lines : 0;
    dataHeader.pageCount = pageIndex + 1;
    long hr = callback.BandedData(kScanMsgDataHeader, 0, 0, 0, long(sizeof dataHeader),
                                  reinterpret_cast<const unsigned char*>(&dataHeader));
    if (hr != kScanOk) return hr;

    // The bitmap header opens the first band, so band offsets count from the header and not from
    // the first row.
    std::vector<unsigned char> band = header;
    long bandOffset = 0; // where `band` starts in the page
    long rows = 0;
    // Sends the band when it has reached bufferSize, or at any size when `last` is set. Whole rows
    // are added before the test, so a band can be larger than bufferSize: with 65536, a 40-byte
    // header and rows of 7652 bytes, it goes out after the ninth row with 68908 bytes.
    auto flush = [&](bool last) -> long {
        if (band.empty() || (!last && band.size() < bufferSize)) return kScanOk;
        const long percent = s.lines > 0 ? std::min<long>(100, rows * 100 / s.lines) : 0;
        const long r =
            callback.BandedData(kScanMsgData, 1, percent, bandOffset, long(band.size()), band.data());
        bandOffset += long(band.size());
        band.clear();
        return r;
    };

    std::vector<unsigned char> chunk(std::max<size_t>(bufferSize, size_t(s.lineBytes)));
    if (!threePass) {
        std::vector<unsigned char> line(size_t(s.lineBytes));
        size_t filled = 0;
        std::vector<unsigned char> row(size_t(s.rowBytes));
        for (;;) {
            SANE_Int got = 0;
            status = sane_read(h, chunk.data(), SANE_Int(chunk.size()), &got);
            if (status == SANE_STATUS_EOF) break;
            if (status != SANE_STATUS_GOOD) return ResultOf(status);
            for (SANE_Int at = 0; at < got;) {
                // A read need not end where a line ends, so `filled` carries the started line into
                // the next read. With lines of 100 bytes, a read of 250 gives two rows and keeps
                // 50 bytes.
                const size_t take = std::min(size_t(got - at), line.size() - filled);
                std::memcpy(line.data() + filled, chunk.data() + at, take);
                filled += take, at += SANE_Int(take);
                if (filled < line.size()) continue;
                filled = 0;
                if (s.lines > 0 && rows >= s.lines) continue; // the device sent more than it said
                ConvertLine(s, line.data(), row.data());
                band.insert(band.end(), row.begin(), row.end());
                ++rows;
                if ((hr = flush(false)) != kScanOk) return hr;
            }
            // What one read brought goes on at once: a slow device still reports progress,
            // and a cancel is noticed after the read that is under way.
            if (band.size() > header.size() || bandOffset > 0)
                if ((hr = flush(true)) != kScanOk) return hr;
        }
    } else {
        // Three passes: one colour at a time, each a whole frame; the page is kept until the
        // last frame came, then handed over in bands.
        std::vector<unsigned char> rgb(size_t(s.width) * 3 * size_t(s.lines), 0);
        for (bool last = false; !last;) {
            // The passes may come in any order; each frame's format tells which colour of the
            // buffer it fills.
            const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
            const int step = p.depth == 16 ? 2 : 1;
            std::vector<unsigned char> frame;
            for (;;) {
                SANE_Int got = 0;
                status = sane_read(h, chunk.data(), SANE_Int(chunk.size()), &got);
                if (status == SANE_STATUS_EOF) break;
                if (status != SANE_STATUS_GOOD) return ResultOf(status);
                frame.insert(frame.end(), chunk.begin(), chunk.begin() + got);
            }
            for (int y = 0; y < s.lines; ++y)
                for (int x = 0; x < s.width; ++x) {
                    // Device lines are bytes_per_line apart, which may be more than the pixels
                    // need. Pixels missing from a short frame keep the 0 the buffer started with.
                    const size_t at = size_t(y) * size_t(p.bytes_per_line) + size_t(x * step);
                    if (at < frame.size())
                        rgb[(size_t(y) * size_t(s.width) + size_t(x)) * 3 + size_t(channel)] = frame[at];
                }
            last = p.last_frame;
            if (!last) {
                // Each further colour needs its own sane_start within the same page, and new
                // parameters, since the format changes with it.
                if ((status = sane_start(h)) != SANE_STATUS_GOOD) return ResultOf(status);
                if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) return kScanGeneralError;
            }
        }
        PageShape interleaved = s;
        // The page buffer holds one byte per sample whatever the device's depth, so ConvertLine
        // must not step by two.
        interleaved.depth = 8;
        std::vector<unsigned char> row(size_t(s.rowBytes));
        for (int y = 0; y < s.lines; ++y) {
            ConvertLine(interleaved, rgb.data() + size_t(y) * size_t(s.width) * 3, row.data());
            band.insert(band.end(), row.begin(), row.end());
            ++rows;
            if ((hr = flush(false)) != kScanOk) return hr;
        }
    }
    // A page shorter than announced is filled with white rows, so the bitmap stays whole.
    if (s.lines > 0) {
        // In lineart a clear bit is white, as in the colour table; in gray and colour white is
        // 255.
        std::vector<unsigned char> white(size_t(s.rowBytes), s.outBits == 1 ? 0 : 255);
        for (; rows < s.lines; ++rows) {
            band.insert(band.end(), white.begin(), white.end());
            if ((hr = flush(false)) != kScanOk) return hr;
        }
    }
    // Reached only when the length was unknown and no full line came; a known length has been
    // filled up above.
    if (rows == 0) return kScanGeneralError;
    if (!band.empty() && (hr = flush(true)) != kScanOk) return hr;
    // The callback's answer becomes the page's result, so a refusal here also keeps a feeder from
    // starting the next page.
    return callback.BandedData(kScanMsgNewPage, 0, 100, 0, 0, nullptr);
}

} // namespace platform
