/*
 * Collects scanned pages as numbered JPEG files and turns them into one PDF. OnScan gets pages
 * through AcquirePages, which writes the files; ShowPage reads the current file back into a
 * one-page preview document; rotating and whitening rewrite the file and show it again; OnOK
 * builds the PDF from the files. Pages are counted from 0 in memory but from 1 in file names, so
 * page 0 is scan1.jpg. m_nPageCount is the number of pages in use, m_nPageFiles the highest file
 * number tried and so the range to delete.
 */
#include "documents/uniscandlg.h"

#include "core/amounttext.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "core/translationtable.h"
#include "documents/wiawrap.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"

#include "platform/mfc/cfile.h"
#include "platform/mfc/cimage.h"
#include "platform/sys/filepath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kPageOfString = 29000;    // "Seite %d von %d"
constexpr UINT kMorePagesString = 29069; // "Weitere Seite scannen?"
constexpr UINT kFeederEmptyString = 29075;
constexpr UINT kDeviceErrorString = 29076; // "... meldet einen Fehler: %s"
constexpr UINT kPdfFailedString = 29126;   // "Fehler beim Erstellen der Pdf-Datei"
constexpr UINT kStyleQuestionNoDefault = MB_YESNO | MB_ICONQUESTION | 0x100; // No is the default
constexpr UINT kStyleInformation = 0x40;
constexpr int kFrameColor = 0xA0A0A0;
constexpr int kJpegQuality = 85;
constexpr int kFirstPixelLimit = 170;
constexpr BYTE kDefaultReference = 210;
constexpr int kNearReference = 40;

void RemoveFileQuietly(const char* path) {
    if (!path || !*path || !platform::FileExists(path)) return;
    try {
        CFile::Remove(path);
    } catch (...) {
        // Nothing to do: the next write replaces the file anyway.
    }
}

CString DeviceErrorText(long result) {
    UINT id = 0;
    switch (result) {
    case platform::kScanPaperJam:
        id = 29077;
        break;
    case platform::kScanCoverOpen:
        id = 29078;
        break;
    case platform::kScanBusy:
        id = 29079;
        break;
    case platform::kScanOffline:
        id = 29082;
        break;
    default:
        break;
    }
    CString text;
    if (id != 0) return LoadedText(id);
    FormatText(text, 29083, (unsigned long)(uint32_t)result);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CUniScanDlg, CNewDialog)
ON_NOTIFY(UDN_DELTAPOS, kScanPageUpDown, OnPageUpDown)
END_MESSAGE_MAP()

CUniScanDlg::CUniScanDlg(CWnd* parent) : CNewDialog(kUniScanTemplate, parent) {
    for (auto& r : m_pageResolution) r[0] = r[1] = 100;
    m_scanFolder = GetTempFolderPath("");
    m_pdfPath = GetTempFolderPath("tmp.pdf");
}

CUniScanDlg::~CUniScanDlg() {
    RemovePageFiles();
}

BOOL CUniScanDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    if (m_preview.SubclassDlgItem(kScanPreview, this)) m_preview.ModifyStyle(0, WS_VSCROLL);
    m_preview.m_pDocument = &m_document;
    m_preview.m_backColor = m_backColor;
    m_preview.m_nPage = 0;
    m_preview.m_bZoom = 0;
    m_pPageLabel = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kScanPageLabel));
    ShowPage();
    UpdateControls();
    // Posted, so the first scan starts only after OnInitDialog has returned; OnCommand then treats
    // it like a click on the button.
    PostMessage(WM_COMMAND, kScanAgain, 0);
    return TRUE;
}

BOOL CUniScanDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kScanAgain:
        // A request during a running scan or after no device was found is swallowed: a nested
        // OnScan would reuse the file numbers of the outer one.
        if (!m_bScanning && !m_nNoScanner) OnScan();
        return TRUE;
    case kScanRotate:
        OnRotate();
        return TRUE;
    case kScanImprove:
        OnImprove();
        return TRUE;
    default:
        break;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

