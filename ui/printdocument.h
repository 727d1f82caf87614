// CPrintDocument: the device-independent description of one or more printed pages: an ordered
// list of drawing elements in tenths of a millimetre on an A4 page, and a cache of the image
// files they show. Invariants:
// 1. The document owns its elements and image records; pointers handed out by NewElement and
//    NewImage stay valid until the next Clear (or the document's end).
// 2. Page breaks (kind 7) divide the element list into pages; a break belongs to the page it
//    closes, so a document ending in a break has an empty last page and an empty document
//    has one page.
// 3. When memory runs out, NewElement returns the spare element and NewImage the null image:
//    the lists stay as they were and the caller's writes land in a record that is never
//    drawn. FindImage of an unknown id also gives the null image, which has no bitmap.
// 4. Clear keeps the printer name; everything else returns to a blank portrait page.
// 5. An image file is decoded once per document and file name (names compared without
//    regard to case).
// 6. Drawing changes only the scale, the target rectangle and the loaded PDF file; a PDF file
//    stays loaded while consecutive elements show its pages and is closed when a page is done.
// 7. Printing: the printing flag is set only while Print runs; a page is started only for
//    its first element that reaches paper, and a failing page aborts the whole job.
#pragma once

#include "ui/printelement.h"
#include "ui/printimage.h"
#include "ui/printpdffile.h"

#include "platform/mfc/afx.h"
#include "platform/mfc/csize.h"

#include <memory>
#include <vector>

constexpr int kA4Width = 2100; // tenths of a millimetre
constexpr int kA4Height = 2970;

// FitToRect flags; 8 wins over 4 and 2 over 1.
enum PrintFitFlags { kFitCenterX = 1, kFitRight = 2, kFitCenterY = 4, kFitBottom = 8 };

class CDC;
class CWnd;
class CPdfDocWriter;
class CDynaPdfWriter;

class CPrintDocument {
public:
    CPrintDocument();
    ~CPrintDocument();
    CPrintDocument(const CPrintDocument&) = delete;
    CPrintDocument& operator=(const CPrintDocument&) = delete;

    void Clear();
    CPrintElement* NewElement();
    CPrintImage* NewImage();
    // A text element (kind 5) in the document's font, text colour and output filter; an empty
    // text adds nothing. Carriage returns are dropped, so "\r\n" line ends become "\n".
    void AddText(const char* text, const RECT* rect, UINT format, int size, int bold);
    // The id of the image record for `path` (made and decoded on first use); 0 when no file
    // exists there.
    int AddImageFile(const char* path);
    CPrintImage* FindImage(int id);
    void AddImage(int imageId, const RECT* rect);

    int GetPageCount() const;
    int FindPageStart(int page) const;
    int GetElementCount() const { return int(m_elements.size()); }
    CPrintElement* GetElement(int index) const { return m_elements[size_t(index)].get(); }
    int GetImageCount() const { return int(m_images.size()); }

    void FitToRect(UINT flags, int left, int top, int right, int bottom);
    // An element's rectangle on the device after FitToRect.
    RECT MapToDevice(const RECT& r) const;
    // (average character width, line height) of the document font at `size` points.
    CSize& GetAvgCharSize(CSize& out, int size) const;

    // Draws one element with the current scale and origin.
    void DrawElement(CDC* dc, const CPrintElement* element);
    // Fits the page into the device rectangle and draws page `page` (0-based) with its
    // background and frame; returns 1.
    int DrawPage(CDC* dc, int page, UINT flags, int left, int top, int right, int bottom);
    // Prints the whole document on the named printer or through the print dialog; `width` and
    // `height` (0.1 mm) give the area the page is fitted to, 0 = the sheet. True when the
    // spooler took the job.
    bool Print(int landscape, CWnd* parent, int width = 0, int height = 0);

    // PDF output. These live with the PDF writers in documents/ (printdocumentpdf.cpp): only
    // code that links that library calls them.
    // Writes the document as a PDF file: a copy of the one PDF file it shows, else drawn by
    // the own writer (or, with an e-invoice XML, as PDF/A with the XML inside). `name` is the
    // proposal for the file dialog, or the target itself when `ask` is 0. A document with
    // nothing in it is reported and asks for no file. True when a file was written.
    bool SaveAsPdf(int landscape, const char* name, int ask);
    // Writes portrait pages through the own writer to `path` without asking.
    bool WritePdfFile(const char* path);
    bool RenderPdf(CPdfDocWriter& writer, int landscape, int ascii85);
    void RenderPdfElement(CPdfDocWriter& writer, const CPrintElement* element);
    bool RenderDynaPdf(CDynaPdfWriter& writer, int landscape, int documentSize);
    void RenderDynaPdfElement(CDynaPdfWriter& writer, const CPrintElement* element);
    // True when every element is a page break or a page of one and the same PDF file (names
    // compared without regard to case); `source` is that file, empty when there is none.
    bool FindPdfCopySource(CString& source) const;

    COLORREF m_frameColor = 0;
    COLORREF m_backColor = 0xFFFFFF;
    CString m_printerName; // empty: ask with the print dialog
    RECT m_pageRect{0, 0, kA4Width, kA4Height};
    double m_scale = 1.0; // device units per tenth of a millimetre
    RECT m_targetRect{0, 0, 0, 0};
    COLORREF m_textColor = 0;
    COLORREF m_lineColor = 0;
    int m_clipText = 0; // the PDF output shortens texts to their boxes
    int m_pageRangeAllowed = 0;
    int m_penWidth = 1;
    int m_penStyle = 0;
    int m_printing = 0;
    CString m_fontFace;
    int m_filter = kPrintAllOutputs;
    CString m_xml;        // e-invoice XML the PDF output embeds; empty = none
    int m_xmlProfile = 0; // 0, 1 or 2: the e-invoice profile of m_xml
    CStringArray m_bookmarkTitles;
    std::vector<UINT> m_bookmarkPages;

private:
    void DrawText(CDC* dc, const CPrintElement* e, const RECT& r);
    void DrawImage(CDC* dc, const CPrintElement* e, const RECT& r);
    void DrawModuleCode(CDC* dc, const CPrintElement* e, const RECT& r);
    void DrawPdfPage(CDC* dc, const CPrintElement* e, const RECT& r);
    void DrawPdfCaption(CDC* dc, const CPrintElement* e);
    void ClosePdf();
    // The device for Print: the named printer, else the print dialog's choice; null when
    // cancelled. Sets the 0-based page range to print.
    HDC ChoosePrinter(int landscape, CWnd* parent, int& fromPage, int& toPage);
    bool PrintElements(CDC* dc, int fromPage, int toPage);

    CPrintElement m_spare;
    CPrintImage m_nullImage;
    std::vector<std::unique_ptr<CPrintElement>> m_elements;
    std::vector<std::unique_ptr<CPrintImage>> m_images;
    std::unique_ptr<IPrintPdfFile> m_loadedPdf; // the file kind-8 elements draw from
};

// The application's two documents that the list pages fill and the print preview shows.
extern CPrintDocument PortraitPrintDoc;
extern CPrintDocument LandscapePrintDoc;
// 1 once a page has filled both documents; never reset.
extern int LandscapePrintAvailable;
