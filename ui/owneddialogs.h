// What dialogs and sheets share beyond the base dialog: passing a frame notification on to the
// dialogs a window opened, and scaling the pictures of bitmap statics for the screen.
// Invariants:
// 1. A frame notification is offered to the visible dialogs whose parent is the owner, base
//    dialogs and every sheet that implements IOwnedDialogRouting, each passing it further
//    down; the first that takes it ends the search.
// 2. A scaled picture keeps its proportions and 0x800080 as its transparent colour.
#pragma once

#include "platform/mfc/afxwin.h"

class XJsonValue;

// A sheet (or any dialog that is no base dialog) that takes frame notifications for the
// dialogs opened from it.
class IOwnedDialogRouting {
public:
    virtual bool RouteToOwnedDialogs(int code, XJsonValue* data) = 0;

protected:
    ~IOwnedDialogRouting() = default;
};

// Offers a frame notification to the visible dialogs and sheets whose parent is `owner`; true
// when one of them took it.
bool RouteToDialogsOwnedBy(CWnd* owner, int code, XJsonValue* data);

// Replaces the bitmap of a picture static by a copy scaled to `dpi` (height x dpi / 96).
void ScaleBitmapStatic(CWnd* child, int dpi);
