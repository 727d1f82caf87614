/*
 * Draws a button control as a two-column table of labels and values and maps mouse positions back
 * to rows. The loaders fill the labels and request a layout; values go straight into the public
 * m_rows. Layout lowers the font size until the rows fit and stores the metrics that drawing and
 * HitTest share through BandTop, so a click finds the row where it was painted. Code that changes
 * the rows directly has to call RequestLayout itself, or the old metrics stay in use.
 */
#include "views/fieldctrl.h"

#include "core/translationtable.h"
#include "platform/mfc/cimagelist.h"
#include "platform/mfc/windowdcs.h"
#include "ui/bitmapdc.h"
#include "ui/hookbutton.h"
#include "ui/xfont.h"

#include <algorithm>

namespace {

constexpr UINT kInfoLabelFirst = 1312;
constexpr int kInfoLabelCount = 6;
constexpr int kSizeStep = 10;
constexpr int kCorner = 8;
constexpr UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
const char kLineLabel[] = "<line>";
const char kMeasureFace[] = "MS Sans Serif";
const char kDrawFace[] = "MS Shell Dlg";

// A point font of `size` with the given weight and underline, in the language's character set.
void MakeFont(CXFont& font, int size, bool bold, bool underline, CDC* dc) {
    // The first font only serves to get a LOGFONT with the right height for this dc; weight and
    // underline are changed there before the real font is made.
    CXFont base;
    base.CreateLangPointFont(size, kDrawFace, dc);
    LOGFONT lf{};
    base.GetLogFont(&lf);
    lf.lfWeight = bold ? FW_BOLD : lf.lfWeight;
    lf.lfUnderline = underline ? 1 : 0;
    font.CreateLangFontIndirect(&lf);
}

} // namespace

CFieldCtrl::CFieldCtrl() = default;
CFieldCtrl::~CFieldCtrl() = default;

void CFieldCtrl::AddRowLabel(int row, CString label) {
    // Reset first, because a row slot is reused by later loads. Value, link, image and colours of
    // the slot are left as they were.
    m_rows[row].bold = 0;
    if (label.Find("<b>") >= 0) {
        label.Replace("<b>", "");
        m_rows[row].bold = 1;
    }
    m_rows[row].label = label;
}

void CFieldCtrl::LoadFromText() {
    CString text;
    GetWindowText(text);
    LoadFromText(text);
}

void CFieldCtrl::LoadFromText(const CString& text) {
    // Splits at line feeds: "Kunde\nName\n<b>Ort" gives the title "Kunde", row 0 "Name" and row 1
    // "Ort" in bold. An empty text gives an empty title bar and no rows; a line feed at the end
    // adds a row with an empty label.
    int start = 0, part = 0;
    m_count = 0;
    for (;;) {
        int end = text.Find('\n', start);
        const CString piece = text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
        if (part == 0) {
            m_title = piece;
            m_showTitle = piece == "no" ? 0 : 1;
            if (!m_showTitle) m_title.Empty();
        } else if (m_count < kMaxRows) {
            // Labels beyond kMaxRows are dropped here, which keeps the index inside m_rows.
            AddRowLabel(m_count++, piece);
        }
        ++part;
        if (end < 0) break;
        start = end + 1;
    }
    RequestLayout();
}

void CFieldCtrl::LoadInfoLabels() {
    for (int i = 0; i < kInfoLabelCount; ++i) {
        CString label;
        LoadText(label, kInfoLabelFirst + i);
        AddRowLabel(i, label);
    }
    m_count = kInfoLabelCount;
    m_title.Empty();
    m_showTitle = 0;
    RequestLayout();
}

void CFieldCtrl::Clear() {
    for (Row& row : m_rows) {
        row.value.Empty();
        row.image = -1;
    }
}

void CFieldCtrl::RequestLayout() {
    // Only sets the mark, so several changes in a row cost one layout. It does not repaint the
    // control.
    m_layoutNeeded = 1;
}

// Also sets m_valueStart, even when the answer is no. With a margin of 12, a widest label of 100
// and a widest value of 80, the values start at 124 and the width needed is 100 + 6 + 48 + 80 =
// 234.
bool CFieldCtrl::FitsWidth(CDC* dc, int width) {
    int label = 0, value = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_rows[i].label == kLineLabel) continue;
        label = std::max<int>(label, dc->GetTextExtent(m_rows[i].label).cx);
        value = std::max<int>(value, dc->GetTextExtent(m_rows[i].value).cx);
    }
    m_valueStart = 2 * m_margin + label;
    return width >= label + m_margin / 2 + 4 * m_margin + value;
}

