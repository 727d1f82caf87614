// CNewListCtrl6: the virtual (owner-data) report list. The list view knows only the row count;
// every text, image, colour and flag lives in m_data, and every row is drawn by DrawItem.
// Invariants:
// 1. m_data's order has exactly as many entries as the list view has items: whoever adds or
//    removes rows sets the item count from the order right afterwards (AppendRow does both).
// 2. The per-column arrays (sort kinds, column backgrounds, column text colours, natural
//    widths) hold one entry per column; Clear leaves one column with one entry each.
// 3. The header click never toggles a direction: clicking a column twice gives the same order.
// 4. Selection changes reach the parent as posted messages, never sent: 1126 (the row when it is
//    now selected, else -1) and then 1127 (the same value, or the row for other state changes),
//    both with the control id in lParam. A right click with the menu id 0xFFFE posts 1129.
// 5. Once the user drags a column divider, the automatic layout never changes a width again.
// 6. With the auto-delete flag the object deletes itself after its window's WM_DESTROY; the
//    totals band is never owned.
#pragma once

#include "core/countmap.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/clistctrl.h"
#include "ui/listctrldata.h"
#include "ui/newlistctrl2.h"
#include "ui/newimagelist.h"
#include "ui/xfont.h"

class CColumnWnd;

// The right click of a list whose context menu id asks for a message instead of a menu.
// Context menu id that asks for message 1129 instead of a menu.
constexpr int kListMenuNotifyParent = 0xFFFE;
// The symbol strip of the symbol column (image 0 normal, 1 greyed) and the check-box strip.
constexpr UINT kListSymbolBitmap = 24710;
constexpr UINT kListCheckBitmap = 24694;

class CNewListCtrl6 : public CListCtrl {
    DECLARE_DYNAMIC(CNewListCtrl6)
public:
    CNewListCtrl6();
    ~CNewListCtrl6() override;

    // Subclasses the dialog's list view and makes it an owner-data, full-row list.
    BOOL SubclassList(int controlId, CWnd* parent);
    // Removes all rows and all columns but the first.
    void Clear();
    BOOL SetColumnText(int column, const char* caption, int format = 0, int kind = 0);
    // Natural widths from character counts (null: from the contents).
    void SetColumnWidths(int ignored, const int* characterCounts);
    void AutoSizeColumns();
    void LayoutColumns(int cx, int cy);

    // Appends a row to the data, updates the item count and shows the new row.
    int AppendRow(const char* text, int image, DWORD itemData);
    CString GetCellText(int displayRow, int column) const { return m_data.GetCellText(displayRow, column); }
    int GetCheckState(int displayRow) const;
    BOOL HasIndent(int displayRow) const;
    void SetRowFlags(int displayRow, DWORD flags);
    void SetCheckState(int displayRow, int state);
    void ToggleCheck(int displayRow);
    void SelectOnly(int displayRow);
    void EnsureVisibleRow(int displayRow);
    int GetSelectedRow() const;
    int GetRowCount() const { return m_data.GetRowCount(); }

    // Drawing (newlistctrl6draw.cpp).
    int UpdateImageSize();
    void LoadRowImageLists();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnEraseBkgnd(CDC* dc);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CXFont* m_listFont = nullptr;
    ListCtrlData m_data;
    int m_thumbDragRepaint = 0;
    int m_checkBoxes = 0;
    int m_threeState = 0;
    int m_markup = 0;
    int m_keyedSort = 0;
    CColumnWnd* m_totals = nullptr;
    int m_sortColumn = -1;
    int m_columnCount = 0;
    COLORREF m_listBack = 0xFFFFFF;
    COLORREF m_listText = 0x141414;
    int m_autoDelete = 0;
    int m_userResized = 0;
    RECT m_lastWindowRect{};
    CUIntArray m_sortKinds;
    CDWordArray m_columnBacks;
    CDWordArray m_columnTexts;
    CUIntArray m_naturalWidths;
    int m_stretchColumn = -1;
    CNewImageList* m_symbolImages = nullptr;
    CNewImageList* m_secondImages = nullptr;
    CNewImageList* m_rowImages = nullptr;
    CImageList* m_stateImages = nullptr;
    int m_stateImageSize = 16;
    int m_rowImageSize = 0;
    int m_defaultRowBitmap;
    int m_rowBitmap;
    int m_secondBitmap = 0;
    int m_contextMenuId = 0;
    int m_frameMenu = 0;
    CWnd* m_commandTarget = nullptr;
    CCountMap m_keyMap;
    int m_copyCommand = 0;
    int m_pasteCommand = 0;
    int m_redraw = 1;
    int m_strikeColumn = -1;
    int m_imageColumn = -1;
    int m_symbolColumn = -1;

protected:
    void PostNcDestroy() override;

    afx_msg void OnGetDispInfo(NMHDR* hdr, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnFindItem(NMHDR* hdr, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* hdr, LRESULT* result);
    afx_msg void OnRClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnMeasureItem(LPMEASUREITEMSTRUCT mis);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnRelayout(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool Visible() const { return m_hWnd && IsWindowVisible(); }
    void RedrawAllRows();
    void ShowContextMenu(CPoint screen);
    void SetWidthIfChanged(int column, int width);
    void DrawCell(CDC* dc, int column, const struct RowLook& look);

    bool m_deleteOnDestroy = false;
};
