/*
 * Edits the four print margins and draws the resulting printable area on a small A4 page.
 * DoDataExchange moves the margins between m_rcRand and the edits and checks them on the way back;
 * leaving an edit triggers that exchange and then UpdatePreview, which rebuilds m_doc. The preview
 * control draws from that same document.
 */
#include "app/optiondruckenpage.h"

#include "core/translationtable.h"
#include "resources/resource.h"
#include "ui/ddxhelpers.h"
#include "ui/htmlmessagebox.h"

BEGIN_MESSAGE_MAP(COptionDruckenPage, CBgPropertyPage)
ON_EN_KILLFOCUS(kRandLinksEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kRandRechtsEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kRandObenEdit, OnEditKillFocus)
ON_EN_KILLFOCUS(kRandUntenEdit, OnEditKillFocus)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMillimetreText = 229;
constexpr int kMaxWidthMargins = 200;
constexpr int kMaxHeightMargins = 287;

// Fail ends the exchange by throwing, so nothing after a call of this function runs; in DDX_Margin
// the refused value therefore never reaches the margin.
void RefuseMargin(CDataExchange* pDX) {
    HtmlMessageBoxId(IDS_OPTION_MARGINS, 0x30, 0);
    pDX->Fail();
}

// One margin through its edit, refused outside 0..100 mm.
void DDX_Margin(CDataExchange* pDX, int id, LONG& margin, const char* unit) {
    // The exchange works on a copy, so that the margin changes only once the range check has
    // passed.
    long value = margin;
    DDX_LongUnit(pDX, id, value, unit);
    if (!pDX->m_bSaveAndValidate) return;
    if (value < 0 || value > kMaxMargin) RefuseMargin(pDX);
    margin = LONG(value);
}

void AddRect(CPrintDocument& doc, int kind, const RECT& r, COLORREF color) {
    CPrintElement* e = doc.NewElement();
    e->m_kind = kind;
    e->m_rect = r;
    e->m_color = color;
    e->m_penWidth = doc.m_penWidth;
    e->m_filter = doc.m_filter;
}

} // namespace

COptionDruckenPage::COptionDruckenPage() : CBgPropertyPage(IDD_OPTION_DRUCKEN) {}

BOOL COptionDruckenPage::OnInitDialog() {
    CBgPropertyPage::OnInitDialog();
    if (m_preview.SubclassDlgItem(kRandPreview, this)) {
        m_preview.ModifyStyle(0, WS_VSCROLL);
        m_preview.m_backColor = m_crBack;
        // The preview keeps a pointer to the page's own document, so UpdatePreview must refill
        // m_doc in place.
        m_preview.m_pDocument = &m_doc;
    }
    UpdatePreview();
    return TRUE;
}

void COptionDruckenPage::DoDataExchange(CDataExchange* pDX) {
    CBgPropertyPage::DoDataExchange(pDX);
    CString unit;
    LoadText(unit, kMillimetreText);
    DDX_Margin(pDX, kRandLinksEdit, m_rcRand.left, unit);
    DDX_Margin(pDX, kRandRechtsEdit, m_rcRand.right, unit);
    // Two margins can each be allowed and still leave too little: 100 + 100 is refused, 100 + 99
    // passes and leaves 11 of 210 mm.
    if (pDX->m_bSaveAndValidate && m_rcRand.left + m_rcRand.right >= kMaxWidthMargins) RefuseMargin(pDX);
    DDX_Margin(pDX, kRandObenEdit, m_rcRand.top, unit);
    DDX_Margin(pDX, kRandUntenEdit, m_rcRand.bottom, unit);
    if (pDX->m_bSaveAndValidate && m_rcRand.top + m_rcRand.bottom >= kMaxHeightMargins) RefuseMargin(pDX);
}

void COptionDruckenPage::UpdatePreview() {
    m_doc.Clear();
    m_doc.m_pageRect = RECT{0, 0, kA4Width, kA4Height};
    const RECT page = m_doc.m_pageRect;
    // Millimetres become tenths here: a left margin of 20 starts the area at 200, a right one of
    // 15 ends it at 2100 - 150 = 1950.
    const RECT printable{page.left + 10 * m_rcRand.left, page.top + 10 * m_rcRand.top,
                         page.right - 10 * m_rcRand.right, page.bottom - 10 * m_rcRand.bottom};
    AddRect(m_doc, kPrintFilledRect, page, 0xFFFFFF);
    AddRect(m_doc, kPrintFilledRect, printable, 0xF5E6DC);
    m_doc.m_lineColor = 0xDCBEB4;
    AddRect(m_doc, kPrintFrame, printable, m_doc.m_lineColor);
    m_doc.m_frameColor = 0xA0A0A0;
    // Without a preview window the document is still built; only the repaint is left out.
    if (!m_preview.m_hWnd) return;
    m_preview.m_nScrollPos = 0;
    m_preview.Invalidate(FALSE);
    m_preview.UpdateWindow();
}

void COptionDruckenPage::OnEditKillFocus() {
    ExchangeAfterEdit();
    UpdatePreview();
}
