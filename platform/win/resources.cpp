// The resource loaders over the compiled resource tables (rules in resources.h).
#include "platform/win/resources.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/icon.h"
#include "platform/win/iconfile.h"
#include "platform/win/winuser.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <tuple>

namespace platform::res {
namespace {

// Finds resources by id in constant tables and turns them into texts, bitmaps, icons and cursors.
// The Find functions hand a search for one kind to FindInTables, which tries the table from
// Resources() and then the extra one; the global loaders decode the entry and report a miss
// through NotFound. Null here selects the program's own table. Installed tables are kept by
// pointer and lookups return pointers into them, so a table must outlive its installation and the
// results.
std::atomic<const ResourceTable*> g_table{nullptr};
std::atomic<const ResourceTable*> g_extra{nullptr};

// Binary search, so the table must be sorted by ascending id. lower_bound yields the first entry
// not below id, hence the equality test: with ids 5 and 9, asking for 7 lands on 9 and returns
// null.
const StringEntry* StringIn(const ResourceTable& t, uint32_t id) {
    const StringEntry* end = t.strings + t.stringCount;
    const StringEntry* it =
        std::lower_bound(t.strings, end, id, [](const StringEntry& e, uint32_t v) { return e.id < v; });
    return it != end && it->id == id ? it : nullptr;
}
const DialogTemplate* DialogIn(const ResourceTable& t, int32_t id) {
    for (int32_t i = 0; i < t.dialogCount; ++i)
        if (t.dialogs[i].id == id) return &t.dialogs[i];
    return nullptr;
}
const MenuTemplate* MenuIn(const ResourceTable& t, int32_t id) {
    for (int32_t i = 0; i < t.menuCount; ++i)
        if (t.menus[i].id == id) return &t.menus[i];
    return nullptr;
}
const AcceleratorTemplate* AcceleratorsIn(const ResourceTable& t, int32_t id) {
    for (int32_t i = 0; i < t.acceleratorCount; ++i)
        if (t.accelerators[i].id == id) return &t.accelerators[i];
    return nullptr;
}
const BinaryResource* BinaryIn(const ResourceTable& t, BinaryType type, int32_t id) {
    // The type is part of the match, so an icon and a cursor may share an id; within one type the
    // first entry wins.
    for (int32_t i = 0; i < t.binaryCount; ++i)
        if (t.binaries[i].type == type && t.binaries[i].id == id) return &t.binaries[i];
    return nullptr;
}

// The first table's entry, else the extra table's.
template <class Find> auto FindInTables(Find find) {
    auto* found = find(Resources());
    // The extra table is asked only after a miss, so it can add ids but not override one.
    if (!found)
        if (const ResourceTable* extra = g_extra.load()) found = find(*extra);
    return found;
}

void NotFound() {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
}

} // namespace

const ResourceTable& Resources() {
    const ResourceTable* t = g_table.load();
    return t ? *t : ProgramResources();
}

void SetResources(const ResourceTable* table) {
    g_table = table;
}

void SetExtraResources(const ResourceTable* table) {
    g_extra = table;
}

const StringEntry* FindString(uint32_t id) {
    return FindInTables([id](const ResourceTable& t) { return StringIn(t, id); });
}

const DialogTemplate* FindDialog(int32_t id) {
    return FindInTables([id](const ResourceTable& t) { return DialogIn(t, id); });
}

const MenuTemplate* FindMenu(int32_t id) {
    return FindInTables([id](const ResourceTable& t) { return MenuIn(t, id); });
}

const AcceleratorTemplate* FindAccelerators(int32_t id) {
    return FindInTables([id](const ResourceTable& t) { return AcceleratorsIn(t, id); });
}

const BinaryResource* FindBinary(BinaryType type, int32_t id) {
    return FindInTables([type, id](const ResourceTable& t) { return BinaryIn(t, type, id); });
}

bool LoadProgramString(UINT id, std::string& out) {
    // Ids wider than 16 bits are refused without a search, and out is cleared on failure so that
    // no earlier text remains.
    const StringEntry* e = id <= 0xFFFF ? FindString(id) : nullptr;
    if (!e) {
        out.clear();
        return false;
    }
    out = e->text;
    return true;
}

} // namespace platform::res

using namespace platform::res;

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    std::string text;
    if (!LoadProgramString(id, text)) {
        NotFound();
        if (buffer && bufferMax > 0) buffer[0] = 0;
        return 0;
    }
    // The text was found here, so an unusable buffer returns 0 without setting the last error.
    if (!buffer || bufferMax <= 0) return 0;
    // One byte is kept for the terminator: a 6-byte text with bufferMax 4 copies 3 bytes and
    // returns 3. With bufferMax 1 only the terminator is written.
    int n = std::min<int>(int(text.size()), bufferMax - 1);
    memcpy(buffer, text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

// Failures give a null image, which the callers test with isNull. The name is a path with
// LR_LOADFROMFILE and an id otherwise; the wrong form is refused, since an id must not be read as
// a string pointer.
static QImage DecodePicture(BinaryType type, LPCSTR name, UINT flags) {
    if (!name) return QImage();
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) return QImage();
        return QImage(QString::fromUtf8(platform::ToFsPath(name)));
    }
    if (!IS_INTRESOURCE(name)) return QImage();
    const BinaryResource* b = FindBinary(type, int32_t(reinterpret_cast<uintptr_t>(name)));
    if (!b) return QImage();
    return QImage::fromData(b->data, int(b->size));
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    QImage img = DecodePicture(BinaryType::Bitmap, name, 0);
    if (img.isNull()) {
        NotFound();
        return nullptr;
    }
    return gdi::CreateBitmapFromImage(img);
}

