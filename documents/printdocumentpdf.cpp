// PDF output of print documents. Rules:
// 1. A document that only shows pages of one PDF file is saved as a copy of that file; one
//    with an e-invoice XML goes through the PDF/A writer; every other one is drawn by the own
//    writer. A document with nothing in it is reported before any file dialog.
// 2. The page (0.1 mm) is fitted into the PDF page in points, centred both ways: portrait
//    595 x 842, landscape 842 x 595.
// 3. The marker colour 0x010101 hides lines, frames and rounded rectangles, not fills and
//    texts; only elements with output filter 0 or 2 reach a PDF.
// 4. A PDF page element removes a page break that stands right before it in the output and
//    is listed only for page 1; this writer has no library to merge PDF pages with, so those
//    elements draw nothing in the own writer's output.
// 5. The document's bookmarks go into the file's outline, whichever writer draws it.
// 6. A failed write is reported with the file's name and changes nothing on disk (the
//    whole-file write); a cancelled file dialog is no failure to report. A file that could not
//    be read for it (a document below the data folder that is a link) is the file named.
#include "documents/dynapdfwriter.h"
#include "documents/pdfdocwriter.h"

#include "core/bytearray.h"
#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "ui/htmlmessagebox.h"
#include "ui/printdocument.h"

#include "platform/mfc/afxmessagebox.h"
#include "platform/win/gdi/gdi.h"

#include <algorithm>

namespace {

constexpr UINT kPdfFileText = 29021;   // "Pdf-Datei"
constexpr UINT kPdfFailedText = 29126; // "Fehler beim Erstellen der Pdf-Datei ..."
constexpr int kPortraitWidth = 595;
constexpr int kPortraitHeight = 842;

bool ReachesPdf(const CPrintElement* e) {
    return e->m_filter == kPrintAllOutputs || e->m_filter == kPrintNoPrinter;
}

// The elements in output order (rule 4).
std::vector<const CPrintElement*> OutputList(const CPrintDocument& doc) {
    std::vector<const CPrintElement*> list;
    list.reserve(size_t(doc.GetElementCount()));
    for (int i = 0; i < doc.GetElementCount(); ++i) {
        const CPrintElement* e = doc.GetElement(i);
        if (e->m_kind == kPrintPdfPage) {
            if (!list.empty() && list.back()->m_kind == kPrintPageBreak) list.pop_back();
            if (e->m_pdfPage != 1) continue;
        }
        list.push_back(e);
    }
    return list;
}

bool ChooseTarget(const char* name, int ask, CString& target) {
    target = name ? name : "";
    if (!ask && !target.IsEmpty()) return true;
    CString filter, fileName, kind = "Pdf-Datei";
    LoadText(kind, kPdfFileText);
    filter.Format("%s (*.pdf)|*.pdf||", LPCSTR(kind));
    return SaveFileDialog(filter, "pdf", target, fileName);
}

} // namespace

bool CPrintDocument::FindPdfCopySource(CString& source) const {
    source.Empty();
    for (int i = GetElementCount() - 1; i >= 0; --i) {
        const CPrintElement* e = GetElement(i);
        if (e->m_kind == kPrintPageBreak) continue;
        if (e->m_kind != kPrintPdfPage) return false;
        if (source.IsEmpty())
            source = e->m_pdfPath;
        else if (source.CompareNoCase(e->m_pdfPath) != 0)
            return false;
    }
    return true;
}

