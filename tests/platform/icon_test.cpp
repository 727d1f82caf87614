// Icons and cursors: the system's, the demonstration resources, the icon file reader, drawing
// into a DC, and bitmaps through the clipboard.
#include "wintest.h"

#include "platform/sys/lasterror.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/win/icon.h"
#include "platform/win/iconfile.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// A system id stands for one shared record, so loading it twice must give the same pointer, not
// merely an equal picture.
TEST(Icons, SystemIdsAreSharedRecords) {
    for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_HAND, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,
                      IDC_APPSTARTING}) {
        HCURSOR c = LoadCursor(nullptr, id);
        ASSERT_TRUE(c) << reinterpret_cast<uintptr_t>(id);
        EXPECT_EQ(c, LoadCursor(nullptr, id));
        EXPECT_TRUE(DestroyCursor(c)); // refused quietly: still usable
        EXPECT_GE(c->shape, 0);
    }
    for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        HICON i = LoadIcon(nullptr, id);
        ASSERT_TRUE(i) << reinterpret_cast<uintptr_t>(id);
        EXPECT_EQ(i->image.width(), GetSystemMetrics(SM_CXICON));
        EXPECT_EQ(i, LoadIcon(nullptr, id));
    }
    // 4711 is no system cursor. The error code is read straight after the failing call, before
    // another call can overwrite it.
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(4711)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// The same picture is stored in two encodings, so the corner and one body colour are checked in
// both: a decoder that mixes up channels, row order or alpha fails here.
TEST(Icons, ResourcesLoadWithTheirSizesAndHotSpot) {
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_DEMO));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image.size(), QSize(32, 32)) << "the 32-pixel entry, a PNG";
    EXPECT_EQ(qAlpha(icon->image.pixel(0, 0)), 0);
    EXPECT_EQ(icon->image.pixel(16, 8), qRgba(0x3C, 0x5A, 0x82, 255));

    // Without LR_SHARED the caller gets a record of its own. That is why small is released with
    // DestroyIcon, while icon above is left alone.
    auto* small = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_DEMO), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->image.size(), QSize(16, 16)) << "the 16-pixel entry, a bitmap with alpha";
    EXPECT_EQ(qAlpha(small->image.pixel(0, 0)), 0);
    EXPECT_EQ(small->image.pixel(8, 3), qRgba(0x3C, 0x5A, 0x82, 255));
    EXPECT_NE(small, LoadImage(nullptr, MAKEINTRESOURCE(IDI_DEMO), IMAGE_ICON, 16, 16, 0)) << "not shared";
    EXPECT_TRUE(DestroyIcon(small));

    HCURSOR hand = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HANDPOINTER));
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->hotspot, QPoint(8, 2));
    EXPECT_EQ(qAlpha(hand->image.pixel(0, 0)), 0) << "outside the AND mask";
    EXPECT_EQ(hand->image.pixel(6, 5), qRgb(0, 0, 0)) << "outline";
    EXPECT_EQ(hand->image.pixel(8, 5), qRgb(255, 255, 255)) << "fill";
    // Asking for 64 pixels doubles the picture, so the hot spot (8, 2) becomes (16, 4). With
    // LR_SHARED a second request for the same size finds the same record.
    auto* big = static_cast<HCURSOR>(
        LoadImage(nullptr, MAKEINTRESOURCE(IDC_HANDPOINTER), IMAGE_CURSOR, 64, 64, LR_SHARED));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->hotspot, QPoint(16, 4)) << "the hot spot scales with the picture";
    EXPECT_EQ(big, LoadImage(nullptr, MAKEINTRESOURCE(IDC_HANDPOINTER), IMAGE_CURSOR, 64, 64, LR_SHARED));
}

