/*
 * Copies a JSON value to the heap and passes its address through the window sink to the main
 * window, either posted or sent with a wait for the answer.
 */
#include "core/jsonhandover.h"

#include "core/windowsink.h"
#include "core/xjsonvalue.h"

#include <new>

namespace {

// Turns a failed copy into null, whether it threw bad_alloc or an MFC exception, which comes as a
// pointer and has to be deleted.
XJsonValue* HeapCopy(const XJsonValue& value) {
    try {
        return new XJsonValue(value);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

} // namespace

BOOL PostJsonToMainWnd(const XJsonValue& value) {
    auto sink = GetWindowSink();
    if (!sink || !sink->HasMainWindow()) return 0;
    XJsonValue* copy = HeapCopy(value);
    if (!copy) return 0;
    // From here the copy belongs to the main window (or to the drop rule).
    return sink->PostToMainWindow(WM_DELIVEROBJECT, kDeliverPosted, reinterpret_cast<LPARAM>(copy)) ? TRUE
                                                                                                    : 0;
}

int SendJsonToMainWnd(const XJsonValue& value) {
    auto sink = GetWindowSink();
    if (!sink || !sink->HasMainWindow()) return 0;
    XJsonValue* copy = HeapCopy(value);
    if (!copy) return 0;
    LRESULT result = 0;
    if (!sink->SendToMainWindow(WM_DELIVEROBJECT, kDeliverMessageBox, reinterpret_cast<LPARAM>(copy),
                                &result))
        return 0;
    // A 0 can be the handler's own answer as well as a failure.
    return int(result);
}
