#include "platform/pdf/module/moduleparts.h"
#include "platform/pdf/qpdfpages.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace pdf {

bool QpdfInsertPageFiles(const std::string& pdf, const std::vector<std::pair<int, int>>& inserts,
                         std::string& out) {
    out.clear();
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("document", pdf.data(), pdf.size());
        QPDFPageDocumentHelper pages(q);
        const int own = int(pages.getAllPages().size());
        // The other files stay open until the result is written: qpdf copies their streams'
        // data only then.
        std::vector<std::unique_ptr<QPDF>> others;
        // Own page -> how many pages were put behind it so far, so later files for the same
        // place go behind the earlier ones.
        std::vector<int> inserted(size_t(own) + 1, 0);
        for (const auto& [after, fd] : inserts) {
            auto other = std::make_unique<QPDF>();
            other->setSuppressWarnings(true);
            QpdfProcessDescriptor(*other, fd);
            if (other->isEncrypted()) return false;
            const int place = after < 0 ? 0 : after > own ? own : after;
            // Position in the document now: the own pages up to `place` and everything inserted
            // up to and including that place.
            int index = place;
            for (int p = 0; p <= place; ++p) index += inserted[size_t(p)];
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*other).getAllPages()) {
                std::vector<QPDFPageObjectHelper> now = pages.getAllPages();
                if (index >= int(now.size()))
                    pages.addPage(page, false);
                else
                    pages.addPageAt(page, true, now[size_t(index)]);
                ++index;
                ++inserted[size_t(place)];
            }
            others.push_back(std::move(other));
        }
        QPDFWriter writer(q);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (...) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace pdf
