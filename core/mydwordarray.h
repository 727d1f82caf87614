// CMyDWordArray: the class library's DWORD array under the library's own name, with Clear.
#pragma once

#include "platform/mfc/collections.h"

class CMyDWordArray : public CDWordArray {
public:
    // Empties the array and frees its storage.
    virtual void Clear() {
        RemoveAll();
        FreeExtra();
    }
};
