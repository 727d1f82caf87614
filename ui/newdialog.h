// CNewDialog: the base of every dialog and every main-window page. Invariants and order:
// 1. OnInitDialog runs these steps once, in this order: overlay push (modal dialogs with the
//    dim flag), the class library's initialisation, caption translation, the dialog font, the
//    metrics, the per-child work (font, special controls 20480/49321/49238, text translation,
//    widening, white frames), the control converter, UpdateData(FALSE), the help-line layout,
//    and last bringing the dialog above its overlay.
// 2. A dialog that pushed an overlay pops exactly one in OnDestroy; embedded pages never push.
// 3. Texts are translated only when a language other than German is current and the
//    translation table holds entries; edits and combo boxes keep their contents.
// 4. Controls are only ever widened, never narrowed, and never on an embedded page; a control
//    of 7/4 text lines or more is never widened.
// 5. The special controls: 20480 is hidden and becomes the layout frame, 49238 is hidden and
//    its top becomes the bottom band's top, 49321 stays as the help line; white frames with
//    the id -1 are hidden and become painted group panels.
// 6. Only the focused control is coloured: light red (0xD6D6FF) when it is the marked error
//    control, else theme colour 63 unless that is white; multi-line edits never.
// 7. The help-line state is one process-wide flag; every dialog lays its help line out by it.
#pragma once

#include "core/privatemessages.h"
#include "core/rectlist.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/gdiobjects.h"
#include "ui/newhelpctrl.h"
#include "ui/xfont.h"

class XJsonValue;

constexpr UINT kLayoutFrameId = 20480;
constexpr UINT kHelpLineId = 49321;
constexpr UINT kBottomBandId = 49238;
constexpr COLORREF kErrorBackColor = 0xD6D6FF;
constexpr COLORREF kClassicBandBack = 0xF0F0F0; // the bottom band in the classic look

// Whether help lines are shown at full width; shared by all dialogs, toggled by command 49321.
extern int g_bHelpPanelShown;

class CNewDialog : public CDialog {
    DECLARE_DYNAMIC(CNewDialog)
public:
    CNewDialog(UINT nIDTemplate, CWnd* pParentWnd);
    // Pages only: no template, no parent, no overlay.
    CNewDialog();
    ~CNewDialog() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Paints the background; an empty clip rectangle means the whole client area.
    virtual void DrawBackground(CDC* dc, const RECT& clip);
    // A derived dialog may change or supply the help text of a control before it is shown.
    virtual void OnHelpText(int id, CString& text);
    // Offers a frame notification to the visible dialogs this dialog owns; true when one took it.
    virtual bool RouteToOwnedDialogs(int code, XJsonValue* data);

    // The handler that dialogs bind to EN_KILLFOCUS of their formatted fields: a successful
    // exchange from the controls is written back, so the field shows its canonical form, and
    // the control the user moved to keeps its selected text.
    void OnEditKillFocus();

    // True outside the layout frame, or, with group frames, outside all of them.
    bool IsOutsideFrames(POINT point) const;
    // The solid colour the background painting gives the client point `point` (a gradient
    // counts as its outer colour).
    COLORREF BackColorAt(POINT point) const;
    void LayoutHelpPanel();

    CXFont m_font;
    COLORREF m_crOuterBack;
    COLORREF m_crOuterText;
    COLORREF m_crFrameBack;
    COLORREF m_crFrameBorder;
    COLORREF m_crFrameText;
    COLORREF m_crAccentBack;
    COLORREF m_crAccentText;
    CBrush* m_pFocusBrush = nullptr;
    CBrush* m_pErrorBrush = nullptr;
    CBrush* m_pDesignBrush = nullptr;
    CBrush* m_pBackBrush = nullptr; // the answer to controls that fill with the parent's brush
    COLORREF m_crBackBrush = 0;
    RECT m_rcLayout{};
    RECT m_rcBottomBand{};
    int m_bConvertButtons = 1;
    int m_bOwnerDrawLists = 1;
    int m_bConvertCombos = 1;
    int m_bSingleLineEdits = 0;
    int m_nListCtrlId = 0;
    int m_bEmbedded = 0;
    int m_bInitialised = 0;
    CNewHelpCtrl m_helpCtrl;
    int m_nHelpWidth = 0;
    int m_nDialogWidth = 0;
    int m_nCharWidth = 0;
    int m_nLineHeight = 0;
    int m_nDpi = 96;
    int m_nErrorCtrlId = 0;
    int m_bGradient;
    int m_bHasHelpLine = 0;
    int m_bFixedHelpText = 0;
    int m_bDimParent = 0;
    CRectList m_frames;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg LRESULT OnPaintRect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnToggleHelp();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bPushedOverlay = false;
    LOGFONT m_logFont{};
    TEXTMETRIC m_tm{};
    bool m_bTranslating = false;

    void TakeFont();
    void TakeMetrics();
    void PrepareChild(CWnd* child);
    void WidenChild(CWnd* child, const CString& text, bool checkBox);
    void RunConverter();
    void SubclassSingleLineEdits();
    void ScaleBitmapStatic(CWnd* child);
    HBRUSH BackBrushAt(POINT point);
    void PaintClassic(CDC* dc, const CRect& client);
    void PaintMetro(CDC* dc, const CRect& client);
};

// Row height of owner-drawn list views in the classic list style.
int GetListRowHeight();
// Row height of the virtual lists; fills g_virtualListAvgCharWidth.
int CalcListRowHeight();

// The list font size in tenths of a point (a negative value reads as 90) and the row padding.
extern int g_listFontSize;
extern int g_listRowPadding;
extern int g_virtualListFontSize;
extern int g_virtualListRowPadding;
extern int g_virtualListAvgCharWidth;