TEST(Icons, BrokenFilesAreRefused) {
    const auto& res = *platform::res::FindBinary(platform::res::BinaryType::Icon, IDI_DEMO);
    std::vector<unsigned char> good(res.data, res.data + res.size);
    platform::win::IconPicture out;
    // The undamaged bytes have to decode first, or a refusal further down would prove nothing
    // about the damage.
    ASSERT_TRUE(platform::win::DecodeIconFile(good.data(), good.size(), 16, 16, &out));
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    // The offsets follow the icon file layout: a 6-byte header with the type at 2 and the count at
    // 4, then 16-byte entries holding the picture's offset at 12. So 6 + 12 and 6 + 16 + 12 are
    // the low offset bytes of the first two entries, a count of 0xFF 0xFF claims 65535 entries,
    // and 6 + 32 + 100 keeps the header, two entries and 100 bytes of what follows.
    const Case cases[] = {
        {"truncated directory", [](auto& d) { d.resize(10); }},
        {"wrong type", [](auto& d) { d[2] = 3; }},
        {"picture beyond the end", [](auto& d) { d[6 + 12] = 0xF0, d[6 + 16 + 12] = 0xF0; }},
        {"huge count", [](auto& d) { d[4] = 0xFF, d[5] = 0xFF; }},
        {"cut in the middle of the pixels", [](auto& d) { d.resize(6 + 32 + 100); }},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one kind of damage from adding to the next.
        std::vector<unsigned char> bad = good;
        c.damage(bad);
        platform::win::IconPicture p;
        // Refused, or decoded from what is there; never read beyond the data.
        bool ok = platform::win::DecodeIconFile(bad.data(), bad.size(), 16, 16, &p);
        if (ok) {
            EXPECT_FALSE(p.image.isNull()) << c.what;
        }
    }
    // Five bytes are one short of the header. The buffer behind the pointer is longer, so the
    // decoder has to go by the length it is given.
    EXPECT_FALSE(platform::win::DecodeIconFile(good.data(), 5, 0, 0, &out));
}

TEST(Icons, DrawIconBlendsThePictureIntoTheDC) {
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_DEMO));
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    HDC dc = gdi::CreateImageDC(&target);
    ASSERT_TRUE(DrawIcon(dc, 4, 4, icon));
    DeleteDC(dc);
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255)) << "transparent corner";
    // Drawn at (4, 4), the icon's pixel (16, 8) lands on (20, 12).
    EXPECT_EQ(target.pixel(20, 12), qRgb(0x3C, 0x5A, 0x82));

    // The recording DC shows how the drawing is done: one AlphaBlend that scales the whole 32x32
    // source to 16x16 at (1, 2).
    HDC rec = gdi::CreateRecordingDC(50, 50);
    EXPECT_TRUE(DrawIconEx(rec, 1, 2, icon, 16, 16, 0, nullptr, DI_NORMAL));
    std::vector<std::string> calls = gdi::RecordedCalls(rec);
    ASSERT_EQ(calls.size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the arguments after the source size
    // open.
    EXPECT_EQ(calls[0].rfind("AlphaBlend(1,2,16,16,0,0,32,32,", 0), 0u) << calls[0];
    DeleteDC(rec);
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
}

TEST(Icons, BitmapsRoundTripThroughTheClipboard) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    // The odd pixel sits in the last column and last row, so mirrored, swapped or shifted rows
    // would show after the round trip.
    picture.setPixel(5, 3, qRgb(200, 0, 0));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HBITMAP bitmap = gdi::CreateBitmapFromImage(picture);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_EQ(gdi::BitmapImage(bitmap), nullptr) << "the clipboard took the bitmap over";
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_TRUE(back);
    // This points into a bitmap the clipboard owns, so its pixels have to be read before
    // CloseClipboard.
    QImage* got = gdi::BitmapImage(back);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), QSize(6, 4));
    EXPECT_EQ(got->pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(got->pixel(5, 3), qRgb(200, 0, 0));
    CloseClipboard();
    EXPECT_EQ(gdi::BitmapImage(back), nullptr) << "the clipboard's answer lives until it is closed";

    ASSERT_TRUE(OpenClipboard(nullptr));
    // A value that is no bitmap handle must be turned down with null instead of being followed as
    // a pointer.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(0x1234)), nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

} // namespace
