// The "Static" class: text labels, frames and rectangles, etched lines, bitmaps and icons,
// owner-drawn statics.
#pragma once

namespace platform::win {

void RegisterStaticClass();

} // namespace platform::win
