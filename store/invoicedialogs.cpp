/*
 * Keeps one registered dialog object without owning it; the returned predecessor lets a caller
 * restore it.
 */
#include "store/invoicedialogs.h"

namespace {
IInvoiceDialogs* g_dialogs = nullptr;
}

IInvoiceDialogs* SetInvoiceDialogs(IInvoiceDialogs* dialogs) {
    IInvoiceDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

IInvoiceDialogs* GetInvoiceDialogs() {
    return g_dialogs;
}
