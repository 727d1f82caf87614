#include "frame/pagestate.h"

int& ListPageMode() {
    static int mode = 0;
    return mode;
}

CString& SearchText() {
    static CString text;
    return text;
}
