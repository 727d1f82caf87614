// Drawing a print document into a device context: the screen preview draws one page into a
// control, the printer every element on its sheets. Rules:
// 1. Each element makes and deletes its own pen (and font or brush); nothing is cached.
// 2. The marker colour 0x010101 becomes light grey for the pen only; fills and texts keep it.
// 3. On screen the pen is one device unit of the page (0 = the thinnest pen below scale 1);
//    while printing it is the element's pen width, at least 1 device unit.
// 4. Nothing is drawn without a target (an empty device rectangle); a PDF page under 1 pt is
//    skipped, and PDF pages are rendered at most kMaxPdfDpi, then stretched.
#include "ui/printdocument.h"

#include "ui/bitmapdc.h"
#include "ui/measuretext.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cdc.h"

#include <algorithm>

namespace {

constexpr COLORREF kMarkerPenColor = 0xE0E0E0;
constexpr COLORREF kCaptionTextColor = 0x141414;
constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// An A4 page at 600 dpi is 140 MB of bitmap; 300 dpi is plenty for paper.
constexpr int kMaxPdfDpi = 300;

PrintPdfFileMaker g_pdfMaker = nullptr;

bool IsEmptyTarget(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The colour with 50 taken from each of red, green and blue (not below 0): the pie's rim.
COLORREF Darker(COLORREF c) {
    auto part = [&](int shift) { return std::max(0, int((c >> shift) & 0xFF) - 50) << shift; };
    return COLORREF(part(0) | part(8) | part(16));
}

// Selects `object` for the lifetime of the guard and puts the previous one back.
class Selected {
public:
    Selected(CDC* dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc->GetSafeHdc(), object)) {}
    ~Selected() {
        if (m_old) ::SelectObject(m_dc->GetSafeHdc(), m_old);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    CDC* m_dc;
    HGDIOBJ m_old;
};

} // namespace

IPrintPdfFile::~IPrintPdfFile() = default;

void SetPrintPdfFileMaker(PrintPdfFileMaker maker) {
    g_pdfMaker = maker;
}

std::unique_ptr<IPrintPdfFile> MakePrintPdfFile() {
    return g_pdfMaker ? g_pdfMaker() : nullptr;
}

void CPrintDocument::ClosePdf() {
    if (m_loadedPdf && m_loadedPdf->IsLoaded()) m_loadedPdf->Close();
}

void CPrintDocument::DrawElement(CDC* dc, const CPrintElement* e) {
    if (!dc || !e || IsEmptyTarget(m_targetRect)) return;
    const RECT r = MapToDevice(e->m_rect);
    const COLORREF penColor = e->m_color == kPrintMarkerColor ? kMarkerPenColor : e->m_color;
    int width;
    if (m_printing)
        width = std::max(1, e->m_penWidth);
    else
        width = std::min(int(m_targetRect.left + m_scale) - m_targetRect.left,
                         int(m_targetRect.top + m_scale) - m_targetRect.top);
    CPen pen(e->m_penStyle, width, penColor);
    Selected penGuard(dc, pen.GetSafeHandle());
    switch (e->m_kind) {
    case kPrintLine:
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.bottom);
        break;
    case kPrintFrame:
    case kPrintEllipse:
    case kPrintRoundRect: {
        Selected brush(dc, ::GetStockObject(HOLLOW_BRUSH));
        if (e->m_kind == kPrintFrame)
            dc->Rectangle(&r);
        else if (e->m_kind == kPrintEllipse)
            dc->Ellipse(&r);
        else
            dc->RoundRect(r.left, r.top, r.right, r.bottom, 10, 10);
        break;
    }
    case kPrintFilledRect:
        dc->FillSolidRect(&r, e->m_color);
        break;
    case kPrintFramedFilledRect: {
        Selected black(dc, ::GetStockObject(BLACK_PEN));
        dc->Rectangle(&r);
        dc->FillSolidRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2, e->m_color);
        break;
    }
    case kPrintText:
        DrawText(dc, e, r);
        break;
    case kPrintImage:
        DrawImage(dc, e, r);
        break;
    case kPrintPdfPage:
        DrawPdfPage(dc, e, r);
        break;
    case kPrintFilledEllipse: {
        CBrush brush(e->m_color);
        Selected fill(dc, brush.GetSafeHandle());
        Selected noPen(dc, ::GetStockObject(NULL_PEN));
        dc->Ellipse(&r);
        break;
    }
    case kPrintModuleCode:
        DrawModuleCode(dc, e, r);
        break;
    case kPrintPie: {
        CPen rim(PS_SOLID, 1, Darker(e->m_color));
        CBrush brush(e->m_color);
        Selected rimGuard(dc, rim.GetSafeHandle());
        Selected fill(dc, brush.GetSafeHandle());
        dc->Pie(r.left, r.top, r.right, r.bottom, e->m_radial1.x, e->m_radial1.y, e->m_radial2.x,
                e->m_radial2.y);
        break;
    }
    default: // page breaks and reset elements draw nothing
        break;
    }
}

