#include "ui/printimage.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"

namespace {
int s_nextImageId = 1;
}

CPrintImage::CPrintImage() : m_id(s_nextImageId++) {}

CPrintImage::~CPrintImage() = default;

bool CPrintImage::Load(const CString& fileName) {
    m_fileName = fileName;
    // Through the name on disk, so a folder copied from Windows in another case still loads.
    std::u16string wide = cp1252::Utf8ToUtf16(platform::ToFsPath(fileName.str()));
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(wide.c_str());
    if (bitmap->GetLastStatus() != Gdiplus::Ok) {
        m_image.reset();
        return false;
    }
    m_image = std::move(bitmap);
    return true;
}
