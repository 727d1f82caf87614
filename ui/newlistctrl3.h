// CNewListCtrl3: the report list that draws every row itself and reads markup at the start of
// its cell texts. Invariants:
// 1. Row markup is read from column 0's raw text: "<group>" (heading in the group colours,
//    spanning all columns), "<subgroup>" (heading in the row colours), "<line>" (a separator;
//    no text drawn). Cell markup is read in a fixed order, each tag only where it may stand:
//    "<b>", then "<tab>", then one of "<green>", "<red>", "<blue>", "<icon>" (first found in
//    that order), then "<proz>". A tag out of order is text.
// 2. Every data use of a cell (sorting, widths, totals, CSV, print) goes through GetItemText,
//    which removes the markup: "<b>", "<strike>", "<tab>", "<icon>", one colour tag, then a
//    row tag; a "<line>" or "<proz>" cell reads as empty.
// 6. The text after the tags is escaped outside text (EscapeMarkup): it is drawn and read
//    unescaped, so a name that begins with "<red>" or "<proz>" shows as it was typed and never
//    acts as a tag.
// 3. A click on a row's check square toggles its check state and never changes the selection.
// 4. Fonts are made at the first drawing or measuring and live as long as the control; the
//    check-box images are made at their first use and live as long as the control.
// 5. With the auto-delete flag the object deletes itself once its window is gone.
#pragma once

#include "ui/newlistctrl2.h"
#include "ui/xfont.h"

#include <vector>

class CNewListCtrl3 : public CNewListCtrl2 {
public:
    CNewListCtrl3();

    CString GetItemText(int item, int column) const override;
    bool HasEscapedCells() const override { return true; }
    int GetTextWidth(int item, int column) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int LookupRowColour(int itemData) const;
    CImageList* GetSmallImageList() const { return GetImageList(LVSIL_SMALL); }
    // The colour of an unselected row (white unless row colouring is on).
    COLORREF RowColour(int item) const;
    int GetStateIconSize();
    // The check square of a row in client coordinates; false outside the rows.
    bool GetCheckSquare(int item, RECT* square);

    CXFont m_font;
    CXFont m_boldFont;
    int m_autoDelete = 0;
    COLORREF m_groupBack;
    COLORREF m_groupText;
    CImageList m_stateIcons;
    COLORREF m_selectionBack;
    COLORREF m_selectionText;
    COLORREF m_textColour = 0x1E1E1E;
    COLORREF m_disabledTextColour = 0x808080;
    COLORREF m_background = 0xFFFFFF;
    int m_stateIconSize = 0; // 0 until the check-box images are made
    std::vector<int> m_rowColourKeys;
    std::vector<int> m_rowColourIndexes;
    int m_rowColours = 0;
    int m_paletteColours = 0;
    int m_checkBoxes = -1; // -1 until the first drawing reads the extended style

    // Leading-tag helpers shared with the derived lists: removes `tag` when `text` starts with
    // it (without regard to case).
    static bool TakeTag(CString& text, const char* tag);
    static bool StartsWithTag(const CString& text, const char* tag);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    bool OnHeaderNotify(NMHDR* header, LRESULT* result) override;
    virtual BOOL OnEraseBkgnd(CDC* dc);
    // True when the click was taken (a check-box toggle).
    virtual bool OnLButtonDown(POINT point);
    void EnsureFonts();
    void EnsureStateIcons();
    void ReadCheckBoxesFlag();

private:
    struct RowPaint;
    void DrawHeadingRow(RowPaint& p, const CString& text, bool group);
    void DrawLineRow(RowPaint& p);
    void DrawNormalRow(RowPaint& p);
    void DrawCell(RowPaint& p, int column);
};
