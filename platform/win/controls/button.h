// The "Button" class: push buttons, check boxes, radio buttons, group boxes, owner-drawn buttons.
#pragma once

namespace platform::win {

void RegisterButtonClass();

} // namespace platform::win
