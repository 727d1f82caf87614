// The whole-file PDF operations the rest of the program calls. Invariants:
// 1. Each call loads its own document and lets it go again; nothing stays selected.
// 2. PdfEmbedFileAndSave is true only when the file was embedded and the PDF was saved: the
//    caller must know when the XML did not get into the PDF.
#pragma once

#include "platform/mfc/afx.h"
#include "store/pdftextresult.h"

class CPdfLoadedDocument;

// Reads every page's text, the embedded files and an embedded e-invoice XML; false when the
// file cannot be read as a PDF or a page's text cannot be read.
bool PdfReadAllText(const char* path, PdfTextResult& result);
bool PdfEmbedFileAndSave(const char* pdfPath, const char* filePath);
CString PdfExtractInvoiceXml(const CPdfLoadedDocument& document);
int GetPdfOutlineTitles(const CPdfLoadedDocument& document, CStringArray& titles, CDWordArray& pages);
