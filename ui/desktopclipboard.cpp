/*
 * Collects what the desktop clipboard offers into one ClipboardOffer: a bitmap flag, the dropped
 * files and whether there is independent text. ReadClipboard opens the clipboard, and the two
 * readers work only while it is open. The files are read first because the judgement on the text
 * depends on them.
 */
#include "ui/desktopclipboard.h"

#include "platform/win/winuser.h"

#include <vector>

namespace {

void ReadFiles(CStringArray& files) {
    HANDLE data = GetClipboardData(CF_HDROP);
    if (!data) return;
    HDROP drop = static_cast<HDROP>(data);
    // The index 0xFFFFFFFF asks for the number of files. With a null buffer the call below gives a
    // name's length without its terminator, hence the + 1.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::vector<char> name(size_t(DragQueryFile(drop, i, nullptr, 0)) + 1, '\0');
        DragQueryFile(drop, i, name.data(), UINT(name.size()));
        files.Add(CString(name.data()));
    }
}

CString ReadText() {
    HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) return CString();
    const char* text = static_cast<const char*>(GlobalLock(data));
    // Copied before unlocking, because the memory belongs to the clipboard and must not be freed
    // here.
    CString copy(text ? text : "");
    GlobalUnlock(data);
    return copy;
}

bool IsOfferedFile(const CString& line, const CStringArray& files) {
    if (line.Left(7).CompareNoCase("file://") == 0) return true;
    // Paths have to match exactly, including case; only the URL prefix ignores it.
    for (int i = 0; i < int(files.GetSize()); ++i)
        if (files[i] == line) return true;
    return false;
}

} // namespace

DesktopClipboard::~DesktopClipboard() {
    Unregister();
}

void DesktopClipboard::Register() {
    SetClipboardDocs(this);
}

void DesktopClipboard::Unregister() {
    if (GetClipboardDocs() == this) SetClipboardDocs(nullptr);
}

bool DesktopClipboard::IsTextOfItsOwn(const CString& text, const CStringArray& files) {
    if (files.GetSize() == 0) return !text.IsEmpty();
    CString normalized = text;
    normalized.Replace("\r", "\n");
    int position = 0;
    // Tokenize sets position to -1 once no token is left, so the last line is still checked. With
    // "/a/x.pdf" offered, "/a/x.pdf\r\nHello" is text of its own because of "Hello".
    for (CString line = normalized.Tokenize("\n", position); position >= 0;
         line = normalized.Tokenize("\n", position)) {
        line.Trim();
        if (!line.IsEmpty() && !IsOfferedFile(line, files)) return true;
    }
    return false;
}

void DesktopClipboard::ReadClipboard(ClipboardOffer& offer) {
    // Clears results of an earlier read, so a clipboard that cannot be opened leaves a default
    // offer.
    offer = ClipboardOffer();
    if (!OpenClipboard(nullptr)) return;
    offer.opened = true;
    offer.hasBitmap = IsClipboardFormatAvailable(CF_BITMAP) != FALSE;
    if (IsClipboardFormatAvailable(CF_HDROP)) ReadFiles(offer.files);
    offer.hasFiles = offer.files.GetSize() > 0;
    if (IsClipboardFormatAvailable(CF_TEXT)) offer.hasText = IsTextOfItsOwn(ReadText(), offer.files);
    CloseClipboard();
}
