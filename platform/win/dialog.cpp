// Dialogs from templates: the dialog class "#32770" with DefDlgProc, creation of a dialog and
// its controls, modal runs and EndDialog.
//
// Creating a dialog, in this order:
//  1. The template's font (DS_SETFONT / FONT) is made at its point size for the screen's DPI;
//     without one the system font is used. Its base units size everything (dialogunits.cpp).
//  2. The dialog window is made invisible, with the template's class (the standard class when it
//     names none), its caption, style and extended style; DS_MODALFRAME adds
//     WS_EX_DLGMODALFRAME, DS_CONTROL drops caption and system menu and adds
//     WS_EX_CONTROLPARENT. The template's size is the client area. A popup is placed relative to
//     its owner's client area (DS_CENTER: centred over the owner, or the screen, and kept inside
//     the work area of that screen, and kept centred on the owner: CenterWindowOver); a child
//     relative to its parent.
//  3. WM_SETFONT to the dialog, then the controls in template order with their ids, styles,
//     texts (a picture id as MAKEINTRESOURCE) and WM_SETFONT. A control whose class does not
//     exist (or whose creation fails) is left out and logged; the dialog opens without it. The
//     first push button that answers DLGC_DEFPUSHBUTTON becomes the default id.
//  4. WM_INITDIALOG with the first tab stop as wParam and the caller's value as lParam. When the
//     answer is TRUE the focus goes to the first tab stop (not for an invisible child dialog,
//     which gets the focus when it is shown). WS_VISIBLE in the template shows the dialog.
// Modal runs (DialogBox*): the owner (the parent's top-level window) is disabled while the
// dialog runs; input for the dialog passes IsDialogMessage; EndDialog re-enables the owner and
// hides the dialog, the loop ends, and the dialog is destroyed. The owner is enabled again
// before the dialog is destroyed, so the focus can go back to it: disabling the owner took the
// focus away, and the owner kept its focused control first (KeepFocusBeforeDisabling).
// DefDlgProc first asks the dialog procedure (DWLP_DLGPROC): a TRUE answer means handled, and
// the result is DWLP_MSGRESULT (or the procedure's own answer for WM_INITDIALOG, WM_CTLCOLOR*,
// WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and WM_QUERYDRAGICON); FALSE means the default
// dialog handling below.
#include "platform/win/dialog_p.h"

#include "platform/sys/lasterror.h"
#include "platform/sys/screen.h"
#include "platform/win/controls/controls.h"
#include "platform/win/monitor.h"
#include "platform/win/resources.h"
#include "platform/win/tabcontrol_types.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::win {
namespace {

const char kDialogClass[] = "#32770";

std::unordered_map<HWND, std::unique_ptr<DialogState>> g_dialogs;
// The dialog procedure of the dialog being created; DefDlgProc takes it on WM_NCCREATE.
DLGPROC g_pendingProc = nullptr;
// The dialogs of running DialogBox calls, innermost last.
std::vector<HWND> g_dialogBoxes;

bool ReturnsDirectly(UINT m) {
    return m == WM_INITDIALOG || (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) || m == WM_COMPAREITEM ||
           m == WM_VKEYTOITEM || m == WM_CHARTOITEM || m == 0x0037 /* WM_QUERYDRAGICON */;
}

void SaveFocus(HWND dialog, DialogState* state) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) state->savedFocus = focus;
}

DialogState* EnsureState(HWND dialog) {
    auto& slot = g_dialogs[dialog];
    if (!slot) slot = std::make_unique<DialogState>();
    return slot.get();
}

HFONT MakeTemplateFont(const res::DialogTemplate& t) {
    if (t.fontPointSize <= 0 || !t.fontFace) return nullptr;
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(t.fontPointSize, ScreenDpiX(), 72);
    lf.lfWeight = t.fontWeight > 0 ? t.fontWeight : FW_NORMAL;
    lf.lfItalic = t.fontItalic ? 1 : 0;
    lf.lfCharSet = t.fontCharSet;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.fontFace);
    return CreateFontIndirect(&lf);
}

// Where the dialog's window goes (screen coordinates for popups, parent client for children).
POINT DialogOrigin(const res::DialogTemplate& t, DWORD style, HWND parent, SIZE windowSize, POINT offset) {
    if (style & WS_CHILD) return offset;
    if (style & DS_CENTER) {
        RECT r = CenterRectOver(parent, windowSize);
        return POINT{r.left, r.top};
    }
    (void)t;
    POINT origin{0, 0};
    if (parent && !(style & DS_ABSALIGN)) ClientToScreen(parent, &origin);
    return POINT{origin.x + offset.x, origin.y + offset.y};
}

