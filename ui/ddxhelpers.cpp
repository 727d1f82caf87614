/*
 * Moves values between dialog variables and controls, in the direction given by
 * m_bSaveAndValidate. Edit exchanges format the value as text when loading and parse the text when
 * saving; combo exchanges translate between an item's value and its index. The internal helpers
 * work on plain window handles, so the same lookup serves the exchanges and ComboFindItemData. The
 * percentage and amount parsers need no dialog and can be called with any text.
 */
#include "ui/ddxhelpers.h"

#include "core/amounttext.h"
#include "ui/newdialog.h"
#include "ui/xdropdownctrl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Reads the whole text when maxChars is 0, otherwise at most maxChars characters. The buffer has
// one more element for the terminator, from which ReleaseBuffer takes the final length.
CString ControlText(HWND h, int maxChars = 0) {
    CString text;
    const int length = ::GetWindowTextLength(h);
    const int wanted = maxChars > 0 ? std::min(length, maxChars) : length;
    ::GetWindowText(h, text.GetBuffer(wanted + 1), wanted + 1);
    text.ReleaseBuffer();
    return text;
}

void SetControlText(HWND h, const char* text) {
    ::SetWindowText(h, text);
}

// Keeps digits, both separators and the signs.
CString NumberCharacters(const char* text) {
    CString out;
    // A null pointer reads as an empty text. Blanks, letters and the percent sign drop out, so
    // "19,00 %" becomes "19,00".
    for (const char* p = text ? text : ""; *p; ++p)
        if ((*p >= '0' && *p <= '9') || *p == ',' || *p == '.' || *p == '-' || *p == '+') out += *p;
    return out;
}

long long LeadingInteger(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

// Limits a 64-bit result to the int range: 3000000000 becomes INT_MAX instead of wrapping to a
// negative number.
int ClampToInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The hundredths behind a separator: two digits, or one digit x 10.
long long Fraction(const CString& digits) {
    // Further digits are cut off, not rounded: "567" gives 56, "5" gives 50 and an empty text
    // gives 0.
    if (digits.GetLength() >= 2) return LeadingInteger(digits.Left(2));
    return LeadingInteger(digits) * 10;
}

DWORD ItemData(HWND combo, int index) {
    return DWORD(::SendMessage(combo, CB_GETITEMDATA, WPARAM(index), 0));
}

// Compares item by item and stops at the first match. With a mode other than 0 the low byte is
// ignored: data 770 matches value 3, since 770 / 256 = 3.
int FindItemData(HWND combo, unsigned int value, int mode) {
    if (!combo) return -1;
    const int count = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const DWORD data = ItemData(combo, i);
        if ((mode == 0 ? data : data / 256) == value) return i;
    }
    return -1;
}

// FromHandlePermanent finds only windows attached to a C++ object, so the cast tests the object's
// real class and a plain combo box gives null.
XDropDownCtrl* DropDownOf(HWND h) {
    return dynamic_cast<XDropDownCtrl*>(CWnd::FromHandlePermanent(h));
}

} // namespace

CString FormatHundredths(int value, const char* suffix) {
    CString text;
    // Zero padding keeps at least one digit before the separator: 5 becomes "005 ", while -5 needs
    // width 4 because the sign takes a place, "-005 ".
    text.Format("%0*d ", value >= 0 ? 3 : 4, value);
    // Counting from the end leaves two digits and the blank behind the separator, whatever the
    // sign: "005 " becomes "0,05 " with a comma.
    text.Insert(text.GetLength() - 3, GetDecimalSeparator());
    return text + suffix;
}

int ParsePercentText(const char* input) {
    CString text = NumberCharacters(input);
    const CString decimal = GetDecimalSeparator();
    // The locale's own separator wins; the other one is tried only when it is absent, so "12.5"
    // gives 1250 even where the decimal separator is a comma.
    const CString separator = text.Find(decimal) >= 0 ? decimal : CString(decimal == "," ? "." : ",");
    const int at = text.Find(separator);
    // Without a separator the text is a whole percentage: "19" gives 1900.
    if (at < 0) return ClampToInt(LeadingInteger(text) * 100);
    const CString after = text.Mid(at + separator.GetLength());
    // ",5" gives 50. Returning here also means that before[0] below has a character to read.
    if (at == 0) return ClampToInt(Fraction(after));
    if (after.IsEmpty()) return ClampToInt(LeadingInteger(text.Left(at)) * 100);
    const CString before = text.Left(at);
    const long long whole = LeadingInteger(before);
    // The sign belongs to the whole text: "-0,5" is below zero although its whole part is 0.
    const bool negative = before[0] == '-';
    // The fraction moves the result away from zero: "-1,25" gives -100 - 25 = -125.
    return ClampToInt(negative ? whole * 100 - Fraction(after) : whole * 100 + Fraction(after));
}

