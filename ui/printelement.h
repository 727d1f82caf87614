// CPrintElement: one drawing element of a print document, in tenths of a millimetre from the
// page's top-left corner (x to the right, y downwards). Invariants:
// 1. Reset gives kind 0 (draws nothing), an empty rectangle, colour 0, face "Arial" at 10
//    points, pen width 1, raster operation SRCCOPY and every other field 0 or empty; it
//    leaves the link page as it was.
// 2. A new element starts with link page -1 and is then Reset.
// 3. For a line, (left, top) is the start and (right, bottom) the end point.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/types.h"

#include <vector>

enum PrintElementKind {
    kPrintNone = 0,
    kPrintLine = 1,
    kPrintFrame = 2,
    kPrintFilledRect = 3,
    kPrintFramedFilledRect = 4,
    kPrintText = 5,
    kPrintImage = 6,
    kPrintPageBreak = 7,
    kPrintPdfPage = 8,
    kPrintEllipse = 9,
    kPrintFilledEllipse = 10,
    kPrintModuleCode = 11,
    kPrintPie = 12,
    kPrintRoundRect = 13,
};

// Which outputs draw an element: 0 all, 1 printer only, 2 screen and PDF, 3 screen and printer.
enum PrintOutputFilter { kPrintAllOutputs = 0, kPrintPrinterOnly = 1, kPrintNoPrinter = 2, kPrintNoPdf = 3 };

// The colour that marks helper lines: light grey on screen, left out on paper.
constexpr COLORREF kPrintMarkerColor = 0x010101;
constexpr DWORD kPrintSrcCopy = 0x00CC0020;

class CPrintElement {
public:
    CPrintElement();
    void Reset();

    int m_kind = kPrintNone;
    RECT m_rect{0, 0, 0, 0};
    POINT m_radial2{0, 0};
    POINT m_radial1{0, 0};
    COLORREF m_color = 0;
    CString m_text;
    CString m_fontFace;
    int m_fontSize = 10;
    int m_bold = 0;
    int m_decoration = 0; // 1 underline, 3 strike-through
    int m_escapement = 0; // degrees
    UINT m_format = 0;    // DrawText flags
    int m_imageId = 0;
    int m_penWidth = 1;
    int m_penStyle = 0;
    DWORD m_rop = kPrintSrcCopy;
    CString m_pdfPath;
    int m_pdfPage = 0;
    int m_linkPage = -1;
    CString m_webAddress;
    int m_filter = kPrintAllOutputs;
    // Module code: the module count per side, then the index of every dark module.
    std::vector<int> m_ints;
};
