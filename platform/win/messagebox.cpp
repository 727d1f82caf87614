// MessageBox: the window layer's plain box for code that has no box of its own. It is a dialog
// of this layer made from a template in memory and run by DialogBoxIndirectParam, so it runs in
// the layer's modal loop like every other modal dialog.
//
// 1. The box is owned by the top-level window of `owner` (disabled while the box runs) and
//    centred over it, and stays centred on it as the user sees it (CenterWindowOver); without
//    an owner it is centred on the screen.
// 2. Texts are 1252; the text wraps at kMaxTextWidth dialog units and is shown as given (no
//    mnemonics). A null caption gives "Fehler".
// 3. The button set is MB_OK, MB_OKCANCEL or MB_YESNO (any other set shows OK); the first button
//    is the default. Escape and the close box answer IDCANCEL for OK/Cancel and IDOK for OK; a
//    Yes/No box can only be answered with a button.
// 4. The answer is the chosen button's id. A box that ends otherwise (its owner goes away, the
//    box cannot be made) answers the set's "no": IDOK for OK, IDCANCEL, IDNO.
#include "platform/win/gdi/gdi.h"
#include "platform/win/monitor.h"
#include "platform/win/resource_data.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMargin = 7;         // dialog units around and between the parts
constexpr int kButtonWidth = 50;   // dialog units
constexpr int kButtonHeight = 14;  // dialog units
constexpr int kButtonGap = 4;      // dialog units
constexpr int kMaxTextWidth = 280; // dialog units
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

struct Button {
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO:
        return {{IDYES, "Ja"}, {IDNO, "Nein"}};
    default:
        return {{IDOK, "OK"}};
    }
}

int NegativeAnswer(UINT type) {
    return ButtonsOf(type).back().id;
}

LPCSTR IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONINFORMATION:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

struct BoxState {
    LPCSTR text;
    UINT type;
};

// A dialog-unit length in pixels (horizontal or vertical).
int Dlu(HWND dialog, int x, int y) {
    RECT r{0, 0, x, y};
    MapDialogRect(dialog, &r);
    return x ? r.right : r.bottom;
}

SIZE MeasureText(HWND dialog, LPCSTR text) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    RECT r{0, 0, Dlu(dialog, kMaxTextWidth, 0), 0};
    DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void MoveChild(HWND dialog, int id, int x, int y, int cx, int cy) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places icon, text and buttons, sizes the box to them and centres it over its owner.
void LayOut(HWND dialog, const BoxState& box) {
    const int margin = Dlu(dialog, kMargin, 0), marginY = Dlu(dialog, 0, kMargin);
    const int buttonCx = Dlu(dialog, kButtonWidth, 0), buttonCy = Dlu(dialog, 0, kButtonHeight);
    const int gap = Dlu(dialog, kButtonGap, 0);
    int textLeft = margin, top = marginY, partsBottom = marginY;
    if (LPCSTR icon = IconOf(box.type)) {
        int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        SendDlgItemMessage(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, icon)),
                           0);
        MoveChild(dialog, kIconId, margin, top, cx, cy);
        textLeft += cx + margin;
        partsBottom = top + cy;
    }
    SIZE text = MeasureText(dialog, box.text);
    MoveChild(dialog, kTextId, textLeft, top, text.cx, text.cy);
    partsBottom = std::max<int>(partsBottom, top + text.cy);

    const std::vector<Button> buttons = ButtonsOf(box.type);
    const int rowWidth = int(buttons.size()) * buttonCx + (int(buttons.size()) - 1) * gap;
    const int clientCx = std::max<int>(textLeft + text.cx + margin, rowWidth + 2 * margin);
    const int buttonTop = partsBottom + marginY;
    int x = clientCx - margin - rowWidth;
    for (const Button& b : buttons) {
        MoveChild(dialog, b.id, x, buttonTop, buttonCx, buttonCy);
        x += buttonCx + gap;
    }
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    SIZE size{clientCx + (window.right - window.left) - client.right,
              buttonTop + buttonCy + marginY + (window.bottom - window.top) - client.bottom};
    SetWindowPos(dialog, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOver(dialog, GetWindow(dialog, GW_OWNER));
}

bool Shows(UINT type, int id) {
    for (const Button& b : ButtonsOf(type))
        if (b.id == id) return true;
    return false;
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        LayOut(dialog, *reinterpret_cast<const BoxState*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const auto* box = reinterpret_cast<const BoxState*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    int id = LOWORD(wParam);
    if (id == IDCANCEL && (box->type & 0xF) == MB_OK) id = IDOK;
    if (Shows(box->type, id)) EndDialog(dialog, id);
    return TRUE;
}

platform::res::DialogItem Item(const char* className, const char* text, int id, DWORD style) {
    return platform::res::DialogItem{className, text, 0, id, DWORD(WS_CHILD | WS_VISIBLE) | style, 0, 0,
                                     0,         1,    1, 0};
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxState box{text ? text : "", type};
    std::vector<platform::res::DialogItem> items;
    for (const Button& b : ButtonsOf(type))
        items.push_back(Item("Button", b.text, b.id,
                             WS_TABSTOP | (items.empty() ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON)));
    items.push_back(Item("Static", box.text, kTextId, SS_LEFT | SS_NOPREFIX));
    if (IconOf(type)) items.push_back(Item("Static", "", kIconId, SS_ICON));
    platform::res::DialogTemplate tmpl{};
    tmpl.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    tmpl.cx = kButtonWidth + 2 * kMargin;
    tmpl.cy = kButtonHeight + 2 * kMargin;
    tmpl.caption = caption ? caption : "Fehler";
    tmpl.className = "";
    tmpl.fontPointSize = 9;
    tmpl.fontFace = "Segoe UI";
    tmpl.items = items.data();
    tmpl.itemCount = int(items.size());
    INT_PTR answer = DialogBoxIndirectParam(nullptr, &tmpl, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
    return Shows(type, int(answer)) ? int(answer) : NegativeAnswer(type);
}
