// The module's documents over poppler: pages, sizes, rendering, positioned text and outlines.
// Invariants:
// 1. A document of a file reads it through a copy of the program's descriptor that the
//    document owns, with pread only: poppler never opens a file by name, and reading never
//    moves the offset the program's descriptor shares with its copies.
// 2. The device lives as long as the document that reads through it.
#include "platform/pdf/module/moduleparts.h"
#include "platform/pdf/pagetext.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf {
namespace {

// Rendered pages larger than this many pixels are refused (a hostile page size).
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

void Silent(const QString&, const QVariant&) {}

std::string ToUtf8(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// An open file as a random-access device (invariant 1).
class DescriptorDevice : public QIODevice {
public:
    // Takes a copy of fd; false when the system gives none.
    bool OpenCopy(int fd) {
        m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return m_fd >= 0 && open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~DescriptorDevice() override {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override {
        struct stat st {};
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const ssize_t got = ::pread(m_fd, data, size_t(maxSize), off_t(pos()));
            if (got >= 0 || errno != EINTR) return got;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd = -1;
};

class PopplerDocument : public ModuleDocument {
public:
    PopplerDocument(std::unique_ptr<DescriptorDevice> device, std::unique_ptr<Poppler::Document> doc)
        : m_device(std::move(device)), m_doc(std::move(doc)) {}

    int PageCount() const override { return m_doc->numPages(); }

    bool PageSize(int page, double& width, double& height) const override {
        width = height = 0;
        std::unique_ptr<Poppler::Page> p = Page(page);
        if (!p) return false;
        QSizeF size = p->pageSizeF();
        if (!std::isfinite(size.width()) || !std::isfinite(size.height())) return false;
        width = size.width(), height = size.height();
        return true;
    }

    bool RenderPage(int page, double dpi, QImage& image) const override {
        image = QImage();
        double width = 0, height = 0;
        if (!std::isfinite(dpi) || dpi <= 0 || !PageSize(page, width, height)) return false;
        if (width < 1 || height < 1) return false; // not drawable
        double pw = width * dpi / 72, ph = height * dpi / 72;
        if (pw < 1 || ph < 1 || pw * ph > kMaxPixels) return false;
        image = Page(page)->renderToImage(dpi, dpi);
        return !image.isNull();
    }

    bool PageText(int page, std::string& lines) const override {
        lines.clear();
        std::unique_ptr<Poppler::Page> p = Page(page);
        if (!p) return false;
        std::vector<std::unique_ptr<Poppler::TextBox>> boxes = p->textList();
        std::vector<Word> words;
        words.reserve(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Poppler::TextBox& box = *boxes[i];
            QRectF r = box.boundingBox();
            if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
                !std::isfinite(r.bottom()))
                continue; // a hostile file's word that has no place on the page
            Word w;
            w.left = r.left(), w.top = r.top(), w.right = r.right(), w.bottom = r.bottom();
            w.text = ToUtf8(box.text());
            w.spaceAfter = box.hasSpaceAfter();
            w.lineEnd = i + 1 >= boxes.size() || box.nextWord() != boxes[i + 1].get();
            words.push_back(std::move(w));
        }
        lines = FormatRuns(BuildRuns(words), p->pageSizeF().height());
        return true;
    }

    std::vector<ModuleOutlineEntry> Outline() const override {
        std::vector<ModuleOutlineEntry> entries;
        AddOutline(m_doc->outline(), entries, 0);
        return entries;
    }

private:
    std::unique_ptr<Poppler::Page> Page(int page) const {
        if (page < 0 || page >= m_doc->numPages()) return nullptr;
        return m_doc->page(page);
    }

    void AddOutline(const QVector<Poppler::OutlineItem>& items, std::vector<ModuleOutlineEntry>& out,
                    int depth) const {
        if (depth > 64) return; // a hostile file may nest without end
        for (const Poppler::OutlineItem& item : items) {
            ModuleOutlineEntry entry;
            entry.titleUtf8 = ToUtf8(item.name());
            QSharedPointer<const Poppler::LinkDestination> dest = item.destination();
            entry.page = dest ? std::max(0, dest->pageNumber()) : 0;
            out.push_back(entry);
            if (item.hasChildren()) AddOutline(item.children(), out, depth + 1);
        }
    }

    std::unique_ptr<DescriptorDevice> m_device; // null for a document read from memory (invariant 2)
    std::unique_ptr<Poppler::Document> m_doc;
};

std::unique_ptr<ModuleDocument> Wrap(std::unique_ptr<Poppler::Document> doc,
                                     std::unique_ptr<DescriptorDevice> device = nullptr) {
    if (!doc || doc->isLocked()) {
        doc.reset(); // before the device it reads through
        return nullptr;
    }
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    return std::make_unique<PopplerDocument>(std::move(device), std::move(doc));
}

void SilenceOnce() {
    static const bool silenced = (Poppler::setDebugErrorFunction(Silent, QVariant()), true);
    (void)silenced;
}

} // namespace

std::unique_ptr<ModuleDocument> OpenPopplerFile(int fd, const std::string& passwordUtf8) {
    SilenceOnce();
    auto device = std::make_unique<DescriptorDevice>();
    if (fd < 0 || !device->OpenCopy(fd)) return nullptr;
    const QByteArray password = QByteArray::fromStdString(passwordUtf8);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(device.get(), QByteArray(), password);
    return Wrap(std::move(doc), std::move(device));
}

std::unique_ptr<ModuleDocument> OpenPopplerData(const std::string& bytes) {
    SilenceOnce();
    return Wrap(Poppler::Document::loadFromData(QByteArray(bytes.data(), qsizetype(bytes.size()))));
}

} // namespace pdf
