/*
 * Turns one page of a PDF into a bitmap that fits the control and copies the visible part to the
 * screen. Loading and page changes only record state and set the render flag; the work waits until
 * DrawItem leads to Paint, which calls RenderPage when the flag is set or the client size differs.
 * RenderPage also settles the zoom and the scroll range, so scrolling and text picking rely on the
 * values of the last render.
 */
#include "documents/pdfviewctrl.h"

#include "documents/viewscroll.h"
#include "core/fileerrorbox.h"
#include "core/filehelpers.h"
#include "core/translationtable.h"
#include "platform/mfc/cmenu.h"
#include "ui/drawmarkuptext.h"
#include "ui/metromenu.h"
#include "ui/theme.h"

#include <algorithm>

namespace {

constexpr int kA4Width = 2100; // the proportions of an empty page
constexpr int kA4Height = 2970;
constexpr int kLineStep = 1;
constexpr int kPageStep = 10;
constexpr int kWheelDivisor = -5;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kCopyTextMenu = 24640;
constexpr UINT kCopyTextCommand = 53286;
constexpr UINT kRefusedPageLineText = 3907, kRefusedPageText = 3908;
constexpr int kRefusalMarginDivisor = 12; // of the page's width, around the words of a refusal

} // namespace

CPdfViewCtrl::CPdfViewCtrl()
    : m_backColor(GetThemeColor(ThemeColor::DialogFrameBack)),
      m_frameColor(GetThemeColor(ThemeColor::DialogFrameBorder)) {}

CPdfViewCtrl::~CPdfViewCtrl() = default;

// Text picking has to be switched on before the load, because the page texts are read only here.
// The current page is left as it was; SetPage or the next render brings it into range.
bool CPdfViewCtrl::LoadFile(const char* path) {
    m_path = path ? path : "";
    m_password.Empty();
    m_bNeedsRender = 1;
    m_nPageCount = 0;
    m_text.Clear();
    m_refusal.Empty();
    m_doc.Close();
    if (m_path.IsEmpty()) return false;
    if (!m_doc.Open(m_path, m_password)) {
        // An empty reason leaves the view merely empty, without the refusal page.
        const CString reason = ShowFileErrorUnlessMissing(m_path);
        if (!reason.IsEmpty())
            m_refusal = FormatTextOr(kRefusedPageText, "Das Dokument %s konnte nicht gelesen werden.\n\n%s",
                                     m_path.GetString(), reason.GetString());
        return false;
    }
    m_nPageCount = m_doc.GetPageCount();
    if (m_bTextPicking) m_doc.ReadAllText(m_text);
    return true;
}

CString CPdfViewCtrl::RefusedPageLine() {
    return FormatTextOr(kRefusedPageLineText, "Dokument nicht lesbar");
}

void CPdfViewCtrl::Empty() {
    m_path.Empty();
    m_refusal.Empty();
    m_doc.Close();
    m_text.Clear();
    m_nPageCount = 0;
    m_nCurrentPage = 0;
    m_bNeedsRender = 1;
}

void CPdfViewCtrl::SetPage(int page) {
    // An index outside the document goes to the first page, not to the nearest: page 7 of 5
    // becomes 0. No repaint is requested here.
    if (page < 0 || page >= m_nPageCount) page = 0;
    if (page == m_nCurrentPage && !m_bNeedsRender) return;
    m_nCurrentPage = page;
    m_bNeedsRender = 1;
}

bool CPdfViewCtrl::Print(CWnd* parent) {
    if (m_path.IsEmpty()) return false;
    // Printing opens a document of its own from the path, so it does not depend on the one held
    // for the view.
    CPdfDaDocument doc;
    if (doc.Open(m_path, m_password)) return doc.Print(parent);
    ShowFileErrorUnlessMissing(m_path);
    return false;
}

