/*
 * Decodes a picture once and hands it out row by row, as palette indexes or as RGB bytes. Load
 * clears the old state first and sets m_image last, and the other methods treat a null m_image as
 * no picture, so a failed Load leaves the object empty.
 */
#include "platform/pdf/rasterimage.h"

#include "platform/mfc/cimage.h"

#include <QImage>
#include <QPainter>

namespace pdf {

RasterImage::RasterImage() = default;
// Defined here because unique_ptr needs the complete QImage, which the header only declares.
RasterImage::~RasterImage() = default;

bool RasterImage::Load(const std::string& path) {
    m_image.reset();
    m_indexed = false;
    m_palette.clear();
    QImage image;
    if (!ReadPictureFile(path.c_str(), image) || image.isNull() || image.width() < 1 || image.height() < 1)
        return false;
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256) {
        m_indexed = true;
        m_palette.assign(256, 0);
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < table.size(); ++i) m_palette[size_t(i)] = uint32_t(table[i]) & 0xFFFFFF;
    } else if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    } else if (image.format() != QImage::Format_RGB888) {
        image = image.convertToFormat(QImage::Format_RGB888);
    }
    m_image = std::make_unique<QImage>(std::move(image));
    return true;
}

int RasterImage::Width() const {
    return m_image ? m_image->width() : 0;
}

int RasterImage::Height() const {
    return m_image ? m_image->height() : 0;
}

void RasterImage::AppendRow(int y, std::string& out) const {
    if (!m_image || y < 0 || y >= m_image->height()) return;
    // Scan lines are padded to four bytes: a 5-pixel RGB row occupies 16 bytes, of which 15 are
    // appended.
    const size_t bytes = size_t(m_image->width()) * (m_indexed ? 1 : 3);
    out.append(reinterpret_cast<const char*>(m_image->constScanLine(y)), bytes);
}

} // namespace pdf
