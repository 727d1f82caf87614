/*
 * Keeps one process-wide pointer to a clipboard source it does not own; reading resets the offer
 * first, so nothing stale remains.
 */
#include "core/clipboarddocs.h"

namespace {
IClipboardDocs* g_clipboard = nullptr;
} // namespace

IClipboardDocs* SetClipboardDocs(IClipboardDocs* source) {
    IClipboardDocs* previous = g_clipboard;
    g_clipboard = source;
    return previous;
}

IClipboardDocs* GetClipboardDocs() {
    return g_clipboard;
}

void ReadClipboardOffer(ClipboardOffer& offer) {
    offer = ClipboardOffer();
    if (g_clipboard) g_clipboard->ReadClipboard(offer);
}
