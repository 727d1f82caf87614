// Screen metrics. The program is laid out for 96 dots per inch; tests may force another value.
#pragma once

namespace platform {

// Horizontal pixels per logical inch of the screen: 96, or the value a test forced.
int ScreenDpiX();
// Forces ScreenDpiX to `dpi`; 0 returns to the default.
void SetScreenDpiForTest(int dpi);

} // namespace platform
