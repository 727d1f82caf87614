/*
 * Holds one table's reported status; Read sets every member anew, so nothing of an earlier status
 * remains.
 */
#include "cloud/xtableinfo.h"

#include "core/xjsonvalue.h"

void XTableInfo::Clear() {
    present = false;
    rows = 0;
    time.Clear();
    size = 0;
    next = 0;
}

void XTableInfo::Read(const XJsonValue& status) {
    present = true;
    rows = status.Get("rows").GetInt();
    size = status.Get("size").GetInt();
    next = status.Get("next").GetInt();
    time.Clear();
    time.Parse(status.Get("time").ToString());
}
