// CFieldCtrl: an owner-drawn panel of up to 100 rows of label and value in two columns inside
// a rounded frame, with separator lines, bold and underlined (clickable) values, per-row value
// colours and an optional title bar; it fits its font to its size. Invariants:
// 1. At most kMaxRows rows; m_count never exceeds kMaxRows after LoadFromText or Layout.
// 2. Every change of size or content sets m_layoutNeeded; the next draw (or hit test) lays the
//    rows out again before it uses the metrics.
// 3. A row is clickable only when its link flag is above 0; the hit test gives a row only inside
//    its value area and below its spacing part, else -1.
// 4. The drawing font is at most kMaxDrawSize even when the fit was measured larger.
#pragma once

#include "platform/mfc/afxwin.h"

class CImageList;

class CFieldCtrl : public CButton {
public:
    static constexpr int kMaxRows = 100;
    static constexpr int kMaxEmbedded = 10;
    static constexpr int kMinSize = 80;
    static constexpr int kMaxDrawSize = 100;

    struct Row {
        CString label;
        CString value;
        int bold = 0;
        int link = 0;
        int image = -1;
        int alignment = 0;
        COLORREF background = RGB(255, 255, 255);
        COLORREF valueColor = RGB(0, 0, 0);
    };

    CFieldCtrl();
    ~CFieldCtrl() override;

    // Rows from the window text: part 0 is the title ("no" switches the title bar off), the
    // parts after it are the labels; "<b>" in a label makes the row bold.
    void LoadFromText();
    void LoadFromText(const CString& text);
    // Six rows labelled by the translated texts "Nummer" .. "Fällig", no title bar.
    void LoadInfoLabels();
    // Empties every value and image index; labels and count stay.
    void Clear();
    // The row under a client point, -1 outside every row (invariant 3).
    int HitTest(POINT pt);
    // Computes the metrics for a client rectangle of `width` x `height`.
    void Layout(CDC* dc, int width, int height);
    void RequestLayout();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Paint(CDC* dc, const RECT& client);

    Row m_rows[kMaxRows];
    int m_count = 0;
    CString m_title;
    int m_showTitle = 1;
    int m_separatorStyle = 1;
    COLORREF m_background = RGB(220, 230, 245);
    COLORREF m_frameColor = RGB(204, 204, 204);
    COLORREF m_labelColor = RGB(128, 128, 128);
    COLORREF m_rowLineColor = RGB(164, 164, 164);
    COLORREF m_titleColor = RGB(200, 210, 232);
    COLORREF m_titleTextColor = RGB(0, 0, 0);
    COLORREF m_lineColor = RGB(128, 128, 128);
    int m_startFontSize = 110;
    int m_iconSize = 16;
    CImageList* m_imageList = nullptr;
    HWND m_embedded[kMaxEmbedded]{};
    int m_embeddedFrame[kMaxEmbedded]{};
    int m_lastClickedRow = -1;
    int m_layoutNeeded = 1;
    int m_deleteOnDestroy = 0;

    // Layout metrics.
    int m_fontSize = 110;
    int m_margin = 0;
    int m_rowHeight = 0;
    int m_spacing = 0;
    int m_valueStart = 0;
    int m_width = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void AddRowLabel(int row, CString label);
    int BandTop(int row) const;
    void EnsureLayout();
    bool FitsWidth(CDC* dc, int width);
    void DrawRow(CDC* dc, int row, const RECT& client, CFont* fonts[4]);
    void DrawTitle(CDC* dc, const RECT& client);
};
