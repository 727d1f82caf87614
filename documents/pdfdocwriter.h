// CPdfDocWriter: turns drawing calls into a PDF 1.4 file of the program's own making (there
// is no PDF library back end on this system). Invariants:
// 1. Callers pass whole points from the page's top-left corner, y downwards; every operation
//    turns y with the page height (y' = height - y), clamped at 0 where the operation says.
// 2. Numbers in content streams never pass through the locale: integers are written with
//    to_chars, colour values as hundredths "d.dd" (a German locale must not write "0,88").
// 3. Each page's drawing is collected as content-stream text; FinishPage moves a page that
//    is not empty into the page list, so a page on which nothing was drawn gives no page.
//    Build gives a document without any page one empty page of its size: the page tree never
//    counts 0.
// 4. Build assembles the whole file in memory in this order: header, catalog 1, outlines 2,
//    page tree 3, pages and their contents alternating (4, 5, 6, ...), resources 2n + 4, the
//    fonts F0 (Helvetica) and F1 (Helvetica-Bold), the images, the palettes of 8-bit images,
//    the cross-reference table and the trailer; every line ends in CR LF. Each /Length is the
//    exact byte count between "stream\r\n" and "endstream" (image streams put a CR LF before
//    "endstream" that is not counted), and each cross-reference offset points at "n 0 obj".
// 5. Images are read at Build, one row at a time: an 8-bit palette picture goes in as its
//    indexes with an indexed colour space; a JPEG whose header is usable (jpegheader.h) goes
//    in unchanged as grey, RGB or CMYK (inverted when an Adobe marker says so); everything
//    else as RGB samples. A file that cannot be read stops the build with a message, and no
//    output is left to save.
// 6. With the ASCII85 flag, page contents are compressed (FlateDecode) and then ASCII85
//    encoded, so the file stays 7-bit clean and small; without it they stay plain text.
//    Palette indexes and RGB samples are always compressed and encoded that way.
// 7. Texts are 1252 bytes, which the fonts' WinAnsiEncoding shows as they are (umlauts, "€").
// 8. Bookmarks form one flat outline in the order given, written after every other object so
//    that the numbers above stay as they are; each jumps to the top of its page, a target
//    outside the pages going to the nearest one. Titles are UTF-16 text strings (a 1252 byte
//    is not the same letter in the PDF's own text encoding). Without bookmarks the outline
//    root counts 0.
// 9. With m_embedFonts the two fonts go in as subsets of the sans face the file carries
//    (platform/pdf/fontsubset.h), holding the codes the pages show; their descriptors and
//    programs, then the pages' link annotations, follow the palettes (the outline after them). Without it the fonts are
//    the standard ones, which every reader has.
// 10. Web links are link annotations of the page they were added on (border 0, printable);
//     QR symbols are filled runs of dark modules on a white square.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/types.h"

#include <string>
#include <vector>

// The standard ASCII base-85 encoding of the ASCII85Decode filter, with "~>" at the end and
// no start marker; replaces `target`.
void Ascii85Encode(std::string& target, const unsigned char* bytes, size_t count);
// A COLORREF component as PDF hundredths: floor((trunc(c x 1000 / 256) + 5) / 10).
int PdfColorHundredths(int component);

class CPdfDocWriter {
public:
    CPdfDocWriter() = default;

    // Starts a new document of the given page size in points; returns 1.
    int BeginDocument(int width, int height);
    // Closes the page being drawn (invariant 3).
    void FinishPage();
    // Assembles the file in memory; false when an image file cannot be read (a message was
    // shown then).
    bool Build();
    // Writes the assembled file whole; false when it cannot be written.
    bool SaveToFile(const char* path) const;
    const std::string& GetOutput() const { return m_output; }
    int GetPageCount() const { return int(m_pages.size()); }

    // Drawing operations.
    void SetTextColor(COLORREF color);
    void SetStrokeColor(COLORREF color);
    void DrawLine(int dashed, int x1, int y1, int x2, int y2);
    void DrawRect(int left, int top, int right, int bottom);
    void DrawRoundRect(int left, int top, int right, int bottom);
    void FillRect(COLORREF color, int left, int top, int right, int bottom);
    int SetFontIndex(int index, int size);
    void SelectFont(const char* face, int bold, int size);
    int TextWidth(const char* text) const;
    int WrapText(const char* text, int width, CStringArray& lines, int wordBreak) const;
    // box = (left, baseline y in PDF coordinates, right, -); returns the font size.
    int DrawText(const char* text, const RECT& box, UINT flags, int link);
    // rect in top-down coordinates; returns the height used in points.
    int DrawTextInRect(const char* text, RECT& rect, UINT flags, int link);
    // The image's number (1-based) for DrawImage.
    int AddImageFile(const char* path);
    void DrawImage(int image, int x, int y, int width, int height);
    // A QR symbol of text filling the square size x size at (left, top); false when no symbol
    // holds the text.
    bool DrawQrCode(int size, const char* text, int left, int top);
    // A link to url over the rectangle (top-down coordinates) of the page being drawn; 0, or
    // -1 for an address that is empty or not a web or mail address.
    int AddWebLink(const char* url, int x, int y, int width, int height);
    // The document's bookmarks (invariant 8): titles (1252) with their 1-based target pages; a
    // title without a page entry gets page 0, the first page. Replaces earlier bookmarks.
    void AddOutlines(const CStringArray& titles, const std::vector<UINT>& pages);
    // A dotted line: round caps on dashes of length 0, 2.5 line widths apart.
    void DrawDottedLine(int lineWidth, int x1, int y1, int x2, int y2);
    // A frame with corners rounded by radius points (quarter circles as Bezier curves).
    void DrawRoundedRect(int left, int top, int right, int bottom, int radius);

    int m_pageWidth = 595;
    int m_pageHeight = 842;
    int m_clipText = 0;
    int m_ascii85 = 1; // compressed and ASCII85-encoded page contents
    int m_embedFonts = 0;

private:
    int LineTableSum(const char* text, size_t length) const;

    struct WebLink {
        int left, bottom, right, top; // PDF coordinates
        std::string url;
    };

    std::string m_pageContent;
    std::vector<std::string> m_pages;
    std::vector<WebLink> m_pageLinks;
    std::vector<std::vector<WebLink>> m_links; // per page in m_pages
    std::string m_usedCodes[2];                // the bytes each font shows
    CStringArray m_imageFiles;
    COLORREF m_textColor = 0;
    int m_fontIndex = 0;
    int m_fontSize = 10;
    CStringArray m_outlineTitles;
    std::vector<UINT> m_outlinePages;
    std::string m_output;
};
