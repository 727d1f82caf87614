// DesktopClipboard: the desktop clipboard as the invoice operations read it, given by the window
// layer and registered at start-up. Invariants:
// 1. While registered it is the one clipboard source; Unregister (or destruction) removes it
//    only when it is still the registered one.
// 2. The clipboard is opened once per read and always closed again.
// 3. Files come from the file drop list (file URLs on this desktop). A file manager offers
//    the same files as plain text too (their paths or URLs, one per line): such text is not
//    text of its own. Text counts as the clipboard's own only when one of its non-empty lines
//    is neither an offered file's path nor a file URL.
#pragma once

#include "core/clipboarddocs.h"

class DesktopClipboard : public IClipboardDocs {
public:
    DesktopClipboard() = default;
    ~DesktopClipboard() override;
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;

    void Register();
    void Unregister();

    void ReadClipboard(ClipboardOffer& offer) override;

    // Invariant 3 for one text and the offered files.
    static bool IsTextOfItsOwn(const CString& text, const CStringArray& files);
};
