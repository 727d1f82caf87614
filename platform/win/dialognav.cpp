// Keyboard navigation in dialogs, the default push button and the dialog item helpers.
//
// 1. The tab order is the z-order of the controls (template order), walked depth first into
//    child windows with WS_EX_CONTROLPARENT (child dialogs used as pages and panels); hidden and
//    disabled controls are skipped. Tab and Shift+Tab go to the next and previous WS_TABSTOP
//    control, wrapping around.
// 2. A group runs from a control with WS_GROUP up to the next one among its siblings; the arrow
//    keys move within it (an automatic radio button reached this way is clicked).
// 3. IsDialogMessage asks the control with the message WM_GETDLGCODE first: DLGC_WANTMESSAGE
//    (all keys), DLGC_WANTTAB and DLGC_WANTARROWS keep those keys for the control. Enter sends
//    the focused push button's WM_COMMAND, else the default button's (DM_GETDEFID; none when
//    it is disabled), else IDOK. Escape sends IDCANCEL unless the Cancel button is disabled.
//    Alt+letter (and a letter the focused control does not take) goes to the control whose text
//    has that "&" mnemonic: a push button is clicked, a check or radio button is focused and
//    clicked, a static or group box passes the focus to the next control that takes it.
// 4. The default push button follows the focus: a push button with the focus looks like the
//    default; when the focus is anywhere else the dialog's default id has that look. Every
//    focus change inside a dialog updates this (UpdateDefPushButton).
#include "platform/win/dialog_p.h"

#include "platform/sys/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::win {
namespace {

// The control's own state counts, not its dialog's (a dialog is still hidden while
// WM_INITDIALOG chooses the first focus).
bool Usable(HWND hwnd) {
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsContainer(HWND hwnd) {
    return GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT;
}

// The controls of a dialog in tab order (containers are walked into, not listed).
void CollectControls(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetTopWindow(parent); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!Usable(c)) continue;
        if (IsContainer(c))
            CollectControls(c, out);
        else
            out.push_back(c);
    }
}

bool IsPushButton(LRESULT code) {
    return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// Every control of the dialog, also hidden or disabled ones.
void AllControls(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetTopWindow(parent); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        if (IsContainer(c)) AllControls(c, out);
    }
}

// BM_SETSTYLE with the button's other style bits kept (alignment, multi-line, notify).
void SetButtonKind(HWND button, LONG kind) {
    LONG low = GetWindowLong(button, GWL_STYLE) & 0xFFFF;
    SendMessage(button, BM_SETSTYLE, WPARAM((low & ~BS_TYPEMASK) | kind), TRUE);
}

void SendClick(HWND dialog, HWND control) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && (DialogCode(focus) & DLGC_DEFPUSHBUTTON)) {
        SendClick(dialog, focus);
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) {
        HWND button = GetDlgItem(dialog, LOWORD(def));
        if (!button || IsWindowEnabled(button))
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void PressEscape(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (!cancel || IsWindowEnabled(cancel))
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void MoveInGroup(HWND dialog, HWND from, bool previous) {
    HWND next = GetNextDlgGroupItem(dialog, from, previous);
    if (!next) return;
    if ((DialogCode(next) & (DLGC_BUTTON | DLGC_RADIOBUTTON)) == (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
        SetFocus(next);
        if ((GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendMessage(next, BM_CLICK, 0, 0);
        return;
    }
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

char MnemonicOf(HWND control) {
    char text[256];
    GetWindowText(control, text, sizeof text);
    for (const char* p = text; *p; ++p)
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
                continue;
            }
            return p[1];
        }
    return 0;
}

bool SameLetter(char a, char b) {
    std::string x(1, a), y(1, b);
    cp1252::MakeLower(x);
    cp1252::MakeLower(y);
    return x == y;
}

// The mnemonic key `ch`: true when a control of the dialog has it.
bool Mnemonic(HWND dialog, char ch) {
    std::vector<HWND> all;
    CollectControls(dialog, all);
    HWND focus = GetFocus();
    auto start = std::find(all.begin(), all.end(), focus);
    size_t first = start == all.end() ? 0 : size_t(start - all.begin()) + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        HWND c = all[(first + k) % all.size()];
        LRESULT code = DialogCode(c);
        if ((code & DLGC_STATIC) && (GetWindowLong(c, GWL_STYLE) & 0x80 /* SS_NOPREFIX */)) continue;
        if (!MnemonicOf(c) || !SameLetter(MnemonicOf(c), ch)) continue;
        if (code & DLGC_STATIC ||
            ((code & DLGC_BUTTON) && (GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == 7)) {
            // A label hands the focus to the control after it.
            HWND next = GetNextDlgTabItem(dialog, c, FALSE);
            if (next) DialogSetFocus(dialog, next);
        } else if (IsPushButton(code)) {
            SendClick(dialog, c);
        } else {
            DialogSetFocus(dialog, c);
            if (code & DLGC_BUTTON) SendMessage(c, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

bool KeyDown(HWND dialog, MSG* msg, LRESULT code) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        SendMessage(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(dialog, msg->hwnd == dialog ? nullptr : msg->hwnd,
                    msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return true;
    case VK_RETURN:
        PressEnter(dialog);
        return true;
    case VK_ESCAPE:
        PressEscape(dialog);
        return true;
    }
    return false;
}

} // namespace

LRESULT DialogCode(HWND control, WPARAM wParam, LPARAM lParam) {
    return control ? SendMessage(control, WM_GETDLGCODE, wParam, lParam) : 0;
}

HWND OwningDialog(HWND hwnd) {
    HWND found = nullptr;
    for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (DialogStateOf(h)) found = h;
    return found;
}

void DialogSetFocus(HWND dialog, HWND control) {
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    (void)dialog;
    SetFocus(control);
}

void UpdateDefPushButton(HWND dialog, HWND focus) {
    HWND target = nullptr;
    if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus))) {
        target = focus;
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) target = GetDlgItem(dialog, LOWORD(def));
    }
    std::vector<HWND> all;
    AllControls(dialog, all);
    for (HWND c : all)
        if (c != target && (DialogCode(c) & DLGC_DEFPUSHBUTTON)) SetButtonKind(c, BS_PUSHBUTTON);
    if (target && (DialogCode(target) & DLGC_UNDEFPUSHBUTTON)) SetButtonKind(target, BS_DEFPUSHBUTTON);
}

void SetDefaultId(HWND dialog, DialogState* state, int id) {
    state->defId = id;
    HWND focus = GetFocus();
    // A push button with the focus keeps the default look until the focus leaves it.
    if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus))) return;
    UpdateDefPushButton(dialog, nullptr);
}

