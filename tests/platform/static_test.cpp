// The "Static" class: notifications and mouse transparency, owner drawing, frames, the
// parent's colours, and pictures set by message or named by a template.
#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/icon.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"
#include "wintest.h"

#include <QImage>

using namespace wintest;

namespace {

class StaticTest : public WinTest {
protected:
    void SetUp() override {
        top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 450, 350}, 0,
                         [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                             switch (m) {
                             case WM_COMMAND:
                                 commands.push_back(w);
                                 return 0;
                             case WM_LBUTTONDOWN:
                                 parentClicks++;
                                 return 0;
                             case WM_DRAWITEM:
                                 // The structure is copied because the pointer in lParam is only
                                 // good during the message. The hDC in the copy must not be drawn
                                 // on later.
                                 drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
                                 return TRUE;
                             case WM_CTLCOLORSTATIC:
                                 // Without a brush the message is left unanswered, so tests that
                                 // set none see the default colours.
                                 if (!brush) return std::nullopt;
                                 SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 0, 0));
                                 SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
                                 return reinterpret_cast<LRESULT>(brush);
                             }
                             return std::nullopt;
                         });
        Pump();
    }
    void TearDown() override {
        WinTest::TearDown();
        // The brush goes last, because the parent's handler hands it out whenever a static asks
        // for its colours.
        if (brush) DeleteObject(brush);
    }
    HWND Static(const char* text, DWORD style, RECT r, int id) {
        HWND h =
            CreateWindowEx(0, "Static", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, top, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    // Grabbing paints the window with its children at once, so it also brings on the WM_DRAWITEM
    // and WM_CTLCOLORSTATIC messages the tests wait for. Image points are counted from the top
    // left corner of top.
    QImage Grab() { return platform::win::FrameWidgetOf(top)->grab().toImage(); }
    HWND top = nullptr;
    HBRUSH brush = nullptr;
    std::vector<WPARAM> commands;
    std::vector<DRAWITEMSTRUCT> drawn;
    int parentClicks = 0;
};

TEST_F(StaticTest, OnlyNotifyingStaticsTakeTheMouse) {
    HWND plain = Static("Von:", SS_LEFT, {10, 10, 110, 30}, 1);
    HWND notify = Static("Monat", SS_LEFT | SS_NOTIFY, {10, 40, 110, 60}, 2);
    QTest::mouseClick(Client(plain), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(parentClicks, 1) << "a plain label passes the click to the window beneath";
    EXPECT_TRUE(commands.empty());
    Recorder rec;
    QWidget* w = Client(notify);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(Sequence(rec.Only({WM_COMMAND}),
                         {
                             {top, WM_COMMAND, false, MAKEWPARAM(2, STN_CLICKED), LPARAM(notify)},
                             {top, WM_COMMAND, false, MAKEWPARAM(2, STN_DBLCLK), LPARAM(notify)},
                         }));
    // Still the one click from the plain label: a static with SS_NOTIFY keeps its clicks and
    // reports them by WM_COMMAND instead.
    EXPECT_EQ(parentClicks, 1);
    EXPECT_EQ(SendMessage(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, OwnerDrawnStaticsAreDrawnByTheParent) {
    // The id is above 32767 on purpose or not, but it does test the range: read as a signed 16-bit
    // number, 49170 would turn into -16366.
    HWND s = Static("<h1>Titel", SS_OWNERDRAW, {10, 10, 210, 40}, 49170);
    Grab();
    ASSERT_FALSE(drawn.empty());
    const DRAWITEMSTRUCT& d = drawn.back();
    EXPECT_EQ(d.CtlType, UINT(ODT_STATIC));
    EXPECT_EQ(d.CtlID, 49170u);
    EXPECT_EQ(d.hwndItem, s);
    EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_NE(d.hDC, nullptr);
    // The rectangle is in the static's own client coordinates, so it starts at 0, 0 and not at 10,
    // 10.
    RECT want{0, 0, 200, 30};
    EXPECT_TRUE(EqualRect(&d.rcItem, &want));
    EnableWindow(s, FALSE);
    // Emptied so that the entry checked next comes from the new painting. The reference d points
    // into this vector and must not be used from here on.
    drawn.clear();
    Grab();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().itemState, UINT(ODS_DISABLED));
    // The control converter switches text statics to owner drawing at run time.
    HWND t = Static("Text", SS_CENTER, {10, 50, 210, 70}, 3);
    // Just the type bits are exchanged. The others, such as WS_CHILD and WS_VISIBLE, have to
    // survive or the window would no longer be drawn.
    SetWindowLong(t, GWL_STYLE, (GetWindowLong(t, GWL_STYLE) & ~SS_TYPEMASK) | SS_OWNERDRAW);
    drawn.clear();
    Grab();
    bool drawnT = false;
    // The first static is still there and is painted too, so t is searched for and not expected at
    // a fixed place.
    for (auto& d2 : drawn) drawnT |= d2.hwndItem == t;
    EXPECT_TRUE(drawnT);
}

TEST_F(StaticTest, FramesRectanglesAndTheParentsColours) {
    brush = CreateSolidBrush(RGB(0, 0, 255));
    // 0 can stand for "no fixed colour" because qRgb sets the alpha byte, so no real colour here
    // is 0.
    struct Case {
        DWORD style;
        QRgb centre; // 0: the parent's brush
        QRgb edge;
    };
    auto sys = [](int i) {
        DWORD c = GetSysColor(i);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    const QRgb blue = qRgb(0, 0, 255);
    const Case cases[] = {
        {SS_BLACKRECT, sys(COLOR_3DDKSHADOW), sys(COLOR_3DDKSHADOW)},
        {SS_GRAYRECT, sys(COLOR_3DSHADOW), sys(COLOR_3DSHADOW)},
        {SS_WHITERECT, sys(COLOR_3DHILIGHT), sys(COLOR_3DHILIGHT)},
        {SS_WHITEFRAME, 0, sys(COLOR_3DHILIGHT)},
        {SS_BLACKFRAME, 0, sys(COLOR_3DDKSHADOW)},
        {SS_LEFT, blue, blue},
    };
    for (const Case& c : cases) {
        // The static covers 100..139 both ways, so (120, 120) is inside it and (100, 120) is on
        // its left edge. With SS_LEFT and no text both points show the parent's brush.
        HWND s = Static("", c.style, {100, 100, 140, 140}, 4);
        QImage img = Grab();
        if (c.centre) {
            EXPECT_EQ(img.pixel(120, 120), c.centre) << "style " << c.style;
        } else {
            EXPECT_NE(img.pixel(120, 120), c.edge) << "a frame leaves the inside alone";
        }
        EXPECT_EQ(img.pixel(100, 120), c.edge) << "style " << c.style;
        // The next case uses the same place, so this static has to go first.
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, TextIsDrawnWithTheParentsTextColour) {
    brush = CreateSolidBrush(RGB(255, 255, 255));
    HFONT big = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    HWND s = Static("MMMM", SS_LEFT, {10, 10, 210, 40}, 5);
    SendMessage(s, WM_SETFONT, WPARAM(big), TRUE);
    // Counts strongly red pixels in the static's own area. The limit on green keeps the white
    // background out, and the margins let slightly smoothed strokes of the letters count.
    auto redPixels = [&] {
        QImage img = Grab().copy(10, 10, 200, 30);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80;
        return n;
    };
    EXPECT_GT(redPixels(), 20);
    EnableWindow(s, FALSE);
    EXPECT_EQ(redPixels(), 0) << "disabled text is grey";
    // WM_SETFONT does not hand over the font, so the static goes before the font it uses is
    // deleted.
    DestroyWindow(s);
    DeleteObject(big);
}

TEST_F(StaticTest, PicturesBySetImageAndByTemplateId) {
    HWND s = Static("", SS_BITMAP, {10, 10, 20, 20}, 6);
    QImage pic(30, 12, QImage::Format_RGB32);
    pic.fill(qRgb(0, 128, 0));
    HBITMAP b1 = gdi::CreateBitmapFromImage(pic);
    // The answer is the picture set before, and there was none.
    EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(b1)), 0);
    EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_BITMAP, 0), LPARAM(b1));
    RECT r;
    GetClientRect(s, &r);
    EXPECT_EQ(r.right, 30) << "a bitmap static takes its bitmap's size";
    EXPECT_EQ(r.bottom, 12);
    // The static starts at (10, 10), so this is the bitmap's pixel (5, 5).
    EXPECT_EQ(Grab().pixel(15, 15), qRgb(0, 128, 0));
    // The pictures' key colour shows the background the parent gives, also when stretched.
    brush = CreateSolidBrush(RGB(10, 20, 200));
    // The static is 60 by 24, twice the bitmap. Without SS_REALSIZECONTROL it takes the bitmap's
    // 30 by 12, and with it the picture is stretched, where smoothing could mix in the key colour.
    for (DWORD stretch : {DWORD(0), DWORD(SS_REALSIZECONTROL)}) {
        QImage keyed(30, 12, QImage::Format_RGB32);
        keyed.fill(qRgb(0x80, 0, 0x80));
        // Ten pixels of another colour make this a picture with content, while nearly all of it
        // stays key colour.
        for (int x = 0; x < 10; ++x) keyed.setPixel(x, 5, qRgb(0, 128, 0));
        HWND k = Static("", SS_BITMAP | stretch, {40, 10, 100, 34}, 9);
        HBITMAP kb = gdi::CreateBitmapFromImage(keyed);
        SendMessage(k, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(kb));
        InvalidateRect(k, nullptr, TRUE);
        Pump();
        QImage shown = Grab();
        RECT kr;
        // The size is read back because it differs between the two rounds. Unstretched there are
        // 360 pixels, 350 of them in the key colour, well over the half asked for below.
        GetClientRect(k, &kr);
        int magenta = 0, background = 0;
        for (int y = 10; y < 10 + kr.bottom; ++y)
            for (int x = 40; x < 40 + kr.right; ++x) {
                magenta += shown.pixel(x, y) == qRgb(0x80, 0, 0x80);
                background += shown.pixel(x, y) == qRgb(10, 20, 200);
            }
        EXPECT_EQ(magenta, 0) << "stretch " << stretch;
        EXPECT_GT(background, kr.right * kr.bottom / 2) << "stretch " << stretch;
        DestroyWindow(k);
        DeleteObject(kb);
    }
    HBITMAP b2 = gdi::CreateBitmapFromImage(pic);
    EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(b2)), LPARAM(b1)) << "the old one comes back";
    // The static does not own its bitmaps. b1 may go once b2 has replaced it, and b2 once the
    // static is destroyed.
    DeleteObject(b1);
    DestroyWindow(s);
    DeleteObject(b2);

    // The resource compiler's bitmap static names its picture by id in the text.
    const platform::res::BinaryResource* res = nullptr;
    int id = 0;
    for (int candidate : {24694})
        if ((res = platform::res::FindBinary(platform::res::BinaryType::Bitmap, candidate))) {
            id = candidate;
            break;
        }
    if (!res) GTEST_SKIP() << "no bitmap among the program's resources";
    std::string text = "#" + std::to_string(id);
    HWND t = Static(text.c_str(), SS_BITMAP, {10, 50, 20, 60}, 7);
    EXPECT_NE(SendMessage(t, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // The "#" text is used up as the picture's name and does not remain as the window's text.
    EXPECT_EQ(GetWindowTextLength(t), 0);

    // An icon static names its icon the same way.
    std::string iconText = "#" + std::to_string(IDI_DEMO);
    HWND i = Static(iconText.c_str(), SS_ICON, {60, 50, 92, 82}, 8);
    HICON icon = reinterpret_cast<HICON>(SendMessage(i, STM_GETICON, 0, 0));
    // Loading the same icon again must give the very same handle, so the static shares it and has
    // no copy of its own.
    EXPECT_EQ(icon, LoadIcon(nullptr, MAKEINTRESOURCE(IDI_DEMO))) << "the shared resource icon";
    EXPECT_EQ(GetWindowTextLength(i), 0);
    DestroyWindow(i);
    EXPECT_NE(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_DEMO)), nullptr)
        << "destroying the static keeps the icon";
}

} // namespace

