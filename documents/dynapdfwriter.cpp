/*
 * Draws the pages of a print document through m_writer and turns them into one Base64 PDF. m_state
 * guards the order of calls: CreateDocument gives 1, AppendPage 2, EndPage 1 again, and the
 * drawing calls draw nothing unless it is 2. Image files, other PDFs and the invoice XML are only
 * noted on the way; SaveToFile hands over the images, builds the file, inserts the noted PDFs and
 * makes the PDF/A last.
 */
#include "documents/dynapdfwriter.h"

#include "core/bytearray.h"

#include "platform/pdf/pdfaoutput.h"
#include "platform/pdf/qpdfpages.h"
#include "platform/win/gdi/gdi.h"

#include <algorithm>

namespace {

// The weight sits from bit 20 upwards; bold needs all the bits of 700 there, which 400 does not
// have.
constexpr int kBoldStyle = 700 << 20;
constexpr int kRoundRadius = 5;

const char* AttachmentName(int profile) {
    return profile == 0 ? "zugferd-invoice.xml" : profile == 2 ? "xrechnung.xml" : "factur-x.xml";
}

} // namespace

// The page size and m_clipText are handed to the writer here, so set them first. The state ends at
// 1: AppendPage must follow before drawing.
bool CDynaPdfWriter::CreateDocument() {
    m_writer.BeginDocument(m_pageWidth, m_pageHeight);
    m_writer.m_clipText = m_clipText;
    m_state = 1;
    return true;
}

bool CDynaPdfWriter::AppendPage() {
    if (m_state != 1) return false;
    m_state = 2;
    return true;
}

bool CDynaPdfWriter::EndPage() {
    if (m_state != 2) return false;
    m_writer.FinishPage();
    m_state = 1;
    return true;
}

bool CDynaPdfWriter::DrawLine(int dotted, int x1, int y1, int x2, int y2) {
    if (m_state != 2) return false;
    m_writer.SetStrokeColor(m_strokeColor);
    if (dotted)
        m_writer.DrawDottedLine(std::max(1, m_lineWidth), x1, y1, x2, y2);
    else
        m_writer.DrawLine(0, x1, y1, x2, y2);
    return true;
}

bool CDynaPdfWriter::DrawRect(int left, int top, int right, int bottom) {
    if (m_state != 2) return false;
    m_writer.SetStrokeColor(m_strokeColor);
    m_writer.DrawRect(left, top, right, bottom);
    return true;
}

bool CDynaPdfWriter::FillRect(COLORREF color, int left, int top, int right, int bottom) {
    if (m_state != 2) return false;
    m_writer.FillRect(color, left, top, right, bottom);
    return true;
}

bool CDynaPdfWriter::DrawRoundRect(int left, int top, int right, int bottom) {
    if (m_state != 2) return false;
    m_writer.SetStrokeColor(m_strokeColor);
    m_writer.DrawRoundedRect(left, top, right, bottom, kRoundRadius);
    return true;
}

// Works without an open page. The size is kept because DrawTextBlock places a single line by it
// and DrawText returns it when no page is open.
bool CDynaPdfWriter::SetFont(const char* face, int size, int style) {
    m_fontName = face ? face : "";
    m_fontSize = size;
    m_writer.SelectFont(m_fontName, (style & kBoldStyle) == kBoldStyle, size);
    return true;
}

int CDynaPdfWriter::DrawText(const char* text, const RECT& box, UINT flags, int link) {
    if (m_state != 2) return m_fontSize;
    m_writer.SetTextColor(m_fillColor);
    return m_writer.DrawText(text, box, flags, link);
}

int CDynaPdfWriter::WrapText(const char* text, int width, CStringArray& lines, int wordBreak) {
    return m_writer.WrapText(text, width, lines, wordBreak);
}

