// The real engine: poppler for pages, text, rendering and outlines; qpdf for objects, embedded
// files and saving (qpdfobjects.h).
#include "platform/pdf/pagetext.h"
#include "platform/pdf/pdfengine.h"
#include "platform/pdf/qpdfobjects.h"
#include "platform/sys/codepage.h"
#include "platform/sys/filepath.h"
#include "platform/win/gdi/dc.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QImage>
#include <cmath>

namespace pdf {
namespace {

// Rendered pages larger than this many pixels are refused (a hostile page size).
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

// Replaces poppler's default message handler, which would print what poppler has to say about
// damaged files; the PopplerEngine constructor installs it.
void Silent(const QString&, const QVariant&) {}

// The length is passed explicitly, so a NUL character inside the text does not cut the string
// short.
std::string ToUtf8(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// One open document. Pages, text and outline come from m_doc, while embedded files and the invoice
// XML come from qpdf, which gets m_source; both members must therefore describe the same document.
// Wrap builds it only from a non-null, unlocked document, so the methods use m_doc without a null
// test.
class PopplerDocument : public Document {
public:
    PopplerDocument(std::unique_ptr<Poppler::Document> doc, Source source)
        : m_doc(std::move(doc)), m_source(std::move(source)) {}

    int PageCount() const override { return m_doc->numPages(); }

    // The size is in points (1/72 inch). Both outputs are zeroed first, so a bad page number or a
    // size that is not finite leaves 0 x 0 together with false.
    bool PageSize(int page, double& width, double& height) const override {
        width = height = 0;
        std::unique_ptr<Poppler::Page> p = Page(page);
        if (!p) return false;
        QSizeF size = p->pageSizeF();
        if (!std::isfinite(size.width()) || !std::isfinite(size.height())) return false;
        width = size.width(), height = size.height();
        return true;
    }

    bool RenderPage(int page, double dpi, HDC dc) const override {
        double width = 0, height = 0;
        // The isfinite test is needed beside `dpi <= 0`: NaN compares false with everything and
        // would pass that comparison.
        if (!dc || !std::isfinite(dpi) || dpi <= 0 || !PageSize(page, width, height)) return false;
        if (width < 1 || height < 1) return false; // not drawable
        // Points to pixels: an A4 page of 595 x 842 points at 150 dpi gives about 1240 x 1754,
        // some 2.2 million pixels. The product is taken in double, so a huge page cannot overflow
        // an int before it is compared with the limit.
        double pw = width * dpi / 72, ph = height * dpi / 72;
        if (pw < 1 || ph < 1 || pw * ph > kMaxPixels) return false;
        QImage image = Page(page)->renderToImage(dpi, dpi);
        if (image.isNull()) return false;
        return Blit(image, dc);
    }

    // Copies poppler's word boxes into Words, which BuildRuns groups and FormatRuns writes out.
    // False means that the page could not be had; a page without words still returns true.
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
            // A word ends its line unless poppler links it to the very next box in the list. The
            // index test comes first, so boxes[i + 1] is not read for the last box.
            w.lineEnd = i + 1 >= boxes.size() || box.nextWord() != boxes[i + 1].get();
            words.push_back(std::move(w));
        }
        lines = FormatRuns(BuildRuns(words), p->pageSizeF().height());
        return true;
    }

    std::vector<EmbeddedFile> EmbeddedFiles() const override {
        std::vector<EmbeddedFile> files;
        for (const QpdfEmbeddedFile& found : QpdfEmbeddedFiles(m_source))
            files.push_back(EmbeddedFile{CString(cp1252::FromUtf8(found.nameUtf8)), found.size});
        return files;
    }

    // Flattens the outline tree: each entry stands directly before its children, in document
    // order.
    std::vector<OutlineEntry> Outline() const override {
        std::vector<OutlineEntry> entries;
        AddOutline(m_doc->outline(), entries, 0);
        return entries;
    }

    std::string FindInvoiceXml() const override { return QpdfFindInvoiceXml(m_source); }

private:
    // Page numbers start at 0. An index out of range gives null, which PageSize and PageText turn
    // into false.
    std::unique_ptr<Poppler::Page> Page(int page) const {
        if (page < 0 || page >= m_doc->numPages()) return nullptr;
        return m_doc->page(page);
    }

