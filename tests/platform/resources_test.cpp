// The loaders over the program's compiled resource script (resources/zulauf3.rc).
#include "gdi_app.h"
#include "platform/mfc/cstring.h"
#include "platform/sys/lasterror.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/resources.h"
#include "tests/resources/testresource.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace platform::res;

TEST(Resources, StringsAreWindows1252) {
    char buf[64];
    // The answer counts characters without the terminating zero. Each takes one byte in this code
    // page, the dash and the euro sign included, so the 21 is also the string's length in bytes.
    EXPECT_EQ(LoadString(nullptr, IDS_DEMO_UMLAUTS, buf, sizeof buf), 21);
    // The literal is split after \xDF and \xDC because a hex escape runs on as long as hex digits
    // follow, and the next letters, e and b, are such digits.
    EXPECT_STREQ(buf, "Gr\xF6\xDF"
                      "e \xDC"
                      "bersicht \x96 5 \x80");
    // Of the 5 bytes one goes to the terminating zero, which leaves four characters.
    EXPECT_EQ(LoadString(nullptr, IDS_DEMO_TITLE, buf, 5), 4); // cut to the buffer
    EXPECT_STREQ(buf, "Rech");
    // Cleared so that the code checked below can only come from the failing load.
    SetLastError(0);
    EXPECT_EQ(LoadString(nullptr, 4711, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_DEMO_LINES)); // no loader installed: the program's table answers
    EXPECT_EQ(std::string(s), "Zeile 1\nZeile 2\t(Tab) \"zitiert\" \\ Ende");
}

TEST(Resources, DialogTemplateHasEveryStandardClass) {
    const DialogTemplate* d = FindDialog(IDD_DEMO);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->fontFace, "Segoe UI");
    EXPECT_EQ(d->fontPointSize, 9);
    EXPECT_STREQ(d->caption, "Steuerelemente");
    std::set<std::string> classes;
    for (int i = 0; i < d->itemCount; ++i) classes.insert(d->items[i].className);
    for (const char* c : {"Button", "Static", "Edit", "ComboBox", "ListBox", "ScrollBar", "SysListView32",
                          "msctls_progress32", "SysMonthCal32"})
        EXPECT_TRUE(classes.count(c)) << c;
    EXPECT_EQ(FindDialog(4711), nullptr);
}

TEST(Resources, MenuTemplate) {
    const MenuTemplate* m = FindMenu(IDR_DEMO_MENU);
    ASSERT_NE(m, nullptr);
    // The counts are asserted, not just expected, because the lines below index into the arrays.
    ASSERT_EQ(m->itemCount, 2);
    const MenuItem& file = m->items[0];
    EXPECT_STREQ(file.text, "&Datei");
    ASSERT_EQ(file.childCount, 5);
    EXPECT_EQ(file.children[0].id, UINT(ID_DEMO_NEW));
    EXPECT_EQ(file.children[2].flags, 0x800u);      // separator
    EXPECT_EQ(file.children[3].flags & 0x8u, 0x8u); // checked
    EXPECT_EQ(file.children[4].flags & 0x1u, 0x1u); // greyed
}

TEST(Resources, BitmapsDecodeWithTheKeyColour) {
    EnsureGuiApp();
    HBITMAP bmp = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CHECKS));
    ASSERT_NE(bmp, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 144);
    EXPECT_EQ(bm.bmHeight, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // A COLORREF holds red in the lowest byte. The key colour has equal red and blue, so it reads
    // the same in either order.
    EXPECT_EQ(GetPixel(dc, 0, 0), 0x800080u);
    // The strip is nine cells of 16 pixels. x = 6 * 16 + 8 = 104 is the middle of the seventh.
    EXPECT_EQ(GetPixel(dc, 6 * 16 + 8, 8), 0xFFFFFFu); // inside the empty check box
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);

    // Asking for 288 by 32 doubles the 144 by 16 picture.
    HBITMAP big =
        static_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(IDB_CHECKS), IMAGE_BITMAP, 288, 32, 0));
    ASSERT_NE(big, nullptr);
    GetObject(big, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 288);
    DeleteObject(big);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(4711)), nullptr);
}

} // namespace
