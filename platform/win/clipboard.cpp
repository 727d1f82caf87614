// Global memory blocks and the clipboard over QClipboard.
//
// 1. A global memory handle points to a block of ours; only blocks handed out and not yet freed
//    are accepted, so a stale or foreign handle fails instead of touching memory.
// 2. SetClipboardData takes the block over; CloseClipboard publishes everything set since
//    EmptyClipboard as one QMimeData: CF_TEXT (1252, lines CR LF) and CF_UNICODETEXT (UTF-16)
//    as text with LF lines, CF_HDROP (DROPFILES with file names) as file URLs, registered
//    formats under a MIME type of their own, CF_BITMAP (an HBITMAP, which the clipboard takes
//    over and deletes, as Windows does) as an image.
// 3. GetClipboardData converts back into a block the clipboard owns until it is closed; text
//    gets CR LF line ends, file URLs become a DROPFILES list of 1252 paths, an image becomes a
//    bitmap that the clipboard deletes on close.
// 4. Bad input never reads past a block: texts end at the block's end when the NUL is missing,
//    a DROPFILES whose offset lies outside its block yields no files.
#include "platform/win/window.h"

#include "platform/sys/codepage.h"
#include "platform/sys/lasterror.h"
#include "platform/win/crlf.h"
#include "platform/win/gdi/dc.h"

#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct GlobalBlock {
    size_t size;
    int locks;
    std::vector<char> data;
};

std::mutex g_globalLock;
std::set<GlobalBlock*> g_blocks;

GlobalBlock* Block(HGLOBAL h) {
    auto* b = static_cast<GlobalBlock*>(h);
    std::lock_guard guard(g_globalLock);
    return g_blocks.count(b) ? b : nullptr;
}

bool g_open = false;
bool g_emptied = false;
std::map<UINT, HANDLE> g_pending; // set since EmptyClipboard, published on close
std::vector<HGLOBAL> g_handedOut; // answers of GetClipboardData, freed on close
QImage g_pendingImage;            // CF_BITMAP set since EmptyClipboard
std::vector<HBITMAP> g_handedOutBitmaps;
std::map<std::string, UINT> g_formats;

HGLOBAL BlockFromBytes(const void* bytes, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    if (h && n) std::memcpy(GlobalLock(h), bytes, n), GlobalUnlock(h);
    return h;
}

std::string BlockText(HGLOBAL h) {
    GlobalBlock* b = Block(h);
    if (!b) return {};
    return std::string(b->data.data(), strnlen(b->data.data(), b->size));
}

std::u16string BlockWideText(HGLOBAL h) {
    GlobalBlock* b = Block(h);
    if (!b) return {};
    std::u16string s(b->size / 2, u'\0');
    std::memcpy(s.data(), b->data.data(), s.size() * 2);
    s.resize(std::char_traits<char16_t>::length(s.c_str()) < s.size()
                 ? std::char_traits<char16_t>::length(s.c_str())
                 : s.size());
    return s;
}

QString WithoutCr(QString s) {
    return s.replace("\r\n", "\n");
}

std::vector<std::string> DropFiles(HGLOBAL h) {
    std::vector<std::string> files;
    GlobalBlock* b = Block(h);
    if (!b || b->size < sizeof(DROPFILES)) return files;
    DROPFILES df;
    std::memcpy(&df, b->data.data(), sizeof df);
    if (df.pFiles < sizeof(DROPFILES) || df.pFiles >= b->size) return files;
    size_t pos = df.pFiles;
    if (df.fWide) {
        while (pos + 1 < b->size) {
            std::u16string name;
            for (; pos + 1 < b->size; pos += 2) {
                char16_t c;
                std::memcpy(&c, b->data.data() + pos, 2);
                if (!c) break;
                name += c;
            }
            pos += 2;
            if (name.empty()) break;
            files.push_back(cp1252::FromUtf16(name));
        }
    } else {
        while (pos < b->size) {
            std::string name(b->data.data() + pos, strnlen(b->data.data() + pos, b->size - pos));
            pos += name.size() + 1;
            if (name.empty()) break;
            files.push_back(name);
        }
    }
    return files;
}

HGLOBAL MakeDropFiles(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += f + '\0';
    list += '\0';
    std::vector<char> bytes(sizeof(DROPFILES) + list.size());
    DROPFILES df{DWORD(sizeof(DROPFILES)), {0, 0}, FALSE, FALSE};
    std::memcpy(bytes.data(), &df, sizeof df);
    std::memcpy(bytes.data() + sizeof df, list.data(), list.size());
    return BlockFromBytes(bytes.data(), bytes.size());
}

QString MimeOf(UINT format) {
    for (auto& [name, id] : g_formats)
        if (id == format) return "application/x-zulauf-" + QString::fromStdString(name);
    return QString();
}