bool ParseAmountText(const char* text, int& cents) {
    // ParseLocaleNumber saturates at the int32 limits, so a limit means "out of range".
    const int value = ParseLocaleNumber(text);
    if (value == INT_MAX || value == INT_MIN) return false;
    // Assigned only on success, so a refused text leaves the caller's variable as it was.
    cents = value;
    return true;
}

void DDX_DateEdit(CDataExchange* pDX, int nIDC, CDate& date) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(h, date.Format());
        return;
    }
    // An empty or unreadable text clears the date; it does not fail the exchange.
    const CString text = ControlText(h, 63);
    CDate parsed;
    if (!text.IsEmpty() && parsed.Parse(text))
        date = parsed;
    else
        date.Clear();
}

void DDX_IntUnit(CDataExchange* pDX, int nIDC, int& value, const char* unit) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // atoi stops behind the leading number, so the unit is ignored: "14 days" gives 14, and a
        // text without a leading number gives 0.
        value = std::atoi(ControlText(h));
        return;
    }
    CString text;
    text.Format("%d %s", value, unit ? unit : "");
    SetControlText(h, text);
}

void DDX_LongUnit(CDataExchange* pDX, int nIDC, long& value, const char* unit) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = std::atol(ControlText(h));
        return;
    }
    CString text;
    text.Format("%ld %s", value, unit ? unit : "");
    SetControlText(h, text);
}

void DDX_PercentEdit(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ParsePercentText(ControlText(h));
    else
        SetControlText(h, FormatHundredths(value, "%"));
}

void DDX_AmountEdit(CDataExchange* pDX, int nIDC, int& value, const char* unit) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(h, FormatHundredths(value, unit ? unit : ""));
        return;
    }
    if (ParseAmountText(ControlText(h), value)) return;
    // The id has to be recorded before Fail, which throws and does not return here.
    if (auto* dialog = dynamic_cast<CNewDialog*>(pDX->m_pDlgWnd)) dialog->m_nErrorCtrlId = nIDC;
    pDX->Fail();
}

void DDX_LongEmptyZero(CDataExchange* pDX, int nIDC, long& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = std::strtol(ControlText(h), nullptr, 10);
        return;
    }
    CString text;
    // The text stays empty for 0 and below, so a negative value comes back as 0 when the field is
    // saved.
    if (value > 0) text.Format("%ld", value);
    SetControlText(h, text);
}

void DDX_Int1133(CDataExchange* pDX, int& value) {
    // The shared exchange needs a reference to a long; on loading the copy returns unchanged.
    long number = value;
    DDX_LongEmptyZero(pDX, kDaysEditId, number);
    value = int(number);
}

int ComboFindItemData(CComboBox* combo, unsigned int value, int mode) {
    return combo ? FindItemData(combo->GetSafeHwnd(), value, mode) : -1;
}

void DDX_ComboItemData1013(CDataExchange* pDX, int& value) {
    HWND h = pDX->PrepareCtrl(kItemDataComboId);
    // On loading the index is looked up first and DDX_CBIndex selects it; on saving DDX_CBIndex
    // delivers the index, so the item data can only be read after it.
    int index = pDX->m_bSaveAndValidate ? -1 : FindItemData(h, unsigned(value), 0);
    DDX_CBIndex(pDX, kItemDataComboId, index);
    if (pDX->m_bSaveAndValidate) value = index >= 0 ? int(ItemData(h, index)) : -1;
}

void DDX_DropDownId(CDataExchange* pDX, int nIDC, int& value) {
    XDropDownCtrl* dropDown = DropDownOf(pDX->PrepareCtrl(nIDC));
    // Any other kind of control leaves the variable untouched in both directions.
    if (!dropDown) return;
    if (pDX->m_bSaveAndValidate) {
        const int index = int(dropDown->SendMessage(CB_GETCURSEL, 0, 0));
        value =
            index >= 0 && index < dropDown->m_items.GetCount() ? dropDown->m_items.GetAt(index)->m_value : 0;
        return;
    }
    const int index = dropDown->m_items.FindValue(value);
    if (index != dropDown->GetCurSel()) dropDown->SendMessage(CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_ComboOrDropDown(CDataExchange* pDX, int nIDC, unsigned int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    // Tested first because a selector's values come from its m_items, not from item data divided
    // by 256.
    if (DropDownOf(h)) {
        int id = int(value);
        DDX_DropDownId(pDX, nIDC, id);
        value = unsigned(id);
        return;
    }
    int index = pDX->m_bSaveAndValidate ? -1 : FindItemData(h, value, 1);
    DDX_CBIndex(pDX, nIDC, index);
    // An item whose data / 256 is 0 gives the same result as no selection.
    if (pDX->m_bSaveAndValidate) value = index >= 0 ? ItemData(h, index) / 256 : 0;
}
