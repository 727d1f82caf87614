// CNewListCtrl4: the configurable report list of the invoice pages. The page hands it a run of
// string-table entries that define every possible column; a list definition (stored per list
// in the settings) chooses which are shown, how wide they are and their colour index.
// Invariants:
// 1. The column table has 100 slots indexed by column id; ids 0..count-1 are defined. The k-th
//    visible id (ascending) sits at display position k, so display order is id order.
// 2. A list definition reads "visible ids|widths of ids 0..count-1|colour indexes of ids
//    0..count-1". A text with fewer than two "|"-parts is refused and changes nothing; an
//    accepted one clears every visible flag first. At most 100 numbers of each list are taken.
// 3. Cell texts are markup: leading "<tab>", then "<b>", then one of "<gray>", "<red>",
//    "<green>" shape the drawing; "<proz>N" draws a bar. Text from outside the program enters
//    a cell through EscapeMarkup, and every data use of a cell (sorting, sums, CSV, print)
//    reads it unescaped, so "&lt;proz>" in a company name draws as text and exports as "<proz>".
// 4. Row states live in a hash map keyed by item data (the record id); a state outside 0..7
//    draws white. The map is never cleared by a refill. A list with a row source keeps each
//    row's state in its row table instead (CNewListCtrl2::AppendRow).
// 5. Column sums are 64-bit.
// 6. The CSV export guards every cell against spreadsheet formulas: a value that begins with
//    "=", "+", "-", "@", tab or CR gets a leading apostrophe. In amount and date columns a
//    "-" before a digit is a negative amount and stays; their amounts and dates are written as
//    they stand (an amount-sorted column may still hold outside text, such as invoice numbers).
#pragma once

#include "ui/newlistctrl5.h"

#include <unordered_map>

class CNewListCtrl4 : public CNewListCtrl5 {
public:
    static constexpr int kMaxColumns = 100;

    struct ColumnDef {
        CString name;
        int sortKind = 0;
        int alignment = 0; // LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER
        int width = 0;     // characters
        int colour = 0;
        int visible = 0;
    };

    CNewListCtrl4();

    // Loads `count` (at most 100) definitions from the string table starting at `firstId`.
    int LoadColumnDefs(UINT firstId, int count);
    // Parses one definition entry ("caption|type|alignment|width|colour") into `def`.
    static void ParseColumnDef(const CString& entry, ColumnDef& def);
    bool SetListDefinition(const char* text);
    CString GetListDefinition() const;
    // Opens the customising dialog over copies of the table; true when OK changed anything.
    bool Customize(CWnd* parent);
    void ApplyColumns();
    // Writes the texts (indexed by column id) into `row`, or a new row when it is negative.
    int SetRow(const CStringArray& texts, int image, DWORD itemData, int row);
    void Sort();
    int GetSortColumnId() const;
    long long GetColumnSum(int position) const;
    // Bit (1 << id) set for each visible column id below 32: which texts a row needs.
    uint32_t GetVisibleIdMask() const;
    // The display position of column `id`; -1 when it is hidden or undefined.
    int GetColumnPosition(int id) const;
    // The column id shown at display position `position`; -1 when there is none.
    int GetColumnId(int position) const;
    // The texts of the shown ids (indexed by id in `byId`) in display order.
    void ToDisplayColumns(const CStringArray& byId, CStringArray& shown) const;

    void SetRowState(DWORD itemData, int state);
    int LookupRowValue(DWORD itemData) const;

    // What the pages give their report list after subclassing it: full-row selection, the row
    // images of `imageStrip`, Enter and Delete as commands, the frame's context menu, the totals
    // band `totalsId` of `page` below the list, grid lines and no border.
    void SetUpOnPage(CWnd* page, int totalsId, UINT imageStrip, UINT enterCommand, UINT deleteCommand,
                     UINT contextMenu);

    // Markup removed, then unescaped (invariant 3).
    CString GetItemText(int item, int column) const override;
    bool HasEscapedCells() const override { return true; }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    bool SaveAsCsv(const char* path);

    ColumnDef m_columns[kMaxColumns];
    int m_nColumnCount = 0;
    int m_nSortColumnId = 0;
    int m_bRowStates = 0;
    std::unordered_map<DWORD, int> m_rowStates;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    struct Paint;
    void DrawCell(Paint& p, int position);
};

// The text a CSV field gets so that no spreadsheet runs it as a formula (invariant 6).
CString GuardCsvText(const CString& text, bool numeric);
