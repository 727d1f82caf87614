// PdfTextResult: the flat text model of one PDF: its text runs with position and page, the
// files embedded in it and an e-invoice XML found inside it, with the finders that the
// recognition rules use. Invariants:
// 1. Runs, positions and page indices have the same length and order: pages in order, and
//    within a page the lines of the page text in order. A run's text is never empty.
// 2. A position is y << 16 | x in whole points, y up from the page's bottom edge, each cut to
//    16 bits.
// 3. The page text is one run per line, "x,y,f2,f3,f4,\"text\"" (UTF-8); a comma inside double
//    quotes does not separate; a line with fewer than six fields, or with a blank text, is no run.
// 4. The finders never fail: no match gives the empty date, 0, the empty text or false. The
//    decimal sign and the date format are read at each call.
// 5. Amounts are read in 64 bits; an amount beyond the int32 range of cents is no amount.
// 6. AddPage appends: a second document read without Clear mixes with the first.
#pragma once

#include "core/classvector.h"
#include "core/date.h"
#include "core/mystringarray.h"

#include <string>
#include <vector>

struct EmbededFileItem {
    int number = 0; // 1-based index in the document's list
    CString name;   // the file-name part, 1252
    int size = 0;
};

class EmbededFileArray : public KeyVector<int, EmbededFileItem> {};

class PdfTextResult {
public:
    PdfTextResult() = default;
    PdfTextResult(const PdfTextResult& other) { CopyFrom(other); }
    PdfTextResult& operator=(const PdfTextResult& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    // Appends the runs of one page (page text in UTF-8, 0-based page index); 1.
    int AddPage(const std::string& utf8, int page);
    void Clear();
    void CopyFrom(const PdfTextResult& other);

    int GetCount() const { return int(m_runs.GetSize()); }
    CString GetRun(int i) const { return m_runs.GetAt(i); }
    DWORD GetPosition(int i) const { return m_positions.GetAt(i); }
    UINT GetPage(int i) const { return m_pages.GetAt(i); }

    // True when one run holds the text, case ignored.
    bool Contains(const char* text) const;
    // Choice 0, 1, 2: the first, second, third date found; 3 the latest; 4 the earliest.
    CDate FindDate(int choice) const;
    // Choice 0: the largest amount (cents); 1 the first; 2 the last.
    int FindAmount(int choice) const;
    // The text of the run at a point of a 0-based page, any page for -1.
    CString TextAt(int page, int x, int y) const;

    CMyStringArray m_runs;
    CDWordArray m_positions;
    CUIntArray m_pages;
    EmbededFileArray m_embeddedFiles;
    CString embeddedXml; // the e-invoice XML text, empty when the PDF holds none

private:
    std::vector<std::string> m_lowerRuns; // the runs in lower case, for Contains
};

CString PdfTextNextWord(CString& text);
CString PdfTextNextNumber(CString& text);
bool PdfParseDate(const CString& word, CDate& date);
CString ExtractNumberText(const CString& text);