bool CPrintDocument::SaveAsPdf(int landscape, const char* name, int ask) {
    CString source;
    const bool copy = FindPdfCopySource(source);
    if (copy && source.IsEmpty()) {
        HtmlMessageBoxId(kPdfFailedText, MB_ICONINFORMATION);
        return false;
    }
    CPdfDocWriter writer;
    CDynaPdfWriter pdfa;
    if (!copy) {
        const bool drawn =
            m_xml.IsEmpty() ? RenderPdf(writer, landscape, 1) : RenderDynaPdf(pdfa, landscape, 0);
        if (!drawn) return false;
    }
    CString target;
    if (!ChooseTarget(name, ask, target)) return false;
    bool written;
    CString failed = target;
    if (copy) {
        written = CopyFileBytes(source, target, &failed);
    } else if (!m_xml.IsEmpty()) {
        ByteArray bytes;
        const CString text = pdfa.SaveToFile();
        if (!pdfa.GetUnreadableFile().IsEmpty()) failed = pdfa.GetUnreadableFile();
        written = !text.IsEmpty() && bytes.FromBase64(text) && bytes.SaveFile(target);
    } else {
        written = writer.SaveToFile(target);
    }
    if (!written) ShowFileError(failed);
    return written;
}

bool CPrintDocument::WritePdfFile(const char* path) {
    CPdfDocWriter writer;
    if (!RenderPdf(writer, 0, 0)) return false;
    return writer.SaveToFile(path);
}

bool CPrintDocument::RenderPdf(CPdfDocWriter& writer, int landscape, int ascii85) {
    if (landscape)
        writer.BeginDocument(kPortraitHeight, kPortraitWidth);
    else
        writer.BeginDocument(kPortraitWidth, kPortraitHeight);
    writer.m_clipText = m_clipText;
    writer.m_ascii85 = ascii85;
    FitToRect(kFitCenterX | kFitCenterY, 0, 0, writer.m_pageWidth, writer.m_pageHeight);
    for (const auto& image : m_images)
        if (!image->m_fileName.IsEmpty()) image->m_outputId = writer.AddImageFile(image->m_fileName);
    for (const CPrintElement* e : OutputList(*this)) {
        if (e->m_kind == kPrintPageBreak)
            writer.FinishPage();
        else if (ReachesPdf(e))
            RenderPdfElement(writer, e);
    }
    writer.FinishPage();
    if (m_bookmarkTitles.GetSize() > 0) writer.AddOutlines(m_bookmarkTitles, m_bookmarkPages);
    return writer.Build();
}

