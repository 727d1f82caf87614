// Which thread runs the windows. Code above the window layer asks here before it touches a
// window, and hands its request to the main window from any other thread.
#pragma once

namespace platform::win {
// True on the application's user-interface (main) thread; false elsewhere and before the
// application object exists.
bool IsUserInterfaceThread();
} // namespace platform::win