void CPrintDocument::DrawText(CDC* dc, const CPrintElement* e, const RECT& r) {
    CFont font;
    font.CreateFont(int(e->m_fontSize * -254.0 / 72.0 * m_scale), 0, e->m_escapement * 10, 0,
                    e->m_bold ? FW_BOLD : FW_NORMAL, 0, e->m_decoration == 1, e->m_decoration == 3,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                    e->m_fontFace);
    Selected fontGuard(dc, font.GetSafeHandle());
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(e->m_color);
    RECT box = r;
    dc->DrawText(e->m_text, &box, e->m_format | DT_NOPREFIX);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

void CPrintDocument::DrawImage(CDC* dc, const CPrintElement* e, const RECT& r) {
    if (e->m_imageId < 1) return;
    Gdiplus::Bitmap* image = FindImage(e->m_imageId)->GetBitmap();
    HBITMAP bitmap = nullptr;
    if (!image || image->GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap) != Gdiplus::Ok || !bitmap) return;
    CDC source;
    if (source.CreateCompatibleDC(dc)) {
        Selected pictureGuard(&source, bitmap);
        int oldMode = dc->SetStretchBltMode(HALFTONE);
        dc->StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &source, 0, 0,
                       int(image->GetWidth()), int(image->GetHeight()), e->m_rop);
        dc->SetStretchBltMode(oldMode);
    }
    source.DeleteDC();
    ::DeleteObject(bitmap);
}

void CPrintDocument::DrawModuleCode(CDC* dc, const CPrintElement* e, const RECT& r) {
    const int n = e->m_ints.empty() ? 0 : e->m_ints[0];
    if (n < 1) return;
    CBitmapDC grid(dc, 10 * n, 10 * n);
    grid.FillSolidRect(0, 0, 10 * n, 10 * n, 0xFFFFFF);
    for (size_t i = 1; i < e->m_ints.size(); ++i) {
        const int m = e->m_ints[i];
        grid.FillSolidRect(m % n * 10, m / n * 10, 10, 10, e->m_color);
    }
    grid.StretchTo(dc, r.left, r.top, r.right, r.bottom);
}

void CPrintDocument::DrawPdfPage(CDC* dc, const CPrintElement* e, const RECT& r) {
    if (e->m_pdfPath.IsEmpty()) return;
    if (!m_loadedPdf) m_loadedPdf = MakePrintPdfFile();
    if (m_loadedPdf &&
        (!m_loadedPdf->IsLoaded() || m_loadedPdf->GetPath().CompareNoCase(e->m_pdfPath) != 0)) {
        ClosePdf();
        m_loadedPdf->Load(e->m_pdfPath);
    }
    if (m_loadedPdf && m_loadedPdf->IsLoaded()) {
        const int count = m_loadedPdf->GetPageCount();
        int pw = 0, ph = 0;
        m_loadedPdf->GetFirstPageSize(pw, ph);
        int w = r.right - r.left, h = r.bottom - r.top;
        if (e->m_pdfPage > count) {
            ClosePdf();
        } else if (pw >= 1 && ph >= 1 && w > 0 && h > 0) {
            // The page keeps its aspect and sits at the rectangle's top-left corner.
            if (double(pw) / w >= double(ph) / h)
                h = int(ph / (double(pw) / w));
            else
                w = int(pw / (double(ph) / h));
            const int dpi = w * 72 / pw;
            if (w > 0 && h > 0) {
                const bool capped = dpi > kMaxPdfDpi;
                const int bw = capped ? std::max(1, w * kMaxPdfDpi / dpi) : w;
                const int bh = capped ? std::max(1, h * kMaxPdfDpi / dpi) : h;
                CBitmapDC page(dc, bw, bh);
                page.FillSolidRect(0, 0, bw, bh, 0xFFFFFF);
                m_loadedPdf->RenderPage(&page, e->m_pdfPage, capped ? kMaxPdfDpi : dpi);
                if (!capped)
                    page.BlitTo(dc, r.left, r.top);
                else
                    page.StretchTo(dc, r.left, r.top, r.left + w, r.top + h);
            }
            if (e->m_pdfPage >= count) ClosePdf();
        }
    }
    DrawPdfCaption(dc, e);
}

void CPrintDocument::DrawPdfCaption(CDC* dc, const CPrintElement* e) {
    if (e->m_text.IsEmpty()) return;
    CSize extent;
    const int w = MeasureTextMm(extent, m_fontFace, e->m_fontSize, 0, e->m_text).cx;
    const int lh = int((e->m_fontSize + e->m_fontSize * 200 / 1000) * 3.5278);
    const RECT box{m_pageRect.right - w - 150, m_pageRect.top + 100, m_pageRect.right - 100,
                   m_pageRect.top + 150 + lh};
    CPrintElement part;
    part.m_rect = box;
    part.m_kind = kPrintFilledRect;
    part.m_color = 0xFFFFFF;
    DrawElement(dc, &part);
    part.m_kind = kPrintFrame;
    part.m_color = e->m_color;
    part.m_penWidth = e->m_penWidth;
    DrawElement(dc, &part);
    part.m_kind = kPrintText;
    part.m_text = e->m_text;
    part.m_fontSize = e->m_fontSize;
    part.m_fontFace = e->m_fontFace;
    part.m_color = kCaptionTextColor;
    part.m_format = kCaptionFormat;
    DrawElement(dc, &part);
}

int CPrintDocument::DrawPage(CDC* dc, int page, UINT flags, int left, int top, int right, int bottom) {
    FitToRect(flags, left, top, right, bottom);
    if (!dc) return 1;
    const int saved = dc->SaveDC();
    CBrush background(m_backColor);
    CPen frame(PS_SOLID, 1, m_frameColor);
    ::SelectObject(dc->GetSafeHdc(), background.GetSafeHandle());
    ::SelectObject(dc->GetSafeHdc(), frame.GetSafeHandle());
    dc->Rectangle(&m_targetRect);
    dc->IntersectClipRect(&m_targetRect);
    const int end = FindPageStart(page + 1);
    for (int i = FindPageStart(page); i < end; ++i) {
        const CPrintElement* e = GetElement(i);
        if (e->m_filter != kPrintPrinterOnly) DrawElement(dc, e);
    }
    ClosePdf();
    ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(HOLLOW_BRUSH));
    dc->Rectangle(&m_targetRect);
    dc->RestoreDC(saved);
    return 1;
}
