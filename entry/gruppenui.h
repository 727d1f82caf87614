// The invoice groups and payment methods (CGruppen) in combo boxes, drop-down selectors and
// choice menus. The list itself lives in the store and the controls in the dialog framework;
// these CGruppen operations that need both live here, above the two. Invariants:
// 1. A combo row's item data is index << 8 | (symbol & 0xFF): a group without a symbol (-1)
//    gives 255 in the low byte and keeps its index intact (no borrow into the index bits).
// 2. The leading "no group / all groups" row carries symbol 255 and index 400 (102655); entry
//    rows follow in index order, each as high as the combo's selection field.
// 3. A drop-down item of a group is {image = symbol, value = index, text = name}; the array owns
//    its items, so replacing or clearing it deletes them.
// 4. Choice menus list the entries sorted by name (as CNameIdList::SortByName); an item's value
//    is the entry's index, its image symbol + 1 (0 = none); the title item has value 400.
// 5. A new entry offered in a combo or drop-down is made from the list as its file holds it
//    and saved at once; a list that cannot be read or saved makes nothing (the failed save is
//    reported and the list goes back to its file).
#pragma once

#include "platform/mfc/ccombobox.h"
#include "store/gruppen.h"
#include "ui/choicemenu.h"
#include "ui/xdropdownarray.h"

constexpr int kNoGroupIndex = 400;
constexpr DWORD kNoGroupItemData = DWORD(kNoGroupIndex) << 8 | 0xFF; // 102655

// The item data of a group's combo row.
DWORD GroupItemData(int index, int symbol);

// Empties the combo box and adds every existing entry in index order; a non-empty `text`
// then goes first as the "no group / all groups" row.
void FillComboBoxText(const CGruppen& groups, CComboBox* combo, const char* text);
// The same with the translated text of `stringId` as the first row.
void FillComboBox(const CGruppen& groups, CComboBox* combo, int stringId);
// Replaces the items with one symbol item per existing entry in index order.
void GetSymbolItems(const CGruppen& groups, XDropDownArray& items);
// Appends the existing entries sorted by name to the choice list; true.
bool GetSortedNames(const CGruppen& groups, CChoiceMenu& choices);
// A choice menu at the screen point (x, y): the translated title `titleId` (value 400) over the
// sorted entries, `current` marking the default item. A choice is written to `current`; true
// when the user chose.
bool FillChoiceList(const CGruppen& groups, CWnd* owner, int& current, int titleId, int x, int y);

// Rule 5: reloads the list, makes a new entry through its entry editor (message 136 when the
// list is full) and saves the list. The new entry's index, -1 when nothing was made.
int AddEntryAndSave(CGruppen& groups, CWnd* parent);
