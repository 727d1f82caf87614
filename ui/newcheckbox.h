// CNewCheckBox: the owner-drawn check box that replaces the check boxes of dialog templates.
// Invariants:
// 1. The check state (0 unchecked, 1 checked, 2 indeterminate) lives in the control, not in the
//    window's button state; it changes only by clicks, by DDX_NewCheckBox and by BM_SETCHECK
//    (BM_GETCHECK answers it, so DDX_Check and IsDlgButtonChecked read what the user sees).
// 2. A click (the reflected BN_CLICKED) advances the state (three-state: 0, 1, 2, 0; otherwise
//    0 and 1 alternate), repaints at once and posts WM_COMMAND(id, 0) to the parent; the parent
//    never sees the ordinary BN_CLICKED.
// 3. The caption's words "<h1>", "<b>" and "<blue>" are removed wherever they occur; "<h1>" and
//    "<b>" change the control's font description for good.
// 4. The picture is image 6 + state when enabled, 3 + state when disabled, from bitmap 24694
//    scaled to the user-interface font's line height on the control's background (transparent
//    parts keep the key colour); the image list is made on the first paint and kept until the
//    window is destroyed or the background changes.
// 5. Message 1130 answers 1, so that data exchange can tell such a control from a plain one.
// 6. The background is the colour given (the converter gives the dialog's colour at the
//    control); left at the parent-paints colour, it is the parent's (ResolveBackColor).
#pragma once

#include "core/privatemessages.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdataexchange.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cimagelist.h"

constexpr UINT kCheckBitmap = 24694;

class CNewCheckBox : public CButton {
public:
    CNewCheckBox();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Sets the state and repaints at once when it changed.
    void SetCheckState(int state);

    LOGFONT m_font{};
    int m_autoDelete = 0;
    CImageList m_checkImages;
    COLORREF m_textColor;
    COLORREF m_blueTextColor;
    COLORREF m_backColor;
    int m_checkState = 0;
    int m_threeState = 0;
    int m_checkImageSize = 13;
    int m_pointSize = 90;
    int m_headingSize;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

private:
    void OnClicked();
    void BuildImages(int size, COLORREF back);

    COLORREF m_imageBack = 0; // the background the image list was scaled on
};

// Exchanges the check state of a converted check box with `value`; a control that does not
// answer message 1130 is left alone and the value unchanged.
void DDX_NewCheckBox(CDataExchange* pDX, int nIDC, int& value);
