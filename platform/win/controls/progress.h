// The "msctls_progress32" class: a progress bar painted through the window layer's DC.
#pragma once

namespace platform::win {

void RegisterProgressClass();

} // namespace platform::win