void CreateControls(HWND dialog, const res::DialogTemplate& t, DialogState* state) {
    for (int i = 0; i < t.itemCount; ++i) {
        const res::DialogItem& item = t.items[i];
        RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, state->units);
        LPCSTR text = item.textId ? MAKEINTRESOURCE(item.textId) : item.text;
        HWND control =
            CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, text, item.style | WS_CHILD,
                           r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                           reinterpret_cast<HMENU>(intptr_t(item.id)), nullptr, nullptr);
        if (!IsWindow(dialog)) return;
        if (!control) {
            std::fprintf(stderr, "zulauf: dialog %d: control %d of class \"%s\" could not be created\n",
                         int(t.id), int(item.id), item.className ? item.className : "");
            continue;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        if (!state->defId && item.id > 0 && (DialogCode(control) & DLGC_DEFPUSHBUTTON))
            state->defId = item.id;
    }
}

// Steps 2 and the window part of 3: the invisible dialog window at its place and size.
HWND CreateDialogWindow(const res::DialogTemplate& t, HWND parent, DLGPROC proc, SIZE units,
                        DWORD* styleOut) {
    DWORD style = t.style, exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    *styleOut = style;
    RECT client = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, units);
    SIZE size{client.right - client.left, client.bottom - client.top};
    const char* cls = t.className && *t.className ? t.className : kDialogClass;
    g_pendingProc = proc;
    HWND dialog = CreateWindowEx(exStyle, cls, t.caption ? t.caption : "", style & ~WS_VISIBLE, 0, 0, size.cx,
                                 size.cy, parent, nullptr, nullptr, nullptr);
    g_pendingProc = nullptr;
    if (!dialog) return nullptr;
    // A dialog class of the program's own whose procedure skipped DefDlgProc still gets its state.
    EnsureState(dialog);
    if (proc && !GetWindowLongPtr(dialog, DWLP_DLGPROC))
        SetWindowLongPtr(dialog, DWLP_DLGPROC, LONG_PTR(proc));
    // The template gives the client area; the non-client part comes on top.
    RECT wr, cr;
    GetWindowRect(dialog, &wr);
    GetClientRect(dialog, &cr);
    SIZE windowSize{size.cx + (wr.right - wr.left) - cr.right, size.cy + (wr.bottom - wr.top) - cr.bottom};
    POINT at = DialogOrigin(t, style, GetParent(dialog) ? GetParent(dialog) : GetWindow(dialog, GW_OWNER),
                            windowSize, POINT{client.left, client.top});
    SetWindowPos(dialog, nullptr, at.x, at.y, windowSize.cx, windowSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if ((style & DS_CENTER) && !(style & WS_CHILD))
        CenterWindowOver(dialog, GetParent(dialog) ? GetParent(dialog) : GetWindow(dialog, GW_OWNER));
    return dialog;
}

HWND CreateFromTemplate(const res::DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HFONT own = ((t->style & DS_SETFONT) || t->fontPointSize > 0) ? MakeTemplateFont(*t) : nullptr;
    HFONT font = own ? own : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SIZE units = DialogBaseUnitsOf(font);
    DWORD style = 0;
    HWND dialog = CreateDialogWindow(*t, parent, proc, units, &style);
    if (!dialog) {
        if (own) DeleteObject(own);
        return nullptr;
    }
    DialogState* state = DialogStateOf(dialog);
    state->ownFont = own;
    state->font = font;
    state->units = units;
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!(state = DialogStateOf(dialog))) return nullptr;
    CreateControls(dialog, *t, state);
    if (!IsWindow(dialog)) return nullptr;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focusDefault = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog)) return nullptr;
    bool hiddenChild = (style & DS_CONTROL) && !(style & WS_VISIBLE);
    if (focusDefault && !hiddenChild) {
        HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (!target) target = GetNextDlgGroupItem(dialog, nullptr, FALSE);
        if (target) DialogSetFocus(dialog, target);
    }
    if ((style & WS_VISIBLE) && IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

const res::DialogTemplate* TemplateByName(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return res::FindDialog(int32_t(reinterpret_cast<uintptr_t>(name)));
}

INT_PTR RunDialogBox(const res::DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND dialog = CreateFromTemplate(t, owner, proc, param);
    if (!dialog) return -1;
    DialogState* state = DialogStateOf(dialog);
    if (!state->ended && owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        state->disabledOwner = owner;
    }
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        g_dialogBoxes.push_back(dialog);
        RunModalLoop(dialog);
        std::erase(g_dialogBoxes, dialog);
    }
    state = DialogStateOf(dialog);
    INT_PTR result = state && state->ended ? state->result : -1;
    if (state && state->disabledOwner) {
        EnableWindow(state->disabledOwner, TRUE);
        state->disabledOwner = nullptr;
    }
    DestroyWindow(dialog);
    return result;
}