namespace {

TEST_F(StaticTest, IconsOnStaticsAndButtonsKeepTheirTransparency) {
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    // The red square covers 4..11 both ways, which leaves a transparent border of four pixels on
    // each side.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) pic.setPixel(x, y, qRgb(220, 0, 0));
    HICON icon = platform::win::CreateIconFromImage(pic, QPoint());
    brush = CreateSolidBrush(RGB(0, 0, 255));
    HWND s = Static("", SS_ICON, {10, 10, 42, 42}, 8);
    EXPECT_EQ(SendMessage(s, STM_SETICON, WPARAM(icon), 0), 0);
    EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), LRESULT(icon));
    HWND b = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_ICON, 100, 10, 32, 32, top, nullptr,
                            nullptr, nullptr);
    EXPECT_EQ(SendMessage(b, BM_SETIMAGE, IMAGE_ICON, LPARAM(icon)), 0);
    EXPECT_EQ(SendMessage(b, BM_GETIMAGE, IMAGE_ICON, 0), LRESULT(icon));
    QImage img = Grab();
    EXPECT_EQ(img.pixel(26, 26), qRgb(220, 0, 0)) << "the icon in the middle";
    // The 16 pixel icon is centred in 32 pixels and starts at 8. Point 9 is thus the icon's pixel
    // 1, inside the border and before the red begins at 4.
    EXPECT_EQ(img.pixel(10 + 9, 10 + 9), qRgb(0, 0, 255)) << "its transparent border shows the background";
    // The button starts at x = 100 and is 32 wide, so this is its centre.
    EXPECT_EQ(img.pixel(116, 26), qRgb(220, 0, 0));
    DestroyWindow(s);
    DestroyWindow(b);
    // Setting the icon does not hand it over, so it is destroyed here, after both windows that
    // show it.
    DestroyIcon(icon);
}

} // namespace
