// The "tooltips_class32" class: a tip window that shows a tool's text while the mouse rests on it.
#pragma once

namespace platform::win {

void RegisterToolTipClass();

} // namespace platform::win
