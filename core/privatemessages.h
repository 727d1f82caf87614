// The program's own window messages, each named once. Invariants:
// 1. Every private message is one row of ZULAUF_PRIVATE_MESSAGES (name, number, receiver,
//    meaning); no other file gives a message number a name of its own.
// 2. One number means one thing to one receiver: two rows may share a number only when their
//    receivers differ, so that no window can get both meanings. The only such pair is 1128: a
//    list posts its relayout to itself, a transparent control asks its parent dialog or bar to
//    paint the background under it.
// 3. The numbers are fixed: the receivers' message maps and their tests use them as they stand.
//    A new message takes a number no row uses yet.
#pragma once

#include "platform/win/types.h"

// Which kind of window receives a private message.
enum class PrivateMessageReceiver {
    MainWindow,      // the application's main window (from any thread)
    ListParent,      // the parent of a list control
    ListSelf,        // a list control, posted by itself
    BackgroundOwner, // the dialog or bar under a transparent owner-drawn control
    GroupList,       // a group list
    CheckBox,        // any control that data exchange asks
    HookedControl,   // a control registered with the shared mouse hook
    WorkerDialog,    // a dialog that runs a worker behind a progress bar
};

// X(name, number, receiver, meaning)
#define ZULAUF_PRIVATE_MESSAGES(X)                                                                           \
    X(WM_DELIVEROBJECT, 0x33, MainWindow, "a heap JSON value handed over; wParam 53355 posted, 53357 sent")  \
    X(WM_GROUP_TOGGLE, 0x40A, GroupList, "toggle a panel (wParam the panel)")                                \
    X(WM_GROUP_ITEMCLICKED, 0x40B, GroupList, "an entry was clicked (wParam the panel, lParam the entry)")   \
    X(WM_HOOK_CLICKOUTSIDE, 0x463, HookedControl, "a click outside the control (lParam the client point)")   \
    X(WM_LIST_SELCHANGED, 0x466, ListParent, "an item's selected state changed (lParam the control id)")     \
    X(WM_LIST_STATECHANGED, 0x467, ListParent, "any state of an item changed (lParam the control id)")       \
    X(WM_LIST_RELAYOUT, 0x468, ListSelf, "lay the columns out again (wParam width, lParam height)")          \
    X(WM_PAINTPARENTRECT, 0x468, BackgroundOwner, "paint the background under the RECT* in lParam")          \
    X(WM_LIST_RIGHTCLICK, 0x469, ListParent, "a right click (wParam the control id, lParam the point)")      \
    X(WM_WORKER_PROGRESS, 0x470, WorkerDialog,                                                               \
      "the worker's progress or item changed (read from the worker)")                                        \
    X(WM_UPDATE_FOUND, 0x471, MainWindow, "the start-up update check found a newer version to offer")        \
    X(WM_LIST_SORTED, 0x472, ListParent, "the user sorted the list by a column (lParam the control id)")     \
    X(WM_ISNEWCHECKBOX, 0x46A, CheckBox, "answers 1 from an owner-drawn check box")

#define ZULAUF_PRIVATE_MESSAGE_CONSTANT(name, number, receiver, meaning) constexpr UINT name = number;
ZULAUF_PRIVATE_MESSAGES(ZULAUF_PRIVATE_MESSAGE_CONSTANT)
#undef ZULAUF_PRIVATE_MESSAGE_CONSTANT

struct PrivateMessage {
    const char* name;
    UINT number;
    PrivateMessageReceiver receiver;
    const char* meaning;
};

#define ZULAUF_PRIVATE_MESSAGE_ROW(name, number, receiver, meaning)                                          \
    PrivateMessage{#name, number, PrivateMessageReceiver::receiver, meaning},
inline constexpr PrivateMessage kPrivateMessages[] = {ZULAUF_PRIVATE_MESSAGES(ZULAUF_PRIVATE_MESSAGE_ROW)};
#undef ZULAUF_PRIVATE_MESSAGE_ROW