// ---- Default dialog handling ------------------------------------------------------------------

BOOL EraseDialog(HWND dialog, HDC dc) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
    RECT rc;
    GetClientRect(dialog, &rc);
    FillRect(dc, &rc, brush);
    return TRUE;
}

void RestoreFocus(HWND dialog, DialogState* state) {
    HWND target = state->savedFocus;
    if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) DialogSetFocus(dialog, target);
}

LRESULT NextDlgCtl(HWND dialog, WPARAM w, LPARAM l) {
    HWND target;
    if (LOWORD(l))
        target = reinterpret_cast<HWND>(w);
    else
        target = GetNextDlgTabItem(dialog, GetFocus(), w != 0);
    if (target && (target == dialog || IsChild(dialog, target))) DialogSetFocus(dialog, target);
    return 0;
}

LRESULT DefaultDialogHandling(HWND dialog, UINT m, WPARAM w, LPARAM l) {
    DialogState* state = DialogStateOf(dialog);
    if (!state) return DefWindowProc(dialog, m, w, l);
    switch (m) {
    case WM_ERASEBKGND:
        return EraseDialog(dialog, reinterpret_cast<HDC>(w));
    case WM_SHOWWINDOW:
        if (!w) SaveFocus(dialog, state);
        return DefWindowProc(dialog, m, w, l);
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE)
            SaveFocus(dialog, state);
        else if (!IsChild(dialog, GetFocus()))
            RestoreFocus(dialog, state);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(dialog, state);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL:
        return NextDlgCtl(dialog, w, l);
    case DM_GETDEFID:
        return state->defId ? MAKELONG(WORD(state->defId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        SetDefaultId(dialog, state, int(w));
        return TRUE;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(w);
        return 0;
    case WM_NCDESTROY: {
        if (state->ownFont) DeleteObject(state->ownFont);
        g_dialogs.erase(dialog);
        return DefWindowProc(dialog, m, w, l);
    }
    }
    return DefWindowProc(dialog, m, w, l);
}

} // namespace

SIZE DialogTemplatePixelSize(LPCDLGTEMPLATE t) {
    if (!t) return SIZE{0, 0};
    HFONT own = ((t->style & DS_SETFONT) || t->fontPointSize > 0) ? MakeTemplateFont(*t) : nullptr;
    SIZE units = DialogBaseUnitsOf(own ? own : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    if (own) DeleteObject(own);
    RECT r = DialogUnitsToPixels(0, 0, t->cx, t->cy, units);
    return SIZE{r.right, r.bottom};
}

DialogState* DialogStateOf(HWND dialog) {
    auto it = g_dialogs.find(dialog);
    return it == g_dialogs.end() ? nullptr : it->second.get();
}

bool DialogBoxFilter(MSG* msg) {
    if (g_dialogBoxes.empty() || !msg->hwnd) return false;
    HWND dialog = g_dialogBoxes.back();
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return false;
    return IsDialogMessage(dialog, msg);
}

void RegisterDialogClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

void KeepFocusBeforeDisabling(HWND window) {
    HWND focus = GetFocus();
    if (!focus || !IsChild(window, focus)) return;
    for (HWND h = GetParent(focus); h; h = h == window ? nullptr : GetParent(h))
        if (DialogState* state = DialogStateOf(h)) SaveFocus(h, state);
}

} // namespace platform::win

using namespace platform::win;

LRESULT DefDlgProc(HWND dialog, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) {
        EnsureState(dialog);
        if (g_pendingProc) {
            SetWindowLongPtr(dialog, DWLP_DLGPROC, LONG_PTR(g_pendingProc));
            g_pendingProc = nullptr;
        }
        return DefWindowProc(dialog, m, w, l);
    }
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, m, w, l);
        if (!IsWindow(dialog)) return ReturnsDirectly(m) ? handled : 0;
        // The dialog's own state goes with WM_NCDESTROY whatever the procedure answered.
        if (handled && m != WM_NCDESTROY)
            return ReturnsDirectly(m) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    }
    return DefaultDialogHandling(dialog, m, w, l);
}

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateFromTemplate(TemplateByName(templateName), parent, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateFromTemplate(tmpl, parent, proc, param);
}

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    return RunDialogBox(TemplateByName(templateName), parent, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    return RunDialogBox(tmpl, parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = DialogStateOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    if (state->disabledOwner) {
        HWND owner = state->disabledOwner;
        state->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
        // The focus goes back to the owner rather than to nowhere.
        if (IsChild(dialog, GetFocus()) || GetFocus() == dialog) SetActiveWindow(owner);
    }
    if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
    EndModalLoop(dialog, result);
    return TRUE;
}
