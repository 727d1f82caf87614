// CDynaPdfWriter: the PDF/A output for a print document that carries an e-invoice XML: the
// pages are drawn by the own writer (pdfdocwriter.h), then the file becomes PDF/A-3 with the
// XML embedded (qpdf). Invariants:
// 1. The XML comes either as text (AttachInvoiceXmlText) or from a file
//    (AttachInvoiceXmlFile); a text is never taken for a path.
// 2. The attachment's name follows the profile: 0 "zugferd-invoice.xml", 2 "xrechnung.xml",
//    every other "factur-x.xml"; it is tied to the document with an AFRelationship, and the
//    file gets an sRGB output intent and XMP metadata that name it.
// 3. Document state: 0 no document, 1 document created, 2 a page is open. Drawing needs a
//    page; SaveToFile ends the document (state 0).
// 4. SaveToFile returns the finished PDF as Base64 text and gives the same text again on a
//    second call without building anything; an empty text means failure.
// 5. A file with conformance (an e-invoice) carries its fonts: subsets of the sans face the
//    text is laid out for. Pages of other PDFs (AppendPdfFile) go in behind the pages drawn so
//    far, before the file becomes PDF/A.
#pragma once

#include "documents/pdfdocwriter.h"

#include "platform/mfc/afx.h"

#include <string>
#include <utility>
#include <vector>

class CDynaPdfWriter {
public:
    // Starts the document (state 1) and opens a page (state 2).
    bool CreateDocument();
    bool AppendPage();
    bool EndPage();

    bool DrawLine(int dotted, int x1, int y1, int x2, int y2);
    bool DrawRect(int left, int top, int right, int bottom);
    bool FillRect(COLORREF color, int left, int top, int right, int bottom);
    bool DrawRoundRect(int left, int top, int right, int bottom);
    bool SetFont(const char* face, int size, int style);
    // box = (left, baseline y, right, -); returns the font size.
    int DrawText(const char* text, const RECT& box, UINT flags, int link);
    int WrapText(const char* text, int width, CStringArray& lines, int wordBreak);
    int DrawTextBlock(const char* text, RECT& rect, UINT flags, int link);
    bool DrawImageIndex(int number, int x, int y, int width, int height);
    // The document's bookmarks: titles with their 1-based target pages (0 when missing).
    bool AddBookmarks(const CStringArray& titles, const std::vector<UINT>& pages);
    // A QR symbol of text in the square size x size at (left, top).
    bool DrawBarcode(int size, const char* text, int left, int top);
    // A link to a web address over the rectangle (top-down coordinates).
    bool AddWebLink(const char* url, const RECT& rect);
    // The pages of another PDF file, behind the pages drawn so far.
    bool AppendPdfFile(const char* path);
    bool AttachInvoiceXmlText(const char* xml, int profile);
    bool AttachInvoiceXmlFile(const char* path, int profile);
    CString SaveToFile();
    // The file SaveToFile could not read (a page file of AppendPdfFile), with the last error set
    // by that failure; empty when every file was read.
    const CString& GetUnreadableFile() const { return m_unreadable; }

    int m_pageWidth = 595;
    int m_pageHeight = 842;
    COLORREF m_strokeColor = 0;
    COLORREF m_fillColor = 0;
    CString m_fontName;
    int m_lineWidth = 1;
    int m_fontSize = 10;
    int m_conformance = 0; // 0 none, 2 e-invoice
    int m_profile = 0;     // 0 ZUGFeRD, 1 Factur-X, 2 XRechnung
    int m_clipText = 0;
    CStringArray m_imageFiles;
    int m_state = 0;

private:
    CPdfDocWriter m_writer;
    std::vector<std::pair<int, std::string>> m_appended; // (pages before, file)
    CString m_unreadable;
    std::string m_xml;
    CString m_result;
};
