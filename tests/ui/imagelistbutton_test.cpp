// The picture button (size changes, placement of the picture, hand cursor flag) and the search
// edit, whose Enter becomes one command for its parent per key press.
#include "recorded.h"
#include "resources/resource.h"
#include "ui/imagelistbutton.h"
#include "ui/searchedit.h"
#include "window_fixture.h"

#include <QTest>

namespace {

class PictureTest : public ParentWindowTest<CommandParent, 300, 160> {
protected:
    HWND Child(const char* cls, DWORD style, int id, int w, int h) {
        return ::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent.m_hWnd,
                                reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
};

TEST_F(PictureTest, ImageSizeChangesAndGrowth) {
    CImagelistButton button;
    button.m_bitmapId = IDB_SYMBOLS16;
    Child("Button", BS_OWNERDRAW, 1872, 20, 40);
    ASSERT_TRUE(button.SubclassDlgItem(1872, &parent));
    button.m_imageList.LoadBitmapColored(IDB_SYMBOLS16, 0xFFFFFF, 16);
    ASSERT_NE(button.m_imageList.GetSafeHandle(), nullptr);
    for (int ignored : {0, -5}) {
        button.SetImageSize(ignored);
        EXPECT_EQ(button.m_imageSize, 32) << ignored;
        EXPECT_NE(button.m_imageList.GetSafeHandle(), nullptr) << ignored; // the list is kept
    }
    button.SetImageSize(32); // the same size keeps the list too, but the narrow window grows
    EXPECT_NE(button.m_imageList.GetSafeHandle(), nullptr);
    CRect r;
    button.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(32, 32));
    button.SetImageSize(16); // a new size empties the list; a larger window stays
    EXPECT_EQ(button.m_imageList.GetSafeHandle(), nullptr);
    button.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(32, 32));
}

TEST_F(PictureTest, ThePictureIsPlacedByTheAlignment) {
    struct Case {
        int alignment;
        int image;
        int y; // -1: no picture
    };
    const Case cases[] = {{0, 2, 0}, {kImageAlignCenter, 2, 12}, {kImageAlignBottom, 2, 24}, {0, -1, -1}};
    for (const Case& c : cases) {
        CImagelistButton button;
        button.m_bitmapId = IDB_SYMBOLS16;
        button.m_imageSize = 16;
        button.m_backColor = 0x00FF00;
        button.m_alignment = c.alignment;
        button.m_image = c.image;
        RecordingCanvas canvas(40, 40);
        DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, nullptr, canvas.hdc, RECT{0, 0, 40, 40}, 0};
        button.DrawItem(&dis);
        // FillSolidRect: the background colour, then an opaque empty text over the client area.
        EXPECT_EQ(canvas.Calls("SetBkColor(0x00FF00)").size(), 1u) << c.alignment;
        EXPECT_EQ(canvas.Calls("ExtTextOut(0,0,0x2,0,0,40,40,").size(), 1u) << c.alignment;
        auto drawn = canvas.Calls("ImageList_Draw(");
        if (c.y >= 0)
            EXPECT_EQ(drawn, std::vector<std::string>{Format("ImageList_Draw(%d,0,%d,0x0)", c.image, c.y)});
        else
            EXPECT_TRUE(drawn.empty()) << c.alignment;
        EXPECT_NE(button.m_imageList.GetSafeHandle(), nullptr); // built at the first paint
    }
}

TEST_F(PictureTest, EnterInTheSearchEditPostsItsCommandOncePerPress) {
    CSearchEdit edit;
    HWND h = Child("Edit", ES_AUTOHSCROLL, 1873, 120, 20);
    ASSERT_TRUE(edit.SubclassDlgItem(1873, &parent));
    edit.m_commandId = 32790;
    edit.SetFocus();
    QWidget* w = platform::win::ClientWidgetOf(h);
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, "Huber");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    Pump();
    EXPECT_EQ(parent.Posted(), (std::vector<std::pair<WPARAM, LPARAM>>{{32790, 0}})); // not the edit's own
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "Huber");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    Pump();
    EXPECT_EQ(parent.Posted().size(), 2u);
}

} // namespace