// An icon or cursor of the resources (or a file with LR_LOADFROMFILE) at the wanted size; a new
// record the caller destroys, or null.
static HICON DecodeIcon(BinaryType type, LPCSTR name, int cx, int cy, UINT flags) {
    if (!name) return nullptr;
    platform::win::IconPicture picture;
    bool ok = false;
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) return nullptr;
        QFile file(QString::fromUtf8(platform::ToFsPath(name)));
        // The size is checked before reading, so a file above 8 << 20 = 8388608 bytes is not
        // pulled into memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > (8 << 20)) return nullptr;
        QByteArray bytes = file.readAll();
        ok = platform::win::DecodeIconFile(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                           size_t(bytes.size()), cx, cy, &picture);
    } else if (IS_INTRESOURCE(name)) {
        const BinaryResource* b = FindBinary(type, int32_t(reinterpret_cast<uintptr_t>(name)));
        if (!b) return nullptr;
        ok = platform::win::DecodeIconFile(b->data, b->size, cx, cy, &picture);
        // A resource given as a plain picture (PNG, BMP) is taken as it is.
        if (!ok) {
            QImage img = QImage::fromData(b->data, int(b->size));
            if (!img.isNull()) {
                // Scaling needs both sizes; if either is 0 the picture keeps its own.
                if (cx > 0 && cy > 0 && img.size() != QSize(cx, cy))
                    img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                picture.image = img.convertToFormat(QImage::Format_ARGB32);
                ok = true;
            }
        }
    }
    return ok ? platform::win::CreateIconFromImage(picture.image, picture.hotspot) : nullptr;
}

// Shared icons and cursors: one record per resource, size and kind, never freed.
static HICON SharedIcon(BinaryType type, LPCSTR name, int cx, int cy) {
    static std::map<std::tuple<int, uintptr_t, int, int>, HICON> cache;
    auto key = std::make_tuple(int(type), reinterpret_cast<uintptr_t>(name), cx, cy);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    // With flags 0 DecodeIcon accepts ids only, so a string pointer never becomes a cached key.
    // Failures are not cached, and a later call searches again.
    HICON icon = DecodeIcon(type, name, cx, cy, 0);
    if (!icon) return nullptr;
    icon->shared = true;
    cache[key] = icon;
    return icon;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    HICON icon = nullptr;
    // A null instance asks for the standard icon first; an id unknown there falls through to the
    // resource tables.
    if (!instance && IS_INTRESOURCE(name)) icon = platform::win::SystemIcon(name);
    if (!icon && IS_INTRESOURCE(name))
        icon = SharedIcon(BinaryType::Icon, name, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    if (!icon) NotFound();
    return icon;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    HCURSOR cursor = nullptr;
    if (!instance && IS_INTRESOURCE(name)) cursor = platform::win::SystemCursor(name);
    // No particular size is requested here, whereas LoadIcon asks for the system's icon size.
    if (!cursor && IS_INTRESOURCE(name)) cursor = SharedIcon(BinaryType::Cursor, name, 0, 0);
    if (!cursor) NotFound();
    return cursor;
}

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        BinaryType kind = type == IMAGE_ICON ? BinaryType::Icon : BinaryType::Cursor;
        // Zero dimensions are filled separately, so a given width stays while the height takes the
        // system metric. This must come before SharedIcon, whose cache key includes the size.
        if ((flags & LR_DEFAULTSIZE) && cx == 0)
            cx = GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
        if ((flags & LR_DEFAULTSIZE) && cy == 0)
            cy = GetSystemMetrics(type == IMAGE_ICON ? SM_CYICON : SM_CYCURSOR);
        HICON icon = nullptr;
        if (!instance && IS_INTRESOURCE(name) && !(flags & LR_LOADFROMFILE))
            icon = type == IMAGE_ICON ? platform::win::SystemIcon(name) : platform::win::SystemCursor(name);
        // A file is decoded into a new record even with LR_SHARED, because the cache is keyed by
        // resource id.
        if (!icon)
            icon = (flags & LR_SHARED) && !(flags & LR_LOADFROMFILE) ? SharedIcon(kind, name, cx, cy)
                                                                     : DecodeIcon(kind, name, cx, cy, flags);
        if (!icon) NotFound();
        return icon;
    }
    if (type != IMAGE_BITMAP) return nullptr;
    QImage img = DecodePicture(BinaryType::Bitmap, name, flags);
    if (img.isNull()) {
        NotFound();
        return nullptr;
    }
    // A missing side keeps its size and proportions are not preserved: a 32 by 16 picture with cx
    // 64 and cy 0 becomes 64 by 16. For bitmaps LR_DEFAULTSIZE turns scaling off.
    if ((cx > 0 || cy > 0) && !(flags & LR_DEFAULTSIZE))
        img = img.scaled(cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    return gdi::CreateBitmapFromImage(img);
}
