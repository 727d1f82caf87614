/*
 * Decodes pictures from files or memory and reduces them to one of two pixel layouts, 8-bit grey
 * or 24-bit blue-green-red, so that callers can walk the raw rows by pointer and pitch. Both loads
 * run the same path: empty the object, decode into a local QImage, then let Adopt flatten and
 * convert it. Saving goes the other way, encoding into memory before the disk is touched. The
 * QImage object itself exists for the whole life of the CImage; an empty picture is a null QImage
 * inside it, not a null pointer.
 */
#include "platform/mfc/cimage.h"

#include "platform/mfc/cfile.h"
#include "platform/sys/fileops.h"
#include "platform/sys/filepath.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QString>

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = HRESULT(0x80004005);

// Takes what follows the last dot, in lower case: "scan.v2.JPG" gives "jpg". A name without a dot
// comes back whole, which Save then treats like an unknown extension and writes as PNG.
QString Suffix(const char* path) {
    const QString name = QString::fromStdString(platform::ToFsPath(path ? path : ""));
    return name.section('.', -1).toLower();
}

} // namespace

bool ReadPictureFile(const char* path, QImage& picture, bool autoTransform) {
    CFile file;
    QFile device;
    // QFile only borrows the descriptor: with DontCloseHandle the CFile stays its sole closer. The
    // declaration order matters too, since `device` is destroyed before `file` and so never
    // outlives the open handle.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone) ||
        !device.open(file.m_hFile, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    QImageReader reader(&device);
    reader.setAutoTransform(autoTransform);
    return reader.read(&picture);
}

CImage::CImage() : m_image(std::make_unique<QImage>()) {}
CImage::~CImage() = default;

void CImage::Adopt(QImage&& picture) {
    if (picture.isNull()) {
        *m_image = QImage();
        return;
    }
    // Converting straight to a format without alpha would bring out whatever colour is stored
    // under transparent pixels, so the picture is first painted over white.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        // The painter must let go of `flat` before the image is moved away from under it.
        painter.end();
        picture = std::move(flat);
    }
    // One-bit pictures count as grey whatever their colour table holds. isGrayscale comes last
    // because it may have to look at the pixels.
    const bool grey =
        picture.depth() == 1 || picture.format() == QImage::Format_Grayscale8 || picture.isGrayscale();
    *m_image = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
}

HRESULT CImage::Load(const char* path) {
    Destroy();
    if (!path || !*path) return kFail;
    QImage picture;
    if (!ReadPictureFile(path, picture, true)) return kFail;
    Adopt(std::move(picture));
    return IsNull() ? kFail : kOk;
}

HRESULT CImage::Load(const void* data, size_t size) {
    Destroy();
    // loadFromData is given the length as an int, so larger blocks are refused before the cast
    // could change their size.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return kFail;
    QImage picture;
    if (!picture.loadFromData(static_cast<const uchar*>(data), int(size))) return kFail;
    Adopt(std::move(picture));
    return IsNull() ? kFail : kOk;
}

HRESULT CImage::Save(const char* path, int jpegQuality) const {
    if (IsNull() || !path || !*path) return kFail;
    const QString suffix = Suffix(path);
    const QByteArray format = suffix == "jpg" || suffix == "jpeg" ? "JPEG" : suffix == "bmp" ? "BMP" : "PNG";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The quality is passed for JPEG only; Qt's PNG writer would read the same number as a
    // compression setting.
    if (format == "JPEG") writer.setQuality(jpegQuality);
    if (!writer.write(*m_image)) return kFail;
    return platform::WriteNewFile(path, bytes.toStdString(), true) ? kOk : kFail;
}

BOOL CImage::Create(int width, int height, int bitsPerPixel) {
    Destroy();
    // The old picture is already gone here, so refused arguments also leave the object empty.
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 8)) return FALSE;
    *m_image = QImage(width, height, bitsPerPixel == 8 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    if (m_image->isNull()) return FALSE;
    // A new QImage has uninitialised pixels.
    m_image->fill(Qt::white);
    return TRUE;
}

void CImage::Destroy() {
    *m_image = QImage();
}

bool CImage::IsNull() const {
    return m_image->isNull();
}

int CImage::GetWidth() const {
    return m_image->width();
}

int CImage::GetHeight() const {
    return m_image->height();
}

int CImage::GetBPP() const {
    return IsNull() ? 0 : m_image->depth();
}

// Use this rather than width times bytes per pixel: a 24-bit picture 5 pixels wide has 15 bytes of
// colour per row but a pitch of 16.
int CImage::GetPitch() const {
    return IsNull() ? 0 : int(m_image->bytesPerLine());
}

BYTE* CImage::GetBits() {
    return IsNull() ? nullptr : m_image->bits();
}

const BYTE* CImage::GetBits() const {
    return IsNull() ? nullptr : m_image->constBits();
}