CString CUniScanDlg::GetPagePath(int n) const {
    CString folder = m_scanFolder;
    // A separator is added only where none ends the folder: "/tmp" with n 2 gives
    // "/tmp/scan2.jpg", "/tmp/" gives the same, and an empty folder gives just "scan2.jpg".
    if (!folder.IsEmpty()) {
        const char last = folder[folder.GetLength() - 1];
        if (last != '\\' && last != '/' && last != ':') folder += "/";
    }
    CString path;
    path.Format("%sscan%d.jpg", (const char*)folder, n);
    return path;
}

void CUniScanDlg::PageResolution(int page, int& dpiX, int& dpiY) const {
    if (page >= 0 && page < kScanMaxResolutions) {
        dpiX = m_pageResolution[page][0], dpiY = m_pageResolution[page][1];
    } else {
        dpiX = m_resolution[0], dpiY = m_resolution[1];
    }
}

// Each round appends after the pages so far, but the first round starts at file 1 again, so a
// successful new scan replaces the old pages. A single page leads to the question for more;
// several at once, or none, end the loop.
void CUniScanDlg::OnScan() {
    m_bScanning = true;
    UpdateWindow(); // the dialog is on screen before the scanner's dialogs
    int first = 0, n = 0;
    bool delivered = false;
    for (;;) {
        n = AcquirePages(first);
        for (int p = first; p < first + n && p < kScanMaxResolutions; ++p)
            m_pageResolution[p][0] = m_resolution[0], m_pageResolution[p][1] = m_resolution[1];
        if (n > 0) delivered = true;
        if (n != 1) break;
        // The user sees the page just scanned while deciding whether another one follows.
        ShowScannedPage(first, n);
        if (HtmlMessageBoxId(kMorePagesString, kStyleQuestionNoDefault) != IDYES) break;
        first += n;
    }
    m_bScanning = false;
    if (delivered) {
        // At the end n still belongs to the last round: Yes after page 1 followed by a cancelled
        // scan gives first 1 and n 0, so one page; No after page 2 gives first 1 and n 1, so two.
        // When nothing was delivered the former pages stay.
        m_nPageCount = first + n;
        m_nCurrentPage = 0;
        ShowPage();
    }
    UpdateControls();
    // The scanner's dialogs and the question are gone: the keys belong to this dialog again.
    SetForegroundWindow();
    GotoDlgCtrl(GetDlgItem(m_nPageCount > 0 ? IDOK : IDCANCEL));
    const long result = m_lastResult;
    // Without a scanner there is no box: the dialog stays with its notice (UpdateControls).
    const bool failed = result != platform::kScanOk && result != platform::kScanCancelled &&
                        result != platform::kScanNoDevice;
    if (result == platform::kScanOk && n == 0) {
        HtmlMessageBoxId(kFeederEmptyString, kStyleInformation);
    } else if (failed) {
        CString text;
        FormatText(text, kDeviceErrorString, (const char*)DeviceErrorText(result));
        HtmlMessageBox(text, kStyleInformation);
    }
}

int CUniScanDlg::AcquirePages(int first) {
    std::vector<WiaWrap::ScanPage> pages;
    m_lastResult = WiaWrap::AcquireImages(this, pages, m_resolution);
    m_nNoScanner = m_lastResult == platform::kScanNoDevice ? 1 : 0;
    if (m_lastResult != platform::kScanOk) return 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int number = first + int(i) + 1;
        const CString path = GetPagePath(number);
        // The old file goes first: if the new image cannot be loaded or saved, the number has no
        // file, and ShowPage and OnOK leave the page blank or out instead of using a stale scan.
        RemoveFileQuietly(path);
        // Raised before the write and not lowered by a shorter scan, so that after five pages and
        // a new scan of two RemovePageFiles still deletes scan3.jpg to scan5.jpg.
        m_nPageFiles = std::max(m_nPageFiles, number);
        CImage image;
        if (SUCCEEDED(image.Load(pages[i].data(), pages[i].size()))) image.Save(path, kJpegQuality);
        WiaWrap::ScanPage().swap(pages[i]); // one page in memory twice at most
    }
    return int(pages.size());
}