void CFieldCtrl::Layout(CDC* dc, int width, int height) {
    // m_count is public, so it is brought back into range before the loops use it as a bound.
    m_count = std::clamp(m_count, 0, kMaxRows);
    m_width = width;
    // A start size of 110 tries 110, 100, 90 and 80. At kMinSize or below the result is taken even
    // if it does not fit, which ends the loop.
    for (int size = m_startFontSize;; size -= kSizeStep) {
        m_fontSize = size;
        CXFont font;
        font.CreateLangPointFont(size, kMeasureFace, dc);
        CFont* old = dc->SelectObject(&font);
        const SIZE abq = dc->GetTextExtent("Abq", 3);
        m_margin = abq.cx / 2;
        // A text height of 18 gives rows of 24 and a spacing of 6.
        m_rowHeight = abq.cy + abq.cy / 3;
        m_spacing = m_rowHeight / 4;
        bool done = true;
        if (m_count > 0) {
            const int n = m_count + (m_showTitle ? 1 : 0);
            const int free = height - (m_rowHeight + m_spacing) * n - 2 * m_spacing;
            if (free < 0) {
                done = size <= kMinSize;
            } else {
                const bool fits = FitsWidth(dc, width);
                // Spreads spare height between the rows, up to half a row. With rows of 24,
                // spacing 6, n = 5 and height 200, free is 38 and the spacing becomes 6 + 26 / 5 =
                // 11. When free is below twice the spacing the addition is negative and the rows
                // move closer.
                m_spacing = std::min(m_rowHeight / 2, m_spacing + (free - 2 * m_spacing) / n);
                done = fits || size <= kMinSize;
            }
        }
        // The local font must leave the dc before it is destroyed at the end of this pass.
        dc->SelectObject(old);
        if (done) break;
    }
    m_layoutNeeded = 0;
}

void CFieldCtrl::EnsureLayout() {
    // Without a window the mark stays set, so the layout is made up for later.
    if (!m_layoutNeeded || !m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    CClientDC dc(this);
    Layout(&dc, client.right, client.bottom);
}

int CFieldCtrl::BandTop(int row) const {
    // The title bar takes band 0 and pushes each row down by one.
    const int k = row + (m_showTitle ? 1 : 0);
    return m_spacing + (m_spacing + m_rowHeight) * k;
}

int CFieldCtrl::HitTest(POINT pt) {
    // A mouse message may come before the first paint or just after a resize, when the metrics are
    // not yet valid.
    EnsureLayout();
    if (pt.x <= m_valueStart || pt.x >= m_width - m_margin) return -1;
    for (int i = 0; i < m_count; ++i) {
        const int top = BandTop(i);
        if (pt.y >= top && pt.y < top + m_rowHeight) return i;
    }
    return -1;
}

void CFieldCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    DrawClientBuffered(this, dis, [this](CDC* dc, const RECT& client) { Paint(dc, client); });
    // The child windows lie on the panel, so they are asked to repaint after it.
    for (HWND embedded : m_embedded)
        if (embedded) ::InvalidateRect(embedded, nullptr, FALSE);
}

void CFieldCtrl::DrawTitle(CDC* dc, const RECT& client) {
    // Inset by one pixel so the frame stays visible around the title.
    dc->FillSolidRect(client.left + 1, client.top + 1, client.right - client.left - 2, m_rowHeight,
                      m_titleColor);
    CXFont font;
    MakeFont(font, std::min(m_fontSize, kMaxDrawSize) + 10, true, false, dc);
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(m_titleTextColor);
    RECT text{client.left + m_margin, client.top + 1, client.right - m_margin, client.top + 1 + m_rowHeight};
    dc->DrawText(m_title, &text, kTextFlags);
    dc->SelectObject(old);
}

