// CBgPropertyPage: the base of the pages of CNewPropertySheet: the library's colours and
// user-interface font, translated control texts, pictures scaled for the screen, the owner-drawn
// controls of the control converter and markup in owner-drawn statics. Invariants:
// 1. OnInitDialog runs once per page window, in this order: the class library's initialisation,
//    the page font, the metrics, the per-child work (font only for Polish, translation,
//    picture scaling), the control converter, UpdateData(FALSE).
// 2. Texts are translated only when a language other than German is current and the
//    translation table holds entries.
// 3. The brush and the font belong to the page window: both go with WM_DESTROY.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/cpropertypage.h"
#include "ui/xfont.h"

#include <functional>

class XJsonValue;

class CBgPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CBgPropertyPage)
public:
    explicit CBgPropertyPage(UINT nIDTemplate);

    BOOL OnInitDialog() override;
    // Offers a frame notification to the visible dialogs opened from this page.
    virtual bool RouteToOwnedDialogs(int code, XJsonValue* data);

    COLORREF m_crBack;
    COLORREF m_crText;
    COLORREF m_crHeadingBack;
    COLORREF m_crHeadingText;
    int m_bOwnerDrawLists = 1;
    int m_bOwnerDrawCombos = 1;
    CBrush m_brush;
    CXFont m_font;
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    int m_nDpi = 96;

protected:
    // What the pages do after an edit lost the focus: the values are read back and, when that
    // works, `refresh` runs and the controls show the values in their canonical form; then the
    // control that has the focus now gets it again with its text selected. A refused value
    // keeps the user at its control; a message box shown meanwhile starts no second round.
    void ExchangeAfterEdit(const std::function<void()>& refresh = nullptr);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg LRESULT OnPaintRect(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void PrepareChildren();
    LOGFONT m_logFont{};
    bool m_bExchanging = false;
};
