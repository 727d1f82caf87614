// The dialog data exchanges beyond the class library's own: dates, integers with a unit text,
// percentages and amounts in hundredths, and choices by item data. Invariants:
// 1. Loading writes the control only; saving writes the variable only, except where a value
//    is refused (2), which leaves the variable as it was.
// 2. An amount beyond the int32 range is refused: the field becomes the dialog's error control
//    (a base dialog paints it light red), takes the focus and the exchange fails.
// 3. Combo boxes whose item data holds `index << 8 | image` are matched by data / 256; the
//    selection itself moves through the library's index exchange (DDX_CBIndex).
// 4. A control that is not a drop-down selector is never treated as one.
#pragma once

#include "core/date.h"
#include "platform/mfc/ccombobox.h"
#include "platform/mfc/cdataexchange.h"

constexpr int kDaysEditId = 1133;
constexpr int kItemDataComboId = 1013;

void DDX_DateEdit(CDataExchange* pDX, int nIDC, CDate& date);
void DDX_IntUnit(CDataExchange* pDX, int nIDC, int& value, const char* unit);
void DDX_LongUnit(CDataExchange* pDX, int nIDC, long& value, const char* unit);
// Hundredths of a percent ("19,00 %").
void DDX_PercentEdit(CDataExchange* pDX, int nIDC, int& value);
// Cents with a unit text ("12,50 EUR").
void DDX_AmountEdit(CDataExchange* pDX, int nIDC, int& value, const char* unit);
// A positive number as "%ld", an empty field for 0 and below; reads back the text's leading
// decimal integer (0 for an empty or non-numeric text).
void DDX_LongEmptyZero(CDataExchange* pDX, int nIDC, long& value);
// Edit 1133 the same way.
void DDX_Int1133(CDataExchange* pDX, int& value);
// Combo box 1013 by item data; saving gives -1 without a selection.
void DDX_ComboItemData1013(CDataExchange* pDX, int& value);
// A drop-down selector by item value; saving gives 0 without a selection.
void DDX_DropDownId(CDataExchange* pDX, int nIDC, int& value);
// A drop-down selector by item value, or a combo box by item data / 256; 0 without a selection.
void DDX_ComboOrDropDown(CDataExchange* pDX, int nIDC, unsigned int& value);
// The first item whose data (mode 0) or data / 256 (other modes) equals `value`; -1 when none.
int ComboFindItemData(CComboBox* combo, unsigned int value, int mode);

// The texts behind the exchanges, for the dialogs that show or read such values themselves.
// v in hundredths with the decimal separator, a blank and `suffix`: 1900 -> "19,00 %".
CString FormatHundredths(int value, const char* suffix);
int ParsePercentText(const char* text);
// False when the amount lies beyond the int32 range.
bool ParseAmountText(const char* text, int& cents);
