// CNewPropertySheet: the library's modal property sheet: the standard tab row is hidden and an
// owner-drawn strip takes its place (across the top, or down the left with the left-tab
// switch), a markup caption names the current page, the buttons become the library's buttons
// and the background is painted in bands of theme colours. Invariants:
// 1. The title is always string 242; the sheet has no Apply button and runs its callback, which
//    gives the sheet's template the user-interface face at 9 pt; every page template gets the
//    same face before the pages are made.
// 2. The strip (control 49330) shows the active page: a refused page change sets the strip's
//    selection back to the page that stays active.
// 3. A frame notification reaches the dialogs opened from the active page, when that page is a
//    CBgPropertyPage.
#pragma once

#include "frame/bgpropertypage.h"
#include "frame/lefttabctrl.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/cpropertysheet.h"
#include "ui/htmltextctrl.h"
#include "ui/mytabctrl.h"
#include "ui/owneddialogs.h"
#include "ui/xfont.h"

constexpr UINT kSheetTitleString = 242;
constexpr UINT kSheetTabStripId = 49330;
constexpr UINT kSheetCaptionId = 49331;

class CNewPropertySheet : public CPropertySheet, public IOwnedDialogRouting {
    DECLARE_DYNAMIC(CNewPropertySheet)
public:
    CNewPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage = 0, int unused = 0);
    ~CNewPropertySheet() override;

    BOOL OnInitDialog() override;
    virtual void DrawBackground(CDC* dc, const RECT& clip);
    bool RouteToOwnedDialogs(int code, XJsonValue* data) override;

    CLeftTabCtrl m_leftTabs;
    CUIntArray m_tabImages;
    CHtmlTextCtrl m_caption;
    CMyTabCtrl m_topTabs;
    CXFont m_font;
    CRect m_rcBanner;
    CStringArray m_tabCaptions;
    COLORREF m_crCaptionBack, m_crCaptionText, m_crPageBack, m_crLine, m_crPageText;
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    CRect m_rcButtonBand;
    int m_bLeftTabs = 0;

protected:
    void BuildPropPageArray() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    int H(int x) const { return m_nCharWidth ? MulDiv(x, m_nCharWidth, 4) : x; }
    int V(int y) const { return m_nCharHeight ? MulDiv(y, m_nCharHeight, 8) : y; }
    void ConvertButtons();
    CString CollectCaptions();
    void PlaceButtons(int contentWidth);
    void CreateTopStrip(const CString& captions);
    void CreateLeftStrip(const CString& captions);
    void OnPageChange();
    LOGFONT m_logFont{};
};