void CPrintDocument::RenderPdfElement(CPdfDocWriter& writer, const CPrintElement* e) {
    RECT r = MapToDevice(e->m_rect);
    const bool hidden = e->m_color == kPrintMarkerColor;
    switch (e->m_kind) {
    case kPrintLine:
        if (hidden) break;
        writer.SetStrokeColor(e->m_color);
        writer.DrawLine(e->m_penStyle != 0, r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFrame:
    case kPrintRoundRect:
        if (hidden) break;
        writer.SetStrokeColor(e->m_color);
        if (e->m_kind == kPrintFrame)
            writer.DrawRect(r.left, r.top, r.right, r.bottom);
        else
            writer.DrawRoundRect(r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFilledRect:
        writer.FillRect(e->m_color, r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFramedFilledRect:
        writer.SetStrokeColor(0);
        writer.DrawRect(r.left, r.top, r.right, r.bottom);
        writer.FillRect(e->m_color, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        break;
    case kPrintText:
        writer.SelectFont(e->m_fontFace, e->m_bold, e->m_fontSize);
        writer.SetTextColor(e->m_color);
        writer.DrawTextInRect(e->m_text, r, e->m_format | DT_NOPREFIX, e->m_linkPage);
        break;
    case kPrintImage: {
        // An image whose file was never registered has no number: drawing it would name a
        // resource the file does not have.
        const int number = e->m_imageId >= 1 ? FindImage(e->m_imageId)->m_outputId : 0;
        if (number >= 1) writer.DrawImage(number, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!e->m_webAddress.IsEmpty())
            writer.AddWebLink(e->m_webAddress, r.left, r.top, r.right - r.left, r.bottom - r.top);
        break;
    }
    case kPrintModuleCode:
        writer.DrawQrCode(r.right - r.left, e->m_text, r.left, r.top);
        break;
    default: // page breaks, PDF pages (no library to merge them), ellipses and pies
        break;
    }
}

bool CPrintDocument::RenderDynaPdf(CDynaPdfWriter& writer, int landscape, int documentSize) {
    int width = landscape ? kPortraitHeight : kPortraitWidth;
    int height = landscape ? kPortraitWidth : kPortraitHeight;
    if (documentSize) {
        const int pw = m_pageRect.right - m_pageRect.left, ph = m_pageRect.bottom - m_pageRect.top;
        width = landscape ? pw * kPortraitHeight / kA4Height : pw * kPortraitWidth / kA4Width;
        height = landscape ? ph * kPortraitWidth / kA4Width : ph * kPortraitHeight / kA4Height;
    }
    writer.m_pageWidth = width;
    writer.m_pageHeight = height;
    writer.CreateDocument();
    writer.AppendPage();
    FitToRect(kFitCenterX | kFitCenterY, 0, 0, width, height);
    for (const auto& image : m_images) {
        if (image->m_fileName.IsEmpty()) continue;
        writer.m_imageFiles.Add(image->m_fileName);
        image->m_outputId = int(writer.m_imageFiles.GetSize());
    }
    for (const CPrintElement* e : OutputList(*this)) {
        if (e->m_kind == kPrintPageBreak) {
            writer.EndPage();
            writer.AppendPage();
        } else if (ReachesPdf(e)) {
            RenderDynaPdfElement(writer, e);
        }
    }
    writer.EndPage();
    if (m_bookmarkTitles.GetSize() > 0) writer.AddBookmarks(m_bookmarkTitles, m_bookmarkPages);
    if (!m_xml.IsEmpty()) writer.AttachInvoiceXmlText(m_xml, m_xmlProfile);
    return true;
}

void CPrintDocument::RenderDynaPdfElement(CDynaPdfWriter& writer, const CPrintElement* e) {
    RECT r = MapToDevice(e->m_rect);
    const bool hidden = e->m_color == kPrintMarkerColor;
    switch (e->m_kind) {
    case kPrintLine:
        if (hidden) break;
        writer.m_strokeColor = e->m_color;
        writer.m_lineWidth = 1;
        writer.DrawLine(e->m_penStyle != 0, r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFrame:
    case kPrintRoundRect:
        if (hidden) break;
        writer.m_strokeColor = e->m_color;
        if (e->m_kind == kPrintFrame)
            writer.DrawRect(r.left, r.top, r.right, r.bottom);
        else
            writer.DrawRoundRect(r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFilledRect:
        writer.FillRect(e->m_color, r.left, r.top, r.right, r.bottom);
        break;
    case kPrintFramedFilledRect:
        writer.m_strokeColor = 0;
        writer.DrawRect(r.left, r.top, r.right, r.bottom);
        writer.FillRect(e->m_color, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        break;
    case kPrintText:
        writer.SetFont(e->m_fontFace, e->m_fontSize, (e->m_decoration ? 4 : 0) | (e->m_bold ? 700 << 20 : 0));
        writer.m_fillColor = e->m_color;
        writer.DrawTextBlock(e->m_text, r, e->m_format | DT_NOPREFIX, e->m_linkPage);
        break;
    case kPrintImage:
        if (e->m_imageId >= 1)
            writer.DrawImageIndex(FindImage(e->m_imageId)->m_outputId, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top);
        if (!e->m_webAddress.IsEmpty()) writer.AddWebLink(e->m_webAddress, r);
        break;
    case kPrintPdfPage:
        if (!e->m_pdfPath.IsEmpty()) writer.AppendPdfFile(e->m_pdfPath);
        break;
    case kPrintModuleCode:
        writer.DrawBarcode(r.right - r.left, e->m_text, r.left, r.top);
        break;
    default: // ellipses and pies: not drawn by this output
        break;
    }
}
