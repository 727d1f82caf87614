// The clipboard: texts in both forms with their line ends, file lists as URLs, private formats,
// and handles that are checked.
#include "wintest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstring>

using namespace wintest;

namespace {

// Copies the string with its terminating null into a movable block and returns it unlocked. The
// tests don't free it themselves: a successful SetClipboardData takes the block over.
HGLOBAL Text(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
}

TEST(Clipboard, TextGoesOutWithLfAndComesBackWithCrLfIn1252) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // open once at a time
    EXPECT_TRUE(EmptyClipboard());
    // The literal is split after \xDF because the following e is a hex digit and would be read as
    // part of the escape.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, Text("Gr\xF6\xDF"
                                               "e\r\nZeile 2")));
    EXPECT_TRUE(CloseClipboard());
    // CR LF has become a bare LF, and the single bytes F6 and DF arrive as the characters ö and ß,
    // written here as two UTF-8 bytes each.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                                      "e\nZeile 2"));

    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\nb \xE2\x82\xAC"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    // The euro sign U+20AC is the single byte 0x80 in code page 1252.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "a\r\nb \x80");
    GlobalUnlock(h);
    HANDLE w = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(w);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(w))), u"a\r\nb \u20AC");
    CloseClipboard();
    // GlobalSize answers 0 for a handle that is no longer valid, so h serves here only as a stale
    // value.
    EXPECT_EQ(GlobalSize(h), 0u); // the clipboard freed its answers

    // CR LF from another program stays one line break.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("x\r\ny\n"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "x\r\ny\r\n");
    GlobalUnlock(h);
    CloseClipboard();
}

TEST(Clipboard, FileListsTravelAsUrls) {
    QMimeData* m = new QMimeData;
    m->setUrls({QUrl::fromLocalFile("/tmp/Rechnung 1.pdf"), QUrl("https://example.invalid/x"),
                QUrl::fromLocalFile(QString::fromUtf8("/tmp/\xC3\xBC.xml"))});
    // The clipboard takes ownership of m, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(m);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HDROP drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_TRUE(drop);
    // The index 0xFFFFFFFF asks for the number of files. The web address is no local file and is
    // left out, so the third URL becomes index 1.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    // The returned length leaves out the terminating null.
    EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 19u);
    EXPECT_STREQ(name, "/tmp/Rechnung 1.pdf");
    DragQueryFile(drop, 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/\xFC.xml");
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    CloseClipboard();
}

TEST(Clipboard, PrivateFormatsAndBadHandles) {
    UINT f = RegisterClipboardFormat("Zulauf Zeilen");
    EXPECT_EQ(RegisterClipboardFormat("Zulauf Zeilen"), f);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    int dummy = 0;
    EXPECT_EQ(SetClipboardData(CF_TEXT, &dummy), nullptr); // not a global block
    SetClipboardData(f, Text("1;2;3"));
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(f));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(f);
    ASSERT_TRUE(h);
    // The block holds five characters and the null, so the expected string is built with an
    // explicit length of 6.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)), std::string("1;2;3", 6));
    CloseClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // closed
    // A DROPFILES whose offset points outside its block names no files.
    HGLOBAL bad = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES));
    // pFiles is the byte offset of the name list from the start of the block, which is only
    // sizeof(DROPFILES) long.
    static_cast<DROPFILES*>(GlobalLock(bad))->pFiles = 4000;
    EXPECT_EQ(DragQueryFile(static_cast<HDROP>(bad), 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(bad);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(bad), bad); // freed twice fails
}

} // namespace
