// IPrintPdfFile: a PDF file whose pages print documents show (element kind 8). The documents
// layer registers the maker at start-up; without one such elements show only their captions.
#pragma once

#include "platform/mfc/afx.h"

#include <memory>

class CDC;

class IPrintPdfFile {
public:
    virtual ~IPrintPdfFile();
    // Loading closes the file held first; a failed load leaves nothing loaded.
    virtual bool Load(const char* path) = 0;
    virtual void Close() = 0;
    virtual bool IsLoaded() const = 0;
    virtual CString GetPath() const = 0;
    virtual int GetPageCount() const = 0;
    // The size of page 1 in whole points.
    virtual void GetFirstPageSize(int& width, int& height) const = 0;
    // Renders page `page` (1-based) into `dc` at its origin at `dpi` dots per inch.
    virtual bool RenderPage(CDC* dc, int page, double dpi) const = 0;
};

using PrintPdfFileMaker = std::unique_ptr<IPrintPdfFile> (*)();
void SetPrintPdfFileMaker(PrintPdfFileMaker maker);
// A new file object, or null when no maker is registered.
std::unique_ptr<IPrintPdfFile> MakePrintPdfFile();