void CPdfViewCtrl::RenderPage(CDC* dc, int clientWidth, int clientHeight) {
    // Cleared first, so that a WM_SIZE arriving during the render, as when the scroll bar appears,
    // sets it again for the next paint.
    m_bNeedsRender = 0;
    m_renderedClient = SIZE{clientWidth, clientHeight};
    int available = clientWidth;
    if (m_nMaxBitmapWidth > 0 && m_nMaxBitmapWidth < available) available = m_nMaxBitmapWidth;
    // The old bitmap goes before the new one is made, so two large ones are not held together. A
    // control without area ends with none, and Paint then draws only the background.
    m_bitmap.reset();
    m_nBitmapWidth = m_nBitmapHeight = 0;

    int w = 0, h = 0;
    if (m_doc.IsOpen()) {
        m_nPageCount = m_doc.GetPageCount();
        if (m_nCurrentPage >= m_nPageCount || m_nCurrentPage < 0) m_nCurrentPage = 0;
        // The view counts pages from 0, the document from 1.
        m_doc.GetPageSize(m_nCurrentPage + 1, w, h);
    } else {
        m_nPageCount = 0;
        m_nCurrentPage = 0;
    }
    const bool drawable = w > 0 && h > 0; // a page under 1 pt reads as (0, 0)
    if (!drawable) w = kA4Width, h = kA4Height;
    m_nPageWidth = w, m_nPageHeight = h;

    const int oldMaximum = m_nScrollMax;
    if (available > 0 && clientHeight > 0) {
        // Both ratios are page points per pixel, and the larger one makes the whole page fit. A
        // page of 595 x 842 in a client of 400 x 500 gives 1.49 and 1.68: the height decides, and
        // the bitmap is 353 x 500. Fit-width takes the first ratio regardless, so the bitmap may
        // become taller than the client and scroll.
        const double zx = double(w) / available, zy = double(h) / clientHeight;
        double zoom = 0;
        if (zx >= zy || m_bFitWidth) {
            zoom = zx;
            m_nBitmapWidth = available;
            m_nBitmapHeight = std::max(1, int(h / zx));
        } else {
            zoom = zy;
            m_nBitmapHeight = clientHeight;
            m_nBitmapWidth = std::max(1, int(w / zy));
        }
        // A hostile page of 1 x 10,000 pt would ask for gigabytes at the control's width.
        m_nBitmapHeight = std::min(m_nBitmapHeight, kMaxViewPixels / m_nBitmapWidth);
        // The bitmap is at least 1 pixel wide here, so the division above holds. With fit-width at
        // 400 pixels, a page of 1 x 10,000 points would need about 4,000,000 rows and is cut to
        // 167,772.
        if (drawable) m_zoom = zoom; // an empty view keeps the zoom of the last page
        m_bitmap = std::make_unique<CBitmapDC>(dc, m_nBitmapWidth, m_nBitmapHeight);
        const RECT all{0, 0, m_nBitmapWidth, m_nBitmapHeight};
        m_bitmap->FillSolidRect(&all, kWhite);
        // The last argument is the resolution in dots per inch, from 72 points to the inch: 353 *
        // 72 / 595 gives 42.
        if (drawable) m_doc.RenderPage(m_bitmap.get(), m_nCurrentPage + 1, m_nBitmapWidth * 72 / w);
        if (!drawable && IsRefused()) DrawRefusal(m_nBitmapWidth);
    }
    m_nScrollMax = std::max(0, m_nBitmapHeight - clientHeight);
    // Only the upper end needs clamping after a resize or a shorter page.
    m_nScrollPos = std::min(m_nScrollPos, m_nScrollMax);
    UpdateScrollBar(oldMaximum);
}

// Needs the bitmap and its height from RenderPage. A width of 600 leaves margins of 50 on all
// sides.
void CPdfViewCtrl::DrawRefusal(int width) {
    const int margin = width / kRefusalMarginDivisor;
    const RECT words{margin, margin, width - margin, m_nBitmapHeight - margin};
    // Plain words: the renderer reads no markup in them, so the name needs no escape.
    DrawMarkupText(m_bitmap.get(), m_refusal, kWhite, GetThemeColor(ThemeColor::PageText), DT_LEFT, nullptr,
                   0, 0, words);
}

void CPdfViewCtrl::UpdateScrollBar(int oldMaximum) {
    if (!m_hWnd) return;
    if (m_nScrollMax != oldMaximum) {
        // With a page size of 1 the thumb can reach the maximum itself; a larger one would stop it
        // earlier.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, m_nScrollMax, 1, 0, 0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    }
    ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollPos, TRUE);
}

void CPdfViewCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
}

