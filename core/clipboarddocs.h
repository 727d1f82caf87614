// The clipboard's files as the layers below the user interface read them. Invariants:
// 1. Nothing below the user interface touches the clipboard itself; the window layer registers
//    its source at start-up (tests their own).
// 2. Without a registered source the clipboard offers nothing (not even opened).
#pragma once

#include "platform/mfc/afx.h"

// What the desktop clipboard offers, as the window layer reads it.
struct ClipboardOffer {
    bool opened = false;  // false: the clipboard could not be opened
    bool hasText = false; // text of its own (not the plain-text form of offered files)
    bool hasBitmap = false;
    bool hasFiles = false; // a file drop list or file URLs
    CStringArray files;    // local paths in drop order
};

class IClipboardDocs {
public:
    virtual ~IClipboardDocs() = default;
    virtual void ReadClipboard(ClipboardOffer& offer) = 0;
};

// The registered clipboard source; Set returns the previous one.
IClipboardDocs* SetClipboardDocs(IClipboardDocs* source);
IClipboardDocs* GetClipboardDocs();
// What the registered source offers (invariant 2 without one).
void ReadClipboardOffer(ClipboardOffer& offer);
