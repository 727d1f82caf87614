// CUniScanDlg: dialog 24625 ("Dokument scannen"), scanned paper made into one PDF document.
// Invariants:
// 1. Pages exist only as the files "scan<n>.jpg" (n from 1) in the scan folder; the page count
//    and the resolutions live in the dialog. A new scan writes its pages from page 1 on, and a
//    page file is removed before its page is written, so a page that could not be written
//    never shows an older scan's picture.
// 2. The current page lies in 0 .. count - 1 whenever there is a page.
// 3. OK writes every page whose file exists, one A4 page each, into the PDF path (removed
//    first); a page without file is left out. A failed write is reported and the dialog
//    stays. Only a written PDF ends the dialog with OK.
// 4. When the dialog ends (OK or Cancel) every page file it wrote is removed.
// 5. Turning and whitening work row by row on the picture's bytes and save the page again.
// 6. While the question for another page is open, the page just scanned is shown; once the
//    scan ends, the first page is.
// 7. Without a scanner the dialog stays open with its notice; OK and the scan link are disabled
//    while there is no page, and the page label and the page arrows show only with pages.
#pragma once

#include "documents/newdcpreview.h"
#include "ui/newdialog.h"
#include "ui/printdocument.h"

class CImage;
class CHtmlTextCtrl;

constexpr UINT kUniScanTemplate = 24625;
constexpr int kScanPageLabel = 49170;
constexpr int kScanPageUpDown = 49227;
constexpr int kScanPreview = 49229;
constexpr int kScanRotate = 49230;
constexpr int kScanImprove = 49231;
constexpr int kScanAgain = 49232;
constexpr int kScanNoScanner = 49233;
constexpr int kScanNoScannerPicture = 49236;
constexpr int kScanMaxResolutions = 100;

class CUniScanDlg : public CNewDialog {
public:
    explicit CUniScanDlg(CWnd* parent);
    ~CUniScanDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    void OnScan();
    void OnRotate();
    void OnImprove();
    // UDN_DELTAPOS of the up-down: a delta above 0 shows the previous page, one below 0 the next.
    afx_msg void OnPageUpDown(NMHDR* pNMHDR, LRESULT* pResult);
    int AcquirePages(int first);
    CString GetPagePath(int n) const;
    // The rectangle (0.1 mm) of the picture on an A4 page; empty when it cannot be loaded.
    static RECT GetA4Placement(const char* file, int dpiX, int dpiY);
    static RECT GetA4Placement(int width, int height, int dpiX, int dpiY);
    static bool RotateImageFile(const char* file);
    static bool WhitenImageFile(const char* file);
    // The pixel work of the two above, on a picture in memory.
    static bool RotateImage(CImage& image);
    static bool WhitenImage(CImage& image);
    void ShowPage();
    void UpdateControls();
    // A scan (with its dialogs) is under way.
    bool IsScanning() const { return m_bScanning; }

    CPrintDocument m_document;
    CNewDCPreview m_preview;
    int m_resolution[2] = {100, 100};
    int m_pageResolution[kScanMaxResolutions][2];
    CString m_scanFolder;
    CString m_pdfPath;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    int m_nNoScanner = 0;
    COLORREF m_backColor = 0xFFFFFF;
    long m_lastResult = 0;   // of the last acquisition
    bool m_bWritten = false; // OK wrote the PDF

private:
    void PageResolution(int page, int& dpiX, int& dpiY) const;
    // Shows the first of the `n` pages a pass delivered from page index `first` on.
    void ShowScannedPage(int first, int n);
    void RemovePageFiles();

    int m_nPageFiles = 0; // the highest page file written
    bool m_bScanning = false;
    CHtmlTextCtrl* m_pPageLabel = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Runs the scan dialog on a folder of this program copy's own; the path of the written PDF,
// or empty when nothing was scanned or the user cancelled.
CString ScanToTempPdf(CWnd* parent);
