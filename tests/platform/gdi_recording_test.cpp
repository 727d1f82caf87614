// The recording DC, the class library's DC and object wrappers, and image lists.
#include "gdi_app.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/win/gdi/imagelist.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GdiRecording, CallsAreLoggedInOrder) {
    EnsureGuiApp();
    HDC dc = gdi::CreateRecordingDC(50, 50);
    CDC* cdc = CDC::FromHandle(dc);
    ASSERT_NE(cdc, nullptr);
    EXPECT_EQ(CDC::FromHandle(dc), cdc); // one temporary wrapper per DC
    int saved = cdc->SaveDC();
    cdc->SetBkMode(TRANSPARENT);
    cdc->SetTextColor(0x0000A4);
    CPen pen(PS_DOT, 1, 0xA05014);
    CPen* old = cdc->SelectObject(&pen);
    cdc->MoveTo(5, 1);
    cdc->LineTo(40, 1);
    RECT rc{0, 0, 10, 10};
    cdc->FillSolidRect(&rc, 0x00FF00);
    cdc->DrawText(CString("Zelle"), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    cdc->SelectObject(old);
    cdc->RestoreDC(saved);
    std::vector<std::string> want = {
        "SaveDC()",
        "SetBkMode(TRANSPARENT)",
        "SetTextColor(0x0000A4)",
        "SelectPen(2,1,0xA05014)",
        "MoveTo(5,1)",
        "LineTo(40,1)",
        "SetBkColor(0x00FF00)",
        "ExtTextOut(0,0,0x2,0,0,10,10,\"\")",
        "DrawText(\"Zelle\",0,0,10,10,0x8824)",
        "SelectPen(0,1,0x000000)",
        "RestoreDC(1)",
    };
    EXPECT_EQ(gdi::RecordedCalls(dc), want);
    // The dotted line is there too: the recording DC paints as well.
    EXPECT_EQ(GetPixel(dc, 12, 1), 0xA05014u); // dots of 3 on, 3 off from x = 5
    EXPECT_EQ(GetPixel(dc, 15, 1), 0xFFFFFFu);
    gdi::ClearRecordedCalls(dc);
    EXPECT_TRUE(gdi::RecordedCalls(dc).empty());
    DeleteDC(dc);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsForTheDC) {
    EnsureGuiApp();
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH b = CreateSolidBrush(0x123456);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_TRUE(DeleteObject(b)); // marked; the DC still paints with it
    EXPECT_EQ(GetObjectType(b), DWORD(OBJ_BRUSH));
    SelectObject(dc, old); // now it goes
    EXPECT_EQ(GetObjectType(b), 0u);
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(SelectObject(dc, b), nullptr); // a stale handle fails softly
    DeleteDC(dc);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

TEST(GdiObjects, BitmapSelectsIntoOneDCAndSaveDCRestoresIt) {
    EnsureGuiApp();
    CDC a, b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap bmp1, bmp2;
    bmp1.CreateCompatibleBitmap(&a, 4, 4);
    bmp2.CreateCompatibleBitmap(&a, 8, 8);
    CBitmap* orig = a.SelectObject(&bmp1);
    ASSERT_NE(orig, nullptr);
    EXPECT_EQ(b.SelectObject(&bmp1), nullptr); // already in a
    int level = a.SaveDC();
    a.SelectObject(&bmp2);
    RECT box;
    a.GetClipBox(&box);
    EXPECT_EQ(box.right, 8);
    a.RestoreDC(level);
    a.GetClipBox(&box);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(b.SelectObject(&bmp2) != nullptr, true); // bmp2 is free again
    b.SelectObject(orig == nullptr
                       ? nullptr
                       : CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(a, OBJ_BITMAP))));
    a.SelectObject(orig);
}

TEST(GdiObjects, PointFontsUseTheScreenDpi) {
    EnsureGuiApp();
    CFont f;
    ASSERT_TRUE(f.CreatePointFont(90, "Segoe UI"));
    LOGFONT lf{};
    f.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12); // 9 pt at 96 DPI
    EXPECT_STREQ(lf.lfFaceName, "Segoe UI");
    CFont* same = CFont::FromHandle(f);
    EXPECT_EQ(same, &f); // the permanent wrapper
}

TEST(GdiImageList, MaskedPicturesAndDrawStyles) {
    EnsureGuiApp();
    CImageList list;
    ASSERT_TRUE(list.Create(IDB_CHECKS, 16, 1, 0x800080));
    EXPECT_EQ(list.GetImageCount(), 9);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 40, 16);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 40, 16, 0x00FFFF);
    // Transparent: the key colour shows the target; normal with a background colour fills it.
    list.Draw(&dc, 6, POINT{0, 0}, ILD_TRANSPARENT);
    EXPECT_EQ(dc.GetPixel(0, 0), 0x00FFFFu);
    EXPECT_EQ(dc.GetPixel(8, 8), 0xFFFFFFu);
    list.SetBkColor(0x0000FF);
    list.Draw(&dc, 6, POINT{20, 0}, ILD_NORMAL);
    EXPECT_EQ(dc.GetPixel(20, 0), 0x0000FFu);
    // Selected: the picture is mixed with the highlight colour; the transparent parts stay.
    dc.FillSolidRect(0, 0, 40, 16, 0x00FFFF);
    list.SetBkColor(CLR_NONE);
    list.Draw(&dc, 6, POINT{0, 0}, ILD_SELECTED);
    EXPECT_EQ(dc.GetPixel(0, 0), 0x00FFFFu);
    EXPECT_NE(dc.GetPixel(8, 8), 0xFFFFFFu);
    EXPECT_FALSE(list.Draw(&dc, 9, POINT{0, 0}, ILD_NORMAL)); // out of range
    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(7, &info));
    EXPECT_EQ(info.rcImage.left, 7 * 16);
}

} // namespace
