// The scanner stand-in against SANE's test scanner, and the bitmap pages the acquisition makes of
// its bands: page counts and sizes per source and mode, pages of unknown length, the feeder
// running empty, the device's errors, and the header arithmetic of the bitmap formats.
#include "documents/dibheader.h"
#include "documents/wiadatacallback.h"
#include "platform/mfc/cimage.h"
#include "platform/scan/scandevice.h"
#include "sanetestdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Scan {
    long result = -1;
    std::vector<WiaWrap::ScanPage> pages;
    int lastPercent = -1;
};

long CountPercent(long, long percent, void* scan) {
    static_cast<Scan*>(scan)->lastPercent = int(percent);
    return 0;
}

// Opens test:0, applies the options and transfers.
Scan RunScan(const std::vector<std::pair<std::string, std::string>>& options) {
    Scan scan;
    platform::ScanSystem system;
    EXPECT_TRUE(system.IsReady());
    platform::ScanDevice device;
    EXPECT_EQ(device.Open("test:0"), platform::kScanOk);
    for (const auto& [name, value] : options) EXPECT_TRUE(device.SetOption(name, value)) << name;
    WiaWrap::CDataCallback callback(CountPercent, &scan, &scan.pages);
    scan.result = device.GetBandedData(callback, 65536);
    return scan;
}

struct PageCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> options;
    long result;
    size_t pages;
    int width, height, bpp; // of each page as loaded
};

TEST(ScanDeviceTest, PagesPerSourceAndMode) {
    SaneTestDevice sane;
    // 200 x 200 mm (the test scanner's whole bed) at 50 dpi is 393 pixels square.
    const std::vector<PageCase> cases = {
        {"flatbed colour", {{"mode", "Color"}, {"resolution", "50"}}, platform::kScanOk, 1, 393, 393, 24},
        {"flatbed grey", {{"mode", "Gray"}, {"resolution", "50"}}, platform::kScanOk, 1, 393, 393, 8},
        {"lineart",
         {{"mode", "Gray"}, {"depth", "1"}, {"resolution", "50"}},
         platform::kScanOk,
         1,
         393,
         393,
         8},
        {"16-bit colour",
         {{"mode", "Color"}, {"depth", "16"}, {"resolution", "50"}},
         platform::kScanOk,
         1,
         393,
         393,
         24},
        {"three passes",
         {{"mode", "Color"}, {"three-pass", "yes"}, {"resolution", "50"}},
         platform::kScanOk,
         1,
         393,
         393,
         24},
        // A hand scanner does not know the length: the height comes from the bytes received.
        {"unknown length",
         {{"mode", "Color"}, {"hand-scanner", "yes"}, {"resolution", "50"}},
         platform::kScanOk,
         1,
         216,
         -1,
         24},
        {"feeder until empty",
         {{"mode", "Gray"}, {"source", "Automatic Document Feeder"}, {"resolution", "25"}},
         platform::kScanPaperEmpty,
         10,
         196,
         196,
         8},
        {"paper jam", {{"read-return-value", "SANE_STATUS_JAMMED"}}, platform::kScanPaperJam, 0, 0, 0, 0},
        {"cover open",
         {{"read-return-value", "SANE_STATUS_COVER_OPEN"}},
         platform::kScanCoverOpen,
         0,
         0,
         0,
         0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scan scan = RunScan(c.options);
        EXPECT_EQ(scan.result, c.result);
        ASSERT_EQ(scan.pages.size(), c.pages);
        for (const WiaWrap::ScanPage& page : scan.pages) {
            ASSERT_GT(page.size(), 54u);
            EXPECT_EQ(page[0], 'B');
            EXPECT_EQ(page[1], 'M');
            CImage image;
            ASSERT_EQ(image.Load(page.data(), page.size()), 0);
            EXPECT_EQ(image.GetWidth(), c.width);
            if (c.height > 0)
                EXPECT_EQ(image.GetHeight(), c.height);
            else
                EXPECT_GT(image.GetHeight(), 0);
            EXPECT_EQ(image.GetBPP(), c.bpp);
        }
        if (c.pages > 0) {
            EXPECT_EQ(scan.lastPercent, c.name == std::string("unknown length") ? 0 : 100);
        }
    }
}

TEST(ScanDeviceTest, ColoursArriveInTheirPlaces) {
    SaneTestDevice sane;
    // "Solid white" in colour is white everywhere; "Solid black" black.
    for (const char* picture : {"Solid white", "Solid black"}) {
        Scan scan = RunScan({{"mode", "Color"}, {"resolution", "25"}, {"test-picture", picture}});
        ASSERT_EQ(scan.pages.size(), 1u);
        CImage image;
        ASSERT_EQ(image.Load(scan.pages[0].data(), scan.pages[0].size()), 0);
        const BYTE want = std::strcmp(picture, "Solid white") == 0 ? 255 : 0;
        const BYTE* row = image.GetBits() + image.GetPitch() * (image.GetHeight() / 2);
        EXPECT_EQ(row[0], want);
        EXPECT_EQ(row[image.GetWidth() * 3 - 1], want);
    }
    // Lineart: the device's set bits are black.
    Scan scan =
        RunScan({{"mode", "Gray"}, {"depth", "1"}, {"resolution", "25"}, {"test-picture", "Solid white"}});
    ASSERT_EQ(scan.pages.size(), 1u);
    CImage image;
    ASSERT_EQ(image.Load(scan.pages[0].data(), scan.pages[0].size()), 0);
    EXPECT_EQ(image.GetBits()[0], 255);
}

TEST(ScanDeviceTest, DevicesAndSettings) {
    {
        SaneTestDevice none(false);
        (void)none;
        platform::ScanSystem system;
        std::vector<platform::ScanDeviceInfo> devices;
        EXPECT_TRUE(system.ListDevices(devices));
        EXPECT_TRUE(devices.empty());
        platform::ScanSystem second;
        EXPECT_FALSE(second.IsReady()) << "one scanner system at a time";
    }
    SaneTestDevice two(true, "", 2);
    platform::ScanSystem system;
    std::vector<platform::ScanDeviceInfo> devices;
    ASSERT_TRUE(system.ListDevices(devices));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    platform::ScanDevice device;
    ASSERT_EQ(device.Open("test:1"), platform::kScanOk);
    EXPECT_EQ(device.Resolutions(), (std::vector<int>{75, 100, 150, 200, 300, 400, 600, 1200}));
    EXPECT_EQ(device.Modes(), (std::vector<std::string>{"Gray", "Color"}));
    EXPECT_TRUE(device.SetMode("Color"));
    EXPECT_EQ(device.Mode(), "Color");
    EXPECT_FALSE(device.SetMode("Infrarot"));
    EXPECT_TRUE(device.SetResolution(300));
    EXPECT_EQ(device.Resolution(), 300);
    ASSERT_EQ(device.Sources().size(), 2u);
    EXPECT_FALSE(platform::ScanDevice::IsFeederSource(device.Sources()[0]));
    EXPECT_TRUE(platform::ScanDevice::IsFeederSource(device.Sources()[1]));
    platform::ScanDevice missing;
    EXPECT_EQ(missing.Open("test:7"), platform::kScanNoDevice);
}

// A 40-byte header of a 24-bit bitmap `width` wide and `height` high (0: unknown).
std::vector<unsigned char> InfoHeader(int32_t width, int32_t height, uint32_t imageSize, uint16_t bits = 24) {
    std::vector<unsigned char> h(40, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&h[at], &v, 4); };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(height));
    h[12] = 1;
    std::memcpy(&h[14], &bits, 2);
    put32(20, imageSize);
    return h;
}

