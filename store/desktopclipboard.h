// The desktop clipboard as the invoice operations read it. Invariants:
// 1. The clipboard is opened once per read and always closed again.
// 2. Files come from the file drop list (file URLs on this desktop). A file manager offers
//    the same files as plain text too (their paths or URLs, one per line): such text is not
//    text of its own. Text counts as the clipboard's own only when one of its non-empty lines
//    is neither an offered file's path nor a file URL.
#pragma once

#include "store/recordhelpers.h"

class DesktopClipboard : public IClipboardDocs {
public:
    void ReadClipboard(ClipboardOffer& offer) override;

    // Invariant 2 for one text and the offered files.
    static bool IsTextOfItsOwn(const CString& text, const CStringArray& files);
};
