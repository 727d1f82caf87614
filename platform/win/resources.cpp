// The resource loaders over the compiled resource tables (rules in resources.h).
#include "platform/win/resources.h"

#include "platform/sys/lasterror.h"
#include "platform/win/gdi/dc.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::res {
namespace {

std::atomic<const ResourceTable*> g_table{nullptr};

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

const StringEntry* FindString(uint32_t id) {
    const ResourceTable& t = Resources();
    const StringEntry* end = t.strings + t.stringCount;
    const StringEntry* it =
        std::lower_bound(t.strings, end, id, [](const StringEntry& e, uint32_t v) { return e.id < v; });
    return it != end && it->id == id ? it : nullptr;
}

const DialogTemplate* FindDialog(int32_t id) {
    const ResourceTable& t = Resources();
    for (int32_t i = 0; i < t.dialogCount; ++i)
        if (t.dialogs[i].id == id) return &t.dialogs[i];
    return nullptr;
}

const MenuTemplate* FindMenu(int32_t id) {
    const ResourceTable& t = Resources();
    for (int32_t i = 0; i < t.menuCount; ++i)
        if (t.menus[i].id == id) return &t.menus[i];
    return nullptr;
}

const BinaryResource* FindBinary(BinaryType type, int32_t id) {
    const ResourceTable& t = Resources();
    for (int32_t i = 0; i < t.binaryCount; ++i)
        if (t.binaries[i].type == type && t.binaries[i].id == id) return &t.binaries[i];
    return nullptr;
}

bool LoadProgramString(UINT id, std::string& out) {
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
    if (!buffer || bufferMax <= 0) return 0;
    int n = std::min<int>(int(text.size()), bufferMax - 1);
    memcpy(buffer, text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

static QImage DecodePicture(BinaryType type, LPCSTR name, UINT flags) {
    if (!name) return QImage();
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name)) return QImage();
        return QImage(QString::fromUtf8(name));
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

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type != IMAGE_BITMAP) return nullptr;
    QImage img = DecodePicture(BinaryType::Bitmap, name, flags);
    if (img.isNull()) {
        NotFound();
        return nullptr;
    }
    if ((cx > 0 || cy > 0) && !(flags & LR_DEFAULTSIZE))
        img = img.scaled(cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    return gdi::CreateBitmapFromImage(img);
}
