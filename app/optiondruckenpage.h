// COptionDruckenPage: the print page of the basic-settings sheet: the four page margins with a
// picture of the printable area. Invariants:
// 1. Each margin lies in 0..100 mm, left + right stay below 200 mm and top + bottom below
//    287 mm; the page refuses anything else with one message.
// 2. The preview always shows the margins last read back: a white A4 page (2100 x 2970 tenths
//    of a millimetre) with the printable area filled and framed.
#pragma once

#include "documents/newdcpreview.h"
#include "frame/bgpropertypage.h"
#include "ui/printdocument.h"

constexpr UINT kRandLinksEdit = 1131;
constexpr UINT kRandRechtsEdit = 1132;
constexpr UINT kRandObenEdit = 1133;
constexpr UINT kRandUntenEdit = 1134;
constexpr UINT kRandPreview = 1001;
constexpr int kMaxMargin = 100;

class COptionDruckenPage : public CBgPropertyPage {
public:
    COptionDruckenPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Fills the page's print document from the margins and repaints the preview.
    void UpdatePreview();

    CRect m_rcRand{0, 0, 0, 0}; // left, top, right, bottom in millimetres
    CNewDCPreview m_preview;
    CPrintDocument m_doc;

protected:
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()
};