void CUniScanDlg::ShowScannedPage(int first, int n) {
    m_nPageCount = first + n;
    m_nCurrentPage = first;
    ShowPage();
    UpdateControls();
    UpdateWindow();
}

void CUniScanDlg::ShowPage() {
    CString label;
    FormatText(label, kPageOfString, m_nCurrentPage + 1, m_nPageCount);
    if (m_pPageLabel) {
        m_pPageLabel->SetWindowText("<b>" + label);
        m_pPageLabel->Invalidate();
    } else {
        SetDlgItemText(kScanPageLabel, label);
    }
    // The preview document holds the current page alone, which is why the preview's own page
    // number is 0 whatever m_nCurrentPage is. An unreadable file gives an empty rectangle and
    // leaves the document blank.
    m_document.Clear();
    if (m_nPageCount > 0) {
        if (m_nCurrentPage >= m_nPageCount) m_nCurrentPage = 0;
        int dpiX = 100, dpiY = 100;
        PageResolution(m_nCurrentPage, dpiX, dpiY);
        const CString path = GetPagePath(m_nCurrentPage + 1);
        const RECT r = GetA4Placement(path, dpiX, dpiY);
        if (r.right > r.left && r.bottom > r.top) m_document.AddImage(m_document.AddImageFile(path), &r);
    }
    m_document.m_frameColor = kFrameColor;
    m_preview.m_nPage = 0;
    if (m_preview.m_hWnd) m_preview.Invalidate(FALSE);
}

