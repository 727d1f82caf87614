// Pictures for the bitmap tests: QImages encoded as PNG and installed as bitmap resources in
// front of the program's own, until the object goes.
#pragma once

#include "markup_fixture.h"
#include "platform/win/resources.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <deque>
#include <vector>

class TestBitmaps {
public:
    TestBitmaps() { EnsureMarkupGuiApp(); }
    ~TestBitmaps() { platform::res::SetResources(nullptr); }
    TestBitmaps(const TestBitmaps&) = delete;
    TestBitmaps& operator=(const TestBitmaps&) = delete;

    void Add(int id, const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
        png_.emplace_back(bytes.begin(), bytes.end());
        ours_.push_back({id, platform::res::BinaryType::Bitmap, png_.back().data(), png_.back().size()});
        Install();
    }

    // A picture of w x h in one colour.
    static QImage Plain(int w, int h, COLORREF c) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        return image;
    }

private:
    void Install() {
        const platform::res::ResourceTable& program = platform::res::ProgramResources();
        table_ = program;
        all_ = ours_; // ours first: they win over the program's of the same id
        all_.insert(all_.end(), program.binaries, program.binaries + program.binaryCount);
        table_.binaries = all_.data();
        table_.binaryCount = int32_t(all_.size());
        platform::res::SetResources(&table_);
    }
    std::deque<std::vector<unsigned char>> png_;
    std::vector<platform::res::BinaryResource> ours_, all_;
    platform::res::ResourceTable table_{};
};

inline void SetPixelColor(QImage& image, int x, int y, COLORREF c) {
    image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}
