// The "msctls_updown32" class: two arrow buttons that step a position, painted through the
// window layer's DC.
#pragma once

namespace platform::win {

void RegisterUpDownClass();

} // namespace platform::win
