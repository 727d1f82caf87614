// XTableInfo: what the cloud service reports about one remote table (or what the local record
// store holds of a record class, in the same form).
#pragma once

#include "core/datetime.h"

class XJsonValue;

class XTableInfo {
public:
    void Clear();
    // Fills the members from a "status" object; present becomes true. Numbers may arrive as
    // integers or as decimal text; a missing one reads as 0.
    void Read(const XJsonValue& status);

    bool present = false;
    int rows = 0;
    CDateTime time;
    int size = 0;
    int next = 0;
};
