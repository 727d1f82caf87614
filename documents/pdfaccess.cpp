/*
 * Thin calls onto CPdfLoadedDocument: the two that take a path load a document of their own that
 * ends with the call, the two others use one the caller passes in.
 */
#include "documents/pdfaccess.h"

#include "documents/pdfloadeddocument.h"

bool PdfReadAllText(const char* path, PdfTextResult& result) {
    CPdfLoadedDocument document;
    if (!document.Load(path)) return false;
    return document.ReadAllText(result);
}

bool PdfEmbedFileAndSave(const char* pdfPath, const char* filePath) {
    CPdfLoadedDocument document;
    if (!document.Load(pdfPath)) return false;
    // A failed embedding ends here, before SaveToFile is reached.
    if (!document.EmbedFile(filePath)) return false;
    return document.SaveToFile();
}

CString PdfExtractInvoiceXml(const CPdfLoadedDocument& document) {
    return document.ExtractInvoiceXml();
}

int GetPdfOutlineTitles(const CPdfLoadedDocument& document, CStringArray& titles, CDWordArray& pages) {
    return document.GetOutlineTitles(titles, pages);
}
