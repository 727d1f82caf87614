#include "documents/viewscroll.h"

#include "platform/win/types.h"

int VScrollTarget(int code, int thumb, int position, int lineStep, int pageStep) {
    switch (code) {
    case SB_LINEUP:
        return position - lineStep;
    case SB_LINEDOWN:
        return position + lineStep;
    case SB_PAGEUP:
        return position - pageStep;
    case SB_PAGEDOWN:
        return position + pageStep;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb;
    default:
        return position;
    }
}