int32_t HeightOf(const std::vector<unsigned char>& h) {
    int32_t v;
    std::memcpy(&v, &h[8], 4);
    return v;
}

TEST(DibHeaderTest, SizesHeightsAndFileHeader) {
    // 10 pixels of 24 bits make rows of 32 bytes.
    auto h = InfoHeader(10, -5, 0);
    EXPECT_EQ(GetDibHeaderSize(h.data(), h.size()), 40u);
    EXPECT_EQ(GetDibSize(h.data(), h.size()), 40u + 5 * 32);
    EXPECT_EQ(GetDibBitsOffset(h.data(), h.size()), 40u);
    auto grey = InfoHeader(10, 5, 0, 8);
    EXPECT_EQ(GetDibBitsOffset(grey.data(), grey.size()), 40u + 1024);
    EXPECT_EQ(GetDibSize(grey.data(), grey.size()), 40u + 1024 + 5 * 12);
    // Height 0: computed from the bytes received, top-down.
    auto unknown = InfoHeader(10, 0, 0);
    ASSERT_TRUE(FixDibHeight(unknown.data(), unknown.size(), 40 + 7 * 32));
    EXPECT_EQ(HeightOf(unknown), -7);
    auto known = InfoHeader(10, 3, 0);
    ASSERT_TRUE(FixDibHeight(known.data(), known.size(), 40 + 7 * 32));
    EXPECT_EQ(HeightOf(known), 3);
    unsigned char file[14];
    ASSERT_TRUE(FillDibFileHeader(h.data(), h.size(), file));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    uint32_t size, offset;
    std::memcpy(&size, file + 2, 4);
    std::memcpy(&offset, file + 10, 4);
    EXPECT_EQ(size, 14u + 40 + 5 * 32);
    EXPECT_EQ(offset, 54u);
    // Headers that are not what they claim are refused.
    auto odd = InfoHeader(10, 5, 0);
    odd[0] = 41;
    EXPECT_EQ(GetDibSize(odd.data(), odd.size()), 0u);
    EXPECT_EQ(GetDibHeaderSize(h.data(), 30), 0u) << "shorter than it says";
    EXPECT_FALSE(FillDibFileHeader(odd.data(), odd.size(), file));
    auto zeroWidth = InfoHeader(0, 0, 0);
    EXPECT_FALSE(FixDibHeight(zeroWidth.data(), zeroWidth.size(), 1000));
}

} // namespace