    static bool Blit(const QImage& image, HDC dc) {
        HBITMAP bitmap = gdi::CreateBitmapFromImage(image);
        HDC memory = bitmap ? CreateCompatibleDC(dc) : nullptr;
        bool ok = false;
        if (memory) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            ok = BitBlt(dc, 0, 0, image.width(), image.height(), memory, 0, 0, SRCCOPY);
            // The bitmap is taken out of the DC before either is deleted: GDI does not delete a
            // bitmap that is still selected.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (bitmap) DeleteObject(bitmap);
        return ok;
    }

    void AddOutline(const QVector<Poppler::OutlineItem>& items, std::vector<OutlineEntry>& out,
                    int depth) const {
        // The top level is depth 0, so 65 levels are listed; deeper items are dropped without an
        // error.
        if (depth > 64) return; // a hostile file may nest without end
        for (const Poppler::OutlineItem& item : items) {
            OutlineEntry entry;
            entry.title = CString(cp1252::FromUtf8(ToUtf8(item.name())).c_str());
            QSharedPointer<const Poppler::LinkDestination> dest = item.destination();
            // An item without a destination gets page 0, and max keeps a negative page number out
            // of the entry.
            entry.page = dest ? std::max(0, dest->pageNumber()) : 0;
            out.push_back(entry);
            if (item.hasChildren()) AddOutline(item.children(), out, depth + 1);
        }
    }

    std::unique_ptr<Poppler::Document> m_doc;
    Source m_source;
};

class PopplerEngine : public Engine {
public:
    // The handler applies to poppler as a whole, not to one document. RealEngine builds the engine
    // before it can open anything, so the handler is in place for the first file.
    PopplerEngine() { Poppler::setDebugErrorFunction(Silent, QVariant()); }

    bool IsUsable() const override { return true; }

    std::unique_ptr<Document> Open(const char* path, const char* password) override {
        if (!path || !*path) return nullptr;
        Source source;
        source.fsPath = platform::ToFsPath(path);
        std::unique_ptr<Poppler::Document> doc =
            Poppler::Document::load(QString::fromStdString(source.fsPath), QByteArray(), Password(password));
        return Wrap(std::move(doc), std::move(source));
    }

    // The bytes are held twice: poppler reads its own QByteArray copy, and source keeps another
    // for the later qpdf calls. The caller's string need not outlive the call.
    std::unique_ptr<Document> OpenData(const std::string& bytes) override {
        Source source;
        source.bytes = bytes;
        source.inMemory = true;
        std::unique_ptr<Poppler::Document> doc =
            Poppler::Document::loadFromData(QByteArray(bytes.data(), qsizetype(bytes.size())));
        return Wrap(std::move(doc), std::move(source));
    }

    // Works on files by path, not on an open Document. Null arguments and empty paths are refused;
    // an empty title is allowed.
    bool EmbedFileAndSave(const char* pdfPath, const char* filePath, const char* title) override {
        if (!pdfPath || !filePath || !title || !*pdfPath || !*filePath) return false;
        return QpdfEmbedFileAndSave(platform::ToFsPath(pdfPath), platform::ToFsPath(filePath),
                                    cp1252::ToUtf8(title));
    }

private:
    static QByteArray Password(const char* password) {
        return password ? QByteArray::fromStdString(cp1252::ToUtf8(password)) : QByteArray();
    }

    // The common end of Open and OpenData. A document still locked after loading, as with a wrong
    // password, counts as not opened.
    static std::unique_ptr<Document> Wrap(std::unique_ptr<Poppler::Document> doc, Source source) {
        if (!doc || doc->isLocked()) return nullptr;
        doc->setRenderHint(Poppler::Document::Antialiasing);
        doc->setRenderHint(Poppler::Document::TextAntialiasing);
        return std::make_unique<PopplerDocument>(std::move(doc), std::move(source));
    }
};

} // namespace

// Built on the first call, which C++ makes safe from several threads. The caller gets a reference
// and never deletes the engine.
Engine& RealEngine() {
    static PopplerEngine engine;
    return engine;
}

} // namespace pdf
