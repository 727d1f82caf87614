/*
 * Turns a PDF held in memory into a PDF/A-3 e-invoice by hanging three things on its catalog: the
 * XML attachment, an output intent and the XMP metadata. Every step changes the same QPDF object,
 * and the writer at the end puts the whole result into a memory buffer. The parts go in as the
 * caller gives them.
 */
#include "platform/pdf/qpdfpdfa.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

namespace pdf {

// The result is assigned as the last step, so after a false return `out` still holds what it held
// before the call.
bool QpdfMakePdfA3(const std::string& pdf, const PdfAParts& parts, std::string& out) {
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("e-invoice", pdf.data(), pdf.size());
        QPDFObjectHandle root = q.getRoot();

        const std::string now = QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time());
        QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(q, parts.xml);
        stream.setSubtype("text/xml");
        stream.setModDate(now);
        QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(q, parts.xmlName, stream);
        spec.setDescription("e-invoice");
        QPDFObjectHandle specObject = spec.getObjectHandle();
        // The handle refers to the same object that goes into the embedded files and /AF, so both
        // carry the key. The value needs its leading slash, as in "/Data".
        specObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName(parts.relationship));
        QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(parts.xmlName, spec);
        QPDFObjectHandle af = QPDFObjectHandle::newArray();
        af.appendItem(specObject);
        root.replaceKey("/AF", af);

        QPDFObjectHandle icc = QPDFObjectHandle::newStream(&q, parts.iccProfile);
        // Three colour components: the profile must be an RGB one.
        icc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
        intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
        intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
        intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
        intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
        intent.replaceKey("/DestOutputProfile", icc);
        QPDFObjectHandle intents = QPDFObjectHandle::newArray();
        intents.appendItem(q.makeIndirectObject(intent));
        root.replaceKey("/OutputIntents", intents);

        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&q, parts.xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        // Like /AF and /OutputIntents, this takes the place of an existing entry and does not
        // merge with it.
        root.replaceKey("/Metadata", metadata);

        QPDFWriter writer(q);
        writer.setOutputMemory();
        writer.setMinimumPDFVersion("1.7");
        // qpdf cannot make this ID for encrypted output and throws, so an input whose encryption
        // the writer would keep ends in false.
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace pdf
