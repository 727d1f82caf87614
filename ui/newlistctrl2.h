// CNewListCtrl2: the report list every list of the program's dialogs and pages stands on. It
// keeps the column set beside the list view (count, sort kind, natural width), lays the
// columns out over the client width, sorts by column, tells the parent about selection and
// state changes, shows a context menu and posts configured keys as commands. Invariants:
// 1. The column count changes only through SetColumnCount; the sort-kind and natural-width
//    arrays always hold exactly that many entries (or are null while it is 0).
// 2. Message 1126 (WM_USER + 102) is posted to the parent when an item's selected state
//    changed (wParam the item when now selected, else -1; lParam the control id); 1127
//    (WM_USER + 103) follows whenever any state of the item changed (wParam the item). Both are
//    posted, never sent.
// 3. The layout runs from message 1128, which the list posts to itself after a size change;
//    once the user starts dragging a column divider it never changes a width again.
// 4. Widths go to the list view only when they differ from the current ones; the totals band's
//    cell widths follow every layout.
// 5. Sorting goes through the list view's merge sort (n log n comparisons whatever the
//    comparator answers) with keys taken from the cells once per sort; the order is exactly
//    the one CompareListItems gives.
// 6. Column sums are 64-bit: a sum beyond the int32 range is kept, never wrapped.
// 7. The list answers its own LVN_DELETEALLITEMS with TRUE, so emptying it sends no
//    LVN_DELETEITEM per row, and takes its LVN_INSERTITEM itself (nothing of the program keeps
//    data that would need them; a fill of 100,000 rows would hand each to the parent's maps).
// 8. AddItem and SetCellText take plain text, AddMarkupItem and SetCellMarkup markup: a page
//    never has to remember to escape a name for a list that reads markup.
// 9. With a row source (owner data) the list view holds only the row count and the states of
//    selected or focused rows; m_rows holds item data, record and row state of every row in
//    display order, and m_rows.size() equals the list view's count once EndRows has run. Texts
//    come from the source when a row is painted, printed, exported or sorted by its text; the
//    texts of the last row asked for are kept until any row or column changes.
// 10. A sort or a refill keeps the selection with the rows' item data: a sort moves the selected
//    and focused states with their rows without telling the parent, and the rows selected before
//    DeleteAllItems are selected again by EndRows when the refill brings their item data back.
#pragma once

#include "core/privatemessages.h"
#include "core/mydwordarray.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/clistctrl.h"
#include "platform/mfc/collections.h"

#include "ui/cuttexttips.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CColumnWnd;
class CPrintDocument;
class ListRowSource;

class CNewListCtrl2 : public CListCtrl {
public:
    CNewListCtrl2();
    ~CNewListCtrl2() override;

    // ---- The slots the derived lists override ----------------------------------------------
    // The text used for sorting, measuring, totals, CSV and printing; here the raw cell text.
    using CListCtrl::GetItemText;
    virtual CString GetItemText(int item, int column) const;
    // Whether the cells hold escaped outside text (printing unescapes it after the tags).
    virtual bool HasEscapedCells() const { return false; }
    // Pixel width of GetItemText on the list's font.
    virtual int GetTextWidth(int item, int column);
    virtual void SetColumnCount(int count);

    // ---- Columns -----------------------------------------------------------------------------
    BOOL SetColumn(int column, const char* caption, int format, int sortKind);
    using CListCtrl::SetColumn;
    int SetColumnsFromStrings(int baseId);
    CString GetColumnCaption(int column) const;
    int GetColumnCount() const { return m_columnCount; }
    // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER (the list view's justification bits).
    int GetColumnFormat(int column) const;
    int GetSortKind(int column) const;
    CColumnWnd* GetTotalsBand() const { return m_totals; }

    // ---- Rows and cells ----------------------------------------------------------------------
    // Plain text: a list that reads markup in its cells (HasEscapedCells) keeps it escaped, so
    // it shows and reads exactly as given, whatever it begins with.
    int AddItem(const char* text, int image = -1, int position = -1);
    BOOL SetCellText(int item, int column, const char* text);
    // Markup: the caller's tags take effect; outside text inside it is the caller's to escape.
    int AddMarkupItem(const char* markup, int image = -1, int position = -1);
    BOOL SetCellMarkup(int item, int column, const char* markup);
    // The raw cell text, whole (long texts are not cut).
    CString GetCellText(int item, int column) const;
    int GetItemImage(int item) const;
    int GetCellImage(int item, int column) const;
    long long SumColumn(int column) const;

    // ---- Images ------------------------------------------------------------------------------
    CImageList* LoadImageList(int bitmapId, int colourDepth = 24);
    void LoadImageListSized(int bitmapId, int cx, int cy);

    // ---- Widths ------------------------------------------------------------------------------
    void AutoSizeColumns(int stretchColumn = -1);
    void SetColumnWidthsFromTexts(int stretchColumn, const char** texts);
    void SetColumnWidthsInChars(int stretchColumn, const int* characterCounts);
    void LayoutColumns(int cx, int cy);
    int GetNaturalWidth(int column) const;

