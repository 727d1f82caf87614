/*
 * Keeps one process-wide, non-owning editor pointer; setting it returns the previous one for
 * restoring.
 */
#include "documents/pdfregeleditor.h"

namespace {
IPdfRegelEditor* g_editor = nullptr;
}

IPdfRegelEditor* SetPdfRegelEditor(IPdfRegelEditor* editor) {
    IPdfRegelEditor* previous = g_editor;
    g_editor = editor;
    return previous;
}

IPdfRegelEditor* GetPdfRegelEditor() {
    return g_editor;
}
