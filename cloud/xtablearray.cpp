#include "cloud/xtablearray.h"

int XTableArray::IndexOf(const char* name) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetAt(i)->m_name == name) return i;
    return -1;
}

XTable* XTableArray::Get(const char* name) const {
    return GetAt(IndexOf(name));
}

BOOL XTableArray::OnLiveMessage(const XJsonValue& message) {
    CString name = message.Get("class").ToString();
    if (name.IsEmpty()) return FALSE;
    int at = IndexOf(name);
    if (at < 0) return FALSE;
    return GetAt(at)->ApplyLiveOp(message);
}

BOOL XTableArray::RefreshStatus() {
    return FALSE;
}