void DialogFocusChanged(HWND, HWND focus) {
    if (!focus) return;
    if (HWND dialog = OwningDialog(focus); dialog && dialog != focus) UpdateDefPushButton(dialog, focus);
}

} // namespace platform::win

using namespace platform::win;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    // A child dialog used as a page navigates as part of the dialog around it.
    while ((GetWindowLong(dialog, GWL_STYLE) & (DS_CONTROL | WS_CHILD)) == (DS_CONTROL | WS_CHILD) &&
           DialogStateOf(GetParent(dialog)))
        dialog = GetParent(dialog);
    UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_SYSCHAR && m != WM_CHAR) return FALSE;
    LRESULT code = DialogCode(msg->hwnd, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTMESSAGE) return FALSE;
    if (m == WM_KEYDOWN) return KeyDown(dialog, msg, code) ? TRUE : FALSE;
    if (m == WM_SYSCHAR) return Mnemonic(dialog, char(msg->wParam)) ? TRUE : FALSE;
    // A typed letter is a mnemonic only for a control that takes no characters.
    if (code & DLGC_WANTCHARS) return FALSE;
    unsigned char ch = static_cast<unsigned char>(msg->wParam);
    if (ch < 0x20) return FALSE;
    return Mnemonic(dialog, char(ch)) ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    std::vector<HWND> all;
    CollectControls(dialog, all);
    if (all.empty()) return nullptr;
    int n = int(all.size());
    auto at = std::find(all.begin(), all.end(), control);
    int start = at == all.end() ? (previous ? 0 : n - 1) : int(at - all.begin());
    for (int k = 1; k <= n; ++k) {
        int i = previous ? ((start - k) % n + n) % n : (start + k) % n;
        if (GetWindowLong(all[i], GWL_STYLE) & WS_TABSTOP) return all[i];
    }
    return at == all.end() ? nullptr : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    if (!control || !IsChild(dialog, control)) {
        std::vector<HWND> all;
        CollectControls(dialog, all);
        return all.empty() ? nullptr : all.front();
    }
    // The siblings of the control's group, in z-order.
    std::vector<HWND> siblings;
    for (HWND c = GetTopWindow(GetParent(control)); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    int pos = int(std::find(siblings.begin(), siblings.end(), control) - siblings.begin());
    int begin = pos;
    while (begin > 0 && !(GetWindowLong(siblings[begin], GWL_STYLE) & WS_GROUP)) --begin;
    int end = pos + 1;
    while (end < int(siblings.size()) && !(GetWindowLong(siblings[end], GWL_STYLE) & WS_GROUP)) ++end;
    int n = end - begin;
    for (int k = 1; k < n; ++k) {
        int i = begin + (previous ? ((pos - begin - k) % n + n) % n : (pos - begin + k) % n);
        if (Usable(siblings[i])) return siblings[i];
    }
    return control;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxChars) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && maxChars > 0) buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(item, buffer, maxChars));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItemText(dialog, id, text, sizeof text)) return 0;
    const char* s = text;
    while (*s == ' ') ++s;
    char* end = nullptr;
    long long v = isSigned ? std::strtoll(s, &end, 10) : std::strtoull(s, &end, 10);
    if (!end || end == s) return 0;
    while (*end == ' ') ++end;
    if (*end) return 0;
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (*s == '-' || v > UINT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    return UINT(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!IsWindow(dialog)) return FALSE;
    for (HWND c = GetTopWindow(dialog); c; c = GetWindow(c, GW_HWNDNEXT))
        if (int id = GetDlgCtrlID(c); id >= firstId && id <= lastId)
            SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}
