// CMyStringArray: the class library's string array under the library's own name.
#pragma once

#include "platform/mfc/collections.h"

class CMyStringArray : public CStringArray {
public:
    CMyStringArray() = default;
    ~CMyStringArray() override = default;
};
