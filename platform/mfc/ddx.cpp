/*
 * Moves values between dialog controls and variables and checks what was read. The direction comes
 * from m_bSaveAndValidate: true reads the control into the variable, false writes the variable to
 * the control. A DDX_ routine gets the window handle through PrepareCtrl or PrepareEditCtrl; a
 * DDV_ routine takes the value already exchanged, so its call belongs directly after the matching
 * DDX_ call. Bad input ends in Complain, which does not return, so later code can rely on the
 * value being good.
 */
#include "platform/mfc/ddx.h"

#include "platform/mfc/afxmessagebox.h"
#include "platform/mfc/exceptions.h"

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

// Messages of the controls the exchange talks to (Win32 values; the controls define them too).
#ifndef EM_LIMITTEXT
#define EM_LIMITTEXT 0x00C5
#endif
#ifndef CB_ERR
#define CB_ERR (-1)
#endif
#ifndef CB_GETCURSEL
#define CB_GETCURSEL 0x0147
#endif
#ifndef CB_SELECTSTRING
#define CB_SELECTSTRING 0x014D
#endif
#ifndef CB_SETCURSEL
#define CB_SETCURSEL 0x014E
#endif
#ifndef LB_ERR
#define LB_ERR (-1)
#endif
#ifndef LB_SETCURSEL
#define LB_SETCURSEL 0x0186
#endif
#ifndef LB_GETCURSEL
#define LB_GETCURSEL 0x0188
#endif
#ifndef LB_GETTEXT
#define LB_GETTEXT 0x0189
#endif
#ifndef LB_GETTEXTLEN
#define LB_GETTEXTLEN 0x018A
#endif
#ifndef LB_SELECTSTRING
#define LB_SELECTSTRING 0x018C
#endif

