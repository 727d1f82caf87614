// The window record and the class table: the layer's own view of a window. Only code inside
// platform/win and platform/mfc includes this header.
//
// Invariants of a window record:
//  1. One record per window; its handle is a serial number that is never reused, so a stale
//     handle finds no record (Lookup returns null) instead of freed memory.
//  2. A record owns two Qt widgets: the frame widget (the whole window rectangle, non-client
//     area painted by us) and the client widget inside it at the non-client margins. Child
//     windows' frame widgets are children of the parent's client widget, so their positions are
//     client coordinates and they are clipped to the parent's client area, as on Windows.
//     Top-level windows' frame widgets are Qt windows; caption and frame of WS_CAPTION windows
//     are the window manager's and count as `frameMargins` around the Qt window.
//  3. `children` holds the child windows in z-order, top first; controls made one after another
//     keep their creation order (a new child goes to the bottom), so GW_CHILD/GW_HWNDNEXT walk a
//     dialog's controls in template order.
//  4. `rect` is authoritative: the window rectangle in the parent's client coordinates (screen
//     coordinates for top-level windows). The widgets follow it; a size or move that the window
//     manager makes is taken over into it and reported as messages.
//  5. A record stays findable until WM_NCDESTROY has been delivered; `destroying` is set from the
//     start of DestroyWindow so that no new timer, post or show reaches it. `destroySent` is set
//     when its WM_DESTROY goes out: until then a child of a window being destroyed can still be
//     destroyed on its own (a parent's WM_DESTROY handler taking its bars down first).
#pragma once

#include "platform/win/winuser.h"

#include <QRegion>
#include <map>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace platform::win {

class FrameWidget;
class ClientWidget;

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbWndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::vector<char> extra;
};

// One scroll bar's values (controls/scrollbar.cpp keeps them valid: min <= pos, pos within the
// range less the page, page at most the range's size).
struct ScrollState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    UINT disabledArrows = 0; // ESB_DISABLE_* bits
};

struct WindowRecord {
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    std::string text;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;
    FrameWidget* frame = nullptr;
    ClientWidget* client = nullptr;
    RECT rect{};
    RECT selfMargins{};
    RECT frameMargins{};
    LONG_PTR userData = 0;
    std::vector<char> extra;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::map<UINT_PTR, QTimer*> timers;
    void* object = nullptr;
    bool destroying = false;
    bool destroySent = false;
    bool created = false;
    // Painting.
    QRegion updateRegion;
    bool erasePending = false;
    bool ncPaintPending = false;
    bool redrawOff = false;
    bool defaultNcPaint = false;
    bool painted = false; // a top-level window: it or a window inside it has painted
    // WM_SIZE kind of a top-level window.
    int sizeKind = SIZE_RESTORED;
    // The owner a top-level window was centred over and still follows (centring.cpp).
    HWND centredOver = nullptr;
    // TrackMouseEvent.
    bool trackLeave = false;
    // Layered window attributes.
    DWORD layeredFlags = 0;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    bool colourKeyPending = false;
    // The window's own scroll bars (SB_HORZ, SB_VERT) and, for a scroll-bar control, its bar
    // (SB_CTL).
    ScrollState scroll[3] = {{0, 100}, {0, 100}, {}};
};

// The record of a live window; null for a dead or foreign handle. User-interface thread only.
WindowRecord* Lookup(HWND hwnd);
// Like Lookup, callable from any thread (takes the table lock); the result may die at once and
// is only good for a yes/no answer.
bool IsLiveHandle(HWND hwnd);
bool IsUiThread();
// Top-level windows, most recent first.
const std::vector<HWND>& TopLevelWindows();
WindowClass* FindClass(const char* name);

// The client widget of a window (where controls place wrapped Qt widgets), or null.
QWidget* ClientWidgetOf(HWND hwnd);
QWidget* FrameWidgetOf(HWND hwnd);
// Places a toolkit dialog (the file and print dialogs) as the program's own dialogs are placed:
// its window, with the frame of a captioned sizable dialog, centred on the owner's top-level
// window (CenterRectOver), at the size the dialog takes itself when it shows. Call before the
// dialog is shown.
void CenterDialogOnOwner(QWidget* dialog, HWND owner);
// The window whose client or frame widget `w` is, or the nearest such ancestor; null when none.
HWND WindowOfWidget(const QWidget* w);

// Dispatch: every message to a window procedure passes here (dispatch.cpp). `proc` null means
// the record's current procedure.
LRESULT Dispatch(WindowRecord* rec, UINT message, WPARAM wParam, LPARAM lParam, MessageKind kind);
// Input and posted messages go through the pre-translate hook first and restart idle counting.
// False when the hook took the message or the window is gone.
bool DispatchInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   MessageKind kind = MessageKind::Input, LRESULT* result = nullptr);
int DispatchDepth();

// Geometry helpers (geometry.cpp).
void ComputeMargins(const WindowRecord* rec, RECT* self, RECT* frame);
void ApplyGeometry(WindowRecord* rec);
// Takes the client rectangle a WM_NCCALCSIZE answered (window coordinates of `rect`) as the
// window's non-client margins.
void AdoptClientRect(WindowRecord* rec, const RECT& client);
void FrameChanged(WindowRecord* rec);
// The window manager moved or resized a top-level window to `rect` (screen coordinates of the
// window rectangle): update the record and report it.
void TakeOverGeometry(WindowRecord* rec, const RECT& rect, int sizeKind);
POINT ClientOriginOnScreen(const WindowRecord* rec);
bool DoShowWindow(WindowRecord* rec, int command);

// Centred windows (centring.cpp): a top-level window was moved (by SetWindowPos or the window
// manager), and a top-level window moved, changed its size or showed.
void NoteWindowMoved(WindowRecord* rec);
void RecentreWindowsOver(HWND changed);

// Painting (paint.cpp): the class brush erase of DefWindowProc's WM_ERASEBKGND, the colours of
// its WM_CTLCOLOR* answers, WM_SETREDRAW.
bool EraseWithClassBrush(WindowRecord* rec, HDC dc);
LRESULT DefaultControlColor(UINT message, HDC dc);
void SetRedraw(WindowRecord* rec, bool on);

// Layered windows (layered.cpp): a colour-keyed window's mask follows its painting.
void ScheduleColourKey(HWND hwnd);
void ApplyColourKey(HWND hwnd);

// Makes the graphics layer's system-colour brushes use GetSysColor (metrics.cpp).
void InstallSystemColours();

// Queue helpers (queue.cpp).
LRESULT CrossThreadSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PreTranslateHook CurrentPreTranslateHook();
void FailPendingSends(HWND hwnd);
void EndModalLoopsOf(HWND hwnd);
void NoteActivity();

// Input helpers (input.cpp).
void ForgetWindowInput(HWND hwnd);
void NoteKeyEvent(int vk, bool down);
void NoteModifiers(bool shift, bool control, bool alt);
void NoteFocusIn(HWND hwnd);
void NoteActivation(HWND hwnd, bool active);
HWND CaptureWindow();
// False for a window that is disabled or inside a disabled window (input.cpp, rule 6).
bool TakesInput(HWND hwnd);

// Dialogs (dialog.cpp, dialognav.cpp): every focus change lets the dialog around the new focus
// move its default push button; input for a window inside a running DialogBox passes that
// dialog's IsDialogMessage (true when it took the message).
void DialogFocusChanged(HWND oldFocus, HWND newFocus);
bool DialogBoxFilter(MSG* msg);

// Timers (timer.cpp).
void KillAllTimers(WindowRecord* rec);
} // namespace platform::win
