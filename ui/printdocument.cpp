/*
 * Collects a print job as a flat list of elements in drawing order, with page breaks as ordinary
 * elements between them. The Add methods stamp the document's current settings on what they
 * append, so settings have to be made before the element they are meant for. Pages are then found
 * by counting breaks, and FitToRect must set scale and target before MapToDevice can convert page
 * coordinates.
 */
#include "ui/printdocument.h"

#include "ui/measuretext.h"

#include "platform/sys/filepath.h"

#include <new>

CPrintDocument PortraitPrintDoc;
CPrintDocument LandscapePrintDoc;
int LandscapePrintAvailable = 0;

namespace {
// The landscape document is landscape from the start, before any page has filled it.
const bool s_landscapeSet = [] {
    // Globals of one source file are constructed in order of definition, so this has to stay below
    // the document: its constructor calls Clear, which sets a portrait page.
    LandscapePrintDoc.m_pageRect = RECT{0, 0, kA4Height, kA4Width};
    return true;
}();
} // namespace

CPrintDocument::CPrintDocument() {
    Clear();
}

CPrintDocument::~CPrintDocument() {
    Clear();
    ClosePdf();
}

// Image ids handed out earlier are no longer found after this. An open PDF is not touched; the
// destructor closes it separately.
void CPrintDocument::Clear() {
    m_elements.clear();
    m_images.clear();
    m_pageRect = RECT{0, 0, kA4Width, kA4Height};
    m_scale = 1.0;
    m_targetRect = RECT{0, 0, 0, 0};
    m_textColor = 0;
    m_lineColor = 0;
    m_penWidth = 1;
    m_penStyle = 0;
    m_frameColor = 0;
    m_backColor = 0xFFFFFF;
    m_clipText = 0;
    m_pageRangeAllowed = 0;
    m_printing = 0;
    m_fontFace = "Arial";
    m_bookmarkTitles.RemoveAll();
    m_bookmarkPages.clear();
    m_filter = kPrintAllOutputs;
    m_xmlProfile = 0;
    m_xml.Empty();
}

CPrintElement* CPrintDocument::NewElement() {
    try {
        auto element = std::make_unique<CPrintElement>();
        m_elements.push_back(std::move(element));
        return m_elements.back().get();
    } catch (const std::bad_alloc&) {
        // When memory runs out the caller gets a spare element outside the list: it can be filled
        // without a null test but is never printed. Ordinary pointers stay valid while the list
        // grows, because the vector holds just the owning pointers.
        m_spare.Reset();
        return &m_spare;
    }
}

CPrintImage* CPrintDocument::NewImage() {
    try {
        auto image = std::make_unique<CPrintImage>();
        m_images.push_back(std::move(image));
        return m_images.back().get();
    } catch (const std::bad_alloc&) {
        return &m_nullImage;
    }
}

void CPrintDocument::AddText(const char* text, const RECT* rect, UINT format, int size, int bold) {
    if (!text || !*text) return;
    CPrintElement* e = NewElement();
    e->m_kind = kPrintText;
    e->m_text = text;
    e->m_text.Remove('\r');
    if (rect) e->m_rect = *rect;
    e->m_format = format;
    e->m_fontSize = size;
    e->m_bold = bold;
    e->m_decoration = 0;
    e->m_escapement = 0;
    // Face, colour and filter are copied, so changing them on the document later affects only
    // elements added afterwards.
    e->m_fontFace = m_fontFace;
    e->m_color = m_textColor;
    e->m_filter = m_filter;
    e->m_linkPage = -1;
}

int CPrintDocument::AddImageFile(const char* path) {
    // A folder copied from Windows may differ in case from the stored path.
    if (!path || !*path || !platform::FileExists(platform::ResolvePathCase(path))) return 0;
    // The same path, ignoring case, yields the id already given, so a logo on twenty pages is
    // loaded once. A result of 0 means no image.
    for (const auto& image : m_images)
        if (image->m_fileName.CompareNoCase(path) == 0) return image->m_id;
    CPrintImage* image = NewImage();
    if (image == &m_nullImage) return 0;
    image->Load(path); // a file that does not decode keeps its record and draws nothing
    return image->m_id;
}

CPrintImage* CPrintDocument::FindImage(int id) {
    for (const auto& image : m_images)
        if (image->m_id == id) return image.get();
    // An unknown id gives the empty image, not a null pointer.
    return &m_nullImage;
}

void CPrintDocument::AddImage(int imageId, const RECT* rect) {
    CPrintElement* e = NewElement();
    e->m_kind = kPrintImage;
    e->m_imageId = imageId;
    if (rect) e->m_rect = *rect;
    e->m_rop = kPrintSrcCopy;
    e->m_webAddress.Empty();
    e->m_filter = m_filter;
}

int CPrintDocument::GetPageCount() const {
    // Breaks separate pages, so an empty document has one page and two breaks make three.
    int pages = 1;
    for (const auto& e : m_elements)
        if (e->m_kind == kPrintPageBreak) ++pages;
    return pages;
}

int CPrintDocument::FindPageStart(int page) const {
    if (page <= 0) return 0;
    int breaks = 0;
    // Pages count from 0. For text, break, text, page 1 starts at index 2; page 2 does not exist
    // and gives 3, the end of the list.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->m_kind == kPrintPageBreak && ++breaks == page) return int(i + 1);
    return int(m_elements.size());
}

void CPrintDocument::FitToRect(UINT flags, int left, int top, int right, int bottom) {
    double pageW = m_pageRect.right - m_pageRect.left;
    double pageH = m_pageRect.bottom - m_pageRect.top;
    if (pageW <= 0 || pageH <= 0) return;
    double sx = (right - left) / pageW;
    double sy = (bottom - top) / pageH;
    // The smaller factor lets the whole page fit. A 200 x 300 page in a 100 x 100 area gets 1/3,
    // becomes 66 wide, and starts 17 from the left when centred; without a flag it stays at the
    // left or top.
    m_scale = sx < sy ? sx : sy;
    m_targetRect = RECT{left, top, right, bottom};
    if (sy > sx) {
        int h = int(pageH * m_scale);
        int y = top;
        if (flags & kFitBottom)
            y = bottom - h;
        else if (flags & kFitCenterY)
            y = top + (bottom - top - h) / 2;
        m_targetRect = RECT{left, y, right, y + h};
    } else if (sx > sy) {
        int w = int(pageW * m_scale);
        int x = left;
        if (flags & kFitRight)
            x = right - w;
        else if (flags & kFitCenterX)
            x = left + (right - left - w) / 2;
        m_targetRect = RECT{x, top, x + w, bottom};
    }
}

// The page's own left and top are not subtracted, so this expects a page rectangle starting at 0,
// 0.
RECT CPrintDocument::MapToDevice(const RECT& r) const {
    return RECT{int(r.left * m_scale) + m_targetRect.left, int(r.top * m_scale) + m_targetRect.top,
                int(r.right * m_scale + m_targetRect.left), int(r.bottom * m_scale + m_targetRect.top)};
}

CSize& CPrintDocument::GetAvgCharSize(CSize& out, int size) const {
    MeasureTextMm(out, m_fontFace, size, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The sample has 26 letters and 10 digits; dividing its width by 36 gives the average, while
    // the height stays as measured.
    out.cx /= 36;
    return out;
}