namespace {

CString WindowText(HWND hwnd) {
    CString text;
    int n = ::GetWindowTextLength(hwnd);
    // A drop-down list may not know its text length; 255 characters are asked for then.
    int room = n > 0 ? n : 255;
    char* buffer = text.GetBuffer(room + 1);
    // Both sizes count the terminating zero: a text of 5 characters gets a buffer of 6, and the
    // call returns 5. That count becomes the string length, with 0 for an empty text or a failure.
    int got = ::GetWindowText(hwnd, buffer, room + 1);
    text.ReleaseBuffer(got > 0 ? got : 0);
    return text;
}

// Callers rely on this not returning: ExchangeInteger would otherwise store 0 after a text that is
// no number. Fail therefore has to leave by an exception.
[[noreturn]] void Complain(CDataExchange* pDX, const char* text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The text of an edit as a number: blanks around it are allowed, nothing else.
std::string Trimmed(const CString& text) {
    std::string s = static_cast<const char*>(text);
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Writes `out` only on success. The bounds are inclusive, and an empty or blank text counts as no
// number.
bool ParseLong(const CString& text, long long lo, long long hi, long long* out) {
    std::string s = Trimmed(text);
    if (s.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // A character left at `end` means the text was not all number: "12a" stops at the a and is
    // refused.
    if (errno || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The shared body of the integer DDX_Text overloads. `format` must fit T, because the value goes
// through it as a printf argument.
template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, CFormatText format, const char* complaint) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ::SetWindowText(control, CString::FormatToStd(format, value).c_str());
        return;
    }
    long long v = 0;
    // Parsing as long long and then comparing with the limits of T keeps the cast below from
    // losing anything. For UINT the lower limit is 0, so "-1" is refused instead of wrapping to
    // 4294967295. On a complaint `value` keeps its old content.
    if (!ParseLong(WindowText(control), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &v))
        Complain(pDX, complaint);
    value = T(v);
}

// Validation that `value` lies within [minVal, maxVal]; `format` shows a bound in the complaint.
template <typename T> void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, CFormatText format) {
    // Both bounds belong to the range: with 1 to 10, the values 1 and 10 pass and 11 brings the
    // message. Nothing is checked while the controls are being filled.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString lo, hi, text;
    lo.Format(format, minVal);
    hi.Format(format, maxVal);
    text.Format("Bitte geben Sie einen Wert zwischen %s und %s ein.", static_cast<const char*>(lo),
                static_cast<const char*>(hi));
    Complain(pDX, text);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(control);
    else
        ::SetWindowText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeInteger(pDX, nIDC, value, "%d", "Bitte geben Sie eine ganze Zahl ein.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeInteger(pDX, nIDC, value, "%u", "Bitte geben Sie eine positive ganze Zahl ein.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    ExchangeInteger(pDX, nIDC, value, "%ld", "Bitte geben Sie eine ganze Zahl ein.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        // DBL_DIG is 15 significant digits, which shows 0.1 as 0.1 and not as 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
        ::SetWindowText(control, text);
        return;
    }
    // A German user types a decimal comma; both signs are read as the decimal point.
    std::string s = Trimmed(WindowText(control));
    // Thousands separators are not understood: "1.234,5" becomes "1.234.5", strtod stops at the
    // second point and the text is refused.
    for (char& c : s)
        if (c == ',') c = '.';
    char* end = nullptr;
    double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    // The test for an empty text must come first, since `end` is still null then. `v != v` is true
    // only for NaN, which strtod accepts as a word.
    if (s.empty() || *end || v != v) Complain(pDX, "Bitte geben Sie eine Zahl ein.");
    value = v;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    } else {
        // `value` is a reference, so the caller's variable is corrected as well: a 5 becomes 0
        // there, too.
        if (value < 0 || value > 2) value = 0; // only the three check states exist
        ::SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    // Stays -1 if the loop finds no checked button.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    // Walks the sibling windows in their z-order, so the index follows the order of the controls
    // in the dialog.
    for (HWND c = control; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The first button carries WS_GROUP itself and is exempt; the next control with that style
        // ends the group.
        if (c != control && (::GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
        // Other controls inside the group are passed over without being counted: with button,
        // label, button, the second button has index 1.
        if (!(::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// A wrapper that already has a window is left alone, so the exchange can run repeatedly in both
// directions. If subclassing fails, the exception ends the exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control)) {
        std::fprintf(stderr, "zulauf: control %d has an object already and cannot be subclassed\n", nIDC);
        AfxThrowNotSupportedException();
    }
}

// An index of -1 means no selection both ways: CB_GETCURSEL returns CB_ERR, which is -1, and
// setting -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(control);
        return;
    }
    // An item that starts with the text is selected; else the edit field shows the text.
    if (::SendMessage(control, CB_SELECTSTRING, WPARAM(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR)
        ::SetWindowText(control, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, WPARAM(index), 0);
}

// When loading, the first item that begins with the text is selected, with -1 starting the search
// at the top. When saving, no selection gives an empty string.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ::SendMessage(control, LB_SELECTSTRING, WPARAM(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
        return;
    }
    value.Empty();
    int sel = int(::SendMessage(control, LB_GETCURSEL, 0, 0));
    if (sel == LB_ERR) return;
    int n = int(::SendMessage(control, LB_GETTEXTLEN, WPARAM(sel), 0));
    if (n <= 0) return;
    // LB_GETTEXT takes no buffer size and writes a terminating zero, so the room must come from
    // LB_GETTEXTLEN plus one.
    char* buffer = value.GetBuffer(n + 1);
    int got = int(::SendMessage(control, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(buffer)));
    value.ReleaseBuffer(got > 0 ? got : 0);
}

// Loading sends the limit to the control prepared last, and only if that was an edit; another DDX_
// call in between would redirect it.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        // The edit itself keeps the user within the limit.
        if (pDX->m_bEditLastControl && pDX->m_idLastControl)
            ::SendMessage(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, int(pDX->m_idLastControl)), EM_LIMITTEXT,
                          WPARAM(nChars), 0);
        return;
    }
    // Still needed when saving, because EM_LIMITTEXT restricts typing but not text set by the
    // program.
    if (value.GetLength() <= nChars) return;
    CString text;
    text.Format("Bitte geben Sie nicht mehr als %d Zeichen ein.", nChars);
    Complain(pDX, text);
}

// The DDV_MinMax routines differ only in type and in the format that prints the bounds; the two
// must stay matched.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal, "%d");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    CheckRange(pDX, value, minVal, maxVal, "%u");
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    CheckRange(pDX, value, minVal, maxVal, "%ld");
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    CheckRange(pDX, value, minVal, maxVal, "%g");
}