void CUniScanDlg::UpdateControls() {
    const BOOL pages = m_nPageCount > 0;
    auto enable = [this](int id, BOOL on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    auto show = [this](int id, BOOL on) {
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    enable(IDOK, pages);
    enable(kScanImprove, pages);
    enable(kScanRotate, pages);
    enable(kScanAgain, !m_nNoScanner);
    show(kScanNoScanner, m_nNoScanner);
    show(kScanNoScannerPicture, m_nNoScanner);
    show(kScanPageLabel, pages);
    show(kScanPageUpDown, pages);
}

void CUniScanDlg::OnPageUpDown(NMHDR* pNMHDR, LRESULT* pResult) {
    const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    int page = m_nCurrentPage;
    if (delta > 0 && page > 0) --page;
    if (delta < 0 && page < m_nPageCount - 1) ++page;
    *pResult = 0;
    if (page == m_nCurrentPage) return;
    m_nCurrentPage = page;
    ShowPage();
}

void CUniScanDlg::OnRotate() {
    if (m_nPageCount > 0 && RotateImageFile(GetPagePath(m_nCurrentPage + 1))) ShowPage();
}

void CUniScanDlg::OnImprove() {
    if (m_nPageCount > 0 && WhitenImageFile(GetPagePath(m_nCurrentPage + 1))) ShowPage();
}

RECT CUniScanDlg::GetA4Placement(const char* file, int dpiX, int dpiY) {
    CImage image;
    if (FAILED(image.Load(file))) return RECT{0, 0, 0, 0};
    return GetA4Placement(image.GetWidth(), image.GetHeight(), dpiX, dpiY);
}

// Converts pixels to tenths of a millimetre, 254 to the inch, and centres the result on A4. 1000
// by 1500 pixels at 200 dpi become 1270 by 1905. The product is formed in long long, since width *
// 254 could overflow an int for a huge image. A resolution of 0 counts as 100.
RECT CUniScanDlg::GetA4Placement(int width, int height, int dpiX, int dpiY) {
    if (dpiX == 0) dpiX = 100;
    if (dpiY == 0) dpiY = 100;
    long long w = (long long)width * 254 / dpiX, h = (long long)height * 254 / dpiY;
    if (w > kA4Width || h > kA4Height) {
        const double fx = double(w) / kA4Width, fy = double(h) / kA4Height;
        if ((fx == 1 && fy == 1) || fx <= 0 || fy <= 0) return RECT{0, 0, LONG(w), LONG(h)};
        // Dividing both sides by the larger excess keeps the proportions: twice too wide and one
        // and a half times too high halves both. Smaller images are not enlarged.
        const double f = std::max(fx, fy);
        w = (long long)(double(w) / f);
        h = (long long)(double(h) / f);
    }
    const LONG left = LONG(std::max<long long>(0, (kA4Width - w) / 2));
    const LONG top = LONG(std::max<long long>(0, (kA4Height - h) / 2));
    return RECT{left, top, LONG(left + w), LONG(top + h)};
}

// Turns the image by 180 degrees in place with one spare row; only 8 and 24 bits per pixel are
// handled. For height 5, rows 0 and 4, then 1 and 3 change places, and row 2 is reversed alone at
// the end.
bool CUniScanDlg::RotateImage(CImage& image) {
    const int bpp = image.GetBPP();
    if (image.IsNull() || (bpp != 24 && bpp != 8)) return false;
    const int width = image.GetWidth(), height = image.GetHeight(), pitch = image.GetPitch();
    const size_t bytes = size_t(bpp / 8);
    BYTE* bits = image.GetBits();
    std::vector<BYTE> turned(size_t(width) * bytes);
    // Row y and row height - 1 - y change places, each turned end to end.
    auto reverse = [&](const BYTE* from, BYTE* to) {
        if (bytes == 1) {
            std::reverse_copy(from, from + width, to);
            return;
        }
        const BYTE* p = from + size_t(width - 1) * 3;
        for (int x = 0; x < width; ++x, p -= 3, to += 3) to[0] = p[0], to[1] = p[1], to[2] = p[2];
    };
    for (int y = 0; y < height / 2; ++y) {
        BYTE* top = bits + size_t(y) * size_t(pitch);
        BYTE* bottom = bits + size_t(height - 1 - y) * size_t(pitch);
        reverse(top, turned.data());
        reverse(bottom, top);
        std::memcpy(bottom, turned.data(), turned.size());
    }
    if (height % 2) {
        // Goes through the buffer too, because reversing a row onto itself would overwrite pixels
        // not yet read.
        BYTE* middle = bits + size_t(height / 2) * size_t(pitch);
        reverse(middle, turned.data());
        std::memcpy(middle, turned.data(), turned.size());
    }
    return true;
}

// Sets pixels near or above the reference to white. For grey images the default reference 210
// turns every value from 171 up white; a first pixel of 230 moves that limit to 191.
bool CUniScanDlg::WhitenImage(CImage& image) {
    const int bpp = image.GetBPP();
    if (image.IsNull() || (bpp != 24 && bpp != 8)) return false;
    const int width = image.GetWidth(), height = image.GetHeight(), pitch = image.GetPitch();
    const int channels = bpp / 8;
    BYTE* bits = image.GetBits();
    // The reference is the first pixel when it is light in every byte, else a light grey.
    BYTE reference[3] = {kDefaultReference, kDefaultReference, kDefaultReference};
    bool light = true;
    for (int c = 0; c < channels; ++c) light = light && bits[c] >= kFirstPixelLimit;
    if (light)
        for (int c = 0; c < 3; ++c) reference[c] = bits[channels == 1 ? 0 : c];
    // Per byte value and channel: bit 1 "near the reference", bit 2 "at least the reference".
    // A pixel turns white when all its bytes share one of the two bits.
    BYTE table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[c][v] =
                BYTE((std::abs(v - reference[c]) < kNearReference ? 1 : 0) | (v >= reference[c] ? 2 : 0));
    for (int y = 0; y < height; ++y) {
        BYTE* p = bits + size_t(y) * size_t(pitch);
        if (channels == 1) {
            for (int x = 0; x < width; ++x)
                if (table[0][p[x]]) p[x] = 255;
            continue;
        }
        // One shared bit is needed: against 210 in every channel, (180, 215, 240) is near
        // throughout and turns white, while (180, 250, 210) is left, since 180 has only the first
        // bit and 250 only the second.
        for (int x = 0; x < width; ++x, p += 3)
            if (table[0][p[0]] & table[1][p[1]] & table[2][p[2]]) p[0] = p[1] = p[2] = 255;
    }
    return true;
}

bool CUniScanDlg::RotateImageFile(const char* file) {
    CImage image;
    return SUCCEEDED(image.Load(file)) && RotateImage(image) && SUCCEEDED(image.Save(file, kJpegQuality));
}

bool CUniScanDlg::WhitenImageFile(const char* file) {
    CImage image;
    return SUCCEEDED(image.Load(file)) && WhitenImage(image) && SUCCEEDED(image.Save(file, kJpegQuality));
}

void CUniScanDlg::OnOK() {
    if (m_nPageCount <= 0) return;
    CPrintDocument document;
    int placed = 0;
    for (int page = 0; page < m_nPageCount; ++page) {
        int dpiX = 100, dpiY = 100;
        PageResolution(page, dpiX, dpiY);
        const CString path = GetPagePath(page + 1);
        const RECT r = GetA4Placement(path, dpiX, dpiY);
        const int id = r.right > r.left && r.bottom > r.top ? document.AddImageFile(path) : 0;
        if (id <= 0) continue; // a page whose file was not written
        // A break goes before every placed page but the first, counted by placed and not by page:
        // if page 1 of 3 has no file, the PDF has two pages and no blank one in front.
        if (placed++ > 0) document.NewElement()->m_kind = kPrintPageBreak;
        document.AddImage(id, &r);
    }
    RemoveFileQuietly(m_pdfPath);
    // On failure a partial PDF is removed but the page files and the dialog stay, so OK can be
    // tried again.
    if (placed == 0 || !document.WritePdfFile(m_pdfPath)) {
        RemoveFileQuietly(m_pdfPath);
        HtmlMessageBoxId(kPdfFailedString, kStyleInformation);
        return;
    }
    m_bWritten = true;
    RemovePageFiles();
    EndDialog(IDOK);
}

void CUniScanDlg::OnCancel() {
    // OnScan is still on the stack during a scan and uses the dialog afterwards, so closing is
    // ignored until it ends.
    if (m_bScanning) return;
    RemovePageFiles();
    EndDialog(IDCANCEL);
}

// Runs on OK, on Cancel and from the destructor; m_nPageFiles is 0 after the first run, so later
// ones delete nothing.
void CUniScanDlg::RemovePageFiles() {
    m_document.Clear(); // lets go of the shown page's file
    for (int n = 1; n <= m_nPageFiles; ++n) RemoveFileQuietly(GetPagePath(n));
    m_nPageFiles = 0;
}

// Returns the path of the finished PDF, which nothing here deletes afterwards; the page files have
// been cleared by then. The result is empty when no private folder could be made or the dialog
// ended without writing the PDF.
CString ScanToTempPdf(CWnd* parent) {
    const CString folder = GetPrivateTempFolder("scan-");
    if (folder.IsEmpty()) {
        HtmlMessageBoxId(kPdfFailedString, kStyleInformation);
        return CString();
    }
    CUniScanDlg dlg(parent);
    dlg.m_scanFolder = folder;
    dlg.m_pdfPath = folder + "/" + SanitizeName(GetComputerNameCached()) + "_tmp.pdf";
    if (dlg.DoModal() != IDOK || !dlg.m_bWritten) return CString();
    return dlg.m_pdfPath;
}