void CFieldCtrl::Paint(CDC* dc, const RECT& client) {
    if (m_layoutNeeded) Layout(dc, client.right - client.left, client.bottom - client.top);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // The matching RestoreDC drops the clipping and deselects the local pen, brushes and fonts
    // before they are destroyed.
    const int saved = dc->SaveDC();
    for (int i = 0; i < kMaxEmbedded; ++i) {
        if (!m_embedded[i]) continue;
        RECT r;
        ::GetWindowRect(m_embedded[i], &r);
        ScreenToClient(&r);
        if (m_embeddedFrame[i]) {
            CBrush frame(m_frameColor);
            RECT outer{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
            dc->FrameRect(&outer, &frame);
        }
        // Keeps the background and the rows from being painted over the child window.
        dc->ExcludeClipRect(&r);
    }
    CBrush back(m_background);
    CPen framePen(PS_SOLID, 1, m_frameColor);
    dc->SelectObject(&back);
    dc->SelectObject(&framePen);
    dc->RoundRect(client.left, client.top, client.right, client.bottom, kCorner, kCorner);
    dc->SetBkMode(TRANSPARENT);
    const int size = std::min(m_fontSize, kMaxDrawSize);
    CXFont plain, bold, link, boldLink;
    MakeFont(plain, size, false, false, dc);
    MakeFont(bold, size, true, false, dc);
    MakeFont(link, size, false, true, dc);
    MakeFont(boldLink, size, true, true, dc);
    // Index = 1 for bold plus 2 for underlined; DrawRow picks the value font by the same sum.
    CFont* fonts[4] = {&plain, &bold, &link, &boldLink};
    if (m_showTitle) DrawTitle(dc, client);
    for (int i = 0; i < m_count; ++i) DrawRow(dc, i, client, fonts);
    dc->RestoreDC(saved);
}

void CFieldCtrl::DrawRow(CDC* dc, int i, const RECT& client, CFont* fonts[4]) {
    const Row& row = m_rows[i];
    const int top = BandTop(i), bottom = top + m_rowHeight;
    if (row.label == kLineLabel) {
        CPen pen(PS_SOLID, 1, m_lineColor);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(client.left + m_margin, top + m_rowHeight / 2);
        dc->LineTo(client.right - m_margin, top + m_rowHeight / 2);
        dc->SelectObject(old);
        return;
    }
    // A row without a label stays blank, its value included.
    if (row.label.IsEmpty()) return;
    dc->SelectObject(fonts[0]);
    dc->SetTextColor(m_labelColor);
    RECT label{client.left + m_margin, top, m_valueStart, bottom};
    dc->DrawText(row.label, &label, kTextFlags);
    if (m_separatorStyle == 1) {
        CPen pen(PS_SOLID, 1, m_rowLineColor);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(client.left + m_margin, bottom);
        dc->LineTo(client.right - m_margin, bottom);
        dc->SelectObject(old);
    } else {
        // Draws a one-pixel border in the row's background colour; the band is not filled.
        CBrush brush(row.background);
        RECT band{client.left + m_margin, top, client.right - m_margin, bottom};
        dc->FrameRect(&band, &brush);
    }
    RECT value{m_valueStart + 2 * m_margin / 3, top, client.right - 3 * m_margin / 2, bottom};
    if (row.image >= 0 && m_imageList) {
        // Centred in the row: a height of 24 and an icon of 16 leave 4 pixels above. The text then
        // moves right by the icon and a gap of 4.
        m_imageList->Draw(dc, row.image, POINT{value.left, top + (m_rowHeight - m_iconSize) / 2},
                          ILD_TRANSPARENT);
        value.left += m_iconSize + 4;
    }
    dc->SelectObject(fonts[(row.bold ? 1 : 0) + (row.link > 0 ? 2 : 0)]);
    dc->SetTextColor(row.valueColor);
    // The alignment is combined with the DrawText flags, so it has to be a DT_ value such as
    // DT_RIGHT.
    dc->DrawText(row.value, &value, kTextFlags | UINT(row.alignment));
}

LRESULT CFieldCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        RequestLayout();
        break;
    case WM_ERASEBKGND:
        // Paint covers the whole client area through the buffer; erasing first would only flicker.
        return TRUE;
    case WM_MOUSEMOVE: {
        const int row = HitTest(CPoint(lParam));
        if (row >= 0 && m_rows[row].link > 0) ::SetCursor(LoadHandCursor());
        break;
    }
    case WM_LBUTTONDOWN:
        // Stored before the button class sees the message, so a click handler can read which row
        // was hit; -1 means none.
        m_lastClickedRow = HitTest(CPoint(lParam));
        break;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CFieldCtrl::PostNcDestroy() {
    CButton::PostNcDestroy();
    // Has to be the last step, as no member may be touched afterwards. The flag may be set only
    // for a control created with new.
    if (m_deleteOnDestroy) delete this;
}
