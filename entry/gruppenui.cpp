/*
 * Offers the entries of a CGruppen list in combo boxes, drop-down arrays and choice menus. The
 * fill functions walk the indexes below kMax, skip those without an entry and store the index with
 * each text, so a choice leads back to the entry and not to a position. AddEntryAndSave changes
 * the list itself and ties it to its file by loading before the edit and saving after it.
 */
#include "entry/gruppenui.h"

#include "core/fileerrorbox.h"
#include "core/nameidlist.h"
#include "core/programfolders.h"
#include "core/translationtable.h"
#include "ui/theme.h"

namespace {

// The choice menu's flags for the group lists (right-aligned at the point).
constexpr UINT kChoiceFlags = 8;
// The theme value that names the symbol strip of the group lists.

void SetRowHeight(CComboBox* combo, int row) {
    // Index -1 asks for the height of the selection field, which the row then takes over.
    if (row >= 0) combo->SetItemHeight(row, UINT(combo->GetItemHeight(-1)));
}

} // namespace

DWORD GroupItemData(int index, int symbol) {
    // Index 3 with symbol 5 gives 3 * 256 + 5 = 773. With symbol -1 the mask leaves 255, so the
    // result is 1023 and the index is still 3.
    return DWORD(index) << 8 | (DWORD(symbol) & 0xFF);
}

void FillComboBoxText(const CGruppen& groups, CComboBox* combo, const char* text) {
    if (!combo || !combo->GetSafeHwnd()) return;
    combo->ResetContent();
    for (int i = 0; i < CGruppen::kMax; ++i) {
        if (!groups.Exists(i)) continue;
        const int row = combo->AddString(groups.GetName(i));
        if (row < 0) continue;
        combo->SetItemData(row, GroupItemData(i, groups.GetSymbol(i)));
        SetRowHeight(combo, row);
    }
    if (!text || !*text) return;
    // InsertString puts the row at position 0 even in a combo box that sorts, which AddString
    // would not.
    const int row = combo->InsertString(0, text);
    if (row < 0) return;
    combo->SetItemData(row, kNoGroupItemData);
    SetRowHeight(combo, row);
}

void FillComboBox(const CGruppen& groups, CComboBox* combo, int stringId) {
    CString text;
    LoadText(text, UINT(stringId));
    FillComboBoxText(groups, combo, text);
}

void GetSymbolItems(const CGruppen& groups, XDropDownArray& items) {
    items.clear();
    for (int i = 0; i < CGruppen::kMax; ++i)
        if (groups.Exists(i)) items.AddItem(groups.GetName(i), i, groups.GetSymbol(i));
}

bool GetSortedNames(const CGruppen& groups, CChoiceMenu& choices) {
    CNameIdList sorted;
    for (int i = 0; i < CGruppen::kMax; ++i) {
        if (!groups.Exists(i)) continue;
        sorted.m_names.Add(groups.GetName(i));
        sorted.m_ids.Add(DWORD(i));
    }
    sorted.SortByName();
    for (INT_PTR k = 0; k < sorted.m_names.GetSize(); ++k) {
        // After sorting, k is just a position; the entry's own index has to come from the id that
        // moved along with the name.
        const int index = int(sorted.GetIdAt(int(k)));
        // The menu keeps images as index + 1, so symbol -1 becomes "no image".
        choices.AddItem(sorted.m_names[k], groups.GetSymbol(index), index);
    }
    return true;
}

bool FillChoiceList(const CGruppen& groups, CWnd* owner, int& current, int titleId, int x, int y) {
    CChoiceMenu menu;
    menu.AddItem(titleId, -1, kNoGroupIndex);
    GetSortedNames(groups, menu);
    return menu.Track(&current, owner, kChoiceFlags, GetThemeValue(ThemeValue::Symbols), 0, x, y);
}

int AddEntryAndSave(CGruppen& groups, CWnd* parent) {
    if (!groups.Load()) return -1;
    const int added = groups.AddEntry(parent);
    if (added < 0) return -1;
    if (groups.Save()) return added;
    ShowFileError(GetDataFilePath(groups.m_fileName));
    // The new entry is still in memory after a failed save; loading again drops it.
    groups.Load();
    return -1;
}