void CPdfViewCtrl::Paint(CDC* dc, const RECT& client) {
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    // The size is compared as well as the flag, so a client area that differs from the rendered
    // one is never painted from the old bitmap.
    if (m_bNeedsRender || m_renderedClient.cx != cw || m_renderedClient.cy != ch) RenderPage(dc, cw, ch);
    dc->FillSolidRect(&client, m_backColor);
    if (!m_bitmap) return;
    // Right alignment wins over centring, and with neither flag the page stands at the left.
    int x = client.left;
    if (m_nBitmapWidth > cw)
        x = 0;
    else if (m_alignFlags & kAlignRight)
        x = std::max(int(client.left), int(client.right) - m_nBitmapWidth);
    else if (m_alignFlags & kAlignCenterH)
        x = client.left + std::max(0, (cw - m_nBitmapWidth) / 2);
    int y = client.top, height = m_nBitmapHeight, sourceY = 0;
    if (m_nBitmapHeight > ch) {
        // The scroll limit keeps the copied rows inside the bitmap: 900 rows in a client of 500
        // allow position 400 at most, which copies rows 400 to 899.
        y = 0, height = ch, sourceY = m_nScrollPos;
    } else if (m_alignFlags & kAlignBottom) {
        y = std::max(int(client.top), int(client.bottom) - m_nBitmapHeight);
    } else if (m_alignFlags & kAlignCenterV) {
        y = client.top + (ch - m_nBitmapHeight) / 2;
    }
    dc->BitBlt(x, y, m_nBitmapWidth, height, m_bitmap.get(), 0, sourceY, SRCCOPY);
    CBrush frame(m_frameColor);
    // The frame surrounds the part on screen, so a scrolled page has its edges at the client's top
    // and bottom.
    const RECT r{x, y, x + m_nBitmapWidth, y + height};
    dc->FrameRect(&r, &frame);
}

void CPdfViewCtrl::ScrollTo(int position) {
    ScrollViewTo(*this, m_nScrollPos, m_nScrollMax, position);
}

void CPdfViewCtrl::OnVScroll(int code, int thumb) {
    ScrollTo(VScrollTarget(code, thumb, m_nScrollPos, kLineStep, kPageStep));
}

CString CPdfViewCtrl::PickText(int x, int y) const {
    if (m_zoom <= 0) return CString();
    const int px = int(x * m_zoom);
    // Page points count upwards from the bottom edge, so y is flipped after scrolling is added: at
    // zoom 1.5 on a page 842 points high, y 100 with scroll position 20 gives 842 - 180 = 662.
    const int py = m_nPageHeight - int((y + m_nScrollPos) * m_zoom);
    if (px < 0 || py < 0 || px >= m_nPageWidth || py >= m_nPageHeight) return CString();
    return m_text.TextAt(m_nCurrentPage, px, py);
}

bool CPdfViewCtrl::OnRButtonDown(int x, int y) {
    if (m_bTextPicking && m_zoom > 0) {
        m_pickedText = PickText(x, y);
        // A click on no text is still consumed, so the context menu below does not open while text
        // picking is on.
        if (m_pickedText.IsEmpty()) return true;
        POINT at{x, y};
        ClientToScreen(&at);
        CMetroMenu menu;
        // This control owns the menu, so the command comes back to its own WindowProc, where
        // OnCopyText uses the text stored above. The context menu further down reports to the
        // parent instead.
        menu.TrackMenuResource(kCopyTextMenu, this, at.x, at.y);
        return true;
    }
    if (m_contextMenuId != 0) {
        POINT at;
        ::GetCursorPos(&at);
        CMetroMenu menu;
        menu.TrackMenuResource(int(m_contextMenuId), GetParent(), at.x, at.y);
        return true;
    }
    return false;
}

void CPdfViewCtrl::OnCopyText() {
    if (!m_pickedText.IsEmpty()) CopyTextToClipboard(m_pickedText);
}

LRESULT CPdfViewCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing beforehand would only flicker.
        return 1;
    case WM_SIZE:
        m_bNeedsRender = 1;
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (m_bFitWidth) {
            // One wheel notch up is 120, and 120 / -5 moves the view 24 pixels towards the top.
            ScrollTo(m_nScrollPos + GET_WHEEL_DELTA_WPARAM(wParam) / kWheelDivisor);
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        if (OnRButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) return 0;
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCopyTextCommand) {
            OnCopyText();
            return 0;
        }
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
