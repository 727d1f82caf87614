/*
 * Uses qpdf to search a PDF for an invoice XML, to list its embedded files and to write it out
 * with a file attached. The two reading calls open the document through OpenQpdf and decode
 * streams into a CappedSink, which bounds one stream, while a budget carried through their loops
 * bounds the whole document. Written output runs from QPDFWriter through SinkPipeline to the
 * caller's ByteSink. An exception during this work becomes an empty string, the list gathered so
 * far, or false; QpdfProcessDescriptor lets its own out to the caller.
 */
#include "platform/pdf/module/moduleparts.h"
#include "platform/pdf/qpdfobjects.h"
#include "platform/pdf/xmlroot.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace pdf {
namespace {

// Neither type derives from std::exception, so a handler for that class lets them pass; the catch
// (...) in Decode and in QpdfWriteWithEmbeddedFile ends them.
struct StopDecoding {};
struct WriteFailed {};

// Hands the written PDF to the program's sink; a failed write stops the writer.
class SinkPipeline : public Pipeline {
public:
    explicit SinkPipeline(ByteSink& out) : Pipeline("sink", nullptr), m_out(out) {}
    void write(unsigned char const* data, size_t len) override {
        if (!m_out.Write(data, len)) throw WriteFailed();
    }
    void finish() override {}

private:
    ByteSink& m_out;
};

// Collects decoded bytes up to a limit; with probing on, gives up as soon as the first bytes
// show that the data is not an XML text.
class CappedSink : public Pipeline {
public:
    CappedSink(std::string& out, uint64_t limit, bool probe)
        : Pipeline("capped", nullptr), m_out(out), m_limit(limit), m_probe(probe) {}
    void write(unsigned char const* data, size_t len) override {
        // A chunk that would cross the limit is dropped whole, so out never grows past it. With a
        // limit of 100 and 90 bytes held, a chunk of 20 stops the decoding at 90.
        if (m_out.size() + len > m_limit) {
            overflow = true;
            throw StopDecoding();
        }
        m_out.append(reinterpret_cast<const char*>(data), len);
        // Waiting for 64 bytes leaves room for a byte order mark and leading blanks. Probe clears
        // m_probe, so the test runs once.
        if (m_probe && m_out.size() >= 64 && !Probe()) throw StopDecoding();
    }
    void finish() override {
        // A stream shorter than 64 bytes has not been probed yet.
        if (m_probe && !Probe()) rejected = true;
    }
    bool overflow = false;
    bool rejected = false;

private:
    bool Probe() {
        m_probe = false;
        // Skips a UTF-8 byte order mark, then blanks: for the mark, a line feed and "<", pos ends
        // at 4 and the data passes. Empty or all-blank data is rejected.
        size_t pos = m_out.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (pos < m_out.size() && std::string(" \t\r\n").find(m_out[pos]) != std::string::npos) ++pos;
        rejected = pos >= m_out.size() || m_out[pos] != '<';
        return !rejected;
    }
    std::string& m_out;
    uint64_t m_limit;
    bool m_probe;
};

// Failure comes out as an exception, not as false. For a document in memory qpdf reads the bytes
// in place, so source must outlive q.
bool OpenQpdf(QPDF& q, const Source& source) {
    q.setSuppressWarnings(true);
    q.setAttemptRecovery(true);
    if (source.inMemory)
        q.processMemoryFile("memory", source.bytes.data(), source.bytes.size());
    else
        QpdfProcessDescriptor(q, source.fd);
    return true;
}

// A missing key yields a null object, which is no name, and so an empty string.
std::string NameOf(QPDFObjectHandle dict, const char* key) {
    QPDFObjectHandle value = dict.getKey(key);
    return value.isName() ? value.getName() : std::string();
}

// Streams that never hold an attached XML file: pictures, fonts, page contents of forms.
bool CannotHoldXml(QPDFObjectHandle stream) {
    QPDFObjectHandle dict = stream.getDict();
    std::string type = NameOf(dict, "/Type"), subtype = NameOf(dict, "/Subtype");
    if (type == "/XObject" || type == "/ObjStm" || type == "/XRef" || type == "/Metadata") return true;
    if (subtype == "/Image" || subtype == "/Form") return true;
    if (dict.hasKey("/Length1") || dict.hasKey("/Length2") || dict.hasKey("/Length3")) return true; // fonts
    return subtype == "/Type1C" || subtype == "/CIDFontType0C" || subtype == "/OpenType";
}

// Decodes one stream into out; false when it failed, was cut or is no XML text.
bool Decode(QPDFObjectHandle stream, std::string& out, uint64_t limit, bool probe, bool& overflow) {
    CappedSink sink(out, limit, probe);
    bool ok = false;
    try {
        // Asks for all filters to be undone, lossy ones included, with warnings suppressed and no
        // second attempt.
        ok = stream.pipeStreamData(&sink, 0, qpdf_dl_all, true, false);
    } catch (...) {
        ok = false;
    }
    // Set after a failure too. Then out may hold the part decoded so far, which the callers still
    // charge to their budget.
    overflow = sink.overflow;
    return ok && !sink.overflow && !sink.rejected;
}

bool IsHybridInvoiceXml(const std::string& data) {
    std::string local = XmlLocalName(XmlRootName(data));
    return local == "CrossIndustryInvoice" || local == "CrossIndustryDocument";
}

} // namespace