int CDynaPdfWriter::DrawTextBlock(const char* text, RECT& rect, UINT flags, int link) {
    if (m_state != 2) return 0;
    m_writer.SetTextColor(m_fillColor);
    if (!(flags & DT_SINGLELINE) || (flags & DT_CALCRECT))
        return m_writer.DrawTextInRect(text, rect, flags, link);
    // One line: this output also places a line at the bottom, and centres from a gap of 2.
    const int lower = m_pageHeight - rect.bottom;
    // Both edges now count from the page's bottom. With height 842, top 100, bottom 140 and font
    // size 10, lower is 702 and upper 742, so the baseline is 732; DT_VCENTER finds a gap of 30
    // and gives 717. DT_BOTTOM gives 702 and wins over centring, as it is applied last.
    int upper = m_pageHeight - rect.top;
    if (flags & DT_VCENTER) {
        const int gap = upper - m_fontSize - lower;
        if (gap > 1) upper -= gap / 2;
    }
    if (flags & DT_BOTTOM) upper = lower + m_fontSize;
    return m_writer.DrawText(text, RECT{rect.left, upper - m_fontSize, rect.right, lower}, flags, link);
}

// number counts from 1 in m_imageFiles. The files reach the writer only in SaveToFile, in list
// order, so entries must not move once an image was drawn.
bool CDynaPdfWriter::DrawImageIndex(int number, int x, int y, int width, int height) {
    if (m_state != 2 || number < 1 || number > int(m_imageFiles.GetSize())) return false;
    m_writer.DrawImage(number, x, y, width, height);
    return true;
}

bool CDynaPdfWriter::AddBookmarks(const CStringArray& titles, const std::vector<UINT>& pages) {
    m_writer.AddOutlines(titles, pages);
    return true;
}

bool CDynaPdfWriter::DrawBarcode(int size, const char* text, int left, int top) {
    if (m_state != 2) return false;
    return m_writer.DrawQrCode(size, text, left, top);
}

bool CDynaPdfWriter::AddWebLink(const char* url, const RECT& rect) {
    if (m_state != 2) return false;
    return m_writer.AddWebLink(url, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top) >= 0;
}

bool CDynaPdfWriter::AppendPdfFile(const char* path) {
    if (m_state == 0 || !path || !*path) return false;
    // The page being drawn ends here; drawing goes on on a page behind the other file's.
    m_writer.FinishPage();
    // Only noted here, as (3, path) behind three pages. The file is first read in SaveToFile, so
    // true does not mean that it is readable.
    m_appended.emplace_back(m_writer.GetPageCount(), path);
    return true;
}

bool CDynaPdfWriter::AttachInvoiceXmlText(const char* xml, int profile) {
    if (!xml || !*xml) return false;
    m_xml = xml;
    m_conformance = 2;
    m_profile = profile;
    return true;
}

// The XML is read at once, so the file is not needed afterwards. If it cannot be opened or read,
// or is empty, an attachment made before stays.
bool CDynaPdfWriter::AttachInvoiceXmlFile(const char* path, int profile) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    ByteArray bytes;
    try {
        if (!bytes.ReadFile(file) || bytes.GetSize() == 0) return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    m_xml.assign(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    m_conformance = 2;
    m_profile = profile;
    return true;
}

CString CDynaPdfWriter::SaveToFile() {
    if (!m_result.IsEmpty()) return m_result;
    if (m_state == 0) return CString();
    if (m_state == 2) EndPage();
    // Set before building, so a call after a failure returns the empty text again and does not try
    // once more.
    m_state = 0;
    for (int i = 0; i < m_imageFiles.GetSize(); ++i) m_writer.AddImageFile(m_imageFiles[i]);
    m_writer.m_embedFonts = m_conformance > 0 ? 1 : 0;
    if (!m_writer.Build()) return CString();
    std::string pdf = m_writer.GetOutput();
    if (!m_appended.empty()) {
        std::string merged, unreadable;
        if (!pdf::QpdfInsertPages(pdf, m_appended, merged, &unreadable)) {
            m_unreadable = unreadable.c_str();
            return CString();
        }
        pdf.swap(merged);
    }
    // Comes after the merge so that the inserted pages go through the conversion too. If it fails
    // there is no result at all, not a plain PDF without the XML.
    if (m_conformance == 2) {
        pdf::EInvoiceAttachment attachment{m_xml, AttachmentName(m_profile), m_profile};
        std::string pdfa;
        if (!pdf::MakeEInvoicePdfA(pdf, attachment, pdfa)) return CString();
        pdf.swap(pdfa);
    }
    m_result = EncodeBase64(reinterpret_cast<const unsigned char*>(pdf.data()), pdf.size());
    return m_result;
}
