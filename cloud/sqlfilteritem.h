// SqlFilterItem: one filter condition of a table definition; nothing in the program fills one.
#pragma once

#include "platform/mfc/cstring.h"

struct SqlFilterItem {
    CString m_name;
    int m_kind = 0;
    int m_flags = 0;
    CString m_value;
    int m_link = 0;
};