void QpdfProcessDescriptor(QPDF& q, int fd) {
    const int copy = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    // Once fdopen succeeds, file owns copy and fclose closes both; before that, copy has to be
    // closed by hand.
    FILE* file = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
    if (!file) {
        if (copy >= 0) ::close(copy);
        throw std::runtime_error("the file cannot be read");
    }
    // The copy shares the offset of the descriptor it was made from, which another reader may
    // have moved.
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        throw std::runtime_error("the file cannot be read");
    }
    // The last argument gives file to q, which closes it.
    q.processFile("document", file, true);
}

std::string QpdfFindInvoiceXml(const Source& source) {
    try {
        QPDF q;
        OpenQpdf(q, source);
        std::vector<QPDFObjectHandle> objects = q.getAllObjects();
        // Highest object number first: of matching streams 12 and 40, number 40 is returned.
        std::stable_sort(objects.begin(), objects.end(),
                         [](const QPDFObjectHandle& a, const QPDFObjectHandle& b) {
                             return a.getObjectID() > b.getObjectID();
                         });
        uint64_t budget = kQpdfMaxDocumentBytes;
        for (QPDFObjectHandle& object : objects) {
            if (!object.isStream() || CannotHoldXml(object)) continue;
            std::string data;
            bool overflow = false;
            bool ok = Decode(object, data, std::min(kQpdfMaxStreamBytes, budget), true, overflow);
            // Rejected streams count as well, so a file full of large non-XML streams cannot keep
            // the loop decoding without bound. The min keeps the unsigned budget from wrapping
            // below zero.
            budget -= std::min<uint64_t>(budget, data.size());
            if (ok && IsHybridInvoiceXml(data)) return data;
            if (budget == 0) break;
        }
    } catch (...) {
    }
    return std::string();
}

std::vector<QpdfEmbeddedFile> QpdfEmbeddedFiles(const Source& source) {
    std::vector<QpdfEmbeddedFile> files;
    try {
        QPDF q;
        OpenQpdf(q, source);
        QPDFEmbeddedFileDocumentHelper helper(q);
        uint64_t budget = kQpdfMaxDocumentBytes;
        for (auto& [key, spec] : helper.getEmbeddedFiles()) {
            QpdfEmbeddedFile file;
            std::string name = spec->getFilename();
            // A file specification without a name is listed under its key in the document's table
            // of embedded files.
            file.nameUtf8 = name.empty() ? key : name;
            QPDFObjectHandle stream = spec->getEmbeddedFileStream();
            if (stream.isStream()) {
                QPDFEFStreamObjectHelper ef(stream);
                file.size = int64_t(ef.getSize());
                // Once the budget is used up, further files without a stated size are listed
                // without being decoded.
                if (file.size <= 0 && budget > 0) {
                    // No size in the parameters: count the decoded bytes (capped).
                    std::string data;
                    bool overflow = false;
                    Decode(stream, data, std::min(kQpdfMaxStreamBytes, budget), false, overflow);
                    budget -= std::min<uint64_t>(budget, data.size());
                    // If decoding stopped early, this is the number of bytes collected until then.
                    file.size = int64_t(data.size());
                }
            }
            files.push_back(file);
        }
    } catch (...) {
    }
    return files;
}

// Attaches fileBytes under titleUtf8, which serves both as table key and as file name; an entry
// with the same key is replaced. On false, out may already have received part of the PDF, because
// the writer sends its output on as it goes.
bool QpdfWriteWithEmbeddedFile(int pdfFd, const std::string& fileBytes, const std::string& titleUtf8,
                               ByteSink& out) {
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        QpdfProcessDescriptor(q, pdfFd);
        QPDFEmbeddedFileDocumentHelper helper(q);
        QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(
            q, titleUtf8, QPDFEFStreamObjectHelper::createEFStream(q, fileBytes));
        helper.replaceEmbeddedFile(titleUtf8, spec);
        // Declared before writer, so the sink is still there when the writer is destroyed, also
        // after a WriteFailed.
        SinkPipeline sink(out);
        QPDFWriter writer(q);
        writer.setOutputPipeline(&sink);
        writer.write();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace pdf
