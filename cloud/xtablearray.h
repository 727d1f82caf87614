// XTableArray: the cloud store's table caches, one per registered record class, in
// registration order, found by name. A name that is not in the list gives the spare table,
// which is never active and has no name on the server, so every remote operation on it fails
// or reads nothing.
#pragma once

#include "cloud/xtable.h"
#include "core/classvector.h"
#include "platform/mfc/afx.h"

class XTableArray : public KeyVector<CString, XTable> {
public:
    // Index of the table named exactly name, searching from the last; -1 when there is none.
    int IndexOf(const char* name) const;
    XTable* Get(const char* name) const;
    // Announces the tables, loads their cache files and reads their server status.
    BOOL RefreshStatus();
    // Hands a live message to the table its "class" names; FALSE when none takes it.
    BOOL OnLiveMessage(const XJsonValue& message);
};

// The table list of the cloud store.
XTableArray& GetCloudTables();