    // ---- Selection ---------------------------------------------------------------------------
    int GetNextSelected(int* position) const;
    int FindItemData(DWORD data) const;
    void SelectOnly(int item);
    void SelectAndShow(int item);

    // ---- Sorting -----------------------------------------------------------------------------
    // Sorts by `column` (it becomes the sort column); false when the column is not one of the
    // list's or the list view refused.
    bool SortByColumn(int column);

    // ---- Owner data (invariants 9 and 10) ----------------------------------------------------
    // Makes the empty list an owner-data list whose texts come from `source` (not owned).
    void SetRowSource(ListRowSource* source);
    ListRowSource* GetRowSource() const { return m_source; }
    // Appends a row to the row table; EndRows gives the list view the new count.
    void AppendRow(DWORD data, int record, int state = 0);
    // Room for about `rows` more rows, when a fill knows a bound beforehand.
    void ReserveRows(size_t rows) { m_rows.reserve(m_rows.size() + rows); }
    void EndRows();
    // Gives row `row` new item data, record and state, and repaints it.
    void SetSourceRow(int row, DWORD data, int record, int state);
    int GetRowRecord(int row) const;
    int GetRowState(int row) const;
    // The rows' item data (owner data: from the row table); hides the list view's.
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();

    // ---- Printing and export (newlistctrl2print.cpp) -----------------------------------------
    int PrintList(CPrintDocument* document, const char* title, int shrinkColumn, int landscape, int leftMm,
                  int topMm, int rightMm, int bottomMm);
    bool SaveAsCsv(const char* path);

    // ---- Set by the owner right after creating or subclassing the control --------------------
    int m_frameMenu = 0;
    CImageList m_ownImages;
    int m_stretchColumn = -1;
    int m_sortColumn = 0;
    int m_checkBoxColumn = 0;
    CColumnWnd* m_totals = nullptr; // not owned
    int m_contextMenuId = 0;
    CWnd* m_commandTarget = nullptr;
    int m_stableTies = 1;
    int m_thumbDragRepaint = 0;
    UINT m_deleteCommand = 0;
    UINT m_enterCommand = 0;
    UINT m_copyCommand = 0;
    UINT m_pasteCommand = 0;
    int m_userResized = 0;
    struct KeyMap {
        DWORD lastKey = 0;
        int lastIndex = -1;
        CMyDWordArray keys;   // virtual-key codes
        CDWordArray commands; // parallel: the command posted for each
    } m_keyMap;
    RECT m_lastWindowRect{};

    // Shows the whole text of a cell of `column` in a tip while the mouse rests on a row whose
    // text that column cuts short (CCutTextTips).
    void ShowCutTextTips(int column);
    // Whether the cell's text is wider than its column leaves room for.
    virtual bool IsCellTextCut(int item, int column);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnDestroy();
    // Header notifications (begin-track here; end-track in the markup list).
    virtual bool OnHeaderNotify(NMHDR* header, LRESULT* result);
    LRESULT OnRelayout(WPARAM wParam, LPARAM lParam);
    void OnColumnClick(NMLISTVIEW* notify);
    void OnItemChanged(const NMLISTVIEW* notify);
    void OnContextMenu();

    int m_columnCount = 0;
    ListRowSource* m_source = nullptr;
    std::unique_ptr<int[]> m_sortKinds;
    std::unique_ptr<int[]> m_naturalWidths;
    std::unique_ptr<CCutTextTips> m_cutTextTips;

private:
    struct Row {
        DWORD data;
        int record;
        int state;
    };
    const CStringArray& RowTexts(int row) const;
    void TextsChanged() { ++m_textsGeneration; }
    bool SortSourceRows(int column);
    void ReselectKept();
    bool AnswerSourceNotify(NMHDR* nm, LRESULT* result);

    std::vector<Row> m_rows;
    std::vector<DWORD> m_keptSelection;
    std::map<std::pair<DWORD, int>, CString> m_cellOverrides; // SetCellMarkup on owner data
    mutable CStringArray m_cachedTexts;
    mutable int m_cachedImage = -1;
    mutable int m_cachedRow = -1;
    mutable unsigned m_cachedGeneration = 0;
    unsigned m_textsGeneration = 1;
    bool m_quietStates = false;

    void ReleaseOwnImages();
    void EmptyBandCells(int count);
    void FinishNaturalWidths(int stretchColumn);
    bool PostKeyCommand(UINT command);
    UINT LookupKey(DWORD key);
    void ShowContextMenu(POINT screen);
    int m_scrollBarWidth = -1;
};

// The comparator of the list view's sort-by-index request; `list` is the CNewListCtrl2.
int CALLBACK CompareListItems(LPARAM index1, LPARAM index2, LPARAM list);
// Adds LoadText(stringId) as a row at the end.
int AddItemFromStringId(CNewListCtrl2* list, int stringId);
// Full-row selection with cell images, the selection shown without focus.
void SetFullRowSelect(CListCtrl* list);
// The dotted line along the top of a drop-target row, from bounds.left + 5 to right - 5; the
// device context's pen is as it was afterwards.
void DrawListDropLine(CDC* dc, const RECT& bounds, int right);
