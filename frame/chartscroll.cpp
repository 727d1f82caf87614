/*
 * Turns a scroll code into the next position and clamps it, so callers need no range check.
 */
#include "frame/chartscroll.h"

#include <algorithm>

int ChartScrollStep(UINT code, UINT thumb, int position, int maximum) {
    int next = position;
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        --next;
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        ++next;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = int(thumb);
        break;
    default:
        break;
    }
    // A negative maximum counts as 0, since std::clamp needs ordered bounds. From 4 with a maximum
    // of 4, a step right gives 5 and returns 4.
    return std::clamp(next, 0, std::max(maximum, 0));
}