void Publish() {
    auto* mime = new QMimeData;
    for (auto& [format, h] : g_pending) {
        if (format == CF_TEXT && !mime->hasText())
            mime->setText(WithoutCr(QString::fromStdU16String(cp1252::ToUtf16(BlockText(h)))));
        else if (format == CF_UNICODETEXT)
            mime->setText(WithoutCr(QString::fromStdU16String(BlockWideText(h))));
        else if (format == CF_HDROP) {
            QList<QUrl> urls;
            for (const std::string& f : DropFiles(h))
                urls << QUrl::fromLocalFile(QString::fromStdU16String(cp1252::ToUtf16(f)));
            mime->setUrls(urls);
        } else if (GlobalBlock* b = Block(h); b && !MimeOf(format).isEmpty()) {
            mime->setData(MimeOf(format), QByteArray(b->data.data(), int(b->size)));
        }
        GlobalFree(h);
    }
    g_pending.clear();
    if (!g_pendingImage.isNull()) mime->setImageData(g_pendingImage);
    g_pendingImage = QImage();
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setMimeData(mime);
    else
        delete mime;
}

const QMimeData* Current() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData() : nullptr;
}

std::vector<std::string> LocalFiles(const QMimeData* m) {
    std::vector<std::string> files;
    if (!m || !m->hasUrls()) return files;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) files.push_back(cp1252::FromUtf16(u.toLocalFile().toStdU16String()));
    return files;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    auto* b = new GlobalBlock{bytes, 0, std::vector<char>(bytes + 2, 0)};
    (void)flags; // blocks always start zeroed
    std::lock_guard guard(g_globalLock);
    g_blocks.insert(b);
    return b;
}

LPVOID GlobalLock(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (!b) return nullptr;
    ++b->locks;
    return b->data.data();
}

BOOL GlobalUnlock(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL mem) {
    GlobalBlock* b = Block(mem);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    auto* b = static_cast<GlobalBlock*>(mem);
    {
        std::lock_guard guard(g_globalLock);
        if (!g_blocks.erase(b)) return mem;
    }
    delete b;
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    if (g_open || !QGuiApplication::clipboard()) return FALSE;
    g_open = true;
    g_emptied = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    for (auto& [f, h] : g_pending) GlobalFree(h);
    g_pending.clear();
    g_pendingImage = QImage();
    g_emptied = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (format == CF_BITMAP && g_open) {
        QImage* image = gdi::BitmapImage(static_cast<HBITMAP>(data));
        if (!image) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        g_pendingImage = image->copy();
        DeleteObject(static_cast<HBITMAP>(data));
        return data;
    }
    if (!g_open || !Block(data)) {
        SetLastError(g_open ? ERROR_INVALID_HANDLE : ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (auto it = g_pending.find(format); it != g_pending.end() && it->second != data) GlobalFree(it->second);
    g_pending[format] = data;
    return data;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    if (g_emptied || !g_pending.empty() || !g_pendingImage.isNull()) Publish();
    for (HGLOBAL h : g_handedOut) GlobalFree(h);
    g_handedOut.clear();
    for (HBITMAP b : g_handedOutBitmaps) DeleteObject(b);
    g_handedOutBitmaps.clear();
    g_open = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    const QMimeData* m = Current();
    if (!m) return FALSE;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return m->hasText();
    case CF_HDROP:
        return !LocalFiles(m).empty();
    case CF_BITMAP:
    case CF_DIB:
        return m->hasImage();
    }
    QString mime = MimeOf(format);
    return !mime.isEmpty() && m->hasFormat(mime);
}

HANDLE GetClipboardData(UINT format) {
    if (!g_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    const QMimeData* m = Current();
    if (!m) return nullptr;
    if (format == CF_BITMAP) {
        QImage image = m->hasImage() ? qvariant_cast<QImage>(m->imageData()) : QImage();
        HBITMAP b = image.isNull() ? nullptr : gdi::CreateBitmapFromImage(image);
        if (b) g_handedOutBitmaps.push_back(b);
        return b;
    }
    HGLOBAL h = nullptr;
    if (format == CF_TEXT && m->hasText()) {
        // CR LF from another program stays one line break.
        std::string text = WithCrLf(cp1252::FromUtf16(WithoutCr(m->text()).toStdU16String()));
        h = BlockFromBytes(text.c_str(), text.size() + 1);
    } else if (format == CF_UNICODETEXT && m->hasText()) {
        std::u16string text = m->text().replace("\n", "\r\n").replace("\r\r\n", "\r\n").toStdU16String();
        h = BlockFromBytes(text.c_str(), (text.size() + 1) * 2);
    } else if (format == CF_HDROP) {
        std::vector<std::string> files = LocalFiles(m);
        if (!files.empty()) h = MakeDropFiles(files);
    } else if (QString mime = MimeOf(format); !mime.isEmpty() && m->hasFormat(mime)) {
        QByteArray bytes = m->data(mime);
        h = BlockFromBytes(bytes.constData(), size_t(bytes.size()));
    }
    if (h) g_handedOut.push_back(h);
    return h;
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name) return 0;
    std::string key = name;
    auto it = g_formats.find(key);
    if (it != g_formats.end()) return it->second;
    UINT id = 0xC000 + UINT(g_formats.size());
    g_formats[key] = id;
    return id;
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT maxChars) {
    std::vector<std::string> files = DropFiles(reinterpret_cast<HGLOBAL>(drop));
    if (index == 0xFFFFFFFF) return UINT(files.size());
    if (index >= files.size()) return 0;
    const std::string& f = files[index];
    if (!buffer || maxChars == 0) return UINT(f.size());
    size_t n = std::min<size_t>(maxChars - 1, f.size());
    std::memcpy(buffer, f.data(), n);
    buffer[n] = 0;
    return UINT(n);
}
