// The standard cursors for code above the platform layer, which must not see the Qt types of
// icon.h: the same function, declared alone.
#pragma once

#include "platform/win/types.h"

namespace platform::win {

// The shared record of a standard cursor (IDC_ARROW, IDC_HAND ...); null for an unknown id.
HCURSOR SystemCursor(LPCSTR id);

} // namespace platform::win
